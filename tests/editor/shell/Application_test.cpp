#include "editor/shell/Application.h"
#include "editor/shell/editor_main.h"
#include "editor/shell/view_layout.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/video_restart.h"
#include "model/records/Map.h"
#include "model/records/game_file.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "tests/editor/shell/shell_fixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>

namespace qrv2::test {
namespace {

using S = PaneSlot;

std::string rect_text(const SDL_Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

class ApplicationTest : public UiTest {
protected:
    // Lines of the log that begin with what, with that word removed.
    std::vector<std::string> logged(const std::string& what) const
    {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            size_t at = line.find(" " + what);
            if (at != std::string::npos) out.push_back(line.substr(0, at) + line.substr(at + what.size() + 1));
        }
        return out;
    }

    std::vector<std::string> log;
};

TEST_F(ApplicationTest, splits_and_pane_rectangles_follow_the_800_by_600_screen)
{
    Application app(font);
    EXPECT_EQ((std::vector<int>{
                  app.game_view.game_split_x, app.game_view.game_split_y, app.map_view.map_split_x,
                  app.map_view.map_split_y, app.room_view.room_split_x, app.room_view.room_split_y1,
                  app.room_view.room_split_y2, app.object_view.object_split_x1,
                  app.object_view.object_split_x2, app.object_view.object_split_y,
                  app.interface_view.interface_split_x, app.interface_view.interface_split_y1,
                  app.interface_view.interface_split_y2}),
              (std::vector<int>{520, 300, 560, 499, 580, 180, 499, 240, 384, 162, 580, 180, 450}));
    struct Case {
        ViewMode view;
        PaneSlot slot;
        const char* rect;
    };
    const Case cases[] = {
        {ViewMode::MAP, S::map_grid, "0,20,556,475"},
        {ViewMode::MAP, S::room_list, "0,503,556,97"},
        {ViewMode::ROOM, S::room_palette, "584,184,216,311"},
        {ViewMode::GAME, S::application_variables_pane, "524,304,276,296"},
        {ViewMode::OBJECT, S::bitmap_list, "0,40,236,560"},
        {ViewMode::INTERFACE, S::interface_variables_pane, "584,454,216,146"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(slot_name(c.slot));
        ViewLayout layout = view_layout(app, c.view, 800, 600);
        auto found = std::find_if(layout.panes.begin(), layout.panes.end(),
                                  [&](const PanePlace& p) { return p.slot == c.slot; });
        ASSERT_NE(found, layout.panes.end());
        EXPECT_EQ(rect_text(found->rect), c.rect);
    }
}

TEST_F(ApplicationTest, each_view_steps_hands_events_and_paints_its_panes_in_its_orders)
{
    struct Case {
        ViewMode view;
        std::vector<std::string> steps;   // name and top left corner
        std::vector<std::string> events;
        std::vector<std::string> paints;  // name and rectangle
    };
    const std::string key = "event key 97";
    const Case cases[] = {
        {ViewMode::GAME,
         {"game_variables_pane 524,20", "application_variables_pane 524,304", "map_list 0,20",
          "game_title_bar 0,0"},
         {"game_title_bar", "game_variables_pane", "application_variables_pane", "map_list"},
         {"game_variables_pane 524,20,276,280", "application_variables_pane 524,304,276,296",
          "map_list 0,20,516,580", "game_title_bar 0,0,800,16"}},
        {ViewMode::MAP,
         {"map_title_bar 0,0", "map_variables_pane 564,20", "room_list 0,503", "map_grid 0,20"},
         {"map_title_bar", "map_variables_pane", "room_list", "map_grid"},
         {"map_title_bar 0,0,800,16", "map_variables_pane 564,20,236,580",
          "room_list 0,503,556,97", "map_grid 0,20,556,475"}},
        {ViewMode::ROOM,
         {"room_title_bar 0,0", "room_variables_pane 584,503", "room_palette 584,184",
          "room_canvas 0,20", "room_edit_panel 584,20"},
         {"room_title_bar", "room_variables_pane", "room_palette", "room_canvas",
          "room_edit_panel"},
         {"room_title_bar 0,0,800,16", "room_variables_pane 584,503,216,97",
          "room_palette 584,184,216,311", "room_canvas 0,20,576,576",
          "room_edit_panel 584,20,216,156"}},
        {ViewMode::OBJECT,
         {"object_title_bar 0,0", "bitmap_list 0,40", "object_list 244,20",
          "object_parts_pane 388,20", "object_properties_pane 388,166"},
         {"object_title_bar", "bitmap_list", "object_list", "object_parts_pane",
          "object_properties_pane"},
         {"object_title_bar 0,0,800,16", "bitmap_list 0,40,236,560", "object_list 244,20,136,580",
          "object_parts_pane 388,20,412,138", "object_properties_pane 388,166,412,434"}},
        {ViewMode::GRABBER,
         {"grabber_title_bar 0,0", "grabber_canvas 0,50", "grabber_grid_bar 0,20"},
         {"grabber_title_bar", "grabber_canvas", "grabber_grid_bar"},
         {"grabber_title_bar 0,0,800,16", "grabber_canvas 0,50,800,550",
          "grabber_grid_bar 0,20,800,30"}},
        {ViewMode::INTERFACE,
         {"interface_title_bar 0,0", "interface_variables_pane 584,454",
          "interface_palette 584,184", "interface_canvas 0,20", "interface_list_panel 584,20"},
         {"interface_title_bar", "interface_variables_pane", "interface_palette",
          "interface_canvas", "interface_list_panel"},
         {"interface_title_bar 0,0,800,16", "interface_variables_pane 584,454,216,146",
          "interface_palette 584,184,216,262", "interface_canvas 0,20,576,576",
          "interface_list_panel 584,20,216,156"}},
    };
    Application app(font, recording_makers(&log));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.view));
        app.view = c.view;
        log.clear();
        EXPECT_TRUE(app.cycle());
        EXPECT_EQ(logged("cycle"), c.steps);
        log.clear();
        EXPECT_TRUE(app.event(key_event(SDLK_a, 'a')));
        std::vector<std::string> events;
        for (const std::string& name : c.events) events.push_back(name + " key 97");
        EXPECT_EQ(logged("event"), events);
        log.clear();
        app.draw(screen);
        EXPECT_EQ(logged("paint"), c.paints);
    }
}

