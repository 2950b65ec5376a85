#include "runtime/ObjectInstance.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/RoomInstance.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qrv2 {
namespace {

// How a built-in name reads and which setters take it. A setter that does
// not take a name hands it on to the object's own variables.
enum class Builtin : unsigned char {
    FIELD,         // an int field, stored as given
    COLOUR,        // an int field, stored clamped to 0 .. 255
    STATE,         // the state rule
    THIS,          // the object itself; read only
    X,             // the position, through its setter
    Y,
    SCALE,         // the scale, through its setter
    ANGLE,         // folded into 0 .. 359
    EXPERIENCE,    // the type's; set_int_variable ignores it
    TYPE_VALUE,    // the type's; not a built-in for writing
    DAMAGE_TYPE,   // the type's text; set_string_variable ignores it
    DRAWING_MODE,  // an int field that set_string_variable takes by word
    TEXT_TEXT,     // text, read and written
    TEXT_FONT,     // text, written only
    OBJECT_PLANE,  // the plane rule
    MENU_TITLE,    // text, read and written
    MENU_ACTIVE,   // an int field that restarts the appearing effect
};

struct BuiltinVariable {
    const char* name;
    Builtin kind;
    int ObjectInstance::*field;  // FIELD, COLOUR, DRAWING_MODE, MENU_ACTIVE
    int ObjectType::*type_field;  // EXPERIENCE, TYPE_VALUE
};

using O = ObjectInstance;
using T = ObjectType;

constexpr BuiltinVariable builtin_variables[] = {
    {"state", Builtin::STATE, nullptr, nullptr},
    {"this", Builtin::THIS, nullptr, nullptr},
    {"x", Builtin::X, nullptr, nullptr},
    {"y", Builtin::Y, nullptr, nullptr},
    {"scale", Builtin::SCALE, nullptr, nullptr},
    {"angle", Builtin::ANGLE, nullptr, nullptr},
    {"energy", Builtin::FIELD, &O::energy, nullptr},
    {"damage", Builtin::FIELD, &O::damage, nullptr},
    {"experience", Builtin::EXPERIENCE, nullptr, &T::experience},
    {"damage_type", Builtin::DAMAGE_TYPE, nullptr, nullptr},
    {"relative_precedence", Builtin::FIELD, &O::relative_precedence, nullptr},
    {"jumping_ctnt", Builtin::FIELD, &O::jumping_ctnt, nullptr},
    {"gravity_ctnt", Builtin::FIELD, &O::gravity_ctnt, nullptr},
    {"walking_speed", Builtin::FIELD, &O::walking_speed, nullptr},
    {"ladder_up_speed", Builtin::FIELD, &O::ladder_up_speed, nullptr},
    {"ladder_down_speed", Builtin::FIELD, &O::ladder_down_speed, nullptr},
    {"dm_drawing_mode", Builtin::DRAWING_MODE, &O::dm_drawing_mode, nullptr},
    {"dm_color1_r", Builtin::FIELD, &O::dm_color1_r, nullptr},
    {"dm_color1_g", Builtin::FIELD, &O::dm_color1_g, nullptr},
    {"dm_color1_b", Builtin::FIELD, &O::dm_color1_b, nullptr},
    {"dm_color1_a", Builtin::FIELD, &O::dm_color1_a, nullptr},
    {"dm_color2_r", Builtin::FIELD, &O::dm_color2_r, nullptr},
    {"dm_color2_g", Builtin::FIELD, &O::dm_color2_g, nullptr},
    {"dm_color2_b", Builtin::FIELD, &O::dm_color2_b, nullptr},
    {"dm_color2_a", Builtin::FIELD, &O::dm_color2_a, nullptr},
    {"dm_factor", Builtin::FIELD, &O::dm_factor, nullptr},
    {"dm_blink_f0", Builtin::FIELD, &O::dm_blink_f0, nullptr},
    {"dm_blink_f1", Builtin::FIELD, &O::dm_blink_f1, nullptr},
    {"dm_blink_speed", Builtin::FIELD, &O::dm_blink_speed, nullptr},
    {"text_text", Builtin::TEXT_TEXT, nullptr, nullptr},
    {"text_font", Builtin::TEXT_FONT, nullptr, nullptr},
    {"text_size", Builtin::FIELD, &O::text_size, nullptr},
    {"text_spacing", Builtin::FIELD, &O::text_spacing, nullptr},
    {"text_h_align", Builtin::FIELD, &O::text_h_align, nullptr},
    {"text_v_align", Builtin::FIELD, &O::text_v_align, nullptr},
    {"text_r", Builtin::COLOUR, &O::text_r, nullptr},
    {"text_g", Builtin::COLOUR, &O::text_g, nullptr},
    {"text_b", Builtin::COLOUR, &O::text_b, nullptr},
    {"text_a", Builtin::COLOUR, &O::text_a, nullptr},
    {"text_frame", Builtin::FIELD, &O::text_frame, nullptr},
    {"text_frame_width", Builtin::FIELD, &O::text_frame_width, nullptr},
    {"text_frame_r1", Builtin::FIELD, &O::text_frame_r1, nullptr},
    {"text_frame_g1", Builtin::FIELD, &O::text_frame_g1, nullptr},
    {"text_frame_b1", Builtin::FIELD, &O::text_frame_b1, nullptr},
    {"text_frame_a1", Builtin::FIELD, &O::text_frame_a1, nullptr},
    {"text_frame_r2", Builtin::FIELD, &O::text_frame_r2, nullptr},
    {"text_frame_g2", Builtin::FIELD, &O::text_frame_g2, nullptr},
    {"text_frame_b2", Builtin::FIELD, &O::text_frame_b2, nullptr},
    {"text_frame_a2", Builtin::FIELD, &O::text_frame_a2, nullptr},
    {"text_frame_radius", Builtin::FIELD, &O::text_frame_radius, nullptr},
    {"text_frame_point_x", Builtin::FIELD, &O::text_frame_point_x, nullptr},
    {"text_frame_point_y", Builtin::FIELD, &O::text_frame_point_y, nullptr},
    {"text_max_w", Builtin::FIELD, &O::text_max_w, nullptr},
    {"gw_dx", Builtin::FIELD, &O::gw_dx, nullptr},
    {"gw_dy", Builtin::FIELD, &O::gw_dy, nullptr},
    {"gw_scale", Builtin::FIELD, &O::gw_scale, nullptr},
    {"gw_min_hs_x", Builtin::FIELD, &O::gw_min_hs_x, nullptr},
    {"gw_min_hs_y", Builtin::FIELD, &O::gw_min_hs_y, nullptr},
    {"gw_max_hs_x", Builtin::FIELD, &O::gw_max_hs_x, nullptr},
    {"gw_max_hs_y", Builtin::FIELD, &O::gw_max_hs_y, nullptr},
    {"key_up", Builtin::FIELD, &O::key_up, nullptr},
    {"key_down", Builtin::FIELD, &O::key_down, nullptr},
    {"key_left", Builtin::FIELD, &O::key_left, nullptr},
    {"key_right", Builtin::FIELD, &O::key_right, nullptr},
    {"key_fire1", Builtin::FIELD, &O::key_fire1, nullptr},
    {"key_fire2", Builtin::FIELD, &O::key_fire2, nullptr},
    {"key_fire3", Builtin::FIELD, &O::key_fire3, nullptr},
    {"key_fire4", Builtin::FIELD, &O::key_fire4, nullptr},
    {"object_plane", Builtin::OBJECT_PLANE, nullptr, nullptr},
    {"menu_dx", Builtin::TYPE_VALUE, nullptr, &T::menu_dx},
    {"menu_dy", Builtin::TYPE_VALUE, nullptr, &T::menu_dy},
    {"menu_appearance_flags", Builtin::TYPE_VALUE, nullptr, &T::menu_appearance_flags},
    {"menu_entry_effect_flags", Builtin::TYPE_VALUE, nullptr, &T::menu_entry_effect_flags},
    {"menu_blink_timmer", Builtin::TYPE_VALUE, nullptr, &T::menu_blink_timmer},
    {"menu_zoom_factor", Builtin::TYPE_VALUE, nullptr, &T::menu_zoom_factor},
    {"menu_appear_factor", Builtin::TYPE_VALUE, nullptr, &T::menu_appear_factor},
    {"menu_title", Builtin::MENU_TITLE, nullptr, nullptr},
    {"menu_active", Builtin::MENU_ACTIVE, &O::menu_active, nullptr},
    {"menu_selected", Builtin::FIELD, &O::menu_selected, nullptr},
};
constexpr int builtin_count = sizeof builtin_variables / sizeof builtin_variables[0];

// FNV-1a over the name's bytes.
std::uint32_t name_hash(const char* name)
{
    std::uint32_t hash = 2166136261u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}

// The built-in of that name, by a table of the names by hash built once:
// one hash (the name's name_hash) and rarely a comparison, without
// allocating.
const BuiltinVariable* find_builtin(const char* name, std::uint32_t hash)
{
    constexpr std::uint32_t slots = 256;  // a power of two, well above the names
    struct Slot {
        std::uint32_t hash = 0;
        const BuiltinVariable* row = nullptr;
    };
    static const std::array<Slot, slots> table = [] {
        std::array<Slot, slots> built{};
        for (const BuiltinVariable& row : builtin_variables) {
            const std::uint32_t hash = name_hash(row.name);
            std::uint32_t i = hash & (slots - 1);
            while (built[i].row) i = (i + 1) & (slots - 1);
            built[i] = {hash, &row};
        }
        return built;
    }();
    static_assert(builtin_count < slots / 2, "the table keeps free slots to end a search");
    for (std::uint32_t i = hash & (slots - 1); table[i].row; i = (i + 1) & (slots - 1))
        if (table[i].hash == hash && std::strcmp(table[i].row->name, name) == 0)
            return table[i].row;
    return nullptr;
}

// What a name finds on an object: the built-in, else the object's first own
// variable of the name. The own variable behind a built-in is looked for
// only by the reads and writes that the built-in hands on (own_variable).
struct NameFound {
    const BuiltinVariable* builtin = nullptr;
    Variable* variable = nullptr;
};

// Scripts read the same few names every cycle: the object's slots answer
// those with one hash and one comparison. A name is kept only when it finds
// something, so that an appended variable is never hidden by a kept miss;
// an own variable is kept only for a name that is no built-in, so that one
// that has the name is the answer.
NameFound find_name(ObjectInstance& object, const char* name)
{
    if (!name) return {};
    const std::uint32_t hash = name_hash(name);
    constexpr std::size_t slot_count = std::extent_v<decltype(ObjectInstance::variable_slots)>;
    const std::size_t slot = hash % slot_count;
    const unsigned row_bit = 1u << slot;
    const void*& kept = object.variable_slots[slot];
    if (kept && (object.variable_slot_rows & row_bit)) {
        const auto* row = static_cast<const BuiltinVariable*>(kept);
        if (std::strcmp(row->name, name) == 0) return {row, nullptr};
    } else if (kept) {
        auto* variable = const_cast<Variable*>(static_cast<const Variable*>(kept));
        if (variable->has_name(name)) return {nullptr, variable};
    }
    NameFound found;
    found.builtin = find_builtin(name, hash);
    if (!found.builtin) found.variable = first_variable(object.variables, name);
    if (found.builtin) {
        kept = found.builtin;
        object.variable_slot_rows |= row_bit;
    } else if (found.variable) {
        kept = found.variable;
        object.variable_slot_rows &= ~row_bit;
    }
    return found;
}

// The own variable that a read or write of the name reaches once the
// built-ins have handed it on.
Variable* own_variable(const NameFound& found, const ObjectInstance& object, const char* name)
{
    return found.builtin ? first_variable(object.variables, name) : found.variable;
}

// The words set_string_variable takes for dm_drawing_mode, by mode number.
constexpr const char* drawing_mode_words[] = {"normal", "shaded", "bicolor", "reflection",
                                              "refraction"};

}  // namespace

