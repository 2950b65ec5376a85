/*
 * Computes the result of a script value. Value::evaluate switches on the kind and either answers a
 * literal, reads a variable through variable_reference, or calls a helper that reads its operands
 * with the shared typed readers. Results go out through a Results, which writes only the
 * out-pointer of the result's type, and the returned type tells the caller which one was written.
 * Integer arithmetic wraps in two's complement, and texts built during evaluation are kept among
 * the step's texts. NEW_VIEWPORT and NEW_PLAYER also add a viewport or a character to the game as
 * they evaluate.
 */
#include "model/script/Value.h"

#include "foundation/RandomGenerator.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Sample.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "runtime/GameInstance.h"
#include "runtime/InputState.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"
#include "runtime/script/script_support.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qrv2 {
namespace {

// Script arithmetic wraps around in two's complement.
int wrap(std::uint32_t bits) { return static_cast<int>(bits); }
// The arithmetic is done in unsigned, where wrapping is defined, so INT_MAX + 1 gives INT_MIN
// without any signed overflow.
int wrapping_add(int a, int b) { return wrap(std::uint32_t(a) + std::uint32_t(b)); }
int wrapping_sub(int a, int b) { return wrap(std::uint32_t(a) - std::uint32_t(b)); }
int wrapping_mul(int a, int b) { return wrap(std::uint32_t(a) * std::uint32_t(b)); }

// The results of one evaluation, stored only through the pointer of the
// result's type and only when it is given.
struct Results {
    int* int_out;
    const char** text_out;
    ObjectInstance** object_out;

    ValueType integer(int value) const
    {
        if (int_out) *int_out = value;
        return ValueType::INTEGER;
    }
    ValueType text(const char* value) const
    {
        if (text_out) *text_out = value;
        return ValueType::STRING;
    }
    ValueType object(ObjectInstance* value) const
    {
        if (object_out) *object_out = value;
        return ValueType::OBJECT;
    }
    // A text built during the step; NONE when there is nowhere to keep it.
    ValueType built_text(const ExecutionContext& context, const std::string& value) const
    {
        const char* kept = keep_step_text(context, value);
        return kept ? text(kept) : ValueType::NONE;
    }
};

// "%.<digits>i" into a buffer of 100 bytes: at least digits digits, zeros
// in front, the sign before them; nothing for 0 with 0 digits; at most 99
// characters. Built by hand so that no digit count can make the C library
// format a huge text; a negative count is no precision, as C's "*" takes it.
std::string formatted_integer(int value, int digits)
{
    // A result longer than 99 characters is cut at the end. For example, value 5 with 200 digits
    // keeps only 99 zeros.
    const std::size_t limit = 99;
    // A negative count falls back to C's default precision of 1.
    if (digits < 0) digits = 1;
    std::string number;
    // Zero leaves number empty, so 0 with 0 digits is the empty text while 0 with 1 digit is "0".
    if (value != 0) {
        // The magnitude is taken in unsigned, so INT_MIN gets one too. For example, -42 with 5
        // digits gives "-00042".
        std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
        number = std::to_string(magnitude);
    }
    std::string out = value < 0 ? "-" : "";
    if (number.size() < static_cast<std::size_t>(digits))
        out.append(std::min<std::size_t>(digits - number.size(), limit), '0');
    out += number;
    if (out.size() > limit) out.resize(limit);
    return out;
}

// "%i" at the start of a text: blanks, a sign, decimal, 0x hexadecimal or
// 0-led octal; a number beyond int is held at its ends.
bool read_leading_integer(const char* text, int* out)
{
    char* end = nullptr;
    // The text is read as long long and then clamped, so "99999999999" gives INT_MAX. Text with no
    // digits at all is a failure, not 0.
    long long value = std::strtoll(text, &end, 0);
    if (end == text) return false;
    *out = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    return true;
}

// The step's first key-down event whose character is below 128 (0 counts)
// in the searched input states; null when none.
const InputEvent* typed_event(const ExecutionContext& context)
{
    InputState* const* states = nullptr;
    int count = searched_inputs(context, &states);
    for (int s = 0; s < count; ++s) {
        if (!states[s]) continue;
        // States are tried in order, and within each state its events in order.
        for (ListNode<InputEvent>* e = states[s]->events.first(); e; e = e->next())
            if (e->item() && e->item()->unicode < 128) return e->item();
    }
    return nullptr;
}

ValueType keypress_key(const ExecutionContext& context, const Results& results)
{
    InputState* const* states = nullptr;
    int count = searched_inputs(context, &states);
    // A steered object with exactly one searched state gets the typed character. Every other case
    // gets the key's symbol.
    if (const InputEvent* event = typed_event(context))
        return results.integer(count == 1 && context.object && context.object->input_index != -1
                                   ? event->unicode
                                   : event->sym);
    // No key typed: the first joystick key that went down in this cycle.
    for (int s = 0; s < count; ++s) {
        const InputState* state = states[s];
        if (!state) continue;
        // The codes from first_joystick_key up to the code joystick_key gives for the state's
        // joystick count are scanned for a fresh press.
        int end = InputState::joystick_key(state->joystick_count(), 0);
        for (int code = InputState::first_joystick_key; code < end; ++code)
            if (state->is_down(code) && !state->was_down(code)) return results.integer(code);
    }
    return ValueType::NONE;
}

ValueType keypress_ascii(const ExecutionContext& context, const Results& results)
{
    const InputEvent* event = typed_event(context);
    std::string typed;
    // No event, or a typed character of 0, gives the empty text. It is still kept as a step text,
    // so the result is STRING whenever the context has somewhere to keep it.
    if (event && event->unicode != 0) typed += static_cast<char>(event->unicode);
    return results.built_text(context, typed);
}

// Every top-level object of a running room, plane by plane, counted with
// its descendants.
int count_in_room(RoomInstance* room, const char* type_name, Condition* condition,
                  const ExecutionContext& context)
{
    // Totals wrap like the rest of the script arithmetic.
    int total = 0;
    for (const List<ObjectInstance>& plane : room->objects)
        for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next())
            total = wrapping_add(total, o->item()->count_matching(type_name, condition, context));
    return total;
}

