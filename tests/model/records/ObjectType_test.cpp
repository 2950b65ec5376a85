/*
 * Checks ObjectType through its public fields and methods: the starting values of both
 * constructors, reads and writes by name that reach built-in fields or user variables, copying of
 * text settings and of a whole type, listing variable names by kind, ordering and matching by
 * name, the static test, and the editor words for its enumerations. Each test builds its own
 * ObjectType, sets fields directly, then reads them back through the method under test, so no
 * state passes between tests. The out-parameters of get_variable are preset to sentinel values so
 * the tests can show which of them a call writes and which it leaves alone.
 */
#include "model/records/ObjectType.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Variable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// Collects the items of a List<char> into strings in list order by walking first() and next(), so
// whole name lists can be compared by index; an empty list gives an empty vector and the list
// keeps its items.
std::vector<std::string> texts_of(List<char>& list)
{
    std::vector<std::string> out;
    for (ListNode<char>* node = list.first(); node; node = node->next())
        out.push_back(node->item());
    return out;
}

TEST(ObjectType, new_type_holds_the_starting_values)
{
    // The default constructor leaves name null, so a type needs no name to exist.
    ObjectType type;
    EXPECT_EQ(type.name, nullptr);
    EXPECT_EQ(type.frame_count, 0);
    EXPECT_EQ(type.part_count, 1);
    // The size is asserted before index 0 is read, so a too-short vector fails the test instead of
    // reading past its end.
    ASSERT_EQ(type.parents.size(), 1u);
    EXPECT_EQ(type.parents[0], -1);
    EXPECT_EQ(type.parent_hot_spots[0], 0);
    EXPECT_EQ(type.own_hot_spots[0], 0);
    EXPECT_EQ(type.kind, ObjectKind::STANDARD);
    EXPECT_EQ(type.collision_kind, CollisionKind::NONE);
    // Every one of the MAX_PARTS slots is set up even though only one part is in use, and every
    // state animation is already allocated, so code may dereference any slot without a null check.
    for (int p = 0; p < ObjectType::MAX_PARTS; ++p) {
        EXPECT_EQ(type.initial_frames[p], 0);
        EXPECT_EQ(type.precedences[p], 0);
        for (int s = 0; s < ObjectType::STATE_COUNT; ++s) {
            ASSERT_NE(type.state_animations[p][s], nullptr);
            EXPECT_EQ(type.state_animations[p][s]->kind, AnimationKind::NONE);
        }
    }
    for (int s = 0; s < ObjectType::STATE_COUNT; ++s) {
        EXPECT_EQ(type.state_samples[s], nullptr);
        EXPECT_EQ(type.state_sound_modes[s], StateSoundMode::NO_SAMPLE);
        EXPECT_EQ(type.state_sound_steps[s], 0);
        EXPECT_EQ(type.state_sound_volumes[s], 100);
    }
    EXPECT_FALSE(type.ladder_on);
    EXPECT_FALSE(type.jump_on);
    EXPECT_EQ(type.jump_key, -3);
    EXPECT_TRUE(type.variable_jump);
    EXPECT_TRUE(type.controllable);
    EXPECT_TRUE(type.stop_at_each_floor);
    // The four flags are tested in one expectation, so a failure here does not say which flag was
    // set.
    EXPECT_FALSE(type.active || type.pushable || type.multiroom || type.test_collision);
    EXPECT_EQ(type.user_state_count, 0);
    EXPECT_EQ(type.special_state_count, 0);
    EXPECT_TRUE(type.user_state_scripts.empty());
    EXPECT_TRUE(type.special_state_scripts.empty());
    EXPECT_TRUE(type.variables.is_empty());

    // Every int variable, read back by its name.
    const struct {
        const char* name;
        int value;
    } ints[] = {
        {"state", 0},           {"scale", 100},          {"angle", 0},
        {"energy", 1},          {"experience", 0},       {"damage", 1},
        {"jumping_ctnt", 11},   {"gravity_ctnt", 1},     {"walking_speed", 400},
        {"ladder_up_speed", 200}, {"ladder_down_speed", 200},
        {"dm_drawing_mode", 0}, {"dm_color1_r", 255},    {"dm_color1_g", 255},
        {"dm_color1_b", 255},   {"dm_color1_a", -1},     {"dm_color2_r", 0},
        {"dm_color2_g", 0},     {"dm_color2_b", 0},      {"dm_color2_a", -1},
        {"dm_factor", 100},     {"dm_blink_f0", 0},      {"dm_blink_f1", 0},
        {"dm_blink_speed", 0},  {"text_size", 0},        {"text_spacing", 0},
        {"text_h_align", 1},    {"text_v_align", 2},     {"text_r", 255},
        {"text_g", 255},        {"text_b", 255},         {"text_a", 255},
        {"text_frame", 0},      {"text_frame_point_x", 0}, {"text_frame_point_y", 0},
        {"text_frame_r1", 0},   {"text_frame_g1", 0},    {"text_frame_b1", 0},
        {"text_frame_a1", 255}, {"text_frame_r2", 255},  {"text_frame_g2", 255},
        {"text_frame_b2", 255}, {"text_frame_a2", 255},  {"text_frame_width", 0},
        {"text_frame_radius", 800}, {"text_max_w", 240}, {"gw_dx", 512},
        {"gw_dy", 320},         {"gw_scale", 100},       {"gw_min_hs_x", 50},
        {"gw_min_hs_y", 60},    {"gw_max_hs_x", 50},     {"gw_max_hs_y", 60},
        {"menu_dx", 128},       {"menu_dy", 128},        {"menu_appearance_flags", 0},
        {"menu_entry_effect_flags", 0}, {"menu_blink_timmer", 0}, {"menu_zoom_factor", 0},
        {"menu_appear_factor", 0}, {"menu_text_r2", 255}, {"menu_text_g2", 0},
        {"menu_text_b2", 0},    {"menu_text_a2", 255},
    };
    // Guards the table: an entry lost or added by mistake changes the count and fails here instead
    // of leaving a name untested.
    EXPECT_EQ(sizeof ints / sizeof ints[0], 64u);
    for (const auto& c : ints) {
        SCOPED_TRACE(c.name);
        // Sentinels: an integer answer must write only value, so text must still read "untouched"
        // afterwards.
        int value = 12345;
        const char* text = "untouched";
        EXPECT_EQ(type.get_variable(c.name, &value, &text), ValueType::INTEGER);
        EXPECT_EQ(value, c.value);
        EXPECT_STREQ(text, "untouched");
    }
    // The four text-valued built-in names answer STRING and write their current text, null on a
    // new type, while value keeps its sentinel.
    for (const char* name : {"damage_type", "text_text", "text_font", "menu_title"}) {
        SCOPED_TRACE(name);
        int value = 12345;
        const char* text = "untouched";
        EXPECT_EQ(type.get_variable(name, &value, &text), ValueType::STRING);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(value, 12345);
    }
}

