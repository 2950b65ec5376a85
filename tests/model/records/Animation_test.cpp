/*
 * Tests how Animation plays, writes itself as text, reads text back through load against a Game's
 * samples, copies and assigns. The helpers build animations on the heap: frame lists for SINGLE,
 * SEQ and LOOP, and child lists for GSEQ and GLOOP. The fixture's Game holds four samples, two of
 * them named "step", so tests can check which one a name resolves to. read writes the text into a
 * temporary file and loads it from there. expect_playback resets an animation, then steps it once
 * per row and compares ended, current_tile, sample and volume against that row.
 */
#include "model/records/Animation.h"

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Sample.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::TempDir;

// What the getters show after the reset (step 0) or after one step.
struct Shown {
    // -2 is the tile every case here expects when no frame is shown.
    int tile;
    const Sample* sample;
    int volume;
    bool ended;
};

// Resets the animation and checks every row: row 0 after the reset, row n
// after step n.
void expect_playback(Animation& animation, const std::vector<Shown>& rows)
{
    // Resetting first makes the rows hold from the same start whatever was played before.
    animation.reset();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // The && means row 0 never calls step, so its ended must be false; each later row calls
        // step exactly once.
        bool ended = i > 0 && animation.step();
        EXPECT_EQ(ended, rows[i].ended);
        EXPECT_EQ(animation.current_tile(), rows[i].tile);
        EXPECT_EQ(animation.sample(), rows[i].sample);
        EXPECT_EQ(animation.volume(), rows[i].volume);
    }
}

// The defaults (no sample, volume 100, offsets 0) give the text form "tile 0 0 \"\" 100" seen in
// the text tests.
AnimationFrame frame(int tile, Sample* sample = nullptr, int volume = 100, int part_offset = 0,
                     int object_offset = 0)
{
    AnimationFrame f;
    f.tile = tile;
    f.sample = sample;
    f.volume = volume;
    f.part_offset = part_offset;
    f.object_offset = object_offset;
    return f;
}

// The caller owns the result; each frame is appended as its own heap copy.
Animation* frames_of(AnimationKind kind, int period, const std::vector<AnimationFrame>& frames)
{
    auto* animation = new Animation;
    animation->kind = kind;
    animation->period = period;
    for (const AnimationFrame& f : frames) animation->frames.append(new AnimationFrame(f));
    return animation;
}

// A SINGLE keeps its one frame by value in single and leaves the frames list empty.
Animation* single_of(int period, AnimationFrame f)
{
    auto* animation = new Animation;
    animation->kind = AnimationKind::SINGLE;
    animation->period = period;
    animation->single = f;
    return animation;
}

// The given children are appended as they are. Group kinds get no period, and their text form
// shows none.
Animation* group_of(AnimationKind kind, const std::vector<Animation*>& children)
{
    auto* animation = new Animation;
    animation->kind = kind;
    for (Animation* child : children) animation->children.append(child);
    return animation;
}

// to_text hands back a buffer that is released with free_text once it has been copied into the
// string.
std::string text_of(const Animation& animation)
{
    char* text = animation.to_text();
    std::string result = text;
    free_text(text);
    return result;
}

class AnimationTest : public ::testing::Test {
protected:
    // The order matters: a and b are indexes 0 and 1, and index 2 repeats the name "step". Reading
    // "step" yields index 2, while a frame holding a still writes "step".
    AnimationTest()
    {
        game.samples.append(new Sample("step", nullptr));
        game.samples.append(new Sample("big bang", nullptr));
        game.samples.append(new Sample("step", nullptr));
        game.samples.append(new Sample("odd \"one\"", nullptr));
        a = game.samples.get(0);
        b = game.samples.get(1);
    }

    // Reads one animation from text; the result is null when it does not read.
    std::unique_ptr<Animation> read(const std::string& text)
    {
        // The text is loaded from a real file because load reads from a FILE.
        std::FILE* in = std::fopen(dir.write("animation.txt", text).c_str(), "rb");
        auto animation = std::make_unique<Animation>();
        bool ok = animation->load(in, &game);
        std::fclose(in);
        // A failed load gives null, so callers check the result before using it.
        return ok ? std::move(animation) : nullptr;
    }

