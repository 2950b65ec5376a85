/*
 * Tests ApplicationInstance apart from its loop: what its constructor takes from a Game, how
 * builtin and own variables read and write by name, how one step switches state, cycles the game
 * or ends the run, the step length, key events, its random draws and RunStatistics' rollover of
 * the second. Each test builds a Game, changes it, then constructs the application, because the
 * application copies the game's scripts and variables when it is built. SteppedApplication plants
 * an input event and a step text so a test can see whether a step drops them.
 */
#include "runtime/ApplicationInstance.h"

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "tests/runtime/running_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace qrv2 {
namespace {

TEST(ApplicationInstance, takes_the_games_settings_out_of_its_variables)
{
    Game game;
    first_variable(game.application_variables, "fps")->set_int(50);
    first_variable(game.application_variables, "player_plane")->set_int(3);
    game.application_variables.append(new Variable("volume", 7));
    ApplicationInstance application(&game);

    EXPECT_EQ(application.fps, 50);
    EXPECT_EQ(application.player_plane, 3);
    EXPECT_EQ(application.screen_x, 640);
    EXPECT_EQ(application.screen_y, 480);
    EXPECT_EQ(application.sfx_atenuation_min, -1);
    EXPECT_EQ(application.state, 0);
    ASSERT_EQ(application.variables.length(), 1);
    EXPECT_TRUE(application.variables.get(0)->has_name("volume"));
    // Nine: the eight the game starts with plus volume. Only volume, which is not a builtin, was
    // copied into the application's list, and the game's own list is left whole.
    EXPECT_EQ(game.application_variables.length(), 9);  // the game keeps its own

    ASSERT_EQ(application.state_count(), 1);
    // The application runs its own copy of the state script, so running it leaves the game's tree
    // untouched.
    EXPECT_NE(application.state_scripts[0].get(), game.state_scripts[0].get());
    EXPECT_EQ(application.input_count, 1);
    EXPECT_EQ(application.input_states[0], &application.input);

    ASSERT_NE(application.game.get(), nullptr);
    EXPECT_EQ(application.game->application, &application);
    EXPECT_EQ(&application.game->generator(), &application.generator);
    EXPECT_EQ(&application.game->step_texts(), &application.step_texts);
    // The GameInstance reads its cycle count from the application, so setting cycles here shows
    // through it.
    application.cycles = 4;
    EXPECT_EQ(application.game->cycle_count(), 4);
}

TEST(ApplicationInstance, variables_by_name_cover_the_builtins_and_its_own)
{
    Game game;
    game.application_variables.append(new Variable("volume", 7));
    game.state_scripts.push_back(std::make_unique<Action>());
    game.state_scripts.push_back(std::make_unique<Action>());
    ApplicationInstance application(&game);
    // State 2 keeps its place but loses its script; the cases below check that it can still be
    // chosen.
    application.state_scripts[2].reset();

    struct Case {
        const char* name;
        int value;
        ValueType type;  // read back after the set
        int expected;
    };
    // The cases run in order on one application: after state is set to 2, the values 3 (only
    // states 0 to 2 exist) and -1 are ignored, so the read still gives 2.
    const Case cases[] = {
        {"screen_x", 800, ValueType::INTEGER, 800},
        {"screen_y", -1, ValueType::INTEGER, -1},  // no clamp
        {"sfx_volume", 300, ValueType::INTEGER, 300},
        {"music_volume", 40, ValueType::INTEGER, 40},
        {"music_priority", 3, ValueType::INTEGER, 3},
        {"state", 1, ValueType::INTEGER, 1},
        {"state", 2, ValueType::INTEGER, 2},   // a state without a script is a state
        {"state", 3, ValueType::INTEGER, 2},   // beyond the states: ignored
        {"state", -1, ValueType::INTEGER, 2},
        {"volume", 9, ValueType::INTEGER, 9},
        {"fps", 50, ValueType::NONE, 0},  // a setting, no longer a variable
        {"player_plane", 2, ValueType::NONE, 0},
        {"missing", 1, ValueType::NONE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        application.set_int_variable(c.name, c.value);
        int number = 0;
        const char* text = nullptr;
        ObjectInstance* object = nullptr;
        EXPECT_EQ(application.get_variable(c.name, &number, &text, &object), c.type);
        EXPECT_EQ(number, c.expected);
    }
    // Starts non-null, so the check below sees get_variable write nullptr into it.
    const char* playing = "something";
    EXPECT_EQ(application.get_variable("music_playing", nullptr, &playing, nullptr),
              ValueType::STRING);
    EXPECT_EQ(playing, nullptr);  // nothing plays
    EXPECT_EQ(application.music_volume(), 40);
    // Setting fps and player_plane by name reached neither field, so both keep the values the game
    // started with.
    EXPECT_EQ(application.fps, 25);
    EXPECT_EQ(application.player_plane, 0);
    EXPECT_EQ(application.state, 2);

    test::expect_own_variables(application, application.variables, "volume", nullptr);
    EXPECT_EQ(application.variables.length(), 1);
}

TEST(ApplicationInstance, setting_the_state_restarts_its_script_even_when_it_is_current)
{
    Game game;
    ApplicationInstance application(&game);
    Action* script = application.state_scripts[0].get();
    // Dirtied first, so that the checks below can only pass if the set reset the script.
    script->tick_count = 5;
    script->first_cycle = false;
    application.set_int_variable("state", 0);
    EXPECT_EQ(script->tick_count, 0);
    EXPECT_TRUE(script->first_cycle);
}

// An application whose game keeps its script running, so that one can see
// whether a step cycled the game: an empty game script finishes in its first
// cycle.
struct SteppedApplication {
    explicit SteppedApplication(int initial_state = 0)
    {
        // Written into the game before construction, because the constructor reads the state from
        // the game's variables.
        first_variable(game.application_variables, "state")->set_int(initial_state);
        application = std::make_unique<ApplicationInstance>(&game);
        application->input.events.append(new InputEvent());
        application->step_texts.append(copy_text("computed"));
    }
    // An empty game script finishes in its first cycle, so a null script means the game cycled.
    bool game_cycled() const { return application->game->script == nullptr; }

    Game game;
    std::unique_ptr<ApplicationInstance> application;
};

TEST(ApplicationInstance, a_step_ends_the_run_when_the_state_has_no_script_to_go_on_with)
{
    struct Case {
        const char* name;
        int initial_state;
        bool drop_script;
        const char* said;  // on the standard error stream
    };
    // A script that finished without a successor ends the run quietly; only a state with no
    // script, including states 4 and -2 beyond the scripts, prints the message.
    const Case cases[] = {
        {"its script finished without a successor", 0, false, ""},
        {"the state has no script", 0, true,
         "The application state 0 has no script: the game ends.\n"},
        {"an initial state beyond the scripts", 4, false,
         "The application state 4 has no script: the game ends.\n"},
        {"a negative initial state", -2, false,
         "The application state -2 has no script: the game ends.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedApplication stepped(c.initial_state);
        ApplicationInstance& application = *stepped.application;
        if (c.drop_script) application.state_scripts[0].reset();

        testing::internal::CaptureStderr();
        EXPECT_FALSE(application.step(false));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);

        // Even a step that ends the run counts its cycle and drops the planted input and text, but
        // it leaves the state as it was.
        EXPECT_FALSE(stepped.game_cycled());
        EXPECT_TRUE(application.input.events.is_empty());
        EXPECT_TRUE(application.step_texts.is_empty());
        EXPECT_EQ(application.cycles, 1);
        EXPECT_EQ(application.state, c.initial_state);
    }
}

TEST(ApplicationInstance, step_length_falls_back_to_25_steps_outside_1_to_1000)
{
    // The length is 1000 / fps in whole ms: fps 3 gives 333 (from 333.3), while 0, -5 and 1001 use
    // 40, the length at 25.
    const struct {
        int fps;
        int expected;
    } cases[] = {{25, 40}, {1000, 1}, {3, 333}, {1, 1000}, {0, 40}, {-5, 40}, {1001, 40}};
    Game game;
    ApplicationInstance application(&game);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        application.fps = c.fps;
        EXPECT_EQ(application.step_length(), c.expected);
    }
}

TEST(ApplicationInstance, key_presses_become_input_events_of_the_first_input_state)
{
    Game game;
    ApplicationInstance application(&game);
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = SDLK_a;
    press.key.keysym.unicode = 'a';
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Press, release and quit are all answered true, but only the press becomes an input event.
    for (const SDL_Event& event : {press, release, quit}) EXPECT_TRUE(application.on_event(event));
    ASSERT_EQ(application.input.events.length(), 1);
    EXPECT_EQ(application.input.events.get(0)->sym, SDLK_a);
    EXPECT_EQ(application.input.events.get(0)->unicode, 'a');
}

TEST(ApplicationInstance, two_runs_of_a_game_draw_the_same_numbers)
{
    Game game;
    ApplicationInstance first(&game);
    ApplicationInstance second(&game);
    // Two instances of one game draw the same sequence, so a run's numbers repeat from one run to
    // the next.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(first.random(-50, 50), second.random(-50, 50));
    // With the bounds reversed, the first bound is the answer.
    EXPECT_EQ(first.random(9, 3), 9);
}

TEST(RunStatistics, the_second_rolls_over_after_more_than_1000_ms)
{
    RunStatistics statistics;
    statistics.second_start = 5000;
    statistics.count_frame();
    statistics.count_step(5400);
    // The gap is 6000 - 5000 = 1000, and only a gap over 1000 ms rolls the second over.
    statistics.count_step(6000);  // exactly 1000 ms: the same second
    EXPECT_EQ(statistics.steps_this_second, 2);
    EXPECT_EQ(statistics.steps_per_second, 0);

    statistics.count_frame();
    // 6001 - 5000 = 1001 rolls over. This step is counted first, giving 3 steps (5400, 6000, 6001)
    // and 2 frames, and then both counts reset and the second starts at 6001.
    statistics.count_step(6001);
    EXPECT_EQ(statistics.second_start, 6001u);
    EXPECT_EQ(statistics.steps_per_second, 3);
    EXPECT_EQ(statistics.frames_per_second, 2);
    EXPECT_EQ(statistics.steps_this_second, 0);
    EXPECT_EQ(statistics.frames_this_second, 0);
}


TEST(ApplicationInstance, a_step_switches_state_or_cycles_the_game_by_its_script)
{
    struct Case {
        const char* name;
        const char* state0;
        const char* game_script;
        bool goes_on;
        bool game_cycled;
        int state;
    };
    // TERMINATE ends the run only through the game's cycle: the state script goes on, the game
    // cycles, and step answers false.
    const Case cases[] = {
        {"a script going on cycles the game", "PAUSE ( INTEGER 5 )", "NONE", true, true, 0},
        {"a switch skips the game's cycle", "SET VARIABLE 6 state = INTEGER 1", "NONE", true,
         false, 1},
        {"a stop requested by the game's cycle ends the run", "PAUSE ( INTEGER 5 )", "TERMINATE",
         false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedApplication stepped;
        stepped.game.state_scripts[0] = test::tree<Action>(c.state0);
        // A second state, so that the switch to state 1 finds a script to go on with.
        stepped.game.state_scripts.push_back(test::tree<Action>("PAUSE ( INTEGER 5 )"));
        stepped.game.game_script = test::tree<Action>(c.game_script);
        // Built again, since the first application copied the scripts before this case changed
        // them.
        stepped.application = std::make_unique<ApplicationInstance>(&stepped.game);
        ApplicationInstance& application = *stepped.application;

        EXPECT_EQ(application.step(false), c.goes_on);
        EXPECT_EQ(stepped.game_cycled(), c.game_cycled);
        EXPECT_EQ(application.state, c.state);
        EXPECT_EQ(application.cycles, 1);
    }
}

}  // namespace
}  // namespace qrv2
