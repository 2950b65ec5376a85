/*
 * Runs one-action scripts against the world-changing actions and inspects what they change. Those
 * changes fall on the running game, its rooms, an interface instance and the application. Most
 * tests build a WorldActions with two players, an interface holding a game window and a menu, and
 * a sample. They run each script through run(), which requires it to finish, in an object, room or
 * interface context. Contexts use the world's foreign reference as their foreign slot, so actions
 * that create or choose an object are checked through world.foreign. Sounds and music reach the
 * application only when with_application adds it to the context.
 */
#include "runtime/script/world_actions.h"

#include "foundation/text.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/records/Sample.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/DrawCommand.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/SoundRequest.h"
#include "runtime/Viewport.h"
#include "model/script/Variable.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/script/actions_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qrv2 {
namespace {

using test::ActionWorld;

// The action world with a viewport whose interface holds a game window and
// a menu, two players (self and "other") and an application for sounds and
// music.
struct WorldActions : ActionWorld {
    // The two player lists are parallel: self is player 0 named "ann", and other is player 1 named
    // "bob".
    WorldActions() : ActionWorld(test::WorldOptions().run_by_application())
    {
        other = add_object(thing, 4, 4, 0);
        running.characters.append(self);
        running.player_names.append(copy_text("ann"));
        running.characters.append(other);
        running.player_names.append(copy_text("bob"));

        window_type = add_kind("window", ObjectKind::GWINDOW);
        menu_type = add_kind("menu", ObjectKind::MENU);
        layout = new Interface("hud", &game);
        game.interfaces.append(layout);
        // The window and the menu are placed on plane 1 in that order, so the new
        // InterfaceInstance's objects[1] holds the window at 0 and the menu at 1.
        layout->object_placements[1].append(
            new ObjectPlacement(0, 0, window_type, &game, nullptr, layout));
        layout->object_placements[1].append(
            new ObjectPlacement(0, 0, menu_type, &game, nullptr, layout));
        auto* viewport = new Viewport();
        viewport->interface = std::make_unique<InterfaceInstance>(layout, &running);
        running.viewports.append(viewport);
        hud = viewport->interface.get();
        window = hud->objects[1].get(0);
        menu = hud->objects[1].get(1);
        test::add_sample(game, "boom");
    }

    ObjectType* add_kind(const char* name, ObjectKind kind)
    {
        ObjectType* type = test::add_type(game, name, nullptr);
        type->kind = kind;
        return type;
    }

    // Runs a script of one action once in the context; it must finish.
    void run(const std::string& text, const ExecutionContext& context)
    {
        SCOPED_TRACE(text);
        // execute returns true once the script has finished, so an action that suspends or fails
        // to finish shows up here.
        EXPECT_TRUE(script(text)->execute(context));
    }

    ExecutionContext interface_context(ObjectInstance* object = nullptr)
    {
        ExecutionContext context;
        context.object = object;
        context.game = &running;
        context.interface = hud;
        context.foreign_slot = &foreign;
        // Without an object the interface itself owns the script, so its variables belong to the
        // interface scope.
        context.owner_scope = object ? VariableScope::OBJECT : VariableScope::INTERFACE;
        return context;
    }
    // The world's game runs in the application; only the tests of sounds
    // and music give a context the application as well.
    ExecutionContext with_application(ExecutionContext context)
    {
        context.application = application.get();
        return context;
    }

