// The object type record in memory: construction, deep copy, destruction,
// names and the starting values of variables by name.
#include "model/records/ObjectType.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Variable.h"

#include <cassert>
#include <cstring>

namespace qrv2 {

namespace {

// One table row ties a variable name to an int member of ObjectType through a pointer to member,
// so `this->*field` reads or writes that member on any type. Defaults, copies and look-ups by name
// all walk the same rows.
struct IntField {
    const char* name;
    int ObjectType::*field;
    int start;  // the value of a new type
};

// The twenty-two TEXT ints, shared by the defaults, the copy of text
// properties and the look-up by name.
const IntField text_int_fields[] = {
    {"text_size", &ObjectType::text_size, 0},
    {"text_spacing", &ObjectType::text_spacing, 0},
    {"text_h_align", &ObjectType::text_h_align, 1},
    {"text_v_align", &ObjectType::text_v_align, 2},
    {"text_r", &ObjectType::text_r, 255},
    {"text_g", &ObjectType::text_g, 255},
    {"text_b", &ObjectType::text_b, 255},
    {"text_a", &ObjectType::text_a, 255},
    {"text_frame", &ObjectType::text_frame, 0},
    {"text_frame_point_x", &ObjectType::text_frame_point_x, 0},
    {"text_frame_point_y", &ObjectType::text_frame_point_y, 0},
    {"text_frame_r1", &ObjectType::text_frame_r1, 0},
    {"text_frame_g1", &ObjectType::text_frame_g1, 0},
    {"text_frame_b1", &ObjectType::text_frame_b1, 0},
    {"text_frame_a1", &ObjectType::text_frame_a1, 255},
    {"text_frame_r2", &ObjectType::text_frame_r2, 255},
    {"text_frame_g2", &ObjectType::text_frame_g2, 255},
    {"text_frame_b2", &ObjectType::text_frame_b2, 255},
    {"text_frame_a2", &ObjectType::text_frame_a2, 255},
    {"text_frame_width", &ObjectType::text_frame_width, 0},
    {"text_frame_radius", &ObjectType::text_frame_radius, 800},
    {"text_max_w", &ObjectType::text_max_w, 240},
};

// The other forty-two int variables of the record, with their starting values.
const IntField other_int_fields[] = {
    {"state", &ObjectType::state, 0},
    {"scale", &ObjectType::scale, 100},
    {"angle", &ObjectType::angle, 0},
    {"energy", &ObjectType::energy, 1},
    {"experience", &ObjectType::experience, 0},
    {"damage", &ObjectType::damage, 1},
    {"jumping_ctnt", &ObjectType::jumping_ctnt, 11},
    {"gravity_ctnt", &ObjectType::gravity_ctnt, 1},
    {"walking_speed", &ObjectType::walking_speed, 400},
    {"ladder_up_speed", &ObjectType::ladder_up_speed, 200},
    {"ladder_down_speed", &ObjectType::ladder_down_speed, 200},
    {"dm_drawing_mode", &ObjectType::dm_drawing_mode, 0},
    {"dm_color1_r", &ObjectType::dm_color1_r, 255},
    {"dm_color1_g", &ObjectType::dm_color1_g, 255},
    {"dm_color1_b", &ObjectType::dm_color1_b, 255},
    {"dm_color1_a", &ObjectType::dm_color1_a, -1},
    {"dm_color2_r", &ObjectType::dm_color2_r, 0},
    {"dm_color2_g", &ObjectType::dm_color2_g, 0},
    {"dm_color2_b", &ObjectType::dm_color2_b, 0},
    {"dm_color2_a", &ObjectType::dm_color2_a, -1},
    {"dm_factor", &ObjectType::dm_factor, 100},
    {"dm_blink_f0", &ObjectType::dm_blink_f0, 0},
    {"dm_blink_f1", &ObjectType::dm_blink_f1, 0},
    {"dm_blink_speed", &ObjectType::dm_blink_speed, 0},
    {"gw_dx", &ObjectType::gw_dx, 512},
    {"gw_dy", &ObjectType::gw_dy, 320},
    {"gw_scale", &ObjectType::gw_scale, 100},
    {"gw_min_hs_x", &ObjectType::gw_min_hs_x, 50},
    {"gw_min_hs_y", &ObjectType::gw_min_hs_y, 60},
    {"gw_max_hs_x", &ObjectType::gw_max_hs_x, 50},
    {"gw_max_hs_y", &ObjectType::gw_max_hs_y, 60},
    {"menu_dx", &ObjectType::menu_dx, 128},
    {"menu_dy", &ObjectType::menu_dy, 128},
    {"menu_appearance_flags", &ObjectType::menu_appearance_flags, 0},
    {"menu_entry_effect_flags", &ObjectType::menu_entry_effect_flags, 0},
    {"menu_blink_timmer", &ObjectType::menu_blink_timmer, 0},
    {"menu_zoom_factor", &ObjectType::menu_zoom_factor, 0},
    {"menu_appear_factor", &ObjectType::menu_appear_factor, 0},
    {"menu_text_r2", &ObjectType::menu_text_r2, 255},
    {"menu_text_g2", &ObjectType::menu_text_g2, 0},
    {"menu_text_b2", &ObjectType::menu_text_b2, 0},
    {"menu_text_a2", &ObjectType::menu_text_a2, 255},
};

// The same pairing for the owned text members. There is no starting value because every one of
// these starts as none.
struct TextField {
    const char* name;
    char* ObjectType::*field;
};

// The four owned texts that can be reached by variable name; the type's own `name` is not among
// them.
const TextField text_fields[] = {
    {"damage_type", &ObjectType::damage_type},
    {"text_text", &ObjectType::text_text},
    {"text_font", &ObjectType::text_font},
    {"menu_title", &ObjectType::menu_title},
};

// Scans the TEXT ints first, then the others, with an exact, case-sensitive strcmp. It answers a
// null member pointer when no row matches, and that tests false in the callers' `if` declarations.
// The name must be a real text, since strcmp is given it directly.
int ObjectType::*find_int_field(const char* name)
{
    for (const IntField& f : text_int_fields)
        if (std::strcmp(f.name, name) == 0) return f.field;
    for (const IntField& f : other_int_fields)
        if (std::strcmp(f.name, name) == 0) return f.field;
    return nullptr;
}

// Same search over the four text rows; null member pointer when absent.
char* ObjectType::*find_text_field(const char* name)
{
    for (const TextField& f : text_fields)
        if (std::strcmp(f.name, name) == 0) return f.field;
    return nullptr;
}

// Indexed by the CharacterState number. character_state_label checks the range before it reads.
const char* const character_state_labels[ObjectType::STATE_COUNT] = {
    "00 Stand right:",     "01 Stand left:",         "02 Pause:",
    "03 Walking right:",   "04 Walking left:",       "05 Falling right:",
    "06 Falling left:",    "07 Landing right:",      "08 Landing left:",
    "09 recover hit right:", "10 recover hit left:", "11 Dead right:",
    "12 Dead left:",       "13 Up stairs:",          "14 Down stairs:",
    "15 Quiet Up st.:",    "16 Quiet Down st.:",     "17 Quiet Right st.:",
    "18 Quiet Left st.:",  "19 Jump right:",         "20 Jump left:",
    "21 Jump fall right:", "22 Jump fall left:",
};

// Names listed for every type by variable_names. Several of them (this, x, y, relative_precedence,
// object_plane) have no row in the field tables, so get_variable finds them only when a user
// variable has that name.
const char* const common_variable_names[] = {
    "state",       "this",        "x",           "y",           "scale",
    "angle",       "energy",      "experience",  "relative_precedence",
    "dm_drawing_mode", "dm_color1_r", "dm_color1_g", "dm_color1_b", "dm_color1_a",
    "dm_color2_r", "dm_color2_g", "dm_color2_b", "dm_color2_a", "dm_factor",
    "dm_blink_f0", "dm_blink_f1", "dm_blink_speed", "object_plane",
};
// Listed only when collision_kind is exactly WEAPON.
const char* const weapon_variable_names[] = {"damage", "damage_type"};
// The key_* names have no field in this record.
const char* const character_variable_names[] = {
    "key_up",       "key_down",     "key_left",      "key_right",       "key_fire1",
    "key_fire2",    "key_fire3",    "key_fire4",     "jumping_ctnt",    "gravity_ctnt",
    "walking_speed", "ladder_up_speed", "ladder_down_speed",
};
// The TEXT ints plus the two TEXT texts.
const char* const text_variable_names[] = {
    "text_text",     "text_font",     "text_size",          "text_spacing",
    "text_r",        "text_g",        "text_b",             "text_a",
    "text_h_align",  "text_v_align",  "text_frame",         "text_frame_point_x",
    "text_frame_point_y", "text_frame_r1", "text_frame_g1", "text_frame_b1",
    "text_frame_a1", "text_frame_r2", "text_frame_g2",      "text_frame_b2",
    "text_frame_a2", "text_frame_width", "text_frame_radius", "text_max_w",
};
const char* const gwindow_variable_names[] = {
    "gw_focusing", "gw_focusing_x", "gw_focusing_y", "gw_dx",       "gw_dy",
    "gw_scale",    "gw_min_hs_x",   "gw_min_hs_y",   "gw_max_hs_x", "gw_max_hs_y",
};
// A MENU takes its font, size, spacing, first colour and horizontal alignment from the TEXT
// fields, so those names appear here too.
const char* const menu_variable_names[] = {
    "menu_dx",      "menu_dy",      "menu_title",   "menu_appearance_flags",
    "menu_entry_effect_flags", "menu_blink_timmer", "menu_zoom_factor",
    "menu_appear_factor", "text_font", "text_size",  "text_spacing", "text_r",
    "text_g",       "text_b",       "text_a",       "menu_text_r2", "menu_text_g2",
    "menu_text_b2", "menu_text_a2", "text_h_align", "menu_active",  "menu_timmer",
    "menu_selected",
};

// The template deduces N from the array, so each list is walked whole. Each name is a fresh
// copy_text, owned by names.
template <std::size_t N>
void append_names(List<char>& names, const char* const (&list)[N])
{
    for (const char* n : list) names.append(copy_text(n));
}

// Lets a missing name compare as the empty text.
const char* name_or_empty(const char* name) { return name ? name : ""; }

}  // namespace

const char* object_kind_word(ObjectKind kind)
{
    // Five words indexed by the kind's number; any other number gives null.
    static const char* const words[] = {"STANDARD", "CHARACTER", "TEXT", "GWINDOW", "MENU"};
    int k = static_cast<int>(kind);
    return k >= 0 && k < 5 ? words[k] : nullptr;
}

const char* collision_kind_word(CollisionKind kind)
{
    static const char* const words[] = {"NONE",      "SOLID", "WEAPON",   "LADDER",
                                        "CHARACTER", "ITEM",  "SOLID_SFC"};
    // Matches the value against each single bit. For example, WEAPON is 4, which is 1 << 2, so the
    // answer is words[2], "WEAPON". A mask such as 6 (SOLID | WEAPON) matches no bit and gives
    // null.
    for (int bit = 0; bit < 7; ++bit)
        if (static_cast<int>(kind) == 1 << bit) return words[bit];
    return nullptr;
}

const char* character_state_label(CharacterState state)
{
    int s = static_cast<int>(state);
    return s >= 0 && s < ObjectType::STATE_COUNT ? character_state_labels[s] : nullptr;
}

const char* state_sound_mode_word(StateSoundMode mode)
{
    // Entry 0 is null, so NO_SAMPLE has no word. Mode 5 gives "REPEAT SYNCHRONIZED (pan)".
    static const char* const words[] = {nullptr,
                                        "PLAY ONCE",
                                        "REPEAT SYNCHRONIZED",
                                        "PLAY ONCE AT EXIT",
                                        "PLAY ONCE (pan)",
                                        "REPEAT SYNCHRONIZED (pan)",
                                        "PLAY ONCE AT EXIT (pan)"};
    int m = static_cast<int>(mode);
    return m >= 0 && m < 7 ? words[m] : nullptr;
}

ObjectType::ObjectType() { init_defaults(); }

// The defaults have already set name to none, so nothing is lost when the copy replaces it.
ObjectType::ObjectType(const char* new_name)
{
    init_defaults();
    name = copy_text(new_name);
}

// Builds the smallest consistent type. It has no frames, so the frame vectors stay empty to match
// frame_count 0. It has one part, and the three part arrays have length 1 to match part_count.
void ObjectType::init_defaults()
{
    name = nullptr;
    frame_count = 0;
    part_count = 1;
    // Part 0 is the root and has no parent.
    parents.assign(1, -1);
    parent_hot_spots.assign(1, 0);
    own_hot_spots.assign(1, 0);
    for (int p = 0; p < MAX_PARTS; ++p) {
        initial_frames[p] = 0;
        precedences[p] = 0;
    }
    collision_kind = CollisionKind::NONE;
    kind = ObjectKind::STANDARD;
    // The slots are raw pointers into this object's own block. Every constructor must set them, or
    // they stay unset.
    point_state_animations();
    for (int s = 0; s < STATE_COUNT; ++s) {
        state_samples[s] = nullptr;
        state_sound_modes[s] = StateSoundMode::NO_SAMPLE;
        state_sound_steps[s] = 0;
        // Sample volume 100 percent for each built-in state.
        state_sound_volumes[s] = 100;
    }
    ladder_on = false;
    jump_on = false;
    jump_key = -3;
    variable_jump = true;
    controllable = true;
    stop_at_each_floor = true;
    active = false;
    pushable = false;
    multiroom = false;
    test_collision = false;
    user_state_count = 0;
    special_state_count = 0;
    damage_type = nullptr;
    menu_title = nullptr;
    // Each remaining int takes the start value of its row, for example scale 100 and walking_speed
    // 400.
    for (const IntField& f : other_int_fields) this->*f.field = f.start;
    // The text pointers are still unset here, so setting them to none without freeing is what this
    // call needs.
    set_text_defaults();
}

// The name is a copy of new_name, never of other's name. Frame tiles are copied as pointers, so
// the tiles stay the game's. state_animations is not initialized here; point_state_animations
// below aims it at this copy's own block, so no slot points into other. Both state counts start at
// 0 and are set only after their slots exist.
ObjectType::ObjectType(const char* new_name, const ObjectType& other)
    : name(copy_text(new_name)),
      frame_count(other.frame_count),
      frame_tiles(other.frame_tiles),
      part_count(other.part_count),
      parents(other.parents),
      parent_hot_spots(other.parent_hot_spots),
      own_hot_spots(other.own_hot_spots),
      hot_spot_x(other.hot_spot_x),
      hot_spot_y(other.hot_spot_y),
      hot_spot_count(other.hot_spot_count),
      collision_kind(other.collision_kind),
      kind(other.kind),
      state_animation_block(other.state_animation_block),
      ladder_on(other.ladder_on),
      jump_on(other.jump_on),
      jump_key(other.jump_key),
      variable_jump(other.variable_jump),
      controllable(other.controllable),
      stop_at_each_floor(other.stop_at_each_floor),
      active(other.active),
      pushable(other.pushable),
      multiroom(other.multiroom),
      test_collision(other.test_collision),
      user_state_count(0),
      special_state_count(0),
      damage_type(copy_text(other.damage_type)),
      menu_title(copy_text(other.menu_title))
{
    for (int p = 0; p < MAX_PARTS; ++p) {
        initial_frames[p] = other.initial_frames[p];
        precedences[p] = other.precedences[p];
    }
    point_state_animations();
    for (int s = 0; s < STATE_COUNT; ++s) {
        state_samples[s] = other.state_samples[s];
        state_sound_modes[s] = other.state_sound_modes[s];
        state_sound_steps[s] = other.state_sound_steps[s];
        state_sound_volumes[s] = other.state_sound_volumes[s];
    }
    // Each user variable is copied into a new Variable that this type's list owns.
    for (ListNode<Variable>* node = other.variables.first(); node; node = node->next())
        variables.append(new Variable(*node->item()));

    // The arrays, not the counts, say how many states there are: a partly
    // read source may have fewer entries than its count.
    for (std::size_t i = 0; i < other.user_state_scripts.size(); ++i) {
        // Appends slot i. The loop adds slots in order, so index i is the one just made.
        add_user_state_slots();
        for (int p = 0; p < MAX_PARTS; ++p)
            user_state_animations[p][i] = new Animation(*other.user_state_animations[p][i]);
        // A null script in the source stays null, as the new slot already holds.
        if (other.user_state_scripts[i])
            user_state_scripts[i] = new Action(*other.user_state_scripts[i]);
        user_state_names[i] = copy_text(other.user_state_names[i]);
    }
    // Copied as read, negative values included.
    user_state_count = other.user_state_count;
    for (std::size_t i = 0; i < other.special_state_scripts.size(); ++i) {
        add_special_state_slots();
        for (int p = 0; p < MAX_PARTS; ++p)
            special_state_animations[p][i] =
                new Animation(*other.special_state_animations[p][i]);
        if (other.special_state_scripts[i])
            special_state_scripts[i] = new Action(*other.special_state_scripts[i]);
        if (other.special_state_conditions[i])
            special_state_conditions[i] = new Condition(*other.special_state_conditions[i]);
        special_state_exclusive[i] = other.special_state_exclusive[i];
        special_state_priorities[i] = other.special_state_priorities[i];
        special_state_names[i] = copy_text(other.special_state_names[i]);
    }
    // Copied as read, like the user state count.
    special_state_count = other.special_state_count;

    // The non-TEXT ints come across row by row.
    for (const IntField& f : other_int_fields) this->*f.field = other.*f.field;
    // These must hold a defined value before copy_text_properties, because replace_text works on
    // the current pointer.
    text_text = nullptr;
    text_font = nullptr;
    copy_text_properties(other);
}

// The variable list and the animation block are members and go with the object. Everything else
// the type owns is released here.
ObjectType::~ObjectType()
{
    free_text(name);
    free_user_states();
    free_special_states();
    free_text(damage_type);
    free_text(text_text);
    free_text(text_font);
    free_text(menu_title);
}

// Slot [p][s] takes block entry p * 23 + s. For example, part 2 in state 5 is entry 51. The assert
// checks that the block holds 16 x 23 = 368 entries.
void ObjectType::point_state_animations()
{
    assert(state_animation_block.size() == std::size_t(MAX_PARTS * STATE_COUNT));
    for (int p = 0; p < MAX_PARTS; ++p)
        for (int s = 0; s < STATE_COUNT; ++s)
            state_animations[p][s] = &state_animation_block[p * STATE_COUNT + s];
}

// Leaves part_count 0 with all three part arrays empty, and frame_count 0 with the frame arrays
// empty, so the counts still match the array lengths.
void ObjectType::free_frames_and_parts()
{
    free_text(name);
    name = nullptr;
    frame_count = 0;
    frame_tiles.clear();
    hot_spot_x.clear();
    hot_spot_y.clear();
    hot_spot_count.clear();
    part_count = 0;
    parents.clear();
    parent_hot_spots.clear();
    own_hot_spots.clear();
}

void ObjectType::free_user_states()
{
    // Walks the arrays' length rather than the count, which may be negative or larger than the
    // filled entries. Deleting a null entry does nothing.
    for (std::size_t i = 0; i < user_state_scripts.size(); ++i) {
        for (int p = 0; p < MAX_PARTS; ++p) delete user_state_animations[p][i];
        delete user_state_scripts[i];
        free_text(user_state_names[i]);
    }
    // All sixteen part arrays are emptied so that they stay parallel with the scripts and names.
    for (int p = 0; p < MAX_PARTS; ++p) user_state_animations[p].clear();
    user_state_scripts.clear();
    user_state_names.clear();
    user_state_count = 0;
}

void ObjectType::free_special_states()
{
    // Same walk as for user states, over the special arrays.
    for (std::size_t i = 0; i < special_state_scripts.size(); ++i) {
        for (int p = 0; p < MAX_PARTS; ++p) delete special_state_animations[p][i];
        delete special_state_scripts[i];
        delete special_state_conditions[i];
        free_text(special_state_names[i]);
    }
    for (int p = 0; p < MAX_PARTS; ++p) special_state_animations[p].clear();
    special_state_scripts.clear();
    special_state_conditions.clear();
    special_state_exclusive.clear();
    special_state_priorities.clear();
    special_state_names.clear();
    special_state_count = 0;
}

// Each parallel array grows by one so that they all keep the same length.
void ObjectType::add_user_state_slots()
{
    for (int p = 0; p < MAX_PARTS; ++p) user_state_animations[p].push_back(nullptr);
    user_state_scripts.push_back(nullptr);
    user_state_names.push_back(nullptr);
}

// A new special state is not exclusive and has priority 0.
void ObjectType::add_special_state_slots()
{
    for (int p = 0; p < MAX_PARTS; ++p) special_state_animations[p].push_back(nullptr);
    special_state_scripts.push_back(nullptr);
    special_state_conditions.push_back(nullptr);
    special_state_exclusive.push_back(false);
    special_state_priorities.push_back(0);
    special_state_names.push_back(nullptr);
}

// The texts become none without being freed, and the twenty-two ints take the start values from
// their rows.
void ObjectType::set_text_defaults()
{
    text_text = nullptr;
    text_font = nullptr;
    for (const IntField& f : text_int_fields) this->*f.field = f.start;
}

void ObjectType::copy_text_properties(const ObjectType& other)
{
    // Copy before freeing, so that other may be this type.
    replace_text(&text_text, other.text_text);
    replace_text(&text_font, other.text_font);
    // The twenty-two ints come across row by row.
    for (const IntField& f : text_int_fields) this->*f.field = other.*f.field;
}

bool ObjectType::has_name(const char* text) const
{
    // A null name on either side compares as "". So a nameless type matches both null and "".
    return std::strcmp(name_or_empty(name), name_or_empty(text)) == 0;
}

bool ObjectType::has_name(const char* const* text) const
{
    // A null outer pointer counts as no name.
    return has_name(text ? *text : nullptr);
}

// Uses <= so that equal names answer true both ways. Two types both named "door" give true for (a,
// b) and for (b, a).
bool ObjectType::name_less(const ObjectType* a, const ObjectType* b)
{
    // strcmp compares byte values, so "Zed" sorts before "apple".
    return std::strcmp(name_or_empty(a->name), name_or_empty(b->name)) <= 0;
}

// Searches in a fixed order: the int fields, then the text fields, then the first user variable
// with that name. A built-in name therefore hides a user variable of the same name.
ValueType ObjectType::get_variable(const char* var_name, int* int_out, const char** text_out) const
{
    if (int ObjectType::*field = find_int_field(var_name)) {
        if (int_out) *int_out = this->*field;
        return ValueType::INTEGER;
    }
    if (char* ObjectType::*field = find_text_field(var_name)) {
        if (text_out) *text_out = this->*field;
        return ValueType::STRING;
    }
    Variable* variable = first_variable(variables, var_name);
    if (!variable) return ValueType::NONE;
    // The user variable decides whether the answer is INTEGER, STRING or OBJECT and what it
    // stores.
    return variable->get(int_out, text_out, nullptr);
}

// Int fields are set in place. Any other name, including the TEXT texts, falls through to the user
// variables, and an unknown name changes nothing.
void ObjectType::set_int_variable(const char* var_name, int value)
{
    if (int ObjectType::*field = find_int_field(var_name)) {
        this->*field = value;
        return;
    }
    // A damage type is a text; an int leaves it alone.
    if (std::strcmp(var_name, "damage_type") == 0) return;
    if (Variable* variable = first_variable(variables, var_name)) variable->set_int(value);
}

// A text field gets its own copy through replace_text. An int field's name falls through to the
// user variables, so only a user variable with that name takes the text. An unknown name changes
// nothing.
void ObjectType::set_string_variable(const char* var_name, const char* text)
{
    if (char* ObjectType::*field = find_text_field(var_name)) {
        replace_text(&(this->*field), text);
        return;
    }
    if (Variable* variable = first_variable(variables, var_name)) variable->set_string(text);
}

// Appends without clearing names. The order is the common names, then the weapon names, then the
// names for the type's kind, then the user variables.
void ObjectType::variable_names(List<char>& names) const
{
    append_names(names, common_variable_names);
    if (collision_kind == CollisionKind::WEAPON) append_names(names, weapon_variable_names);
    switch (kind) {
    case ObjectKind::CHARACTER: append_names(names, character_variable_names); break;
    case ObjectKind::TEXT: append_names(names, text_variable_names); break;
    case ObjectKind::GWINDOW: append_names(names, gwindow_variable_names); break;
    case ObjectKind::MENU: append_names(names, menu_variable_names); break;
    // STANDARD adds no group of its own.
    default: break;
    }
    for (ListNode<Variable>* node = variables.first(); node; node = node->next())
        names.append(copy_text(node->item()->name()));
}

// A type is static only when it is not active, has no user or special states (a negative count
// counts as none), and is not a CHARACTER, TEXT or GWINDOW. STANDARD and MENU types can be static.
bool ObjectType::is_static() const
{
    return !active && user_state_count <= 0 && special_state_count <= 0 &&
           kind != ObjectKind::CHARACTER && kind != ObjectKind::TEXT &&
           kind != ObjectKind::GWINDOW;
}

}  // namespace qrv2
