/*
 * Checks the named-variable interface of an object. get_variable answers built-in names from the
 * object's fields or from its type. The int, string and object setters write built-ins through
 * their rules or fall back to the object's own variables. Lookup is exact and case-sensitive, and
 * an unknown name neither reads a value nor creates one. The state, plane and drawing-mode rules
 * are traced case by case, and count_matching and contains are checked over a small tree of
 * children.
 */
#include "runtime/ObjectInstance.h"

#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "tests/runtime/running_world.h"

#include <climits>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// A field of the object read as an int, whether stored plainly or behind
// its setters.
template <auto field>
int read(const ObjectInstance& object)
{
    // Reads a member through a compile-time pointer-to-member so that case tables can carry the
    // field to check as a function pointer.
    return object.*field;
}

using test::RunningWorld;

// A STANDARD type of four frames and two user states (state 0 shows frame 1,
// state 1 frame 3), with a value in every type-side built-in.
ObjectType* lamp_type(Game& game)
{
    ObjectType* type = test::add_type(game, "lamp", test::add_tile(game, 0));
    test::add_frames(type, 4);
    // These type-side values are later read through the object; experience in particular is
    // answered from the type.
    type->experience = 12;
    replace_text(&type->damage_type, "fire");
    type->menu_dx = 80;
    type->menu_appear_factor = 10;
    type->walking_speed = 250;
    test::add_user_state(type, {test::loop_animation({1, 2})});
    test::add_user_state(type, {test::loop_animation({3, 2})});
    return type;
}

// Member order matters: type is built from world.game and object from type and world.running_room,
// so the fields must stay declared in this order.
struct Lamp {
    RunningWorld world;
    ObjectType* type = lamp_type(world.game);
    ObjectInstance object{0, 0, -1, type, world.running_room, nullptr};
};

TEST(ObjectVariables, built_ins_read_the_object_or_its_type)
{
    Lamp lamp;
    ObjectInstance& object = lamp.object;
    object.set_x(17);
    object.text_g = 33;
    object.key_fire3 = 99;
    object.menu_selected = 2;
    object.dm_blink_speed = -4;
    // An own variable named text_font is what a read of text_font returns, because that built-in
    // is only written.
    object.variables.append(new Variable("text_font", "own"));
    replace_text(&lamp.type->text_font, "type.ttf");
    // The object's text_font field is set as well, yet the read below still returns the own
    // variable's text.
    object.text_font.reset(copy_text("object.ttf"));

    const struct {
        const char* name;
        int value;
    } integers[] = {
        {"state", 0},       {"x", 17},          {"text_g", 33},         {"key_fire3", 99},
        {"experience", 12}, {"menu_dx", 80},    {"menu_selected", 2},   {"dm_blink_speed", -4},
        {"walking_speed", 250}, {"menu_appear_factor", 10},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(c.name);
        int value = -1;
        // value starts at -1 so that a missing write would show; state reads 0, the first user
        // state, and experience reads the type's 12.
        EXPECT_EQ(object.get_variable(c.name, &value, nullptr, nullptr), ValueType::INTEGER);
        EXPECT_EQ(value, c.value);
    }

    const char* text = nullptr;
    EXPECT_EQ(object.get_variable("damage_type", nullptr, &text, nullptr), ValueType::STRING);
    EXPECT_EQ(text, lamp.type->damage_type);  // the type's own, not a copy
    // text_font is written only: reading it finds the own variable.
    EXPECT_EQ(object.get_variable("text_font", nullptr, &text, nullptr), ValueType::STRING);
    EXPECT_STREQ(text, "own");
    ObjectInstance* self = nullptr;
    EXPECT_EQ(object.get_variable("this", nullptr, nullptr, &self), ValueType::OBJECT);
    EXPECT_EQ(self, &object);
    // Only the out-pointer of the answer's type is written.
    int untouched = -7;
    EXPECT_EQ(object.get_variable("this", &untouched, nullptr, nullptr), ValueType::OBJECT);
    EXPECT_EQ(untouched, -7);
}