TEST(ObjectType, named_constructor_copies_the_name)
{
    char name[] = "new_object";
    ObjectType type(name);
    // The caller's buffer is changed after construction, so the type must hold its own copy of the
    // name.
    name[0] = 'X';
    EXPECT_STREQ(type.name, "new_object");
    EXPECT_EQ(type.part_count, 1);
}

TEST(ObjectType, variables_by_name_reach_fields_and_user_variables)
{
    ObjectType type("t");
    // List order matters: indexes 0 to 4 are read back below, and text_text and state reuse
    // built-in names to show where each setter sends a value.
    type.variables.append(new Variable("lives", 3));
    type.variables.append(new Variable("title", "hello"));
    type.variables.append(new Variable("text_text", 7));
    type.variables.append(new Variable("state", 9));
    type.variables.append(new Variable("lives", 99));  // hidden by the first

    int value = 0;
    const char* text = nullptr;
    // Lookup takes the first match in list order, so the second lives at index 4 is never seen.
    EXPECT_EQ(type.get_variable("lives", &value, &text), ValueType::INTEGER);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(type.get_variable("title", &value, &text), ValueType::STRING);
    EXPECT_STREQ(text, "hello");
    // Names are compared with case; an unknown name stores nothing.
    value = -7;
    text = "kept";
    EXPECT_EQ(type.get_variable("Lives", &value, &text), ValueType::NONE);
    EXPECT_EQ(type.get_variable("nothing", &value, &text), ValueType::NONE);
    EXPECT_EQ(value, -7);
    EXPECT_STREQ(text, "kept");
    // Null out-pointers are accepted; the call then only reports the type.
    EXPECT_EQ(type.get_variable("energy", nullptr, nullptr), ValueType::INTEGER);

    // A built-in int name is written straight into its field.
    type.set_int_variable("energy", 40);
    EXPECT_EQ(type.energy, 40);
    // Only the first matching user variable changes: index 0 becomes 5 while index 4 keeps 99.
    type.set_int_variable("lives", 5);
    EXPECT_EQ(type.variables.get(0)->int_value, 5);
    EXPECT_EQ(type.variables.get(4)->int_value, 99);

    // damage_type is a text: an int changes nothing at all.
    type.set_int_variable("damage_type", 5);
    EXPECT_EQ(type.damage_type, nullptr);
    // The other text names go to a user variable of that name only.
    type.set_int_variable("text_text", 5);
    EXPECT_EQ(type.text_text, nullptr);
    EXPECT_EQ(type.variables.get(2)->type, ValueType::INTEGER);
    EXPECT_EQ(type.variables.get(2)->int_value, 5);
    type.set_int_variable("menu_title", 5);  // no such user variable
    EXPECT_EQ(type.menu_title, nullptr);

    type.set_string_variable("damage_type", "fire");
    // Passing the field's own text as the new value: the setter has to take the new text before it
    // drops the old one, or the result would be read from released memory.
    type.set_string_variable("damage_type", type.damage_type);  // its own text
    EXPECT_STREQ(type.damage_type, "fire");
    type.set_string_variable("text_font", "f.ttf");
    EXPECT_STREQ(type.text_font, "f.ttf");
    // An int name takes no text; its user variable does.
    type.set_string_variable("state", "3");
    EXPECT_EQ(type.state, 0);
    EXPECT_EQ(type.variables.get(3)->type, ValueType::STRING);
    EXPECT_STREQ(type.variables.get(3)->text, "3");
    type.set_string_variable("title", "bye");
    EXPECT_EQ(type.get_variable("title", &value, &text), ValueType::STRING);
    EXPECT_STREQ(text, "bye");
    // Setting an unknown name creates no variable; the list still holds the five entries added
    // above.
    type.set_string_variable("unknown", "x");
    EXPECT_EQ(type.variables.length(), 5);
}

