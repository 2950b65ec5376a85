// The application's loop on a clock the test drives: SDL runs on its dummy
// drivers, events are pushed into SDL's queue between passes.
#include "runtime/ApplicationInstance.h"

#include "model/records/Game.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/sdl_start.h"
#include "tests/runtime/running_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

void push_key(SDLKey key, SDLMod mod = KMOD_NONE)
{
    SDL_SetModState(mod);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

// A run whose clock answers the given ticks in turn, one read at the start
// and one per pass; past the last one it presses F12. At every read it notes
// what the passes before did, then lets the test act.
struct DrivenRun {
    // What the clock saw at one read.
    struct Seen {
        int cycles;       // steps run so far
        bool frame;       // a frame was drawn since the read before
        int width;        // of the screen
        bool full_screen;
        int events;       // key presses waiting in the first input state
    };

    explicit DrivenRun(const char* state_script = "PAUSE ( INTEGER 100000 )")
    {
        testing::internal::CaptureStderr();
        screen_ok = init_sdl(player_settings, 0) != nullptr;
        testing::internal::GetCapturedStderr();
        game.state_scripts[0] = test::tree<Action>(state_script);
        first_variable(game.application_variables, "screen_x")->set_int(320);
        first_variable(game.application_variables, "screen_y")->set_int(240);
    }
    ~DrivenRun()
    {
        application.reset();
        display_state().full_screen = false;
        shutdown_sdl();
    }

    void run(std::vector<Uint32> clock_ticks, int fps = 25)
    {
        first_variable(game.application_variables, "fps")->set_int(fps);
        application = std::make_unique<ApplicationInstance>(&game);
        ticks = std::move(clock_ticks);
        statistics = RunStatistics{};
        statistics.second_start = ticks.front();
        application->clock = [this] { return read_clock(); };
        application->rest = [this](Uint32 ms) { rests.push_back(ms); };
        ran = application->run(statistics);
    }

    Uint32 read_clock()
    {
        SDL_Surface* screen = display_state().screen;
        if (!screen) {
            ADD_FAILURE() << "the clock was read without a screen";
            return 0;
        }
        const Uint32 white = 0xFFFFFF;
        Uint32* pixel = static_cast<Uint32*>(screen->pixels);
        seen.push_back({application->cycles, reads > 0 && *pixel != white, screen->w,
                        (screen->flags & SDL_FULLSCREEN) != 0,
                        application->input.events.length()});
        *pixel = white;  // a frame paints it black again
        size_t read = reads++;
        if (at_read) at_read(read);
        if (read + 1 == ticks.size()) push_key(SDLK_F12);
        if (read >= ticks.size() + 2) ADD_FAILURE() << "the run outlived its clock";
        return read < ticks.size() ? ticks[read] : ticks.back();
    }

    // Steps run in pass p (p from 1), as the reads show.
    std::vector<int> steps_per_pass() const
    {
        std::vector<int> steps;
        for (size_t i = 2; i < seen.size(); ++i) steps.push_back(seen[i].cycles - seen[i - 1].cycles);
        steps.push_back(application->cycles - seen.back().cycles);
        return steps;
    }

    bool screen_ok = false;
    RunStatistics statistics;
    bool ran = false;  // what run answered
    Game game;
    std::unique_ptr<ApplicationInstance> application;
    std::vector<Uint32> ticks;
    std::vector<Uint32> rests;  // what the run asked to rest, in ms
    size_t reads = 0;
    std::vector<Seen> seen;
    std::function<void(size_t read)> at_read;  // the test's action at a read
};

TEST(ApplicationInstance_run, runs_the_steps_time_makes_due_and_drops_a_backlog_beyond_eight)
{
    struct Case {
        const char* name;
        int fps;
        std::vector<Uint32> ticks;  // the start, then one per pass
        std::vector<int> steps;     // per pass, the last being the F12 pass
    };
    const Case cases[] = {
        {"25 owed steps run one, then the normal rate", 25, {0, 1000, 1040, 1079, 1080}, {1, 1, 0, 1, 0}},
        {"9 owed steps all run", 25, {0, 360, 400}, {9, 1, 0}},
        {"10 owed steps run one", 25, {0, 400, 440}, {1, 1, 0}},
        {"fps 1000 steps every ms", 1000, {0, 1, 1, 4}, {1, 0, 3, 0}},
        {"fps 3 steps every 333 ms", 3, {0, 332, 333, 665, 666}, {0, 1, 0, 1, 0}},
        {"fps 0 falls back to 40 ms", 0, {0, 39, 40}, {0, 1, 0}},
        {"fps 1001 falls back to 40 ms", 1001, {0, 39, 80}, {0, 2, 0}},
        {"fps -3 falls back to 40 ms", -3, {0, 40, 79}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivenRun driven;
        ASSERT_TRUE(driven.screen_ok);
        driven.run(c.ticks, c.fps);
        const std::vector<int> steps = driven.steps_per_pass();
        EXPECT_EQ(steps, c.steps);
        // A frame on the first pass and on every pass that ran steps, but
        // not on the one that ended the run: pass p's shows at read p + 1.
        ASSERT_EQ(driven.seen.size(), c.ticks.size() + 1);
        for (size_t i = 2; i < driven.seen.size(); ++i)
            EXPECT_EQ(driven.seen[i].frame, i == 2 || steps[i - 2] > 0) << i;
    }
}

// Between steps the picture stays the same: a pass without a due step draws
// nothing (unless the window was exposed) and rests until the next step is
// due, 10 ms at most at a time.
TEST(ApplicationInstance_run, rests_instead_of_drawing_while_no_step_is_due)
{
    struct Case {
        const char* name;
        int fps;
        std::vector<Uint32> ticks;   // the start, then one per pass
        size_t expose_at;            // the read after which the window is exposed; 0 none
        std::vector<bool> frames;    // per pass but the F12 pass
        std::vector<Uint32> rests;
    };
    const Case cases[] = {
        {"40 ms steps", 25, {0, 0, 10, 35, 40, 41, 75}, 0,
         {true, false, false, true, false, false}, {10, 5, 10, 5}},
        {"an exposed window is drawn again", 25, {0, 10, 20, 30, 40, 50}, 2,
         {true, false, true, true, false}, {10, 10}},
        {"333 ms steps rest 10 ms at a time", 3, {0, 1, 11, 330, 333}, 0,
         {true, false, false, true}, {10, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivenRun driven;
        ASSERT_TRUE(driven.screen_ok);
        driven.at_read = [&c](size_t read) {
            if (read != c.expose_at || read == 0) return;
            SDL_Event expose{};
            expose.type = SDL_VIDEOEXPOSE;
            SDL_PushEvent(&expose);
        };
        driven.run(c.ticks, c.fps);
        ASSERT_EQ(driven.seen.size(), c.ticks.size() + 1);
        std::vector<bool> frames;
        for (size_t i = 2; i < driven.seen.size(); ++i) frames.push_back(driven.seen[i].frame);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(driven.rests, c.rests);
    }
}

TEST(ApplicationInstance_run, ends_on_f12_or_a_close_request_after_the_due_steps_without_a_frame)
{
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "window closed" : "F12");
        DrivenRun driven;
        ASSERT_TRUE(driven.screen_ok);
        driven.at_read = [close](size_t read) {
            if (read != 1) return;
            if (close) {
                SDL_Event event{};
                event.type = SDL_QUIT;
                SDL_PushEvent(&event);
            } else {
                push_key(SDLK_F12);
            }
        };
        driven.run({0, 10, 200, 240});
        EXPECT_EQ(driven.reads, 3u);
        EXPECT_EQ(driven.application->cycles, 5);  // the steps due at 200 ms still ran
        EXPECT_EQ(driven.statistics.frames_this_second, 1);
        EXPECT_EQ(driven.statistics.steps_this_second, 5);
    }
}

TEST(ApplicationInstance_run, ends_when_the_state_script_finishes_before_any_later_frame)
{
    DrivenRun driven("NONE");
    ASSERT_TRUE(driven.screen_ok);
    driven.run({0, 20, 40, 80});
    EXPECT_EQ(driven.reads, 3u);
    EXPECT_EQ(driven.application->cycles, 1);
    EXPECT_EQ(driven.statistics.frames_this_second, 1);  // the pass before the first step
}

TEST(ApplicationInstance_run, sets_the_games_mode_and_gives_the_programs_own_back)
{
    DrivenRun driven;
    ASSERT_TRUE(driven.screen_ok);
    driven.run({0, 40});
    EXPECT_TRUE(driven.ran);
    ASSERT_EQ(driven.seen.size(), 3u);
    EXPECT_EQ(driven.seen[0].width, 320);
    EXPECT_EQ(driven.seen[2].width, 320);
    SDL_Surface* screen = display_state().screen;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(SDL_GetVideoSurface(), screen);
    EXPECT_EQ(screen->w, 640);
    EXPECT_EQ(screen->h, 480);
    char* caption = nullptr;
    SDL_WM_GetCaption(&caption, nullptr);
    EXPECT_STREQ(caption, "Qrv2 engine");
}

TEST(ApplicationInstance_run, says_so_and_runs_nothing_when_the_games_mode_cannot_be_had)
{
    DrivenRun driven;
    ASSERT_TRUE(driven.screen_ok);
    first_variable(driven.game.application_variables, "screen_x")->set_int(-1);
    testing::internal::CaptureStderr();
    driven.run({0, 40});
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.rfind("Unable to set the game's video mode -1x240: ", 0), 0u) << message;
    EXPECT_FALSE(driven.ran);
    EXPECT_EQ(driven.application->cycles, 0);
    ASSERT_NE(display_state().screen, nullptr);
    EXPECT_EQ(display_state().screen->w, 640);
}

// Held while the loop reads the press, or a quick tap whose Alt is up
// again by then: the press's own modifiers count, either Alt key's.
TEST(ApplicationInstance_run, alt_return_toggles_full_screen_at_the_games_size)
{
    struct Case {
        const char* name;
        SDLMod alt;
        bool tap;
    };
    const Case cases[] = {
        {"held", KMOD_LALT, false},
        {"tapped", KMOD_LALT, true},
        {"tapped with the right Alt", KMOD_RALT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivenRun driven;
        ASSERT_TRUE(driven.screen_ok);
        driven.at_read = [tap = c.tap, alt = c.alt](size_t read) {
            if (read == 0) {
                push_key(SDLK_RETURN, alt);
                if (tap) {
                    SDL_Event release{};
                    release.type = SDL_KEYUP;
                    release.key.keysym.sym = SDLK_RETURN;
                    SDL_PushEvent(&release);
                    SDL_SetModState(KMOD_NONE);
                }
            }
            if (read == 1) SDL_SetModState(KMOD_NONE);
        };
        driven.run({0, 10, 20});
        ASSERT_GE(driven.seen.size(), 2u);
        EXPECT_FALSE(driven.seen[0].full_screen);
        EXPECT_TRUE(driven.seen[1].full_screen);
        EXPECT_EQ(driven.seen[1].width, 320);
        EXPECT_EQ(driven.seen[1].events, 0);  // not queued as input
        // The program's own window comes back in the mode the flag now has.
        EXPECT_TRUE(display_state().full_screen);
        EXPECT_EQ(display_state().screen->w, 640);
        EXPECT_NE(display_state().screen->flags & SDL_FULLSCREEN, 0u);
    }
}

TEST(ApplicationInstance_run, key_presses_wait_in_the_first_input_state_until_a_step_has_run)
{
    DrivenRun driven;
    ASSERT_TRUE(driven.screen_ok);
    driven.at_read = [](size_t read) {
        if (read != 0) return;
        push_key(SDLK_a);
        push_key(SDLK_RETURN);  // without Alt: input like any other key
    };
    driven.run({0, 10, 40, 50});
    ASSERT_EQ(driven.seen.size(), 5u);
    EXPECT_EQ(driven.seen[1].events, 2);  // queued, no step due yet
    EXPECT_EQ(driven.seen[2].events, 2);  // the step of this pass takes them
    EXPECT_EQ(driven.seen[3].events, 0);  // and drops them after it
    EXPECT_EQ(driven.seen[3].cycles, 1);
}

TEST(ApplicationInstance_run, rolls_the_second_over_twice_with_the_steps_and_frames_counted)
{
    DrivenRun driven;
    ASSERT_TRUE(driven.screen_ok);
    std::vector<Uint32> ticks;
    for (Uint32 t = 0; t <= 2080; t += 40) ticks.push_back(t);
    driven.run(ticks);
    // A step is counted before the rollover it causes, the pass's frame after.
    const RunStatistics& statistics = driven.statistics;
    EXPECT_EQ(statistics.second_start, 2080u);
    EXPECT_EQ(statistics.steps_per_second, 26);   // 1080 .. 2080
    EXPECT_EQ(statistics.frames_per_second, 26);  // the passes of 1040 .. 2040
    EXPECT_EQ(statistics.steps_this_second, 0);
    EXPECT_EQ(statistics.frames_this_second, 1);
}

}  // namespace
}  // namespace qrv2
