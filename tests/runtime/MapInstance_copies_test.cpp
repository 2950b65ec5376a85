#include "runtime/MapInstance.h"

#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/world_hash.h"
#include "tests/runtime/collision_world.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/running_world.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qrv2 {
namespace {

using test::items_of;
using test::join;
using test::RunningWorld;

// Rooms are 4 x 4 tiles (64 pixels) unless said; the world's room A lies at
// grid 2, 1 (map pixels 32 to 96) and B right of it at grid 6, 1. Objects
// are 16 x 16 from their position.
struct BorderWorld : RunningWorld {
    explicit BorderWorld(const test::WorldOptions& options = {}) : RunningWorld(options)
    {
        b = add_room(6, 1);
        crate = test::block_type(game, "crate", true);
        crate->multiroom = true;
    }

    // The running instance of room in the map, or null.
    RoomInstance* instance_of(Room* room)
    {
        for (const List<RoomInstance>* rooms : {&running_map->active_rooms,
                                                &running_map->inactive_rooms})
            for (ListNode<RoomInstance>* n = rooms->first(); n; n = n->next())
                if (n->item()->definition == room) return n->item();
        return nullptr;
    }

    // The members of the object's group that the room's plane lists hold.
    static std::vector<ObjectInstance*> members_in(RoomInstance* room, ObjectInstance* object)
    {
        std::vector<ObjectInstance*> found;
        for (const List<ObjectInstance>& plane : room->objects)
            for (ListNode<ObjectInstance>* n = plane.first(); n; n = n->next())
                if (n->item()->is_linked_to(object)) found.push_back(n->item());
        return found;
    }

    Room* b;
    ObjectType* crate;
};

TEST(MapCopies, a_multiroom_object_crossing_a_border_lives_on_as_its_copy_in_the_neighbour)
{
    BorderWorld world;
    MapInstance* map = world.running_map;
    RoomInstance* a = world.running_room;
    ObjectInstance* crate = join(a, 3, world.crate, 56, 20);

    map->cycle(nullptr, 0);  // 8 pixels stick into B, which does not run yet
    RoomInstance* b = world.instance_of(world.b);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(map->active_rooms.contains(b));
    std::vector<ObjectInstance*> in_b = BorderWorld::members_in(b, crate);
    ASSERT_EQ(in_b.size(), 1u);
    ObjectInstance* copy = in_b[0];
    EXPECT_TRUE(b->objects[3].contains(copy));  // the plane of the source
    EXPECT_TRUE(b->cycled[3].contains(copy));
    EXPECT_EQ(copy->x, -8);  // the same map point
    EXPECT_EQ(copy->y, 20);
    EXPECT_EQ(items_of(crate->copies), std::vector<ObjectInstance*>{copy});

    map->cycle(nullptr, 0);  // still across: no second copy
    EXPECT_EQ(BorderWorld::members_in(b, crate).size(), 1u);
    EXPECT_EQ(items_of(map->active_rooms), (std::vector<RoomInstance*>{a, b}));

    // Wholly inside B: the former self goes, the copy lives on; A, which it
    // kept alive up to then, idles from the cycle after.
    crate->set_x(70);
    crate->update_copies();
    map->cycle(nullptr, 0);
    EXPECT_TRUE(a->objects[3].is_empty());
    EXPECT_TRUE(copy->copies.is_empty());
    EXPECT_EQ(copy->x, 6);
    EXPECT_TRUE(map->active_rooms.contains(a));
    map->cycle(nullptr, 0);
    EXPECT_TRUE(map->inactive_rooms.contains(a));
    EXPECT_TRUE(map->active_rooms.contains(b));
}

// A multiroom object walks from A into B, where its copy lives on with
// copies of its children, glued and independent, at two depths: they live in
// B with the copy, and A's expiry takes none of them.
TEST(MapCopies, an_object_that_walked_on_keeps_its_childrens_copies_past_the_old_rooms_expiry)
{
    BorderWorld world(test::WorldOptions().run_by_application());
    MapInstance* map = world.running_map;
    RoomInstance* a = world.running_room;
    ObjectType* arm = test::block_type(world.game, "arm", true);
    ObjectInstance* crate = join(a, 0, world.crate, 56, 20);
    test::add_child(test::add_child(crate, arm, true), arm, true);
    test::add_child(test::add_child(crate, arm, false), arm, false);

    world.application->cycles = 1;
    map->cycle(nullptr, 0);  // across the border: its copy in B
    ASSERT_EQ(crate->copies.length(), 1);
    ObjectInstance* copy = crate->copies.get(0);
    RoomInstance* b = copy->room;
    crate->set_x(70);  // wholly in B
    crate->update_copies();
    for (int cycle = 2; cycle <= 40; ++cycle) {
        world.application->cycles = cycle;
        map->cycle(nullptr, 0);
    }

    ASSERT_EQ(items_of(map->active_rooms), std::vector<RoomInstance*>{b});
    EXPECT_TRUE(map->inactive_rooms.is_empty());  // A expired at cycle 20
    for (const List<ObjectInstance>* children : {&copy->glued_children,
                                                 &copy->independent_children}) {
        SCOPED_TRACE(children == &copy->glued_children ? "glued" : "independent");
        ASSERT_EQ(children->length(), 1);
        ObjectInstance* child = children->get(0);
        EXPECT_EQ(child->room, b);
        const List<ObjectInstance>& grandchildren = children == &copy->glued_children
                                                        ? child->glued_children
                                                        : child->independent_children;
        ASSERT_EQ(grandchildren.length(), 1);
        EXPECT_EQ(grandchildren.get(0)->room, b);
    }
}

TEST(MapCopies, a_neighbour_reached_by_an_object_stays_or_becomes_active_with_one_copy)
{
    for (bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "inactive neighbour" : "idle neighbour");
        BorderWorld world;
        MapInstance* map = world.running_map;
        RoomInstance* neighbour = world.add_running_room(world.b, !asleep);
        ObjectInstance* crate = join(world.running_room, 0, world.crate, 56, 20);

        map->cycle(nullptr, 0);
        EXPECT_EQ(items_of(map->active_rooms),
                  (std::vector<RoomInstance*>{world.running_room, neighbour}));
        EXPECT_TRUE(map->inactive_rooms.is_empty());
        std::vector<ObjectInstance*> copies = BorderWorld::members_in(neighbour, crate);
        ASSERT_EQ(copies.size(), 1u);

        // A copy that is there already is enough, whatever its plane.
        neighbour->objects[0].remove_item(copies[0]);
        neighbour->cycled[0].remove_item(copies[0]);
        neighbour->objects[6].append(copies[0]);
        neighbour->cycled[6].append(copies[0]);
        map->cycle(nullptr, 0);
        EXPECT_EQ(BorderWorld::members_in(neighbour, crate), copies);
    }
}