    TempDir dir;
    Game game;
    Sample* a = nullptr;
    Sample* b = nullptr;
};

TEST_F(AnimationTest, a_new_animation_is_none_and_ends_at_once)
{
    Animation animation;
    EXPECT_EQ(text_of(animation), "NONE");
    expect_playback(animation, {{-2, nullptr, 100, false}, {-2, nullptr, 100, true}});
}

TEST_F(AnimationTest, single_shows_its_frame_for_the_period_and_reports_its_sample_each_cycle)
{
    std::unique_ptr<Animation> single(single_of(3, frame(7, a, 40, 2, 3)));
    // With period 3 the frame stays through steps 1 and 2, and step 3 ends. The volume reads 100
    // right after the reset and the frame's 40 only after a step. The sample is reported again on
    // each step that keeps the frame.
    expect_playback(*single, {{7, a, 100, false},
                              {7, a, 40, false},
                              {7, a, 40, false},
                              {7, nullptr, 100, true}});
    // After playback shown_tile is still -2, and part_offset() gives 0 even though the frame holds
    // 2.
    EXPECT_EQ(single->shown_tile, -2);
    EXPECT_EQ(single->part_offset(), 0);
    // Periods of 1, 0 and below all end at the first step.
    for (int period : {0, 1, -5}) {
        SCOPED_TRACE(period);
        std::unique_ptr<Animation> short_one(single_of(period, frame(4)));
        expect_playback(*short_one, {{4, nullptr, 100, false}, {4, nullptr, 100, true}});
    }
}

TEST_F(AnimationTest, seq_plays_each_frame_for_the_period_then_ends)
{
    std::unique_ptr<Animation> seq(
        frames_of(AnimationKind::SEQ, 2, {frame(10, a, 30, 1, 5), frame(11, b, 60, -1, 6)}));
    seq->reset();
    EXPECT_EQ(seq->part_offset(), 0);  // the reset leaves the offsets alone
    // With period 2, frame 11 appears at step 2 with its sample and volume 60. On the steps that
    // only keep a frame the sample is null and the volume 100, and step 4 ends.
    expect_playback(*seq, {{10, a, 100, false},
                           {10, nullptr, 100, false},
                           {11, b, 60, false},
                           {11, nullptr, 100, false},
                           {11, nullptr, 100, true}});
    // With period 1, one step enters the second frame, and the offsets read are that frame's -1
    // and 6.
    std::unique_ptr<Animation> with_offsets(
        frames_of(AnimationKind::SEQ, 1, {frame(10, a, 30, 1, 5), frame(11, b, 60, -1, 6)}));
    with_offsets->reset();
    with_offsets->step();
    EXPECT_EQ(with_offsets->part_offset(), -1);
    EXPECT_EQ(with_offsets->object_offset(), 6);
}

TEST_F(AnimationTest, loop_comes_back_to_the_first_frame_and_never_ends)
{
    std::unique_ptr<Animation> loop(
        frames_of(AnimationKind::LOOP, 1, {frame(1, a, 30), frame(2, b, 60)}));
    // After wrapping, the first frame reports its own volume of 30, unlike the 100 shown after the
    // reset.
    expect_playback(*loop, {{1, a, 100, false},
                            {2, b, 60, false},
                            {1, a, 30, false},
                            {2, b, 60, false},
                            {1, a, 30, false}});
}

TEST_F(AnimationTest, empty_lists_step_safely)
{
    std::unique_ptr<Animation> seq(frames_of(AnimationKind::SEQ, 3, {}));
    expect_playback(*seq, {{-2, nullptr, 100, false}, {-2, nullptr, 100, true}});
    std::unique_ptr<Animation> gseq(group_of(AnimationKind::GSEQ, {}));
    expect_playback(*gseq, {{-2, nullptr, 100, false}, {-2, nullptr, 100, true}});
    // Neither ever ends nor shows a tile.
    std::unique_ptr<Animation> gloop(group_of(AnimationKind::GLOOP, {}));
    std::unique_ptr<Animation> loop(frames_of(AnimationKind::LOOP, 1, {}));
    for (Animation* animation : {gloop.get(), loop.get()}) {
        expect_playback(*animation, {{-2, nullptr, 100, false},
                                     {-2, nullptr, 100, false},
                                     {-2, nullptr, 100, false},
                                     {-2, nullptr, 100, false}});
    }
}