TEST_F(ApplicationTest, separators_are_white_lines_of_the_view)
{
    Application app(font, recording_makers(&log));
    app.view = ViewMode::ROOM;
    app.draw(screen);
    auto pixel = [&](int px, int py) {
        return static_cast<Uint32*>(screen->pixels)[py * screen->pitch / 4 + px] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(580, 300), 0xFFFFFFu);  // the vertical separator
    EXPECT_EQ(pixel(700, 180), 0xFFFFFFu);  // upper
    EXPECT_EQ(pixel(700, 499), 0xFFFFFFu);  // lower
    EXPECT_EQ(pixel(700, 300), 0u);
}

TEST_F(ApplicationTest, a_held_left_button_over_a_tab_switches_the_object_list)
{
    struct Case {
        const char* name;
        bool shown_before;
        int x, y;
        Uint8 held;
        bool shown_after;
    };
    const Case cases[] = {
        {"held over SAMPLES", true, 110, 25, SDL_BUTTON_LMASK, false},
        {"held over BITMAPS", false, 83, 31, SDL_BUTTON_LMASK, true},
        {"right edge of SAMPLES excluded", true, 188, 25, SDL_BUTTON_LMASK, true},
        {"right button", true, 110, 25, SDL_BUTTON_RMASK, true},
        {"no button", true, 110, 25, 0, true},
    };
    Application app(font, recording_makers(&log));
    app.view = ViewMode::OBJECT;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.object_view.bitmaps_shown = c.shown_before;
        // Held already at the step before: no fresh press is needed.
        mouse.x = c.x, mouse.y = c.y, mouse.buttons = c.held;
        app.cycle();
        log.clear();
        app.cycle();
        EXPECT_EQ(app.object_view.bitmaps_shown, c.shown_after);
        EXPECT_EQ(logged("cycle")[1], c.shown_after ? "bitmap_list 0,40" : "samples_pane 0,40");
    }
}

TEST_F(ApplicationTest, frame_rate_line_reads_steps_frames_and_fonts)
{
    RunStatistics stats;
    stats.steps_per_second = 50;
    stats.frames_per_second = 250;
    EXPECT_EQ(frame_rate_line(stats, 3), "FPS: 50/250 (3)");
}

