/*
 * Tests collision-checked movement of an object instance: stepping out of overlaps, checked moves
 * that stop at obstacles, solid surfaces, frame changes, script-driven falls and objects without a
 * room. The Movement fixture makes obstacles as tiles that collide everywhere, plus an 8 x 8 ITEM
 * mover with test_collision set on both its type and itself. Its move() helper calls begin_cycle
 * before it sets the new position and before move_checked. This order means the check runs from
 * where the object stood when the cycle began.
 */
#include "runtime/ObjectInstance.h"

#include "tests/runtime/collision_world.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qrv2::test {
namespace {

// Obstacles are tiles of a full-speed plane of the world's 64 by 64 room,
// given as (x, y, w, h); the moving object is an 8 by 8 (or w by h) square
// that tests collisions.
struct Movement {
    void wall(int x, int y, int w, int h)
    {
        world.place_tile(world.room, tile_colliding_everywhere(world.game, w, h), x, y);
    }
    ObjectInstance* mover(int x, int y, int w = 8, int h = 8)
    {
        // The mover's picture is a tile that collides over its whole w by h area, so its box is
        // exactly that size.
        ObjectType* type = kind_type(world.game, "m", tile_colliding_everywhere(world.game, w, h),
                                     CollisionKind::ITEM);
        type->test_collision = true;
        ObjectInstance* object = world.add_object(type, x, y);
        object->test_collision = true;
        return object;
    }
    // Moves the object from where it stands to (x, y) in one cycle and
    // checks the move.
    std::pair<int, int> move(ObjectInstance* object, int x, int y)
    {
        // Must come before the position changes so that the cycle's start point is the old
        // position.
        object->begin_cycle();
        object->set_x(x);
        object->set_y(y);
        object->move_checked();
        return {object->x, object->y};
    }

