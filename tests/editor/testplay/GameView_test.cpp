/*
 * Tests the testplay view that runs a game, records each run to a replay file or plays one back,
 * gives players without an interface a game window, draws overlays and drives the main loop. The
 * fixture builds two players, and its record and play_back helpers return the world hash after
 * each step, so a recording and its play-back compare as two vectors. The loop tests under
 * GameViewRun set clock.script, which is called on each clock read with the read's index and
 * returns the time in ms. That script pushes key events to end or change the run.
 */
#include "editor/testplay/GameView.h"

#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/replay_file.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/Viewport.h"
#include "runtime/sdl_start.h"
#include "runtime/world_hash.h"
#include "tests/editor/testplay/protocol/testplay_game.h"
#include "tests/editor/ui/ui_fixture.h"
#include "tests/support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::HeldKeys;
using test::TempDir;
using test::TestPlayGame;

// The same two players in every recording: one with the game's interface,
// one with a generated game window.
class GameViewTest : public test::UiTest {
protected:
    void SetUp() override
    {
        // Player one keeps the world's panel as its interface. Player two gets none here, so the
        // view must build a game window for it, as the viewport test checks.
        test::UiTest::SetUp();
        world.add_player("one")->interface = world.panel;
        Player* two = world.add_player("two");
        two->x = 300;
        // Eight key slots. The viewport test shows slot 0 becoming the character's key_left and
        // slot 5 its key_fire2. The last two slots are left zero.
        const int keys[8] = {SDLK_a, SDLK_d, SDLK_w, SDLK_s, SDLK_LSHIFT, SDLK_LCTRL, 0, 0};
        // Copies sizeof keys, all eight ints, so two->keys must hold at least eight.
        std::memcpy(two->keys, keys, sizeof keys);
    }

    // Every view here is 640 by 480 on the fixture's world and players. The view is made the
    // focused pane, so fixture events reach it.
    std::unique_ptr<GameView> make_view(ReplayMode mode, const std::string& path,
                                        HeldKeys** held = nullptr)
    {
        auto keys = std::make_unique<HeldKeys>();
        // The raw pointer is taken before the unique_ptr moves into the view. It stays valid only
        // while the view lives.
        if (held) *held = keys.get();
        auto view = std::make_unique<GameView>(640, 480, font, statistics, &world.game, mode,
                                               false, false, path.c_str(), world.players,
                                               std::move(keys));
        focused_pane = view.get();
        return view;
    }

    // Runs cycles steps of a recording run with scripted keys and key
    // presses; the world hash after every step.
    std::vector<std::uint64_t> record(const std::string& path, int cycles, bool draw = false)
    {
        HeldKeys* held = nullptr;
        auto view = make_view(ReplayMode::SAVE_REPLAY, path, &held);
        std::vector<std::uint64_t> hashes;
        for (int c = 0; c < cycles; c++) {
            // Key presses come every fifth cycle, starting at cycle 0; 60 cycles give 12 presses
            // (0, 5, ..., 55).
            test::hold_keys_of_cycle(*held, c);
            if (c % 5 == 0) view->event(test::key_event(SDLK_SPACE, ' '));
            EXPECT_TRUE(view->test_step());
            hashes.push_back(world_hash(*view->game));
            // Drawing is optional, so a test can show that frames drawn between steps change
            // neither the hashes nor the file.
            if (draw) view->draw_run_frame(screen);
        }
        return hashes;
    }

    // Plays a replay back to its end, pressing keys all along; the world
    // hash after every step that ran.
    std::vector<std::uint64_t> play_back(const std::string& path)
    {
        HeldKeys* held = nullptr;
        auto view = make_view(ReplayMode::LOAD_REPLAY, path, &held);
        std::vector<std::uint64_t> hashes;
        // The 10000 cap only bounds the loop. Play-back normally stops at the first failed step,
        // when the replay ends.
        for (int c = 0; c < 10000; c++) {
            // Live keys are held and pressed during play-back, and the hashes must still equal the
            // recording's. So play-back has to ignore live input.
            if (view->input_count > 0) held->hold(std::vector<int>{SDLK_LEFT, SDLK_UP});
            view->event(test::key_event(SDLK_LEFT));
            if (!view->test_step()) break;
            hashes.push_back(world_hash(*view->game));
        }
        return hashes;
    }

    TestPlayGame world;
    RunStatistics statistics;
};

int count_of(const std::string& text, const std::string& word)
{
    int n = 0;
    // Each search resumes one character past the last hit, so overlapping matches count: "aa" in
    // "aaa" gives 2.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
    return n;
}

