/*
 * Tests how a running room draws into a view. update_view first places the camera from the mean of
 * the followed objects and an optional hot spot box, then draws the room. draw_copy draws one copy
 * of the room into a rectangle of the target, starting from a given room pixel. Each test builds a
 * DrawingWorld and often fills a plane with tiles through tile_cells. It then reads pixels back
 * with cell_at, compared against cell_of of the expected room pixel, or with colour_at for plain
 * colours. Camera state and the background cache persist on the RoomInstance between calls, so
 * several tests call update_view more than once.
 */
#include "runtime/RoomInstance.h"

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

// Every checked view pixel shows the room pixel given by room_x(view x)
// and room_y(view y).
void expect_view(const test::Surface& target, const std::vector<std::pair<int, int>>& points,
                 const std::function<std::pair<int, int>(int, int)>& room_pixel)
{
    // Each point gets its own trace, so a wrong pixel reports its view coordinates and the
    // remaining points are still checked.
    for (auto [vx, vy] : points) {
        SCOPED_TRACE("view pixel " + std::to_string(vx) + "," + std::to_string(vy));
        auto [rx, ry] = room_pixel(vx, vy);
        EXPECT_EQ(cell_at(target, vx, vy), cell_of(rx, ry));
    }
}

// Rooms use 16-pixel tiles. For the bottom right case, the room is 640 by 480 and the view 200 by
// 100. The object at (630, 470) asks for a camera at (530, 420), which is clamped to (640 - 200,
// 480 - 100) = (440, 380). A room narrower than the view is centred instead: (400 - 320) / 2 gives
// -40.
TEST(RoomDraw, camera_centres_a_small_room_and_keeps_a_large_one_inside_its_edges)
{
    struct Case {
        const char* name;
        int room_w, room_h;     // tiles
        int view_w, view_h;
        int follow_x, follow_y;
        int camera_x, camera_y;
    };
    const Case cases[] = {
        // 320 wide in a 400 view: centred, the room's 320 columns from view x 40.
        {"view wider than the room", 20, 10, 400, 100, 100, 80, -40, 30},
        {"follows into the middle", 40, 30, 200, 100, 300, 200, 200, 150},
        {"stopped at the top left", 40, 30, 200, 100, 10, 10, 0, 0},
        {"stopped at the bottom right", 40, 30, 200, 100, 630, 470, 440, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingWorld world(c.room_w, c.room_h);
        test::tile_cells(world.game, world.room->tile_placements[0], c.room_w, c.room_h);
        ObjectInstance* hero = world.add_object(world.sprite("hero", 0), c.follow_x, c.follow_y, 1);
        ObjectRefList followed;
        followed.append(hero);
        // The target is 20 pixels larger than the view, which is drawn at (10, 10). This leaves a
        // border in the fill colour that the check at (5, 5) expects to stay untouched.
        auto target = make_target(c.view_w + 20, c.view_h + 20, 0xABCDEF);
        world.running_room->update_view(target.get(), 10, 10, c.view_w, c.view_h, followed,
                                        nullptr);
        EXPECT_EQ(world.running_room->camera_x, c.camera_x);
        EXPECT_EQ(world.running_room->camera_y, c.camera_y);
        int room_w = 16 * c.room_w, room_h = 16 * c.room_h;
        const std::pair<int, int> points[] = {
            {0, 0}, {c.view_w - 1, c.view_h - 1}, {c.view_w / 2, 5}};
        for (auto [vx, vy] : points) {
            int rx = c.camera_x + vx, ry = c.camera_y + vy;
            // A view pixel whose room pixel falls outside the room must keep the target's fill
            // colour.
            bool inside = rx >= 0 && rx < room_w && ry >= 0 && ry < room_h;
            if (inside)
                EXPECT_EQ(cell_at(target, 10 + vx, 10 + vy), cell_of(rx, ry));
            else  // outside a room that does not wrap nothing is drawn
                EXPECT_EQ(colour_at(target, 10 + vx, 10 + vy), 0xABCDEFu);
        }
        EXPECT_EQ(colour_at(target, 5, 5), 0xABCDEFu);  // outside the view
    }
}

// The room is 640 wide and the view 200, so the camera has room to move either way. A box of width
// 0 at 50 % pins the object to view x 100, so every move shifts the camera with it. The wide box
// only pushes the camera once the object leaves view x 50 to 150.
TEST(RoomDraw, a_hot_spot_box_moves_the_camera_only_when_the_mean_leaves_it)
{
    DrawingWorld world(40, 10);
    ObjectInstance* hero = world.add_object(world.sprite("hero", 0), 300, 50, 1);
    ObjectRefList followed;
    followed.append(hero);
    auto target = make_target(200, 160);
    HotSpotBox middle;  // x 50 %, w 0 %: the object stays at view x 100
    middle.x = 50;
    middle.w = 0;
    middle.y = 0;
    middle.h = 100;
    // Moving right and then back left shows that the narrow box follows in both directions.
    for (int x : {300, 310, 250}) {
        hero->set_x(x);
        world.running_room->update_view(target.get(), 0, 0, 200, 160, followed, &middle);
        EXPECT_EQ(hero->x - world.running_room->camera_x, 100) << x;
    }
    HotSpotBox wide;  // 25 % to 75 % of 200: view x 50 to 150
    wide.x = 25;
    wide.w = 50;
    wide.h = 100;
    // The camera stays at 150 from the last loop step, with the object at 250. That puts it at
    // view x 100, inside 50 to 150, so the wide box leaves the camera where it is.
    world.running_room->update_view(target.get(), 0, 0, 200, 160, followed, &wide);
    EXPECT_EQ(world.running_room->camera_x, 150);  // kept: 250 - 150 = 100 lies inside
    hero->set_x(320);
    world.running_room->update_view(target.get(), 0, 0, 200, 160, followed, &wide);
    EXPECT_EQ(world.running_room->camera_x, 170);  // pushed: 320 at view x 150
}

// The room is 320 wide and wraps horizontally. The object at 300 is 30 pixels from the one at 10
// going round the edge, so it counts as -20. The mean is then (10 - 20) / 2 = -5, and the camera
// puts it at the centre of the 100-pixel view.
TEST(RoomDraw, the_mean_of_followed_objects_takes_the_nearer_side_of_a_wrapping_room)
{
    DrawingWorld world(20, 40);
    world.room->h_circular = true;
    ObjectType* type = world.sprite("hero", 0);
    ObjectRefList followed;
    followed.append(nullptr);  // a null entry is skipped
    followed.append(world.add_object(type, 10, 0, 1));
    followed.append(world.add_object(type, 300, 0, 1));
    auto target = make_target(100, 100);
    world.running_room->update_view(target.get(), 0, 0, 100, 100, followed, nullptr);
    // 300 counts as -20: the mean is -5, not 155.
    EXPECT_EQ(world.running_room->camera_x, -5 - 50);
    // The room does not wrap vertically. The mean y of 0 minus half the view gives -50, which is
    // clamped to the top edge.
    EXPECT_EQ(world.running_room->camera_y, 0);
}

// Copies of the room are 320 apart, so a view pixel maps back to room x ((vx - 40) mod 320), with
// the result kept non-negative.
TEST(RoomDraw, a_wrapping_room_repeats_in_copies_that_fill_the_view)
{
    // 320 wide in a 400 view: camera -40, copies at -360, -40, 280 and 600.
    DrawingWorld world(20, 4);
    world.room->h_circular = true;
    test::tile_cells(world.game, world.room->tile_placements[0], 20, 4);
    // An object over the right edge shows its overhang at the left one.
    ObjectInstance* rock = world.add_object(world.sprite("rock", test::red, 16, 16), 312, 20, 1);
    ObjectRefList followed;
    followed.append(rock);
    auto target = make_target(400, 64);
    world.running_room->update_view(target.get(), 0, 0, 400, 64, followed, nullptr);
    EXPECT_EQ(world.running_room->camera_x, -40);
    expect_view(target, {{0, 0}, {39, 5}, {40, 5}, {200, 10}, {359, 40}, {360, 0}, {399, 63}},
                [](int vx, int vy) { return std::pair{((vx - 40) % 320 + 320) % 320, vy}; });
    // Room x maps to view x + 40. View x 32 (40 - 8) is room x 312 in the copy to the left, and 40
    // to 47 is the wrapped overhang. View x 48 shows the tile again.
    for (int vx : {40 + 312, 40 + 319, 40 + 0, 40 + 7, 40 - 8})
        EXPECT_EQ(colour_at(target, vx, 25), 0xFF0000u) << vx;
    EXPECT_EQ(cell_at(target, 40 + 8, 25), cell_of(8, 25));
}

// A plane's left edge shows C + speed × (camera - C) / 100, where C is set by the alignment. For
// half speed from the centre: C = 160, so 160 + 50 × (320 - 160) / 100 = 240.
TEST(RoomDraw, planes_scroll_by_their_speed_from_their_alignment)
{
    // A room of 640 x 64 in a 320 view; the camera at 320 (the right edge).
    struct Case {
        const char* name;
        int speed, alignment;
        int scroll;  // the plane's pixel at the view's left edge
    };
    const Case cases[] = {
        {"full speed", 100, 0, 320},
        {"half speed", 50, 0, 160},
        {"fixed", 0, 0, 0},
        // C = 640 / 2 - 320 / 2 = 160: centred when the view shows the centre.
        {"half speed from the centre", 50, 1, 240},
        // C = 640 - 320: the right edges coincide.
        {"fixed at the right", 0, 2, 320},
        {"unknown alignment scrolls from the start", 50, 7, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingWorld world(40, 4);
        // Only plane 1 gets the scroll settings under test. Its vertical speed stays 100, and with
        // a 64-high room in a 64-high view the camera's y is 0.
        world.room->h_speed[1] = c.speed;
        world.room->h_align[1] = c.alignment;
        world.room->v_speed[1] = 100;
        test::tile_cells(world.game, world.room->tile_placements[1], 40, 4);
        // An object at x 639 pushes the camera to its right limit, 640 - 320.
        ObjectInstance* hero = world.add_object(world.sprite("hero", 0), 639, 0, 2);
        ObjectRefList followed;
        followed.append(hero);
        auto target = make_target(320, 64);
        world.running_room->update_view(target.get(), 0, 0, 320, 64, followed, nullptr);
        ASSERT_EQ(world.running_room->camera_x, 320);
        expect_view(target, {{0, 3}, {100, 30}, {319, 63}},
                    [&](int vx, int vy) { return std::pair{c.scroll + vx, vy}; });
    }
}

// The tile covers 32 to 47 on each axis and the 16-pixel red object overlaps it at (40, 40).
// Top-down sorts by ascending y, so an object at y 28 is drawn before the tile at y 32 and ends up
// under it. Bottom-up and the two x orders reverse or switch the key. On an equal key, the tile is
// drawn first.
TEST(RoomDraw, draw_orders_merge_tiles_and_objects_with_ties_to_the_tile)
{
    // A tile and an object overlap at (40, 40); which one lies on top tells
    // the order. Keys: the tile's placement x/y (32, 32) and the object's x/y.
    struct Case {
        const char* name;
        int order;
        int object_x, object_y;
        bool object_on_top;
    };
    const Case cases[] = {
        {"none: objects after tiles", 0, 36, 36, true},
        {"top-down, the object above", 1, 32, 28, false},
        {"top-down, same y: tile first", 1, 32, 32, true},
        {"top-down, the object below", 1, 32, 36, true},
        {"bottom-up, the object above", 2, 32, 28, true},
        {"bottom-up, same y: tile first", 2, 32, 32, true},
        {"bottom-up, the object below", 2, 32, 36, false},
        {"left-right, the object left", 3, 28, 32, false},
        {"left-right, same x: tile first", 3, 32, 32, true},
        {"right-left, the object left", 4, 28, 32, true},
        {"right-left, the object right", 4, 36, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingWorld world(8, 8);
        world.room->draw_order = c.order;
        world.room->tile_placements[1].append(
            new TilePlacement(32, 32, test::add_tile(world.game, 1, 16, 16, test::blue)));
        world.add_object(world.sprite("rock", test::red, 16, 16), c.object_x, c.object_y, 1);
        auto target = make_target(128, 128);
        world.running_room->draw_copy(target.get(), 0, 0, 128, 128, 0, 0);
        EXPECT_EQ(colour_at(target, 40, 40), c.object_on_top ? 0xFF0000u : 0x0000FFu);
    }
    DrawingWorld world(8, 8);
    // Blank target pixels read as 0 here, so the object's red never reaching (2, 2) shows that
    // nothing was drawn.
    world.room->draw_order = 9;  // an unknown order draws nothing
    world.add_object(world.sprite("rock", test::red), 0, 0, 1);
    auto target = make_target(128, 128);
    world.running_room->draw_copy(target.get(), 0, 0, 128, 128, 0, 0);
    EXPECT_EQ(colour_at(target, 2, 2), 0u);
}

// Top-down drawing would put high (y 10) before low (y 50). The list must still hold them in the
// order they joined, so the sort works on something other than the list itself.
TEST(RoomDraw, sorted_drawing_leaves_the_objects_lists_in_their_order)
{
    DrawingWorld world(8, 8);
    world.room->draw_order = 1;
    ObjectType* type = world.sprite("rock", test::red);
    ObjectInstance* low = world.add_object(type, 0, 50, 1);
    ObjectInstance* high = world.add_object(type, 0, 10, 1);
    auto target = make_target(128, 128);
    world.running_room->draw_copy(target.get(), 0, 0, 128, 128, 0, 0);
    EXPECT_EQ(world.running_room->objects[1].get(0), low);
    EXPECT_EQ(world.running_room->objects[1].get(1), high);
}

// In the first frame, blue at y 10 is drawn before red at y 20, so red covers their overlap at y
// 20 to 25. Once both stand at y 10, the tie is broken by the previous frame's drawing order, not
// by list order.
TEST(RoomDraw, equal_keys_keep_the_draw_order_of_the_last_frame)
{
    // Red joined before blue; both 16 x 16 at x 0, top-down. Which colour
    // shows at (4, 22), where they overlap, tells the order they were drawn in.
    struct Case {
        const char* name;
        std::function<void(DrawingWorld&, ObjectInstance* red, ObjectInstance* blue)> between;
        Uint32 top;
    };
    const Case cases[] = {
        {"blue went ahead and stays ahead at an equal y",
         [](DrawingWorld&, ObjectInstance* red, ObjectInstance*) { red->set_y(10); }, 0xFF0000},
        {"one that left the plane and came back follows those there",
         [](DrawingWorld& world, ObjectInstance* red, ObjectInstance* blue) {
             // Blue is taken out and appended again to both lists, as a newcomer to plane 1. It
             // now comes after red in the tie, so it is drawn over red.
             world.running_room->remove_object(blue);
             world.running_room->objects[1].append(blue);
             world.running_room->cycled[1].append(blue);
             red->set_y(10);
         },
         0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingWorld world(8, 8);
        world.room->draw_order = 1;
        ObjectInstance* red = world.add_object(world.sprite("red", test::red, 16, 16), 0, 20, 1);
        ObjectInstance* blue =
            world.add_object(world.sprite("blue", test::blue, 16, 16), 0, 10, 1);
        auto target = make_target(64, 64);
        world.running_room->draw_copy(target.get(), 0, 0, 64, 64, 0, 0);
        ASSERT_EQ(colour_at(target, 4, 22), 0xFF0000u);  // blue (y 10) first, red over it
        c.between(world, red, blue);
        world.running_room->draw_copy(target.get(), 0, 0, 64, 64, 0, 0);
        // (4, 12) lies inside both objects once they share y 10, so its colour shows which of them
        // was drawn last.
        EXPECT_EQ(colour_at(target, 4, 12), c.top);
        // Red joined first and stays first in the cycle list, whichever order the drawing used.
        EXPECT_EQ(world.running_room->objects[1].get(0), red);  // the cycle's order stays
    }
}

// A static (passive) type whose one tile is red at half alpha.
ObjectType* soft_static_type(DrawingWorld& world)
{
    Tile* tile = test::add_tile(world.game, 2, 8, 8, 0xFF0000);
    SDL_Surface* picture = tile->picture.get();
    // The whole picture is filled with red at alpha 128, and SDL_SRCALPHA makes blits of it blend
    // by that per-pixel alpha. Drawing it twice over one spot therefore shows as a stronger red.
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 255, 0, 0, 128));
    SDL_SetAlpha(picture, SDL_SRCALPHA, 255);
    return test::add_type(world.game, "soft", tile);
}

// Only draw order none gets a cache, and only for rooms below 480000 pixels. 640 by 480 is 307200.
// 800 by 608 is 486400, which is too many. 800 by 592 is 473600, which still fits.
TEST(RoomDraw, the_background_cache_is_kept_below_its_size_limit_for_draw_order_none)
{
    struct Case {
        const char* name;
        int w_tiles, h_tiles, order;
        bool cached;
    };
    const Case cases[] = {
        {"640 x 480", 40, 30, 0, true},
        {"800 x 608, over 480000 pixels", 50, 38, 0, false},
        {"just below the limit", 50, 37, 0, true},
        {"another draw order", 40, 30, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingWorld world(c.w_tiles, c.h_tiles);
        world.room->draw_order = c.order;
        world.room->tile_placements[0].append(
            new TilePlacement(0, 0, test::add_tile(world.game, 1, 16, 16, test::blue)));
        ObjectRefList followed;
        auto target = make_target(64, 64);
        world.running_room->update_view(target.get(), 0, 0, 64, 64, followed, nullptr);
        EXPECT_EQ(world.running_room->background_cache != nullptr, c.cached);
        EXPECT_EQ(colour_at(target, 3, 3), 0x0000FFu);  // plane 0 shows either way
    }
}

TEST(RoomDraw, the_cache_draws_a_static_object_once_and_follows_it_when_moved_or_removed)
{
    DrawingWorld world(8, 8);
    // Placed in the room, as the room's construction runs it: a static
    // solid surface is cycled as well.
    ObjectType* type = soft_static_type(world);
    type->collision_kind = CollisionKind::SOLID_SFC;
    ObjectPlacement* placement = world.place_object(world.room, type, 10, 10);
    // The static solid surface is built from its placement and added to both the object and cycle
    // lists of plane 0, the way the room's construction would add it.
    auto* soft = new ObjectInstance(*placement, world.running_room, nullptr);
    world.running_room->objects[0].append(soft);
    world.running_room->cycled[0].append(soft);
    ASSERT_TRUE(soft->is_passive());
    // A soft-edged tile of plane 0 comes out of the cache as it would be
    // drawn straight onto the view.
    Tile* glass = test::add_tile(world.game, 1, 8, 8, 0);
    SDL_FillRect(glass->picture.get(), nullptr, SDL_MapRGBA(glass->picture->format, 0, 0, 255, 64));
    SDL_SetAlpha(glass->picture.get(), SDL_SRCALPHA, 255);
    world.room->tile_placements[0].append(new TilePlacement(40, 40, glass));

    ObjectRefList followed;
    auto view = [&] {
        auto target = make_target(128, 128, 0x404040);
        world.running_room->update_view(target.get(), 0, 0, 128, 128, followed, nullptr);
        return target;
    };
    auto cached = view();
    ASSERT_TRUE(world.running_room->background_cache);
    auto direct = make_target(128, 128, 0x404040);
    // The cache is taken out so that draw_copy draws every plane directly. Putting it back leaves
    // the room as update_view left it, ready for the later views.
    SurfacePtr cache = std::move(world.running_room->background_cache);
    world.running_room->draw_copy(direct.get(), 0, 0, 128, 128, 0, 0);
    world.running_room->background_cache = std::move(cache);
    const std::pair<int, int> points[] = {{12, 12}, {42, 42}, {0, 0}};
    // Each colour channel may differ by 2 between the cached and direct drawings, leaving room for
    // blending rounding.
    for (auto [x, y] : points) {
        Uint32 a = colour_at(cached, x, y), b = colour_at(direct, x, y);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((a >> shift) & 0xFF), int((b >> shift) & 0xFF), 2) << x << "," << y;
    }
    // Half red over grey once: about 0x9F, twice about 0xCF.
    EXPECT_NEAR(int(colour_at(cached, 12, 12) >> 16), 0x9F, 2);

    soft->set_x(60);  // a script moved it
    auto moved = view();
    // The old spot shows only grey, so the cache no longer holds the object where it stood when
    // the cache was built.
    EXPECT_EQ(colour_at(moved, 12, 12), 0x404040u);
    EXPECT_NEAR(int(colour_at(moved, 62, 12) >> 16), 0x9F, 2);

    // Once the object is removed and deleted, the next view must not show it where it last stood.
    world.running_room->remove_object(soft);
    delete_object(soft);
    auto removed = view();
    EXPECT_EQ(colour_at(removed, 62, 12), 0x404040u);
}

// A moving object on plane 0 must not be baked into the cache. After it moves, its old spot shows
// the blue tile again and the object shows at its new place.
TEST(RoomDraw, plane_zero_moving_objects_are_drawn_over_the_cache)
{
    DrawingWorld world(8, 8);
    world.room->tile_placements[0].append(
        new TilePlacement(0, 0, test::add_tile(world.game, 1, 16, 16, test::blue)));
    ObjectInstance* mover = world.add_object(world.sprite("mover", test::red), 4, 4, 0);
    ObjectRefList followed;
    auto target = make_target(128, 128);
    world.running_room->update_view(target.get(), 0, 0, 128, 128, followed, nullptr);
    ASSERT_TRUE(world.running_room->background_cache);
    EXPECT_EQ(colour_at(target, 6, 6), 0xFF0000u);
    mover->set_x(40);
    target = make_target(128, 128);
    world.running_room->update_view(target.get(), 0, 0, 128, 128, followed, nullptr);
    EXPECT_EQ(colour_at(target, 6, 6), 0x0000FFu);
    EXPECT_EQ(colour_at(target, 42, 6), 0xFF0000u);
}

// Each command is drawn in room coordinates over the planes. The colours keep only the low 8 bits,
// so 0x1FF, 0x100, 0 come out as pure red. A box leaves out its end column and row, and an
// inverted box, a box of no width or an unknown kind draws nothing.
TEST(RoomDraw, draw_commands_land_on_room_pixels_over_the_planes)
{
    struct Case {
        const char* name;
        DrawCommand command;
        std::vector<std::pair<int, int>> painted;  // room pixels
        std::vector<std::pair<int, int>> untouched;
    };
    auto command = [](DrawCommandKind kind, int x1, int y1, int x2, int y2) {
        DrawCommand c;
        c.kind = kind;
        c.x1 = x1;
        c.y1 = y1;
        c.x2 = x2;
        c.y2 = y2;
        c.r = 0x1FF;  // only the low 8 bits count
        c.g = 0x100;
        c.b = 0;
        c.a = 255;
        return c;
    };
    const Case cases[] = {
        {"pixel", command(DrawCommandKind::PIXEL, 50, 20, 0, 0), {{50, 20}}, {{51, 20}}},
        {"line", command(DrawCommandKind::LINE, 40, 10, 44, 14), {{40, 10}, {42, 12}, {44, 14}},
         {{45, 15}}},
        {"box, end excluded", command(DrawCommandKind::BOX, 40, 10, 44, 14),
         {{40, 10}, {43, 13}}, {{44, 13}, {43, 14}}},
        {"box inverted", command(DrawCommandKind::BOX, 44, 14, 40, 10), {}, {{42, 12}}},
        {"box of no width", command(DrawCommandKind::BOX, 40, 10, 40, 14), {}, {{40, 12}}},
        {"unknown kind", command(DrawCommandKind(7), 40, 10, 44, 14), {}, {{40, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingWorld world(8, 8);
        world.running_room->draw_commands.append(new DrawCommand(c.command));
        auto target = make_target(100, 100, 0x0000FF);
        // Room pixel (sx, sy) = (30, 5) at the rectangle's corner (10, 10).
        world.running_room->draw_copy(target.get(), 10, 10, 80, 80, 30, 5);
        // Room pixel (30, 5) lands at target (10, 10), so room (x, y) lands at (x - 30 + 10, y - 5
        // + 10), which is (x - 20, y + 5).
        for (auto [x, y] : c.painted) EXPECT_EQ(colour_at(target, x - 20, y + 5), 0xFF0000u);
        for (auto [x, y] : c.untouched) EXPECT_EQ(colour_at(target, x - 20, y + 5), 0x0000FFu);
    }
}

// The bank goes in x2 and the index in y2. Bank 3 + 256 draws like bank 3, but -253 draws nothing,
// so the bank wraps by 256 without turning negative numbers positive. The green tile is the second
// one added to bank 3 and is drawn by index 1. Index 2 and bank 4 hold nothing.
TEST(RoomDraw, bitmap_commands_draw_a_bank_tile_and_nothing_for_a_missing_one)
{
    DrawingWorld world(8, 8);
    test::add_tile(world.game, 3, 4, 4, test::red);
    test::add_tile(world.game, 3, 4, 4, 0xFF00FF00);
    const std::tuple<int, int, bool> cases[] = {
        {3, 1, true}, {3 + 256, 1, true}, {3, 2, false}, {4, 0, false}, {-253, 1, false}};
    for (auto [bank, index, painted] : cases) {
        SCOPED_TRACE(std::to_string(bank) + "/" + std::to_string(index));
        // Clearing the list between cases leaves exactly one bitmap command per drawing.
        world.running_room->draw_commands.clear();
        auto* c = new DrawCommand();
        c->kind = DrawCommandKind::BITMAP;
        c->x1 = 20;
        c->y1 = 20;
        c->x2 = bank;
        c->y2 = index;
        world.running_room->draw_commands.append(c);
        auto target = make_target(64, 64);
        world.running_room->draw_copy(target.get(), 0, 0, 64, 64, 0, 0);
        EXPECT_EQ(colour_at(target, 21, 21), painted ? 0x00FF00u : 0u);
    }
}

// A room that is 0 wide or 0 high leaves the camera at its earlier 7 and draws nothing, even with
// both axes set to wrap.
TEST(RoomDraw, a_room_of_no_size_draws_nothing_and_leaves_the_camera)
{
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}}) {
        DrawingWorld world(w, h);
        world.room->h_circular = world.room->v_circular = true;
        world.running_room->camera_x = 7;
        ObjectInstance* hero = world.add_object(world.sprite("hero", test::red), 0, 0, 1);
        ObjectRefList followed;
        followed.append(hero);
        auto target = make_target(32, 32);
        world.running_room->update_view(target.get(), 0, 0, 32, 32, followed, nullptr);
        EXPECT_EQ(world.running_room->camera_x, 7);
        EXPECT_EQ(colour_at(target, 1, 1), 0u);
    }
}

}  // namespace
}  // namespace qrv2
