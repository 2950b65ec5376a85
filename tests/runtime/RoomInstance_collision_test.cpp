#include "runtime/RoomInstance.h"

#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/BackgroundMask.h"
#include "tests/runtime/collision_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

constexpr auto SOLID = CollisionKind::SOLID;
constexpr auto SOLID_SFC = CollisionKind::SOLID_SFC;
constexpr auto ITEM = CollisionKind::ITEM;
constexpr auto CHARACTER = CollisionKind::CHARACTER;

// A world whose running room has the given collision grid, with tiles to
// build objects of.
struct RoomScene {
    explicit RoomScene(int columns = 16, int rows = 16)
    {
        world.room->collision_columns = columns;
        world.room->collision_rows = rows;
        world.running_map->active_rooms.remove_item(world.running_room);
        delete world.running_room;
        room = world.running_room = world.run_room(world.room);
    }
    ObjectType* type_of(CollisionKind kind, Tile* tile = nullptr)
    {
        return kind_type(world.game, "t", tile ? tile : square, kind);
    }
    ObjectInstance* put(CollisionKind kind, int x, int y, int plane = 0)
    {
        return world.add_object(type_of(kind), x, y, plane);
    }
    // A type that is static: never cycled, drawn into the background.
    ObjectType* static_type(CollisionKind kind)
    {
        ObjectType* type = type_of(kind);
        type->active = false;
        return type;
    }
    // Fills the grid (and builds the background mask) as a cycle's start
    // does.
    void start_cycle() { room->cycle(nullptr, 0); }

    RunningWorld world;
    Tile* square = tile_colliding_everywhere(world.game, 8, 8);
    RoomInstance* room = nullptr;
};

TEST(RoomCollision, flags_answer_what_the_object_would_overlap_with_and_without_grid)
{
    struct Case {
        const char* name;
        std::function<void(RoomScene&, ObjectInstance* tested)> build;
        int expected;
    };
    const Case cases[] = {
        {"nothing there", [](RoomScene&, ObjectInstance*) {}, 0},
        {"a solid surface only", [](RoomScene& s, ObjectInstance*) { s.put(SOLID_SFC, 24, 24); },
         64},
        {"a static SOLID placement, through the background mask",
         [](RoomScene& s, ObjectInstance*) {
             s.world.place_object(s.world.room, s.static_type(SOLID), 24, 24);
         },
         2},
        {"a static SOLID object that joined later is not in the mask",
         [](RoomScene& s, ObjectInstance*) { s.world.add_object(s.static_type(SOLID), 24, 24); },
         0},
        {"a moving SOLID", [](RoomScene& s, ObjectInstance*) { s.put(SOLID, 24, 24); }, 2},
        {"a surface met before a SOLID",
         [](RoomScene& s, ObjectInstance*) {
             s.put(SOLID_SFC, 24, 24, 0);
             s.put(SOLID, 24, 24, 1);
         },
         66},
        {"a SOLID met first ends the test",
         [](RoomScene& s, ObjectInstance*) {
             s.put(SOLID, 24, 24, 0);
             s.put(SOLID_SFC, 24, 24, 1);
         },
         2},
        {"its own linked copy never blocks",
         [](RoomScene& s, ObjectInstance* tested) {
             ObjectInstance* copy = s.put(SOLID, 20, 20, 1);
             tested->copies.append(copy);
             copy->copies.append(tested);
         },
         0},
        {"an object showing no frame overlaps nothing",
         [](RoomScene& s, ObjectInstance* tested) {
             tested->assign_frame(-1, 0);
             s.put(SOLID, 20, 20);
             s.world.place_tile(s.world.room, s.square, 20, 20);
         },
         0},
        {"a SOLID in a plane at half speed is not seen",
         [](RoomScene& s, ObjectInstance*) {
             s.world.room->h_speed[2] = 50;
             s.put(SOLID, 24, 24, 2);
         },
         0},
        {"a solid tile of a full-speed plane blocks",
         [](RoomScene& s, ObjectInstance*) { s.world.place_tile(s.world.room, s.square, 27, 27); },
         2},
        {"one of a plane at half speed does not",
         [](RoomScene& s, ObjectInstance*) {
             s.world.room->v_speed[3] = 50;
             s.world.place_tile(s.world.room, s.square, 27, 27, 3);
         },
         0},
    };
    for (const auto& grid : {std::pair{16, 16}, std::pair{1, 1}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (grid.first == 1 ? ", no grid" : ", grid"));
            RoomScene scene(grid.first, grid.second);
            ObjectInstance* tested = scene.put(CHARACTER, 20, 20, 1);
            c.build(scene, tested);
            scene.start_cycle();
            EXPECT_EQ(scene.room->collision_flags(tested, 20, 20, true), c.expected);
        }
    }
}

