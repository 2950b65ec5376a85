/*
 * Exercises how an ObjectInstance is built from a type or a placement, and how it answers about
 * itself afterwards. Construction copies the type's defaults and keeps its own texts, variables
 * and animations. Placement overrides go through the named setters, so their clamps and state
 * rules take effect. Later checks cover plane lookup with its cache, the choice of top event,
 * scale and angle composed with a parent, and deletion of a subtree that also unlinks the object
 * from its copies' lists. Each test builds a fresh RunningWorld, so no state carries over.
 */
#include "runtime/ObjectInstance.h"

#include "model/records/ObjectPlacement.h"
#include "model/script/Variable.h"
#include "tests/runtime/running_world.h"

#include "model/records/Interface.h"
#include "runtime/InterfaceInstance.h"

#include <SDL/SDL.h>

#include <cmath>

namespace qrv2 {
namespace {

// A field of the object read as an int, whether stored plainly or behind
// its setters.
template <auto field>
int read(const ObjectInstance& object)
{
    // Returns the member through a pointer-to-member fixed at compile time, so a table of cases
    // can carry the field to check as a plain function pointer.
    return object.*field;
}

using test::RunningWorld;

// A type of one 16 x 16 frame whose root hot spot is 5, 7, with a value in
// every group of defaults an object copies.
ObjectType* ball_type(Game& game)
{
    // The last two arguments set the root hot spot 5, 7, by which a placement's position is
    // shifted.
    ObjectType* type = test::add_type(game, "ball", test::add_tile(game, 0), 5, 7);
    type->state = 0;
    type->energy = 7;
    type->damage = 3;
    type->scale = 150;
    type->angle = 30;
    type->walking_speed = 250;
    type->dm_drawing_mode = 2;
    type->dm_factor = 40;
    type->dm_color2_a = 9;
    type->gw_dx = 120;
    type->text_r = 200;
    type->text_max_w = 64;
    replace_text(&type->text_text, "hello");
    replace_text(&type->menu_title, "menu");
    type->variables.append(new Variable("lives", 3));
    return type;
}

TEST(ObjectInstance, an_object_of_a_type_starts_with_the_types_defaults)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    // Arguments are x, y, the placement id, the type, the room and the interface; -1 is what
    // placement_id reads back for an object built without a placement.
    ObjectInstance object(10, 20, -1, type, world.running_room, nullptr);

    EXPECT_EQ(object.type, type);
    EXPECT_EQ(object.placement_id, -1);
    EXPECT_EQ(object.input_index, -1);
    EXPECT_EQ(object.x, 10);
    EXPECT_EQ(object.y, 20);
    EXPECT_EQ(object.previous_x, 10);
    EXPECT_EQ(object.previous_y, 20);
    // object_plane stays -1 until plane() finds a plane for a top-level object and stores it.
    EXPECT_EQ(object.object_plane, -1);
    EXPECT_EQ(object.energy, 7);
    EXPECT_EQ(object.damage, 3);
    EXPECT_EQ(object.scale, 150);
    EXPECT_EQ(object.angle, 30);
    EXPECT_EQ(object.walking_speed, 250);
    EXPECT_EQ(object.dm_drawing_mode, 2);
    EXPECT_EQ(object.dm_factor, 40);
    EXPECT_EQ(object.dm_color2_a, 9);
    EXPECT_EQ(object.gw_dx, 120);
    EXPECT_EQ(object.text_r, 200);
    EXPECT_EQ(object.text_max_w, 64);
    EXPECT_EQ(object.frames[0], type->initial_frames[0]);
    EXPECT_EQ(object.key_left, 0);
    EXPECT_FALSE(object.looking_right_in_ladder);
    EXPECT_EQ(object.foreign_slots.size(), 1u);  // the invincibility script's

    // Texts and variables are the object's own copies.
    ASSERT_NE(object.text_text.get(), nullptr);
    EXPECT_STREQ(object.text_text.get(), "hello");
    EXPECT_NE(object.text_text.get(), type->text_text);
    EXPECT_STREQ(object.menu_title.get(), "menu");
    Variable* lives = first_variable(object.variables, "lives");
    ASSERT_NE(lives, nullptr);
    EXPECT_NE(lives, type->variables.get(0));
    EXPECT_EQ(lives->int_value, 3);