    ObjectInstance* other;
    ObjectType* window_type;
    ObjectType* menu_type;
    Interface* layout;
    InterfaceInstance* hud;
    ObjectInstance* window;
    ObjectInstance* menu;
};

// The one object that the lists of the planes hold, or null; fails when
// there are more.
ObjectInstance* only_object(const List<ObjectInstance>* planes, int* plane_out)
{
    ObjectInstance* found = nullptr;
    // Walks all 16 planes. plane_out is written only when an object is found, so the caller's -1
    // stays otherwise.
    for (int p = 0; p < 16; ++p) {
        if (planes[p].is_empty()) continue;
        EXPECT_EQ(found, nullptr) << "more than one new object";
        EXPECT_EQ(planes[p].length(), 1);
        found = planes[p].get(0);
        *plane_out = p;
    }
    return found;
}

TEST(WorldActions, createobject_places_the_new_object_by_its_owner)
{
    struct Case {
        const char* owner;
        int x, y;
    };
    const Case cases[] = {
        {"object", 26, 9},  // hundredths relative to the object at (10, 10)
        {"room", 16, 0},    // -50 hundredths truncate to 0
        {"interface", 16, 0},
    };
    const std::string text =
        "CREATEOBJECT ( STRING \"thing\" , INTEGER 1600 , INTEGER -50 , INTEGER 20 )";
    for (const Case& c : cases) {
        // Each owner gets a fresh world, so the created-object lists start empty.
        SCOPED_TRACE(c.owner);
        WorldActions world;
        ExecutionContext context = std::strcmp(c.owner, "object") == 0 ? world.object_context()
                                   : std::strcmp(c.owner, "room") == 0 ? world.room_context()
                                                                       : world.interface_context();
        bool in_interface = context.interface != nullptr;
        world.run(text, context);
        int plane = -1;
        ObjectInstance* created = only_object(
            in_interface ? world.hud->admitted : world.running_room->admitted, &plane);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(plane, 15);  // 20 clamped
        EXPECT_EQ(created->x, c.x);
        EXPECT_EQ(created->y, c.y);
        EXPECT_EQ(created->type, world.thing);
        EXPECT_EQ(created->room, in_interface ? nullptr : world.running_room);
        EXPECT_EQ(created->interface, in_interface ? world.hud : nullptr);
        EXPECT_EQ(world.foreign.get(), created);
        // Only a script with an object records what it created in that object's created list.
        EXPECT_EQ(world.self->created.contains(created), context.object != nullptr);
    }
}

TEST(WorldActions, createobject_of_an_unknown_type_creates_nothing)
{
    WorldActions world;
    // foreign is preset so the test can show that a failed creation leaves it untouched.
    world.foreign = reference_to(world.other);
    world.run("CREATEOBJECT ( STRING \"ghost\" , INTEGER 0 , INTEGER 0 , INTEGER 0 )",
              world.object_context());
    world.run("CREATEOBJECT ( INTEGER 1 , INTEGER 0 , INTEGER 0 , INTEGER 0 )",
              world.object_context());
    for (const List<ObjectInstance>& plane : world.running_room->admitted)
        EXPECT_TRUE(plane.is_empty());
    EXPECT_EQ(world.foreign.get(), world.other);
    EXPECT_TRUE(world.self->created.is_empty());
}

TEST(WorldActions, createchild_hangs_the_child_at_the_hot_spot_of_a_part)
{
    WorldActions world;
    // Hot spot 1 of self's frame lies 5, 3 from hot spot 0.
    world.thing->hot_spot_count[0] = 2;
    world.thing->hot_spot_x[0][1] = 5;
    world.thing->hot_spot_y[0][1] = 3;
    // The operands are type, x and y offsets in hundredths, part, hot spot and relative
    // precedence.
    const char* args = "( STRING \"thing\" , INTEGER 250 , INTEGER -150 , INTEGER 0 , "
                       "INTEGER 1 , INTEGER 7 )";
    world.run(std::string("CREATECHILD ") + args, world.object_context());
    ASSERT_EQ(world.self->independent_children.length(), 1);
    ObjectInstance* child = world.self->independent_children.get(0);
    // The link point is self (10, 10) plus the hot spot's (5, 3), which is (15, 13).
    EXPECT_EQ(child->x, 17);  // (15 * 100 + 250) / 100
    EXPECT_EQ(child->y, 11);  // (13 * 100 - 150) / 100
    EXPECT_EQ(child->parent, world.self);
    EXPECT_EQ(child->relative_precedence, 7);
    EXPECT_EQ(child->room, world.running_room);
    EXPECT_EQ(world.foreign.get(), child);
    EXPECT_TRUE(world.self->created.contains(child));

    world.run(std::string("CREATEGLUEDCHILD ") + args, world.object_context());
    ASSERT_EQ(world.self->glued_children.length(), 1);
    ObjectInstance* glued = world.self->glued_children.get(0);
    EXPECT_EQ(glued->glue_part, 0);
    EXPECT_EQ(glued->glue_hot_spot, 1);
    // A glued child is placed on the link point at once, so its x and y offsets do not count.
    EXPECT_EQ(glued->x, 15);  // at once on the link point, the offset dropped
    EXPECT_EQ(glued->y, 13);
    EXPECT_EQ(world.foreign.get(), glued);
}

TEST(WorldActions, createchild_of_a_part_the_type_does_not_have_creates_nothing)
{
    WorldActions world;
    // The type only has part 0, so these parts are out of range, and so are 16 and negative
    // numbers.
    for (const char* part : {"INTEGER 1", "INTEGER -1", "INTEGER 16"}) {
        for (const char* kind : {"CREATECHILD", "CREATEGLUEDCHILD"}) {
            std::string text = std::string(kind) +
                               " ( STRING \"thing\" , INTEGER 0 , INTEGER 0 , " + part +
                               " , INTEGER 0 , INTEGER 0 )";
            world.run(text, world.object_context());
        }
    }
    EXPECT_TRUE(world.self->independent_children.is_empty());
    EXPECT_TRUE(world.self->glued_children.is_empty());
    EXPECT_EQ(world.foreign.get(), nullptr);
}

TEST(WorldActions, changemap_moves_the_object_into_the_room_at_the_map_position)
{
    WorldActions world;
    // A second map whose one room covers cells 0 to 3.
    Map* far = world.add_map("far");
    Room* far_room = world.add_room(0, 0, 4, 4, far);
    // self lies on plane 3 with two linked copies.
    world.running_room->objects[0].remove_item(world.self);
    world.running_room->cycled[0].remove_item(world.self);
    world.running_room->objects[3].append(world.self);
    world.running_room->cycled[3].append(world.self);
    ObjectInstance* copy_a = world.add_object(world.thing, 1, 1, 3);
    ObjectInstance* copy_b = world.add_object(world.thing, 2, 2, 3);
    // Links each of the three with the other two, so each copies list holds two entries.
    for (ObjectInstance* member : {world.self, copy_a, copy_b})
        for (ObjectInstance* linked : {world.self, copy_a, copy_b})
            if (member != linked) member->copies.append(linked);

    world.run("CHANGEMAP ( STRING \"far\" , INTEGER 40 , INTEGER 20 )", world.object_context());

    // Linked copies do not follow the move: they are deleted from the old room, and self's copies
    // list is emptied.
    EXPECT_TRUE(world.running_room->objects[3].is_empty());  // self gone, copies deleted
    EXPECT_TRUE(world.self->copies.is_empty());
    RoomInstance* target = world.self->room;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->definition, far_room);
    EXPECT_TRUE(target->objects[3].contains(world.self));
    EXPECT_TRUE(target->cycled[3].contains(world.self));
    EXPECT_EQ(world.self->x, 40);
    EXPECT_EQ(world.self->y, 20);
    // previous_x and previous_y are set to the new position, so the jump is not seen as movement.
    EXPECT_EQ(world.self->previous_x, 40);
    EXPECT_EQ(world.self->previous_y, 20);
}

