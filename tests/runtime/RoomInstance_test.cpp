/*
 * Tests that a RoomInstance sorts its objects and keeps them sorted. Building from a room's
 * placements fills a per-plane objects list and a cycled list for the objects that act. Each
 * cycle(nullptr, 0), run with no inputs, ends by admitting created objects, applying queued plane
 * changes, and deleting terminated objects. Each cycle also rebuilds the collision grid of cells
 * and can finish the room script. The shared RunningWorld and join helpers supply the game, map
 * and rooms. Tests that need other room sizes or grid counts build their own instance from the
 * edited room record.
 */
#include "runtime/RoomInstance.h"

#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/script/Action.h"
#include "runtime/ObjectInstance.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/running_world.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace qrv2 {
namespace {

using test::items_of;
using test::join;
using test::RunningWorld;

// Puts a placement at the room's origin in the given plane; type may be null, which one test uses
// for a placement whose type could not be read.
ObjectPlacement* place(RunningWorld& world, int plane, ObjectType* type)
{
    return world.place_object(world.room, type, 0, 0, plane);
}

// Placement ids in list order, so that comparisons also check the order objects sit in a plane.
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
    // A SOLID_SFC type is expected in cycled[1] although it is not active, while the plain wall is
    // only in objects[1].
    floor->collision_kind = CollisionKind::SOLID_SFC;  // static, but cycled
    ObjectType* mover = test::add_type(world.game, "mover", tile);
    mover->active = true;
    int wall_id = place(world, 1, wall)->id;
    int floor_id = place(world, 1, floor)->id;
    int mover_id = place(world, 3, mover)->id;

    // A fresh instance built from world.room's placements, apart from world.running_room, so it
    // sees the placements added above.
    RoomInstance room(world.room, world.running_map, &world.running);
    EXPECT_EQ(ids_of(room.objects[1]), (std::vector<int>{wall_id, floor_id}));
    EXPECT_EQ(ids_of(room.cycled[1]), (std::vector<int>{floor_id}));
    EXPECT_EQ(ids_of(room.objects[3]), (std::vector<int>{mover_id}));
    EXPECT_EQ(ids_of(room.cycled[3]), (std::vector<int>{mover_id}));
    // The cycled list only refers to objects held by the objects list, so it must not own them.
    EXPECT_FALSE(room.cycled[3].owns());
    // The default test room yields a grid of 16 columns by 16 rows.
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
    RoomInstance* first = world.add_running_room(world.room);
    EXPECT_EQ(ids_of(first->objects[0]), (std::vector<int>{plain_id, roamer_id}));
    // The roamer already runs in first, so this instance builds only the plain object.
    RoomInstance second(world.room, world.running_map, &world.running);
    EXPECT_EQ(ids_of(second.objects[0]), (std::vector<int>{plain_id}));
}

TEST(RoomInstance, created_objects_join_their_plane_at_the_end_of_the_cycle)
{
    struct Case {
        const char* name;
        bool active;
        CollisionKind collision_kind;
        int plane;
        bool cycled;
        // Whether background_cache is expected to be null after the cycle.
        bool drops_cache;
    };
    // Only a passive object admitted into plane 0 is expected to drop the cache, and a SOLID_SFC
    // type admitted late is not cycled, unlike one built from a placement.
    const Case cases[] = {
        {"an acting object is cycled", true, CollisionKind::NONE, 2, true, false},
        {"a passive object is not", false, CollisionKind::NONE, 2, false, false},
        {"a passive one in plane 0 drops the cache", false, CollisionKind::NONE, 0, false, true},
        {"a platform created later is not cycled", false, CollisionKind::SOLID_SFC, 1, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        RoomInstance* room = world.running_room;
        ObjectType* type = test::block_type(world.game, "made", c.active);
        type->collision_kind = c.collision_kind;
        // An active object already in the plane, which the cycle begins; made must land after it.
        ObjectInstance* before = join(room, c.plane, test::block_type(world.game, "old", true));
        auto* made = new ObjectInstance(0, 0, -1, type, room, nullptr);
        // Admitted objects wait in this queue until the end of the cycle, which must leave it
        // empty.
        room->admitted[c.plane].append(made);
        before->previous_x = made->previous_x = 99;  // a cycle begun puts x there
        // A real surface stands in the cache so that dropping it shows as null.
        room->background_cache.reset(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0));

        room->cycle(nullptr, 0);
        EXPECT_TRUE(room->admitted[c.plane].is_empty());
        EXPECT_EQ(items_of(room->objects[c.plane]), (std::vector<ObjectInstance*>{before, made}));
        EXPECT_EQ(room->cycled[c.plane].contains(made), c.cycled);
        // before's cycle began, so previous_x took its x of 0.
        EXPECT_EQ(before->previous_x, 0);
        EXPECT_EQ(made->previous_x, 99);  // not cycled in the cycle that made it
        EXPECT_EQ(room->background_cache == nullptr, c.drops_cache);
    }
}