TEST(ObjectType, a_user_variable_holding_an_object_answers_object_and_stores_nothing)
{
    ObjectType type("t");
    Variable* v = new Variable("target", 1);
    // The variable starts as an int and set_object switches it to an object, even with a null
    // object.
    v->set_object(nullptr);
    type.variables.append(v);
    int value = 11;
    const char* text = "kept";
    EXPECT_EQ(type.get_variable("target", &value, &text), ValueType::OBJECT);
    EXPECT_EQ(value, 11);
    EXPECT_STREQ(text, "kept");
}

TEST(ObjectType, text_defaults_and_text_property_copy_cover_every_text_setting)
{
    ObjectType source("s");
    source.text_text = copy_text("hi");
    source.text_font = copy_text("font.ttf");
    const char* names[] = {"text_size", "text_spacing", "text_h_align", "text_v_align",
                           "text_r", "text_g", "text_b", "text_a", "text_frame",
                           "text_frame_point_x", "text_frame_point_y", "text_frame_r1",
                           "text_frame_g1", "text_frame_b1", "text_frame_a1", "text_frame_r2",
                           "text_frame_g2", "text_frame_b2", "text_frame_a2",
                           "text_frame_width", "text_frame_radius", "text_max_w"};
    // Each of the 22 names gets its own value, 1000 for text_size up to 1021 for text_max_w, so a
    // setting copied into the wrong field or skipped shows up as a wrong number.
    int v = 1000;
    for (const char* n : names) source.set_int_variable(n, v++);

    ObjectType copy("c");
    copy.copy_text_properties(source);
    EXPECT_STREQ(copy.text_text, "hi");
    // The text is copied, not shared: the copy gets its own pointer with the same contents.
    EXPECT_NE(copy.text_text, source.text_text);
    EXPECT_STREQ(copy.text_font, "font.ttf");
    v = 1000;
    for (const char* n : names) {
        SCOPED_TRACE(n);
        int value = 0;
        // Every name here is an int, so no text pointer is needed.
        copy.get_variable(n, &value, nullptr);
        EXPECT_EQ(value, v++);
    }

    // The defaults forget the texts without freeing them.
    char* text = copy.text_text;
    char* font = copy.text_font;
    copy.set_text_defaults();
    EXPECT_EQ(copy.text_text, nullptr);
    EXPECT_EQ(copy.text_font, nullptr);
    // After the reset these match the starting values checked in the first test.
    EXPECT_EQ(copy.text_max_w, 240);
    EXPECT_EQ(copy.text_v_align, 2);
    free_text(text);
    free_text(font);
}

