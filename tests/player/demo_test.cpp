// The demo game played without a window by recorded input sequences: the
// hero reaches a gem, and runs step the same world whether they draw their
// frames or not and whatever the allocator hands out; the title menu quits;
// the energy shows and its loss is told before the title returns.
#include "foundation/SurfacePtr.h"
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

const std::vector<test::Held>& recording = test::demo_recording;

struct DemoRun {
    int score = 0;       // the best score seen
    int score_cycle = -1;  // when it was first reached
    std::vector<std::uint64_t> hashes;  // after every cycle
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

// Plays the loaded demo from its start; after every cycle calls between
// (when given) with the running application.
DemoRun play_demo(Game* game, int cycles,
                  const std::function<void(ApplicationInstance&)>& between = nullptr)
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
        run.hashes.push_back(world_hash(*application.game));
        if (between) between(application);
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
    // A second load numbers its placements as the first did.
    std::unique_ptr<Game> again = load_game_file("default.qv2");
    ASSERT_NE(again, nullptr);
    DemoRun second = play_demo(again.get(), 3000);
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

// Drawing a frame fills font, mask and surface caches, and so changes which
// addresses the allocator gives the objects built in the next cycles: none
// of it may change the game. Runs that draw every frame, that draw none and
// that keep extra allocations between cycles hash alike at every cycle.
TEST(Demo, runs_drawing_every_frame_none_or_allocating_between_cycles_stay_equal)
{
    test::VideoGuard video;
    test::WorkingDir here(QRV2_DEMO_DIR);
    std::unique_ptr<Game> game = load_game_file("default.qv2");
    ASSERT_NE(game, nullptr) << "the demo does not load";
    constexpr int cycles = 3000;
    DemoRun plain = play_demo(game.get(), cycles);

    SurfacePtr screen(SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    ASSERT_NE(screen, nullptr);
    DemoRun drawn = play_demo(game.get(), cycles, [&](ApplicationInstance& application) {
        application.game->draw(screen.get());
    });

    // Blocks of the sizes objects and their parts are made of, kept for a
    // while and freed out of order.
    std::vector<std::unique_ptr<char[]>> kept;
    int round = 0;
    DemoRun allocating = play_demo(game.get(), cycles, [&](ApplicationInstance&) {
        ++round;
        for (std::size_t size : {sizeof(ObjectInstance), std::size_t{24}, std::size_t{64}})
            kept.emplace_back(new char[size + round % 3]);
        if (kept.size() > 60) kept.erase(kept.begin() + round % 50);
    });

    ASSERT_EQ(plain.hashes.size(), static_cast<std::size_t>(cycles));
    for (const DemoRun* other : {&drawn, &allocating}) {
        ASSERT_EQ(other->hashes.size(), plain.hashes.size());
        for (int c = 0; c < cycles; ++c)
            ASSERT_EQ(other->hashes[c], plain.hashes[c]) << "cycle " << c;
    }
}

}  // namespace
}  // namespace qrv2
