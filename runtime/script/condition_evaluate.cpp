/*
 * Answers whether a script condition holds in an execution context. Condition::evaluate switches
 * on the kind and either decides it directly, combines child conditions for NOT, AND and OR, or
 * hands the condition to a helper in the unnamed namespace. The helpers read their operands
 * through the typed readers of script_support, and a failed operand makes the condition false. The
 * object collision and sense kinds put each object they meet into the context's foreign slot, or a
 * local one, and pass the first child condition along with it, so that child can refer to the met
 * object. TIMMER is the one kind that changes the condition itself, counting its calls in
 * timer_count.
 */
#include "model/script/Condition.h"

#include "foundation/text.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Value.h"
#include "runtime/InputState.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/script/script_support.h"

#include <cstring>

namespace qrv2 {
namespace {

// Null when the condition has no children. NOT, the object collision kinds and the sense kinds use
// only this first child and ignore any later ones.
Condition* first_child(const Condition& condition)
{
    ListNode<Condition>* node = condition.child_conditions.first();
    return node ? node->item() : nullptr;
}

// The collision kind bits that a kinds text names: each word found anywhere
// in it adds its bit, so "solid_sfc" selects SOLID as well.
int kind_bits(const char* kinds)
{
    // Words are found as substrings through contains_text, not as whole words, so "weapon,item"
    // gives WEAPON | ITEM. A text that names none of them gives 0, which makes object collision
    // answer false and sense by kind match no candidate.
    static const struct {
        const char* word;
        CollisionKind kind;
    } words[] = {
        {"none", CollisionKind::NONE},       {"solid", CollisionKind::SOLID},
        {"solid_sfc", CollisionKind::SOLID_SFC}, {"weapon", CollisionKind::WEAPON},
        {"ladder", CollisionKind::LADDER},   {"character", CollisionKind::CHARACTER},
        {"item", CollisionKind::ITEM},
    };
    int bits = 0;
    for (const auto& entry : words)
        if (contains_text(kinds, entry.word)) bits |= static_cast<int>(entry.kind);
    return bits;
}

// An offset in hundredths of a pixel as whole pixels, with the movement
// the object has not yet carried out.
int whole_pixels(int remainder, int hundredths)
{
    // The sum is widened to long long so it cannot overflow an int. Division truncates toward
    // zero: remainder 30 with dx 150 gives 180 / 100 = 1, and remainder 30 with dx -150 gives -120
    // / 100 = -1.
    return static_cast<int>(((long long)remainder + hundredths) / 100);
}

// Reads an offset (dx, dy) operand pair as whole pixels.
bool offset_operands(Value* const* operands, const ExecutionContext& context,
                     const ObjectInstance& object, int* ox, int* oy)
{
    int dx = 0, dy = 0;
    // operands[0] is dx and operands[1] is dy. On failure ox and oy are left unwritten. A caller
    // whose offset follows another operand passes operands + 1.
    if (!int_operand(operands[0], context, &dx) || !int_operand(operands[1], context, &dy))
        return false;
    *ox = whole_pixels(object.remainder_x, dx);
    *oy = whole_pixels(object.remainder_y, dy);
    return true;
}

// True when the object, shifted by the offset, meets something SOLID. Any other flag counts only
// when moving down and only while the object does not already stand inside a SOLID_SFC surface.
bool collision(Condition& condition, const ExecutionContext& context, bool with_children)
{
    ObjectInstance* object = context.object;
    if (!object || !context.map) return false;
    int ox = 0, oy = 0;
    if (!offset_operands(condition.operands, context, *object, &ox, &oy)) return false;
    int mx = 0, my = 0;
    object->map_position(&mx, &my);
    // with_children is passed through to the map unchanged; it is true only for the H_ kinds.
    int flags = context.map->collision_flags(object, mx + ox, my + oy, with_children);
    if (flags & static_cast<int>(CollisionKind::SOLID)) return true;
    // Moving up or sideways (oy <= 0) ignores every kind but SOLID, and no flags at all means no
    // collision.
    if (flags == 0 || oy <= 0) return false;
    // Moving down onto something else: a surface holds the object unless it
    // already stands inside one.
    int here = context.map->collision_flags(object, mx, my, with_children);
    return !(here & static_cast<int>(CollisionKind::SOLID_SFC));
}

// Operands are the kinds text, then dx and dy. The object met, or none, is left in the slot for
// the first child condition and the script to refer to.
bool collision_with_object(Condition& condition, const ExecutionContext& context,
                           bool with_children)
{
    ObjectInstance* object = context.object;
    if (!object || !context.map) return false;
    const char* kinds = nullptr;
    int ox = 0, oy = 0;
    if (!text_operand(condition.operands[0], context, &kinds) ||
        !offset_operands(condition.operands + 1, context, *object, &ox, &oy))
        return false;
    int bits = kind_bits(kinds);
    ObjectRef own_slot;
    // The caller's foreign slot is used when the context has one; otherwise a local slot is used
    // and is dropped on return. The slot is cleared first, so an early false leaves it empty.
    ObjectRef* slot = context.foreign_slot ? context.foreign_slot : &own_slot;
    *slot = ObjectRef();
    Condition* trailing = first_child(condition);
    // With no named kind or no child condition the test fails without asking the map.
    if (bits == 0 || !trailing) return false;
    int mx = 0, my = 0;
    object->map_position(&mx, &my);
    // The map gets the kind bits, the first child and the slot. Whatever it answers is stored back
    // into the slot, so the slot holds exactly the object met, or none.
    ObjectInstance* met = context.map->first_collision(object, mx + ox, my + oy, bits, trailing,
                                                       slot, with_children);
    *slot = reference_to(met);
    return met != nullptr;
}

// Inside the room, wholly or partly, in room pixels of the object's room.
bool inside_room(Condition& condition, const ExecutionContext& context, bool partially,
                 bool with_children)
{
    // An object outside any room is never inside one.
    ObjectInstance* object = context.object;
    if (!object || !object->room) return false;
    int ox = 0, oy = 0;
    if (!offset_operands(condition.operands, context, *object, &ox, &oy)) return false;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (with_children)
        object->bounding_box_with_children(&left, &top, &right, &bottom);
    else
        object->bounding_box(&left, &top, &right, &bottom);
    const long long l = (long long)left + ox, r = (long long)right + ox;
    const long long t = (long long)top + oy, b = (long long)bottom + oy;
    const Room* room = object->room->definition;
    // Room sizes are counted in cells of 16 pixels, so a room 20 cells wide spans w = 320.
    const long long w = 16LL * room->width(), h = 16LL * room->height();
    // Partial means the shifted box overlaps [0, w) and [0, h). With w = 320, a box from l = 310
    // to r = 330 passes here but fails the whole test below, because r >= w. A circular axis
    // always passes in both tests.
    if (partially)
        return (room->h_circular || (r >= 0 && l < w)) && (room->v_circular || (b >= 0 && t < h));
    return (room->h_circular || (l >= 0 && r < w)) && (room->v_circular || (t >= 0 && b < h));
}

// The key code the object holds in its key slot for -1 to -8.
int own_key(const ObjectInstance& object, int key)
{
    // Keys -1 to -8 map through -1 - key to indices 0 to 7: -1 is left, -2 right, -3 up, -4 down,
    // and -5 to -8 are fire1 to fire4. keypress only calls this for keys in that range.
    const int ObjectInstance::*slots[] = {
        &ObjectInstance::key_left,  &ObjectInstance::key_right, &ObjectInstance::key_up,
        &ObjectInstance::key_down,  &ObjectInstance::key_fire1, &ObjectInstance::key_fire2,
        &ObjectInstance::key_fire3, &ObjectInstance::key_fire4,
    };
    return object.*slots[-1 - key];
}

// With went_down the key must be down now and not down before, which is a fresh press. Without it
// any held key counts.
bool key_test(const InputState& state, int code, bool went_down)
{
    return state.is_down(code) && !(went_down && state.was_down(code));
}

// KEYPRESS asks for a fresh press and KEYPRESSED for a held key. A key of 0 or more is a key code,
// -1 to -8 read the object's own key slots, and -9 or below means any key.
bool keypress(Condition& condition, const ExecutionContext& context, bool went_down)
{
    InputState* const* states = nullptr;
    // When the object is steered, searched_inputs narrows the search to the object's own input
    // state.
    int count = searched_inputs(context, &states);
    if (!context.input_states || context.input_count <= 0) return false;
    int key = 0;
    if (!int_operand(condition.operands[0], context, &key)) return false;
    bool any = key <= -9;
    if (key < 0 && !any) {
        if (!context.object) return false;
        key = own_key(*context.object, key);
        // A key slot holding -1 widens the test to any key.
        any = key == -1;
    }
    for (int s = 0; s < count; ++s) {
        const InputState* state = states[s];
        if (!state) continue;
        if (!any) {
            // Codes outside the state's keys read as up.
            if (key_test(*state, key, went_down)) return true;
            continue;
        }
        // For any key, every code the state has is tried, and the first key that passes answers
        // true.
        for (int code = 0; code < state->key_count(); ++code)
            if (key_test(*state, code, went_down)) return true;
    }
    return false;
}

// Both operands are evaluated with all three out-pointers, and their values are compared only when
// both yield the same type. NONE or a type mismatch is false, so 1 never equals "1".
bool test_equal(Condition& condition, const ExecutionContext& context)
{
    int int_a = 0, int_b = 0;
    const char* text_a = nullptr;
    const char* text_b = nullptr;
    ObjectInstance* object_a = nullptr;
    ObjectInstance* object_b = nullptr;
    Value* a = condition.operands[0];
    Value* b = condition.operands[1];
    if (!a || !b) return false;
    ValueType type_a = a->evaluate(&int_a, &text_a, &object_a, context);
    ValueType type_b = b->evaluate(&int_b, &text_b, &object_b, context);
    if (type_a != type_b) return false;
    switch (type_a) {
    case ValueType::INTEGER: return int_a == int_b;
    // A STRING with no text pointer is never equal, not even to another such STRING.
    case ValueType::STRING: return text_a && text_b && std::strcmp(text_a, text_b) == 0;
    case ValueType::OBJECT:
        // One that has gone, or no longer takes part in the world, reads as
        // no object.
        if (!still_exists(context, object_a)) object_a = nullptr;
        if (!still_exists(context, object_b)) object_b = nullptr;
        // Two objects that are both gone read as null and so count as equal. Otherwise the objects
        // must be the same, or b must be in a's copies list; only a's list is checked.
        return object_a == object_b || (object_a && object_b && object_a->copies.contains(object_b));
    default: return false;
    }
}

bool test_order(Condition& condition, const ExecutionContext& context)
{
    int a = 0, b = 0;
    if (!int_operand(condition.operands[0], context, &a) ||
        !int_operand(condition.operands[1], context, &b))
        return false;
    // Only the four ordering kinds reach here, so the default case is TEST_LESS_EQUAL.
    switch (condition.kind) {
    case ConditionKind::TEST_GREATER: return a > b;
    case ConditionKind::TEST_GREATER_EQUAL: return a >= b;
    case ConditionKind::TEST_LESS: return a < b;
    default: return a <= b;
    }
}

// One axis of a sensed rectangle: the box [low, high) of a candidate meets
// it directly, or one room size across the edge of a wrapping room.
bool overlaps(long long low, long long high, long long at, long long size, bool wraps,
              long long room_size)
{
    // The high edge counts as inside. For example, with at = 100 and size = 50, a box from 90 to
    // 120 meets the rectangle. In a wrapping room 320 wide, a box from 410 to 430 also meets it,
    // because shifted back by 320 it runs from 90 to 110.
    if (high >= at && low < at + size) return true;
    if (!wraps) return false;
    return (high + room_size >= at && low + room_size < at + size) ||
           (high - room_size >= at && low - room_size < at + size);
}

// SENSE_OBJECT matches candidates by collision kind words and SENSE_SPECIFIC_OBJECT by type name.
// Each candidate whose box meets the rectangle (x, y, w, h) is put into the slot and the first
// child is asked about it; the first candidate the child accepts ends the search with true.
bool sense(Condition& condition, const ExecutionContext& context, bool by_kind)
{
    const char* wanted = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    if (!text_operand(condition.operands[0], context, &wanted) ||
        !int_operand(condition.operands[1], context, &x) ||
        !int_operand(condition.operands[2], context, &y) ||
        !int_operand(condition.operands[3], context, &w) ||
        !int_operand(condition.operands[4], context, &h))
        return false;
    long long rx = x, ry = y;
    // A script owned by an object measures the rectangle from that object's position. Other
    // scripts use the rectangle as given.
    if (context.owner_scope == VariableScope::OBJECT && context.object) {
        rx += context.object->x;
        ry += context.object->y;
    }
    int bits = by_kind ? kind_bits(wanted) : 0;
    ObjectRef own_slot;
    ObjectRef* slot = context.foreign_slot ? context.foreign_slot : &own_slot;
    *slot = ObjectRef();
    Condition* trailing = first_child(condition);
    // The child sees the candidate through the foreign slot and gets no input states, so any key
    // test inside it answers false.
    const ExecutionContext asked = candidate_context(context, slot);

    for (int p = 0; p < RoomInstance::PLANES; ++p) {
        if (context.room) {
            const Room* room = context.room->definition;
            // In a room, planes whose horizontal or vertical speed is not 100 are skipped.
            if (room->h_speed[p] != 100 || room->v_speed[p] != 100) continue;
        }
        // An interface's objects are searched in preference to the room's. With neither an
        // interface nor a room the plane is skipped.
        const List<ObjectInstance>* plane = context.interface ? &context.interface->objects[p]
                                            : context.room    ? &context.room->objects[p]
                                                              : nullptr;
        if (!plane) continue;
        for (ListNode<ObjectInstance>* n = plane->first(); n; n = n->next()) {
            ObjectInstance* candidate = n->item();
            // The asking object never senses itself.
            if (candidate == context.object) continue;
            if (by_kind ? !(static_cast<int>(candidate->type->collision_kind) & bits)
                        : !candidate->type->has_name(wanted))
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            candidate->bounding_box(&left, &top, &right, &bottom);
            // Wrapping follows the candidate's own room, and a candidate without a room gets none.
            const Room* home = candidate->room ? candidate->room->definition : nullptr;
            bool h_wraps = home && home->h_circular;
            bool v_wraps = home && home->v_circular;
            long long room_w = home ? 16LL * home->width() : 0;
            long long room_h = home ? 16LL * home->height() : 0;
            if (!overlaps(left, right, rx, w, h_wraps, room_w) ||
                !overlaps(top, bottom, ry, h, v_wraps, room_h))
                continue;
            *slot = reference_to(candidate);
            // Without a child condition no candidate is accepted. The slot is emptied again before
            // the next candidate, so a false answer leaves it empty.
            if (trailing && trailing->evaluate(asked)) return true;
            *slot = ObjectRef();
        }
    }
    return false;
}

bool find_substring(Condition& condition, const ExecutionContext& context)
{
    const char* part = nullptr;
    const char* whole = nullptr;
    if (!text_operand(condition.operands[0], context, &part) ||
        !text_operand(condition.operands[1], context, &whole))
        return false;
    return find_text_part(part, whole) >= 0;
}

// The count lives in the condition itself and is not reset here. Starting from a count of 0 with
// limit 3, the first three calls answer false and every call after them answers true. A limit of 0
// or less is true at once.
bool timer(Condition& condition, const ExecutionContext& context)
{
    int limit = 0;
    if (!int_operand(condition.operands[0], context, &limit)) return false;
    if (condition.timer_count >= limit) return true;
    ++condition.timer_count;
    return false;
}

}  // namespace

// The H_ kinds pass with_children as true, and the PARTIALLY_ kinds pass partially as true.
bool Condition::evaluate(const ExecutionContext& context)
{
    switch (kind) {
    case ConditionKind::TRUE: return true;
    case ConditionKind::FALSE: return false;
    case ConditionKind::NOT: {
        Condition* negated = first_child(*this);
        // NOT without a child is false, not true.
        return negated && !negated->evaluate(context);
    }
    case ConditionKind::AND:
        // AND with no children is true and OR with none is false. Both stop at the first child
        // that decides the answer, so later children, including timers, are not evaluated on that
        // call.
        for (ListNode<Condition>* c = child_conditions.first(); c; c = c->next())
            if (!c->item()->evaluate(context)) return false;
        return true;
    case ConditionKind::OR:
        for (ListNode<Condition>* c = child_conditions.first(); c; c = c->next())
            if (c->item()->evaluate(context)) return true;
        return false;
    case ConditionKind::TIMMER: return timer(*this, context);
    case ConditionKind::COLLISION: return collision(*this, context, false);
    case ConditionKind::H_COLLISION: return collision(*this, context, true);
    case ConditionKind::COLLISION_WITH_OBJECT: return collision_with_object(*this, context, false);
    case ConditionKind::H_COLLISION_WITH_OBJECT: return collision_with_object(*this, context, true);
    case ConditionKind::INSIDE_ROOM: return inside_room(*this, context, false, false);
    case ConditionKind::H_INSIDE_ROOM: return inside_room(*this, context, false, true);
    case ConditionKind::PARTIALLY_INSIDE_ROOM: return inside_room(*this, context, true, false);
    case ConditionKind::H_PARTIALLY_INSIDE_ROOM: return inside_room(*this, context, true, true);
    case ConditionKind::KEYPRESS: return keypress(*this, context, true);
    case ConditionKind::KEYPRESSED: return keypress(*this, context, false);
    case ConditionKind::TEST_EQUAL: return test_equal(*this, context);
    case ConditionKind::TEST_GREATER:
    case ConditionKind::TEST_GREATER_EQUAL:
    case ConditionKind::TEST_LESS:
    case ConditionKind::TEST_LESS_EQUAL: return test_order(*this, context);
    case ConditionKind::SENSE_OBJECT: return sense(*this, context, true);
    case ConditionKind::SENSE_SPECIFIC_OBJECT: return sense(*this, context, false);
    case ConditionKind::FIND_SUBSTRING: return find_substring(*this, context);
    // With no object in the context, both flag tests answer false.
    case ConditionKind::INVINCIBLE: return context.object && context.object->invincible_script;
    case ConditionKind::INLADDER: return context.object && context.object->ladder;
    case ConditionKind::VALID_OBJECT: {
        ObjectInstance* object = nullptr;
        if (!object_operand(operands[0], context, &object)) return false;
        // Without a running game there is none to ask about.
        return (context.application || context.game) && still_exists(context, object);
    }
    default: return false;  // LOADGAME, SAVEGAME and kinds outside the table
    }
}

}  // namespace qrv2