TEST(ObjectType, a_duplicate_shares_tiles_and_samples_and_nothing_else)
{
    // Tiles and samples only compare by address here; they are never touched.
    Tile* tile = reinterpret_cast<Tile*>(0x1000);
    Sample* sample = reinterpret_cast<Sample*>(0x2000);

    // Built on the heap so it can be deleted before the copy is read, which shows what the copy
    // owns.
    ObjectType* source = new ObjectType("source");
    // The per-frame vectors each get one entry, matching frame_count 1, with two hot spots in that
    // frame.
    source->frame_count = 1;
    source->frame_tiles.push_back(tile);
    source->hot_spot_x.push_back({4, 5});
    source->hot_spot_y.push_back({6, 7});
    source->hot_spot_count.push_back(2);
    // Each per-part vector gets two entries, matching part_count 2.
    source->part_count = 2;
    source->parents = {-1, 0};
    source->parent_hot_spots = {0, 1};
    source->own_hot_spots = {0, 0};
    source->initial_frames[1] = 3;
    source->precedences[15] = 8;
    source->kind = ObjectKind::MENU;
    source->collision_kind = CollisionKind::WEAPON;
    source->pushable = true;
    source->state_samples[4] = sample;
    source->state_sound_modes[4] = StateSoundMode::REPEAT_SYNCHRONIZED_PAN;
    source->state_sound_steps[4] = 6;
    source->state_sound_volumes[4] = 70;
    source->state_animations[15][22]->kind = AnimationKind::SINGLE;
    source->walking_speed = 900;
    source->damage_type = copy_text("fire");
    source->menu_title = copy_text("Menu");
    source->text_r = 1;
    source->text_g = 2;
    source->text_b = 3;
    source->text_a = 4;
    source->menu_text_r2 = 11;
    source->menu_text_g2 = 12;
    source->menu_text_b2 = 13;
    source->menu_text_a2 = 14;
    source->dm_blink_f0 = 21;
    source->dm_blink_f1 = 22;
    source->dm_blink_speed = 23;
    source->dm_color2_a = 31;
    source->scale = 150;
    source->variables.append(new Variable("lives", 3));
    source->variables.append(new Variable("word", "w"));
    for (int i = 0; i < 2; ++i) {
        // user_state_count is raised on each pass so it always matches the number of names,
        // per-part animations and scripts pushed so far.
        source->user_state_count = i + 1;
        source->user_state_names.push_back(copy_text(i ? "two" : "one"));
        // Every one of the MAX_PARTS animation lists gets one entry for each user state, not only
        // the parts in use.
        for (int p = 0; p < ObjectType::MAX_PARTS; ++p)
            source->user_state_animations[p].push_back(new Animation());
        Action* script = new Action();
        script->kind = ActionKind::TERMINATE;
        source->user_state_scripts.push_back(script);
    }
    // A special state needs one entry in each of its parallel vectors: name, per-part animations,
    // script, condition, exclusive flag and priority.
    source->special_state_count = 1;
    source->special_state_names.push_back(copy_text("hit"));
    for (int p = 0; p < ObjectType::MAX_PARTS; ++p)
        source->special_state_animations[p].push_back(new Animation());
    source->special_state_scripts.push_back(new Action());
    Condition* condition = new Condition();
    condition->kind = ConditionKind::TRUE;
    source->special_state_conditions.push_back(condition);
    source->special_state_exclusive.push_back(true);
    source->special_state_priorities.push_back(5);

    // This constructor takes the new name and copies everything else from the source.
    ObjectType copy("object copy", *source);
    EXPECT_STREQ(copy.name, "object copy");
    ASSERT_EQ(copy.frame_count, 1);
    // Tiles and samples are compared by address: the copy points at the very same objects as the
    // source.
    EXPECT_EQ(copy.frame_tiles[0], tile);
    EXPECT_EQ(copy.hot_spot_count[0], 2);
    EXPECT_EQ(copy.hot_spot_x[0][1], 5);
    EXPECT_EQ(copy.hot_spot_y[0][1], 7);
    EXPECT_EQ(copy.part_count, 2);
    EXPECT_EQ(copy.parent_hot_spots[1], 1);
    EXPECT_EQ(copy.initial_frames[1], 3);
    EXPECT_EQ(copy.precedences[15], 8);
    EXPECT_EQ(copy.kind, ObjectKind::MENU);
    EXPECT_EQ(copy.collision_kind, CollisionKind::WEAPON);
    EXPECT_TRUE(copy.pushable);
    EXPECT_EQ(copy.state_samples[4], sample);
    EXPECT_EQ(copy.state_sound_modes[4], StateSoundMode::REPEAT_SYNCHRONIZED_PAN);
    EXPECT_EQ(copy.state_sound_steps[4], 6);
    EXPECT_EQ(copy.state_sound_volumes[4], 70);
    EXPECT_EQ(copy.state_animations[15][22]->kind, AnimationKind::SINGLE);
    // Animations are duplicated: same kind, different object.
    EXPECT_NE(copy.state_animations[15][22], source->state_animations[15][22]);
    EXPECT_EQ(copy.walking_speed, 900);
    EXPECT_STREQ(copy.damage_type, "fire");
    EXPECT_STREQ(copy.menu_title, "Menu");
    EXPECT_EQ(copy.text_r, 1);
    EXPECT_EQ(copy.text_g, 2);
    EXPECT_EQ(copy.text_b, 3);
    EXPECT_EQ(copy.text_a, 4);
    EXPECT_EQ(copy.menu_text_r2, 11);
    EXPECT_EQ(copy.menu_text_g2, 12);
    EXPECT_EQ(copy.menu_text_b2, 13);
    EXPECT_EQ(copy.menu_text_a2, 14);
    EXPECT_EQ(copy.dm_blink_f0, 21);
    EXPECT_EQ(copy.dm_blink_f1, 22);
    EXPECT_EQ(copy.dm_blink_speed, 23);
    EXPECT_EQ(copy.dm_color2_a, 31);
    EXPECT_EQ(copy.scale, 150);
    ASSERT_EQ(copy.user_state_count, 2);
    EXPECT_STREQ(copy.user_state_names[1], "two");
    EXPECT_EQ(copy.user_state_scripts[1]->kind, ActionKind::TERMINATE);
    ASSERT_EQ(copy.special_state_count, 1);
    EXPECT_STREQ(copy.special_state_names[0], "hit");
    EXPECT_EQ(copy.special_state_conditions[0]->kind, ConditionKind::TRUE);
    EXPECT_TRUE(copy.special_state_exclusive[0]);
    EXPECT_EQ(copy.special_state_priorities[0], 5);

    // Changing the copy leaves the source alone.
    copy.user_state_scripts[0]->kind = ActionKind::NONE;
    copy.state_animations[15][22]->kind = AnimationKind::LOOP;
    copy.set_int_variable("lives", 8);
    EXPECT_EQ(source->user_state_scripts[0]->kind, ActionKind::TERMINATE);
    EXPECT_EQ(source->state_animations[15][22]->kind, AnimationKind::SINGLE);
    EXPECT_EQ(source->variables.get(0)->int_value, 3);

    // The copy outlives its source whole (the sanitizers watch the reads).
    delete source;
    int value = 0;
    const char* text = nullptr;
    EXPECT_EQ(copy.get_variable("word", &value, &text), ValueType::STRING);
    EXPECT_STREQ(text, "w");
    EXPECT_EQ(copy.get_variable("lives", &value, &text), ValueType::INTEGER);
    EXPECT_EQ(value, 8);
    EXPECT_STREQ(copy.user_state_names[0], "one");
}

