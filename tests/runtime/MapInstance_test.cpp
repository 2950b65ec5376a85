/*
 * Tests of MapInstance, the running form of a map that keeps its room instances in an active and
 * an inactive list. Each test builds a RunningWorld holding one running map and room, adds objects
 * with join or add_child, drives the map's cycle and checks how the room lists, object lists and
 * game lists change. Room expiry depends on a cycle count, so those tests run under an application
 * whose cycles field the test sets before each map cycle. The remaining tests call single lookups
 * and list methods directly: activate, room_instance, find_by_placement_id, forget_object,
 * contains_object and variable access by name.
 */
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

using test::items_of;
using test::join;
using test::RunningWorld;

// Appends a placement at 0, 0 of the given type to one plane of the room's placements; the type
// may be null, as for a placement whose type failed to read.
void place(Room* room, int plane, ObjectType* type, Game& game)
{
    room->object_placements[plane].append(new ObjectPlacement(0, 0, type, &game, room, nullptr));
}

// Collects the room definitions behind a list of room instances, in list order, so a test can
// compare that list with a plain vector of Room pointers.
std::vector<Room*> definitions_of(const List<RoomInstance>& rooms)
{
    std::vector<Room*> definitions;
    for (ListNode<RoomInstance>* n = rooms.first(); n; n = n->next())
        definitions.push_back(n->item()->definition);
    return definitions;
}

// Five rooms: only busy and late hold an always-active type, on planes 7 and 15; rocks holds an
// inactive type, unread holds a null type and still holds nothing.
TEST(MapInstance, activation_opens_the_rooms_holding_an_always_active_object)
{
    RunningWorld world;
    Room* still = world.room;
    Room* busy = world.add_room(6, 1);
    Room* rocks = world.add_room(10, 1);
    Room* unread = world.add_room(14, 1);
    Room* late = world.add_room(18, 1);
    place(busy, 7, test::block_type(world.game, "walker", true), world.game);
    place(rocks, 0, test::block_type(world.game, "rock", false), world.game);
    place(unread, 0, nullptr, world.game);  // a placement whose type did not read
    place(late, 15, test::block_type(world.game, "bird", true), world.game);
    world.map->variables.append(new Variable("level", 3));

    // A map that is only constructed has no variables; activate copies them from the definition,
    // so the copy is a distinct Variable object.
    MapInstance map(world.map, &world.running);
    EXPECT_TRUE(map.variables.is_empty());
    map.activate(world.map);
    EXPECT_EQ(map.definition, world.map);
    EXPECT_EQ(definitions_of(map.active_rooms), (std::vector<Room*>{busy, late}));
    ASSERT_EQ(map.variables.length(), 1);
    EXPECT_NE(map.variables.get(0), world.map->variables.get(0));

    // Setting level to 9 and activating again brings it back to the definition's 3, with no second
    // variable and no room listed twice.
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

    // With the only instance moved to the inactive list, room_instance builds a second instance
    // and puts it in the active list, leaving the old one in the inactive list.
    map->active_rooms.remove_item(world.running_room);
    map->inactive_rooms.append(world.running_room);
    RoomInstance* second = map->room_instance(world.room);
    EXPECT_NE(second, world.running_room);
    EXPECT_EQ(items_of(map->inactive_rooms.get(0)->objects[0]).size(), 0u);
    EXPECT_EQ(map->active_rooms.get(0), second);
    EXPECT_EQ(map->inactive_rooms.get(0), world.running_room);
}