// Object a asks for a plane change from plane 2, to the plane it stores;
// b and c stay in plane 2 around it.
TEST(RoomInstance, plane_changes_move_top_level_objects_to_the_end_of_their_new_plane)
{
    struct Case {
        const char* name;
        bool active;
        int requested;
        int new_plane;
    };
    // Requested planes are clamped into 0..15: 20 becomes 15 and -3 becomes 0.
    const Case cases[] = {
        {"up to plane 5", true, 5, 5},
        {"a passive object moves in objects only", false, 5, 5},
        {"the same plane puts it last", true, 2, 2},
        {"beyond plane 15", true, 20, 15},
        {"below plane 0", true, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        RoomInstance* room = world.running_room;
        ObjectType* mover = test::block_type(world.game, "mover", true);
        ObjectInstance* a = join(room, 2, test::block_type(world.game, "a", c.active));
        ObjectInstance* b = join(room, 2, mover);
        // c5 already sits in plane 5; it must stay cycled when a joins that plane.
        ObjectInstance* c5 = join(room, 5, mover);
        a->object_plane = c.requested;
        room->plane_changes.append(a);

        room->cycle(nullptr, 0);
        EXPECT_TRUE(room->plane_changes.is_empty());
        EXPECT_EQ(a->object_plane, c.new_plane);
        // A moved object goes to the end of its new plane, even when the new plane is its old one.
        EXPECT_EQ(room->objects[c.new_plane].last()->item(), a);
        EXPECT_EQ(room->cycled[c.new_plane].contains(a), c.active);
        if (c.active) {
            EXPECT_EQ(room->cycled[c.new_plane].last()->item(), a);
        }
        // Counts the planes holding a; exactly one shows that the move took a out of plane 2 and
        // never duplicated it.
        int holding = 0;
        for (const List<ObjectInstance>& plane : room->objects) holding += plane.contains(a);
        EXPECT_EQ(holding, 1);
        EXPECT_TRUE(room->objects[2].contains(b));
        EXPECT_TRUE(room->cycled[5].contains(c5));
    }
}

// Only top-level objects change planes. Through the variable a child asks
// for nothing; queued by hand (as a plane rule that forgot to stop at
// top-level objects would) it is dropped untouched and stays with its
// parent: the room owns it nowhere.
TEST(RoomInstance, only_top_level_objects_of_the_room_move_to_another_plane)
{
    RunningWorld world;
    RoomInstance* room = world.running_room;
    ObjectType* mover = test::block_type(world.game, "mover", true);
    ObjectInstance* parent = join(room, 2, mover);
    ObjectInstance* glued = test::add_child(parent, mover, true);
    ObjectInstance* loose = test::add_child(parent, mover, false);

    // Setting the variable on a top-level object queues it for plane 5.
    parent->set_int_variable("object_plane", 5);
    // A glued child's request is ignored; reading the variable back later gives its parent's
    // plane.
    glued->set_int_variable("object_plane", 9);
    loose->object_plane = 7;
    room->plane_changes.append(loose);
    // A null entry in the queue must be skipped without harm.
    room->plane_changes.append(nullptr);
    EXPECT_TRUE(room->objects[2].contains(parent));  // until the cycle ends
    room->cycle(nullptr, 0);

    EXPECT_TRUE(room->plane_changes.is_empty());
    EXPECT_EQ(items_of(room->objects[5]), (std::vector<ObjectInstance*>{parent}));
    EXPECT_EQ(items_of(room->cycled[5]), (std::vector<ObjectInstance*>{parent}));
    for (int p = 0; p < RoomInstance::PLANES; ++p) {
        for (ObjectInstance* child : {glued, loose}) {
            EXPECT_FALSE(room->objects[p].contains(child)) << p;
            EXPECT_FALSE(room->cycled[p].contains(child)) << p;
        }
    }
    // Both children stay in their parent's lists, and the room never took ownership of either.
    EXPECT_EQ(parent->glued_children.get(0), glued);
    EXPECT_EQ(parent->independent_children.get(0), loose);
    int plane = -1;
    glued->get_variable("object_plane", &plane, nullptr, nullptr);
    EXPECT_EQ(plane, 5);
}

// The terminated character (with a character child) goes through the one
// deletion path: out of every list of the room and the game, then deleted;
// AddressSanitizer reports any list left pointing at it.
TEST(RoomInstance, terminated_objects_are_removed_forgotten_and_deleted_at_the_end_of_the_cycle)
{
    RunningWorld world;
    RoomInstance* room = world.running_room;
    // The grid must exist, or the cell checks below would pass on empty cells.
    ASSERT_TRUE(room->has_grid());
    ObjectType* mover = test::block_type(world.game, "mover", true);
    ObjectInstance* first = join(room, 1, mover, 8, 8);
    ObjectInstance* ended = join(room, 1, mover, 8, 8);
    ObjectInstance* last = join(room, 1, mover, 8, 8);
    ObjectInstance* child = test::add_child(ended, mover, true);
    // characters and player_names are parallel lists, so removing ended and its child must also
    // take out "ann" and "bob", leaving "cid" at index 0.
    world.running.characters.append(ended);
    world.running.player_names.append(copy_text("ann"));
    world.running.characters.append(child);
    world.running.player_names.append(copy_text("bob"));
    world.running.characters.append(last);
    world.running.player_names.append(copy_text("cid"));
    ended->terminated = true;
    // ended is also queued for plane 4, but termination takes precedence and plane 4 stays empty.
    ended->object_plane = 4;
    room->plane_changes.append(ended);

    room->cycle(nullptr, 0);
    EXPECT_EQ(items_of(room->objects[1]), (std::vector<ObjectInstance*>{first, last}));
    EXPECT_EQ(items_of(room->cycled[1]), (std::vector<ObjectInstance*>{first, last}));
    EXPECT_TRUE(room->objects[4].is_empty());
    // The game is told that an object was removed.
    EXPECT_TRUE(world.running.object_removed);
    EXPECT_EQ(items_of(world.running.characters), (std::vector<ObjectInstance*>{last}));
    EXPECT_STREQ(world.running.player_names.get(0), "cid");
    EXPECT_EQ(world.running.player_names.length(), 1);
    // Every cell of all four cell lists is scanned for a pointer left to the deleted object.
    for (int i = 0; i < room->cell_count; ++i) {
        for (const auto* cells : {&room->origin_cells, &room->top_cells, &room->left_cells,
                                  &room->inner_cells})
            EXPECT_FALSE((*cells)[i].contains(ended)) << i;
    }
    room->cycle(nullptr, 0);  // the grid refilled from what is left
}

TEST(RoomInstance, the_grid_lists_each_object_once_per_cell_it_covers)
{
    RunningWorld world;
    world.room->width_tiles = 8;
    world.room->height_tiles = 8;
    world.room->collision_columns = 8;  // 16 x 16 pixel cells
    world.room->collision_rows = 8;
    world.room->collision_tolerance = 0;
    // Plane 6 gets a horizontal speed of 50; the test expects objects of this plane in no cell.
    world.room->h_speed[6] = 50;
    RoomInstance room(world.room, world.running_map, &world.running);
    ObjectType* mover = test::block_type(world.game, "mover", true);
    // With 16-pixel cells the box covers columns 1..2 and rows 3..4, since 32 and 64 fall on a
    // cell's first pixel. Its top left cell goes to origin_cells, the rest of the top row to
    // top_cells, the rest of the left column to left_cells, and the remaining cell to inner_cells.
    ObjectInstance* spanning = join(&room, 2, mover, 16, 48);  // box 16..32 x 48..64
    // A passive object is gridded too: it gives the other four entries counted below.
    ObjectInstance* passive = join(&room, 0, test::block_type(world.game, "rock", false), 0, 0);
    ObjectInstance* slow = join(&room, 6, mover, 16, 48);

    room.cycle(nullptr, 0);
    // Cells are indexed row by row: cell (2, 4) is 4 * grid_columns + 2.
    auto cell = [&](int c, int r) { return r * room.grid_columns + c; };
    EXPECT_EQ(room.origin_cells[cell(1, 3)].items(), (std::vector<ObjectInstance*>{spanning}));
    EXPECT_EQ(room.top_cells[cell(2, 3)].items(), (std::vector<ObjectInstance*>{spanning}));
    EXPECT_EQ(room.left_cells[cell(1, 4)].items(), (std::vector<ObjectInstance*>{spanning}));
    EXPECT_EQ(room.inner_cells[cell(2, 4)].items(), (std::vector<ObjectInstance*>{spanning}));
    EXPECT_TRUE(room.origin_cells[cell(0, 0)].contains(passive));
    int entries = 0;
    for (int i = 0; i < room.cell_count; ++i)
        entries += room.origin_cells[i].length() + room.top_cells[i].length() +
                   room.left_cells[i].length() + room.inner_cells[i].length();
    EXPECT_EQ(entries, 4 + 4);  // the slow plane is in no cell
    (void)slow;

    room.cycle(nullptr, 0);  // rebuilt, not added to
    EXPECT_EQ(room.inner_cells[cell(2, 4)].length(), 1);
}

// The grid's filling begins the objects' cycles too when no room script
// runs in between: every cycled object begins, in whatever plane and order
// its cycled list holds it; a passive one never does.
TEST(RoomInstance, every_cycled_object_begins_its_cycle_with_the_grid_or_without)
{
    // Three runs: a grid without a room script, a grid with one, and no grid.
    for (const auto& [grid, script] : {std::pair{true, false}, {true, true}, {false, false}}) {
        SCOPED_TRACE(std::string(grid ? "grid" : "no grid") + (script ? ", room script" : ""));
        RunningWorld world;
        // One column and one row leaves the room without a grid.
        world.room->collision_columns = world.room->collision_rows = grid ? 8 : 1;
        world.room->h_speed[6] = 50;
        RoomInstance room(world.room, world.running_map, &world.running);
        // Dropping the script makes the grid fill and the cycle beginnings happen with no room
        // script in between.
        if (!script) room.script.reset();
        ASSERT_EQ(room.script != nullptr, script);
        ObjectType* mover = test::block_type(world.game, "mover", true);
        ObjectInstance* first = join(&room, 2, mover, 10, 0);
        ObjectInstance* second = join(&room, 2, mover, 20, 0);
        ObjectInstance* passive = join(&room, 2, test::block_type(world.game, "rock", false), 30, 0);
        ObjectInstance* slow = join(&room, 6, mover, 40, 0);
        // The cycled list in another order than the objects list.
        room.cycled[2].remove_item(first);
        room.cycled[2].append(first);
        // 99 marks untouched objects; beginning a cycle puts an object's x into previous_x.
        for (ObjectInstance* o : {first, second, passive, slow}) o->previous_x = 99;

        room.cycle(nullptr, 0);
        EXPECT_EQ(first->previous_x, 10);
        EXPECT_EQ(second->previous_x, 20);
        EXPECT_EQ(passive->previous_x, 99);
        // slow is in no cell but is cycled, so it begins too.
        EXPECT_EQ(slow->previous_x, 40);
    }
}

TEST(RoomInstance, a_room_of_one_cell_keeps_no_cell_entries)
{
    RunningWorld world;
    world.room->collision_columns = 1;
    world.room->collision_rows = 1;
    RoomInstance room(world.room, world.running_map, &world.running);
    join(&room, 0, test::block_type(world.game, "mover", true), 8, 8);
    room.cycle(nullptr, 0);
    EXPECT_FALSE(room.has_grid());
    ASSERT_EQ(room.cell_count, 1);
    // The single cell is not filled, so a one-cell room keeps no entries.
    EXPECT_TRUE(room.origin_cells[0].is_empty());
}

// Counts from a file may be anything: the grid stays between one cell and
// one pixel per cell, within MAX_CELLS, and no box divides by zero.
TEST(RoomInstance, the_grid_keeps_counts_from_a_file_usable)
{
    struct Case {
        const char* name;
        int width, height;  // tiles
        int columns, rows, margin;
        // x0, y0, x1, y1 of a box in room pixels.
        int box[4];
        int grid_columns, grid_rows;
        int cells[4];  // c0, r0, c1, r1
    };
    // Rooms of 4 tiles are 64 pixels wide, so 16 columns make 4-pixel cells. A box at 10..20
    // widened by a margin of 8 becomes 2..28, which gives cells 0..7.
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
        // Cells of 4 pixels: a side on a cell's first pixel is in that cell.
        {"cell edges", 4, 4, 16, 16, 0, {3, 4, 4, 7}, 16, 16, {0, 1, 1, 1}},
        {"a negative margin", 4, 4, 16, 16, -4, {8, 8, 12, 12}, 16, 16, {3, 3, 2, 2}},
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
        // Filling the grid with an object at the box's corner must also work for every case.
        join(&room, 0, test::block_type(world.game, "mover", true), c.box[0], c.box[1]);
        room.cycle(nullptr, 0);
    }
}

