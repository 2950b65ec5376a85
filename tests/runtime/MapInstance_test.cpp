#include "runtime/MapInstance.h"

#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/running_world.h"

#include <vector>

namespace qrv2 {
namespace {

using test::CountingWorld;
using test::items_of;
using test::join;
using test::RunningWorld;

Room* add_room(RunningWorld& world, int grid_x, int grid_y)
{
    auto* room = new Room(world.map, 4, 4);
    room->grid_x = grid_x;
    room->grid_y = grid_y;
    world.map->rooms.append(room);
    return room;
}

void place(Room* room, int plane, ObjectType* type, Game& game)
{
    room->object_placements[plane].append(new ObjectPlacement(0, 0, type, &game, room, nullptr));
}

std::vector<Room*> definitions_of(const List<RoomInstance>& rooms)
{
    std::vector<Room*> definitions;
    for (ListNode<RoomInstance>* n = rooms.first(); n; n = n->next())
        definitions.push_back(n->item()->definition);
    return definitions;
}

TEST(MapInstance, activation_opens_the_rooms_holding_an_always_active_object)
{
    RunningWorld world;
    Room* still = world.room;
    Room* busy = add_room(world, 6, 1);
    Room* rocks = add_room(world, 10, 1);
    Room* unread = add_room(world, 14, 1);
    Room* late = add_room(world, 18, 1);
    place(busy, 7, test::block_type(world.game, "walker", true), world.game);
    place(rocks, 0, test::block_type(world.game, "rock", false), world.game);
    place(unread, 0, nullptr, world.game);  // a placement whose type did not read
    place(late, 15, test::block_type(world.game, "bird", true), world.game);
    world.map->variables.append(new Variable("level", 3));

    MapInstance map(world.map, &world.running);
    EXPECT_TRUE(map.variables.is_empty());
    map.activate(world.map);
    EXPECT_EQ(map.definition, world.map);
    EXPECT_EQ(definitions_of(map.active_rooms), (std::vector<Room*>{busy, late}));
    ASSERT_EQ(map.variables.length(), 1);
    EXPECT_NE(map.variables.get(0), world.map->variables.get(0));

    map.set_int_variable("level", 9);
    map.activate(world.map);  // afresh, and no room twice
    int level = 0;
    map.get_variable("level", &level, nullptr, nullptr);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(map.variables.length(), 1);
    EXPECT_EQ(definitions_of(map.active_rooms), (std::vector<Room*>{busy, late}));
    (void)still;
}

TEST(MapInstance, room_instance_reuses_the_active_instance_and_builds_beside_an_inactive_one)
{
    RunningWorld world;
    MapInstance* map = world.running_map;
    EXPECT_EQ(map->room_instance(world.room), world.running_room);
    EXPECT_EQ(map->active_rooms.length(), 1);

    map->active_rooms.remove_item(world.running_room);
    map->inactive_rooms.append(world.running_room);
    RoomInstance* second = map->room_instance(world.room);
    EXPECT_NE(second, world.running_room);
    EXPECT_EQ(items_of(map->inactive_rooms.get(0)->objects[0]).size(), 0u);
    EXPECT_EQ(map->active_rooms.get(0), second);
    EXPECT_EQ(map->inactive_rooms.get(0), world.running_room);
}

TEST(MapInstance, find_by_placement_id_searches_the_top_level_objects_of_active_rooms)
{
    RunningWorld world;
    MapInstance* map = world.running_map;
    ObjectType* mover = test::block_type(world.game, "mover", true);
    ObjectInstance* high = join(world.running_room, 9, mover, 0, 0, 7);
    ObjectInstance* low = join(world.running_room, 2, mover, 0, 0, 7);
    auto* child = new ObjectInstance(0, 0, 8, mover, world.running_room, nullptr);
    child->parent = low;
    low->glued_children.append(child);
    auto* sleeper = new RoomInstance(add_room(world, 6, 1), map, &world.running);
    map->inactive_rooms.append(sleeper);
    join(sleeper, 0, mover, 0, 0, 5);
    join(world.running_room, 4, mover);  // placement id -1

    struct Case {
        int id;
        ObjectInstance* found;
    };
    for (const Case& c : {Case{7, low}, Case{8, nullptr}, Case{5, nullptr}, Case{-1, nullptr},
                          Case{6, nullptr}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(map->find_by_placement_id(c.id), c.found);
    }
    (void)high;
}

TEST(MapInstance, forgetting_an_object_drops_its_overhang_entries_with_their_room_lists)
{
    RunningWorld world;
    MapInstance* map = world.running_map;
    ObjectType* mover = test::block_type(world.game, "mover", true);
    ObjectInstance* gone = join(world.running_room, 0, mover);
    ObjectInstance* other = join(world.running_room, 0, mover);
    for (ObjectInstance* object : {gone, other, gone}) {
        map->overhanging.append(object);
        auto* rooms = new List<Room>(not_owning);
        rooms->append(world.room);
        map->overhang_rooms.append(rooms);
    }
    map->forget_object(gone);
    EXPECT_EQ(items_of(map->overhanging), (std::vector<ObjectInstance*>{other}));
    EXPECT_EQ(map->overhang_rooms.length(), 1);
    map->forget_object(nullptr);
    EXPECT_EQ(map->overhanging.length(), 1);
}

TEST(MapInstance, maps_and_rooms_read_and_write_their_variables_by_name)
{
    RunningWorld world;
    ObjectInstance* target = join(world.running_room, 0, test::block_type(world.game, "t", true));
    {
        SCOPED_TRACE("map");
        test::check_variables_by_name(*world.running_map, world.running_map->variables, target);
    }
    SCOPED_TRACE("room");
    test::check_variables_by_name(*world.running_room, world.running_room->variables, target);
}

}  // namespace
}  // namespace qrv2