// Each child is a SINGLE of period 2. Child 2 starts at step 2 and reports sample b but volume
// 100, not its frame's 70; step 4 ends the group.
TEST_F(AnimationTest, gseq_starts_each_child_when_the_one_before_ends)
{
    std::unique_ptr<Animation> gseq(group_of(
        AnimationKind::GSEQ, {single_of(2, frame(5, a, 20)), single_of(2, frame(6, b, 70))}));
    expect_playback(*gseq, {{5, a, 100, false},
                            {5, nullptr, 100, false},
                            {6, b, 100, false},
                            {6, nullptr, 100, false},
                            {6, nullptr, 100, true}});
}

TEST_F(AnimationTest, gloop_starts_over_with_the_first_child)
{
    std::unique_ptr<Animation> gloop(group_of(
        AnimationKind::GLOOP,
        {frames_of(AnimationKind::SEQ, 1, {frame(1, a), frame(2)}), single_of(1, frame(3, b))}));
    // Step 3 goes back to the first child, whose SEQ restarts at frame 1 with its sample.
    expect_playback(*gloop, {{1, a, 100, false},
                             {2, nullptr, 100, false},
                             {3, b, 100, false},
                             {1, a, 100, false},
                             {2, nullptr, 100, false}});
}

TEST_F(AnimationTest, text_form_of_every_kind)
{
    struct Case {
        const char* name;
        Animation* animation;
        const char* text;
    };
    // Each case owns a raw heap animation, which the loop deletes after its check.
    const Case cases[] = {
        {"none", new Animation, "NONE"},
        {"single", single_of(3, frame(7, b, 40, 2, -3)), "SINGLE ( 3 , 7 2 -3 \"big bang\" 40 )"},
        {"empty seq", frames_of(AnimationKind::SEQ, 4, {}), "SEQ ( 4 , [ ] )"},
        {"loop", frames_of(AnimationKind::LOOP, 1, {frame(1, a, 30, 4, 5), frame(2)}),
         "LOOP ( 1 , [ 1 4 5 \"step\" 30 , 2 0 0 \"\" 100 ] )"},
        {"empty gseq", group_of(AnimationKind::GSEQ, {}), "GSEQ (  )"},
        {"gloop", group_of(AnimationKind::GLOOP, {new Animation, single_of(1, frame(9))}),
         "GLOOP ( NONE , SINGLE ( 1 , 9 0 0 \"\" 100 ) )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_of(*c.animation), c.text);
        delete c.animation;
    }
}

TEST_F(AnimationTest, every_written_line_reads_back_into_an_equal_definition)
{
    Sample* odd = game.samples.get(3);
    Sample* later_step = game.samples.get(2);
    const char* lines[] = {
        "NONE",
        "SINGLE ( 3 , 7 2 -3 \"big bang\" 40 )",
        "SEQ ( 4 , [ ] )",
        "SEQ ( 2 , [ 1 4 5 \"step\" 30 , 2 0 0 \"\" 100 , 3 -1 -2 \"odd \\\"one\\\"\" 0 ] )",
        "LOOP ( 1 , [ 1 4 5 \"big bang\" 30 ] )",
        "GSEQ (  )",
        "GLOOP ( NONE , SINGLE ( 1 , 9 0 0 \"\" 100 ) , GSEQ ( SEQ ( 4 , [ ] ) ) )",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        auto animation = read(std::string(line) + "\n");
        ASSERT_TRUE(animation);
        EXPECT_EQ(text_of(*animation), line);
    }
    // This line is read without a trailing newline, so the end of the file closes the definition
    // as well.
    auto seq = read(lines[3]);
    ASSERT_TRUE(seq);
    EXPECT_EQ(seq->frames.get(0)->sample, later_step);  // the later of two "step"s
    EXPECT_EQ(seq->frames.get(0)->part_offset, 4);
    EXPECT_EQ(seq->frames.get(0)->object_offset, 5);
    EXPECT_EQ(seq->frames.get(1)->sample, nullptr);
    EXPECT_EQ(seq->frames.get(2)->sample, odd);
    auto single = read(lines[1]);
    EXPECT_EQ(single->single.sample, b);  // the name with a blank reads whole
    EXPECT_EQ(single->single.volume, 40);
}

TEST_F(AnimationTest, reading_is_free_in_layout_and_quiet_about_unknown_samples)
{
    // Keywords, numbers and brackets may be spread across lines. An unquoted name reads, and an
    // unknown quoted name gives a null sample without failing the read.
    auto animation = read("  LOOP\n(\n2 ,\n[ 1 0 0 step 50 , 2 0 0 \"nobody\" 60\n]\n)");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->kind, AnimationKind::LOOP);
    EXPECT_EQ(animation->period, 2);
    ASSERT_EQ(animation->frames.length(), 2);
    EXPECT_EQ(animation->frames.get(0)->sample, game.samples.get(2));
    EXPECT_EQ(animation->frames.get(1)->sample, nullptr);
    EXPECT_EQ(animation->frames.get(1)->volume, 60);
}

