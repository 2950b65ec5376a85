/*
 * Tests for AnimationView and for the animation layout it draws from. Each test parses animation
 * text through the fixture and lays it out with lay_out_animation at (4, 4). Box sizes are checked
 * against sums of text widths and the font height, recomputed by hand. The view is driven with
 * simulated clicks and mouse steps, while a ScriptedRunner answers each dialog the view opens by
 * its title and the buttons it presses. The tests then read back the animation's text, its fields
 * or the clipboard. view_of must come before click_in, since click_in clicks through the view it
 * stored, while box_of lays out the current tree afresh on each call.
 */
#include "editor/script/AnimationView.h"

#include "editor/script/animation_layout.h"
#include "editor/shell/SampleDialog.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/script/Action.h"
#include "tests/editor/script/animation_fixture.h"

#include <functional>

namespace qrv2::test {
namespace {

using P = AnimationPiece;

// One piece as a reader sees it: what it is and its first text.
struct Token {
    P piece;
    std::string text;
};

class AnimationViewTest : public AnimationTest {
public:
    // Shorthands for the fixture font's text width and height, from which every expected size
    // below is rebuilt.
    int tw(const char* text) const { return text_width(text, font); }
    int fh() const { return font_height(); }

    // The view over root at (0, 0), 400 by 250: large enough for every
    // fixture, so that content points are the view's own.
    AnimationView& view_of(Animation& root)
    {
        // Each call destroys the previous view, so a reference from an earlier call must not be
        // used afterwards; root must outlive the view, which keeps only its address.
        view = std::make_unique<AnimationView>(0, 0, 400, 250, &root, type, app.get(), font);
        return *view;
    }
    std::vector<AnimationElement> layout(Animation& root)
    {
        // The root box starts at (4, 4) and its pieces at (6, 6): the animation box has 2 pixels
        // of margin on each side, which the tests below rely on.
        return lay_out_animation(root, 4, 4, font);
    }
    // The n-th piece of that kind in the layout of root.
    PieceBox box_of(Animation& root, P piece, int n = 0)
    {
        // n counts down only on pieces of the asked kind, so n picks among them in layout order;
        // for example box_of(root, FRAME, 2) gives the third frame box.
        for (const AnimationElement& e : layout(root))
            if (e.piece == piece && n-- == 0) return e.box;
        // With no match the failure is recorded and an empty box returned, so the test goes on and
        // clicks near (1, 1).
        ADD_FAILURE() << "no such piece";
        return {};
    }
    void click_in(Animation& root, P piece, int n, Uint8 button = SDL_BUTTON_LMASK)
    {
        const PieceBox box = box_of(root, piece, n);
        // One pixel in from the top-left corner, so that the click lands on this box and not on an
        // edge shared with the box around it.
        click(*view, box.x + 1, box.y + 1, button);
    }