int count_in_map(MapInstance* map, const char* type_name, Condition* condition,
                 const ExecutionContext& context)
{
    int total = 0;
    // Only the map's active rooms are counted.
    for (ListNode<RoomInstance>* r = map->active_rooms.first(); r; r = r->next())
        total = wrapping_add(total, count_in_room(r->item(), type_name, condition, context));
    return total;
}

ValueType count(Value& value, const ExecutionContext& context, const Results& results)
{
    const char* type_name = nullptr;
    const char* word = nullptr;
    if (!text_operand(value.operands[0], context, &type_name) ||
        !text_operand(value.operands[1], context, &word))
        return ValueType::NONE;
    Condition* condition = value.condition;
    int total = 0;
    // Operand 1 is the scope word: "room", "map" or "game". Any other word, or a context lacking
    // that scope, gives 0 rather than NONE.
    if (!condition) {
        // A count without its condition matches nothing.
    } else if (std::strcmp(word, "room") == 0) {
        if (context.room) total = count_in_room(context.room, type_name, condition, context);
    } else if (std::strcmp(word, "map") == 0) {
        if (context.map) total = count_in_map(context.map, type_name, condition, context);
    } else if (std::strcmp(word, "game") == 0 && context.game) {
        for (ListNode<MapInstance>* m = context.game->maps.first(); m; m = m->next())
            total = wrapping_add(total, count_in_map(m->item(), type_name, condition, context));
    }
    return results.integer(total);
}

ValueType count_children(Value& value, const ExecutionContext& context, const Results& results)
{
    const char* type_name = nullptr;
    if (!text_operand(value.operands[0], context, &type_name)) return ValueType::NONE;
    // A failed type name operand is NONE, but a missing object or condition answers 0.
    if (!context.object || !value.condition) return results.integer(0);
    return results.integer(context.object->count_matching(type_name, value.condition, context));
}

ValueType concatenate(Value& value, const ExecutionContext& context, const Results& results)
{
    const char* a = nullptr;
    const char* b = nullptr;
    if (!text_operand(value.operands[0], context, &a) ||
        !text_operand(value.operands[1], context, &b))
        return ValueType::NONE;
    // "abc" joined with "de" gives "abcde". "abc" joined with a text holding only byte 8 gives
    // "ab".
    std::string joined = a;
    // A typed backspace or delete takes the last character away.
    if ((b[0] == 8 || b[0] == 127) && b[1] == '\0') {
        if (!joined.empty()) joined.pop_back();
    } else {
        joined += b;
    }
    return results.built_text(context, joined);
}

ValueType remove_substring(Value& value, const ExecutionContext& context, const Results& results)
{
    const char* part = nullptr;
    const char* whole = nullptr;
    if (!text_operand(value.operands[0], context, &part) ||
        !text_operand(value.operands[1], context, &whole))
        return ValueType::NONE;
    long at = find_text_part(part, whole);
    // When the part is absent the whole text is answered as it is, and no copy is kept.
    if (at < 0) return results.text(whole);
    std::string rest = whole;
    // Only the first occurrence is removed, so "a-b-c" less "-" is "ab-c".
    rest.erase(static_cast<std::size_t>(at), std::strlen(part));
    return results.built_text(context, rest);
}