TEST(WorldActions, changemap_within_the_map_takes_the_rooms_grid_position_off)
{
    WorldActions world;
    // The room lies at cells (2, 1): map pixel (40, 20) is its pixel (8, 4).
    world.run("CHANGEMAP ( STRING \"map\" , INTEGER 40 , INTEGER 20 )", world.object_context());
    EXPECT_EQ(world.self->room, world.running_room);
    // self is removed from plane 0 and appended again, so it now comes after other, which the
    // fixture placed on plane 0.
    EXPECT_EQ(world.running_room->objects[0].index_of(world.self), 1);  // appended again
    EXPECT_EQ(world.self->x, 8);
    EXPECT_EQ(world.self->y, 4);

    // A room script moves the foreign object; no map or no room there moves
    // nothing.
    world.foreign = reference_to(world.other);
    world.run("CHANGEMAP ( STRING \"map\" , INTEGER 48 , INTEGER 24 )", world.room_context());
    // 48 - 32 = 16: the same room, offset by its cell position.
    EXPECT_EQ(world.other->x, 16);
    world.run("CHANGEMAP ( STRING \"nowhere\" , INTEGER 48 , INTEGER 24 )", world.room_context());
    // An unknown map name, and map pixel (0, 0) with no room under it, both leave other where it
    // was.
    world.run("CHANGEMAP ( STRING \"map\" , INTEGER 0 , INTEGER 0 )", world.room_context());
    EXPECT_EQ(world.other->x, 16);
    EXPECT_EQ(world.other->room, world.running_room);
}