    EXPECT_EQ(object.game(), &world.running);
    EXPECT_EQ(object.map_instance(), world.running_map);
    int mx = 0;
    int my = 0;
    object.map_position(&mx, &my);
    // The expected map position is the object's 10, 20 shifted by two 16-wide tiles across and one
    // down: 42, 36.
    EXPECT_EQ(mx, 10 + 2 * 16);
    EXPECT_EQ(my, 20 + 1 * 16);
}

TEST(ObjectInstance, a_character_gets_its_default_keys_and_running_state_animations)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    // The plain object above had key_left 0; as a CHARACTER it gets default keys and its own
    // copies of the state animations.
    type->kind = ObjectKind::CHARACTER;
    std::unique_ptr<Animation> walking(test::loop_animation({2, 5}));
    // Giving the type's state 3 a distinct animation lets the test tell the character's copy of
    // that state from the others.
    type->state_animations[0][3]->assign(*walking);
    ObjectInstance character(0, 0, -1, type, world.running_room, nullptr);

    EXPECT_EQ(character.key_left, SDLK_LEFT);
    EXPECT_EQ(character.key_fire4, SDLK_b);
    EXPECT_TRUE(character.looking_right_in_ladder);
    for (int s = 0; s < ObjectInstance::STATE_COUNT; ++s) {
        ASSERT_NE(character.state_animations[0][s], nullptr);
        EXPECT_NE(character.state_animations[0][s], type->state_animations[0][s]);
    }
    EXPECT_EQ(character.state_animations[1][0], nullptr);  // the type has one part
    // Each its own copy of the type's, restarted; playing it leaves the type's alone.
    Animation& running = *character.state_animations[0][3];
    // The copy starts on its first tile, 2, and one step moves it to 5, while the type's own state
    // 3 animation still reports -2.
    EXPECT_EQ(running.current_tile(), 2);
    running.step();
    EXPECT_EQ(running.current_tile(), 5);
    EXPECT_EQ(character.state_animations[0][4]->current_tile(), -2);
    EXPECT_EQ(type->state_animations[0][3]->current_tile(), -2);
}

TEST(ObjectInstance, an_object_of_a_placement_stands_at_its_root_hot_spot_with_its_overrides)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    // The placement stands at 30, 40; with the hot spot 5, 7 the object lands at 35, 47.
    ObjectPlacement placement(30, 40, type, &world.game, world.room, nullptr);
    placement.variables.append(new Variable("lives", 9));
    placement.variables.append(new Variable("unknown", 5));
    ObjectInstance object(placement, world.running_room, nullptr);

    EXPECT_EQ(object.placement_id, placement.id);
    EXPECT_EQ(object.x, 35);
    EXPECT_EQ(object.y, 47);
    EXPECT_EQ(first_variable(object.variables, "lives")->int_value, 9);
    // An override naming no variable of the type is dropped rather than added, so only lives
    // remains.
    EXPECT_EQ(first_variable(object.variables, "unknown"), nullptr);
    EXPECT_EQ(object.variables.length(), 1);
}

