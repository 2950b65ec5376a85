#include "editor/level/SamplesPane.h"

#include "editor/ui/FileDialog.h"
#include "foundation/font_text.h"
#include "model/records/Animation.h"
#include "model/records/Sample.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "foundation/text.h"
#include "tests/editor/shell/shell_fixture.h"
#include "tests/editor/ui/chooser_clicks.h"
#include "tests/runtime/sound_media.h"

#include <SDL/SDL_mixer.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace qrv2::test {
namespace {

// Where a dialog opened: "x,y wxh".
std::string place(const SeenDialog& dialog)
{
    const SDL_Rect& r = dialog.rect;
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

class SamplesPaneTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        pane = std::make_unique<SamplesPane>(0, 0, 400, 300, app.get(), font);
    }
    void TearDown() override
    {
        pane.reset();
        if (audio) Mix_HaltChannel(-1);
        ShellTest::TearDown();
        audio.reset();
    }
    // The mixer on the dummy driver, for samples that are to load.
    void open_audio()
    {
        audio = std::make_unique<OpenAudio>();
        ASSERT_TRUE(audio->opened);
    }
    // A WAV of the mixer's own format, a second long, in the working folder.
    std::string write_wav(const std::string& name)
    {
        std::ofstream(dir.file(name), std::ios::binary)
            << stereo_wav(constant_frames(44100, 1000));
        return dir.file(name);
    }
    Sample* add_sample(const std::string& name, const std::string& path = "no_such.wav")
    {
        auto* sample = new Sample(name.c_str(), path.c_str());
        app->game->samples.append(sample);
        return sample;
    }
    std::vector<std::string> sample_names() const
    {
        std::vector<std::string> names;
        for (auto* node = app->game->samples.first(); node; node = node->next())
            names.push_back(node->item()->name);
        return names;
    }
    // Content y of line (0 SAMPLE, 1 FILE) of sample i's block.
    int line_y(int i, int line) const { return font_height() * (1 + 3 * i + line) + 25; }
    void click(int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        pane->draw(screen, pane->x, pane->y, pane->w, pane->h);
        // A pane whose content fits is not scrolled while it steps.
        const int sx = cx - std::max(pane->scroll_x, 0), sy = cy - std::max(pane->scroll_y, 0);
        run_step(*pane, mouse, sx, sy, 0, screen);
        run_step(*pane, mouse, sx, sy, button, screen);
        run_step(*pane, mouse, sx, sy, 0, screen);
    }
    void choose(int sample, const std::vector<DialogAnswer>& after, const char* option,
                int x = 2)
    {
        std::vector<DialogAnswer> answers{DialogAnswer("Choose action:", {}, {option})};
        answers.insert(answers.end(), after.begin(), after.end());
        ScriptedRunner runner(mouse, answers);
        click(x, line_y(sample, 0) + 1, SDL_BUTTON_RMASK);
        seen = runner.seen;
    }
    // The file chooser answered as a user does: the pattern erased, a name
    // typed, Return.
    DialogAnswer type_file(const std::string& name)
    {
        return DialogAnswer("Choose a sound file", {}, {}, [this, name](Dialog& dialog) {
            for (const SDL_Event& key : typed("\b\b\b" + name)) dialog.event(key);
            run_step(dialog, mouse, 0, 0, 0, screen);
            return dialog.event(key_event(SDLK_RETURN, 13));
        });
    }
    void press_new_sample(const std::vector<DialogAnswer>& answers)
    {
        ScriptedRunner runner(mouse, answers);
        click(4 + 50, 6);
        seen = runner.seen;
    }

    std::unique_ptr<OpenAudio> audio;
    std::unique_ptr<SamplesPane> pane;
    std::vector<SeenDialog> seen;
};

