/*
 * Tests where InterfaceInstance::draw puts interface pixels inside a target area. Each test builds
 * a DrawingWorld and adds a viewport with a given interface size and display mode. It fills the
 * interface with tile cells, draw commands or objects, draws into a fresh surface and reads pixels
 * back. The tests cover how the display modes shift or scale the picture, scrolling around a
 * focusing point, interfaces or areas of no size, and where draw commands and objects land. The
 * last test checks that the plane 0 background cache stays under moving objects.
 */
#include "runtime/InterfaceInstance.h"

#include "model/records/ObjectPlacement.h"
#include "runtime/DrawCommand.h"
#include "tests/runtime/drawing_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace qrv2 {
namespace {

using test::cell_at;
using test::cell_of;
using test::colour_at;
using test::DrawingWorld;
using test::make_target;

// Fill colour of most targets, so a pixel that still holds it was never drawn.
constexpr Uint32 untouched = 0xABCDEF;

// Each area pixel shows the interface pixel that map gives, or nothing
// (untouched) where map answers a pixel outside the interface.
void expect_area(const test::Surface& target, int w, int h,
                 const std::vector<std::pair<int, int>>& points,
                 const std::function<std::pair<int, int>(int, int)>& map)
{
    for (auto [x, y] : points) {
        SCOPED_TRACE("area pixel " + std::to_string(x) + "," + std::to_string(y));
        auto [ix, iy] = map(x, y);
        // A mapped pixel outside [0, w) x [0, h) means the area pixel lies beyond the interface.
        // For CENTERED small in large, area 0,0 maps to -160,-120, so that pixel must keep the
        // fill colour.
        if (ix >= 0 && ix < w && iy >= 0 && iy < h)
            EXPECT_EQ(cell_at(target, x, y), cell_of(ix, iy));
        else
            EXPECT_EQ(colour_at(target, x, y), untouched);
    }
}

TEST(InterfaceDraw, display_modes_place_and_scale_the_interface_in_the_area)
{
    using Map = std::function<std::pair<int, int>(int, int)>;
    // A large interface centred in a smaller area shows interface pixel x + 160 at area pixel x,
    // because (640 - 320) / 2 = 160.
    auto shifted = [](int dx, int dy) -> Map {
        return [=](int x, int y) { return std::pair{x + dx, y + dy}; };
    };
    // Divides by the scale factor. At 0.5, area 100,60 shows interface 200,120. At 2, area 31,31
    // shows 15,15 and 32,32 shows 16,16.
    auto scaled = [](float s) -> Map {
        return [=](int x, int y) { return std::pair{int(x / s), int(y / s)}; };
    };
    struct Case {
        const char* name;
        int w, h, mode, area_w, area_h;
        std::vector<std::pair<int, int>> points;
        Map map;
    };
    // Halved pictures are smoothed: only pixels that show cell middles count.
    const std::vector<std::pair<int, int>> halved = {{4, 4}, {100, 60}, {316, 236}};
    // At scale 2, 31 and 32 map to 15 and 16, on either side of the boundary between the first two
    // 16-pixel cells.
    const std::vector<std::pair<int, int>> doubled = {{0, 0}, {31, 31}, {32, 32}, {639, 479}};
    // A 320x240 interface centred in 640x480 covers [160, 480) x [120, 360). So 159,119 and
    // 480,360 lie just outside it, and 160,120 and 479,359 just inside.
    const std::vector<std::pair<int, int>> corners = {{0, 0}, {159, 119}, {160, 120},
                                                      {479, 359}, {480, 360}, {639, 479}};
    // Modes 0 to 4 run TOPLEFT, CENTERED, SCALE, SCALE UP and SCALE DOWN. A mode that would need
    // the opposite scaling only centres the picture, and mode 8 falls back to TOPLEFT.
    const Case cases[] = {
        {"large in small, TOPLEFT", 640, 480, 0, 320, 240, {{0, 0}, {319, 239}}, shifted(0, 0)},
        {"large in small, CENTERED", 640, 480, 1, 320, 240, {{0, 0}, {319, 239}},
         shifted(160, 120)},
        {"large in small, SCALE", 640, 480, 2, 320, 240, halved, scaled(0.5f)},
        {"large in small, SCALE UP centres", 640, 480, 3, 320, 240, {{0, 0}, {319, 239}},
         shifted(160, 120)},
        {"large in small, SCALE DOWN", 640, 480, 4, 320, 240, halved, scaled(0.5f)},
        {"small in large, SCALE", 320, 240, 2, 640, 480, doubled, scaled(2.0f)},
        {"small in large, SCALE UP", 320, 240, 3, 640, 480, doubled, scaled(2.0f)},
        {"small in large, SCALE DOWN centres", 320, 240, 4, 640, 480, corners,
         shifted(-160, -120)},
        {"small in large, CENTERED", 320, 240, 1, 640, 480, corners, shifted(-160, -120)},
        {"an unknown mode as TOPLEFT", 320, 240, 8, 640, 480, corners, shifted(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingWorld world(1, 1);
        InterfaceInstance* hud = world.add_viewport({0, 0, 0, 0}, c.w, c.h, c.mode);
        // One tile per 16-pixel cell, so cell_of can tell which interface cell an area pixel
        // shows.
        test::tile_cells(world.game, hud->definition->tile_placements[0], c.w / 16, c.h / 16);
        auto target = make_target(c.area_w, c.area_h, untouched);
        hud->draw(target.get(), {0, 0, static_cast<Uint16>(c.area_w),
                                 static_cast<Uint16>(c.area_h)});
        expect_area(target, c.w, c.h, c.points, c.map);
    }
}

// Mode 5 scrolls a 2000-wide interface in a 640-wide area. Focusing at 1000 shows from 1000 - 320
// = 680. At 100 the start is held at 0, and at 1900 it is held at 2000 - 640 = 1360.
TEST(InterfaceDraw, scroll_keeps_the_focusing_point_in_the_middle_within_the_edges)
{
    for (auto [focusing, dx] : {std::pair{100, 0}, std::pair{1000, 680}, std::pair{1900, 1360}}) {
        SCOPED_TRACE(focusing);
        DrawingWorld world(1, 1);
        InterfaceInstance* hud = world.add_viewport({0, 0, 0, 0}, 2000, 480, 5);
        // 125 x 30 cells of 16 pixels cover the whole 2000x480 interface.
        test::tile_cells(world.game, hud->definition->tile_placements[1], 125, 30);
        hud->set_int_variable("interf_focusing_x", focusing);
        auto target = make_target(640, 480, untouched);
        hud->draw(target.get(), {0, 0, 640, 480});
        expect_area(target, 2000, 480, {{0, 0}, {639, 479}, {320, 10}},
                    [dx = dx](int x, int y) { return std::pair{x + dx, y}; });
    }
}

TEST(InterfaceDraw, an_interface_or_area_of_no_size_draws_nothing)
{
    // Each tuple zeroes one of interface width, interface height or area width. The queued command
    // must then leave pixel 0,0 at the fill colour.
    for (auto [w, h, area_w] : {std::tuple{0, 480, 640}, std::tuple{640, 0, 640},
                                std::tuple{640, 480, 0}}) {
        DrawingWorld world(1, 1);
        InterfaceInstance* hud = world.add_viewport({0, 0, 0, 0}, w, h, 2);
        hud->draw_commands.append(new DrawCommand());  // a pixel at 0, 0 in black
        auto target = make_target(64, 64, untouched);
        hud->draw(target.get(), {0, 0, static_cast<Uint16>(area_w), 64});
        EXPECT_EQ(colour_at(target, 0, 0), untouched) << w << "x" << h << " in " << area_w;
    }
}

TEST(InterfaceDraw, draw_commands_land_at_interface_pixels_of_the_area)
{
    // Command coordinates are interface pixels, moved by the area's offset of 100,50. So the pixel
    // at 10,20 lands at 110,70.
    DrawingWorld world(1, 1);
    // Bank 5 gets a 4x4 green tile, which the BITMAP command at 60,60 shows at 160..163, 110..113.
    test::add_tile(world.game, 5, 4, 4, 0xFF00FF00);
    InterfaceInstance* hud = world.add_viewport({0, 0, 0, 0}, 200, 200, 0);
    auto add = [&](DrawCommandKind kind, int x1, int y1, int x2, int y2) {
        auto* c = new DrawCommand();
        c->kind = kind;
        c->x1 = x1;
        c->y1 = y1;
        c->x2 = x2;
        c->y2 = y2;
        // Red and opaque, so a drawn pixel reads back as 0xFF0000.
        c->r = 255;
        c->a = 255;
        hud->draw_commands.append(c);
    };
    add(DrawCommandKind::PIXEL, 10, 20, 0, 0);
    add(DrawCommandKind::BOX, 40, 40, 30, 50);    // inverted: nothing
    add(DrawCommandKind::BITMAP, 60, 60, 5, 0);   // bank 5, index 0
    add(DrawCommandKind::BITMAP, 80, 80, 5, 1);   // no such tile: nothing
    add(DrawCommandKind::BOX, 90, 90, 92, 92);
    auto target = make_target(400, 300, untouched);
    hud->draw(target.get(), {100, 50, 200, 200});
    EXPECT_EQ(colour_at(target, 110, 70), 0xFF0000u);
    EXPECT_EQ(colour_at(target, 135, 95), untouched);
    EXPECT_EQ(colour_at(target, 161, 111), 0x00FF00u);
    EXPECT_EQ(colour_at(target, 181, 131), untouched);
    // Interface pixel 91,91 is filled but 92,92 is not, so the box stops short of its far corner.
    EXPECT_EQ(colour_at(target, 191, 141), 0xFF0000u);
    EXPECT_EQ(colour_at(target, 192, 142), untouched);
}

TEST(InterfaceDraw, objects_of_every_plane_land_at_the_area_offset_on_both_axes)
{
    DrawingWorld world(1, 1);
    InterfaceInstance* hud = world.add_viewport({0, 0, 0, 0}, 200, 200, 0);
    ObjectType* ball = world.sprite("ball", test::red);
    // Plane 15 is the highest plane the other tests treat as valid.
    const int planes[] = {0, 1, 2, 15};
    for (int plane : planes) {
        auto* object = new ObjectInstance(10 * plane, 30 + 10 * plane, -1, ball, nullptr, hud);
        hud->objects[plane].append(object);
        // Appended to cycled as well, as for every non-passive object.
        hud->cycled[plane].append(object);
    }
    auto target = make_target(400, 400, untouched);
    // With offsets of 100 and 40, a swap of the axes would move every sprite off its expected
    // pixels.
    hud->draw(target.get(), {100, 40, 200, 200});  // an offset unlike on the two axes
    for (int plane : planes) {
        SCOPED_TRACE(plane);
        const int x = 100 + 10 * plane, y = 40 + 30 + 10 * plane;
        EXPECT_EQ(colour_at(target, x, y), 0xFF0000u);
        // The checks expect an 8-pixel square sprite whose top-left corner sits at the object's
        // position.
        EXPECT_EQ(colour_at(target, x + 7, y + 7), 0xFF0000u);
        EXPECT_NE(colour_at(target, x + 8, y), 0xFF0000u);
        EXPECT_NE(colour_at(target, x, y - 1), 0xFF0000u);
    }
}

TEST(InterfaceDraw, plane_zero_keeps_static_placements_in_the_cache_under_the_moving_objects)
{
    DrawingWorld world(1, 1);
    InterfaceInstance* hud = world.add_viewport({0, 0, 0, 0}, 100, 100, 0);
    Interface* layout = hud->definition;
    ObjectType* wall = test::add_type(world.game, "wall", test::add_tile(world.game, 2, 8, 8,
                                                                         test::blue));
    layout->object_placements[0].append(
        new ObjectPlacement(10, 10, wall, &world.game, nullptr, layout));
    // A static object that joined plane 0 later, and one that moves.
    auto* later = new ObjectInstance(40, 10, -1, wall, nullptr, hud);
    hud->objects[0].append(later);
    ObjectType* ball = world.sprite("ball", test::red);
    auto* moving = new ObjectInstance(12, 12, -1, ball, nullptr, hud);
    hud->objects[0].append(moving);
    hud->cycled[0].append(moving);

    auto draw = [&] {
        // Made without a fill colour, so empty pixels read back as 0.
        auto target = make_target(100, 100);
        hud->draw(target.get(), {0, 0, 100, 100});
        return target;
    };
    auto first = draw();
    ASSERT_TRUE(hud->background_cache);
    EXPECT_EQ(colour_at(first, 10, 10), 0x0000FFu);
    EXPECT_EQ(colour_at(first, 14, 14), 0xFF0000u);  // over the cache
    EXPECT_EQ(colour_at(first, 42, 12), 0x0000FFu);
    // Moving the uncycled object must move its picture and clear the old spot, so it is not frozen
    // into the cache.
    later->set_x(70);
    auto second = draw();
    EXPECT_EQ(colour_at(second, 42, 12), 0u);
    EXPECT_EQ(colour_at(second, 72, 12), 0x0000FFu);
}

}  // namespace
}  // namespace qrv2
