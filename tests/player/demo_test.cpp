// The demo game played without a window by recorded input sequences: the
// hero reaches a gem, and runs step the same world whether they draw their
// frames or not and whatever the allocator hands out; the title menu quits;
// the energy shows and its loss is told before the title returns; the lift
// carries the hero, the ladder lets him off at its top, a crawler bites the
// character it touches once for each touch, and a gem taken stays taken
// when the hero comes back to its room.
#include "foundation/SurfacePtr.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/game_file.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"
#include "runtime/world_hash.h"
#include "tests/player/demo_recording.h"
#include "tests/model/records/test_media.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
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

// Steps the application from its start along keys for cycles, calling
// after_cycle (when given) with each cycle's number; false when the run ended.
bool replay(ApplicationInstance& application, const std::vector<test::Held>& keys, int cycles,
            const std::function<void(int)>& after_cycle = nullptr)
{
    size_t next = 0;
    std::vector<int> held;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        while (next < keys.size() && keys[next].from == cycle) held = keys[next++].keys;
        hold(application, held);
        if (!application.step(false)) return false;
        if (after_cycle) after_cycle(cycle);
    }
    return true;
}

// Plays the loaded demo from its start; after every cycle calls between
// (when given) with the running application.
DemoRun play_demo(Game* game, int cycles,
                  const std::function<void(ApplicationInstance&)>& between = nullptr)
{
    DemoRun run;
    ApplicationInstance application(game);
    run.ended = !replay(application, recording, cycles, [&](int cycle) {
        run.hashes.push_back(world_hash(*application.game));
        if (between) between(application);
        int score = 0;
        application.game->get_variable("score", &score, nullptr, nullptr);
        if (score > run.score) {
            run.score = score;
            run.score_cycle = cycle;
        }
    });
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

// The demo loaded in its folder, with the video its runs need.
struct LoadedDemo {
    test::VideoGuard video;
    test::WorkingDir here{QRV2_DEMO_DIR};
    std::unique_ptr<Game> game = load_game_file("default.qv2");
};

// The first object of the type named in the running rooms.
ObjectInstance* in_rooms(ApplicationInstance& application, const char* type)
{
    for (auto* map = application.game->maps.first(); map; map = map->next())
        for (auto* room = map->item()->active_rooms.first(); room; room = room->next())
            for (auto& plane : room->item()->objects)
                for (auto* node = plane.first(); node; node = node->next())
                    if (node->item()->type->has_name(type)) return node->item();
    return nullptr;
}

// Standing, landing or walking: on something, neither falling nor jumping.
bool on_feet(const ObjectInstance& hero)
{
    using S = CharacterState;
    for (S s : {S::STAND_RIGHT, S::STAND_LEFT, S::LANDING_RIGHT, S::LANDING_LEFT,
                S::WALKING_RIGHT, S::WALKING_LEFT})
        if (hero.state == static_cast<int>(s)) return true;
    return false;
}

// Return on the title, then up the steps of the first room by three jumps,
// a short hop over the gap to the ladder's foot, a few steps to it and Up
// until the top.
const std::vector<test::Held> up_the_ladder = {
    {0, {}}, {10, {SDLK_RETURN}}, {11, {}},
    {40, {SDLK_RIGHT}}, {48, {SDLK_RIGHT, SDLK_SPACE}}, {62, {}},
    {80, {SDLK_RIGHT, SDLK_SPACE}}, {94, {}},
    {110, {SDLK_RIGHT, SDLK_SPACE}}, {124, {}},
    {140, {SDLK_RIGHT, SDLK_SPACE}}, {144, {}},
    {165, {SDLK_RIGHT}}, {170, {}},
    {175, {SDLK_UP}}, {235, {}},
};

TEST(Demo, a_recorded_climb_steps_off_the_ladder_onto_the_shelf_at_its_top)
{
    LoadedDemo demo;
    ASSERT_NE(demo.game, nullptr) << "the demo does not load";
    ApplicationInstance application(demo.game.get());
    int climbed = 0;
    ASSERT_TRUE(replay(application, up_the_ladder, 240, [&](int) {
        ObjectInstance* hero = application.game->characters.get(0);
        if (hero && hero->state == static_cast<int>(CharacterState::UP_STAIRS)) ++climbed;
    }));
    EXPECT_GE(climbed, 40) << "the hero did not climb the ladder";
    ObjectInstance* hero = application.game->characters.get(0);
    ASSERT_NE(hero, nullptr);
    // The shelf's surface, where the ladder ends; he stays there.
    constexpr int shelf = 208;
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_TRUE(play(application, {}, 1));
        ASSERT_EQ(hero->y, shelf) << cycle << " cycles after the climb";
        ASSERT_TRUE(on_feet(*hero)) << "state " << hero->state;
        ASSERT_EQ(hero->ladder, nullptr);
    }
}