    std::unique_ptr<AnimationView> view;
};

// Whole-animation boxes are dropped, so token 0 is the root's opening word; pieces of nested
// animations stay, in layout order.
std::vector<Token> tokens(const std::vector<AnimationElement>& elements)
{
    std::vector<Token> out;
    for (const AnimationElement& e : elements)
        if (e.piece != P::ANIMATION) out.push_back({e.piece, e.lines[0]});
    return out;
}

TEST_F(AnimationViewTest, rows_read_in_order_with_the_widths_and_heights_of_the_measure_table)
{
    // F is also the gap between pieces on a row.
    const int F = fh();
    // The content width of the table of kinds, for a SEQ with frames of
    // these widths.
    auto seq_width = [&](const char* k, const std::vector<int>& frame_widths) {
        // Word, period box (text plus 4) and ", [" are three pieces with three gaps; each frame
        // adds its box, a "," and two gaps; END adds its text alone plus one gap before ")".
        int w = tw(k) + tw("000") + tw(", [") + 3 * F + 4;
        for (int fw : frame_widths) w += fw + tw(",") + 2 * F;
        return w + tw("END") + F + tw(")");
    };
    // A frame's box is as wide as its own number: digits may differ by a
    // pixel.
    auto frame_w_of = [&](const char* number) { return tw(number) + 4; };
    // A row holding any boxed piece is F + 4 high, as period and frame boxes have 2 pixels of
    // margin; NONE is a bare word of height F.
    const int frame_w = frame_w_of("001"), plain_h = F + 4;
    struct Row {
        const char* name;
        std::string text;
        std::vector<Token> reading;
        int w, h;  // content size
    };
    // SINGLE's width is five pieces with four gaps, plus 4 for the period box's margins.
    const Row rows[] = {
        {"NONE", "NONE", {{P::WORD, "NONE"}}, tw("NONE"), F},
        {"SINGLE",
         "SINGLE ( 0 , " + frame_text(1) + " )",
         {{P::WORD, "SINGLE("}, {P::PERIOD, "000"}, {P::WORD, ","}, {P::FRAME, "001"},
          {P::WORD, ")"}},
         tw("SINGLE(") + tw("000") + tw(",") + frame_w + tw(")") + 4 * F + 4,
         plain_h},
        {"SEQ of two",
         "SEQ ( 5 , [ " + frame_text(1) + " , " + frame_text(2) + " ] )",
         {{P::WORD, "SEQ("}, {P::PERIOD, "005"}, {P::WORD, ", ["}, {P::FRAME, "001"},
          {P::WORD, ","}, {P::FRAME, "002"}, {P::WORD, ","}, {P::END, "END"}, {P::WORD, ")"}},
         seq_width("SEQ(", {frame_w, frame_w_of("002")}),
         plain_h},
        {"empty LOOP",
         "LOOP ( 0 , [ ] )",
         {{P::WORD, "LOOP("}, {P::PERIOD, "000"}, {P::WORD, ", ["}, {P::END, "END"},
          {P::WORD, ")"}},
         seq_width("LOOP(", {}),
         plain_h},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto animation = parse(row.text);
        const auto elements = layout(*animation);
        ASSERT_EQ(elements[0].piece, P::ANIMATION);
        EXPECT_EQ(elements[0].box.x, 4);
        EXPECT_EQ(elements[0].box.y, 4);
        // The root box wraps the measured content with its 2-pixel margins, so it is 4 wider and 4
        // higher.
        EXPECT_EQ(elements[0].box.w, row.w + 4);
        EXPECT_EQ(elements[0].box.h, row.h + 4);
        int w = 0, h = 0;
        // measure_animation reports the content size alone, without those margins.
        view_of(*animation).measure_animation(*animation, &w, &h);
        EXPECT_EQ(w, row.w);
        EXPECT_EQ(h, row.h);

        const auto read = tokens(elements);
        ASSERT_EQ(read.size(), row.reading.size());
        // Each piece on the row y 6, one font height after the one before;
        // END moves on by its text alone, so its box reaches 4 into the gap.
        int x = 6;
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(i);
            const AnimationElement& e = elements[i + 1];
            EXPECT_EQ(read[i].piece, row.reading[i].piece);
            EXPECT_EQ(read[i].text, row.reading[i].text);
            EXPECT_EQ(e.box.x, x);
            EXPECT_EQ(e.box.y, 6);
            const int text_w = tw(e.lines[0].c_str());
            // Words are bare text; every other piece carries 2 pixels of margin on each side.
            EXPECT_EQ(e.box.w, e.piece == P::WORD ? text_w : text_w + 4);
            EXPECT_EQ(e.box.h, e.piece == P::WORD ? F : F + 4);
            // For example, with F 16 and an END text 30 wide at x 100, END's box spans 100..133
            // but the next piece starts at 146.
            x += (e.piece == P::END ? text_w : e.box.w) + F;
        }
    }
}

TEST_F(AnimationViewTest, a_gseq_stacks_its_sub_animations_two_pixels_apart_above_end)
{
    auto animation = parse("GSEQ ( SINGLE ( 3 , " + frame_text(7) + " ) , NONE )");
    const auto elements = layout(*animation);
    std::vector<const AnimationElement*> subs, ends, closers;
    for (const AnimationElement& e : elements) {
        // Only direct sub-animations of the root are kept here; the SINGLE's own pieces have the
        // SINGLE as their animation.
        if (e.piece == P::ANIMATION && e.parent == animation.get()) subs.push_back(&e);
        if (e.piece == P::END) ends.push_back(&e);
        // Only the root's ")" is kept, not the one closing the inner SINGLE.
        if (e.piece == P::WORD && e.animation == animation.get() && e.lines[0] == ")")
            closers.push_back(&e);
    }
    ASSERT_EQ(subs.size(), 2u);
    ASSERT_EQ(ends.size(), 1u);
    ASSERT_EQ(closers.size(), 1u);
    // Sub-animations line up one gap after "GSEQ(", which starts at 6.
    const int F = fh(), x = 6 + tw("GSEQ(") + F;
    EXPECT_EQ(subs[0]->box.x, x);
    EXPECT_EQ(subs[0]->box.y, 6);
    EXPECT_EQ(subs[1]->box.x, x);
    // Each sub box starts 2 pixels below the one above, and END follows after the same gap.
    EXPECT_EQ(subs[1]->box.y, subs[0]->box.y + subs[0]->box.h + 2);
    EXPECT_EQ(ends[0]->box.x, x);
    EXPECT_EQ(ends[0]->box.y, subs[1]->box.y + subs[1]->box.h + 2);
    // The closing word sits 2 pixels right and 2 pixels down from END's box, which matches the
    // 2-pixel margin inside END's F + 4 box.
    EXPECT_EQ(closers[0]->box.x, x + tw("END") + F + 2);
    EXPECT_EQ(closers[0]->box.y, ends[0]->box.y + 2);

    int sw = 0, sh = 0;
    // The SINGLE child's content size gives the expected root size.
    measure_animation(*animation->children.first()->item(), font, &sw, &sh);
    const int none_h = F;
    // The width runs from content left 6 to the sub column, adds the SINGLE's content and its
    // margins, then the root's margins.
    EXPECT_EQ(elements[0].box.w, x - 6 + sw + 4 + 4);
    // Each sub box is content + 4 high, plus 2 pixels of gap, hence + 6; the END row is F + 4 and
    // the root's margins add 4 more.
    EXPECT_EQ(elements[0].box.h, (sh + 6) + (none_h + 6) + F + 4 + 4);
}

TEST_F(AnimationViewTest, a_frame_shows_a_line_for_each_offset_that_is_set_and_for_its_sample)
{
    struct Row {
        std::string frame;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"2 2 0 jump 80", {"002", "P: 002", "S: jump (80)"}},
        {"-1 0 -3 \"\" 100", {"-001", "O: -003"}},
        {"12 1 1 jump 5", {"012", "P: 001", "O: 001", "S: jump (5)"}},
    };
    const int F = fh();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        auto animation = parse("SINGLE ( 0 , " + row.frame + " )");
        // The rows show the order of the lines: the number first, then P: and O: only for non-zero
        // offsets, then S: only when a sample is named, with its volume in brackets.
        EXPECT_EQ(frame_lines(animation->single), row.lines);
        int w = 0, h = 0;
        measure_frame(animation->single, font, &w, &h);
        int widest = 0;
        for (const std::string& line : row.lines) widest = std::max(widest, tw(line.c_str()));
        EXPECT_EQ(w, widest + 4);
        // The first line costs F + 4, and each further line F + 2; three lines make F + 4 + 2 * (F
        // + 2).
        EXPECT_EQ(h, F + 4 + int(row.lines.size() - 1) * (F + 2));
        // The SINGLE's row is as high as its frame box.
        EXPECT_EQ(layout(*animation)[0].box.h, h + 4);
    }
}