ValueType player_name(Value& value, const ExecutionContext& context, const Results& results)
{
    int n = 0;
    if (!int_operand(value.operands[0], context, &n) || !context.game) return ValueType::NONE;
    // A name entry may be null, since NEW_PLAYER appends null. The answer is then a STRING with no
    // text, which text_operand reads as the empty text.
    if (n < 0 || n >= context.game->player_names.length()) return ValueType::NONE;
    return results.text(context.game->player_names.get(n));
}

ValueType player_type(Value& value, const ExecutionContext& context, const Results& results)
{
    int n = 0;
    if (!int_operand(value.operands[0], context, &n) || !context.game) return ValueType::NONE;
    if (n < 0 || n >= context.game->characters.length()) return ValueType::NONE;
    ObjectInstance* character = context.game->characters.get(n);
    // An empty character entry gives NONE rather than a text.
    if (!character) return ValueType::NONE;
    return results.text(character->type->name);
}

// The focus list of the context's object when it is a game window; null
// otherwise.
ObjectRefList* focus_list(const ExecutionContext& context)
{
    ObjectInstance* window = context.object;
    // Only a GWINDOW object has a focus list here, so GET_FOCUSING and GET_NFOCUSING answer NONE
    // in any other context.
    if (!window || window->type->kind != ObjectKind::GWINDOW) return nullptr;
    return &window->focus;
}

ValueType get_focusing(Value& value, const ExecutionContext& context, const Results& results)
{
    // The text form gives the kind no operand; without one there is no index.
    int n = 0;
    if (!int_operand(value.operands[0], context, &n)) return ValueType::NONE;
    ObjectRefList* focus = focus_list(context);
    if (!focus || n < 0 || n >= focus->length()) return ValueType::NONE;
    return results.object(focus->get(n));  // null once the object has gone
}

ValueType new_viewport(Value& value, const ExecutionContext& context, const Results& results)
{
    int x = 0, y = 0, w = 0, h = 0, zoom = 0;
    const char* name = nullptr;
    if (!int_operand(value.operands[0], context, &x) ||
        !int_operand(value.operands[1], context, &y) ||
        !int_operand(value.operands[2], context, &w) ||
        !int_operand(value.operands[3], context, &h) ||
        !int_operand(value.operands[4], context, &zoom) ||
        !text_operand(value.operands[5], context, &name) || !context.game)
        return ValueType::NONE;
    GameInstance* game = context.game;
    auto* viewport = new Viewport;
    viewport->rect.x = static_cast<Sint16>(x);
    viewport->rect.y = static_cast<Sint16>(y);
    viewport->rect.w = static_cast<Uint16>(w);
    viewport->rect.h = static_cast<Uint16>(h);
    // Zoom is given in hundredths, so 150 gives 1.5.
    viewport->zoom = static_cast<float>(zoom) / 100.0f;
    // The first interface of the game model with that name gets an instance. When none matches,
    // the viewport has no interface.
    for (ListNode<Interface>* i = game->definition->interfaces.first(); i; i = i->next()) {
        if (i->item()->has_name(name)) {
            viewport->interface = std::make_unique<InterfaceInstance>(i->item(), game);
            break;
        }
    }
    game->viewports.append(viewport);
    // The answer is the new viewport's index, which is the last one in the list.
    return results.integer(game->viewports.length() - 1);
}

// The map of a new player: the first running map of that name, else the
// first map of the game model of that name.
Map* player_map(GameInstance* game, const char* name)
{
    for (ListNode<MapInstance>* m = game->maps.first(); m; m = m->next())
        if (m->item()->definition && m->item()->definition->has_name(name))
            return m->item()->definition;
    for (ListNode<Map>* m = game->definition->maps.first(); m; m = m->next())
        if (m->item()->has_name(name)) return m->item();
    return nullptr;
}