bool ends_with(const std::string& text, const std::string& tail)
{
    // The size check comes first, so text.size() - tail.size() cannot wrap below zero.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(GameViewTest, recorded_run_plays_back_to_the_same_world_at_every_cycle)
{
    const int cycles = 60;
    std::string path = dir.file("run.rpl");
    std::vector<std::uint64_t> recorded = record(path, cycles);
    std::string text = TempDir::read(path);
    // One NEWCYCLE line per recorded cycle, and END closes the file.
    EXPECT_EQ(count_of(text, "NEWCYCLE\n"), cycles);
    EXPECT_TRUE(ends_with(text, "END\n"));

    EXPECT_EQ(play_back(path), recorded);

    // The keys matter: without them the worlds part.
    GameView idle(640, 480, font, statistics, &world.game, ReplayMode::NORMAL, false, false, "",
                  world.players, std::make_unique<HeldKeys>());
    std::vector<std::uint64_t> without_keys;
    for (int c = 0; c < cycles; c++) {
        // No keys are held and no events are sent, so this world differs from the recorded one.
        // Without this check, equal hashes could come from keys having no effect at all.
        idle.test_step();
        without_keys.push_back(world_hash(*idle.game));
    }
    EXPECT_NE(without_keys, recorded);
}

TEST_F(GameViewTest, same_run_gives_the_same_hashes_twice_and_with_frames_drawn)
{
    std::vector<std::uint64_t> first = record(dir.file("a.rpl"), 40);
    // Two recordings of the same script must match. The third one draws frames and must still
    // match both in hashes and in file text.
    EXPECT_EQ(record(dir.file("b.rpl"), 40), first);
    EXPECT_EQ(record(dir.file("c.rpl"), 40, true), first);
    EXPECT_EQ(TempDir::read(dir.file("a.rpl")), TempDir::read(dir.file("c.rpl")));
}

TEST_F(GameViewTest, run_ended_early_leaves_END_after_its_last_cycle)
{
    std::string path = dir.file("short.rpl");
    // Zero cycles leave only the header and END in the file.
    record(path, 0);
    std::string header = TempDir::read(path);
    EXPECT_EQ(count_of(header, "NEWCYCLE"), 0);
    // Either of two key-line endings is accepted for the header's last player block before END.
    EXPECT_TRUE(ends_with(header, "NOINTERFACE\n276 275 273 274 32 109 0 0\nEND\n") ||
                ends_with(header, "\n97 100 119 115 304 306 0 0\nEND\n"));
    // rfind at position 0 is a prefix test: the file must begin with the fixed first line followed
    // by "2 1".
    EXPECT_EQ(header.rfind("305419896 4000000000\n2 1\n", 0), 0u);

    // Recording again to the same path replaces the header-only file. Its seven cycles must play
    // back exactly.
    std::vector<std::uint64_t> recorded = record(path, 7);
    EXPECT_EQ(play_back(path), recorded);
}

TEST_F(GameViewTest, player_without_interface_gets_a_following_window_of_its_viewport)
{
    auto view = make_view(ReplayMode::NORMAL, "");
    GameInstance& game = *view->game;
    ASSERT_EQ(game.viewports.length(), 2);
    ASSERT_EQ(game.characters.length(), 2);
    // Only player two lacks an interface, so the view makes exactly one window.
    EXPECT_EQ(view->windows.count(), 1);
    EXPECT_EQ(world.game.interfaces.length(), 1);  // the game itself is untouched

    Viewport* with_panel = game.viewports.at(0);
    ASSERT_TRUE(with_panel->interface);
    // The panel player's viewport uses the world's panel, which has nothing in its first object
    // layer.
    EXPECT_EQ(with_panel->interface->objects[0].length(), 0);

    Viewport* windowed = game.viewports.at(1);
    ASSERT_TRUE(windowed->interface);
    ObjectInstance* window = windowed->interface->objects[0].at(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->type, view->windows.window_type(0));
    EXPECT_EQ(window->type->kind, ObjectKind::GWINDOW);
    EXPECT_EQ(window->type->gw_dx, 200);
    EXPECT_EQ(window->type->gw_dy, 150);
    ASSERT_EQ(window->focus.length(), 1);
    // The window follows character 1, the character made for player two.
    EXPECT_EQ(window->focus.at(0), game.characters.at(1));
    // The character's keys come from the player's key array: slot 0 (SDLK_a) is key_left and slot
    // 5 (SDLK_LCTRL) is key_fire2.
    EXPECT_EQ(game.characters.at(1)->key_left, SDLK_a);
    EXPECT_EQ(game.characters.at(1)->key_fire2, SDLK_LCTRL);
}

TEST_F(GameViewTest, player_without_avatar_stays_out_of_the_run_and_the_header)
{
    // A third player without an avatar. The counts below stay at two.
    world.add_player("nobody")->avatar = nullptr;
    std::string path = dir.file("avatarless.rpl");
    {
        auto view = make_view(ReplayMode::SAVE_REPLAY, path);
        EXPECT_EQ(view->game->characters.length(), 2);
        EXPECT_EQ(view->game->viewports.length(), 2);
    }
    std::string text = TempDir::read(path);
    EXPECT_EQ(text.rfind("305419896 4000000000\n2 1\n", 0), 0u);
    EXPECT_EQ(text.find("nobody"), std::string::npos);
    // No step ran while recording, so play-back reads the whole header and stops at END with no
    // hashes.
    EXPECT_EQ(play_back(path).size(), 0u);  // header read whole; "END" ends at once
}

TEST_F(GameViewTest, game_without_character_type_runs_without_those_players)
{
    std::string path = dir.file("run.rpl");
    std::vector<std::uint64_t> recorded = record(path, 5);
    ASSERT_EQ(recorded.size(), 5u);

    // The type no longer is a character: nobody gets one, yet both key
    // lines are read past and every recorded cycle plays.
    world.hero->collision_kind = CollisionKind::SOLID;
    HeldKeys* held = nullptr;
    auto loaded = make_view(ReplayMode::LOAD_REPLAY, path, &held);
    EXPECT_EQ(loaded->game->characters.length(), 0);
    EXPECT_EQ(loaded->game->viewports.length(), 0);
    int steps = 0;
    while (steps < 100 && loaded->test_step()) steps++;
    // Play-back still reads past both players' key lines and plays all five recorded cycles, with
    // no characters in them.
    EXPECT_EQ(steps, 5);

    auto normal = make_view(ReplayMode::NORMAL, "");
    EXPECT_EQ(normal->game->characters.length(), 0);
    EXPECT_TRUE(normal->test_step());
}

TEST_F(GameViewTest, unwritable_recording_says_so_and_runs_nothing)
{
    // The folder does not exist, so the file cannot be created.
    std::string path = dir.file("missing/folder/run.rpl");
    auto view = make_view(ReplayMode::SAVE_REPLAY, path);
    EXPECT_EQ(view->replay_file, nullptr);
    {
        // The runner answers the dialog whose text must appear. Running without it would wait on
        // the dialog.
        test::ScriptedRunner runner(mouse, {test::DialogAnswer("Cannot open file for saving")});
        view->run();
    }
    // No cycle ran, and the editor screen's 800-pixel width is restored.
    EXPECT_EQ(view->application->cycle_count(), 0);
    EXPECT_EQ(display_state().screen->w, 800);
    view.reset();
    // Destroying the view creates no file either.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Broken files: the play-back ends where the file stops making sense, with
// whatever players the header got to; a file whose header the reading
// refuses at once is marked with the reason, for the launcher to say.
TEST_F(GameViewTest, broken_replays_end_the_play_back_safely)
{
    std::string good_path = dir.file("good.rpl");
    record(good_path, 3);
    const std::string good = TempDir::read(good_path);
    // The first player's key line ends the first player block. Everything after it belongs to the
    // second player and the records.
    const std::string header_end = "109 0 0\n";  // first player's key line
    const size_t first_block_end = good.find(header_end) + header_end.size();
    // The header runs up to the first NEWCYCLE. The cycles string keeps all three good records and
    // END.
    const size_t header_size = good.find("NEWCYCLE");
    const std::string header = good.substr(0, header_size);
    const std::string cycles = good.substr(header_size);
    const std::string one_record = "NEWCYCLE\n0 323 323 12\n0\n";

    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        // Only the first occurrence is replaced. Text without the word comes back unchanged, so a
        // case whose word is missing just loads the good file.
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        std::string name;
        std::string text;
        int players;
        int steps;
        // players is the number of characters the loaded header produced, steps the number of
        // cycles played, and refusal the reason the view records.
        ReplayRefusal refusal = ReplayRefusal::NONE;
    };
    const ReplayRefusal other_game = ReplayRefusal::OTHER_GAME;
    const ReplayRefusal unreadable = ReplayRefusal::UNREADABLE;
    const ReplayRefusal no_place = ReplayRefusal::NO_PLACE;
    const Case cases[] = {
        {"foreign identity", replace(good, "305419896", "7"), 0, 0, other_game},
        {"second player's map missing", good.substr(0, first_block_end) +
             replace(good.substr(first_block_end), "level one", "gone") , 1, 0, no_place},
        {"record cut short", header + "NEWCYCLE\n0 323 323 12\nK 275 1", 2, 0},
        {"END only", "END\n", 0, 0, unreadable},
        {"no players, no records", "305419896 4000000000\n0 0\n" + cycles, 0, 0},
        {"no players, one record", "305419896 4000000000\n0 1\n" + cycles, 0, 3},
        {"negative count", "305419896 4000000000\n0 -1\n" + cycles, 0, 0, unreadable},
        {"huge count", "305419896 4000000000\n0 1000000000\n" + cycles, 0, 0, unreadable},
        {"huge player count", "305419896 4000000000\n1000000000 1\n" + cycles, 0, 0, unreadable},
        {"key beyond the keys", header + "NEWCYCLE\n0 323 323 12\nK 5000 1 1\n0\nEND\n", 2, 1},
        {"two joysticks", header + "NEWCYCLE\n2 347 323 12\nK 340 1 0\nK 275 1 1\n0\nEND\n", 2, 1},
        {"fewer than eight keys", replace(good, "276 275 273 274 32 109 0 0", "276 275 273"), 1, 0,
         unreadable},
        {"long word for NEWCYCLE", header + std::string(300, 'N') + "\n" + one_record, 2, 0},
        {"event count unreadable", header + "NEWCYCLE\n0 323 323 12\nX\n", 2, 0},
    };
    // Every case writes over the same broken.rpl. The 100-step cap makes a play-back that never
    // ends fail instead of hang.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.write("broken.rpl", c.text);
        auto view = make_view(ReplayMode::LOAD_REPLAY, path);
        EXPECT_EQ(view->game->characters.length(), c.players);
        int steps = 0;
        while (steps < 100 && view->test_step()) steps++;
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(view->replay_refusal, c.refusal);
    }

    // No replay to play, and none waited for: a FIFO opens only when
    // something writes into it.
    test::WatchedFifo fifo(dir.file("pipe.rpl"));
    ASSERT_TRUE(fifo.is_made());
    for (const char* name : {"absent.rpl", "pipe.rpl"}) {
        SCOPED_TRACE(name);
        auto view = make_view(ReplayMode::LOAD_REPLAY, dir.file(name));
        EXPECT_EQ(view->input_count, 0);
        EXPECT_EQ(view->replay_refusal, ReplayRefusal::UNREADABLE);
        EXPECT_FALSE(view->test_step());
    }
    // The FIFO was never opened, so the view never waited for a writer.
    EXPECT_FALSE(fifo.was_opened());
}