// Placement overrides go through the setters by name: built-ins take their
// clamps and side effects, whatever the placement's position says.
TEST(ObjectInstance, placement_overrides_act_through_the_setters)
{
    struct Case {
        const char* name;
        Variable* override_value;
        int (*field)(const ObjectInstance&);
        int expected;
    };
    // Worked results: -90 folds to 270; 300 clamps to 255; state 1 is one of the two user states
    // added below, while 2 is not and leaves state 0; the word bicolor maps to mode 2; an
    // object-valued override of energy is skipped, so the type's 7 stays.
    const Case cases[] = {
        {"x replaces the position", new Variable("x", 100), read<&ObjectInstance::x>, 100},
        {"y replaces the position", new Variable("y", -4), read<&ObjectInstance::y>, -4},
        {"angle folds", new Variable("angle", -90), read<&ObjectInstance::angle>, 270},
        {"text colour clamps", new Variable("text_r", 300), read<&ObjectInstance::text_r>, 255},
        {"state takes a user state", new Variable("state", 1), read<&ObjectInstance::state>, 1},
        {"state ignores a bad one", new Variable("state", 2), read<&ObjectInstance::state>, 0},
        {"drawing mode by word", new Variable("dm_drawing_mode", "bicolor"),
         read<&ObjectInstance::dm_drawing_mode>, 2},
        {"object override skipped", new Variable("energy", ObjectRef()),
         read<&ObjectInstance::energy>, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        ObjectType* type = ball_type(world.game);
        // Zeroed so that the bicolor case shows a change to 2, rather than the type's 2 already in
        // place.
        type->dm_drawing_mode = 0;
        // Two user states make state values 0 and 1 valid and 2 out of range.
        test::add_user_state(type, {test::loop_animation({0})});
        test::add_user_state(type, {test::loop_animation({0})});
        ObjectPlacement placement(30, 40, type, &world.game, world.room, nullptr);
        placement.variables.append(c.override_value);
        ObjectInstance object(placement, world.running_room, nullptr);
        EXPECT_EQ(c.field(object), c.expected);
    }
}

// A STANDARD object shows its initial user state at once; the other kinds
// keep the type's initial frames until their first cycle.
TEST(ObjectInstance, only_a_standard_object_starts_showing_its_initial_state)
{
    const struct {
        ObjectKind kind;
        int state;
        int frame;
    } cases[] = {
        {ObjectKind::STANDARD, 1, 3},
        {ObjectKind::STANDARD, 0, 2},
        {ObjectKind::STANDARD, 5, 1},  // no such state: the initial frame
        {ObjectKind::TEXT, 1, 1},
        {ObjectKind::MENU, 1, 1},
    };
    // Each frame comes from the first tile of the chosen state's animation. State 1 loops {3, 0}
    // and shows 3, and state 0 loops {2, 0} and shows 2. A missing state 5 falls back to initial
    // frame 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.state);
        RunningWorld world;
        ObjectType* type = ball_type(world.game);
        test::add_frames(type, 4);
        type->initial_frames[0] = 1;
        type->kind = c.kind;
        type->state = c.state;
        test::add_user_state(type, {test::loop_animation({2, 0})});
        test::add_user_state(type, {test::loop_animation({3, 0})});
        ObjectInstance object(0, 0, -1, type, world.running_room, nullptr);
        EXPECT_EQ(object.frames[0], c.frame);
        EXPECT_EQ(object.previous_frames[0], c.frame);
        // Whatever state is shown, the object's own copy of user state 1 stands on its first tile,
        // 3.
        EXPECT_EQ(object.user_state_animations[0][1]->current_tile(), 3);
    }
}

TEST(ObjectInstance, a_type_with_negative_state_counts_has_no_states)
{
    // A game file may hold negative counts; the type keeps them as read.
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    // Negative counts act as zero: no user scripts, no special flags, and only the one foreign
    // slot.
    type->user_state_count = -3;
    type->special_state_count = -1;
    ObjectInstance object(0, 0, -1, type, world.running_room, nullptr);
    EXPECT_EQ(object.foreign_slots.size(), 1u);
    EXPECT_TRUE(object.user_state_scripts.empty());
    EXPECT_TRUE(object.special_active.empty());
    // With no user states, setting state leaves it at 0, and a cycle leaves state_timer at 0.
    object.set_int_variable("state", 0);
    EXPECT_EQ(object.state, 0);
    object.begin_cycle();
    object.cycle(nullptr, 0);
    EXPECT_EQ(object.state_timer, 0);
}

TEST(ObjectInstance, the_plane_is_found_in_the_owners_lists_and_cached)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    // The last argument puts the object in plane list 3 of the running room.
    ObjectInstance* object = world.add_object(type, 0, 0, 3);
    ObjectInstance* child = test::add_child(object, type, false);
    ObjectInstance loose(0, 0, -1, type, world.running_room, nullptr);

    // A child reports the plane of the object it hangs from, 3, without storing it in its own
    // object_plane.
    EXPECT_EQ(child->plane(), 3);
    EXPECT_EQ(child->object_plane, -1);  // a child's answer is not cached
    EXPECT_EQ(object->object_plane, 3);
    EXPECT_EQ(loose.plane(), -1);
    EXPECT_EQ(loose.object_plane, -1);
    EXPECT_FALSE(loose.find_plane(3));
    EXPECT_FALSE(object->find_plane(16));

    // The cache answers even after the lists changed.
    world.running_room->objects[3].remove_item(object);
    world.running_room->objects[5].append(object);
    EXPECT_EQ(object->plane(), 3);
    // Clearing the cache to -1 forces a fresh search, which now finds the object in plane 5.
    object->object_plane = -1;
    EXPECT_EQ(object->plane(), 5);
}