TEST(ObjectType, variable_names_follow_kind_and_collision_kind)
{
    // Every listing starts with the same 23 common names, from state through object_plane,
    // whatever the kind.
    const char* common_first = "state";
    const char* common_last = "object_plane";
    struct Case {
        const char* label;
        ObjectKind kind;
        CollisionKind collision;
        int user_variables;
        size_t expected;
        const char* after_common;  // the first name after the 23 common ones
    } cases[] = {
        {"plain", ObjectKind::STANDARD, CollisionKind::NONE, 0, 23, nullptr},
        {"weapon text", ObjectKind::TEXT, CollisionKind::WEAPON, 2, 51, "damage"},
        {"character", ObjectKind::CHARACTER, CollisionKind::SOLID, 0, 36, "key_up"},
        {"game window", ObjectKind::GWINDOW, CollisionKind::NONE, 1, 34, "gw_focusing"},
        {"menu", ObjectKind::MENU, CollisionKind::NONE, 0, 46, "menu_dx"},
        // Only exactly WEAPON adds the damage names.
        {"weapon and solid bits", ObjectKind::STANDARD, static_cast<CollisionKind>(6), 0, 23,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ObjectType type("t");
        type.kind = c.kind;
        type.collision_kind = c.collision;
        // User variables are listed after all built-in names, so the last entry is the last one
        // appended.
        for (int i = 0; i < c.user_variables; ++i)
            type.variables.append(new Variable(i ? "second" : "first", i));
        List<char> names;
        // variable_names appends without clearing, so this entry stays first and the common names
        // run from index 1 to index 23.
        names.append(copy_text("already there"));
        type.variable_names(names);
        std::vector<std::string> got = texts_of(names);
        ASSERT_EQ(got.size(), c.expected + 1);
        EXPECT_EQ(got[0], "already there");
        EXPECT_EQ(got[1], common_first);
        EXPECT_EQ(got[23], common_last);
        if (c.after_common) {
            // Index 24 is the first name that depends on kind or collision kind.
            EXPECT_EQ(got[24], c.after_common);
        }
        if (c.user_variables) {
            EXPECT_EQ(got.back(), c.user_variables > 1 ? "second" : "first");
        }
    }
}

TEST(ObjectType, names_compare_byte_for_byte)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"Zed", "apple", true},  // capitals sort before small letters
        {"apple", "Zed", false},
        {"same", "same", true},  // equal names are in order
        {"ab", "abc", true},
        {"\xe9t\xe9", "zoo", false},  // bytes above 127 sort last
        {nullptr, "a", true},         // no name counts as the empty name
        {"a", nullptr, false},
        {nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.a ? c.a : "(none)") << " / "
                                        << (c.b ? c.b : "(none)"));
        ObjectType a, b;
        a.name = copy_text(c.a);
        b.name = copy_text(c.b);
        // Equal names also answer true, so name_less acts as less-or-equal on the bytes.
        EXPECT_EQ(ObjectType::name_less(&a, &b), c.less);
    }

    ObjectType named("Hero");
    const char* hero = "Hero";
    EXPECT_TRUE(named.has_name("Hero"));
    // has_name accepts either a string or a pointer to one, with the same result.
    EXPECT_TRUE(named.has_name(&hero));
    EXPECT_FALSE(named.has_name("hero"));
    EXPECT_FALSE(named.has_name("Hero "));
    ObjectType unnamed;
    // A type without a name matches the empty string and nothing else.
    EXPECT_TRUE(unnamed.has_name(""));
    EXPECT_FALSE(unnamed.has_name("Hero"));
}