// Every box is drawn where it is hit: its corners just inside take its
// colour and its clicks, the points just outside belong to the box around.
TEST_F(AnimationViewTest, the_click_areas_are_the_drawn_boxes)
{
    // Three animations, two periods, three frames (one in the SINGLE, two in the LOOP) and two
    // ENDs; the SINGLE has no END.
    auto animation = parse("GLOOP ( SINGLE ( 4 , 3 2 0 jump 80 ) , LOOP ( 2 , [ " +
                           frame_text(1) + " , " + frame_text(2) + " ] ) )");
    AnimationView& v = view_of(*animation);
    const auto elements = layout(*animation);
    // The view draws into its cache surface, which is read back here; at (0, 0) its pixels share
    // the layout's coordinates.
    v.draw(screen, 0, 0, 400, 250);
    SDL_Surface* drawn = v.cache.get();
    // The fill each piece kind is expected to show at its corners; animation boxes show their
    // outline there.
    auto colour = [&](P piece) -> Uint32 {
        switch (piece) {
        case P::PERIOD:
            return SDL_MapRGB(drawn->format, 0xA0, 0, 0);
        case P::FRAME:
        case P::END:
            return SDL_MapRGB(drawn->format, 0, 0xA0, 0);
        default:
            return SDL_MapRGB(drawn->format, 0, 0, 0xF0);  // the outline
        }
    };
    int checked = 0;
    for (const AnimationElement& e : elements) {
        // Bare words are left out of the check.
        if (e.piece == P::WORD) continue;
        SCOPED_TRACE(e.lines.empty() ? "animation" : e.lines[0]);
        const PieceBox& b = e.box;
        // right and bottom are the last pixels inside the box.
        const int right = b.x + b.w - 1, bottom = b.y + b.h - 1;
        // A white text pixel may sit inside a corner of a text box; the
        // corners themselves are 2 pixels from any text.
        for (auto [px, py] : {std::pair{b.x, b.y}, {right, b.y}, {b.x, bottom}, {right, bottom}}) {
            EXPECT_EQ(element_at(elements, px, py), &e) << px << "," << py;
            EXPECT_EQ(get_pixel(drawn, px, py), colour(e.piece)) << px << "," << py;
        }
        // One pixel beyond each edge, the hit test must give some other element: the enclosing
        // animation or a neighbour.
        for (auto [px, py] : {std::pair{b.x - 1, b.y}, {right + 1, b.y}, {b.x, b.y - 1},
                              {b.x, bottom + 1}}) {
            EXPECT_NE(element_at(elements, px, py), &e) << px << "," << py;
            if (e.piece != P::ANIMATION) {  // inner boxes lie on their animation's face
                EXPECT_EQ(get_pixel(drawn, px, py), SDL_MapRGB(drawn->format, 0, 0, 0xA0))
                    << px << "," << py;
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, 10);  // 3 animations, 2 periods, 3 frames, 2 ENDs

    // The hover outline follows the same boxes.
    const PieceBox frame = box_of(*animation, P::FRAME, 2);
    // Moves the mouse with no button over the top-right pixel of the LOOP's second frame, the
    // third frame in layout order.
    run_step(v, mouse, frame.x + frame.w - 1, frame.y, 0, screen);
    EXPECT_EQ(v.hovered_box.x, frame.x);
    EXPECT_EQ(v.hovered_box.w, frame.w);
    // The hovered animation is the one owning the frame, the LOOP, not the GLOOP around it.
    EXPECT_EQ(v.hovered_animation, animation->children.last()->item());
    // The white outline covers the frame's own corner pixel, so it is drawn on the same box the
    // hit test uses.
    EXPECT_EQ(get_pixel(v.cache.get(), frame.x, frame.y), SDL_MapRGB(drawn->format, 255, 255, 255));
}

// The element a click acts on, for points just inside and outside the edges
// of the SINGLE frame box and of a SEQ frame box: the right button's menu
// tells which.
TEST_F(AnimationViewTest, right_clicks_at_the_edges_of_frame_boxes_reach_the_box_or_the_animation)
{
    // One frame is a SINGLE's and one a SEQ's, whose menus differ in title.
    for (const char* text : {"SINGLE ( 1 , 3 0 0 \"\" 100 )", "SEQ ( 1 , [ 1 0 0 \"\" 100 ] )"}) {
        SCOPED_TRACE(text);
        auto animation = parse(text);
        AnimationView& v = view_of(*animation);
        const PieceBox b = box_of(*animation, P::FRAME);
        // Which element took the click is told by the title of the menu the runner meets.
        const char* frame_menu = animation->kind == AnimationKind::SINGLE ? "Frame options?:"
                                                                           : "Frame options:";
        const struct {
            int x, y;
            const char* menu;
        } points[] = {
            {b.x, b.y, frame_menu},
            {b.x + b.w - 1, b.y + b.h - 1, frame_menu},
            {b.x - 1, b.y + 1, "Delete command?:"},
            {b.x + b.w, b.y + 1, "Delete command?:"},
            {b.x + 1, b.y + b.h, "Delete command?:"},
        };
        for (const auto& p : points) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            // Each click opens one menu, which is cancelled, so nothing in the tree changes.
            ScriptedRunner runner(mouse, {DialogAnswer(p.menu, {}, {"CANCEL"})});
            click(v, p.x, p.y, SDL_BUTTON_RMASK);
        }
        // After all five cancelled menus, the text must match a fresh parse of the same input.
        EXPECT_EQ(animation_text(*animation), animation_text(*parse(text)));
    }
}

TEST_F(AnimationViewTest, left_clicks_build_a_seq_and_change_its_kind)
{
    // A default Animation serves as an empty root to build on.
    Animation root;
    AnimationView& v = view_of(root);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"seq"})});
        // (6, 6) is inside the root box where its first piece starts; a left click there opens the
        // command chooser.
        click(v, 6, 6);
    }
    // The tokens read "SEQ(", the period, ", [" and END, so index 3 is END until frames are added.
    EXPECT_EQ(tokens(layout(root))[1].text, "000");
    EXPECT_EQ(tokens(layout(root))[1].piece, P::PERIOD);
    EXPECT_EQ(tokens(layout(root))[3].piece, P::END);

    // Each END click appends a frame before END, so after two clicks token 3 is the first frame.
    click_in(root, P::END, 0);  // no dialog: a frame 000 is appended
    click_in(root, P::END, 0);
    EXPECT_EQ(animation_text(root), "SEQ ( 0 , [ " + frame_text(0) + " , " + frame_text(0) + " ] )");
    EXPECT_EQ(tokens(layout(root))[3].text, "000");
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Enter time step:", typed("12\n"))});
        // A left click on the period prompts for it; typing 12 without erasing the shown 0 yields
        // 12.
        click_in(root, P::PERIOD, 0);
    }
    EXPECT_EQ(root.period, 12);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"loop"})});
        click(v, 6, 6);
    }
    // A change of kind from SEQ to LOOP keeps both the period and the frames.
    EXPECT_EQ(animation_text(root),
              "LOOP ( 12 , [ " + frame_text(0) + " , " + frame_text(0) + " ] )");
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"gseq"})});
        click(v, 6, 6);
    }
    // The GSEQ starts empty; the frames stay in the animation, unshown.
    EXPECT_EQ(animation_text(root), "GSEQ (  )");
    // The frames remain in the animation, although the GSEQ's text and layout show none of them.
    EXPECT_EQ(root.frames.length(), 2);
    EXPECT_EQ(tokens(layout(root)).size(), 3u);  // GSEQ( END )
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"single"})});
        click(v, 6, 6);
    }
    // Back to SINGLE the period reads 0 and a 000 frame is shown.
    EXPECT_EQ(animation_text(root), "SINGLE ( 0 , " + frame_text(0) + " )");
    {
        // A cancelled chooser leaves the kind as it was.
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"CANCEL"})});
        click(v, 6, 6);
    }
    EXPECT_EQ(root.kind, AnimationKind::SINGLE);
}

