#include "runtime/ObjectInstance.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/RoomInstance.h"
#include "tests/runtime/collision_world.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/running_world.h"

#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::add_child;
using test::items_of;
using test::join;
using test::RunningWorld;

// The running world (a 4 x 4 room at grid 2, 1) with a second 4 x 4 room
// running right of it, at grid 6, 1.
struct TwoRooms : RunningWorld {
    TwoRooms()
    {
        right = add_room(6, 1);
        running_right = add_running_room(right);
    }

    Room* right;
    RoomInstance* running_right;
};

// Every member lists every other member, and never itself.
void expect_group(const std::vector<ObjectInstance*>& group)
{
    for (ObjectInstance* member : group) {
        EXPECT_EQ(member->copies.length(), static_cast<int>(group.size()) - 1);
        for (ObjectInstance* other : group)
            EXPECT_EQ(member->copies.contains(other), member != other);
    }
}

TEST(LinkedCopies, link_joins_a_new_object_to_every_member_and_deletion_leaves_no_trace)
{
    TwoRooms world;
    ObjectType* type = test::block_type(world.game, "ball", true);
    ObjectInstance* a = join(world.running_room, 0, type, 4, 4);
    ObjectInstance* b = join(world.running_right, 0, type, -60, 4);
    ObjectInstance* c = join(world.running_room, 0, type, 68, 4);
    b->link(a);
    expect_group({a, b});
    c->link(b);  // joins through any member
    expect_group({a, b, c});
    EXPECT_TRUE(c->is_linked_to(a));
    EXPECT_TRUE(c->is_linked_to(c));

    world.running_right->remove_object(b);
    delete_object(b);
    expect_group({a, c});
}