// The moved object's children live in its new room: when the room it left
// expires, they stay with it, a linked copy's child copied from its source
// among them.
TEST(WorldActions, changemap_takes_the_children_along_past_the_old_rooms_expiry)
{
    test::ActionWorld world(test::WorldOptions().run_by_application());
    // Always active and multiroom: self keeps whichever room it is in running.
    world.thing->active = world.thing->multiroom = true;
    ObjectType* mover = test::add_type(world.game, "mover", test::add_tile(world.game, 0));
    RoomInstance* old_room = world.running_room;
    // self is a linked copy of an object of its room, whose child it copies.
    ObjectInstance* source = world.add_object(world.thing, 12, 12, 1);
    test::add_child(source, mover, false);
    // Linking and syncing give self a copy of source's child, which is the child named copied.
    world.self->link(source);
    world.self->sync_copy(source);
    ASSERT_EQ(world.self->independent_children.length(), 1);
    ObjectInstance* copied = world.self->independent_children.get(0);
    ObjectInstance* free_child = test::add_child(world.self, mover, false);
    ObjectInstance* glued = test::add_child(world.self, mover, true);
    ObjectInstance* deep = test::add_child(glued, mover, false);
    // The room at cells (8, 1) starts at map pixel (128, 16), so (136, 24) is its pixel (8, 8).
    Room* next = world.add_room(8, 1);

    world.application->cycles = 1;
    EXPECT_TRUE(world.script("CHANGEMAP ( STRING \"map\" , INTEGER 136 , INTEGER 24 )")
                    ->execute(world.object_context()));
    RoomInstance* new_room = world.self->room;
    ASSERT_EQ(new_room->definition, next);
    // The old room is cycled for many cycles with nothing left to keep it running, so it expires.
    for (int cycle = 2; cycle <= 40; ++cycle) {
        world.application->cycles = cycle;
        world.running_map->cycle(nullptr, 0);
    }

    EXPECT_FALSE(world.running_map->active_rooms.contains(old_room));
    EXPECT_FALSE(world.running_map->inactive_rooms.contains(old_room));  // expired
    ASSERT_TRUE(new_room->objects[0].contains(world.self));
    ASSERT_EQ(test::items_of(world.self->independent_children),
              (std::vector<ObjectInstance*>{copied, free_child}));
    ASSERT_EQ(test::items_of(world.self->glued_children), (std::vector<ObjectInstance*>{glued}));
    ASSERT_EQ(test::items_of(glued->independent_children), (std::vector<ObjectInstance*>{deep}));
    for (ObjectInstance* child : {copied, free_child, glued, deep})
        EXPECT_EQ(child->room, new_room);
}

// The children go by the object's displacement, each keeping its place
// relative to it: free ones as glued ones, at any depth, their positions
// at the cycle's start along with them.
TEST(WorldActions, changemap_keeps_the_childrens_places_relative_to_the_object)
{
    test::ActionWorld world;
    ObjectType* mover = test::add_type(world.game, "mover", test::add_tile(world.game, 0));
    world.add_room(8, 1);  // its pixel (40, 40) is map pixel (168, 56)
    ObjectInstance* free_child = test::add_child(world.self, mover, false);
    free_child->set_position(42, 10);  // 32 right of self at (10, 10)
    ObjectInstance* glued = test::add_child(world.self, mover, true);
    ObjectInstance* deep = test::add_child(glued, mover, false);
    deep->set_position(10, 30);  // 20 below the glued child
    ObjectInstance* deeper = test::add_child(deep, mover, true);

    // self lands at the room pixel (40, 40), a move of (+30, +30) from (10, 10).
    world.script("CHANGEMAP ( STRING \"map\" , INTEGER 168 , INTEGER 56 )")
        ->execute(world.object_context());
    ASSERT_EQ(world.self->x, 40);
    ASSERT_EQ(world.self->y, 40);
    // Each was made where its parent stood: that is its position at the
    // cycle's start.
    const struct {
        const char* name;
        ObjectInstance* child;
        int x, y, previous_x, previous_y;
    } rows[] = {
        {"free", free_child, 72, 40, 40, 40},
        {"glued", glued, 40, 40, 40, 40},
        {"free under a glued one", deep, 40, 60, 40, 40},
        {"glued under a free one", deeper, 40, 60, 40, 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.child->room, world.self->room);
        EXPECT_EQ(row.child->x, row.x);
        EXPECT_EQ(row.child->y, row.y);
        EXPECT_EQ(row.child->previous_x, row.previous_x);
        EXPECT_EQ(row.child->previous_y, row.previous_y);
    }
}

TEST(WorldActions, changemap_leaves_objects_that_lie_in_no_plane_alone)
{
    WorldActions world;
    // A child lies in its parent's list; an object that no plane list holds
    // is not moved from a room script's foreign slot either.
    auto* child = new ObjectInstance(1, 1, -1, world.thing, world.running_room, nullptr);
    world.self->add_child(child, false);
    ExecutionContext context = world.object_context();
    context.object = child;
    world.run("CHANGEMAP ( STRING \"map\" , INTEGER 40 , INTEGER 20 )", context);
    EXPECT_EQ(world.self->independent_children.get(0), child);
    EXPECT_EQ(child->x, 1);

    // loose lives on the stack and is in no plane, so the foreign slot refers to it without any
    // room holding it.
    ObjectInstance loose(3, 3, -1, world.thing, world.running_room, nullptr);
    world.foreign = reference_to(&loose);
    world.run("CHANGEMAP ( STRING \"map\" , INTEGER 40 , INTEGER 20 )", world.room_context());
    EXPECT_EQ(loose.x, 3);
    for (const List<ObjectInstance>& plane : world.running_room->objects)
        EXPECT_FALSE(plane.contains(&loose));
}