TEST_F(AnimationTest, broken_lines_fail_or_drop_what_does_not_read)
{
    struct Case {
        const char* name;
        const char* text;
        bool reads;
    };
    // A bad frame is skipped and reading goes on with the next one. A bad child stops the child
    // list but still gives a result. Text cut short, a missing closing token, an unclosed quote, a
    // lower-case keyword or empty input fail the read.
    const Case cases[] = {
        {"unknown keyword", "SPIN ( 1 )", false},
        {"lower-case keyword", "none", false},
        {"nothing", "  \n", false},
        {"single cut short", "SINGLE ( 3 , 7 2", false},
        {"single without closing token", "SINGLE ( 3 , 7 2 3 \"\" 100", false},
        {"seq header cut short", "SEQ ( x", false},
        {"seq without end of frames", "SEQ ( 1 , [ 1 0 0 \"\" 100", false},
        {"seq without closing bracket", "SEQ ( 1 , [ ]", false},
        {"a bad frame is left out", "SEQ ( 1 , [ 1 0 x , 2 0 0 \"\" 100 ] )", true},
        {"gseq without brackets", "GSEQ", false},
        {"gseq cut after a child", "GSEQ ( NONE", false},
        {"a bad child ends the children", "GSEQ ( NONE , SPIN )", true},
        {"an unclosed sample quote", "SINGLE ( 1 , 1 0 0 \"open 100 )", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text) != nullptr, c.reads);
    }
    auto dropped = read("SEQ ( 1 , [ 1 0 x , 2 0 0 \"\" 100 ] )");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->frames.length(), 1);
    EXPECT_EQ(dropped->frames.get(0)->tile, 2);
}

TEST_F(AnimationTest, nesting_too_deep_for_any_game_fails_without_exhausting_the_stack)
{
    std::string deep;
    // 100000 open GSEQs with no closing brackets must fail rather than recurse until the stack
    // runs out.
    for (int i = 0; i < 100000; ++i) deep += "GSEQ ( ";
    EXPECT_FALSE(read(deep + "NONE"));
    std::string fine;
    // Twenty levels read, and the result writes back to the same text.
    for (int i = 0; i < 20; ++i) fine += "GSEQ ( ";
    fine += "NONE";
    for (int i = 0; i < 20; ++i) fine += " )";
    auto animation = read(fine);
    ASSERT_TRUE(animation);
    EXPECT_EQ(text_of(*animation), fine);
}