// Return on the title, then along the floor, over the first room's crawler
// into the second room beside the lift, then a jump straight up at cycle
// jump, with Right held in its fall, that comes down on the lift.
std::vector<test::Held> onto_the_lift(int jump)
{
    return {
        {0, {}}, {10, {SDLK_RETURN}}, {11, {}},
        {40, {SDLK_RIGHT}}, {150, {SDLK_RIGHT, SDLK_SPACE}}, {164, {SDLK_RIGHT}}, {225, {}},
        {jump, {SDLK_SPACE}}, {jump + 14, {SDLK_RIGHT}}, {jump + 26, {}},
    };
}

// Plays keys until cycle end, failing where the hero does not stand on the
// lift at the end of a cycle from landed on; gives the lift's highest and
// lowest place meanwhile.
void ride(ApplicationInstance& application, const std::vector<test::Held>& keys, int landed,
          int end, int* highest, int* lowest)
{
    *highest = std::numeric_limits<int>::max();
    *lowest = std::numeric_limits<int>::min();
    std::string off;  // where the hero first was not on the lift
    ASSERT_TRUE(replay(application, keys, end, [&](int cycle) {
        if (cycle < landed || !off.empty()) return;
        ObjectInstance* hero = application.game->characters.get(0);
        ObjectInstance* lift = in_rooms(application, "lift");
        if (!hero || !lift) {
            off = "no hero or no lift at cycle " + std::to_string(cycle);
        } else if (hero->room != lift->room || hero->y != lift->y || !on_feet(*hero)) {
            off = "cycle " + std::to_string(cycle) + ": hero at y " + std::to_string(hero->y) +
                  " in state " + std::to_string(hero->state) + ", lift at y " +
                  std::to_string(lift->y);
        } else {
            *highest = std::min<int>(*highest, lift->y);
            *lowest = std::max<int>(*lowest, lift->y);
        }
    }));
    ASSERT_EQ(off, "") << "the hero is not standing on the lift";
}

// The hero rides the lift down to its foot and up to its top, walks to its
// right end on the way and from the top jumps to the high platform and its
// gem, which cannot be reached from the floor.
TEST(Demo, the_lift_carries_the_recorded_hero_down_and_up_to_the_high_gem)
{
    LoadedDemo demo;
    ASSERT_NE(demo.game, nullptr) << "the demo does not load";
    ApplicationInstance application(demo.game.get());
    std::vector<test::Held> keys = onto_the_lift(300);
    keys.push_back({400, {SDLK_RIGHT}});
    keys.push_back({407, {}});
    int highest = 0;
    int lowest = 0;
    ASSERT_NO_FATAL_FAILURE(ride(application, keys, 331, 424, &highest, &lowest));
    EXPECT_GE(lowest - highest, 39) << "the lift did not ride its way";
    int before = 0;
    application.game->get_variable("score", &before, nullptr, nullptr);
    ASSERT_TRUE(play(application, {SDLK_RIGHT, SDLK_SPACE}, 14));
    ASSERT_TRUE(play(application, {}, 12));
    ASSERT_TRUE(play(application, {SDLK_RIGHT}, 12));
    ASSERT_TRUE(play(application, {}, 5));
    int after = 0;
    application.game->get_variable("score", &after, nullptr, nullptr);
    EXPECT_EQ(after, before + 10) << "the high gem was not taken";
    ObjectInstance* hero = application.game->characters.get(0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->y, 296) << "not on the high platform";
}

// However the hero lands, rising or sinking, touching its top or coming down
// into it, the lift keeps him: jumps a cycle apart, landing around the turn
// at the lift's foot.
TEST(Demo, the_hero_stays_on_the_lift_wherever_in_its_ride_he_lands)
{
    LoadedDemo demo;
    ASSERT_NE(demo.game, nullptr) << "the demo does not load";
    for (int jump = 316; jump < 346; ++jump) {
        SCOPED_TRACE("jump at cycle " + std::to_string(jump));
        ApplicationInstance application(demo.game.get());
        int highest = 0;
        int lowest = 0;
        ride(application, onto_the_lift(jump), jump + 31, jump + 71, &highest, &lowest);
    }
}

// Return on the title, then right along the floor into the first room's
// crawler's path, and no more keys: it paces through the hero again and again.
const std::vector<test::Held> in_the_crawlers_way = {
    {0, {}}, {10, {SDLK_RETURN}}, {11, {}}, {40, {SDLK_RIGHT}}, {158, {}},
};

