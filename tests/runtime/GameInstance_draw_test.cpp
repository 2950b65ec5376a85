#include "runtime/GameInstance.h"

#include "model/records/ObjectType.h"
#include "runtime/world_hash.h"
#include "tests/runtime/drawing_world.h"
#include "tests/runtime/running_rooms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace qrv2 {
namespace {

using test::cell_at;
using test::cell_of;
using test::colour_at;
using test::DrawingWorld;
using test::make_target;

constexpr Uint32 untouched = 0xABCDEF;

// A viewport of 320 x 240 at (40, 30) of a 400 x 300 screen over a
// 640 x 480 interface (TOPLEFT) tiled with cells.
struct ZoomedScreen {
    explicit ZoomedScreen(float zoom) : world(1, 1)
    {
        hud = world.add_viewport({40, 30, 320, 240}, 640, 480, 0, zoom);
        test::tile_cells(world.game, hud->definition->tile_placements[1], 40, 30);
        viewport = world.running.viewports.get(0);
    }
    test::Surface draw()
    {
        auto screen = make_target(400, 300, untouched);
        world.running.draw(screen.get());
        EXPECT_EQ(screen->clip_rect.w, 400);  // the clip is removed afterwards
        return screen;
    }
    DrawingWorld world;
    InterfaceInstance* hud;
    Viewport* viewport;
};

TEST(ViewportDraw, zoom_two_doubles_the_interface_corner_without_smoothing)
{
    ZoomedScreen screen(2.0f);
    auto shown = screen.draw();
    // The top-left 160 x 120 pixels of the interface, doubled.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{31, 31}, std::pair{32, 32},
                        std::pair{319, 239}})
        EXPECT_EQ(cell_at(shown, 40 + x, 30 + y), cell_of(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(screen.viewport->draw_x, 40);
    EXPECT_EQ(screen.viewport->draw_y, 30);
    EXPECT_EQ(colour_at(shown, 39, 29), untouched);
    EXPECT_EQ(colour_at(shown, 360, 270), untouched);
}

TEST(ViewportDraw, zoom_one_and_a_half_smooths)
{
    ZoomedScreen screen(1.5f);
    auto shown = screen.draw();
    // 213 x 160 interface pixels scaled to about 320 x 240, centred.
    const int left = screen.viewport->draw_x;
    EXPECT_NEAR(left, 40, 1);
    EXPECT_EQ(cell_at(shown, left + 12, 42), cell_of(8, 8));
    bool blended = false;
    for (int x = 18; x < 30; ++x) blended |= cell_at(shown, left + x, 42).first < 0;
    EXPECT_TRUE(blended);
}

TEST(ViewportDraw, viewports_of_no_size_or_no_zoom_draw_nothing)
{
    struct Case {
        const char* name;
        Uint16 w;
        float zoom;
    };
    for (Case c : {Case{"width 0", 0, 1.0f}, Case{"zoom 0", 320, 0.0f},
                   Case{"negative zoom", 320, -2.0f}}) {
        SCOPED_TRACE(c.name);
        ZoomedScreen screen(c.zoom);
        screen.viewport->rect.w = c.w;
        screen.viewport->draw_x = 5;
        auto shown = screen.draw();
        EXPECT_EQ(colour_at(shown, 100, 100), untouched);
        EXPECT_EQ(screen.viewport->draw_x, 5);
    }
}

TEST(ViewportDraw, each_viewport_draws_inside_its_own_rectangle)
{
    DrawingWorld world(1, 1);
    for (int i = 0; i < 2; ++i) {
        InterfaceInstance* hud = world.add_viewport(
            {static_cast<Sint16>(200 * i), 0, 200, 300}, 640, 480, 0);
        test::tile_cells(world.game, hud->definition->tile_placements[0], 40, 30);
    }
    auto screen = make_target(400, 300, untouched);
    world.running.draw(screen.get());
    // Both show the interface's left part, the second from x 200 on.
    EXPECT_EQ(cell_at(screen, 199, 10), cell_of(199, 10));
    EXPECT_EQ(cell_at(screen, 200, 10), cell_of(0, 10));
    EXPECT_EQ(cell_at(screen, 399, 299), cell_of(199, 299));
}

// A world whose drawing would touch the order of lists if it sorted them in
// place: a room drawn top-down with objects listed bottom first, a parent
// whose children are listed against their precedence, and a game window
// following a moving hero with a hot-spot box.
struct BusyWorld {
    BusyWorld() : world(40, 30)
    {
        world.room->draw_order = 1;
        test::tile_cells(world.game, world.room->tile_placements[1], 40, 30);
        ObjectType* type = world.sprite("body", test::red);
        hero = world.add_object(type, 100, 300, 2);
        world.add_object(type, 100, 200, 2);
        ObjectInstance* parent = world.add_object(type, 50, 50, 2);
        for (int precedence : {-1, 3, 0}) {
            test::add_child(parent, type, false)->relative_precedence = precedence;
            test::add_child(parent, type, true)->object_precedence = precedence;
        }
        InterfaceInstance* hud = world.add_viewport({0, 0, 320, 240}, 320, 240, 0, 1.5f);
        ObjectType* window_type = test::add_type(world.game, "window", nullptr);
        window_type->kind = ObjectKind::GWINDOW;
        window_type->gw_dx = 300;
        window_type->gw_dy = 200;
        window_type->gw_scale = 100;
        window_type->gw_min_hs_x = 30;
        window_type->gw_max_hs_x = 60;
        auto* window = new ObjectInstance(0, 0, -1, window_type, nullptr, hud);
        window->focus.append(hero);
        hud->objects[1].append(window);
        hud->cycled[1].append(window);
    }
    void step(int cycle)
    {
        hero->set_x(100 + 37 * cycle % 500);
        hero->set_y(300 - 11 * cycle % 250);
        world.running.cycle(nullptr, 0);
    }
    DrawingWorld world;
    ObjectInstance* hero;
};

TEST(ViewportDraw, a_run_drawn_every_frame_hashes_as_one_never_drawn)
{
    BusyWorld drawn, plain;
    auto screen = make_target(320, 240);
    int camera_moves = 0;
    for (int cycle = 0; cycle < 40; ++cycle) {
        drawn.step(cycle);
        plain.step(cycle);
        int before = drawn.world.running_room->camera_x;
        drawn.world.running.draw(screen.get());
        camera_moves += drawn.world.running_room->camera_x != before;
        ASSERT_EQ(world_hash(drawn.world.running), world_hash(plain.world.running)) << cycle;
    }
    EXPECT_GT(camera_moves, 5);  // the drawing did follow the hero
}

}  // namespace
}  // namespace qrv2