TEST(ObjectInstance, an_interface_object_finds_its_plane_in_the_interface)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    Interface definition("hud", &world.game);
    InterfaceInstance hud(&definition, &world.running);
    // With no room and an interface given, plane lookup searches the interface's plane lists.
    auto* object = new ObjectInstance(0, 0, -1, type, nullptr, &hud);
    hud.objects[2].append(object);
    EXPECT_EQ(object->plane(), 2);

    // The plane setter queues the object in the interface's plane_changes and stores the new plane
    // at once.
    object->set_int_variable("object_plane", 7);
    EXPECT_TRUE(hud.plane_changes.contains(object));
    EXPECT_EQ(object->object_plane, 7);
}

TEST(ObjectInstance, the_top_event_is_the_running_exclusive_one_of_highest_priority)
{
    struct Case {
        const char* name;
        std::vector<int> priorities;
        std::vector<bool> exclusive;
        std::vector<bool> running;
        int top;
    };
    // A running event competes only when it is exclusive and its priority is not negative. Among
    // equal priorities the lower index wins. Priorities 2, 6 and 4 give index 1.
    const Case cases[] = {
        {"none running", {5, 5}, {true, true}, {false, false}, -1},
        {"a tie goes to the lower index", {5, 5}, {true, true}, {true, true}, 0},
        {"the higher priority", {2, 6, 4}, {true, true, true}, {true, true, true}, 1},
        {"not exclusive", {5, 3}, {false, true}, {true, true}, 1},
        {"a negative priority never", {-1}, {true}, {true}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        ObjectType* type = ball_type(world.game);
        for (std::size_t i = 0; i < c.priorities.size(); ++i)
            test::add_special_state(type, c.priorities[i], c.exclusive[i], nullptr);
        ObjectInstance object(0, 0, -1, type, world.running_room, nullptr);
        // special_active has one flag per special state added to the type, in the same order.
        for (std::size_t i = 0; i < c.running.size(); ++i) object.special_active[i] = c.running[i];
        EXPECT_EQ(object.top_event(), c.top);
    }
}

TEST(ObjectInstance, total_scale_and_angle_compose_with_the_parent)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    ObjectInstance parent(0, 0, -1, type, world.running_room, nullptr);
    ObjectInstance child(0, 0, -1, type, world.running_room, nullptr);
    child.set_parent(&parent);
    parent.set_scale(200);
    child.set_scale(50);
    parent.set_angle(90);
    child.set_angle(90);
    // Scales multiply as percents, so 200 % of 50 % is 1.0. Angles add, so 90 + 90 = 180 degrees,
    // returned as pi radians.
    EXPECT_FLOAT_EQ(child.total_scale(), 1.0f);
    EXPECT_FLOAT_EQ(child.total_angle(), 3.141592654f);

    // A stored angle out of range folds once and is stored back.
    const int stored[][2] = {{400, 40}, {-30, 330}, {360, 360}, {800, 440}};
    for (const auto& s : stored) {
        parent.set_angle(s[0]);
        parent.total_angle();
        EXPECT_EQ(parent.angle, s[1]) << s[0];
    }
}

TEST(ObjectInstance, deleting_an_object_deletes_its_subtree_and_unlinks_its_copies)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    auto* object = new ObjectInstance(0, 0, -1, type, world.running_room, nullptr);
    auto* child = new ObjectInstance(0, 0, -1, type, world.running_room, nullptr);
    auto* grandchild = new ObjectInstance(0, 0, -1, type, world.running_room, nullptr);
    // Both values of add_child's flag occur in this tree, so deletion is exercised across each
    // kind of child link.
    child->add_child(grandchild, true);
    object->add_child(child, false);
    ObjectInstance copy_a(0, 0, -1, type, world.running_room, nullptr);
    ObjectInstance copy_b(0, 0, -1, type, world.running_room, nullptr);
    // Each of the three lists the other two, so deleting object must touch both survivors' lists
    // while keeping their link to each other.
    for (ObjectInstance* member : {object, &copy_a, &copy_b})
        for (ObjectInstance* other : {object, &copy_a, &copy_b})
            if (member != other) member->copies.append(other);

    delete_object(object);  // the sanitizer sees every child go once
    EXPECT_FALSE(copy_a.copies.contains(object));
    EXPECT_FALSE(copy_b.copies.contains(object));
    EXPECT_TRUE(copy_a.copies.contains(&copy_b));
}

}  // namespace
}  // namespace qrv2