// A pane of one colour whose content is larger than any pane, so that it
// is drawn with both scroll bars.
class LargePane : public Pane {
public:
    explicit LargePane(TTF_Font* font) : Pane(0, 0, 0, 0, font) {}
    void content_size(int* width, int* height) override { *width = *height = 2000; }
    void draw_content(SDL_Surface* surface, int, int, int, int) override
    {
        SDL_FillRect(surface, nullptr, 0x102030);
    }
};

// The read-out belongs 100 pixels from the right edge and 10 from the bottom,
// where the bottom right pane of every view has its horizontal bar when it
// scrolls.
TEST_F(ApplicationTest, the_frame_rate_line_is_never_drawn_over_a_scroll_bar)
{
    struct Case {
        const char* name;
        ViewMode view;
        S scrolling;  // the pane with bars, or the title bar for none
        SDL_Rect bar;
        SDL_Rect line;  // where the line's white text must show
    };
    const Case cases[] = {
        {"grabber canvas", ViewMode::GRABBER, S::grabber_canvas, {0, 588, 788, 10},
         {700, 560, 100, 28}},
        {"application variables", ViewMode::GAME, S::application_variables_pane,
         {524, 588, 264, 10}, {700, 560, 100, 28}},
        {"no bars: where it belongs", ViewMode::GRABBER, S::grabber_title_bar, {0, 0, 0, 0},
         {700, 590, 100, 10}},
    };
    auto pixel = [&](int px, int py) {
        return static_cast<Uint32*>(screen->pixels)[py * screen->pitch / 4 + px] & 0xFFFFFF;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneMakers makers = recording_makers(&log);
        if (c.scrolling != S::grabber_title_bar)
            makers[c.scrolling] = [](Application*, TTF_Font* f) {
                return std::unique_ptr<Pane>(new LargePane(f));
            };
        Application app(font, makers);
        app.view = c.view;
        app.draw(screen);
        for (int py = c.bar.y; py < c.bar.y + c.bar.h; ++py)
            for (int px = c.bar.x; px < c.bar.x + c.bar.w; ++px) {
                const Uint32 p = pixel(px, py);
                ASSERT_TRUE(p == 127u || p == 255u) << "bar at " << px << "," << py;
            }
        int white = 0;
        for (int py = c.line.y; py < c.line.y + c.line.h; ++py)
            for (int px = c.line.x; px < c.line.x + c.line.w; ++px)
                white += pixel(px, py) == 0xFFFFFFu;
        EXPECT_GT(white, 20) << "no read-out";
    }
}

// A dialog that closes asks for what lay beneath it to be painted again,
// and only that: the loop need not repaint what nothing covered.
TEST_F(ApplicationTest, a_closed_dialog_repaints_the_panes_it_covered)
{
    Application app(font);
    app.draw(screen);
    for (S slot : {S::game_title_bar, S::map_list, S::game_variables_pane,
                   S::application_variables_pane})
        ASSERT_FALSE(app.pane(slot)->is_dirty());
    {
        ScriptedRunner runner(mouse, {{"Covering", {}, {"Accept"}}});
        MessageDialog dialog(40, 40, 200, 50, "Covering", "Accept", nullptr, font);
        dialog.run();
    }
    EXPECT_TRUE(app.pane(S::map_list)->is_dirty());
    EXPECT_FALSE(app.pane(S::game_title_bar)->is_dirty());
    EXPECT_FALSE(app.pane(S::game_variables_pane)->is_dirty());
    EXPECT_FALSE(app.pane(S::application_variables_pane)->is_dirty());
}

