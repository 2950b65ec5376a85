#include "runtime/RoomInstance.h"

#include "model/records/ObjectPlacement.h"
#include "runtime/ObjectInstance.h"
#include "tests/runtime/running_world.h"

namespace qrv2 {
namespace {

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

}  // namespace
}  // namespace qrv2