TEST(ObjectVariables, integer_built_ins_clamp_fold_or_ignore)
{
    // Angles fold into 0..359: 725 - 720 = 5, -30 + 360 = 330, and 360 becomes 0. INT_MIN, whose
    // remainder by 360 is -128, becomes 232.
    const struct {
        const char* name;
        int value;
        int (*field)(const ObjectInstance&);
        int expected;
    } cases[] = {
        {"text_r", 300, read<&ObjectInstance::text_r>, 255},
        {"text_r", -5, read<&ObjectInstance::text_r>, 0},
        {"text_a", 128, read<&ObjectInstance::text_a>, 128},
        {"dm_color1_r", 300, read<&ObjectInstance::dm_color1_r>, 300},
        {"text_frame_r1", 300, read<&ObjectInstance::text_frame_r1>, 300},
        {"angle", 725, read<&ObjectInstance::angle>, 5},
        {"angle", -30, read<&ObjectInstance::angle>, 330},
        {"angle", 360, read<&ObjectInstance::angle>, 0},
        {"angle", INT_MIN, read<&ObjectInstance::angle>, 232},
        {"x", -40, read<&ObjectInstance::x>, -40},
        {"scale", 0, read<&ObjectInstance::scale>, 0},
        {"key_left", 400, read<&ObjectInstance::key_left>, 400},
        {"gw_max_hs_y", 70, read<&ObjectInstance::gw_max_hs_y>, 70},
        {"relative_precedence", -3, read<&ObjectInstance::relative_precedence>, -3},
        {"dm_drawing_mode", 9, read<&ObjectInstance::dm_drawing_mode>, 9},
        {"menu_active", 1, read<&ObjectInstance::menu_appear_timer>, 10},
        {"menu_title", 5, read<&ObjectInstance::menu_active>, 0},  // a text: not written
    };
    // text_r clamps 300 to 255 and -5 to 0, while dm_color1_r and text_frame_r1 keep 300.
    // menu_active 1 starts menu_appear_timer at the type's menu_appear_factor, 10. menu_title is a
    // text, so the integer is not written.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        Lamp lamp;
        lamp.object.set_int_variable(c.name, c.value);
        EXPECT_EQ(c.field(lamp.object), c.expected);
        // Each name here is a built-in, so none of these writes creates an own variable.
        EXPECT_TRUE(lamp.object.variables.is_empty());
    }

    Lamp lamp;
    // experience ignores writes and keeps reading 12, and the type's value is untouched too.
    lamp.object.set_int_variable("experience", 50);
    int value = 0;
    lamp.object.get_variable("experience", &value, nullptr, nullptr);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(lamp.type->experience, 12);
    lamp.object.remainder_x = 30;
    // Setting x through the variable leaves remainder_x at 30.
    lamp.object.set_int_variable("x", 5);
    EXPECT_EQ(lamp.object.remainder_x, 30);
}

TEST(ObjectVariables, names_that_are_no_built_in_for_the_setter_go_to_own_variables)
{
    Lamp lamp;
    ObjectInstance& object = lamp.object;
    // Own variables of these names exist so that a fallback write has somewhere to land.
    for (const char* name : {"this", "menu_dx", "text_text", "x", "damage_type", "experience"})
        object.variables.append(new Variable(name, 0));

    // this, menu_dx and text_text have no integer built-in setter, so these writes land in the own
    // variables of those names.
    object.set_int_variable("this", 5);
    object.set_int_variable("menu_dx", 6);
    object.set_int_variable("text_text", 7);
    object.set_int_variable("experience", 8);      // a built-in that ignores writes
    object.set_string_variable("x", "left");
    object.set_string_variable("damage_type", "ice");  // likewise
    // set_object_variable has no built-ins, so it reaches the own x while the built-in x stays 0.
    object.set_object_variable("x", &object);       // no built-ins for objects

    EXPECT_EQ(first_variable(object.variables, "this")->int_value, 5);
    EXPECT_EQ(first_variable(object.variables, "menu_dx")->int_value, 6);
    EXPECT_EQ(first_variable(object.variables, "text_text")->int_value, 7);
    // experience and damage_type swallow the write instead of falling back: their own variables
    // keep 0 and the integer type.
    EXPECT_EQ(first_variable(object.variables, "experience")->int_value, 0);
    EXPECT_EQ(first_variable(object.variables, "damage_type")->type, ValueType::INTEGER);
    EXPECT_EQ(first_variable(object.variables, "x")->object.get(), &object);
    EXPECT_EQ(lamp.type->menu_dx, 80);
    EXPECT_STREQ(lamp.type->damage_type, "fire");
    EXPECT_EQ(object.x, 0);
}