TEST_F(AnimationViewTest, a_frame_takes_the_bitmap_chosen_or_none_and_keeps_it_otherwise)
{
    const struct {
        const char* name;
        std::vector<std::string> press;  // in the chooser; none: closed as F12 closes it
        const char* shown;
    } rows[] = {{"CANCEL", {"CANCEL"}, "000"}, {"closed", {}, "000"}, {"NONE", {"NONE"}, "-001"}};
    // CANCEL and a closed chooser keep the appended 000 frame, while NONE sets it to -001.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto seq = parse("SEQ ( 2 , [ ] )");
        view_of(*seq);
        // END first appends a 000 frame; a left click on that frame then opens the bitmap chooser,
        // matched here by an empty title.
        click_in(*seq, P::END, 0);
        ScriptedRunner runner(mouse, {DialogAnswer("", {}, row.press)});
        click_in(*seq, P::FRAME, 0);
        EXPECT_EQ(tokens(layout(*seq))[3].text, row.shown);
        // The chooser opens as a 140 by 200 dialog.
        EXPECT_EQ(runner.seen[0].rect.w, 140);
        EXPECT_EQ(runner.seen[0].rect.h, 200);
    }
}

TEST_F(AnimationViewTest, sample_and_no_sample_set_and_clear_the_frames_sample)
{
    auto single = parse("SINGLE ( 1 , " + frame_text(2) + " )");
    view_of(*single);
    // Picks "jump" in the sample list before the dialog's ACCEPT press is made.
    auto select_jump = [](Dialog& dialog) {
        static_cast<SampleDialog&>(dialog).list_box->select_name("jump");
        return true;
    };
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Frame options?:", {}, {"sample"}),
                                      DialogAnswer("", {}, {"ACCEPT"}, select_jump)});
        click_in(*single, P::FRAME, 0, SDL_BUTTON_RMASK);
    }
    // The frame's sample now points at the fixture's jump sample; its number stays 002, and the S:
    // line shows volume 100.
    EXPECT_EQ(single->single.sample, jump);
    EXPECT_EQ(tokens(layout(*single))[3].text, "002");
    // Element 4 is the frame box: after root, "SINGLE(", the period and ",".
    EXPECT_EQ(layout(*single)[4].lines.back(), "S: jump (100)");
    {
        // CANCEL hands back no sample: the frame keeps its own.
        ScriptedRunner runner(mouse, {DialogAnswer("Frame options?:", {}, {"sample"}),
                                      DialogAnswer("", {}, {"CANCEL"})});
        click_in(*single, P::FRAME, 0, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(single->single.sample, jump);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Frame options?:", {}, {"no sample"})});
        click_in(*single, P::FRAME, 0, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(single->single.sample, nullptr);
}

TEST_F(AnimationViewTest, a_click_inside_a_sub_animation_gives_the_innermost_the_menu)
{
    auto animation = parse("GSEQ ( NONE , GLOOP ( NONE ) )");
    AnimationView& v = view_of(*animation);
    // The GSEQ's END appends a NONE without a dialog.
    click_in(*animation, P::END, 1);
    // End index 1 is used because the inner GLOOP's END comes first in layout order; the NONE
    // lands at the GSEQ's end.
    EXPECT_EQ(animation_text(*animation), "GSEQ ( NONE , GLOOP ( NONE ) , NONE )");

    // The NONE inside the GLOOP.
    Animation* inner = animation->children.get(1)->children.first()->item();
    PieceBox inner_box;
    for (const AnimationElement& e : layout(*animation))
        if (e.animation == inner && e.piece == P::ANIMATION) inner_box = e.box;
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"single"})});
        // One pixel inside the innermost box, which lies within the GLOOP's and the GSEQ's boxes;
        // the innermost alone gets the menu.
        click(v, inner_box.x + 1, inner_box.y + 1);
    }
    EXPECT_EQ(animation_text(*animation),
              "GSEQ ( NONE , GLOOP ( SINGLE ( 0 , " + frame_text(0) + " ) ) , NONE )");
}

