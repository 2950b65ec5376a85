/*
 * Tests the test-play launcher. It holds the local players and their buttons, the replay mode with
 * load and save names, the debug switch and the screen settings, and starts preview runs of the
 * fixture game. SetUp places it at 50,40, 400 by 300, over TestPlayGame's game, map and room;
 * players() reaches the network's local list. ScriptedRunner answers the boxes the launcher opens
 * by their titles. clock.script drives runs read by read: moving the mouse, recording the run's
 * screen and pushing F12 to end a run. Tests then check that the editor's 800 by 600 screen and
 * video flags come back.
 */
#include "editor/testplay/PreviewDialog.h"

#include "editor/testplay/NetworkDialog.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/ui/FileDialog.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/paths.h"
#include "runtime/sdl_start.h"
#include "tests/editor/testplay/clicks.h"
#include "tests/editor/testplay/protocol/testplay_game.h"
#include "tests/editor/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

const int cursor_keys[8] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_m, 0, 0};
// Only the second player gets this left-hand set; every other player gets cursor_keys.
const int left_hand_keys[8] = {SDLK_a, SDLK_d, SDLK_w, SDLK_s, SDLK_LSHIFT, SDLK_LCTRL, 0, 0};

class PreviewDialogTest : public test::UiTest {
protected:
    void SetUp() override
    {
        test::UiTest::SetUp();
        dialog = std::make_unique<PreviewDialog>(50, 40, 400, 300, &world.game, world.map,
                                                 world.room, font, statistics);
        focused_pane = dialog.get();
    }

    // A left press unless a test passes another button mask.
    bool click_at(int cx, int cy, Uint8 held = SDL_BUTTON_LMASK)
    {
        return test::click_at(*dialog, mouse, cx, cy, held);
    }
    bool click(const std::string& label) { return test::click(*dialog, mouse, label); }

    List<Player>& players() { return dialog->network->local->players; }

    // Linear scan of the launcher's buttons. Player buttons use ids from 10, so player 11 has id
    // 20.
    const Button* button_with_id(int id) const
    {
        for (auto* node = dialog->buttons.first(); node; node = node->next())
            if (node->item()->id == id) return node->item();
        return nullptr;
    }

    // What a test run saw of the screen once it ran.
    struct SeenRun {
        int width = 0;
        int height = 0;
        // The display state's base video flags, which a run extends with its own.
        Uint32 flags = 0;
    };
    // Has the next test run end after a few steps with F12, noting its
    // screen and the extra video-mode flags while it runs.
    SeenRun* end_runs_with_f12()
    {
        // Counts reads from this call. At the fourth the run's screen and flags are noted, if a
        // screen is up, and at the sixth F12 is pushed. Time runs 40 per read. The returned
        // pointer is the fixture member, reset on every call.
        seen_run = SeenRun{};
        int start = clock.reads;
        clock.script = [this, start](int read) {
            if (read == start + 4 && display_state().screen) {
                seen_run.width = display_state().screen->w;
                seen_run.height = display_state().screen->h;
                seen_run.flags = display_state().base_video_flags;
            }
            if (read == start + 6) {
                SDL_Event f12 = test::key_event(SDLK_F12);
                SDL_PushEvent(&f12);
            }
            return Uint32(40 * read);
        };
        return &seen_run;
    }

    test::TestPlayGame world;
    RunStatistics statistics;
    std::unique_ptr<PreviewDialog> dialog;
    SeenRun seen_run;
};

TEST_F(PreviewDialogTest, opens_with_one_player_on_the_cursor_keys)
{
    ASSERT_EQ(players().length(), 1);
    const Player& one = *players().at(0);
    EXPECT_STREQ(one.name, "player 1");
    EXPECT_EQ(std::vector<int>(one.keys, one.keys + 8), std::vector<int>(cursor_keys, cursor_keys + 8));
    EXPECT_EQ(one.avatar, world.hero);
    EXPECT_EQ(one.room, world.room);
    EXPECT_EQ(one.map, world.map);
    EXPECT_EQ(one.interface, nullptr);
    // A fresh player starts with id -1 and no interface, and with a nonzero width before any
    // layout.
    EXPECT_EQ(one.id, -1);
    EXPECT_NE(one.w, 0);
    const Button* button = button_with_id(10);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->label, "player 1");
    EXPECT_EQ(button->x, 110);
    EXPECT_EQ(button->y, 20);
    // Layout stays pending from the start until something lays the viewports out.
    EXPECT_TRUE(dialog->layout_pending);
    EXPECT_EQ(dialog->avatar_types.length(), 1);  // the rock is no character
    EXPECT_EQ(dialog->network->width, 640);
    EXPECT_EQ(dialog->network->height, 480);
}