ValueType new_player(Value& value, const ExecutionContext& context, const Results& results)
{
    const char* type_name = nullptr;
    const char* map_name = nullptr;
    int x = 0, y = 0;
    if (!text_operand(value.operands[0], context, &type_name) ||
        !int_operand(value.operands[1], context, &x) ||
        !int_operand(value.operands[2], context, &y) ||
        !text_operand(value.operands[3], context, &map_name) || !context.game)
        return ValueType::NONE;
    GameInstance* game = context.game;
    ObjectType* type = game->find_object_type(type_name);
    Map* map = player_map(game, map_name);
    // Positions are map pixels and rooms are cells of 16, so x = 330 looks up room column 20.
    Room* room = map ? map->room_at(x / 16, y / 16) : nullptr;
    ObjectInstance* character = nullptr;
    if (type && room) {
        RoomInstance* running = game->room_instance(room);
        // The player plane is clamped into the room's plane range.
        int plane = std::clamp(game->player_plane(), 0, RoomInstance::PLANES - 1);
        // The position is made relative to the room's grid origin. A room at grid_x 20 starts at
        // pixel 320, so x = 330 gives room_x = 10.
        int room_x = wrapping_sub(x, wrapping_mul(16, room->grid_x));
        int room_y = wrapping_sub(y, wrapping_mul(16, room->grid_y));
        character = new ObjectInstance(room_x, room_y, -1, type, running, nullptr);
        character->previous_x = room_x;
        character->previous_y = room_y;
        character->set_position(room_x, room_y);
        // The new character reads input state 0.
        character->input_index = 0;
        running->objects[plane].append(character);
        running->cycled[plane].append(character);
        game->characters.append(character);
        // characters and player_names grow together, and the new character's name entry is null.
        game->player_names.append(nullptr);
    }
    // The slot gets the character, or none when the type or the room was not found.
    if (context.foreign_slot) *context.foreign_slot = reference_to(character);
    // The answer is the last character index even when no character was added. For example, a game
    // with no characters yet gives -1.
    return results.integer(game->characters.length() - 1);
}

// Of the distances |first - second| of the pairs, the pair of the smallest,
// the earlier one on ties; answers second - first of it.
struct NearestPair {
    long long first;
    long long second;
    long long best;

    NearestPair(long long a, long long b) : first(a), second(b), best(std::llabs(a - b)) {}
    void consider(long long a, long long b)
    {
        if (std::llabs(a - b) < best) {
            first = a;
            second = b;
            best = std::llabs(a - b);
        }
    }
};

// The difference b - a along one axis, taking the shorter way round where
// the rooms wrap: a of the context's object in a room of size own (wrapping
// when own_wraps), b of the other object.
int axis_difference(int a, int b, int own, bool own_wraps, int other, bool other_wraps)
{
    // For example, take a = 10 and b = 300, with the other room 320 wide and wrapping. Then b -
    // 320 = -20 lies 30 away instead of 290, so the answer is -30.
    NearestPair pair(a, b);
    if (other_wraps) {
        pair.consider(a, (long long)b + other);
        pair.consider(a, (long long)b - other);
    }
    if (own_wraps) {
        pair.consider((long long)a + own, b);
        pair.consider((long long)a - own, b);
        if (other_wraps) {
            pair.consider((long long)a + own, (long long)b + other);
            pair.consider((long long)a + own, (long long)b - other);
            pair.consider((long long)a - own, (long long)b + other);
            pair.consider((long long)a - own, (long long)b - other);
        }
    }
    // The pair's difference is taken in 64 bits and then wrapped to int.
    return wrap(static_cast<std::uint32_t>(pair.second - pair.first));
}

ValueType distance(Value& value, const ExecutionContext& context, const Results& results)
{
    ObjectInstance* other = nullptr;
    const char* word = nullptr;
    if (!object_operand(value.operands[0], context, &other) ||
        !text_operand(value.operands[1], context, &word))
        return ValueType::NONE;
    ObjectInstance* self = context.object;
    // A null or gone object, or either object being outside a room, gives NONE.
    if (!self || !other || !self->room || !other->room)
        return ValueType::NONE;
    int ax = 0, ay = 0, bx = 0, by = 0;
    self->map_position(&ax, &ay);
    other->map_position(&bx, &by);
    const Room* own = self->room->definition;
    const Room* others = other->room->definition;
    int dx = axis_difference(ax, bx, 16 * own->width(), own->h_circular, 16 * others->width(),
                             others->h_circular);
    int dy = axis_difference(ay, by, 16 * own->height(), own->v_circular,
                             16 * others->height(), others->v_circular);

    // The axis word must be all lower or all upper case. "xy" answers the Euclidean length
    // truncated to int, so dx 3 and dy 4 give 5.
    if (!std::strcmp(word, "x") || !std::strcmp(word, "X")) return results.integer(dx);
    if (!std::strcmp(word, "y") || !std::strcmp(word, "Y")) return results.integer(dy);
    if (!std::strcmp(word, "xy") || !std::strcmp(word, "XY") || !std::strcmp(word, "yx") ||
        !std::strcmp(word, "YX")) {
        // Summed exactly: a sum wrapped past int would have no square root.
        double length = std::sqrt(double(dx) * dx + double(dy) * dy);
        return results.integer(length >= INT_MAX ? INT_MAX : static_cast<int>(length));
    }
    return ValueType::NONE;
}

}  // namespace