ValueType ObjectInstance::get_variable(const char* name, int* int_out, const char** text_out,
                                       ObjectInstance** object_out)
{
    auto give_int = [int_out](int value) {
        if (int_out) *int_out = value;
        return ValueType::INTEGER;
    };
    auto give_text = [text_out](const char* text) {
        if (text_out) *text_out = text;
        return ValueType::STRING;
    };
    const NameFound found = find_name(*this, name);
    if (const BuiltinVariable* builtin = found.builtin) {
        switch (builtin->kind) {
        case Builtin::FIELD:
        case Builtin::COLOUR:
        case Builtin::DRAWING_MODE:
        case Builtin::MENU_ACTIVE:
            return give_int(this->*builtin->field);
        case Builtin::X:
            return give_int(x);
        case Builtin::Y:
            return give_int(y);
        case Builtin::SCALE:
            return give_int(scale);
        case Builtin::ANGLE:
            return give_int(angle);
        case Builtin::STATE:
            return give_int(state);
        case Builtin::THIS:
            if (object_out) *object_out = this;
            return ValueType::OBJECT;
        case Builtin::EXPERIENCE:
        case Builtin::TYPE_VALUE:
            return give_int(type->*builtin->type_field);
        case Builtin::DAMAGE_TYPE:
            return give_text(type->damage_type);
        case Builtin::TEXT_TEXT:
            return give_text(text_text.get());
        case Builtin::MENU_TITLE:
            return give_text(menu_title.get());
        case Builtin::OBJECT_PLANE:
            return give_int(plane());
        case Builtin::TEXT_FONT:
            break;  // written only: read from the own variables
        }
    }
    if (const Variable* variable = own_variable(found, *this, name))
        return variable->get(int_out, text_out, object_out);
    return ValueType::NONE;
}