TEST(ObjectVariables, unknown_names_read_none_and_create_nothing)
{
    Lamp lamp;
    ObjectInstance& object = lamp.object;
    // Lookup is case-sensitive and untrimmed: Lives here does not answer lives, X is not x, and
    // state with a trailing space is not state.
    object.variables.append(new Variable("Lives", 3));
    int value = -1;
    const char* text = "kept";
    ObjectInstance* other = &object;
    for (const char* name : {"lives", "X", "", "state "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(object.get_variable(name, &value, &text, &other), ValueType::NONE);
        object.set_int_variable(name, 1);
        object.set_string_variable(name, "a");
        object.set_object_variable(name, &object);
    }
    // A null name also reads NONE; every out-pointer keeps its starting value and the list still
    // holds only Lives.
    EXPECT_EQ(object.get_variable(nullptr, &value, &text, &other), ValueType::NONE);
    EXPECT_EQ(value, -1);
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(other, &object);
    EXPECT_EQ(object.variables.length(), 1);
    EXPECT_EQ(first_variable(object.variables, "Lives")->int_value, 3);
    EXPECT_EQ(object.x, 0);
}

// Names read again are found without a search: many names in turn, long
// ones alike to their last byte, built-ins among them, must each still find
// their own.
TEST(ObjectVariables, many_names_read_in_turn_each_find_their_own)
{
    Lamp lamp;
    ObjectInstance& object = lamp.object;
    const std::vector<std::string> names = {
        "a", "b", "dx", "dy", "speed_x", "speed_y", "twelve_bytes", "thirteen_byte", "x",
        "state", "walking_speed", "text_r", "a_long_name_that_ends_1", "a_long_name_that_ends_2",
        "a_long_name_that_ends_3", "a_long_name_that_ends_4", "a_long_name_that_ends_5",
    };
    // Every name gets an own variable of -5; built-ins such as x, state, walking_speed and text_r
    // take the writes first, so their own variables stay -5.
    for (const std::string& name : names) object.variables.append(new Variable(name.c_str(), -5));
    // Three rounds write round * 100 + index, so a lookup that returned an earlier round's or a
    // neighbour's value would fail.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < names.size(); ++i)
            object.set_int_variable(names[i].c_str(), round * 100 + int(i));
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            int value = -1;
            EXPECT_EQ(object.get_variable(names[i].c_str(), &value, nullptr, nullptr),
                      ValueType::INTEGER);
            // The lamp has two states: state refuses every number here.
            EXPECT_EQ(value, names[i] == "state" ? 0 : round * 100 + int(i));
        }
    }
    // x sits at index 8, so the last round wrote 200 + 8 = 208; a_long_name_that_ends_1 at index
    // 12 got 212.
    EXPECT_EQ(object.x, 208);
    EXPECT_EQ(first_variable(object.variables, "x")->int_value, -5);
    EXPECT_EQ(first_variable(object.variables, "a_long_name_that_ends_1")->int_value, 212);
}

TEST(ObjectVariables, text_built_ins_take_copies_and_drawing_modes_by_exact_word)
{
    Lamp lamp;
    ObjectInstance& object = lamp.object;
    std::string given = "hello";
    // The setter copies the text: changing the caller's buffer afterwards still leaves hello.
    object.set_string_variable("text_text", given.c_str());
    object.set_string_variable("text_font", "font.ttf");
    object.set_string_variable("menu_title", "Pause");
    given[0] = 'j';
    EXPECT_STREQ(object.text_text.get(), "hello");
    EXPECT_STREQ(object.text_font.get(), "font.ttf");
    EXPECT_STREQ(object.menu_title.get(), "Pause");
    // A text set to its own text stays whole.
    object.set_string_variable("text_text", object.text_text.get());
    EXPECT_STREQ(object.text_text.get(), "hello");
    // A null text clears menu_title.
    object.set_string_variable("menu_title", nullptr);
    EXPECT_EQ(object.menu_title.get(), nullptr);

    // Words match exactly: Shaded, the digit 2 and the empty word are not modes and leave the mode
    // at 3, as does the null word below.
    const struct {
        const char* word;
        int mode;
    } words[] = {{"normal", 0},     {"shaded", 1},     {"bicolor", 2}, {"reflection", 3},
                 {"refraction", 4}, {"Shaded", 3},     {"2", 3},       {"", 3}};
    // Reset to 3 before each word so that a rejected word reads back as 3.
    object.dm_drawing_mode = 3;
    for (const auto& w : words) {
        SCOPED_TRACE(w.word);
        object.set_string_variable("dm_drawing_mode", w.word);
        EXPECT_EQ(object.dm_drawing_mode, w.mode);
        object.dm_drawing_mode = 3;
    }
    object.set_string_variable("dm_drawing_mode", nullptr);
    EXPECT_EQ(object.dm_drawing_mode, 3);
}