    RunningWorld world;
};

TEST(Movement, step_out_takes_the_nearest_free_place_horizontal_first_right_then_down)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> walls;
        int x, y, w, h;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {"a wide floor overlapped by one pixel: up", {{0, 16, 64, 8}}, 20, 9, 8, 8, {20, 8}},
        {"free one pixel right: right before up", {{0, 16, 21, 8}}, 20, 9, 8, 8, {21, 9}},
        {"a pillar nearer the right edge: right", {{20, 0, 1, 64}}, 17, 20, 8, 8, {21, 20}},
        {"a pillar nearer the left edge: left", {{20, 0, 1, 64}}, 15, 20, 8, 8, {12, 20}},
        {"a line as near above as below: down", {{0, 20, 64, 1}}, 20, 17, 8, 7, {20, 21}},
        {"nothing free within reach: stays", {{0, 0, 64, 64}}, 20, 20, 8, 8, {20, 20}},
        {"overlapping nothing: stays", {{0, 40, 64, 8}}, 20, 20, 8, 8, {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Movement scene;
        for (const std::vector<int>& w : c.walls) scene.wall(w[0], w[1], w[2], w[3]);
        ObjectInstance* object = scene.mover(c.x, c.y, c.w, c.h);
        // A reach of 8 in each direction, so that a full wall leaves no free place.
        object->step_out(8, 8);
        EXPECT_EQ((std::pair<int, int>(object->x, object->y)), c.expected);
    }
}

TEST(Movement, a_checked_move_ends_at_the_last_free_place_of_its_scans)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> walls;
        int from_x, from_y, to_x, to_y;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {"falling onto the ground: the lowest free row", {{0, 40, 64, 8}}, 20, 0, 20, 45, {20, 32}},
        {"a thin ledge passed on the way does not hold it",
         {{0, 6, 64, 1}, {0, 40, 64, 8}},
         20, 0, 20, 45, {20, 32}},
        {"into a wall: the last free column", {{40, 0, 8, 64}}, 10, 10, 45, 10, {32, 10}},
        {"diagonally: the row is scanned in the chosen column",
         {{40, 0, 8, 64}, {0, 40, 40, 24}},
         10, 10, 45, 50, {32, 32}},
        {"a free new place is kept", {{0, 40, 64, 8}}, 20, 0, 20, 20, {20, 20}},
        {"rising into a ceiling: the highest free row", {{0, 0, 64, 8}}, 20, 30, 20, 4, {20, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Movement scene;
        for (const std::vector<int>& w : c.walls) scene.wall(w[0], w[1], w[2], w[3]);
        ObjectInstance* object = scene.mover(c.from_x, c.from_y);
        EXPECT_EQ(scene.move(object, c.to_x, c.to_y), c.expected);
    }
}

TEST(Movement, a_solid_surface_stops_a_fall_unless_the_object_already_stood_in_it)
{
    Movement scene;
    ObjectType* platform =
        kind_type(scene.world.game, "p", tile_colliding_everywhere(scene.world.game, 64, 4),
                  CollisionKind::SOLID_SFC);
    scene.world.add_object(platform, 0, 30);
    ObjectInstance* falling = scene.mover(20, 10);
    // Worked: the platform's top is at 30, so the fall stops at 30 - 8 = 22.
    EXPECT_EQ(scene.move(falling, 20, 28), std::pair(20, 22));
    // Standing in it, it slides on down through it.
    ObjectInstance* inside = scene.mover(40, 25);
    // Spanning 25..32 at the start, this mover already overlaps the platform and so passes on to
    // 28.
    EXPECT_EQ(scene.move(inside, 40, 28), std::pair(40, 28));
    // Up through a surface is no obstacle either.
    ObjectInstance* rising = scene.mover(10, 40);
    EXPECT_EQ(scene.move(rising, 10, 28), std::pair(10, 28));
}

TEST(Movement, a_new_frame_steps_out_of_what_it_overlaps)
{
    Movement scene;
    scene.wall(0, 16, 64, 8);
    ObjectInstance* object = scene.mover(20, 8);
    add_frames(object->type, 2);
    object->type->frame_tiles[1] = tile_colliding_everywhere(scene.world.game, 8, 12);
    object->set_frame(1, 0);
    // Worked: frame 1 is 12 high, so from y 8 it would reach row 20 and overlap the floor at 16 by
    // 4.
    EXPECT_EQ(object->y, 4);  // the taller frame stands 4 pixels higher
    object->test_collision = false;
    object->set_frame(0, 0);
    object->set_y(10);
    object->set_frame(1, 0);
    EXPECT_EQ(object->y, 10);  // not checked without test_collision
}

TEST(Movement, a_scripted_fall_through_the_room_cycle_comes_to_rest_on_the_floor)
{
    Movement scene;
    scene.wall(0, 48, 64, 16);
    ObjectType* type =
        kind_type(scene.world.game, "f", tile_colliding_everywhere(scene.world.game, 8, 8),
                  CollisionKind::ITEM);
    type->test_collision = true;
    // The state script moves down forever, each cycle by the MOVE argument.
    add_user_state(type, {}, "WHILE ( TRUE ) { MOVE ( INTEGER 0 , INTEGER 700 ) }");
    ObjectInstance* falling = scene.world.add_object(type, 30, 3);
    // The fall from y 3 to the resting row of 40 covers 37 pixels, which takes six cycles at seven
    // a cycle, so twelve leave room to settle.
    for (int cycle = 0; cycle < 12; ++cycle) scene.world.running_room->cycle(nullptr, 0);
    // Seven pixels a cycle, stopped on the first free row above the floor.
    EXPECT_EQ((std::pair<int, int>(falling->x, falling->y)), std::pair(30, 40));
}

TEST(Movement, an_object_without_a_room_moves_unchecked)
{
    Movement scene;
    ObjectType* type =
        kind_type(scene.world.game, "i", tile_colliding_everywhere(scene.world.game, 8, 8),
                  CollisionKind::SOLID);
    // Constructed with no room, so every call below must leave the position exactly as it was set.
    ObjectInstance loose(0, 0, -1, type, nullptr, nullptr);
    loose.test_collision = true;
    loose.begin_cycle();
    loose.set_x(30);
    loose.move_checked();
    loose.step_out(8, 8);
    add_frames(type, 2);
    loose.set_frame(1, 0);
    EXPECT_EQ((std::pair<int, int>(loose.x, loose.y)), std::pair(30, 0));
}

}  // namespace
}  // namespace qrv2::test