TEST(LinkedCopies, a_copy_stands_at_the_source_point_or_by_its_wrap_counters)
{
    struct Case {
        const char* name;
        bool multiroom;
        bool same_room;     // the copy lives in the source's room, else the right one
        bool h_wrap, v_wrap;
        int source_wrap_x, source_wrap_y;
        int copy_wrap_x, copy_wrap_y;
        int x, y;           // expected position of the copy
        bool in_source_room;  // expected room
    };
    // The source stands at 10, 20 of the left room (map 42, 36); rooms are
    // 64 pixels wide and high, the right one starting at map x 96.
    const Case cases[] = {
        {"multiroom, next room: same map point there", true, false, false, false, 0, 0, 0, 0,
         -54, 20, false},
        {"not multiroom: the source's room and place", false, false, false, false, 0, 0, 0, 0,
         10, 20, true},
        {"wrap x one less: a room width right", false, true, true, false, 0, 0, -1, 0, 74, 20,
         true},
        {"wrap x two more: two widths left", false, true, true, false, 1, 0, 3, 0, -118, 20,
         true},
        {"wrap y one less: a room height lower", true, true, false, true, 0, 0, 0, -1, 10, 84,
         true},
        {"both ways at a corner", false, true, true, true, 0, 0, -1, -1, 74, 84, true},
        {"counters in a room that does not wrap", false, true, false, false, 0, 0, -1, -1, 10,
         20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoRooms world;
        world.room->h_circular = c.h_wrap;
        world.room->v_circular = c.v_wrap;
        ObjectType* type = test::block_type(world.game, "ball", true);
        type->multiroom = c.multiroom;
        ObjectInstance* source = join(world.running_room, 0, type, 10, 20);
        source->wrap_x = c.source_wrap_x;
        source->wrap_y = c.source_wrap_y;
        ObjectInstance* copy =
            join(c.same_room ? world.running_room : world.running_right, 0, type, 0, 0);
        copy->wrap_x = c.copy_wrap_x;
        copy->wrap_y = c.copy_wrap_y;
        copy->link(source);

        copy->sync_copy(source);
        EXPECT_EQ(copy->x, c.x);
        EXPECT_EQ(copy->y, c.y);
        EXPECT_EQ(copy->room, c.in_source_room ? world.running_room : world.running_right);
        EXPECT_EQ(copy->wrap_x, c.copy_wrap_x);  // counters are the copy's own
    }
}

TEST(LinkedCopies, a_twenty_tile_wrapping_room_puts_the_copy_320_pixels_right)
{
    RunningWorld world;
    world.room->width_tiles = 20;
    world.room->h_circular = true;
    ObjectType* type = test::block_type(world.game, "ball", true);
    ObjectInstance* source = join(world.running_room, 0, type, -6, 30);
    ObjectInstance* copy = join(world.running_room, 0, type);
    copy->wrap_x = source->wrap_x - 1;
    copy->link(source);
    source->update_copies();
    EXPECT_EQ(copy->x, 314);
    EXPECT_EQ(copy->y, 30);
}

// In a room 64 pixels wide that wraps, a copy one wrap counter lower stands
// 64 pixels right of its source, and so does each of its descendants from
// the source's, whichever side holds the children's sources: those that the
// source had, and one that the copy's own script made.
TEST(LinkedCopies, a_wrap_copy_s_descendants_stand_where_its_counters_put_it)
{
    RunningWorld world;
    world.room->h_circular = true;
    ObjectType* type = test::block_type(world.game, "ball", true);
    ObjectInstance* source = join(world.running_room, 0, type, 10, 20);
    ObjectInstance* arm = add_child(source, type, true);
    ObjectInstance* spark = add_child(arm, type, false);
    spark->set_position(14, 24);
    ObjectInstance* copy = join(world.running_room, 0, type);
    copy->wrap_x = -1;
    copy->link(source);

    copy->sync_copy(source);
    ASSERT_EQ(copy->glued_children.length(), 1);
    ObjectInstance* copy_arm = copy->glued_children.get(0);
    ASSERT_EQ(copy_arm->independent_children.length(), 1);
    ObjectInstance* copy_spark = copy_arm->independent_children.get(0);
    EXPECT_EQ(copy->x, 74);
    EXPECT_EQ(copy_arm->x, 74);
    EXPECT_EQ(copy_spark->x, 78);
    EXPECT_EQ(copy_spark->y, 24);

    // The copy runs for the source: it moves, makes a child, and brings the
    // source up to date.
    copy->set_x(70);
    copy_spark->set_x(80);
    ObjectInstance* made = add_child(copy, type, false);
    made->set_x(90);
    source->sync_copy(copy);
    EXPECT_EQ(source->x, 6);
    EXPECT_EQ(arm->x, 10);  // from the copy's arm, which stayed: glued ones follow in a cycle
    EXPECT_EQ(spark->x, 16);
    ASSERT_EQ(source->independent_children.length(), 1);
    EXPECT_TRUE(source->independent_children.get(0)->is_linked_to(made));
    EXPECT_EQ(source->independent_children.get(0)->x, 26);
}

// A type with a three-frame animation in user state 0, one event, and a
// variable.
ObjectType* animated_type(Game& game)
{
    ObjectType* type = test::block_type(game, "walker", true);
    test::add_frames(type, 3);
    test::add_user_state(type, {test::loop_animation({0, 1, 2})}, "NONE");
    test::add_special_state(type, 1, false, test::loop_animation({2, 1}));
    type->variables.append(new Variable("speed", 4));
    return type;
}

TEST(LinkedCopies, sync_copy_takes_the_running_state_fields_and_variables)
{
    TwoRooms world;
    ObjectType* type = animated_type(world.game);
    type->multiroom = true;
    ObjectInstance* source = join(world.running_room, 2, type, 10, 10);
    ObjectInstance* copy = join(world.running_right, 5, type, 0, 0);
    copy->link(source);
    source->plane();
    copy->plane();

    source->user_state_animations[0][0]->step();
    source->assign_frame(source->user_state_animations[0][0]->current_tile(), 0);
    source->special_active[0] = true;
    source->special_state_animations[0][0]->step();
    source->state_timer = 7;
    source->energy = 55;
    source->set_scale(150);
    source->set_angle(90);
    source->terminated = true;
    source->input_index = 1;
    source->key_fire2 = 99;
    source->dm_blink_speed = -3;
    source->state_before_special = 2;
    source->set_int_variable("speed", 12);
    source->invincible_script = test::tree<Action>("NONE");
    copy->wrap_x = 5;

    copy->sync_copy(source);
    EXPECT_EQ(copy->frames[0], source->frames[0]);
    EXPECT_EQ(copy->user_state_animations[0][0]->current_tile(),
              source->user_state_animations[0][0]->current_tile());
    EXPECT_TRUE(copy->special_active[0]);
    EXPECT_EQ(copy->special_state_animations[0][0]->current_tile(),
              source->special_state_animations[0][0]->current_tile());
    EXPECT_EQ(copy->state_timer, 7);
    EXPECT_EQ(copy->energy, 55);
    EXPECT_EQ(copy->scale, 150);
    EXPECT_EQ(copy->angle, 90);
    EXPECT_TRUE(copy->terminated);
    EXPECT_EQ(copy->input_index, 1);
    EXPECT_EQ(copy->key_fire2, 99);
    EXPECT_EQ(copy->dm_blink_speed, -3);
    EXPECT_EQ(copy->state_before_special, 2);
    EXPECT_EQ(copy->wrap_x, 5);
    int speed = 0;
    EXPECT_EQ(copy->get_variable("speed", &speed, nullptr, nullptr), ValueType::INTEGER);
    EXPECT_EQ(speed, 12);
    ASSERT_NE(copy->invincible_script, nullptr);
    EXPECT_NE(copy->invincible_script, source->invincible_script);
    // Its room moves it to the source's plane at the end of the room's cycle.
    EXPECT_EQ(copy->object_plane, 2);
    EXPECT_EQ(items_of(world.running_right->plane_changes), std::vector<ObjectInstance*>{copy});

    // Lists of another length are copied whole; the copy's script goes with
    // the source's.
    source->variables.append(new Variable("extra", "x"));
    source->invincible_script.reset();
    copy->sync_copy(source);
    ASSERT_EQ(copy->variables.length(), 2);
    EXPECT_NE(copy->variables.get(1), source->variables.get(1));
    EXPECT_STREQ(copy->variables.get(1)->name(), "extra");
    EXPECT_EQ(copy->invincible_script, nullptr);
}

// A copy that has read its variables and then takes a list of another
// length reads the new list, not the variables it had.
TEST(LinkedCopies, a_copy_reads_the_variables_of_a_list_taken_whole)
{
    TwoRooms world;
    ObjectType* type = animated_type(world.game);
    type->multiroom = true;
    ObjectInstance* source = join(world.running_room, 0, type, 10, 10);
    ObjectInstance* copy = join(world.running_right, 0, type, 0, 0);
    copy->link(source);
    int speed = 0;
    ASSERT_EQ(copy->get_variable("speed", &speed, nullptr, nullptr), ValueType::INTEGER);
    source->set_int_variable("speed", 12);
    source->variables.append(new Variable("extra", 4));

    copy->sync_copy(source);
    int extra = 0;
    EXPECT_EQ(copy->get_variable("speed", &speed, nullptr, nullptr), ValueType::INTEGER);
    EXPECT_EQ(copy->get_variable("extra", &extra, nullptr, nullptr), ValueType::INTEGER);
    EXPECT_EQ(speed, 12);
    EXPECT_EQ(extra, 4);
    copy->set_int_variable("speed", 13);
    EXPECT_EQ(first_variable(copy->variables, "speed")->int_value, 13);
    EXPECT_EQ(first_variable(source->variables, "speed")->int_value, 12);
}

TEST(LinkedCopies, text_menu_and_game_window_copies_take_their_kind_s_fields)
{
    TwoRooms world;
    ObjectType* type = test::block_type(world.game, "panel", true);
    ObjectInstance* followed = join(world.running_room, 0, type);
    for (ObjectKind kind : {ObjectKind::TEXT, ObjectKind::MENU, ObjectKind::GWINDOW}) {
        SCOPED_TRACE(static_cast<int>(kind));
        type->kind = kind;
        ObjectInstance* source = join(world.running_room, 1, type);
        ObjectInstance* copy = join(world.running_room, 1, type);
        copy->link(source);
        source->text_text.reset(copy_text("hello"));
        source->text_size = 21;
        source->menu_title.reset(copy_text("Pause"));
        source->menu_active = 1;
        source->menu_selected = 2;
        source->gw_scale = 150;
        source->focus.append(followed);

        copy->sync_copy(source);
        const bool text = kind == ObjectKind::TEXT;
        const bool menu = kind == ObjectKind::MENU;
        const bool window = kind == ObjectKind::GWINDOW;
        EXPECT_EQ(copy->text_text && std::string(copy->text_text.get()) == "hello", text);
        EXPECT_EQ(copy->text_size == 21, text);
        EXPECT_EQ(copy->menu_title && std::string(copy->menu_title.get()) == "Pause", menu);
        EXPECT_EQ(copy->menu_selected == 2, menu);
        EXPECT_EQ(copy->gw_scale == 150, window);
        EXPECT_EQ(items_of(copy->focus) == std::vector<ObjectInstance*>{followed}, window);
        EXPECT_NE(copy->text_text.get(), source->text_text.get());
    }
}

TEST(LinkedCopies, children_of_a_copy_are_built_linked_and_deleted_with_the_source_s)
{
    TwoRooms world;
    ObjectType* body = test::block_type(world.game, "body", true);
    body->multiroom = true;
    ObjectType* arm = test::block_type(world.game, "arm", true);
    ObjectInstance* source = join(world.running_room, 0, body, 60, 10);
    ObjectInstance* left_arm = add_child(source, arm, true);
    ObjectInstance* right_arm = add_child(source, arm, true);
    right_arm->set_x(70);
    ObjectInstance* loose = add_child(source, arm, false);
    ObjectInstance* copy = join(world.running_right, 0, body);
    copy->link(source);

    copy->sync_copy(source);
    std::vector<ObjectInstance*> glued = items_of(copy->glued_children);
    ASSERT_EQ(glued.size(), 2u);
    EXPECT_EQ(glued[0]->copies.length(), 1);
    EXPECT_TRUE(glued[0]->is_linked_to(left_arm));
    EXPECT_TRUE(glued[1]->is_linked_to(right_arm));
    ASSERT_EQ(copy->independent_children.length(), 1);
    EXPECT_TRUE(copy->independent_children.get(0)->is_linked_to(loose));
    EXPECT_EQ(glued[0]->parent, nullptr);  // follows only through synchronisation
    // They live in the copy's room, at the source child's map point.
    EXPECT_EQ(glued[1]->room, world.running_right);
    EXPECT_EQ(glued[1]->x, 6);

    copy->sync_copy(source);  // nothing new
    EXPECT_EQ(items_of(copy->glued_children), glued);

    // The source loses a child: the copy's matching one goes at the next
    // synchronisation, and deleting the source unlinks every group.
    world.running_room->remove_object(source);
    source->glued_children.remove_item(left_arm);
    delete_object(left_arm);
    copy->sync_copy(source);
    EXPECT_EQ(items_of(copy->glued_children), std::vector<ObjectInstance*>{glued[1]});
    EXPECT_EQ(right_arm->copies.length(), 1);
    delete_object(source);
    EXPECT_TRUE(copy->copies.is_empty());
    EXPECT_TRUE(glued[1]->copies.is_empty());
}

TEST(LinkedCopies, update_copies_brings_every_member_of_the_group_up_to_date)
{
    TwoRooms world;
    ObjectType* type = test::block_type(world.game, "ball", true);
    type->multiroom = true;
    ObjectInstance* a = join(world.running_room, 0, type, 60, 10);
    ObjectInstance* b = join(world.running_right, 0, type);
    ObjectInstance* c = join(world.running_right, 1, type);
    b->link(a);
    c->link(a);
    b->update_copies();  // from b's place, 0, 0 of the right room
    EXPECT_EQ(a->x, 64);
    EXPECT_EQ(c->x, 0);
    a->energy = 3;
    a->set_x(62);
    a->update_copies();
    EXPECT_EQ(b->energy, 3);
    EXPECT_EQ(c->energy, 3);
    EXPECT_EQ(b->x, -2);
}

// A room of 8 x 8 tiles tested without a grid, with a 32 x 8 SOLID platform
// at 40, 60 and an 8 x 8 pushable box standing on it at 50, 52. Every type
// is always active, so the room tests its objects one by one.
struct Platform : RunningWorld {
    Platform()
    {
        room->width_tiles = 8;
        room->height_tiles = 8;
        running_room->grid_columns = 1;
        running_room->grid_rows = 1;
        platform_type = sized_type("platform", 32, 8, CollisionKind::SOLID);
        platform_type->test_collision = true;
        rider_type = sized_type("box", 8, 8, CollisionKind::ITEM);
        rider_type->pushable = true;
        platform = join(running_room, 1, platform_type, 40, 60);
        rider = join(running_room, 2, rider_type, 50, 52);
    }

    ObjectType* sized_type(const char* name, int w, int h, CollisionKind kind)
    {
        return test::kind_type(game, name, test::tile_colliding_everywhere(game, w, h), kind);
    }

    // A linked copy of one of its objects in the same plane, a room width to
    // the right once synchronised: the room wraps round.
    ObjectInstance* wrap_copy(ObjectInstance* source, int plane)
    {
        room->h_circular = true;
        ObjectInstance* copy = join(running_room, plane, source->type);
        copy->wrap_x = -1;
        copy->link(source);
        return copy;
    }

    // The platform's move of this cycle, then its carrying.
    void move_platform(int dx, int dy)
    {
        platform->begin_cycle();
        rider->begin_cycle();
        platform->set_x(platform->x + dx);
        platform->set_y(platform->y + dy);
        platform->carry_riders();
    }

    ObjectType* platform_type;
    ObjectType* rider_type;
    ObjectInstance* platform;
    ObjectInstance* rider;
};

TEST(Carrying, a_platform_takes_its_riders_where_they_touch_nothing)
{
    struct Case {
        const char* name;
        bool pushable;
        int start_y;         // the box's
        int dx, dy;          // the platform's move
        int wall_x, wall_y;  // a 16 x 16 wall's place, or none when wall_x < 0
        int x, y;            // where the box ends
        bool carried;        // the platform is among its carriers
    };
    const Case cases[] = {
        {"right by 3", true, 52, 3, 0, -1, 0, 53, 52, true},
        {"left by 5", true, 52, -5, 0, -1, 0, 45, 52, true},
        {"not pushable: never", false, 52, 3, 0, -1, 0, 50, 52, false},
        {"up by 2", true, 52, 0, -2, -1, 0, 50, 50, true},
        {"down by 4", true, 52, 0, 4, -1, 0, 50, 56, true},
        {"up by 2 under a ceiling 1 pixel above its head", true, 52, 0, -2, 46, 35, 50, 52,
         true},
        {"right by 3 against a wall, still down by 2", true, 52, 3, 2, 59, 40, 50, 54, true},
        {"a box 3 pixels above is not touched", true, 49, 3, 0, -1, 0, 50, 49, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform world;
        world.rider_type->pushable = c.pushable;
        world.rider->set_y(c.start_y);
        if (c.wall_x >= 0)
            join(world.running_room, 0, world.sized_type("wall", 16, 16, CollisionKind::SOLID),
                 c.wall_x, c.wall_y);
        world.move_platform(c.dx, c.dy);
        EXPECT_EQ(world.rider->x, c.x);
        EXPECT_EQ(world.rider->y, c.y);
        EXPECT_EQ(world.rider->carriers.contains(world.platform), c.carried);
    }
}

TEST(Carrying, a_group_carries_once_and_a_pushable_platform_never_itself)
{
    Platform world;
    world.platform_type->pushable = true;
    ObjectInstance* platform_copy = world.wrap_copy(world.platform, 1);
    ObjectInstance* rider_copy = world.wrap_copy(world.rider, 2);

    world.move_platform(3, 0);
    EXPECT_EQ(world.platform->x, 43);  // moved once, by its own move only
    EXPECT_EQ(platform_copy->x, 43 + 128);
    EXPECT_EQ(world.rider->x, 53);
    EXPECT_EQ(rider_copy->x, 53 + 128);
    // Every member of the rider's group knows its carrier.
    EXPECT_EQ(items_of(world.rider->carriers), std::vector<ObjectInstance*>{world.platform});
    EXPECT_EQ(items_of(rider_copy->carriers), std::vector<ObjectInstance*>{world.platform});

    // Carried by one member in this cycle, it is not carried by another.
    platform_copy->previous_x = platform_copy->x;
    platform_copy->previous_y = platform_copy->y;
    platform_copy->set_x(platform_copy->x - 128);  // over the rider, moving right by a room width
    platform_copy->carry_riders();
    EXPECT_EQ(world.rider->x, 53);
}

TEST(Carrying, a_game_without_pushable_types_still_moves_the_platforms_copies)
{
    Platform world;
    world.rider_type->pushable = false;
    ObjectInstance* platform_copy = world.wrap_copy(world.platform, 1);

    world.move_platform(3, 0);
    EXPECT_EQ(platform_copy->x, 43 + 128);
    EXPECT_EQ(world.rider->x, 50);
    EXPECT_TRUE(world.rider->carriers.is_empty());

    // With a pushable type elsewhere in the game the box itself is still
    // never a rider.
    Platform other;
    other.rider_type->pushable = false;
    other.sized_type("crate", 8, 8, CollisionKind::ITEM)->pushable = true;
    other.move_platform(3, 0);
    EXPECT_EQ(other.rider->x, 50);
    EXPECT_FALSE(other.platform->carries(other.rider));
}

TEST(Carrying, an_object_without_a_room_carries_nothing)
{
    Platform world;
    ObjectInstance floating(40, 60, -1, world.platform_type, nullptr, nullptr);
    floating.begin_cycle();
    floating.set_x(floating.x + 3);
    floating.carry_riders();
    EXPECT_EQ(world.rider->x, 50);
    EXPECT_TRUE(world.rider->carriers.is_empty());
}

}  // namespace
}  // namespace qrv2