TEST_F(AnimationTest, a_copy_takes_the_definition_and_starts_on_the_first_elements)
{
    std::unique_ptr<Animation> original(group_of(
        AnimationKind::GSEQ, {frames_of(AnimationKind::SEQ, 1, {frame(1, a), frame(2)}),
                              single_of(2, frame(3))}));
    // Two steps leave the original on its second child, so the copy's fresh state can be told
    // apart from it.
    original->reset();
    original->step();
    original->step();
    Animation copy(*original);
    EXPECT_EQ(text_of(copy), text_of(*original));
    // The copy gets its own child objects, its cursor on the first child, a zero counter and
    // shown_tile -2; only last_tile is carried over.
    EXPECT_NE(copy.children.get(0), original->children.get(0));
    EXPECT_EQ(copy.children.current(), copy.children.get(0));
    EXPECT_EQ(copy.last_tile, original->last_tile);
    EXPECT_EQ(copy.shown_tile, -2);
    EXPECT_EQ(copy.counter, 0);
    // The copy plays from the start. Frame 3 has no sample, so step 2 shows tile 3 with a null
    // sample.
    expect_playback(copy, {{1, a, 100, false}, {2, nullptr, 100, false}, {3, nullptr, 100, false}});
}

TEST_F(AnimationTest, assign_keeps_frame_objects_when_lengths_agree_and_follows_the_cursor)
{
    std::unique_ptr<Animation> source(
        frames_of(AnimationKind::SEQ, 1, {frame(1), frame(2), frame(3)}));
    source->reset();
    source->step();
    std::unique_ptr<Animation> target(
        frames_of(AnimationKind::LOOP, 5, {frame(7), frame(8), frame(9)}));
    AnimationFrame* kept = target->frames.get(0);
    // The lengths match (3 and 3), so the existing frame objects are kept and overwritten. The
    // kind, period, cursor position and counter follow the source.
    target->assign(*source);
    EXPECT_EQ(target->frames.get(0), kept);
    EXPECT_EQ(text_of(*target), text_of(*source));
    EXPECT_EQ(target->frames.current(), target->frames.get(1));
    EXPECT_EQ(target->counter, source->counter);
    EXPECT_EQ(target->current_tile(), 2);

    std::unique_ptr<Animation> shorter(frames_of(AnimationKind::SEQ, 1, {frame(4)}));
    source->step();
    source->step();  // past the end
    // The source cursor is past its end, so after growing to three frames the target cursor is
    // null too.
    shorter->assign(*source);
    EXPECT_EQ(shorter->frames.length(), 3);
    EXPECT_EQ(shorter->frames.current(), nullptr);
    EXPECT_EQ(text_of(*shorter), text_of(*source));
}

TEST_F(AnimationTest, assign_follows_the_children_of_a_group)
{
    std::unique_ptr<Animation> source(group_of(
        AnimationKind::GLOOP, {single_of(1, frame(5)), frames_of(AnimationKind::SEQ, 1,
                                                                 {frame(6), frame(7)})}));
    source->reset();
    source->step();
    source->step();
    std::unique_ptr<Animation> same_length(
        group_of(AnimationKind::GSEQ, {new Animation, new Animation}));
    Animation* kept = same_length->children.get(1);
    // The children's lengths match, so child objects are kept. The group cursor and the cursor
    // inside the second child follow the source, which is on that child's second frame after two
    // steps.
    same_length->assign(*source);
    EXPECT_EQ(same_length->children.get(1), kept);
    EXPECT_EQ(same_length->children.current(), kept);
    EXPECT_EQ(kept->frames.current(), kept->frames.get(1));

    std::unique_ptr<Animation> rebuilt(group_of(AnimationKind::GSEQ, {}));
    // From no children, assign builds the children anew, with the cursor on the second child
    // showing tile 7.
    rebuilt->assign(*source);
    EXPECT_EQ(text_of(*rebuilt), text_of(*source));
    EXPECT_EQ(rebuilt->children.current(), rebuilt->children.get(1));
    EXPECT_EQ(rebuilt->current_tile(), 7);
}

}  // namespace
}  // namespace qrv2