TEST(RoomInstance, a_room_script_that_finishes_never_runs_again_in_that_instance)
{
    RunningWorld world;
    RoomInstance* room = world.running_room;
    ASSERT_NE(room->script, nullptr);
    room->cycle(nullptr, 0);  // NONE finishes at once
    EXPECT_EQ(room->script, nullptr);
    room->cycle(nullptr, 0);
    EXPECT_EQ(room->script, nullptr);
    // A new instance of the same room gets its script again.
    RoomInstance again(world.room, world.running_map, &world.running);
    EXPECT_NE(again.script, nullptr);
}

TEST(RoomInstance, a_cycle_stamps_the_games_cycle_count_and_clears_the_draw_commands)
{
    // The application's cycle counter only exists in a world run by an application.
    RunningWorld world(test::WorldOptions().run_by_application());
    world.application->cycles = 40;
    RoomInstance* room = world.running_room;
    // A queued draw command, which the cycle is expected to discard.
    room->draw_commands.append(new DrawCommand());
    room->cycle(nullptr, 0);
    EXPECT_EQ(room->cycle_stamp, 40);
    EXPECT_TRUE(room->draw_commands.is_empty());
}

TEST(RoomInstance, removing_an_object_hands_it_to_the_caller_out_of_every_list)
{
    RunningWorld world;
    RoomInstance* room = world.running_room;
    ObjectType* mover = test::block_type(world.game, "mover", true);
    ObjectInstance* kept = join(room, 0, mover, 8, 8);
    ObjectInstance* moved = join(room, 0, mover, 8, 8);
    ObjectInstance* child = test::add_child(kept, mover, true);
    // The cycle puts both objects into the grid, so removal has cells to clear.
    room->cycle(nullptr, 0);  // into the grid
    room->plane_changes.append(moved);
    // Queued twice: removal must take out every entry, not only the first.
    room->plane_changes.append(moved);
    EXPECT_TRUE(room->contains_object(moved));
    // contains_object also finds children of the room's objects.
    EXPECT_TRUE(room->contains_object(child));

    room->remove_object(moved);
    EXPECT_FALSE(room->contains_object(moved));
    EXPECT_TRUE(room->contains_object(child));
    EXPECT_TRUE(room->plane_changes.is_empty());
    EXPECT_EQ(items_of(room->cycled[0]), (std::vector<ObjectInstance*>{kept}));
    for (int i = 0; i < room->cell_count; ++i)
        EXPECT_FALSE(room->origin_cells[i].contains(moved)) << i;
    // Removal does not delete; the caller now owns moved and must delete it.
    delete_object(moved);
}

}  // namespace
}  // namespace qrv2