ValueType Value::evaluate(int* int_out, const char** text_out, ObjectInstance** object_out,
                          const ExecutionContext& context)
{
    const Results results{int_out, text_out, object_out};
    int a = 0;
    int b = 0;
    switch (kind) {
    case ValueKind::INTEGER:
    case ValueKind::KEY:
        return results.integer(int_value);
    case ValueKind::STRING:
        return results.text(text);
    case ValueKind::VARIABLE:
    case ValueKind::MAKE_VARIABLE:
    case ValueKind::DOT: {
        VariableHolder holder;
        const char* name = nullptr;
        if (!variable_reference(*this, context, &holder, &name)) return ValueType::NONE;
        // The variable kinds pass the caller's own pointers straight to the holder, without going
        // through Results.
        return holder.get_variable(name, int_out, text_out, object_out);
    }
    case ValueKind::KEYPRESS_KEY:
        return keypress_key(context, results);
    case ValueKind::KEYPRESS_ASCII:
        return keypress_ascii(context, results);
    case ValueKind::RANDOM: {
        if (!int_operand(operands[0], context, &a) || !int_operand(operands[1], context, &b))
            return ValueType::NONE;
        RandomGenerator* generator = script_generator(context);
        if (!generator) return ValueType::NONE;
        // The bounds are ordered first, so RANDOM(10, 1) draws like RANDOM(1, 10). Without a
        // generator the result is NONE.
        return results.integer(generator->irandom(std::min(a, b), std::max(a, b)));
    }
    case ValueKind::ADD:
    case ValueKind::SUB:
    case ValueKind::MUL:
    case ValueKind::DIV:
        if (!int_operand(operands[0], context, &a) || !int_operand(operands[1], context, &b))
            return ValueType::NONE;
        if (kind == ValueKind::ADD) return results.integer(wrapping_add(a, b));
        if (kind == ValueKind::SUB) return results.integer(wrapping_sub(a, b));
        if (kind == ValueKind::MUL) return results.integer(wrapping_mul(a, b));
        // No quotient: by zero, and the one that does not fit in an int.
        if (b == 0 || (a == INT_MIN && b == -1)) return ValueType::NONE;
        return results.integer(a / b);
    case ValueKind::ABS:
        if (!int_operand(operands[0], context, &a)) return ValueType::NONE;
        // Negating INT_MIN wraps back to INT_MIN.
        return results.integer(a < 0 ? wrap(0u - std::uint32_t(a)) : a);
    case ValueKind::COUNT:
        return count(*this, context, results);
    case ValueKind::COUNTCHILDREN:
        return count_children(*this, context, results);
    case ValueKind::CONCATENATE:
        return concatenate(*this, context, results);
    case ValueKind::REMOVE_SUBSTRING:
        return remove_substring(*this, context, results);
    case ValueKind::SAMPLE:
        // A SAMPLE value without its sample is a STRING with no text.
        return results.text(sample_ptr ? sample_ptr->name : nullptr);
    case ValueKind::GETNPLAYERS:
        if (!context.game) return ValueType::NONE;
        return results.integer(context.game->characters.length());
    case ValueKind::GETPLAYERNAME:
        return player_name(*this, context, results);
    case ValueKind::GETPLAYERTYPE:
        return player_type(*this, context, results);
    case ValueKind::GET_FOCUSING:
        return get_focusing(*this, context, results);
    case ValueKind::GET_NFOCUSING: {
        ObjectRefList* focus = focus_list(context);
        // Outside a game window the count is NONE, not 0.
        return focus ? results.integer(focus->length()) : ValueType::NONE;
    }
    case ValueKind::NEW_VIEWPORT:
        return new_viewport(*this, context, results);
    case ValueKind::KEYPRESS_NAME:
        if (!int_operand(operands[0], context, &a)) return ValueType::NONE;
        return results.text(key_name(a));
    case ValueKind::ITOA:
        if (!int_operand(operands[0], context, &a) || !int_operand(operands[1], context, &b))
            return ValueType::NONE;
        return results.built_text(context, formatted_integer(a, b));
    case ValueKind::ATOI: {
        const char* digits = nullptr;
        if (!text_operand(operands[0], context, &digits) || !read_leading_integer(digits, &a))
            return ValueType::NONE;
        return results.integer(a);
    }
    case ValueKind::NEW_PLAYER:
        return new_player(*this, context, results);
    case ValueKind::DISTANCE:
        return distance(*this, context, results);
    default:
        return ValueType::NONE;
    }
}

}  // namespace qrv2
