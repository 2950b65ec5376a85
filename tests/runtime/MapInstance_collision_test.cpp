#include "runtime/MapInstance.h"

#include "model/script/Condition.h"
#include "tests/runtime/collision_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace qrv2::test {
namespace {

TEST(MapCollision, rooms_in_rect_lists_the_rooms_a_rectangle_reaches_counting_wraps)
{
    RunningWorld world(WorldOptions().at_grid(0, 0));
    auto room = [&](int gx, int gy, bool h_wraps, bool v_wraps) {
        Room* added = world.add_room(gx, gy);
        added->h_circular = h_wraps;
        added->v_circular = v_wraps;
        return added;
    };
    Room* a = world.room;                // [0, 64) x [0, 64)
    Room* b = room(8, 0, true, false);   // [128, 192), widened to [64, 256)
    Room* c = room(0, 8, false, true);   // rows [128, 192), widened to [64, 256)
    Room* d = room(8, 8, true, true);    // widened both ways
    MapInstance& instance = *world.running_map;
    struct Case {
        const char* name;
        int x, y, w, h;
        std::vector<Room*> expected;
    };
    const Case cases[] = {
        {"inside one room", 10, 10, 8, 8, {a}},
        {"touching its top edge", 10, -8, 8, 8, {}},
        {"one pixel into it", 10, -8, 8, 9, {a}},
        {"within a width left of a room wrapping across", 100, 10, 4, 4, {b}},
        {"within a height above a room wrapping down", 10, 100, 4, 4, {c}},
        {"diagonally off a room wrapping both ways", 70, 70, 4, 4, {d}},
        {"over the whole map, in map order", 0, 0, 256, 256, {a, b, c, d}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        List<Room> rooms{not_owning};
        instance.rooms_in_rect(k.x, k.y, k.w, k.h, rooms);
        EXPECT_EQ(items_of(rooms), k.expected);
    }
}

// The world's room R stands at grid (2, 1), 64 pixels square: map pixels
// [32, 96) x [16, 80).
struct MapScene {
    ObjectType* type_of(CollisionKind kind, Tile* tile, bool multiroom = false)
    {
        ObjectType* type = kind_type(world.game, "t", tile, kind);
        type->multiroom = multiroom;
        return type;
    }
    int flags(ObjectInstance* object, int map_x, int map_y)
    {
        return world.running_map->collision_flags(object, map_x, map_y, false);
    }
    bool is_inactive(const Room* room)
    {
        for (RoomInstance* r : items_of(world.running_map->inactive_rooms))
            if (r->definition == room) return true;
        return false;
    }

    RunningWorld world;
    Tile* square = tile_colliding_everywhere(world.game, 16, 16);
    Tile* small = tile_colliding_everywhere(world.game, 8, 8);
};

TEST(MapCollision, a_multiroom_object_across_a_border_meets_what_the_neighbour_holds)
{
    MapScene scene;
    Room* east = scene.world.add_room(6, 1, 4, 4);  // map [96, 160)
    scene.world.place_tile(east, scene.small, 4, 4);  // map [100, 108) x [20, 28)
    scene.world.place_object(east, scene.type_of(CollisionKind::ITEM, scene.small), 0, 30);
    ObjectInstance* crossing =
        scene.world.add_object(scene.type_of(CollisionKind::ITEM, scene.square, true), 56, 0);

    EXPECT_EQ(scene.flags(crossing, 88, 16), 2);
    EXPECT_TRUE(scene.is_inactive(east));  // built to answer, not running
    EXPECT_EQ(scene.world.running_map->active_rooms.length(), 1);
    EXPECT_EQ(scene.flags(crossing, 88, 40), 0);
    EXPECT_EQ(scene.world.running_map->inactive_rooms.length(), 1);  // the same instance

    // Its objects count as they stand, though it has never been cycled.
    RoomInstance* neighbour = scene.world.running_map->inactive_rooms.first()->item();
    ObjectInstance* coin = neighbour->objects[0].first()->item();
    ObjectRef found;
    auto any = tree<Condition>("TRUE");
    EXPECT_EQ(scene.world.running_map->first_collision(crossing, 90, 40, 32, any.get(), &found,
                                                       false),
              coin);
    EXPECT_EQ(found.get(), coin);
}

TEST(MapCollision, past_the_last_room_lies_the_void_that_blocks_multiroom_objects)
{
    MapScene scene;
    ObjectType* roaming = scene.type_of(CollisionKind::ITEM, scene.square, true);
    ObjectInstance* mover = scene.world.add_object(roaming, 20, 20);
    ObjectInstance* keeper =
        scene.world.add_object(scene.type_of(CollisionKind::ITEM, scene.square), 20, 20);
    // Half past the left edge of R, where no room is.
    EXPECT_EQ(scene.flags(mover, 24, 36), 2);
    EXPECT_EQ(scene.flags(keeper, 24, 36), 0);  // only its own room counts
    EXPECT_EQ(scene.flags(mover, 32, 36), 0);   // touching the edge from inside
    // A neighbour there takes the void away; what it holds still counts.
    Room* west = scene.world.add_room(0, 1, 2, 4);  // map [0, 32) x [16, 80)
    scene.world.place_tile(west, scene.small, 24, 24);  // map [24, 32) x [40, 48)
    EXPECT_EQ(scene.flags(mover, 24, 36), 2);
    EXPECT_EQ(scene.flags(mover, 24, 56), 0);
    // Past the top edge too: the rows leave every room.
    EXPECT_EQ(scene.flags(mover, 40, 12), 2);
}

TEST(MapCollision, in_a_wrapping_room_the_linked_copy_is_tested_where_the_move_takes_it)
{
    MapScene scene;
    scene.world.room->h_circular = true;
    scene.world.place_tile(scene.world.room, scene.small, 12, 0);  // a wall at x [12, 20)
    ObjectType* type = scene.type_of(CollisionKind::ITEM, scene.square);
    ObjectInstance* object = scene.world.add_object(type, 56, 0);  // out past the right edge
    ObjectInstance* copy = scene.world.add_object(type, -8, 0);   // its copy at the left
    copy->wrap_x = 1;
    object->copies.append(copy);
    copy->copies.append(object);
    EXPECT_EQ(scene.flags(object, 32 + 56, 16), 0);
    // Eight pixels on, the copy reaches the wall at the left.
    EXPECT_EQ(scene.flags(object, 32 + 64, 16), 2);
}

TEST(MapCollision, always_active_multiroom_objects_of_other_running_rooms_meet_everyone)
{
    MapScene scene;
    Room* far = scene.world.add_room(20, 20, 4, 4);  // map [320, 384)
    RoomInstance* running = scene.world.run_room(far);
    auto roamer = [&](CollisionKind kind, bool active) {
        ObjectType* type = scene.type_of(kind, scene.square, true);
        type->active = active;
        return join(running, 1, type, 0, 0);
    };
    ObjectInstance* tested =
        scene.world.add_object(scene.type_of(CollisionKind::ITEM, scene.small), 10, 10);
    ObjectInstance* platform = roamer(CollisionKind::SOLID_SFC, true);
    EXPECT_EQ(scene.flags(tested, 324, 324), 64);
    roamer(CollisionKind::SOLID, false);
    EXPECT_EQ(scene.flags(tested, 324, 324), 64);  // not always active
    ObjectInstance* block = roamer(CollisionKind::SOLID, true);
    EXPECT_EQ(scene.flags(tested, 324, 324), 66);
    EXPECT_EQ(scene.flags(tested, 300, 324), 0);
    // Nor does an object meet its own group.
    for (ObjectInstance* member : {block, platform}) {
        member->copies.append(tested);
        tested->copies.append(member);
    }
    EXPECT_EQ(scene.flags(tested, 324, 324), 0);
}

TEST(MapCollision, map_positions_past_the_16_bit_range_compare_exactly)
{
    MapScene scene;
    Room* distant = scene.world.add_room(2047, 0, 4, 4);  // map [32752, 32816)
    scene.world.place_tile(distant, scene.small, 24, 0);  // map [32776, 32784)
    RoomInstance* running = scene.world.run_room(distant);
    ObjectType* type = scene.type_of(CollisionKind::SOLID, scene.small);
    ObjectInstance* a = join(running, 0, type, 12, 0);  // map [32764, 32772)
    ObjectInstance* b = join(running, 0, type, 17, 0);  // map [32769, 32777)
    EXPECT_TRUE(a->collides_with(b, false));
    EXPECT_FALSE(a->collides_with(40, 0, b, false));
    running->cycle(nullptr, 0);
    EXPECT_EQ(scene.flags(a, 32764, 0), 2);
    EXPECT_EQ(scene.flags(a, 32770, 20), 0);
    b->set_x(40);
    EXPECT_EQ(scene.world.running_map->collision_flags(a, 32770, 0, false), 2);  // the tile
}

}  // namespace
}  // namespace qrv2::test