TEST_F(ApplicationTest, default_game_loads_from_the_working_folder_when_it_reads)
{
    Game fixture;
    fixture.maps.append(new Map("from_default", &fixture));
    const std::string good = saved_text(fixture, 7);
    // The application's state script, NONE, misspelt as a hand edit leaves it.
    std::string misspelt = good;
    const size_t script = misspelt.find("\nNONE\nAVARIABLES");
    ASSERT_NE(script, std::string::npos);
    misspelt.replace(script + 1, 4, "WHILLE ( TRUE ) { NONE }");
    struct Case {
        const char* name;
        bool exists;
        std::string contents;
        int maps;
        const char* said;  // on stderr; empty: nothing
    };
    const Case cases[] = {
        {"a game", true, good, 1, ""},
        {"a misspelt script word that spoils the rest", true, misspelt, 0, "\"WHILLE\""},
        {"not a game", true, "QRV2 broken\n", 0, "default.qv2:1"},
        {"cut short", true, good.substr(0, good.size() / 2), 0, "default.qv2:"},
        {"missing", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(dir.file("default.qv2").c_str());
        if (c.exists) dir.write("default.qv2", c.contents);
        testing::internal::CaptureStderr();
        std::string said;
        {
            Application app(font, recording_makers(&log));
            said = testing::internal::GetCapturedStderr();
            ASSERT_NE(app.game, nullptr);
            EXPECT_EQ(app.game->maps.length(), c.maps);
            EXPECT_EQ(app.view, ViewMode::GAME);
        }
        if (*c.said == 0)
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

// The main loop, over recording panes, with the test clock stepping 20 ms
// per read.
class EditorLoopTest : public ApplicationTest {
protected:
    static void push(SDL_Event event) { SDL_PushEvent(&event); }
    static SDL_Event quit_event()
    {
        SDL_Event event{};
        event.type = SDL_QUIT;
        return event;
    }
    // Recording panes whose game title bar answers QUIT at every step.
    PaneMakers makers_pressing_quit()
    {
        PaneMakers makers = recording_makers(&log);
        makers[S::game_title_bar] = [this](Application*, TTF_Font* f) {
            auto bar = std::make_unique<RecordingPane>("game_title_bar", &log, f);
            bar->cycle_result = false;
            return std::unique_ptr<Pane>(std::move(bar));
        };
        return makers;
    }
};

TEST_F(EditorLoopTest, f12_and_closing_the_window_end_the_editor_from_every_view)
{
    Application app(font, recording_makers(&log));
    for (int v = 0; v < view_count; ++v) {
        for (bool by_f12 : {true, false}) {
            SCOPED_TRACE(std::to_string(v) + (by_f12 ? " F12" : " SDL_QUIT"));
            app.view = ViewMode(v);
            log.clear();
            push(by_f12 ? key_event(SDLK_F12, 0) : quit_event());
            EXPECT_EQ(run_editor_loop(app), 0);
            // F12 is the loop's own; a close request is still handed on.
            EXPECT_EQ(logged("event").size(), by_f12 ? 0u : event_order(app, ViewMode(v)).size());
            EXPECT_TRUE(logged("paint").empty());
        }
    }
}

TEST_F(EditorLoopTest, return_never_reaches_a_pane_and_alt_return_switches_full_screen)
{
    Application app(font, recording_makers(&log));
    const bool before = display_state().full_screen;
    push(key_event(SDLK_RETURN, 13));
    push(key_event(SDLK_a, 'a'));
    push(key_event(SDLK_F12, 0));
    EXPECT_EQ(run_editor_loop(app), 0);
    EXPECT_EQ(logged("event"), (std::vector<std::string>{
                                   "game_title_bar key 97", "game_variables_pane key 97",
                                   "application_variables_pane key 97", "map_list key 97"}));
    EXPECT_EQ(display_state().full_screen, before);

    // A quick tap: Alt is up again when the loop reads the press.
    log.clear();
    for (const SDL_Event& event : alt_return_tap()) push(event);
    SDL_SetModState(KMOD_NONE);
    // Video starts again, and its event queue with it: F12 comes once the
    // loop has switched.
    bool ended = false;
    clock.script = [&](int read) {
        if (display_state().full_screen != before && !ended) {
            push(key_event(SDLK_F12, 0));
            ended = true;
        }
        return Uint32(20 * read);
    };
    EXPECT_EQ(run_editor_loop(app), 0);
    for (const std::string& seen : logged("event"))
        EXPECT_EQ(seen.find("key 13"), std::string::npos) << seen;
    EXPECT_NE(display_state().full_screen, before);
    EXPECT_NE(display_state().screen, nullptr);
}

TEST_F(EditorLoopTest, quit_of_the_game_title_bar_ends_the_loop_at_the_end_of_its_step)
{
    PaneMakers makers = makers_pressing_quit();
    // A false result of another pane is not a quit.
    makers[S::game_variables_pane] = [this](Application*, TTF_Font* f) {
        auto pane = std::make_unique<RecordingPane>("game_variables_pane", &log, f);
        pane->cycle_result = false;
        return std::unique_ptr<Pane>(std::move(pane));
    };
    Application app(font, makers);
    EXPECT_FALSE(app.cycle());
    log.clear();
    EXPECT_EQ(run_editor_loop(app), 0);
    EXPECT_EQ(logged("cycle").size(), 4u);  // the whole step ran
    EXPECT_TRUE(logged("paint").empty());   // and no frame followed
}

// One BACK too many (QUIT) or F12 must not lose a changed game unasked.
TEST_F(EditorLoopTest, f12_and_quit_ask_once_before_ending_with_unsaved_changes)
{
    const std::string question = "The game has changes that are not saved.";
    for (bool by_f12 : {true, false}) {
        SCOPED_TRACE(by_f12 ? "F12" : "QUIT");
        // Without F12, QUIT is pressed at every step.
        PaneMakers makers = by_f12 ? recording_makers(&log) : makers_pressing_quit();
        Application app(font, makers);
        auto request_end = [&] {
            if (by_f12) push(key_event(SDLK_F12, 0));
        };
        {
            ScriptedRunner runner(mouse, {});  // unchanged since the start: no question
            request_end();
            EXPECT_EQ(run_editor_loop(app), 0);
        }

        // Changed: Cancel goes on editing, Quit ends; one question each time.
        app.game->maps.append(new Map("unsaved", app.game.get()));
        {
            ScriptedRunner runner(mouse, {{question, {}, {"Cancel"},
                                           [&](Dialog&) {
                                               request_end();
                                               return true;
                                           }},
                                          {question, {}, {"Quit"}}});
            request_end();
            EXPECT_EQ(run_editor_loop(app), 0);
            EXPECT_EQ(runner.seen.size(), 2u);
        }
        EXPECT_EQ(app.game->maps.length(), 1);

        // Saved (or loaded) again: no question.
        app.mark_game_saved("kept.qv2");
        {
            ScriptedRunner runner(mouse, {});
            request_end();
            EXPECT_EQ(run_editor_loop(app), 0);
        }
    }
}

// F12 and the window's close button in one batch of events, with QUIT
// pressed in the same step: one question, and its Quit ends.
TEST_F(EditorLoopTest, an_end_asked_for_three_ways_at_once_is_asked_about_once)
{
    PaneMakers makers = makers_pressing_quit();
    Application app(font, makers);
    app.game->maps.append(new Map("unsaved", app.game.get()));
    ScriptedRunner runner(mouse, {{"The game has changes that are not saved.", {}, {"Quit"}}});
    push(key_event(SDLK_F12, 0));
    push(quit_event());
    EXPECT_EQ(run_editor_loop(app), 0);
    EXPECT_EQ(runner.seen.size(), 1u);
}

TEST(RecoveredGamePath, lies_beside_the_game_and_says_it_was_recovered)
{
    struct Case {
        const char* game_path;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/me/mygame.qv2", 1, "/home/me/mygame.recovered.qv2"},
        {"/home/me/mygame.qv2", 3, "/home/me/mygame.recovered-3.qv2"},
        {"", 1, "untitled.recovered.qv2"},
        {"my.games/plain", 1, "my.games/plain.recovered.qv2"},
        {"dir/.hidden", 1, "dir/.hidden.recovered.qv2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game_path) + " " + std::to_string(c.n));
        EXPECT_EQ(recovered_game_path(c.game_path, c.n), c.expected);
    }
}

// The video mode through a seam that fails a given number of times, then
// sets the mode as SDL does.
class VideoRestartTest : public EditorLoopTest {
protected:
    void TearDown() override
    {
        set_video_mode_restart(nullptr);
        EditorLoopTest::TearDown();
    }
    void fail_first(int failures)
    {
        set_video_mode_restart([this, failures](int w, int h, Uint32 flags) -> SDL_Surface* {
            if (++restarts <= failures) {
                display_state().screen = nullptr;
                return nullptr;
            }
            return set_video_mode(w, h, flags);
        });
    }
    int restarts = 0;
};

TEST_F(VideoRestartTest, a_failed_video_mode_is_tried_again_before_the_screen_counts_as_lost)
{
    struct Case {
        int failures;
        int restarts;
        bool screen;
    };
    const Case cases[] = {{0, 1, true}, {video_mode_tries - 1, video_mode_tries, true},
                          {video_mode_tries, video_mode_tries, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        restarts = 0;
        fail_first(c.failures);
        testing::internal::CaptureStderr();
        SDL_Surface* got = restart_video_mode(800, 600, 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(got != nullptr, c.screen);
        EXPECT_EQ(display_state().screen, got);
    }
}

// Alt+Return in the main loop goes the dialogs' way: a mode that fails is
// tried again, and a screen lost for good ends the editor.
TEST_F(VideoRestartTest, alt_return_in_the_main_loop_restarts_video_with_retries)
{
    struct Case {
        int failures;
        int status;
    };
    const Case cases[] = {{0, 0}, {video_mode_tries - 1, 0}, {video_mode_tries, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        ASSERT_NE(set_program_video_mode(false), nullptr);
        Application app(font, recording_makers(&log));
        const bool before = display_state().full_screen;
        restarts = 0;
        fail_first(c.failures);
        for (const SDL_Event& event : alt_return_tap()) push(event);
        push(key_event(SDLK_F12, 0));
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_editor_loop(app), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(restarts, std::min(c.failures + 1, video_mode_tries));
        EXPECT_NE(display_state().full_screen, before);
        EXPECT_EQ(display_state().screen != nullptr, c.status == 0);
        display_state().full_screen = before;
    }
}

// A test run that cannot give the editor its screen back ends the editor:
// the unsaved game goes to a new file beside the user's, which stays as it
// was, and stderr says where.
TEST_F(VideoRestartTest, a_screen_lost_for_good_saves_the_unsaved_game_under_a_recovered_name)
{
    struct Case {
        const char* name;
        std::string game_path;
        std::vector<std::string> taken;  // files there before, kept as they are
        std::string expected;
    };
    const Case cases[] = {
        {"beside its file", dir.file("mine.qv2"), {"mine.qv2", "mine.recovered.qv2"},
         dir.file("mine.recovered-2.qv2")},
        {"never saved", "", {}, "untitled.recovered.qv2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneMakers makers = recording_makers(&log);
        // A test run whose end finds no video mode.
        makers[S::map_list] = [this](Application*, TTF_Font* f) {
            struct LosingRun : RecordingPane {
                using RecordingPane::RecordingPane;
                bool cycle(int, int) override
                {
                    restart_video_mode(800, 600, 0);
                    return true;
                }
            };
            return std::unique_ptr<Pane>(std::make_unique<LosingRun>("map_list", &log, f));
        };
        ASSERT_NE(set_program_video_mode(false), nullptr);
        Application app(font, makers);
        app.game_path = c.game_path;
        for (const std::string& name : c.taken) dir.write(name, "the user's " + name);
        app.game->maps.append(new Map("unsaved", app.game.get()));
        restarts = 0;
        fail_first(1000);
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_editor_loop(app), 1);
        const std::string errors = testing::internal::GetCapturedStderr();
        set_video_mode_restart(nullptr);
        EXPECT_EQ(restarts, video_mode_tries);
        EXPECT_NE(errors.find("saved as " + c.expected), std::string::npos) << errors;
        for (const std::string& name : c.taken)
            EXPECT_EQ(TempDir::read(dir.file(name)), "the user's " + name);
        std::unique_ptr<Game> recovered = load_game_file(c.expected.c_str());
        ASSERT_NE(recovered, nullptr);
        ASSERT_EQ(recovered->maps.length(), 1);
        EXPECT_TRUE(recovered->maps.get(0)->has_name("unsaved"));
    }
}

// A recovery that is cut short, the editor killed as it writes (here by
// the file size limit), leaves no part of a game under the recovered name:
// the next recovery takes that name, and removes what the killed one left
// once that is an hour old.
TEST_F(ApplicationTest, a_recovery_cut_short_leaves_no_part_of_a_game_under_its_name)
{
    Application app(font, recording_makers(&log));
    std::filesystem::create_directory(dir.file("games"));
    app.game_path = dir.file("games/mine.qv2");
    for (int i = 0; i < 2000; ++i) app.game->game_variables.append(new Variable("filler", i));
    const pid_t child = fork();
    if (child == 0) {
        const rlimit small{1000, 1000};
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        save_recovered_game(app);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const std::string recovered_path = dir.file("games/mine.recovered.qv2");
    EXPECT_FALSE(std::filesystem::exists(recovered_path));
    for (const auto& left : std::filesystem::directory_iterator(dir.file("games"))) {
        const std::filesystem::file_time_type written = left.last_write_time();
        std::filesystem::last_write_time(left.path(), written - std::chrono::hours(2));
    }

    EXPECT_EQ(save_recovered_game(app), recovered_path);
    std::unique_ptr<Game> recovered = load_game_file(recovered_path.c_str());
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(recovered->game_variables.length(), 2000);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("games")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(EditorLoopTest, a_step_runs_once_twenty_ms_have_passed_and_a_backlog_is_dropped)
{
    Application app(font, recording_makers(&log));
    // Reads: start 0; passes at 10, 20, 1000 (a backlog of 48 steps), 1010,
    // 1019; then F12.
    const Uint32 reads[] = {0, 10, 20, 1000, 1010, 1019};
    clock.script = [&](int read) {
        if (read == 5) push(key_event(SDLK_F12, 0));
        return reads[std::min(read, 5)];
    };
    EXPECT_EQ(run_editor_loop(app), 0);
    // Steps at 20 and 1000; the backlog went, so 1010 and 1019 are early,
    // and the pass that sees F12 ends before its step.
    EXPECT_EQ(logged("cycle").size(), 2u * 4u);
    // The first step is drawn; nothing changed after it. Passes without a
    // step rest until the next one is due.
    EXPECT_EQ(logged("paint").size(), 1u * 4u);
    EXPECT_EQ(clock.rests, (std::vector<Uint32>{10, 10, 1}));
}

// An idle editor draws nothing: after a step, a frame follows only when
// something may have changed the picture.
TEST_F(EditorLoopTest, a_step_is_drawn_only_when_something_may_have_changed_the_picture)
{
    struct Case {
        const char* name;
        std::function<void(Application&)> change;  // between the first and the second step
        bool drawn;
    };
    const Case cases[] = {
        {"nothing", [](Application&) {}, false},
        {"an event", [](Application&) { push(key_event(SDLK_a, 'a')); }, true},
        {"the mouse moves", [this](Application&) { mouse.x = 7; }, true},
        {"a button goes down", [this](Application&) { mouse.buttons = SDL_BUTTON_LMASK; }, true},
        {"a pane of the view marked dirty",
         [](Application& app) { app.pane(S::map_list)->mark_dirty(); }, true},
        {"a pane of another view marked dirty",
         [](Application& app) { app.pane(S::room_canvas)->mark_dirty(); }, false},
        {"every pane marked dirty", [](Application& app) { app.mark_all_dirty(); }, true},
        {"another view", [](Application& app) { app.view = ViewMode::MAP; }, true},
        {"the frame-rate line", [](Application& app) { app.statistics.steps_per_second = 9; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application app(font, recording_makers(&log));
        mouse.x = mouse.y = 0;
        mouse.buttons = 0;
        std::vector<int> frames;  // drawn so far, at each read
        clock.reads = 0;
        clock.script = [&](int read) {
            frames.push_back(app.statistics.frames_this_second);
            if (read == 2) c.change(app);
            if (read == 4) push(key_event(SDLK_F12, 0));
            return Uint32(20 * read);
        };
        EXPECT_EQ(run_editor_loop(app), 0);
        // Every pass steps. Pass 1 is drawn; the change comes before the
        // step of pass 2 (an event is taken in pass 3) and is drawn once;
        // pass 4, with nothing new, is not.
        ASSERT_EQ(frames.size(), 6u);
        EXPECT_EQ(frames[2], 1);
        EXPECT_EQ(app.statistics.frames_this_second, c.drawn ? 2 : 1);
        EXPECT_EQ(frames[5], frames[4]);
    }
}

}  // namespace
}  // namespace qrv2::test