TEST(WorldActions, drawing_mode_actions_set_the_objects_clamped_values)
{
    struct Case {
        const char* script;
        // DM_MODE and DM_BLINK set fewer than four fields, so dm_blink_speed is repeated to fill
        // the slots.
        int ObjectInstance::*fields[4];
        int expected[4];
    };
    using O = ObjectInstance;
    const Case cases[] = {
        {"DM_MODE ( STRING \"shaded\" , INTEGER 150 )",
         {&O::dm_drawing_mode, &O::dm_factor, &O::dm_blink_speed, &O::dm_blink_speed},
         {1, 100, 0, 0}},
        {"DM_MODE ( STRING \"bicolor\" , INTEGER -5 )",
         {&O::dm_drawing_mode, &O::dm_factor, &O::dm_blink_speed, &O::dm_blink_speed},
         {2, 0, 0, 0}},
        {"DM_MODE ( STRING \"reflect\" , INTEGER 40 )",
         {&O::dm_drawing_mode, &O::dm_factor, &O::dm_blink_speed, &O::dm_blink_speed},
         {3, 40, 0, 0}},
        {"DM_MODE ( STRING \"reflection\" , INTEGER 40 )",
         {&O::dm_drawing_mode, &O::dm_factor, &O::dm_blink_speed, &O::dm_blink_speed},
         {0, 40, 0, 0}},
        {"DM_COLOR1 ( INTEGER -5 , INTEGER -1 , INTEGER 300 , INTEGER 128 )",
         {&O::dm_color1_r, &O::dm_color1_g, &O::dm_color1_b, &O::dm_color1_a},
         {0, -1, 255, 128}},
        {"DM_COLOR2 ( INTEGER -5 , INTEGER -1 , INTEGER 300 , INTEGER 128 )",
         {&O::dm_color2_r, &O::dm_color2_g, &O::dm_color2_b, &O::dm_color2_a},
         {-1, -1, 255, 128}},
        {"DM_BLINK ( INTEGER 150 , INTEGER -3 , INTEGER -200 )",
         {&O::dm_blink_f0, &O::dm_blink_f1, &O::dm_blink_speed, &O::dm_blink_speed},
         {100, 0, -100, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WorldActions world;
        // The speed starts at 9 so that DM_MODE's reset to 0 can be seen.
        world.self->dm_blink_speed = 9;
        world.run(c.script, world.object_context());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(world.self->*c.fields[i], c.expected[i]) << i;
        // Without an object nothing is set and the action still finishes.
        world.run(c.script, world.room_context());
    }
}

TEST(WorldActions, drawing_actions_leave_one_command_in_the_owners_list)
{
    struct Case {
        // DrawCommand lists kind, x1, y1, x2, y2, r, g, b and a in that order.
        const char* script;
        DrawCommand expected;
    };
    using K = DrawCommandKind;
    const Case cases[] = {
        {"DRAWPIXEL ( INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 , INTEGER 6 )",
         {K::PIXEL, 1, 2, 0, 0, 3, 4, 5, 6}},
        {"DRAWLINE ( INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 , INTEGER 6 , "
         "INTEGER 7 , INTEGER 8 )",
         {K::LINE, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"DRAWBOX ( INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 , INTEGER 6 , "
         "INTEGER 7 , INTEGER 8 )",
         {K::BOX, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"DRAWBITMAP ( INTEGER 0 , INTEGER 0 , INTEGER 7 , INTEGER 8 )",
         {K::BITMAP, 7, 8, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WorldActions world;
        // An object script draws into its room's list and an interface script into the interface's
        // list. Each list must end up with exactly one command.
        world.run(c.script, world.object_context());
        world.run(c.script, world.interface_context());
        for (List<DrawCommand>* list : {&world.running_room->draw_commands, &world.hud->draw_commands}) {
            ASSERT_EQ(list->length(), 1);
            const DrawCommand& made = *list->get(0);
            const DrawCommand& e = c.expected;
            EXPECT_EQ(made.kind, e.kind);
            EXPECT_EQ(std::make_tuple(made.x1, made.y1, made.x2, made.y2),
                      std::make_tuple(e.x1, e.y1, e.x2, e.y2));
            EXPECT_EQ(std::make_tuple(made.r, made.g, made.b, made.a),
                      std::make_tuple(e.r, e.g, e.b, e.a));
        }
    }
}

TEST(WorldActions, drawbitmap_of_a_tile_the_banks_do_not_hold_draws_nothing)
{
    WorldActions world;
    // These tile numbers are negative or out of range, or the tile is not held by the banks.
    for (const char* tile : {"INTEGER 256 , INTEGER 0", "INTEGER -1 , INTEGER 0",
                             "INTEGER 0 , INTEGER 1", "INTEGER 0 , INTEGER -1",
                             "INTEGER 7 , INTEGER 0"})
        world.run(std::string("DRAWBITMAP ( ") + tile + " , INTEGER 0 , INTEGER 0 )",
                  world.object_context());
    // Without a room or an interface there is no list to draw into.
    ExecutionContext nowhere;
    nowhere.game = &world.running;
    world.run("DRAWPIXEL ( INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 , "
              "INTEGER 6 )",
              nowhere);
    EXPECT_TRUE(world.running_room->draw_commands.is_empty());
}

TEST(WorldActions, play_sample_queues_a_request_with_the_volume_and_pan_of_the_action)
{
    struct Case {
        const char* script;
        int volume, pan;
    };
    // The room is 4 cells, 64 pixels wide.
    const Case cases[] = {
        {"PLAY_SAMPLE ( STRING \"boom\" , INTEGER 50 )", 63, 0},
        {"PLAY_SAMPLE ( STRING \"boom\" , INTEGER 150 )", 127, 0},
        {"PLAY_SAMPLE ( STRING \"boom\" , INTEGER -5 )", 0, 0},
        {"PLAY_SAMPLE ( SAMPLE \"boom\" , INTEGER 100 )", 127, 0},
        {"PLAY_SAMPLE_PAN ( STRING \"boom\" , INTEGER 100 , INTEGER 0 )", 127, -100},
        {"PLAY_SAMPLE_PAN ( STRING \"boom\" , INTEGER 100 , INTEGER 32 )", 127, 0},
        {"PLAY_SAMPLE_PAN ( STRING \"boom\" , INTEGER 100 , INTEGER 64 )", 127, 100},
        {"PLAY_SAMPLE_PAN ( STRING \"boom\" , INTEGER 100 , INTEGER 900 )", 127, 100},
        {"PLAY_SAMPLE_PAN ( STRING \"boom\" , INTEGER 100 , INTEGER -9 )", 127, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WorldActions world;
        world.run(c.script, world.with_application(world.object_context()));
        ASSERT_EQ(world.application->sounds.length(), 1);
        const SoundRequest& request = *world.application->sounds.get(0);
        EXPECT_EQ(request.volume, c.volume);
        EXPECT_EQ(request.pan, c.pan);
        EXPECT_EQ(request.sample, world.game.samples.get(0));
        EXPECT_EQ(request.room, world.running_room);
        EXPECT_TRUE(request.positioned);  // at the object
        EXPECT_EQ(request.x, 10);
        EXPECT_EQ(request.y, 10);
    }
}

TEST(WorldActions, play_sample_without_sample_application_or_room_width)
{
    WorldActions world;
    // An unknown sample, a context without an application, and a non-integer volume each queue
    // nothing.
    world.run("PLAY_SAMPLE ( STRING \"hush\" , INTEGER 50 )",
              world.with_application(world.object_context()));
    world.run("PLAY_SAMPLE ( STRING \"boom\" , INTEGER 50 )", world.object_context());
    world.run("PLAY_SAMPLE ( STRING \"boom\" , STRING \"50\" )",
              world.with_application(world.object_context()));
    EXPECT_TRUE(world.application->sounds.is_empty());

    // A room script's request has no position; a room of no width pans to
    // the middle.
    world.room->width_tiles = 0;
    world.run("PLAY_SAMPLE_PAN ( STRING \"boom\" , INTEGER 100 , INTEGER 10 )",
              world.with_application(world.room_context()));
    ASSERT_EQ(world.application->sounds.length(), 1);
    EXPECT_EQ(world.application->sounds.get(0)->pan, 0);
    EXPECT_FALSE(world.application->sounds.get(0)->positioned);
}

TEST(WorldActions, play_music_and_stop_music_work_on_the_applications_play_list)
{
    WorldActions world;
    ExecutionContext context = world.with_application(world.room_context());
    // The play list text is passed as given. The result is read back only through priority and
    // volume.
    world.run("PLAY_MUSIC ( STRING \"a#Sb\" , INTEGER 80 , INTEGER 3 )", context);
    EXPECT_EQ(world.application->music_priority(), 3);
    EXPECT_EQ(world.application->music_volume(), 80);
    world.run("PLAY_MUSIC ( STRING \"c\" , INTEGER 20 , INTEGER 2 )", context);
    // A request of lower priority, 2 after 3, leaves the volume at 80.
    EXPECT_EQ(world.application->music_volume(), 80);
    world.run("STOP_MUSIC", context);
    EXPECT_EQ(world.application->music_priority(), 0);
    world.run("PLAY_MUSIC ( STRING \"c\" , INTEGER 20 , INTEGER 2 )", world.room_context());
    // The application is left out of the context, so the action reaches nothing.
    EXPECT_EQ(world.application->music_priority(), 0);  // no application in the context
}

TEST(WorldActions, player_actions_choose_name_and_steer_characters_by_number)
{
    WorldActions world;
    ExecutionContext context = world.room_context();
    // GETPLAYER points the foreign slot at player n. -1 picks player 0, and 5 leaves self in the
    // slot.
    world.run("GETPLAYER ( INTEGER 1 )", context);
    EXPECT_EQ(world.foreign.get(), world.other);
    world.run("GETPLAYER ( INTEGER -1 )", context);
    EXPECT_EQ(world.foreign.get(), world.self);
    world.run("GETPLAYER ( INTEGER 5 )", context);
    EXPECT_EQ(world.foreign.get(), world.self);

    // SETPLAYERNAME puts a negative number on player 0, and 2, past the last player, changes
    // nothing.
    world.run("SETPLAYERNAME ( INTEGER 1 , STRING \"zed\" )", context);
    world.run("SETPLAYERNAME ( INTEGER -4 , STRING \"amy\" )", context);
    world.run("SETPLAYERNAME ( INTEGER 2 , STRING \"nobody\" )", context);
    ASSERT_EQ(world.running.player_names.length(), 2);
    EXPECT_STREQ(world.running.player_names.get(0), "amy");
    EXPECT_STREQ(world.running.player_names.get(1), "zed");

    // The eight keys go to up, down, left, right and fire 1 to 4 in that order.
    world.run("SETPLAYERKEYBOARD ( INTEGER 0 , INTEGER 273 , INTEGER 274 , INTEGER 276 , "
              "INTEGER 275 , INTEGER 32 , INTEGER 109 , INTEGER 110 , INTEGER 98 )",
              context);
    const ObjectInstance& s = *world.self;
    EXPECT_EQ(std::make_tuple(s.key_up, s.key_down, s.key_left, s.key_right),
              std::make_tuple(273, 274, 276, 275));
    EXPECT_EQ(std::make_tuple(s.key_fire1, s.key_fire2, s.key_fire3, s.key_fire4),
              std::make_tuple(32, 109, 110, 98));
    int other_up = world.other->key_up;
    // Unlike SETPLAYERNAME, SETPLAYERKEYBOARD with -1 changes nobody, and neither does 2.
    for (const char* player : {"INTEGER -1", "INTEGER 2"})
        world.run(std::string("SETPLAYERKEYBOARD ( ") + player +
                      " , INTEGER 1 , INTEGER 1 , INTEGER 1 , INTEGER 1 , INTEGER 1 , "
                      "INTEGER 1 , INTEGER 1 , INTEGER 1 )",
                  context);
    EXPECT_EQ(world.self->key_up, 273);
    EXPECT_EQ(world.other->key_up, other_up);
}

TEST(WorldActions, focusing_actions_edit_the_game_windows_focus_list)
{
    WorldActions world;
    ExecutionContext context = world.interface_context(world.window);
    // ADD_FOCUSING takes a player number. A repeat is kept once, -3 adds player 0, and 2 names no
    // player.
    world.run("ADD_FOCUSING ( INTEGER 1 )", context);
    world.run("ADD_FOCUSING ( INTEGER 1 )", context);  // kept once
    world.run("ADD_FOCUSING ( INTEGER -3 )", context);
    world.run("ADD_FOCUSING ( INTEGER 2 )", context);  // no such player
    ASSERT_EQ(world.window->focus.length(), 2);
    EXPECT_EQ(world.window->focus.get(0), world.other);
    EXPECT_EQ(world.window->focus.get(1), world.self);

    world.run("SUB_FOCUSING ( INTEGER 1 )", context);
    ASSERT_EQ(world.window->focus.length(), 1);
    EXPECT_EQ(world.window->focus.get(0), world.self);

    // Only a game window has a focus list.
    world.run("ADD_FOCUSING ( INTEGER 1 )", world.interface_context(world.menu));
    world.run("ADD_FOCUSING ( INTEGER 1 )", world.object_context());
    EXPECT_EQ(world.window->focus.length(), 1);

    world.run("CLEAR_FOCUSING", context);
    EXPECT_TRUE(world.window->focus.is_empty());
}

TEST(WorldActions, add_focusing_takes_an_object_only_while_it_lives)
{
    WorldActions world;
    ExecutionContext context = world.interface_context(world.window);
    world.window->variables.append(new Variable("target", reference_to(world.other)));
    // The operand can also be an object, taken from a variable.
    world.run("ADD_FOCUSING ( VARIABLE 0 target )", context);
    ASSERT_EQ(world.window->focus.length(), 1);
    EXPECT_EQ(world.window->focus.get(0), world.other);

    ObjectInstance* doomed = world.add_object(world.thing, 3, 3, 0);
    world.window->variables.get(0)->set_object(reference_to(doomed));
    // doomed is gone from the world, so the variable's reference now reads as no object and
    // nothing is added.
    world.remove(doomed);
    world.run("ADD_FOCUSING ( VARIABLE 0 target )", context);
    EXPECT_EQ(world.window->focus.length(), 1);
}

TEST(WorldActions, delete_viewport_takes_effect_after_the_viewport_walk)
{
    WorldActions world;
    auto* second = new Viewport();
    world.running.viewports.append(second);
    ExecutionContext context = world.interface_context();
    Viewport* first = world.running.viewports.get(0);

    // The interface's own script deletes its viewport: the interface stays
    // until the walk that runs it is over.
    world.run("DELETE_VIEWPORT ( INTEGER -2 )", context);
    world.run("DELETE_VIEWPORT ( INTEGER 0 )", context);  // already going
    world.run("DELETE_VIEWPORT ( INTEGER 7 )", context);
    EXPECT_EQ(world.running.viewports.length(), 2);
    EXPECT_EQ(world.running.viewports.get(0)->interface.get(), world.hud);
    // The viewport moves to retiring_viewports while staying in the list, so an interface that is
    // still running keeps its instance.
    EXPECT_EQ(world.running.retiring_viewports.length(), 1);

    // Only this call actually removes the retiring viewports from the list.
    delete_retiring_viewports(world.running);
    ASSERT_EQ(world.running.viewports.length(), 1);
    EXPECT_EQ(world.running.viewports.get(0), second);
    EXPECT_TRUE(world.running.retiring_viewports.is_empty());
    EXPECT_NE(first, second);
}

TEST(WorldActions, an_interface_deleting_its_own_viewport_runs_to_the_end_of_the_cycle)
{
    WorldActions world;
    // The first interface deletes its viewport; the walk then goes on to the
    // second, whose script marks the game.
    world.hud->script = world.script("SEQ ( DELETE_VIEWPORT ( INTEGER 0 ) , NONE )");
    auto* second = new Viewport();
    second->interface = std::make_unique<InterfaceInstance>(world.layout, &world.running);
    second->interface->script = world.script(test::mark("walked"));
    world.running.viewports.append(second);

    // During one cycle the first interface retires its own viewport, the walk goes on to the
    // second, and by the end only the second is left.
    world.running.cycle(nullptr, 0);
    ASSERT_EQ(world.running.viewports.length(), 1);
    EXPECT_EQ(world.running.viewports.get(0), second);
    EXPECT_NE(first_variable(world.running.variables, "walked"), nullptr);
    // The second cycle changes nothing more.
    world.running.cycle(nullptr, 0);
    EXPECT_EQ(world.running.viewports.length(), 1);
}

TEST(WorldActions, stop_resume_and_reset_the_game)
{
    WorldActions world;
    ExecutionContext context = world.interface_context();
    world.run("STOP_GAME", context);
    EXPECT_TRUE(world.running.stopped);
    world.run("RESUME_GAME", context);
    EXPECT_FALSE(world.running.stopped);

    // Reset empties maps, characters and player names, but the viewport list keeps its one entry.
    world.run("RESET_GAME", context);
    EXPECT_TRUE(world.running.maps.is_empty());
    EXPECT_TRUE(world.running.characters.is_empty());
    EXPECT_TRUE(world.running.player_names.is_empty());
    EXPECT_EQ(world.running.viewports.length(), 1);
}

TEST(WorldActions, menu_actions_edit_the_options_of_a_menu)
{
    WorldActions world;
    ExecutionContext context = world.interface_context(world.menu);
    world.run("MENU_ADDOPTION ( STRING \"play\" )", context);
    world.run("MENU_ADDOPTION ( STRING \"quit\" )", context);
    // MENU_SUBSTOPTION replaces option n: -1 is taken as 0, and 2 is past the end and ignored.
    // MENU_ADDOPTION with an integer adds nothing.
    world.run("MENU_SUBSTOPTION ( INTEGER 1 , STRING \"leave\" )", context);
    world.run("MENU_SUBSTOPTION ( INTEGER -1 , STRING \"start\" )", context);
    world.run("MENU_SUBSTOPTION ( INTEGER 2 , STRING \"never\" )", context);
    world.run("MENU_ADDOPTION ( INTEGER 4 )", context);
    ASSERT_EQ(world.menu->menu_options.length(), 2);
    EXPECT_STREQ(world.menu->menu_options.get(0), "start");
    EXPECT_STREQ(world.menu->menu_options.get(1), "leave");

    // Only a menu has options.
    world.run("MENU_ADDOPTION ( STRING \"x\" )", world.interface_context(world.window));
    world.run("MENU_CLEAROPTIONS", world.object_context());
    EXPECT_TRUE(world.window->menu_options.is_empty());
    EXPECT_EQ(world.menu->menu_options.length(), 2);

    world.run("MENU_CLEAROPTIONS", context);
    EXPECT_TRUE(world.menu->menu_options.is_empty());
}

}  // namespace
}  // namespace qrv2