TEST(MapCopies, wrap_copies_at_the_edges_and_corners_of_a_room_wrapping_both_ways)
{
    using Copy = std::tuple<int, int, int, int>;  // wrap_x, wrap_y, x, y
    struct Case {
        const char* name;
        int x, y;
        std::vector<Copy> copies;
    };
    // The room is 20 x 4 tiles: 320 x 64 pixels.
    const Case cases[] = {
        {"inside", 20, 20, {}},
        {"left edge", -4, 20, {{-1, 0, 316, 20}}},
        {"right edge", 312, 20, {{1, 0, -8, 20}}},
        {"top edge", 20, -4, {{0, -1, 20, 60}}},
        {"bottom edge", 20, 56, {{0, 1, 20, -8}}},
        {"top left corner", -4, -4, {{-1, 0, 316, -4}, {0, -1, -4, 60}, {-1, -1, 316, 60}}},
        {"bottom right corner", 312, 56, {{1, 0, -8, 56}, {0, 1, 312, -8}, {1, 1, -8, -8}}},
        {"top right corner", 312, -4, {{1, 0, -8, -4}, {0, -1, 312, 60}, {1, -1, -8, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        world.room->width_tiles = 20;
        world.room->h_circular = true;
        world.room->v_circular = true;
        ObjectType* ball = test::block_type(world.game, "ball", true);
        RoomInstance* room = world.running_room;
        ObjectInstance* object = join(room, 2, ball, c.x, c.y);

        for (int cycle = 0; cycle < 2; ++cycle) {  // the second one adds nothing
            world.running_map->cycle(nullptr, 0);
            std::vector<Copy> found;
            for (ObjectInstance* copy : items_of(room->objects[2]))
                if (copy != object) {
                    EXPECT_TRUE(copy->is_linked_to(object));
                    found.emplace_back(copy->wrap_x, copy->wrap_y, copy->x, copy->y);
                }
            std::vector<Copy> expected = c.copies;
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(found, expected);
        }

        // Back inside, the copies stand wholly outside and are retired.
        object->set_x(100);
        object->set_y(20);
        object->update_copies();
        world.running_map->cycle(nullptr, 0);
        EXPECT_EQ(items_of(room->objects[2]), std::vector<ObjectInstance*>{object});
        EXPECT_TRUE(object->copies.is_empty());
    }
}

// A body in a room of 20 x 4 tiles (320 x 64 pixels) that wraps both ways,
// with two children and two grandchildren, each 8 x 8, of its own colour
// and colliding on every pixel, drawn (relative to the body's place):
//   body  0, 0   tail  8, 0   spark 16, 0
//   arm   0, 8   claw  8, 8
// The arm is glued to the body and drawn 8 below it; the spark is a free
// child of the arm, 16 right of it; the tail a free child 8 right of the
// body; the claw is glued to the tail and drawn 8 below it.
struct WrapFamily : RunningWorld {
    WrapFamily(int x, int y) : RunningWorld(test::WorldOptions().room_size(20, 4))
    {
        room->h_circular = true;
        room->v_circular = true;
        body = join(running_room, 1, part_type("body", 0x00FF00), x, y);
        arm = test::add_child(body, part_type("arm", 0x0000FF, 8), true);
        tail = test::add_child(body, part_type("tail", 0xFFFF00), false);
        tail->set_x(x + 8);
        claw = test::add_child(tail, part_type("claw", 0xFF00FF, 8), true);
        spark = test::add_child(arm, part_type("spark", 0x00FFFF), false);
        spark->set_x(x + 16);
    }

    // An always-active type of kind showing a size x size tile of colour
    // that collides on every pixel, drawn below pixels under its position,
    // in its one state.
    ObjectType* part_type(const char* name, Uint32 colour, int below = 0, int size = 8,
                          CollisionKind kind = CollisionKind::ITEM)
    {
        test::Surface image(
            SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        SDL_FillRect(image.get(), nullptr, colour);
        auto* tile = new Tile(0, 0, size, size, image.get(), nullptr);
        tile->set_collision_mode(TileCollisionMode::FULL, image.get());
        game.tile_banks[0].append(tile);
        ObjectType* type = test::add_type(game, name, tile, 0, -below);
        type->active = true;
        type->collision_kind = kind;
        test::add_user_state(type, {test::loop_animation({0})});
        return type;
    }

    // The body's copy with these wrap counters, or null.
    ObjectInstance* copy_with(int wrap_x, int wrap_y)
    {
        for (ObjectInstance* copy : items_of(body->copies))
            if (copy->wrap_x == wrap_x && copy->wrap_y == wrap_y) return copy;
        return nullptr;
    }

    ObjectInstance* body;
    ObjectInstance* arm;
    ObjectInstance* tail;
    ObjectInstance* claw;
    ObjectInstance* spark;
};

// Every descendant of copy is linked to the descendant of source in the
// same place of the same list, in copy's room, and stands dx, dy from it.
void expect_descendants_follow(ObjectInstance* source, ObjectInstance* copy, int dx, int dy,
                               int* compared)
{
    for (bool glued : {true, false}) {
        SCOPED_TRACE(glued ? "glued" : "free");
        std::vector<ObjectInstance*> theirs =
            items_of(glued ? source->glued_children : source->independent_children);
        std::vector<ObjectInstance*> mine =
            items_of(glued ? copy->glued_children : copy->independent_children);
        ASSERT_EQ(mine.size(), theirs.size());
        for (std::size_t i = 0; i < mine.size(); ++i) {
            SCOPED_TRACE(theirs[i]->type->name);
            EXPECT_TRUE(mine[i]->is_linked_to(theirs[i]));
            EXPECT_EQ(mine[i]->room, copy->room);
            EXPECT_EQ(mine[i]->x, theirs[i]->x + dx);
            EXPECT_EQ(mine[i]->y, theirs[i]->y + dy);
            ++*compared;
            expect_descendants_follow(theirs[i], mine[i], dx, dy, compared);
        }
    }
}

TEST(MapCopies, a_wrap_copy_s_children_and_grandchildren_stand_a_room_size_away_with_it)
{
    struct Case {
        const char* name;
        int x, y;
        std::vector<std::pair<int, int>> counters;  // of the copies
    };
    const Case cases[] = {
        {"right edge", 316, 20, {{1, 0}}},
        {"left edge", -4, 20, {{-1, 0}}},
        {"bottom edge", 100, 60, {{0, 1}}},
        {"top edge", 100, -4, {{0, -1}}},
        {"top left corner", -4, -4, {{-1, 0}, {0, -1}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrapFamily world(c.x, c.y);
        for (int cycle = 0; cycle < 2; ++cycle) {  // made, then kept in step
            SCOPED_TRACE(cycle);
            world.running_map->cycle(nullptr, 0);
            ASSERT_EQ(world.body->copies.length(), static_cast<int>(c.counters.size()));
            for (auto [wrap_x, wrap_y] : c.counters) {
                ObjectInstance* copy = world.copy_with(wrap_x, wrap_y);
                ASSERT_NE(copy, nullptr) << wrap_x << "," << wrap_y;
                // A counter one more: a room size further left (up).
                EXPECT_EQ(copy->x, c.x - 320 * wrap_x);
                EXPECT_EQ(copy->y, c.y - 64 * wrap_y);
                int compared = 0;
                expect_descendants_follow(world.body, copy, -320 * wrap_x, -64 * wrap_y,
                                          &compared);
                EXPECT_EQ(compared, 4);
            }
        }
    }
}

// Whichever member of the body's group runs, its whole family runs with it,
// on either side of the edge: every state timer counts every cycle.
TEST(MapCopies, a_wrap_copy_s_family_runs_every_cycle_with_whichever_member_runs)
{
    const struct {
        const char* name;
        int x, y;
    } cases[] = {
        {"right edge", 316, 20},
        {"left edge", -4, 20},
        {"bottom edge", 100, 60},
        {"top edge", 100, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WrapFamily world(c.x, c.y);
        for (int cycle = 0; cycle < 6; ++cycle) world.running_map->cycle(nullptr, 0);
        ASSERT_EQ(world.body->copies.length(), 1);
        for (ObjectInstance* member :
             {world.body, world.arm, world.tail, world.claw, world.spark}) {
            SCOPED_TRACE(member->type->name);
            EXPECT_EQ(member->state_timer, 6);
            for (ObjectInstance* copy : items_of(member->copies)) EXPECT_EQ(copy->state_timer, 6);
        }
    }
}

// Over the right edge, the room's copy drawn at its left edge shows the
// body's wrap copy with all of its family.
TEST(MapCopies, the_far_side_of_a_wrapping_room_draws_a_wrap_copy_with_its_children)
{
    WrapFamily world(316, 20);
    world.running_map->cycle(nullptr, 0);
    ASSERT_NE(world.copy_with(1, 0), nullptr);
    auto target = test::make_target(24, 16, 0x808080);
    // Room pixels -4 to 20 across, 20 to 36 down.
    world.running_room->draw_copy(target.get(), 0, 0, 24, 16, -4, 20);
    const struct {
        const char* name;
        int x, y;
        Uint32 colour;
    } points[] = {
        {"body", 4, 4, 0x00FF00},  {"tail", 12, 4, 0xFFFF00}, {"spark", 20, 4, 0x00FFFF},
        {"arm", 4, 12, 0x0000FF},  {"claw", 12, 12, 0xFF00FF}, {"nothing", 20, 12, 0x808080},
    };
    for (const auto& point : points)
        EXPECT_EQ(test::colour_at(target, point.x, point.y), point.colour) << point.name;
}

// On the far side, an object touching a child of the wrap copy meets it,
// and the body meets a wall there through it.
TEST(MapCopies, the_far_side_of_a_wrapping_room_collides_with_a_wrap_copy_s_children)
{
    struct Case {
        const char* name;
        int x, y;                      // the body
        ObjectInstance* WrapFamily::*descendant;
        int at_x, at_y;                // a 2 x 2 pin and wall there
    };
    const Case cases[] = {
        {"right edge, glued child", 316, 20, &WrapFamily::arm, 1, 31},
        {"right edge, free child", 316, 20, &WrapFamily::tail, 7, 23},
        {"right edge, glued grandchild", 316, 20, &WrapFamily::claw, 7, 31},
        {"right edge, free grandchild", 316, 20, &WrapFamily::spark, 15, 23},
        {"bottom edge, glued child", 100, 60, &WrapFamily::arm, 103, 7},
        {"bottom edge, glued grandchild", 100, 60, &WrapFamily::claw, 111, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrapFamily world(c.x, c.y);
        RoomInstance* room = world.running_room;
        ObjectInstance* pin = join(room, 2, world.part_type("pin", 0xFFFFFF, 0, 2), c.at_x, c.at_y);
        join(room, 2, world.part_type("wall", 0xFFFFFF, 0, 2, CollisionKind::SOLID), c.at_x,
             c.at_y);
        // The copy is made, then filed in the room's collision grid.
        world.running_map->cycle(nullptr, 0);
        world.running_map->cycle(nullptr, 0);
        ObjectInstance* descendant = world.*c.descendant;

        int mx = 0, my = 0;
        pin->map_position(&mx, &my);
        ObjectInstance* hit = world.running_map->first_collision(
            pin, mx, my, static_cast<int>(CollisionKind::ITEM), nullptr, nullptr, true);
        EXPECT_TRUE(hit && hit != descendant && hit->is_linked_to(descendant));

        EXPECT_EQ(world.running_map->collides_here(world.body, true),
                  static_cast<int>(CollisionKind::SOLID));
    }
}

// Four players: ann and bob stand wholly right of room A (ann of a
// multiroom type), cid inside it, dan above it.
TEST(MapCopies, players_leaving_in_one_cycle_switch_to_their_copies_or_leave_with_their_names)
{
    BorderWorld world;
    ObjectType* stone = test::block_type(world.game, "stone", true);
    RoomInstance* a = world.running_room;
    const char* names[] = {"ann", "bob", "cid", "dan"};
    ObjectInstance* ann = join(a, 0, world.crate, 70, 20);
    ObjectInstance* bob = join(a, 0, stone, 70, 20);
    ObjectInstance* cid = join(a, 0, stone, 20, 20);
    ObjectInstance* dan = join(a, 0, stone, 20, -30);
    ObjectInstance* players[] = {ann, bob, cid, dan};
    for (int i = 0; i < 4; ++i) {
        players[i]->input_index = i;
        world.running.characters.append(players[i]);
        world.running.player_names.append(copy_text(names[i]));
    }
    ObjectInstance* window = test::add_game_window(world.game, world.running);
    window->focus.append(ann);
    window->focus.append(cid);

    world.running.cycle(nullptr, 0);
    RoomInstance* b = world.instance_of(world.b);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(ann->copies.length(), 1);
    ObjectInstance* ann_copy = ann->copies.get(0);
    EXPECT_EQ(ann_copy->room, b);
    EXPECT_EQ(ann_copy->input_index, 0);
    EXPECT_EQ(items_of(world.running.characters), (std::vector<ObjectInstance*>{ann_copy, cid}));
    ASSERT_EQ(world.running.player_names.length(), 2);
    EXPECT_STREQ(world.running.player_names.get(0), "ann");
    EXPECT_STREQ(world.running.player_names.get(1), "cid");
    EXPECT_EQ(items_of(window->focus), (std::vector<ObjectInstance*>{ann_copy, cid}));

    // No longer a character, ann's former self goes; bob and dan, outside
    // with nobody to play them, go too.
    world.running.cycle(nullptr, 0);
    EXPECT_EQ(items_of(a->objects[0]), std::vector<ObjectInstance*>{cid});
    EXPECT_TRUE(ann_copy->copies.is_empty());
    EXPECT_EQ(items_of(window->focus), (std::vector<ObjectInstance*>{ann_copy, cid}));
}

TEST(MapCopies, a_game_window_follows_the_copy_of_an_object_that_left_its_room)
{
    BorderWorld world;
    ObjectInstance* crate = join(world.running_room, 0, world.crate, 56, 20);
    ObjectInstance* window = test::add_game_window(world.game, world.running);
    window->focus.append(crate);
    world.running.cycle(nullptr, 0);
    ASSERT_EQ(crate->copies.length(), 1);
    ObjectInstance* copy = crate->copies.get(0);
    EXPECT_EQ(items_of(window->focus), std::vector<ObjectInstance*>{crate});

    crate->set_x(70);  // wholly in B, and no character in sight
    crate->update_copies();
    world.running.cycle(nullptr, 0);
    EXPECT_TRUE(world.running_room->objects[0].is_empty());
    EXPECT_EQ(items_of(window->focus), std::vector<ObjectInstance*>{copy});
}

// A map of three rooms that scripts keep busy: in A (the records' room),
// between a floor and walls, a platform wanders and carries a falling
// pushable box; a multiroom ball wanders across the border between A and B;
// in W, which wraps round left to right, a runner keeps going right. All
// moves go through the random generator, so two runs must agree cycle by
// cycle.
struct BusyMap : test::WorldRecords {
    BusyMap()
        : test::WorldRecords(test::WorldOptions().room_size(8, 8).at_grid(0, 0).map_named("busy"))
    {
        add_room(8, 0, 8, 8);
        Room* w = add_room(0, 8, 8, 4);
        w->h_circular = true;

        ObjectType* wall = solid_type("wall", CollisionKind::SOLID);
        wall->active = false;
        for (int i = 0; i < 8; ++i) place_object(room, wall, 16 * i, 112);
        for (int j = 0; j < 7; ++j) place_object(room, wall, 0, 16 * j);

        ObjectType* platform = mover("platform", CollisionKind::SOLID,
                                     "MOVE ( RANDOM ( INTEGER -300 , INTEGER 300 ) , "
                                     "RANDOM ( INTEGER -200 , INTEGER 200 ) )");
        place_object(room, platform, 40, 80);
        ObjectType* box =
            mover("box", CollisionKind::ITEM, "MOVE ( INTEGER 0 , INTEGER 150 )");
        box->pushable = true;
        place_object(room, box, 44, 60);
        ObjectType* ball = mover("ball", CollisionKind::SOLID_SFC,
                                 "MOVE ( RANDOM ( INTEGER -400 , INTEGER 450 ) , "
                                 "RANDOM ( INTEGER -100 , INTEGER 100 ) )");
        ball->multiroom = true;
        place_object(room, ball, 110, 40);
        ObjectType* runner = mover("runner", CollisionKind::ITEM, "MOVE ( INTEGER 250 , INTEGER 0 )");
        place_object(w, runner, 100, 20);
    }

    // An always-active 16 x 16 type that collides on every pixel.
    ObjectType* solid_type(const char* name, CollisionKind kind)
    {
        return test::kind_type(game, name, test::tile_colliding_everywhere(game, 16, 16), kind);
    }

    // An always-active type with test collision whose one state repeats
    // step every cycle.
    ObjectType* mover(const char* name, CollisionKind kind, const std::string& step)
    {
        ObjectType* type = solid_type(name, kind);
        type->test_collision = true;
        test::add_user_state(type, {},
                             "WHILE ( TRUE ) { SEQ ( " + step + " , PAUSE ( INTEGER 1 ) ) }");
        return type;
    }

};

// The hash of every cycle, and how many cycles showed linked copies and
// carried riders.
struct BusyRun {
    std::vector<std::uint64_t> hashes;
    int with_copies = 0;
    int with_carriers = 0;
};

BusyRun run_busy_map(Game& game, Room* start, int cycles)
{
    GameInstance running(&game);
    running.room_instance(start);
    BusyRun run;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        running.cycle(nullptr, 0);
        running.step_texts().clear();
        run.hashes.push_back(world_hash(running));
        bool copies = false;
        bool carriers = false;
        for (ListNode<MapInstance>* m = running.maps.first(); m; m = m->next())
            for (ListNode<RoomInstance>* r = m->item()->active_rooms.first(); r; r = r->next())
                for (const List<ObjectInstance>& plane : r->item()->objects)
                    for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next()) {
                        copies |= !o->item()->copies.is_empty();
                        carriers |= !o->item()->carriers.is_empty();
                    }
        run.with_copies += copies;
        run.with_carriers += carriers;
    }
    return run;
}

TEST(MapCopies, a_run_with_collisions_copies_and_platforms_hashes_the_same_every_time)
{
    BusyMap busy;
    BusyRun first = run_busy_map(busy.game, busy.room, 1000);
    BusyRun second = run_busy_map(busy.game, busy.room, 1000);
    EXPECT_GT(first.with_copies, 100);
    EXPECT_GT(first.with_carriers, 10);
    EXPECT_EQ(first.hashes, second.hashes);
}

// Linking finds a group's members in a room from the group itself, and a
// leaving object is taken out of the grid cells it was listed in: over many
// cycles of random moves in a room that wraps both ways, where copies
// appear, move and vanish, both agree with a search of every list.
TEST(MapCopies, members_and_grid_cells_agree_with_a_search_of_the_room_over_random_moves)
{
    test::WorldRecords records(test::WorldOptions().room_size(8, 8));  // 128 x 128 pixels
    records.room->h_circular = true;
    records.room->v_circular = true;
    records.room->collision_columns = 4;
    records.room->collision_rows = 4;
    ObjectType* ball = test::block_type(records.game, "ball", true);
    ObjectType* roamer = test::block_type(records.game, "roamer", true);
    roamer->multiroom = true;
    test::WorldRun run(records, false);
    MapInstance* map = run.running_map;
    RoomInstance* room = run.running_room;
    std::mt19937 random(11);
    auto number = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int i = 0; i < 24; ++i)
        join(room, number(0, 3), i % 5 ? ball : roamer, number(-12, 124), number(-12, 124));

    // The members of the group that the cycled lists hold, in their order.
    auto searched = [&](ObjectInstance* object, bool all) {
        std::vector<ObjectInstance*> found;
        for (const List<ObjectInstance>& plane : room->cycled)
            for (ListNode<ObjectInstance>* n = plane.first(); n; n = n->next())
                if (n->item()->is_linked_to(object) && (all || found.empty()))
                    found.push_back(n->item());
        return found;
    };
    auto expect_members = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<ObjectInstance*> members;
        for (const List<ObjectInstance>& plane : room->objects)
            for (ObjectInstance* object : items_of(plane))
                for (bool all : {true, false}) {
                    map->linked_members(*room, *object, all, members);
                    ASSERT_EQ(members, searched(object, all));
                }
    };
    // Every cell lists only objects the room holds.
    auto expect_cells_held = [&] {
        std::vector<ObjectInstance*> held;
        for (const List<ObjectInstance>& plane : room->objects)
            for (ObjectInstance* object : items_of(plane)) held.push_back(object);
        for (const std::unique_ptr<GridCell[]>* cells :
             {&room->origin_cells, &room->top_cells, &room->left_cells, &room->inner_cells})
            for (int i = 0; i < room->cell_count; ++i)
                for (ObjectInstance* listed : (*cells)[i].items())
                    ASSERT_NE(std::find(held.begin(), held.end(), listed), held.end());
    };
    auto cells_without = [&](const ObjectInstance* gone) {
        std::vector<std::vector<ObjectInstance*>> listed;
        for (const std::unique_ptr<GridCell[]>* cells :
             {&room->origin_cells, &room->top_cells, &room->left_cells, &room->inner_cells})
            for (int i = 0; i < room->cell_count; ++i) {
                listed.emplace_back();
                for (ObjectInstance* entry : (*cells)[i].items())
                    if (entry != gone) listed.back().push_back(entry);
            }
        return listed;
    };

    int most_members = 0;
    for (int cycle = 0; cycle < 300; ++cycle) {
        for (const List<ObjectInstance>& plane : room->objects) {
            for (ObjectInstance* object : items_of(plane)) {
                if (number(0, 3) != 0) continue;
                object->set_x(object->x + number(-20, 20));
                object->set_y(object->y + number(-20, 20));
                if (number(0, 9) == 0) object->set_int_variable("object_plane", number(0, 3));
                object->update_copies();
            }
        }
        map->cycle(nullptr, 0);
        expect_members("with the linking's own ranks");
        map->forget_ranks();
        expect_members("ranked afresh");
        expect_cells_held();
        for (const List<ObjectInstance>& plane : room->objects)
            for (ObjectInstance* object : items_of(plane))
                most_members = std::max(most_members, int(searched(object, true).size()));

        // One that moved since the grid was filled leaves the room.
        if (cycle % 10 == 5) {
            ObjectInstance* leaving = nullptr;
            for (int p = number(0, 3); !leaving; p = (p + 1) % 4)
                if (room->cycled[p].first()) leaving = room->cycled[p].first()->item();
            ASSERT_NE(leaving, nullptr);
            leaving->set_x(leaving->x + 40);
            const auto expected = cells_without(leaving);
            room->remove_object(leaving);
            EXPECT_EQ(cells_without(nullptr), expected);
            delete_object(leaving);
            join(room, number(0, 3), ball, number(-12, 124), number(-12, 124));
        }
    }
    EXPECT_GE(most_members, 4);  // corners were crossed
}

}  // namespace
}  // namespace qrv2