TEST_F(PreviewDialogTest, add_alternates_the_key_sets_and_fills_columns_of_ten)
{
    for (int i = 0; i < 10; i++) ASSERT_TRUE(click("ADD"));
    // Ten ADDs give eleven players. Buttons fill columns of ten: ids 10 to 19 at x 110 with y from
    // 20 to 200 in steps of 20. Id 20 starts the next column at x 210, y 20.
    ASSERT_EQ(players().length(), 11);
    for (int k = 0; k < 11; k++) {
        SCOPED_TRACE(k);
        const int* keys = k == 1 ? left_hand_keys : cursor_keys;
        EXPECT_EQ(std::vector<int>(players().at(k)->keys, players().at(k)->keys + 8),
                  std::vector<int>(keys, keys + 8));
        EXPECT_EQ(players().at(k)->name, "player " + std::to_string(k + 1));
    }
    const Button* eleventh = button_with_id(20);
    ASSERT_NE(eleventh, nullptr);
    EXPECT_EQ(eleventh->x, 210);
    EXPECT_EQ(eleventh->y, 20);
    EXPECT_STREQ(eleventh->label, "player 11");
    EXPECT_EQ(button_with_id(19)->y, 200);
}

TEST_F(PreviewDialogTest, sub_takes_the_last_player_and_its_button)
{
    ASSERT_TRUE(click("ADD"));
    // The names are changed so the check below shows SUB removes by position, not by name.
    std::snprintf(players().at(0)->name, 80, "zz");  // names do not matter
    // Cleared so the checks below show SUB setting it again.
    dialog->layout_pending = false;
    ASSERT_TRUE(click("SUB"));
    ASSERT_EQ(players().length(), 1);
    EXPECT_STREQ(players().at(0)->name, "zz");
    EXPECT_EQ(button_with_id(11), nullptr);
    EXPECT_NE(button_with_id(10), nullptr);
    EXPECT_TRUE(dialog->layout_pending);

    ASSERT_TRUE(click("SUB"));
    EXPECT_EQ(players().length(), 0);
    dialog->layout_pending = false;
    int buttons = dialog->buttons.length();
    // SUB with no players leaves the buttons as they are but still marks the layout pending.
    ASSERT_TRUE(click("SUB"));
    EXPECT_EQ(dialog->buttons.length(), buttons);
    EXPECT_TRUE(dialog->layout_pending);

    // The next ADD starts the numbering afresh.
    ASSERT_TRUE(click("ADD"));
    EXPECT_STREQ(players().at(0)->name, "player 1");
    EXPECT_NE(button_with_id(10), nullptr);
}