TEST(ObjectVariables, the_state_rule_takes_a_valid_user_state_at_once)
{
    // The lamp's state 0 loops {1, 2} and state 1 loops {3, 2}, so a taken state shows 1 or 3.
    // Values 2 and -1 are refused, and the frame 2 set below stays.
    const struct {
        int value;
        int state;
        int frame;
    } cases[] = {{1, 1, 3}, {0, 0, 1}, {2, 0, 2}, {-1, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Lamp lamp;
        ObjectInstance& object = lamp.object;
        // Frame 2, timer 9, the done flag and a tick count of 4 are set first so that each effect
        // of taking a state is visible.
        object.assign_frame(2, 0);
        object.state_timer = 9;
        object.user_script_done = true;
        object.user_state_scripts[1]->tick_count = 4;
        object.set_int_variable("state", c.value);
        const bool taken = c.value == 0 || c.value == 1;
        EXPECT_EQ(object.state, c.state);
        EXPECT_EQ(object.frames[0], c.frame);
        EXPECT_EQ(object.state_timer, taken ? 0 : 9);
        EXPECT_EQ(object.state_restart, taken);
        EXPECT_EQ(object.user_script_done, !taken);
        // Only the chosen state's script restarts: taking state 0 leaves script 1's count at 4.
        EXPECT_EQ(object.user_state_scripts[1]->tick_count, c.value == 1 ? 0 : 4);
    }
}

TEST(ObjectVariables, the_state_rule_waits_for_the_exclusive_events_to_end)
{
    Lamp lamp;
    // The exclusive special state of priority 3 becomes state 2, after the two user states; the
    // object is built afterwards so that it has a slot for it.
    test::add_special_state(lamp.type, 3, true, test::loop_animation({0}));
    ObjectInstance object(0, 0, -1, lamp.type, lamp.world.running_room, nullptr);
    object.special_active[0] = true;
    object.state = 2;  // user state count + 0
    object.assign_frame(0, 0);
    object.user_script_done = true;

    // While an exclusive event runs, the requested state is kept in state_before_special; the
    // frame and the restart flag wait, but user_script_done is cleared at once.
    object.set_int_variable("state", 1);
    EXPECT_EQ(object.state, 2);
    EXPECT_EQ(object.state_before_special, 1);
    EXPECT_FALSE(object.user_script_done);
    EXPECT_FALSE(object.state_restart);
    EXPECT_EQ(object.frames[0], 0);
}

TEST(ObjectVariables, the_state_rule_of_a_character_starts_its_jumps)
{
    // For a CHARACTER, 20 and 19 take jump_inertia from the type's walking_speed of 250, negative
    // for 20. Values 4 and 22 are taken plainly and reset the timer. 23 is refused, leaving state
    // 0 and the timer at 5.
    const struct {
        int value;  // 20 jumps left, 19 right
        int state;
        int inertia;
        int timer;
    } cases[] = {
        {20, 20, -250, 0}, {19, 19, 250, 0}, {4, 4, 0, 0}, {22, 22, 0, 0}, {23, 0, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Lamp lamp;
        lamp.type->kind = ObjectKind::CHARACTER;
        ObjectInstance character(0, 0, -1, lamp.type, lamp.world.running_room, nullptr);
        character.state = 0;
        character.state_timer = 5;
        character.set_int_variable("state", c.value);
        EXPECT_EQ(character.state, c.state);
        EXPECT_EQ(character.jump_inertia, c.inertia);
        EXPECT_EQ(character.state_timer, c.timer);
    }
}

TEST(ObjectVariables, the_plane_rule_queues_a_top_level_object_once_it_changes)
{
    // Planes clamp to 0..15, so 20 becomes 15 and -2 becomes 0. Setting the current plane 3 queues
    // nothing, while any other value queues the object in the room's plane_changes.
    const struct {
        int value;
        bool queued;
        int plane;
    } cases[] = {{20, true, 15}, {3, false, 3}, {-2, true, 0}, {5, true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Lamp lamp;
        RoomInstance& room = *lamp.world.running_room;
        // The object joins plane list 3 of the room.
        ObjectInstance* object = test::join(&room, 3, lamp.type);
        object->set_int_variable("object_plane", c.value);
        EXPECT_EQ(room.plane_changes.contains(object), c.queued);
        EXPECT_EQ(object->object_plane, c.plane);
        EXPECT_TRUE(room.objects[3].contains(object));  // moved at the end of the cycle
    }

    // A child goes with its parent: it is queued nowhere.
    Lamp lamp;
    RoomInstance& room = *lamp.world.running_room;
    ObjectInstance* parent = test::join(&room, 3, lamp.type);
    ObjectInstance* child = test::add_child(parent, lamp.type, false);
    child->set_int_variable("object_plane", 6);
    EXPECT_TRUE(room.plane_changes.is_empty());
    int plane = -1;
    // A child's plane is read from its parent, 3, whatever was written to it.
    child->get_variable("object_plane", &plane, nullptr, nullptr);
    EXPECT_EQ(plane, 3);
}

TEST(ObjectVariables, count_matching_counts_the_subtree_by_type_name_and_condition)
{
    RunningWorld world;
    ObjectType* lamp = lamp_type(world.game);
    ObjectType* other = test::add_type(world.game, "Lamp", test::add_tile(world.game, 0));
    // In the tree, root (lamp) holds a (lamp) and b (Lamp); a holds a lamp and a Lamp, and b holds
    // a lamp. Type names compare whole and by case: lamp counts root, a and the two lamps below,
    // 4; Lamp counts 2; lam counts none.
    ObjectInstance* root = world.add_object(lamp, 0, 0);
    using test::add_child;
    ObjectInstance* a = add_child(root, lamp, false);
    add_child(a, lamp, true);
    add_child(a, other, false);
    ObjectInstance* b = add_child(root, other, true);
    add_child(b, lamp, false);

    ExecutionContext context;
    context.object = root;
    EXPECT_EQ(root->count_matching("lamp", nullptr, context), 4);
    EXPECT_EQ(root->count_matching("Lamp", nullptr, context), 2);
    // Counted from a, the subtree is a itself and its lamp child.
    EXPECT_EQ(a->count_matching("lamp", nullptr, context), 2);
    EXPECT_EQ(root->count_matching("lam", nullptr, context), 0);
    auto never = test::tree<Condition>("FALSE");
    EXPECT_EQ(root->count_matching("lamp", never.get(), context), 0);
    // The condition sees each candidate as its foreign object; the caller's
    // foreign slot stays as it was.
    a->set_x(10);
    ObjectRef callers_foreign = reference_to(b);
    context.foreign_slot = &callers_foreign;
    auto right_of_5 = test::tree<Condition>("TEST VARIABLE 4 x > INTEGER 5");
    const int right = root->count_matching("lamp", right_of_5.get(), context);
    // After counting, the caller's foreign slot points at b again.
    EXPECT_EQ(callers_foreign.get(), b);
    // Until the script interpreter is built, every condition is false.
    ExecutionContext empty;
    if (test::tree<Condition>("TRUE")->evaluate(empty)) {
        EXPECT_EQ(right, 1);
    }

    // contains covers the whole subtree, b's child included, and the object itself.
    EXPECT_TRUE(root->contains(b->independent_children.get(0)));
    EXPECT_TRUE(a->contains(a));
    EXPECT_FALSE(a->contains(b));
    EXPECT_FALSE(a->contains(root));
}

}  // namespace
}  // namespace qrv2