TEST(MapInstance, a_room_that_nothing_keeps_alive_goes_inactive_after_one_cycle)
{
    struct Case {
        const char* name;
        bool active;
        bool multiroom;
        bool wraps;
        bool stays_active;
    };
    // A room stays active only when an acting object is multiroom or the room wraps; an acting
    // object that stays put, or a multiroom one that is not always active, lets it idle.
    const Case cases[] = {
        {"an empty room", false, false, false, false},
        {"an acting object that stays in its room", true, false, false, false},
        {"an acting multiroom object", true, true, false, true},
        {"an acting object of a wrapping room", true, false, true, true},
        {"a multiroom object that is not always active", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        world.room->h_circular = c.wraps;
        ObjectType* type = test::block_type(world.game, "thing", c.active);
        type->multiroom = c.multiroom;
        type->kind = ObjectKind::TEXT;  // cycled even when not always active
        ObjectInstance* thing = join(world.running_room, 3, type, 8, 8);

        world.running_map->cycle(nullptr, 0);
        EXPECT_EQ(world.running_map->active_rooms.contains(world.running_room), c.stays_active);
        EXPECT_EQ(world.running_map->inactive_rooms.contains(world.running_room), !c.stays_active);
        // Going inactive never takes the object out of its room.
        EXPECT_TRUE(world.running_room->objects[3].contains(thing));
    }
}

// The room idles from the cycle at count 100 on; it expires at the first
// map cycle whose count exceeds its stamp by more than 16.
TEST(MapInstance, an_inactive_room_expires_seventeen_cycles_after_its_last_and_not_one_earlier)
{
    RunningWorld world(test::WorldOptions().run_by_application());
    MapInstance* map = world.running_map;
    world.application->cycles = 100;
    map->cycle(nullptr, 0);
    ASSERT_TRUE(map->inactive_rooms.contains(world.running_room));
    EXPECT_EQ(world.running_room->cycle_stamp, 100);

    struct Step {
        int count;
        bool kept;
    };
    // The stamp is 100: at 116 the count exceeds it by 16 and the room is kept; at 117 it exceeds
    // it by 17 and the room expires.
    for (const Step& step : {Step{101, true}, Step{116, true}, Step{117, false}}) {
        SCOPED_TRACE(step.count);
        world.application->cycles = step.count;
        map->cycle(nullptr, 0);
        EXPECT_EQ(map->inactive_rooms.length(), step.kept ? 1 : 0);
    }
    EXPECT_TRUE(map->active_rooms.is_empty());
}

TEST(MapInstance, without_an_application_idle_rooms_never_expire)
{
    RunningWorld world;
    // With no application there is no cycle count, so forty cycles leave the idle room in the
    // inactive list.
    for (int i = 0; i < 40; ++i) world.running_map->cycle(nullptr, 0);
    EXPECT_EQ(world.running_map->inactive_rooms.get(0), world.running_room);
}

// Expiry deletes the room's objects and the children that live in it but
// hang on objects elsewhere, active or inactive rooms alike; the game
// forgets every one of them first (AddressSanitizer watches the lists).
TEST(MapInstance, an_expiring_room_takes_its_objects_and_the_children_living_in_it)
{
    RunningWorld world(test::WorldOptions().run_by_application());
    MapInstance* map = world.running_map;
    ObjectType* mover = test::block_type(world.game, "mover", true);
    ObjectType* roamer = test::block_type(world.game, "roamer", true);
    roamer->multiroom = true;
    RoomInstance* expiring = world.running_room;
    ObjectInstance* resident = join(expiring, 0, mover, 8, 8);
    RoomInstance* home = map->room_instance(world.add_room(6, 1));
    // owner is multiroom and always active, so home stays active; visitor is owner's free child
    // but lives in the expiring room, while stay lives in home.
    ObjectInstance* owner = join(home, 2, roamer, 8, 8);  // keeps home active
    ObjectInstance* visitor = test::add_child(owner, mover, false, expiring);
    ObjectInstance* stay = test::add_child(owner, mover, false, home);
    RoomInstance* sleeper = world.add_running_room(world.add_room(10, 1), false);
    // With a stamp of 200, a count of 117 is below it, so sleeper is not due to expire.
    sleeper->cycle_stamp = 200;  // not due yet
    ObjectInstance* dreamer = join(sleeper, 0, mover, 8, 8);
    ObjectInstance* guest = test::add_child(dreamer, mover, true, expiring);
    // All four are made characters with names, so the test can check that expiry removes each
    // deleted one from the characters and the name list.
    for (ObjectInstance* watched : {resident, visitor, guest, stay}) {
        world.running.characters.append(watched);
        world.running.player_names.append(copy_text("p"));
    }

    world.application->cycles = 100;
    map->cycle(nullptr, 0);  // the expiring room goes idle at 100
    world.application->cycles = 117;
    // 117 exceeds the stamp of 100 by 17, so the room expires in this cycle and takes resident,
    // visitor and guest, leaving stay alone in both game lists.
    map->cycle(nullptr, 0);

    EXPECT_EQ(items_of(map->inactive_rooms), (std::vector<RoomInstance*>{sleeper}));
    EXPECT_EQ(items_of(owner->independent_children), (std::vector<ObjectInstance*>{stay}));
    EXPECT_TRUE(dreamer->glued_children.is_empty());
    EXPECT_EQ(items_of(world.running.characters), (std::vector<ObjectInstance*>{stay}));
    EXPECT_EQ(world.running.player_names.length(), 1);
}

TEST(MapInstance, find_by_placement_id_searches_the_top_level_objects_of_active_rooms)
{
    RunningWorld world;
    MapInstance* map = world.running_map;
    ObjectType* mover = test::block_type(world.game, "mover", true);
    // Two top-level objects share id 7, on planes 9 and 2; the lookup returns the one on plane 2.
    ObjectInstance* high = join(world.running_room, 9, mover, 0, 0, 7);
    ObjectInstance* low = join(world.running_room, 2, mover, 0, 0, 7);
    test::add_child(low, mover, true)->placement_id = 8;
    RoomInstance* sleeper = world.add_running_room(world.add_room(6, 1), false);
    join(sleeper, 0, mover, 0, 0, 5);
    join(world.running_room, 4, mover);  // placement id -1

    struct Case {
        int id;
        ObjectInstance* found;
    };
    // 8 belongs to a child and 5 to an object in an inactive room, so neither is found; -1, the id
    // of an object joined without one, and the unused 6 give null too.
    for (const Case& c : {Case{7, low}, Case{8, nullptr}, Case{5, nullptr}, Case{-1, nullptr},
                          Case{6, nullptr}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(map->find_by_placement_id(c.id), c.found);
    }
    (void)high;
}

// Boxes are 16 x 16 from the position; the room is 64 x 64 pixels.
TEST(MapInstance, objects_wholly_outside_their_room_are_deleted_but_characters_stay)
{
    struct Case {
        const char* name;
        int x, y;
        bool character;
        bool kept;
    };
    // With 16-pixel boxes, -10 spans -10 to 6 and overlaps the room, while -17 and 65 lie wholly
    // outside it; an object at 64 touches the right edge and is kept.
    const Case cases[] = {
        {"inside", 20, 20, false, true},
        {"across the left edge", -10, 20, false, true},
        {"just touching the right edge", 64, 20, false, true},
        {"left of the room", -17, 20, false, false},
        {"right of the room", 65, 20, false, false},
        {"above the room", 20, -17, false, false},
        {"below the room", 20, 65, false, false},
        {"a character below the room", 20, 65, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        RoomInstance* room = world.running_room;
        ObjectType* mover = test::block_type(world.game, "mover", true);
        // The anchor shares plane 1 with the object, so the test can check that deleting the
        // object leaves other members of the plane alone.
        ObjectInstance* anchor = join(room, 1, mover, 8, 8);
        ObjectInstance* object = join(room, 1, mover, c.x, c.y);
        if (c.character) {
            world.running.characters.append(object);
            world.running.player_names.append(nullptr);
        }
        // A pending plane change for the object is listed, so its deletion must also clear this
        // entry and its place in the cycled list.
        room->plane_changes.append(object);  // taken out with it
        object->object_plane = 1;

        world.running_map->cycle(nullptr, 0);
        EXPECT_EQ(room->objects[1].contains(object), c.kept);
        EXPECT_EQ(room->cycled[1].contains(object), c.kept);
        EXPECT_TRUE(room->objects[1].contains(anchor));
    }
}

TEST(MapInstance, forgetting_an_object_drops_its_overhang_entries_with_their_room_lists)
{
    RunningWorld world;
    MapInstance* map = world.running_map;
    ObjectType* mover = test::block_type(world.game, "mover", true);
    ObjectInstance* gone = join(world.running_room, 0, mover);
    ObjectInstance* other = join(world.running_room, 0, mover);
    // gone takes two of the three entries, each with its own list of rooms, so forgetting it must
    // remove both entries and their parallel room lists, leaving one of each.
    for (ObjectInstance* object : {gone, other, gone}) {
        map->overhanging.append(object);
        auto* rooms = new List<Room>(not_owning);
        rooms->append(world.room);
        map->overhang_rooms.append(rooms);
    }
    map->forget_object(gone);
    EXPECT_EQ(items_of(map->overhanging), (std::vector<ObjectInstance*>{other}));
    EXPECT_EQ(map->overhang_rooms.length(), 1);
    // Forgetting null leaves the lists as they were.
    map->forget_object(nullptr);
    EXPECT_EQ(map->overhanging.length(), 1);
}

TEST(MapInstance, contains_object_looks_into_active_rooms_only)
{
    RunningWorld world;
    MapInstance* map = world.running_map;
    ObjectType* mover = test::block_type(world.game, "mover", true);
    ObjectInstance* parent = join(world.running_room, 5, mover);
    ObjectInstance* child = test::add_child(parent, mover, false);
    RoomInstance* sleeper = world.add_running_room(world.add_room(6, 1), false);
    ObjectInstance* asleep = join(sleeper, 0, mover);

    // The search goes into children of objects in active rooms, but not into inactive rooms; null
    // is never contained.
    EXPECT_TRUE(map->contains_object(parent));
    EXPECT_TRUE(map->contains_object(child));
    EXPECT_FALSE(map->contains_object(asleep));
    EXPECT_FALSE(map->contains_object(nullptr));
}

TEST(MapInstance, a_map_script_that_finishes_never_runs_again)
{
    RunningWorld world;
    MapInstance* map = world.running_map;
    // The world gives the map a script; once a cycle has run it to its end, the map drops it by
    // setting it to null.
    ASSERT_NE(map->script, nullptr);
    map->cycle(nullptr, 0);
    EXPECT_EQ(map->script, nullptr);
}

TEST(MapInstance, maps_and_rooms_read_and_write_their_variables_by_name)
{
    RunningWorld world;
    ObjectInstance* target = join(world.running_room, 0, test::block_type(world.game, "t", true));
    {
        SCOPED_TRACE("map");
        // The shared helper checks reading and writing by name against the map's own variable
        // list, then against the room's.
        test::check_variables_by_name(*world.running_map, world.running_map->variables, target);
    }
    SCOPED_TRACE("room");
    test::check_variables_by_name(*world.running_room, world.running_room->variables, target);
}

}  // namespace
}  // namespace qrv2
