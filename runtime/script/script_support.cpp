/*
 * Implements the helpers the script evaluators share. The typed operand readers are built on
 * Value::evaluate with a single out-pointer. A variable holder is looked up by scope number, by
 * scope word or from a value's kind. Some services come from the application or the game: world
 * membership, the random generator and the step's kept texts. VariableHolder forwards each call to
 * the single holder that is set, while searched_inputs and candidate_context decide which input
 * states a key test sees.
 */
#include "runtime/script/script_support.h"

#include "foundation/List.h"
#include "foundation/text.h"
#include "model/script/Value.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"

#include <cstdlib>
#include <cstring>

namespace qrv2 {

bool int_operand(Value* operand, const ExecutionContext& context, int* out)
{
    // Only the int out-pointer is given, so a value of another type writes nothing, and the read
    // counts only when the type is INTEGER.
    return operand && operand->evaluate(out, nullptr, nullptr, context) == ValueType::INTEGER;
}

bool text_operand(Value* operand, const ExecutionContext& context, const char** out)
{
    const char* text = nullptr;
    if (!operand || operand->evaluate(nullptr, &text, nullptr, context) != ValueType::STRING)
        return false;
    *out = text ? text : "";
    return true;
}

bool object_operand(Value* operand, const ExecutionContext& context, ObjectInstance** out)
{
    return operand && operand->evaluate(nullptr, nullptr, out, context) == ValueType::OBJECT;
}

bool still_exists(const ExecutionContext& context, const ObjectInstance* object)
{
    if (!object) return false;
    if (context.application) return context.application->contains_object(object);
    if (context.game) return context.game->contains_object(object);
    return true;
}

// True when the scope or word named a holder that the context actually has.
bool VariableHolder::is_found() const
{
    return object || room || map || game || interface || application;
}

ValueType VariableHolder::get_variable(const char* name, int* int_out, const char** text_out,
                                       ObjectInstance** object_out) const
{
    // Only the first holder that is set is asked, in the order object, room, map, game, interface,
    // application. holder_of_scope and holder_of_word set at most one, and the DOT case of
    // variable_reference sets only object.
    if (object) return object->get_variable(name, int_out, text_out, object_out);
    if (room) return room->get_variable(name, int_out, text_out, object_out);
    if (map) return map->get_variable(name, int_out, text_out, object_out);
    if (game) return game->get_variable(name, int_out, text_out, object_out);
    if (interface) return interface->get_variable(name, int_out, text_out, object_out);
    if (application) return application->get_variable(name, int_out, text_out, object_out);
    return ValueType::NONE;
}

void VariableHolder::set_int_variable(const char* name, int value) const
{
    if (object) object->set_int_variable(name, value);
    else if (room) room->set_int_variable(name, value);
    else if (map) map->set_int_variable(name, value);
    else if (game) game->set_int_variable(name, value);
    else if (interface) interface->set_int_variable(name, value);
    else if (application) application->set_int_variable(name, value);
}

void VariableHolder::set_string_variable(const char* name, const char* text) const
{
    if (object) object->set_string_variable(name, text);
    else if (room) room->set_string_variable(name, text);
    else if (map) map->set_string_variable(name, text);
    else if (game) game->set_string_variable(name, text);
    else if (interface) interface->set_string_variable(name, text);
    else if (application) application->set_string_variable(name, text);
}

void VariableHolder::set_object_variable(const char* name, ObjectInstance* value) const
{
    if (object) object->set_object_variable(name, value);
    else if (room) room->set_object_variable(name, value);
    else if (map) map->set_object_variable(name, value);
    else if (game) game->set_object_variable(name, value);
    else if (interface) interface->set_object_variable(name, value);
    else if (application) application->set_object_variable(name, value);
}

VariableHolder holder_of_scope(const ExecutionContext& context, int scope)
{
    VariableHolder holder;
    // A scope number outside the enum matches no case and leaves every holder null.
    switch (static_cast<VariableScope>(scope)) {
    case VariableScope::OBJECT: holder.object = context.object; break;
    case VariableScope::ROOM: holder.room = context.room; break;
    case VariableScope::MAP: holder.map = context.map; break;
    case VariableScope::GAME: holder.game = context.game; break;
    case VariableScope::FOREIGN:
        // The slot reads as none once its object has gone.
        if (context.foreign_slot) holder.object = context.foreign_slot->get();
        break;
    case VariableScope::INTERFACE: holder.interface = context.interface; break;
    case VariableScope::APPLICATION: holder.application = context.application; break;
    }
    return holder;
}

VariableHolder holder_of_word(const ExecutionContext& context, const char* word)
{
    static const struct {
        const char* word;
        VariableScope scope;
    } words[] = {
        {"object", VariableScope::OBJECT},       {"room", VariableScope::ROOM},
        {"map", VariableScope::MAP},             {"game", VariableScope::GAME},
        {"interface", VariableScope::INTERFACE}, {"application", VariableScope::APPLICATION},
        {"foreign", VariableScope::FOREIGN},
    };
    // The plain words are matched first, exactly and case-sensitively.
    for (const auto& entry : words)
        if (std::strcmp(word, entry.word) == 0)
            return holder_of_scope(context, static_cast<int>(entry.scope));

    VariableHolder holder;
    static const char prefix[] = "interface ";
    const std::size_t prefix_length = sizeof prefix - 1;
    // Numbered interfaces need a game, because they come from its viewports. For example,
    // "interface 2" picks viewport 2's interface when the game has at least three viewports.
    if (!context.game || std::strncmp(word, prefix, prefix_length) != 0) return holder;
    // "%i": blanks, a sign, then decimal, 0x hexadecimal or 0-led octal.
    const char* number = word + prefix_length;
    char* end = nullptr;
    long n = std::strtol(number, &end, 0);
    // Text that starts with no number, or a number outside the viewport list, names none. Text
    // after the number is ignored, so "interface 1x" picks viewport 1.
    if (end == number || n < 0 || n >= context.game->viewports.length()) return holder;
    // A viewport without an interface gives a null interface here, so no holder is found.
    holder.interface = context.game->viewports.get(static_cast<int>(n))->interface.get();
    return holder;
}

bool variable_reference(Value& value, const ExecutionContext& context, VariableHolder* holder,
                        const char** name)
{
    switch (value.kind) {
    case ValueKind::VARIABLE:
        // A VARIABLE without a name refers to nothing.
        if (!value.variable_name) return false;
        *holder = holder_of_scope(context, value.scope);
        *name = value.variable_name;
        return holder->is_found();
    case ValueKind::MAKE_VARIABLE: {
        const char* word = nullptr;
        // Operand 0 is the variable's name and operand 1 is the scope word. The word is only read
        // once the name has been read.
        if (!text_operand(value.operands[0], context, name) ||
            !text_operand(value.operands[1], context, &word))
            return false;
        *holder = holder_of_word(context, word);
        return holder->is_found();
    }
    case ValueKind::DOT: {
        ObjectInstance* object = nullptr;
        // The object is read first, then the name. A null object, or one that has left the world,
        // fails.
        if (!object_operand(value.operands[0], context, &object) ||
            !text_operand(value.operands[1], context, name) || !still_exists(context, object))
            return false;
        *holder = VariableHolder{};
        holder->object = object;
        return true;
    }
    default:
        return false;
    }
}

long find_text_part(const char* part, const char* whole)
{
    // strncmp with the part's length tests for the part as a prefix at each position. For example,
    // "lo" in "hello" is found at 3.
    std::size_t length = std::strlen(part);
    for (const char* at = whole; *at; ++at)
        if (std::strncmp(at, part, length) == 0) return at - whole;
    return -1;
}

const char* keep_step_text(const ExecutionContext& context, const std::string& text)
{
    // The game's texts are taken when the context has a game, and the application's only when it
    // has none.
    List<char>* texts = context.game          ? &context.game->step_texts()
                        : context.application ? &context.application->step_texts
                                              : nullptr;
    if (!texts) return nullptr;
    // The copy is appended to the chosen list, and the caller gets a pointer to that same copy.
    char* kept = copy_text(text.c_str());
    texts->append(kept);
    return kept;
}

RandomGenerator* script_generator(const ExecutionContext& context)
{
    // The application's generator is preferred over the game's.
    if (context.application) return &context.application->generator;
    if (context.game) return &context.game->generator();
    return nullptr;
}

int searched_inputs(const ExecutionContext& context, InputState* const** first)
{
    *first = context.input_states;
    if (!context.input_states || context.input_count <= 0) return 0;
    // An object whose input_index is -1, or no object at all, searches every state.
    if (!context.object || context.object->input_index == -1) return context.input_count;
    int index = context.object->input_index;
    // With 2 states and index 1 the run is the second state alone; index 5 searches none.
    if (index < 0 || index >= context.input_count) return 0;
    *first = context.input_states + index;
    return 1;
}

ExecutionContext candidate_context(const ExecutionContext& context, ObjectRef* slot)
{
    // The copy keeps every holder but replaces the foreign slot and clears the input, so a
    // condition asked about a candidate sees no key input.
    ExecutionContext asked = context;
    asked.foreign_slot = slot;
    asked.input_states = nullptr;
    asked.input_count = 0;
    return asked;
}

}  // namespace qrv2
