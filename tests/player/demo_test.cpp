// The demo game played without a window by recorded input sequences: the
// hero reaches a gem, and two runs step the same world; the title menu
// quits; the energy shows and its loss is told before the title returns.
#include "model/records/Game.h"
#include "model/records/game_file.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/Viewport.h"
#include "runtime/world_hash.h"
#include "tests/player/demo_recording.h"
#include "tests/model/records/test_media.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

const std::vector<test::Held>& recording = test::demo_recording;

struct DemoRun {
    int score = 0;       // the best score seen
    int score_cycle = -1;  // when it was first reached
    std::vector<std::uint64_t> hashes;  // every 100 cycles
    int cycles = 0;
    bool ended = false;
};

// Holds the keys over the state polling would give: the keys held now over
// the ones before.
void hold(ApplicationInstance& application, const std::vector<int>& held)
{
    for (int code = 0; code < SDLK_LAST; ++code) {
        bool now = false;
        for (int key : held) now = now || key == code;
        application.input.set_key(code, now, application.input.current(code));
    }
}

// Plays the loaded demo from its start. Both runs share one loaded game:
// placement ids count over the whole program, so a second load would number
// the same placements differently.
DemoRun play_demo(Game* game, int cycles)
{
    DemoRun run;
    ApplicationInstance application(game);
    size_t next = 0;
    std::vector<int> held;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        while (next < recording.size() && recording[next].from == cycle) held = recording[next++].keys;
        hold(application, held);
        if (!application.step(false)) {
            run.ended = true;
            break;
        }
        if (cycle % 100 == 99) run.hashes.push_back(world_hash(*application.game));
        int score = 0;
        application.game->get_variable("score", &score, nullptr, nullptr);
        if (score > run.score) {
            run.score = score;
            run.score_cycle = cycle;
        }
    }
    run.cycles = application.cycles;
    return run;
}

TEST(Demo, a_recorded_play_reaches_a_gem_and_runs_the_same_twice)
{
    test::VideoGuard video;
    test::WorkingDir here(QRV2_DEMO_DIR);
    std::unique_ptr<Game> game = load_game_file("default.qv2");
    ASSERT_NE(game, nullptr) << "the demo does not load";
    DemoRun first = play_demo(game.get(), 3000);
    EXPECT_FALSE(first.ended);
    EXPECT_EQ(first.cycles, 3000);
    EXPECT_GE(first.score, 10);  // at least one gem
    EXPECT_GT(first.score_cycle, 40);
    DemoRun second = play_demo(game.get(), 3000);
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.score_cycle, first.score_cycle);
}

// The first object of the type named in the first viewport's interface.
ObjectInstance* shown(ApplicationInstance& application, const char* type)
{
    Viewport* viewport = application.game->viewports.get(0);
    if (!viewport || !viewport->interface) return nullptr;
    for (auto& plane : viewport->interface->objects)
        for (auto* node = plane.first(); node; node = node->next())
            if (node->item()->type->has_name(type)) return node->item();
    return nullptr;
}

std::string text_of(ApplicationInstance& application, const char* type)
{
    ObjectInstance* object = shown(application, type);
    return object && object->text_text ? object->text_text.get() : "";
}

// Steps with the keys held for cycles; false when the run ended.
bool play(ApplicationInstance& application, const std::vector<int>& keys, int cycles)
{
    for (int i = 0; i < cycles; ++i) {
        hold(application, keys);
        if (!application.step(false)) return false;
    }
    return true;
}

class DemoTitle : public testing::Test {
protected:
    void SetUp() override
    {
        game = load_game_file("default.qv2");
        ASSERT_NE(game, nullptr) << "the demo does not load";
        application = std::make_unique<ApplicationInstance>(game.get());
        ASSERT_TRUE(play(*application, {}, 5));
    }

    test::VideoGuard video;
    test::WorkingDir here{QRV2_DEMO_DIR};
    std::unique_ptr<Game> game;
    std::unique_ptr<ApplicationInstance> application;
};

TEST_F(DemoTitle, down_selects_f12_to_quit_and_return_then_ends_the_game)
{
    ObjectInstance* menu = shown(*application, "title_menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->menu_selected, 0);
    EXPECT_TRUE(menu->type->menu_appearance_flags & 2) << "the chosen line looks the same";
    // Presses of one cycle each, as a quick tap gives.
    ASSERT_TRUE(play(*application, {SDLK_DOWN}, 1));
    ASSERT_TRUE(play(*application, {}, 1));
    EXPECT_EQ(menu->menu_selected, 1);
    ASSERT_TRUE(play(*application, {SDLK_UP}, 1));
    ASSERT_TRUE(play(*application, {}, 1));
    EXPECT_EQ(menu->menu_selected, 0);
    ASSERT_TRUE(play(*application, {SDLK_DOWN}, 1));
    ASSERT_TRUE(play(*application, {}, 1));
    ASSERT_TRUE(play(*application, {SDLK_RETURN}, 1));
    EXPECT_FALSE(play(*application, {}, 3)) << "F12 TO QUIT did not quit";
}

TEST_F(DemoTitle, the_energy_shows_and_its_loss_is_told_before_the_title_returns)
{
    ASSERT_TRUE(play(*application, {SDLK_RETURN}, 1));
    ASSERT_TRUE(play(*application, {}, 20));
    EXPECT_EQ(text_of(*application, "energy"), "ENERGY 3");
    EXPECT_EQ(text_of(*application, "game_over"), "");
    ObjectInstance* hero = application->game->characters.get(0);
    ASSERT_NE(hero, nullptr);
    hero->energy = 0;
    ASSERT_TRUE(play(*application, {}, 3));
    EXPECT_EQ(text_of(*application, "game_over"), "NO ENERGY LEFT - GAME OVER");
    int cycles = 0;
    while (application->state != 0 && cycles < 400 && play(*application, {}, 1)) ++cycles;
    EXPECT_EQ(application->state, 0);
    EXPECT_GE(cycles, 50) << "the title came back before the message could be read";
    ASSERT_TRUE(play(*application, {}, 2));
    EXPECT_NE(shown(*application, "title_menu"), nullptr);
}

}  // namespace
}  // namespace qrv2