TEST_F(SamplesPaneTest, both_lines_of_a_block_open_the_menu_and_the_blank_line_between_opens_nothing)
{
    add_sample("first", "a.wav");
    add_sample("second", "b.wav");
    const int fh = font_height();
    const int sample_w = text_width("SAMPLE: first", font);
    const Uint8 left = SDL_BUTTON_LMASK, right = SDL_BUTTON_RMASK;
    const struct {
        const char* name;
        int x, y;
        Uint8 button;
        bool menu;
    } points[] = {
        {"SAMPLE line top", 0, line_y(0, 0), left, true},
        {"SAMPLE line's last row", sample_w - 1, line_y(0, 0) + fh - 1, right, true},
        {"right of the SAMPLE line", sample_w, line_y(0, 0) + 1, left, false},
        {"FILE line", 3, line_y(0, 1) + 1, right, true},
        {"blank line", 3, line_y(0, 1) + fh, left, false},
        {"blank line's last row", 3, line_y(1, 0) - 1, right, false},
        {"next block", 3, line_y(1, 0), left, true},
        {"heading", 3, 18, left, false},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        std::vector<DialogAnswer> answers;
        if (p.menu) answers.push_back(DialogAnswer("Choose action:", {}, {"CANCEL"}));
        ScriptedRunner runner(mouse, answers);
        click(p.x, p.y, p.button);
    }
    EXPECT_EQ(sample_names(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(SamplesPaneTest, new_sample_adds_a_sound_file_under_the_first_free_name)
{
    open_audio();
    write_wav("beep.wav");
    press_new_sample({type_file("beep.wav")});
    ASSERT_EQ(sample_names(), std::vector<std::string>{"new_sample"});
    Sample* added = app->game->samples.first()->item();
    EXPECT_NE(added->sound, nullptr);
    EXPECT_EQ(std::string(added->path), "beep.wav");
    EXPECT_EQ(place(seen[0]), "30,30 200x200");

    delete app->game->samples.pop_back();
    add_sample("new_sample");
    add_sample("new_sample_2");
    press_new_sample({type_file("beep.wav")});
    EXPECT_EQ(sample_names(),
              (std::vector<std::string>{"new_sample", "new_sample_2", "new_sample_1"}));
}

// However the chooser answered, a sound of the game's folder is kept and
// saved by its path in that folder, so that the game's sounds travel with
// it; a file outside the folder keeps its full path.
TEST_F(SamplesPaneTest, new_sample_keeps_the_path_in_the_games_folder_however_it_was_chosen)
{
    open_audio();
    std::filesystem::create_directories(dir.file("game/sfx"));
    write_wav("game/sfx/gem.wav");
    write_wav("far.wav");
    WorkingDir in_game(dir.file("game"));
    auto clicks = [this](std::vector<std::string> names) {
        return [this, names](Dialog& dialog) {
            for (const std::string& name : names)
                if (!click_chooser_line(static_cast<FileDialog&>(dialog), mouse, name, screen))
                    return false;
            return true;
        };
    };
    const struct {
        const char* name;
        DialogAnswer chooser;
        std::string stored;
    } rows[] = {
        {"Return", type_file("sfx/gem.wav"), "sfx/gem.wav"},
        {"double click", DialogAnswer("Choose a sound file", {}, {}, clicks({"sfx", "gem.wav", "gem.wav"})),
         "sfx/gem.wav"},
        {"Select", DialogAnswer("Choose a sound file", {}, {"Select"}, clicks({"sfx", "gem.wav"})),
         "sfx/gem.wav"},
        {"Return above the folder", type_file("../far.wav"), dir.file("far.wav")},
        {"double click above the folder",
         DialogAnswer("Choose a sound file", {}, {}, clicks({"..", "far.wav", "far.wav"})),
         dir.file("far.wav")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        press_new_sample({row.chooser});
        ASSERT_EQ(sample_names(), std::vector<std::string>{"new_sample"});
        const Sample* added = app->game->samples.first()->item();
        EXPECT_EQ(std::string(added->path), row.stored);
        EXPECT_NE(added->sound, nullptr);
        const std::string saved = saved_text(*app->game, 1);
        EXPECT_NE(saved.find('"' + row.stored + '"'), std::string::npos) << saved;
        delete app->game->samples.pop_back();
    }
}

TEST_F(SamplesPaneTest, new_sample_refuses_a_cancelled_chooser_and_a_file_that_is_not_sound)
{
    open_audio();
    std::ofstream(dir.file("notes.txt")) << "not a sound\n";
    struct Row {
        const char* name;
        DialogAnswer chooser;
        std::vector<const char*> messages;  // the last one the pane's
    };
    // A missing file the chooser refuses itself; closed after that, it
    // chose nothing.
    const Row rows[] = {
        {"text file", type_file("notes.txt"), {"Not a valid SOUND file"}},
        {"missing file", type_file("gone.wav"), {"Cannot open file", "Cannot open file"}},
        {"cancelled", DialogAnswer("Choose a sound file", {}, {"CANCEL"}), {"Cannot open file"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<DialogAnswer> answers = {row.chooser};
        for (const char* message : row.messages)
            answers.push_back(DialogAnswer(message, {}, {"Accept"}));
        press_new_sample(answers);
        EXPECT_TRUE(sample_names().empty());
        ASSERT_EQ(seen.size(), 1 + row.messages.size());
        EXPECT_EQ(place(seen.back()), "40,40 200x50");
    }
}

TEST_F(SamplesPaneTest, listen_plays_a_loaded_sample_on_a_mixer_channel_and_nothing_else)
{
    open_audio();
    add_sample("silent", "no_such.wav");
    add_sample("beep", write_wav("beep.wav"));
    choose(0, {}, "Listen");
    EXPECT_EQ(Mix_Playing(-1), 0);
    choose(1, {}, "Listen");
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(SamplesPaneTest, listen_without_an_audio_device_plays_nothing)
{
    // The mixer is closed (and cannot be asked what plays): nothing loads,
    // and Listen passes it by.
    Sample* beep = add_sample("beep", write_wav("beep.wav"));
    EXPECT_EQ(beep->sound, nullptr);
    choose(0, {}, "Listen");
}

TEST_F(SamplesPaneTest, rename_takes_any_name_but_blanks_even_another_samples)
{
    add_sample("jump");
    add_sample("land");
    choose(1, {DialogAnswer("Enter sample name:", typed("\b\b\b\bjump\n"))}, "Rename");
    EXPECT_EQ(sample_names(), (std::vector<std::string>{"jump", "jump"}));
    EXPECT_EQ(place(seen[1]).substr(place(seen[1]).find(' ')), " 320x60");
    choose(0, {DialogAnswer("Enter sample name:", typed("\b\b\b\bbig step\n"))}, "Rename");
    EXPECT_EQ(sample_names(), (std::vector<std::string>{"bigstep", "jump"}));
}

TEST_F(SamplesPaneTest, a_name_longer_than_any_buffer_is_shown_hit_and_renamed_whole)
{
    const std::string long_name(300, 'n');
    std::FILE* file = std::tmpfile();
    std::fprintf(file, "\"%s\"\n\"%s.wav\"\n", long_name.c_str(), std::string(280, 'p').c_str());
    std::rewind(file);
    auto* sample = new Sample();
    ASSERT_TRUE(sample->load(file));
    std::fclose(file);
    app->game->samples.append(sample);

    int w = 0, h = 0;
    pane->content_size(&w, &h);
    EXPECT_EQ(w, text_width(("SAMPLE: " + long_name).c_str(), font));
    pane->draw(screen, 0, 0, 400, 300);
    // Scrolled to the far end of the name, its line is still hit there. The
    // entry keeps 40 characters from the first key on.
    pane->scroll_x = w - 388;
    choose(0, {DialogAnswer("Enter sample name:", typed("\b\bx\n"))}, "Rename", w - 5);
    EXPECT_EQ(std::string(sample->name), std::string(39, 'n') + "x");
}

// A holder of the sample "jump", made in the game by one row.
struct Holder {
    const char* name;
    std::function<void(ShellTest&, Sample*)> hold;
    std::string message;
};

Action* script(const std::string& text, Game* game)
{
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    auto* action = new Action();
    EXPECT_TRUE(action->load(file, game)) << text;
    std::fclose(file);
    return action;
}

const char* const play_jump = "PLAY_SAMPLE ( SAMPLE \"jump\" , INTEGER 100 )";

ObjectType* new_type(ShellTest& t, const char* name)
{
    auto* type = new ObjectType(name);
    t.app->game->object_types.append(type);
    return type;
}

TEST_F(SamplesPaneTest, deleting_a_sample_anything_uses_is_refused_with_its_holder_named)
{
    const Holder holders[] = {
        {"user state script",
         [](ShellTest& t, Sample*) {
             ObjectType* type = new_type(t, "walker");
             type->user_state_count = 1;
             type->user_state_names.push_back(copy_text("walk"));
             for (auto& animations : type->user_state_animations)
                 animations.push_back(new Animation());
             type->user_state_scripts.push_back(script(play_jump, t.app->game.get()));
         },
         "Sample is still in use in object: walker"},
        {"special state condition",
         [](ShellTest& t, Sample*) {
             ObjectType* type = new_type(t, "guard");
             type->special_state_count = 1;
             type->special_state_names.push_back(copy_text("alert"));
             for (auto& animations : type->special_state_animations)
                 animations.push_back(new Animation());
             type->special_state_scripts.push_back(new Action());
             std::FILE* file = std::tmpfile();
             std::fputs("TEST SAMPLE \"jump\" = INTEGER 0", file);
             std::rewind(file);
             auto* condition = new Condition();
             EXPECT_TRUE(condition->load(file, t.app->game.get()));
             std::fclose(file);
             type->special_state_conditions.push_back(condition);
             type->special_state_exclusive.push_back(false);
             type->special_state_priorities.push_back(0);
         },
         "Sample is still in use in object: guard"},
        {"animation frame",
         [](ShellTest& t, Sample* jump) {
             ObjectType* type = new_type(t, "flyer");
             Animation* animation = type->state_animations[2][5];
             animation->kind = AnimationKind::GLOOP;
             auto* inner = new Animation();
             inner->kind = AnimationKind::LOOP;
             inner->frames.append(new AnimationFrame());
             inner->frames.append(new AnimationFrame{4, 0, 0, jump, 50});
             animation->children.append(inner);
         },
         "Sample is still in use in object: flyer"},
        {"state sound of a STANDARD type",
         [](ShellTest& t, Sample* jump) {
             ObjectType* type = new_type(t, "bell");
             type->collision_kind = CollisionKind::SOLID;
             type->state_sound_modes[3] = StateSoundMode::PLAY_ONCE;
             type->state_samples[3] = jump;
         },
         "Sample is still in use in object: bell"},
        {"room script",
         [](ShellTest& t, Sample*) {
             t.map->rooms.append(new Room(t.map, 2, 2));
             t.map->rooms.last()->item()->script.reset(script(play_jump, t.app->game.get()));
         },
         "Sample is still in use in room: kept 2"},
        {"map script",
         [](ShellTest& t, Sample*) { t.map->script.reset(script(play_jump, t.app->game.get())); },
         "Sample is still in use in map: kept"},
        {"interface script",
         [](ShellTest& t, Sample*) { t.ui->script.reset(script(play_jump, t.app->game.get())); },
         "Sample is still in use in interface: hud"},
        {"game script",
         [](ShellTest& t, Sample*) {
             t.app->game->game_script.reset(script(play_jump, t.app->game.get()));
         },
         "Sample is still in use in game script"},
        {"application script",
         [](ShellTest& t, Sample*) {
             t.app->game->state_scripts.push_back(
                 std::unique_ptr<Action>(script(play_jump, t.app->game.get())));
         },
         "Sample is still in use in application script"},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.name);
        pane.reset();
        app.reset();
        start();
        pane = std::make_unique<SamplesPane>(0, 0, 400, 300, app.get(), font);
        Sample* jump = add_sample("jump");
        holder.hold(*this, jump);
        choose(0, {DialogAnswer(holder.message, {}, {"Accept"})}, "Delete");
        EXPECT_EQ(sample_names(), std::vector<std::string>{"jump"});
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(place(seen[1]), "40,40 400x50");
    }
}

TEST_F(SamplesPaneTest, an_unused_sample_leaves_the_list_and_the_file_but_stays_alive)
{
    Sample* jump = add_sample("jump");
    add_sample("land");
    // A frame left behind by a change of kind is neither shown nor saved.
    Animation* animation = type->state_animations[0][0];
    animation->frames.append(new AnimationFrame{1, 0, 0, jump, 100});
    choose(0, {}, "Delete");
    EXPECT_EQ(sample_names(), std::vector<std::string>{"land"});
    EXPECT_EQ(saved_text(*app->game, 1).find("jump"), std::string::npos);
    ASSERT_TRUE(app->removed_samples.contains(jump));
    EXPECT_STREQ(jump->name, "jump");
    EXPECT_EQ(animation->frames.first()->item()->sample, jump);
}

}  // namespace
}  // namespace qrv2::test