TEST_F(GameViewTest, overlays_put_fps_at_the_top_and_statistics_below)
{
    // Scans the first 200 pixels of rows from to to-1. A pixel counts as lit if any of its low 24
    // bits is set. Each pixel is read as 32 bits.
    auto probe_rows = [&](int from, int to) {
        SDL_LockSurface(screen);
        bool lit = false;
        for (int y = from; y < to; y++)
            for (int x = 0; x < 200; x++) {
                auto* row = static_cast<Uint8*>(screen->pixels) + y * screen->pitch;
                if (reinterpret_cast<Uint32*>(row)[x] & 0xFFFFFF) lit = true;
            }
        SDL_UnlockSurface(screen);
        return lit;
    };
    struct Case {
        const char* name;
        bool messages, fps;
        bool top, statistics;
    };
    const Case cases[] = {
        {"fps only", false, true, true, false},
        {"messages only", true, false, false, true},
        {"both", true, true, true, true},
        {"neither", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = make_view(ReplayMode::NORMAL, "");
        view->show_messages = c.messages;
        view->show_fps = c.fps;
        // No viewports: the overlays alone on black.
        view->game->viewports.clear();
        SDL_FillRect(screen, nullptr, 0);
        view->draw_overlays(screen);
        EXPECT_EQ(probe_rows(0, 10), c.top);  // the statistics start at 10
        // The gap between rows 10 and 14 is left unprobed, so the text's edges do not blur the two
        // bands.
        EXPECT_EQ(probe_rows(14, 40), c.statistics);
    }
}

// The loop under the dummy video driver, on the test clock.
class GameViewRun : public GameViewTest {
protected:
    // The event goes onto SDL's queue, where the running loop picks it up. The modifier lets a
    // test send combinations such as Alt+Return.
    static void push_key(SDLKey sym, SDLMod mod = KMOD_NONE)
    {
        SDL_Event event = test::key_event(sym);
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
};

TEST_F(GameViewRun, F12_ends_the_run_and_the_editor_screen_comes_back)
{
    std::string path = dir.file("run.rpl");
    auto view = make_view(ReplayMode::SAVE_REPLAY, path);
    int seen_width = 0;
    // Reads are 40 ms apart. The run's own 640-pixel screen is sampled mid-run, and F12 goes in at
    // read 12.
    clock.script = [&](int read) {
        if (read == 5) seen_width = display_state().screen->w;
        if (read == 12) push_key(SDLK_F12);
        return Uint32(40 * read);
    };
    view->run();
    EXPECT_EQ(seen_width, 640);
    ASSERT_NE(display_state().screen, nullptr);
    EXPECT_EQ(display_state().screen->w, 800);
    EXPECT_EQ(display_state().screen->h, 600);
    int cycles = view->application->cycle_count();
    // Steps are due every 40 ms, about one per read. F12 pushed at read 12 leaves 10 to 12 cycles,
    // depending on which pass sees it.
    EXPECT_GE(cycles, 10);
    EXPECT_LE(cycles, 12);
    view.reset();
    std::string text = TempDir::read(path);
    // Every cycle run was written as a record, and the file was finished once the view was
    // destroyed.
    EXPECT_EQ(count_of(text, "NEWCYCLE"), cycles);
    EXPECT_TRUE(ends_with(text, "END\n"));
}

TEST_F(GameViewRun, alt_return_keeps_the_run_size)
{
    auto view = make_view(ReplayMode::NORMAL, "");
    view->w = 512;
    view->h = 384;
    // With no base video flags, the full-screen state comes only from Alt+Return.
    display_state().base_video_flags = 0;
    int width_after = 0, height_after = 0;
    clock.script = [&](int read) {
        if (read == 3) push_key(SDLK_RETURN, KMOD_LALT);
        // Three reads after the toggle, the screen must still have the run's size of 512 by 384.
        if (read == 6 && display_state().screen) {
            width_after = display_state().screen->w;
            height_after = display_state().screen->h;
        }
        if (read == 8) push_key(SDLK_ESCAPE);
        return Uint32(40 * read);
    };
    view->run();
    EXPECT_EQ(width_after, 512);
    EXPECT_EQ(height_after, 384);
    // The toggle lasts past the end of the run, while the screen returns to the editor's 800
    // width.
    EXPECT_TRUE(display_state().full_screen);
    ASSERT_NE(display_state().screen, nullptr);
    EXPECT_EQ(display_state().screen->w, 800);
}

// Between steps the picture stays the same: the loop draws once at the
// start and after each step, and rests until the next step is due.
TEST_F(GameViewRun, draws_after_each_step_and_rests_between_them)
{
    auto view = make_view(ReplayMode::NORMAL, "");
    std::vector<int> frames;  // drawn so far, at each read
    clock.script = [&](int read) {
        // Samples the frame counter before each read returns, giving nine entries for reads 0 to
        // 8.
        frames.push_back(statistics.frames_this_second);
        if (read == 8) push_key(SDLK_F12);
        return Uint32(20 * read);
    };
    view->run();
    // Steps at 40, 80, 120 and 160 ms, in passes 2, 4, 6 and 8; pass 1
    // draws the start.
    EXPECT_EQ(view->application->cycle_count(), 4);
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 2, 2, 3, 3, 4, 4}));
    // Five frames in all: the start plus one after each of the four steps.
    EXPECT_EQ(statistics.frames_this_second, 5);
    // Three rests of 20 ms each, matching reads 20 ms apart.
    EXPECT_EQ(clock.rests, (std::vector<Uint32>{20, 20, 20}));
}

TEST_F(GameViewRun, a_long_pause_loses_the_missed_steps)
{
    auto view = make_view(ReplayMode::NORMAL, "");
    clock.script = [&](int read) {
        if (read == 40) push_key(SDLK_F12);
        // Reads 0 to 2 give 0, 40 and 80. Reads 3 to 29 all give 1000, and read 30 onward gives
        // 1040.
        if (read < 3) return Uint32(40 * read);
        return Uint32(1000 + (read >= 30 ? 40 : 0));
    };
    view->run();
    // Steps at 40, 80 and 1000; at 1040 one more: none of the 22 missed.
    EXPECT_EQ(view->application->cycle_count(), 4);
}

}  // namespace
}  // namespace qrv2