TEST_F(AnimationViewTest, frame_options_set_offsets_and_volume_held_between_0_and_100)
{
    struct Row {
        const char* option;
        const char* title;
        std::string typed;
        std::string frame;  // after
    };
    // Volume prompts start at 100, so three backspaces clear it; 250 is held at 100 and -5 at 0.
    // Offset prompts start at 0, cleared by one backspace; of 123456789 only 123456 is kept.
    const Row rows[] = {
        {"sample_volume", "Enter volume:", "\b\b\b250\n", "1 0 0 \"\" 100"},
        {"sample_volume", "Enter volume:", "\b\b\b-5\n", "1 0 0 \"\" 0"},
        {"sample_volume", "Enter volume:", "\b\b\b42\n", "1 0 0 \"\" 42"},
        {"part precedence", "Part precedence offset:", "\b-7\n", "1 -7 0 \"\" 100"},
        {"object precedence", "Part precedence offset:", "\b123456789\n",
         "1 0 123456 \"\" 100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option + std::string(" ") + row.typed);
        auto animation = parse("SEQ ( 1 , [ " + frame_text(1) + " ] )");
        view_of(*animation);
        ScriptedRunner runner(mouse, {DialogAnswer("Frame options:", {}, {row.option}),
                                      DialogAnswer(row.title, typed(row.typed))});
        click_in(*animation, P::FRAME, 0, SDL_BUTTON_RMASK);
        EXPECT_EQ(animation_text(*animation), "SEQ ( 1 , [ " + row.frame + " ] )");
    }
    // The SINGLE frame's menu has no delete; its volume is held alike.
    auto single = parse("SINGLE ( 1 , 1 0 0 jump 50 )");
    view_of(*single);
    {
        // The prompt shows 50 here, so two backspaces clear it; 250 is held at 100.
        ScriptedRunner runner(mouse, {DialogAnswer("Frame options?:", {}, {"sample volume"}),
                                      DialogAnswer("Enter volume:", typed("\b\b250\n"))});
        click_in(*single, P::FRAME, 0, SDL_BUTTON_RMASK);
    }
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Frame options?:", {}, {"no sample"})});
        click_in(*single, P::FRAME, 0, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(animation_text(*single), "SINGLE ( 1 , 1 0 0 \"\" 100 )");
}

TEST_F(AnimationViewTest, delete_removes_a_frame_or_a_sub_animation_and_empties_the_root_in_place)
{
    auto seq = parse("SEQ ( 1 , [ " + frame_text(1) + " , " + frame_text(2) + " ] )");
    view_of(*seq);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Frame options:", {}, {"delete"})});
        // Deleting the first frame leaves only the second.
        click_in(*seq, P::FRAME, 0, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(animation_text(*seq), "SEQ ( 1 , [ " + frame_text(2) + " ] )");

    auto group = parse("GSEQ ( SINGLE ( 1 , " + frame_text(1) + " ) , NONE , SINGLE ( 3 , " +
                       frame_text(3) + " ) )");
    AnimationView& v = view_of(*group);
    PieceBox second;
    // The box of the NONE, the GSEQ's second child.
    for (const AnimationElement& e : layout(*group))
        if (e.piece == P::ANIMATION && e.animation == group->children.get(1)) second = e.box;
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Delete command?:", {}, {"Delete"})});
        click(v, second.x + 1, second.y + 1, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(animation_text(*group), "GSEQ ( SINGLE ( 1 , " + frame_text(1) + " ) , SINGLE ( 3 , " +
                                          frame_text(3) + " ) )");

    Animation* root = group.get();
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Delete command?:", {}, {"Delete"})});
        // (5, 5) is inside the root's margin, before any piece, so the click reaches the root
        // itself.
        click(v, 5, 5, SDL_BUTTON_RMASK);
    }
    // Deleting the root empties it in place: the view keeps the same root, now NONE with no
    // children, and can still draw it.
    EXPECT_EQ(v.root_animation, root);
    EXPECT_EQ(animation_text(*root), "NONE");
    EXPECT_TRUE(root->children.is_empty());
    v.draw(screen, 0, 0, 400, 250);  // still drawable
}

TEST_F(AnimationViewTest, copy_cut_and_paste_go_through_the_animation_clipboard)
{
    auto seq = parse("SEQ ( 5 , [ " + frame_text(1) + " , 2 0 0 jump 80 ] )");
    const std::string seq_text = animation_text(*seq);
    view_of(*seq);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Delete command?:", {}, {"Copy"})});
        // Copy on the root puts a copy of the whole SEQ on the clipboard and leaves the SEQ
        // unchanged.
        click(*view, 5, 5, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(app->script_clipboard.clipboard_kind, ClipboardKind::ANIMATION);
    ASSERT_TRUE(app->script_clipboard.clipboard_animation);
    EXPECT_EQ(animation_text(*app->script_clipboard.clipboard_animation), seq_text);
    EXPECT_EQ(animation_text(*seq), seq_text);

    auto gloop = parse("GLOOP ( NONE , NONE )");
    AnimationView& v = view_of(*gloop);
    // Index 0 is the root, so index 1 is the first sub-animation.
    PieceBox first = box_of(*gloop, P::ANIMATION, 1);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Delete command?:", {}, {"Paste"})});
        click(v, first.x + 1, first.y + 1, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(animation_text(*gloop), "GLOOP ( " + seq_text + " , NONE )");
    // The payload stays for further pastes, apart from what was pasted.
    EXPECT_NE(app->script_clipboard.clipboard_animation.get(), gloop->children.first()->item());

    // Cut of the second sub-animation: copied, then removed.
    PieceBox second = box_of(*gloop, P::ANIMATION, 2);
    {
        // Cut copies the NONE to the clipboard and removes it, so the earlier payload is replaced.
        ScriptedRunner runner(mouse, {DialogAnswer("Delete command?:", {}, {"Cut"})});
        click(v, second.x + 1, second.y + 1, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(animation_text(*gloop), "GLOOP ( " + seq_text + " )");
    EXPECT_EQ(animation_text(*app->script_clipboard.clipboard_animation), "NONE");
}

TEST_F(AnimationViewTest, paste_after_a_script_copy_shows_the_message_and_keeps_the_payload)
{
    auto kept = parse("SINGLE ( 3 , " + frame_text(4) + " )");
    // An animation payload is present, yet the clipboard's kind is ACTION, so Paste must refuse
    // it.
    app->script_clipboard.clipboard_animation = std::make_unique<Animation>(*kept);
    // What the script editor's Copy leaves: its own kind and payload.
    app->script_clipboard.clipboard_kind = ClipboardKind::ACTION;
    app->script_clipboard.clipboard_action = std::make_unique<Action>();

    auto target = parse("NONE");
    view_of(*target);
    ScriptedRunner runner(
        mouse, {DialogAnswer("Delete command?:", {}, {"Paste"}),
                DialogAnswer("The clipboard doesn't contain an animation", {}, {"Accept"})});
    click(*view, 5, 5, SDL_BUTTON_RMASK);
    EXPECT_EQ(animation_text(*target), "NONE");
    // The message dialog opens at x 40 and is 200 wide.
    EXPECT_EQ(runner.seen[1].rect.x, 40);
    EXPECT_EQ(runner.seen[1].rect.w, 200);
    ASSERT_TRUE(app->script_clipboard.clipboard_animation);
    // The refused payload stays on the clipboard, unchanged.
    EXPECT_EQ(animation_text(*app->script_clipboard.clipboard_animation), animation_text(*kept));
}

}  // namespace
}  // namespace qrv2::test
