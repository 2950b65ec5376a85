#include "runtime/RoomInstance.h"

#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/script/Action.h"
#include "runtime/ObjectInstance.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/running_world.h"

#include <climits>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::items_of;
using test::join;
using test::RunningWorld;

ObjectPlacement* place(RunningWorld& world, int plane, ObjectType* type)
{
    auto* placement = new ObjectPlacement(0, 0, type, &world.game, world.room, nullptr);
    world.room->object_placements[plane].append(placement);
    return placement;
}

std::vector<int> ids_of(const List<ObjectInstance>& list)
{
    std::vector<int> ids;
    for (ListNode<ObjectInstance>* n = list.first(); n; n = n->next())
        ids.push_back(n->item()->placement_id);
    return ids;
}

TEST(RoomInstance, builds_the_objects_of_its_placements_and_cycles_the_ones_that_act)
{
    RunningWorld world;
    Tile* tile = test::add_tile(world.game, 0);
    ObjectType* wall = test::add_type(world.game, "wall", tile);  // static
    ObjectType* floor = test::add_type(world.game, "floor", tile);
    floor->collision_kind = CollisionKind::SOLID_SFC;  // static, but cycled
    ObjectType* mover = test::add_type(world.game, "mover", tile);
    mover->active = true;
    int wall_id = place(world, 1, wall)->id;
    int floor_id = place(world, 1, floor)->id;
    int mover_id = place(world, 3, mover)->id;

    RoomInstance room(world.room, world.running_map, &world.running);
    EXPECT_EQ(ids_of(room.objects[1]), (std::vector<int>{wall_id, floor_id}));
    EXPECT_EQ(ids_of(room.cycled[1]), (std::vector<int>{floor_id}));
    EXPECT_EQ(ids_of(room.objects[3]), (std::vector<int>{mover_id}));
    EXPECT_EQ(ids_of(room.cycled[3]), (std::vector<int>{mover_id}));
    EXPECT_FALSE(room.cycled[3].owns());
    EXPECT_EQ(room.cell_count, 16 * 16);
}

TEST(RoomInstance, skips_placements_without_a_type_and_multiroom_objects_already_running)
{
    RunningWorld world;
    Tile* tile = test::add_tile(world.game, 0);
    ObjectType* plain = test::add_type(world.game, "plain", tile);
    ObjectType* roamer = test::add_type(world.game, "roamer", tile);
    roamer->multiroom = true;
    place(world, 0, nullptr);  // a placement whose type did not read
    int plain_id = place(world, 0, plain)->id;
    int roamer_id = place(world, 0, roamer)->id;

    // The world's running room was built before the placements existed;
    // the first room built now runs the roamer, a second one does not.
    auto* first = new RoomInstance(world.room, world.running_map, &world.running);
    world.running_map->active_rooms.append(first);
    EXPECT_EQ(ids_of(first->objects[0]), (std::vector<int>{plain_id, roamer_id}));
    RoomInstance second(world.room, world.running_map, &world.running);
    EXPECT_EQ(ids_of(second.objects[0]), (std::vector<int>{plain_id}));
}

// Counts from a file may be anything: the grid stays between one cell and
// one pixel per cell, within MAX_CELLS, and no box divides by zero.
TEST(RoomInstance, the_grid_keeps_counts_from_a_file_usable)
{
    struct Case {
        const char* name;
        int width, height;  // tiles
        int columns, rows, margin;
        int box[4];
        int grid_columns, grid_rows;
        int cells[4];  // c0, r0, c1, r1
    };
    const Case cases[] = {
        {"a new room's grid", 4, 4, 16, 16, 8, {10, 10, 20, 20}, 16, 16, {0, 0, 7, 7}},
        {"no columns", 4, 4, 0, 16, 0, {40, 40, 44, 44}, 1, 16, {0, 10, 0, 11}},
        {"negative rows", 4, 4, 16, -5, 0, {40, 40, 44, 44}, 16, 1, {10, 0, 11, 0}},
        {"more columns than pixels", 4, 1, 1000, 1000, 0, {10, 3, 12, 5}, 64, 16, {10, 3, 12, 5}},
        {"huge counts", 4000, 4000, INT_MAX, INT_MAX, 0, {0, 0, 0, 0}, 64000, 1, {0, 0, 0, 0}},
        {"a room of size 0", 0, 0, 16, 16, 8, {5, 5, 9, 9}, 1, 1, {0, 0, 0, 0}},
        {"a negative size", -4, -4, 16, 16, 8, {5, 5, 9, 9}, 1, 1, {0, 0, 0, 0}},
        {"far boxes", 4, 4, 16, 16, INT_MAX, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 16, 16,
         {0, 0, 15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        world.room->width_tiles = c.width;
        world.room->height_tiles = c.height;
        world.room->collision_columns = c.columns;
        world.room->collision_rows = c.rows;
        world.room->collision_tolerance = c.margin;
        RoomInstance room(world.room, world.running_map, &world.running);
        EXPECT_EQ(room.grid_columns, c.grid_columns);
        EXPECT_EQ(room.grid_rows, c.grid_rows);
        EXPECT_EQ(room.cell_count, c.grid_columns * c.grid_rows);
        EXPECT_LE(room.cell_count, RoomInstance::MAX_CELLS);
        int cells[4] = {-1, -1, -1, -1};
        room.cells_of(c.box[0], c.box[1], c.box[2], c.box[3], &cells[0], &cells[1], &cells[2],
                      &cells[3]);
        EXPECT_EQ(std::vector<int>(cells, cells + 4), std::vector<int>(c.cells, c.cells + 4));
    }
}

}  // namespace
}  // namespace qrv2