void ObjectInstance::set_int_variable(const char* name, int value)
{
    const NameFound found = find_name(*this, name);
    if (const BuiltinVariable* builtin = found.builtin) {
        switch (builtin->kind) {
        case Builtin::FIELD:
        case Builtin::DRAWING_MODE:
            this->*builtin->field = value;
            return;
        case Builtin::COLOUR:
            this->*builtin->field = std::min(255, std::max(0, value));
            return;
        case Builtin::X:
            set_x(value);
            return;
        case Builtin::Y:
            set_y(value);
            return;
        case Builtin::SCALE:
            set_scale(value);
            return;
        case Builtin::ANGLE:
            // The remainder folds any value at once, INT_MIN included.
            set_angle(value % 360 < 0 ? value % 360 + 360 : value % 360);
            return;
        case Builtin::STATE:
            set_state(value);
            return;
        case Builtin::EXPERIENCE:
            return;
        case Builtin::OBJECT_PLANE:
            set_plane(value);
            return;
        case Builtin::MENU_ACTIVE:
            menu_active = value;
            menu_appear_timer = type->menu_appear_factor;
            return;
        case Builtin::THIS:
        case Builtin::TYPE_VALUE:
        case Builtin::DAMAGE_TYPE:
        case Builtin::TEXT_TEXT:
        case Builtin::TEXT_FONT:
        case Builtin::MENU_TITLE:
            break;  // not built-ins for an integer
        }
    }
    if (Variable* variable = own_variable(found, *this, name)) variable->set_int(value);
}