TEST_F(PreviewDialogTest, boxes_answer_left_and_right_presses)
{
    const int h = dialog->h;
    struct Case {
        const char* name;
        int x, y;
        Uint8 button;
        ReplayMode mode;
    };
    // The mode boxes sit between x 121 and 129, with rows at h-55 for normal, h-40 for load and
    // h-11 for save. Either mouse button selects a box. The click at x 130 falls beside them and
    // leaves the mode NORMAL.
    const Case cases[] = {
        {"load box, left", 121, h - 40, SDL_BUTTON_LMASK, ReplayMode::LOAD_REPLAY},
        {"save box, right", 129, h - 11, SDL_BUTTON_RMASK, ReplayMode::SAVE_REPLAY},
        {"normal box, right", 125, h - 55, SDL_BUTTON_RMASK, ReplayMode::NORMAL},
        {"beside the boxes", 130, h - 40, SDL_BUTTON_LMASK, ReplayMode::NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(click_at(c.x, c.y, c.button));
        EXPECT_EQ(dialog->replay_mode, c.mode);
    }

    dialog->layout_pending = false;
    // The debug box at x 25 on the normal row: a right press turns debugging on and marks the
    // layout pending, and the later left press turns it off.
    ASSERT_TRUE(click_at(25, h - 55, SDL_BUTTON_RMASK));
    EXPECT_TRUE(dialog->debug);
    EXPECT_TRUE(dialog->layout_pending);
    ASSERT_TRUE(click_at(25, h - 55));
    EXPECT_FALSE(dialog->debug);
}

TEST_F(PreviewDialogTest, replay_names_come_from_the_chooser_and_a_cancel_keeps_them)
{
    const int h = dialog->h;
    // Builds an answer that writes a path into the file chooser and marks it answered, standing
    // for a user's choice.
    auto choose = [](const char* path) {
        return [path](Dialog& dialog) {
            auto& chooser = static_cast<FileDialog&>(dialog);
            chooser.path->assign(path);
            chooser.answered = true;
            return false;
        };
    };
    {
        test::ScriptedRunner runner(
            mouse, {test::DialogAnswer("Choose a replay to load", {}, {}, choose("runs/a.rpl")),
                    test::DialogAnswer("Choose a file to save replay", {}, {}, choose("b.rpl")),
                    test::DialogAnswer("Choose a replay to load", {}, {"CANCEL"})});
        // Clicks on the name text at x 222: the load row, the save row, then a right press on the
        // load row. The last opens a chooser that is cancelled, so load_name keeps runs/a.rpl.
        ASSERT_TRUE(click_at(222, h - 40));
        ASSERT_TRUE(click_at(222, h - 20 + TTF_FontHeight(font)));
        ASSERT_TRUE(click_at(222, h - 38, SDL_BUTTON_RMASK));
        ASSERT_EQ(runner.seen.size(), 3u);
        EXPECT_EQ(runner.seen[0].rect.x, 30);
        EXPECT_EQ(runner.seen[0].rect.w, 200);
        EXPECT_EQ(runner.seen[0].labels[0], "Select");
    }
    EXPECT_EQ(dialog->load_name, "runs/a.rpl");
    EXPECT_EQ(dialog->save_name, "b.rpl");

    // The name of the mode chosen is the one a run gets; the other waits.
    struct Case {
        ReplayMode mode;
        const char* name;
    };
    // replay_name gives the load name only in LOAD_REPLAY; NORMAL and SAVE_REPLAY both give the
    // save name.
    for (const Case& c : {Case{ReplayMode::NORMAL, "b.rpl"}, Case{ReplayMode::LOAD_REPLAY, "runs/a.rpl"},
                          Case{ReplayMode::SAVE_REPLAY, "b.rpl"}}) {
        dialog->replay_mode = c.mode;
        EXPECT_EQ(dialog->replay_name(), c.name);
    }

    // Past the name's text nothing opens.
    test::ScriptedRunner none(mouse, {});
    // One pixel past the save name's width, outside its click area, so no chooser opens.
    ASSERT_TRUE(click_at(220 + text_width("b.rpl", font) + 1, h - 20));
}

// Return answers an absolute path and a click a relative one: either way a
// replay of the game's folder shows by its path there, and one outside by
// its full path.
TEST_F(PreviewDialogTest, a_replay_name_shows_as_its_path_in_the_games_folder_however_chosen)
{
    const std::string folder = working_directory();
    // The parent of the working directory, where paths that climb out with .. end up.
    const std::string above = folder.substr(0, folder.find_last_of('/'));
    const struct {
        std::string answer;
        std::string shown;
    } rows[] = {
        {folder + "/runs/a.rpl", "runs/a.rpl"},
        {"runs/a.rpl", "runs/a.rpl"},
        {"../b.rpl", above + "/b.rpl"},
        {folder + "/../b.rpl", above + "/b.rpl"},
        {"./runs/./a.rpl", "runs/a.rpl"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        const std::string answer = row.answer;
        test::ScriptedRunner runner(
            mouse, {test::DialogAnswer("Choose a replay to load", {}, {}, [answer](Dialog& dialog) {
                auto& chooser = static_cast<FileDialog&>(dialog);
                chooser.path->assign(answer);
                chooser.answered = true;
                return false;
            })});
        ASSERT_TRUE(click_at(222, dialog->h - 40));
        EXPECT_EQ(dialog->load_name, row.shown);
    }
}

TEST_F(PreviewDialogTest, a_long_replay_name_widens_the_content)
{
    int width = 0, height = 0;
    dialog->content_size(&width, &height);
    // Content matches the dialog's own size until a name runs past it.
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    dialog->save_name = std::string(80, 'w') + ".rpl";
    dialog->content_size(&width, &height);
    // Names are drawn from x 220, so a long save name widens the content to 220 plus its text
    // width. Drawing then places a horizontal scrollbar.
    EXPECT_EQ(width, 220 + text_width(dialog->save_name.c_str(), font));
    dialog->draw(screen, dialog->x, dialog->y, dialog->w, dialog->h);
    EXPECT_NE(dialog->hbar_y, -1);
}

TEST_F(PreviewDialogTest, a_player_button_opens_its_player_dialog)
{
    ASSERT_TRUE(click("ADD"));
    // An empty title matches the player dialog's box. The checks show its 450 by 190 size and its
    // button order, ACCEPT first and UP fourth.
    test::ScriptedRunner runner(mouse, {test::DialogAnswer("", {}, {"CANCEL"})});
    ASSERT_TRUE(click("player 2"));
    ASSERT_EQ(runner.seen.size(), 1u);
    EXPECT_EQ(runner.seen[0].rect.w, 450);
    EXPECT_EQ(runner.seen[0].rect.h, 190);
    EXPECT_EQ(runner.seen[0].labels[0], "ACCEPT");
    EXPECT_EQ(runner.seen[0].labels[3], "UP");
}

TEST_F(PreviewDialogTest, network_refuses_a_replay_and_opens_the_network_set_up)
{
    {
        test::ScriptedRunner runner(
            mouse, {test::DialogAnswer("You cannot REPLAY a network game on-line!", {}, {"Accept"})});
        dialog->replay_mode = ReplayMode::LOAD_REPLAY;
        ASSERT_TRUE(click("NETWORK"));
    }
    // A refused network start lays nothing out, so the first player keeps its starting width of 1.
    EXPECT_EQ(players().at(0)->w, 1);  // nothing laid out for a refusal

    // The set-up gets the save name and the viewports laid out anew.
    dialog->save_name = "net.rpl";
    dialog->load_name = "old.rpl";
    std::string given_name;
    // Captures the replay file the network set-up receives: the save name, not the load name.
    test::ScriptedRunner runner(mouse, {test::DialogAnswer("", {}, {"CANCEL"}, [&](Dialog& d) {
                                            given_name =
                                                static_cast<NetworkDialog&>(d).replay_file;
                                            return true;
                                        })});
    dialog->replay_mode = ReplayMode::NORMAL;
    ASSERT_TRUE(click("NETWORK"));
    EXPECT_EQ(given_name, "net.rpl");
    // After a NORMAL start, the viewports are laid out on the 640 by 480 network screen.
    EXPECT_EQ(players().at(0)->w, 639);
    EXPECT_EQ(players().at(0)->y, 64);
    ASSERT_EQ(runner.seen.size(), 1u);
    EXPECT_EQ(runner.seen[0].rect.w, 400);
    EXPECT_EQ(runner.seen[0].rect.h, 240);
    EXPECT_EQ(runner.seen[0].labels,
              (std::vector<std::string>{"ACCEPT", "CANCEL", "TEST", "PLAY"}));
}

TEST_F(PreviewDialogTest, preview_without_a_player_does_nothing)
{
    // Removes the only player.
    ASSERT_TRUE(click("SUB"));
    int reads = clock.reads;
    ASSERT_TRUE(click("PREVIEW"));
    // PREVIEW with no players returns at once: the clock is never read and the editor's 800-wide
    // screen stays up.
    EXPECT_EQ(clock.reads, reads);  // no loop ran
    EXPECT_EQ(display_state().screen->w, 800);
}

TEST_F(PreviewDialogTest, preview_runs_at_the_run_screen_and_brings_the_editor_back)
{
    struct Case {
        const char* name;
        bool debug;
        int width, height;
        int hardware;
        int run_width, run_height;
        Uint32 run_flags;
    };
    // Debugging raises a 320 by 240 run screen to 640 by 480. Hardware rendering adds HWSURFACE
    // and DOUBLEBUF to the run's flags. After each run the base flags and the 800 by 600 screen
    // return.
    const Case cases[] = {
        {"plain", false, 320, 240, 0, 320, 240, 0},
        {"debugging a small screen", true, 320, 240, 0, 640, 480, 0},
        {"hardware rendering", false, 512, 384, 1, 512, 384, SDL_HWSURFACE | SDL_DOUBLEBUF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->debug = c.debug;
        dialog->network->width = c.width;
        dialog->network->height = c.height;
        dialog->network->hardware_render = c.hardware;
        display_state().base_video_flags = SDL_ANYFORMAT;
        SeenRun* seen = end_runs_with_f12();
        EXPECT_TRUE(click("PREVIEW"));  // the launcher stays open
        EXPECT_EQ(seen->width, c.run_width);
        EXPECT_EQ(seen->height, c.run_height);
        EXPECT_EQ(seen->flags, c.run_flags);
        EXPECT_EQ(display_state().base_video_flags, Uint32(SDL_ANYFORMAT));
        ASSERT_NE(display_state().screen, nullptr);
        EXPECT_EQ(display_state().screen->w, 800);
        EXPECT_EQ(display_state().screen->h, 600);
        EXPECT_EQ(players().length(), 1);
    }
    // Puts the flags back for the tests that follow.
    display_state().base_video_flags = 0;
}

TEST_F(PreviewDialogTest, layout_before_a_run_only_while_pending)
{
    // The screen dialog lays the viewports out and clears the pending mark.
    {
        test::ScriptedRunner runner(mouse, {test::DialogAnswer("", {}, {"ACCEPT"})});
        ASSERT_TRUE(click("SCREEN"));
        EXPECT_EQ(runner.seen[0].rect.w, 320);
        EXPECT_EQ(runner.seen[0].rect.h, 220);
    }
    EXPECT_FALSE(dialog->layout_pending);
    Player& one = *players().at(0);
    EXPECT_EQ(one.y, 64);  // MSG keeps the top free
    // A zoom a new layout would reset, used to see whether the next run lays out again.
    one.zoom = 2.0f;

    end_runs_with_f12();
    ASSERT_TRUE(click("PREVIEW"));
    // Nothing is pending, so the run keeps the player's layout and its zoom.
    EXPECT_EQ(one.zoom, 2.0f);

    // DEBUG asks for a new layout: zoom 1, right of the debugger's strip.
    ASSERT_TRUE(click_at(25, dialog->h - 55));
    end_runs_with_f12();
    ASSERT_TRUE(click("PREVIEW"));
    EXPECT_EQ(one.zoom, 1.0f);
    // With debugging on, the viewport moves 100 right and to the top, and the pending mark stays
    // set after the run.
    EXPECT_EQ(one.x, 100);
    EXPECT_EQ(one.y, 0);
    EXPECT_TRUE(dialog->layout_pending);
}

TEST_F(PreviewDialogTest, a_save_replay_run_records_into_the_save_name)
{
    dialog->save_name = dir.file("run.rpl");
    dialog->load_name = dir.file("other.rpl");
    dialog->replay_mode = ReplayMode::SAVE_REPLAY;
    end_runs_with_f12();
    // A SAVE_REPLAY run writes only the save name, with the player's quoted name and NEWCYCLE
    // records. The load name's file is never created.
    ASSERT_TRUE(click("PREVIEW"));
    std::string text = test::TempDir::read(dir.file("run.rpl"));
    EXPECT_NE(text.find("\"player 1\""), std::string::npos);
    EXPECT_NE(text.find("NEWCYCLE"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.rpl")));
}

// A replay the run cannot take ends the run at once (a debugging run waits,
// stopped, for its end); at its next step the launcher says why, naming the
// file in printable text after the reason, which a box cut to the screen
// keeps whole. A replay that plays says nothing.
TEST_F(PreviewDialogTest, a_replay_that_cannot_be_played_is_named_after_the_run)
{
    dialog->save_name = "good.rpl";
    dialog->replay_mode = ReplayMode::SAVE_REPLAY;
    end_runs_with_f12();
    ASSERT_TRUE(click("PREVIEW"));
    // A recording whose first line holds the game's identity.
    const std::string good = test::TempDir::read(dir.file("good.rpl"));
    const std::string identity = "305419896 4000000000\n";
    ASSERT_EQ(good.compare(0, identity.size(), identity), 0);
    // The same records under a different identity line, which the run should reject as another
    // game's.
    dir.write("other.rpl", "7 7\n" + good.substr(identity.size()));
    dir.write("junk.rpl", "\x7f" "ELF\x02\x01 not a replay\n");
    std::filesystem::create_directory(dir.file("folder.rpl"));
    // The game edited since the recording, its identity unchanged until a save.
    std::string moved = good;
    const size_t map_at = moved.find("\"level one\"");
    ASSERT_NE(map_at, std::string::npos);
    // Swaps the quoted map name, whose 11 characters are replaced, so the replay names a room the
    // game lacks while its identity still matches.
    dir.write("moved.rpl", moved.replace(map_at, 11, "\"gone\""));
    // A 150-character folder name makes the message wider than the screen, so the box text is cut.
    const std::string deep = std::string(150, 'd');
    std::filesystem::create_directory(dir.file(deep));
    dir.write(deep + "/other.rpl", "7 7\n" + good.substr(identity.size()));

    const std::string other_game = "Replay of another game, or of another save of this game: ";
    struct Case {
        const char* name;
        std::string load_name;
        bool debug;
        std::string message;  // empty for none
        bool cut = false;     // wider than the screen
    };
    const Case cases[] = {
        {"missing", "absent.rpl", false, "Cannot open replay: absent.rpl"},
        {"a folder", "folder.rpl", false, "Cannot open replay: folder.rpl"},
        {"garbage", "junk.rpl", false, "Cannot open replay: junk.rpl"},
        {"another game's", "other.rpl", false, other_game + "other.rpl"},
        {"another game's, debugging", "other.rpl", true, other_game + "other.rpl"},
        {"another game's, by a long path", deep + "/other.rpl", false,
         other_game + deep + "/other.rpl", true},
        {"a room the game lacks", "moved.rpl", false,
         "Replay needs a room or interface the game lacks: moved.rpl"},
        {"a name of odd bytes", "odd\x01\xe9.rpl", false, "Cannot open replay: odd??.rpl"},
        {"a good replay", "good.rpl", false, ""},
        {"a good replay, debugging", "good.rpl", true, ""},
    };
    dialog->replay_mode = ReplayMode::LOAD_REPLAY;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->load_name = c.load_name;
        dialog->debug = c.debug;
        // A plain run ends by itself, a stopped debugging run by F12.
        if (c.debug)
            end_runs_with_f12();
        else
            clock.script = [](int read) { return Uint32(20 * read); };
        // The launcher cuts each message to the screen width less 40, and the runner is keyed on
        // that cut title.
        const std::string shown = cut_to_width(c.message.c_str(), font, 800 - 40);
        int shown_over = 0;
        std::vector<test::DialogAnswer> answers;
        if (!c.message.empty())
            answers.push_back(test::DialogAnswer(shown, {}, {"Accept"}, [&](Dialog&) {
                shown_over = display_state().screen->w;
                return true;
            }));
        test::ScriptedRunner runner(mouse, answers);
        ASSERT_TRUE(click("PREVIEW"));
        // One step of the launcher's loop after the run is where the refusal box opens.
        ASSERT_TRUE(test::run_step(*dialog, mouse, mouse.x, mouse.y, 0, display_state().screen));
        if (c.message.empty()) continue;
        ASSERT_EQ(runner.seen.size(), 1u);
        // Sized to the text, over the editor's screen.
        EXPECT_EQ(runner.seen[0].rect.w, text_width(shown.c_str(), font) + 40);
        EXPECT_EQ(shown_over, 800);
        const std::string reason = c.message.substr(0, c.message.find(": ") + 2);
        // The reason and its ": " survive any cut, and the text differs from the message only when
        // cut is expected.
        EXPECT_EQ(shown.compare(0, reason.size(), reason), 0);
        EXPECT_EQ(shown != c.message, c.cut);
    }
}

// The run leaves the editor's video mode black. The box comes once the
// launcher's own loop has drawn the editor's screen and the launcher again,
// so that they stand behind it as behind any other box.
TEST_F(PreviewDialogTest, the_refusal_box_comes_over_the_editors_screen_and_the_launcher)
{
    SDL_Surface* editor = display_state().screen;
    const Uint32 backdrop = SDL_MapRGB(editor->format, 0, 160, 0);
    // A green backdrop, so the box can tell the editor's screen from black left by the run.
    SDL_FillRect(editor, nullptr, backdrop);
    dialog->replay_mode = ReplayMode::LOAD_REPLAY;
    dialog->load_name = "absent.rpl";
    const int preview_x = dialog->x + 60, preview_y = dialog->y + dialog->h - 34;
    const int back_x = dialog->x + 60, back_y = dialog->y + dialog->h - 14;
    // What lay under the box where the launcher's frame and the editor's
    // screen stand, read as the box opened.
    Uint32 under_frame = 0, under_editor = 0;
    std::unique_ptr<test::ScriptedRunner> runner;
    int back_from = -1;
    // The first read comes from the launcher's own loop, so the runner is made there and scripts
    // only the box. The mouse holds PREVIEW for reads 3 to 5. Once the box has been seen, BACK is
    // pressed four reads later, ending run().
    clock.script = [&](int read) {
        // The launcher's real loop has begun: only the box is scripted.
        if (!runner)
            runner = std::make_unique<test::ScriptedRunner>(
                mouse, std::vector<test::DialogAnswer>{test::DialogAnswer(
                           "Cannot open replay: absent.rpl", {}, {"Accept"}, [&](Dialog&) {
                               // Samples the launcher's left edge, expected in its frame colour,
                               // and a corner of the editor's screen, expected still green.
                               under_frame = get_pixel(display_state().screen, dialog->x,
                                                       dialog->y + dialog->h / 2);
                               under_editor = get_pixel(display_state().screen, 790, 590);
                               return true;
                           })});
        if (back_from < 0 && !runner->seen.empty()) back_from = read;
        if (back_from < 0) {
            mouse.x = preview_x;
            mouse.y = preview_y;
            mouse.buttons = read >= 3 && read < 6 ? SDL_BUTTON_LMASK : 0;
        } else {
            mouse.x = back_x;
            mouse.y = back_y;
            mouse.buttons = read >= back_from + 4 ? SDL_BUTTON_LMASK : 0;
        }
        return Uint32(20 * read);
    };
    dialog->run();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->seen.size(), 1u);
    // Ends the runner before the screen's format is read for the colour checks.
    runner.reset();
    const SDL_PixelFormat* format = display_state().screen->format;
    EXPECT_EQ(under_frame, SDL_MapRGB(format, 0, 0, 127));
    EXPECT_EQ(under_editor, backdrop);
}

// The launcher in its own modal loop: PREVIEW runs the game at the run's
// screen, F12 ends only the run, and the launcher goes on until BACK.
TEST_F(PreviewDialogTest, f12_ends_the_run_and_the_launcher_stays_until_back)
{
    const int preview_x = dialog->x + 60, preview_y = dialog->y + dialog->h - 34;
    const int back_x = dialog->x + 60, back_y = dialog->y + dialog->h - 14;
    // PRESS_PREVIEW holds the button until a non-800 screen shows the run has started, then pushes
    // F12. RUNNING waits for the 800-wide editor screen to return. BACK_AGAIN presses BACK four
    // reads later.
    enum Phase { PRESS_PREVIEW, RUNNING, BACK_AGAIN };
    Phase phase = PRESS_PREVIEW;
    int run_width = 0, run_height = 0, back_from = 0;
    clock.script = [&](int read) {
        const SDL_Surface* shown = display_state().screen;
        switch (phase) {
        case PRESS_PREVIEW:
            mouse.x = preview_x;
            mouse.y = preview_y;
            mouse.buttons = read >= 3 && read < 6 ? SDL_BUTTON_LMASK : 0;
            if (shown && shown->w != 800) {
                run_width = shown->w;
                run_height = shown->h;
                SDL_Event f12 = test::key_event(SDLK_F12);
                SDL_PushEvent(&f12);
                phase = RUNNING;
            }
            break;
        case RUNNING:
            mouse.buttons = 0;
            if (shown && shown->w == 800) {
                phase = BACK_AGAIN;
                back_from = read;
            }
            break;
        case BACK_AGAIN:
            mouse.x = back_x;
            mouse.y = back_y;
            mouse.buttons = read >= back_from + 4 ? SDL_BUTTON_LMASK : 0;
            break;
        }
        return Uint32(20 * read);
    };
    dialog->run();
    // The run uses the network's default 640 by 480 screen.
    EXPECT_EQ(run_width, 640);
    EXPECT_EQ(run_height, 480);
    EXPECT_EQ(phase, BACK_AGAIN);
    ASSERT_NE(display_state().screen, nullptr);
    EXPECT_EQ(display_state().screen->w, 800);
    EXPECT_EQ(display_state().screen->h, 600);
}

TEST_F(PreviewDialogTest, back_closes_the_dialog)
{
    // BACK is a closing button, so the click returns false.
    EXPECT_FALSE(click("BACK"));
}

}  // namespace
}  // namespace qrv2