TEST(ObjectType, sorting_a_list_by_name_keeps_equal_names_in_order)
{
    List<ObjectType> types;
    ObjectType* first_b = new ObjectType("b");
    ObjectType* second_b = new ObjectType("b");
    types.append(new ObjectType("c"));
    types.append(first_b);
    types.append(new ObjectType("A"));
    types.append(second_b);
    // Starting order c, b, A, b sorts to A, b, b, c, with capitals first and the two b types kept
    // in the order they were appended.
    types.sort(ObjectType::name_less);
    EXPECT_STREQ(types.get(0)->name, "A");
    EXPECT_EQ(types.get(1), first_b);
    EXPECT_EQ(types.get(2), second_b);
    EXPECT_STREQ(types.get(3)->name, "c");
}

TEST(ObjectType, only_inactive_stateless_standard_and_menu_types_are_static)
{
    struct Case {
        const char* label;
        ObjectKind kind;
        bool active;
        int user_states;
        int special_states;
        bool expected;
    } cases[] = {
        {"menu", ObjectKind::MENU, false, 0, 0, true},
        {"standard", ObjectKind::STANDARD, false, 0, 0, true},
        {"menu with a user state", ObjectKind::MENU, false, 1, 0, false},
        {"menu with a special state", ObjectKind::MENU, false, 0, 1, false},
        {"active standard", ObjectKind::STANDARD, true, 0, 0, false},
        {"text", ObjectKind::TEXT, false, 0, 0, false},
        {"character", ObjectKind::CHARACTER, false, 0, 0, false},
        {"game window", ObjectKind::GWINDOW, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh type per case, so no setting carries over from the previous case.
        ObjectType type;
        type.kind = c.kind;
        type.active = c.active;
        // The counts alone decide; no arrays are needed for the test.
        type.user_state_count = c.user_states;
        type.special_state_count = c.special_states;
        EXPECT_EQ(type.is_static(), c.expected);
        // The counts go back to zero so they match the empty state vectors again before the type
        // is destroyed.
        type.user_state_count = 0;
        type.special_state_count = 0;
    }
}

TEST(ObjectType, editor_words_name_the_enumerations)
{
    EXPECT_STREQ(object_kind_word(ObjectKind::GWINDOW), "GWINDOW");
    // A value outside the enumeration gives null instead of a word.
    EXPECT_EQ(object_kind_word(static_cast<ObjectKind>(5)), nullptr);
    EXPECT_STREQ(collision_kind_word(CollisionKind::SOLID_SFC), "SOLID_SFC");
    EXPECT_EQ(collision_kind_word(static_cast<CollisionKind>(3)), nullptr);
    // Character state labels carry a two-digit number and a trailing colon as part of the text.
    EXPECT_STREQ(character_state_label(CharacterState::QUIET_RIGHT_STAIRS), "17 Quiet Right st.:");
    EXPECT_STREQ(character_state_label(CharacterState::RECOVER_HIT_RIGHT),
                 "09 recover hit right:");
    EXPECT_EQ(character_state_label(static_cast<CharacterState>(23)), nullptr);
    EXPECT_STREQ(state_sound_mode_word(StateSoundMode::PLAY_ONCE_AT_EXIT_PAN),
                 "PLAY ONCE AT EXIT (pan)");
    // NO_SAMPLE has no editor word and also gives null.
    EXPECT_EQ(state_sound_mode_word(StateSoundMode::NO_SAMPLE), nullptr);
}

}  // namespace
}  // namespace qrv2