void ObjectInstance::set_string_variable(const char* name, const char* text)
{
    const NameFound found = find_name(*this, name);
    if (const BuiltinVariable* builtin = found.builtin) {
        switch (builtin->kind) {
        case Builtin::DAMAGE_TYPE:
            return;
        case Builtin::DRAWING_MODE:
            for (int mode = 0; mode < 5; ++mode)
                if (text && std::strcmp(text, drawing_mode_words[mode]) == 0)
                    dm_drawing_mode = mode;
            return;
        case Builtin::TEXT_TEXT:
            text_text.reset(copy_text(text));
            return;
        case Builtin::TEXT_FONT:
            text_font.reset(copy_text(text));
            return;
        case Builtin::MENU_TITLE:
            menu_title.reset(copy_text(text));
            return;
        default:
            break;  // not built-ins for a text
        }
    }
    if (Variable* variable = own_variable(found, *this, name)) variable->set_string(text);
}

void ObjectInstance::set_object_variable(const char* name, ObjectInstance* object)
{
    // No built-in takes an object.
    if (Variable* variable = own_variable(find_name(*this, name), *this, name))
        variable->set_object(reference_to(object));
}

void ObjectInstance::forget_variable_slots()
{
    for (const void*& slot : variable_slots) slot = nullptr;
    variable_slot_rows = 0;
}