TEST(Demo, a_crawler_bites_once_for_each_touch_and_no_energy_goes_below_none)
{
    LoadedDemo demo;
    ASSERT_NE(demo.game, nullptr) << "the demo does not load";
    ApplicationInstance application(demo.game.get());
    std::vector<int> bites;  // the cycles at which the energy fell
    int energy = 3;
    std::string shown_energy;
    bool title_back = false;
    ASSERT_TRUE(replay(application, in_the_crawlers_way, 900, [&](int cycle) {
        ObjectInstance* hero = application.game->characters.get(0);
        if (hero && hero->energy != energy) {
            EXPECT_EQ(hero->energy, energy - 1) << "cycle " << cycle;
            energy = hero->energy;
            bites.push_back(cycle);
        }
        if (application.state == 1 && hero) shown_energy = text_of(application, "energy");
        title_back = title_back || (!bites.empty() && application.state == 0);
    }));
    EXPECT_EQ(bites.size(), 3u);
    // A pass through the hero takes well under a second; the crawler comes
    // back only after its turn.
    for (size_t i = 1; i < bites.size(); ++i) EXPECT_GT(bites[i] - bites[i - 1], 100);
    EXPECT_EQ(energy, 0);
    EXPECT_EQ(shown_energy, "ENERGY 0");
    EXPECT_TRUE(title_back);
}

// A character touched by a crawler pays the bite, whichever player it is:
// the second player stands in the crawler's path, the first at the start.
TEST(Demo, a_crawler_bites_the_character_it_touches)
{
    LoadedDemo demo;
    ASSERT_NE(demo.game, nullptr) << "the demo does not load";
    ApplicationInstance application(demo.game.get());
    // Return on the title; the first player stands at the start.
    ASSERT_TRUE(play(application, {}, 10));
    ASSERT_TRUE(play(application, {SDLK_RETURN}, 1));
    ASSERT_TRUE(play(application, {}, 20));
    ObjectInstance* first = application.game->characters.get(0);
    ASSERT_NE(first, nullptr);
    Room* first_room = demo.game->maps.get(0)->rooms.get(0);
    ObjectInstance* second = application.game->add_player(nullptr, first_room, "hero", "two",
                                                          SDL_Rect{0, 0, 0, 0}, 1.0f, 1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->room, first->room);
    second->previous_x = 560;
    second->previous_y = 464;
    second->set_position(560, 464);  // on the floor
    // Long enough for the first touch, too short for a second.
    ASSERT_TRUE(play(application, {}, 60));
    EXPECT_EQ(first->energy, 3);
    EXPECT_EQ(second->energy, 2);
}

// Return on the title, then right along the floor over the low gem and the
// first room's crawler into the second room, a wait there while the first
// room idles until it expires, and back left along the floor past the gem.
const std::vector<test::Held> there_and_back = {
    {0, {}}, {10, {SDLK_RETURN}}, {11, {}},
    {40, {SDLK_RIGHT}}, {150, {SDLK_RIGHT, SDLK_SPACE}}, {164, {SDLK_RIGHT}}, {225, {}},
    {300, {SDLK_LEFT}}, {480, {}},
};

// The first room is built afresh when the hero comes back, and the gem he
// took there before does not come back with it.
TEST(Demo, a_gem_taken_stays_taken_when_the_hero_comes_back_to_its_room)
{
    LoadedDemo demo;
    ASSERT_NE(demo.game, nullptr) << "the demo does not load";
    ApplicationInstance application(demo.game.get());
    ASSERT_TRUE(replay(application, there_and_back, 300));
    MapInstance* map = application.game->maps.get(0);
    ASSERT_NE(map, nullptr);
    // The second room alone runs: the first has expired.
    ASSERT_EQ(map->active_rooms.length() + map->inactive_rooms.length(), 1);
    int away = 0;
    application.game->get_variable("score", &away, nullptr, nullptr);
    EXPECT_EQ(away, 20) << "the low gem and the second room's were not both taken";

    ASSERT_TRUE(play(application, {SDLK_LEFT}, 180));
    ObjectInstance* hero = application.game->characters.get(0);
    ASSERT_NE(hero, nullptr);
    int x = 0, y = 0;
    hero->map_position(&x, &y);
    ASSERT_LT(x, 250) << "the hero did not come back past the low gem";
    int back = 0;
    application.game->get_variable("score", &back, nullptr, nullptr);
    EXPECT_EQ(back, away);
}

}  // namespace
}  // namespace qrv2