// The grid is filled at the cycle's start; what changes afterwards, in the
// same cycle, is seen by the next test (among the objects whose cells it
// visits, which stay those of the filling).
TEST(RoomCollision, the_grid_sees_changes_made_after_its_filling)
{
    struct Case {
        const char* name;
        int x, y;  // where the SOLID stands when the grid is filled
        std::function<void(ObjectInstance* solid)> change;
        int expected;
        int w = 8, h = 8;  // the SOLID's size
    };
    const Case cases[] = {
        {"moved onto it", 36, 20, [](ObjectInstance* o) { o->set_position(24, 24); }, 2},
        {"moved away from it", 24, 24, [](ObjectInstance* o) { o->set_x(60); }, 0},
        {"moved by a script's variable", 20, 36,
         [](ObjectInstance* o) { o->set_int_variable("y", 26); }, 2},
        {"grown to reach it", 12, 20, [](ObjectInstance* o) { o->set_scale(200); }, 2},
        {"showing no frame", 24, 24, [](ObjectInstance* o) { o->assign_frame(-1, 0); }, 0},
        // Lying below it, the bar turns up across it.
        {"a bar turned to reach it", 24, 36, [](ObjectInstance* o) { o->set_angle(90); }, 2, 24,
         4},
        {"a new child reaching it", 36, 20,
         [](ObjectInstance* o) {
             GameInstance* game = o->game();
             ExecutionContext context;
             context.object = o;
             context.room = o->room;
             context.map = o->map_instance();
             context.game = game;
             context.owner_scope = VariableScope::OBJECT;
             // 12 pixels left of the parent, over the tested object.
             running_copy(*tree<Action>("CREATECHILD ( STRING \"wall\" , INTEGER -1200 , "
                                        "INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 )",
                                        game->definition))
                 ->execute(context);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomScene scene;
        ObjectInstance* tested = scene.put(CHARACTER, 20, 20);
        Tile* tile = tile_colliding_everywhere(scene.world.game, c.w, c.h);
        ObjectInstance* solid =
            scene.world.add_object(kind_type(scene.world.game, "wall", tile, SOLID), c.x, c.y);
        scene.start_cycle();
        // A first test before the change, as the step's earlier objects make.
        scene.room->collision_flags(tested, 20, 20, true);
        c.change(solid);
        EXPECT_EQ(scene.room->collision_flags(tested, 20, 20, true), c.expected);
    }
}

// An object the last filling left out (it went to a slower plane) moves
// no other object's box when it moves.
TEST(RoomCollision, an_object_left_out_of_the_grid_leaves_the_others_boxes_alone)
{
    RoomScene scene;
    scene.world.room->h_speed[6] = 50;
    ObjectInstance* leaving = scene.put(SOLID, 100, 100, 0);  // first entry of the first filling
    ObjectInstance* solid = scene.put(SOLID, 24, 24, 1);      // first of the second
    ObjectInstance* tested = scene.put(CHARACTER, 20, 20, 2);
    leaving->set_int_variable("object_plane", 6);
    scene.start_cycle();
    ASSERT_TRUE(scene.room->objects[6].contains(leaving));
    scene.start_cycle();
    leaving->set_x(600);
    EXPECT_EQ(scene.room->collision_flags(tested, 20, 20, true), 2);
    (void)solid;
}

// A room built in the storage of one that an object left counts its
// fillings afresh: the object, brought into it, is not taken for the one
// that the old room's filling listed, and its moves leave the new room's
// boxes alone (its first entry is a SOLID standing on the tested object).
TEST(RoomCollision, a_room_built_where_an_old_one_was_is_not_taken_for_it)
{
    RoomScene scene;
    Room* spot = scene.world.add_room(10, 1);
    alignas(RoomInstance) unsigned char storage[sizeof(RoomInstance)];
    auto* old_room = new (storage) RoomInstance(spot, scene.world.running_map,
                                                &scene.world.running);
    ObjectInstance* mover = join(old_room, 0, scene.type_of(ITEM), 40, 40);
    old_room->cycle(nullptr, 0);  // its first filling lists the mover first
    // The mover leaves for the scene's room; the old room goes.
    old_room->objects[0].remove_item(mover);
    old_room->cycled[0].remove_item(mover);
    mover->set_room(scene.room);
    old_room->~RoomInstance();

    auto* new_room =
        new (storage) RoomInstance(spot, scene.world.running_map, &scene.world.running);
    join(new_room, 0, scene.type_of(SOLID), 24, 24);
    ObjectInstance* tested = join(new_room, 0, scene.type_of(CHARACTER), 20, 20);
    new_room->cycle(nullptr, 0);  // its first filling too
    mover->set_room(new_room);
    // Tests and moves follow in the step, as the objects' cycles make them.
    EXPECT_EQ(new_room->collision_flags(tested, 20, 20, true), 2);
    mover->set_position(400, 400);
    EXPECT_EQ(new_room->collision_flags(tested, 20, 20, true), 2);

    delete_object(mover);
    new_room->~RoomInstance();
}

TEST(RoomCollision, the_grid_tests_a_neighbour_spanning_many_shared_cells_once)
{
    RoomScene scene;  // cells of 4 by 4 pixels, a margin of 8
    ObjectInstance* tested = scene.put(CHARACTER, 20, 20);
    scene.put(SOLID_SFC, 30, 22);
    scene.start_cycle();
    const Uint64& tests = scene.world.running.collision_counters.collision_tests;
    const Uint64 before = tests;
    EXPECT_EQ(scene.room->collision_flags(tested, 20, 20, true), 0);
    // One test, for surfaces.
    EXPECT_EQ(tests - before, 1u);
}

TEST(RoomCollision, first_collision_takes_the_first_of_the_kinds_the_condition_accepts)
{
    for (int cells : {16, 1}) {
        SCOPED_TRACE(cells);
        RoomScene scene(cells, cells);
        ObjectInstance* tested = scene.put(CHARACTER, 20, 20, 1);
        ObjectInstance* item = scene.world.add_object(scene.static_type(ITEM), 22, 22, 0);
        ObjectInstance* solid = scene.put(SOLID, 24, 24, 1);
        scene.world.room->h_speed[2] = 50;
        scene.put(ITEM, 20, 20, 2);
        scene.start_cycle();
        auto yes = tree<Condition>("TRUE");
        auto no = tree<Condition>("FALSE");
        ObjectRef slot;
        auto first = [&](int kinds, Condition* condition) {
            return scene.room->first_collision(tested, 20, 20, kinds, condition, &slot, false);
        };
        EXPECT_EQ(first(32, yes.get()), item);  // static objects count here
        EXPECT_EQ(first(2 | 32, yes.get()), item);
        EXPECT_EQ(first(2, yes.get()), solid);
        EXPECT_EQ(first(4, yes.get()), nullptr);
        EXPECT_EQ(first(127, no.get()), nullptr);
        EXPECT_EQ(slot.get(), nullptr);
        // So do linked copies, unlike in the flags.
        ObjectInstance* copy = scene.put(CollisionKind::WEAPON, 20, 20, 0);
        copy->copies.append(tested);
        tested->copies.append(copy);
        scene.start_cycle();
        EXPECT_EQ(first(4, yes.get()), copy);
    }
}

TEST(RoomCollision, touches_character_looks_at_every_plane_for_characters_only)
{
    RoomScene scene;
    ObjectInstance* tested = scene.put(ITEM, 0, 0);
    scene.world.room->h_speed[5] = 50;
    scene.put(CHARACTER, 40, 40, 5);
    scene.put(SOLID, 20, 20);
    EXPECT_TRUE(scene.room->touches_character(tested, 36, 36));
    EXPECT_FALSE(scene.room->touches_character(tested, 20, 20));
    EXPECT_FALSE(scene.room->touches_character(tested, 0, 0));
}

// A 4 by 3 tile room with a floor along row 2, a 16 by 8 character type,
// and the room running but not yet cycled.
struct StartScene : RoomScene {
    StartScene(bool with_floor)
    {
        start_room = world.add_room(0, 5, 4, 3);
        if (with_floor)
            world.place_tile(start_room, tile_colliding_everywhere(world.game, 64, 16), 0, 32);
        running = world.run_room(start_room);
        character =
            kind_type(world.game, "hero", tile_colliding_everywhere(world.game, 16, 8), CHARACTER);
    }
    // Where a new character of the type starts.
    std::pair<int, int> start()
    {
        auto* hero = new ObjectInstance(0, 0, -1, character, running, nullptr);
        running->find_start_position(hero);
        std::pair<int, int> at{hero->x, hero->y};
        delete hero;
        return at;
    }

    Room* start_room;
    RoomInstance* running;
    ObjectType* character;
};

TEST(RoomCollision, a_new_character_starts_on_the_ground_nearest_the_centre)
{
    // Row 1 stands on the floor; column 2 lies at the centre; the lowest
    // free y of the row is 24.
    EXPECT_EQ(StartScene(true).start(), std::pair(32, 24));
    EXPECT_EQ(StartScene(false).start(), std::pair(32, 16));

    // What is really there counts, also before the room's first cycle has
    // filled its grid: the character stands on a moving block at the
    // centre, not inside it.
    StartScene blocked(true);
    join(blocked.running, 0, blocked.type_of(SOLID), 36, 20);
    EXPECT_EQ(blocked.start(), std::pair(32, 12));

    // A cell whose top overlaps a character is refused; of two equally near
    // the earlier column wins.
    StartScene taken(true);
    join(taken.running, 3, taken.character, 40, 16);
    EXPECT_EQ(taken.start(), std::pair(16, 24));
}

// Random scenes: the room's flags equal a pixel-by-pixel test of every pair,
// whatever the grid.
TEST(RoomCollision, flags_equal_a_brute_force_test_of_every_pair_on_random_scenes)
{
    std::mt19937 random(12345);
    auto number = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const CollisionKind kinds[] = {SOLID, SOLID_SFC, ITEM, CHARACTER};
    for (const auto& grid : {std::pair{1, 1}, std::pair{2, 3}, std::pair{7, 5},
                             std::pair{16, 16}, std::pair{128, 96}}) {
        for (int scene_number = 0; scene_number < 6; ++scene_number) {
            SCOPED_TRACE(std::to_string(grid.first) + "x" + std::to_string(grid.second) +
                         " scene " + std::to_string(scene_number));
            RunningWorld world;
            world.room->width_tiles = 8;
            world.room->height_tiles = 6;
            world.room->collision_columns = grid.first;
            world.room->collision_rows = grid.second;
            world.running_map->active_rooms.remove_item(world.running_room);
            delete world.running_room;
            world.running_room = world.run_room(world.room);

            // Objects of random sizes, shapes, kinds and places; what each
            // covers, as a set of room pixels.
            struct Placed {
                ObjectInstance* object;
                std::vector<std::string> rows;
            };
            std::vector<Placed> placed;
            for (int i = 0; i < 40; ++i) {
                const int w = number(1, 20), h = number(1, 20);
                std::vector<std::string> rows(h, std::string(w, '.'));
                for (std::string& row : rows)
                    for (char& bit : row) bit = number(0, 2) ? '#' : '.';
                ObjectType* type = kind_type(world.game, "r", pattern_tile(world.game, rows),
                                             kinds[number(0, 3)]);
                placed.push_back({world.add_object(type, number(-10, 130), number(-10, 100),
                                                   number(0, 2)),
                                  rows});
            }
            world.running_room->cycle(nullptr, 0);

            auto covers = [](const Placed& p, int x, int y, int px, int py) {
                const int u = px - x, v = py - y;
                return v >= 0 && v < int(p.rows.size()) && u >= 0 && u < int(p.rows[0].size()) &&
                       p.rows[v][u] == '#';
            };
            for (const Placed& tested : placed) {
                // Anywhere within the grid's margin of where it stands.
                const int x = tested.object->x + number(-8, 8);
                const int y = tested.object->y + number(-8, 8);
                bool solid = false, surface = false;
                for (const Placed& other : placed) {
                    if (&other == &tested) continue;
                    const CollisionKind kind = other.object->type->collision_kind;
                    if (kind != SOLID && kind != SOLID_SFC) continue;
                    bool meets = false;
                    for (int v = 0; v < int(tested.rows.size()) && !meets; ++v)
                        for (int u = 0; u < int(tested.rows[0].size()) && !meets; ++u)
                            meets = tested.rows[v][u] == '#' &&
                                    covers(other, other.object->x, other.object->y, x + u, y + v);
                    (kind == SOLID ? solid : surface) |= meets;
                }
                const int flags =
                    world.running_room->collision_flags(tested.object, x, y, false);
                // A SOLID ends the test: surfaces met after it go unreported.
                if (solid)
                    EXPECT_EQ(flags & 2, 2);
                else
                    EXPECT_EQ(flags, surface ? 64 : 0);
            }
        }
    }
}

TEST(RoomCollision, the_background_of_a_room_wider_than_a_mask_blocks_everywhere)
{
    RunningWorld world;
    // 2100 tiles: 33600 pixels, beyond one surface and one 16-bit mask.
    Room* wide = world.add_room(0, 9, 2100, 2);
    Tile* block = tile_colliding_everywhere(world.game, 16, 16);
    world.place_tile(wide, block, 33000, 0);
    world.place_tile(wide, block, 250, 8);  // across two chunks
    RoomInstance* running = world.run_room(wide);
    ObjectInstance* tested = join(running, 0, kind_type(world.game, "t", block, ITEM), 0, 0);
    EXPECT_EQ(running->collision_flags(tested, 33010, 5, false), 2);
    EXPECT_EQ(running->collision_flags(tested, 32990, 5, false), 2);
    EXPECT_EQ(running->collision_flags(tested, 32980, 5, false), 0);
    EXPECT_EQ(running->collision_flags(tested, 260, 0, false), 2);
    EXPECT_EQ(running->collision_flags(tested, 240, 16, false), 2);
    EXPECT_EQ(running->collision_flags(tested, 100, 0, false), 0);
    EXPECT_TRUE(running->background_mask->is_set(33015, 15));
    EXPECT_FALSE(running->background_mask->is_set(33016, 15));
}

TEST(RoomCollision, a_room_too_large_for_any_mask_is_refused_with_a_message)
{
    RunningWorld world;
    Room* huge = world.add_room(0, 9, 40000, 40000);
    world.place_tile(huge, tile_colliding_everywhere(world.game, 16, 16), 0, 0);
    RoomInstance* running = world.run_room(huge);
    Tile* small = tile_colliding_everywhere(world.game, 4, 4);
    ObjectInstance* tested = join(running, 0, kind_type(world.game, "t", small, ITEM));
    testing::internal::CaptureStderr();
    EXPECT_EQ(running->collision_flags(tested, 0, 0, false), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("too large for a collision mask"), std::string::npos) << said;
    EXPECT_TRUE(running->background_mask->is_refused());
}

}  // namespace
}  // namespace qrv2::test