void ObjectInstance::set_state(int value)
{
    const bool character = type->kind == ObjectKind::CHARACTER;
    if (value < 0 || value >= (character ? STATE_COUNT : user_states())) return;
    if (character) {
        const int jump_left = static_cast<int>(CharacterState::JUMP_LEFT);
        const int jump_right = static_cast<int>(CharacterState::JUMP_RIGHT);
        if (value == jump_left || value == jump_right) {
            jump_inertia = value == jump_left ? -walking_speed : walking_speed;
            state_timer = 0;
        }
    } else {
        user_state_scripts[value]->reset();
    }
    user_script_done = false;
    if (top_event() != -1) {
        state_before_special = value;  // taken when the exclusive events end
        return;
    }
    state = value;
    state_timer = 0;
    state_restart = true;
    for (int p = 0; p < type->part_count; ++p) {
        const Animation* animation =
            character ? state_animations[p][value] : user_state_animations[p][value].get();
        set_frame(animation->current_tile(), p);
    }
}

void ObjectInstance::set_plane(int value)
{
    // A child has no plane of its own: it goes with its parent.
    if (parent) return;
    int p = plane();
    object_plane = p;
    if (value == p) return;
    List<ObjectInstance>* changes =
        room ? &room->plane_changes : interface ? &interface->plane_changes : nullptr;
    if (!changes) return;
    changes->append(this);
    object_plane = std::min(RoomInstance::PLANES - 1, std::max(0, value));
}

bool ObjectInstance::contains(const ObjectInstance* other) const
{
    if (other == this) return true;
    for (ListNode<ObjectInstance>* c = glued_children.first(); c; c = c->next())
        if (c->item()->contains(other)) return true;
    for (ListNode<ObjectInstance>* c = independent_children.first(); c; c = c->next())
        if (c->item()->contains(other)) return true;
    return false;
}

int ObjectInstance::count_matching(const char* type_name, Condition* condition,
                                   const ExecutionContext& context)
{
    int count = 0;
    if (type->has_name(type_name)) {
        // The candidate sits in a slot of its own, asked without input.
        ObjectRef candidate = reference_to(this);
        ExecutionContext asked = context;
        asked.foreign_slot = &candidate;
        asked.input_states = nullptr;
        asked.input_count = 0;
        if (!condition || condition->evaluate(asked)) ++count;
    }
    for (ListNode<ObjectInstance>* c = glued_children.first(); c; c = c->next())
        count += c->item()->count_matching(type_name, condition, context);
    for (ListNode<ObjectInstance>* c = independent_children.first(); c; c = c->next())
        count += c->item()->count_matching(type_name, condition, context);
    return count;
}

}  // namespace qrv2
