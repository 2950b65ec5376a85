// What value evaluation, condition evaluation and action execution share:
// reading operands by type, the holders of variables by scope or scope word, the step's texts, the run's
// random generator and the input states a key test searches.
#pragma once

#include "model/script/ExecutionContext.h"
#include "model/script/ValueType.h"

#include <string>

namespace qrv2 {

class ApplicationInstance;
class GameInstance;
class InputState;
class InterfaceInstance;
class MapInstance;
class ObjectInstance;
class RandomGenerator;
class RoomInstance;
class Value;

// Operands. Each is evaluated with the whole context and the out-pointer of
// the wanted type alone; false (nothing stored) when the slot is empty or
// the value yields another type or NONE, and the kind then stops there.
bool int_operand(Value* operand, const ExecutionContext& context, int* out);
// A STRING without a text reads as the empty text.
bool text_operand(Value* operand, const ExecutionContext& context, const char** out);
// The object may be null (a variable that holds no object, or one whose
// object has gone: references keep their object's identity and read as
// none once it has gone, so a value never yields a deleted object).
bool object_operand(Value* operand, const ExecutionContext& context, ObjectInstance** out);

// Whether an object a value yielded still takes part in the running world:
// the application's game, else the context's game, tells
// (GameInstance::contains_object); with neither there is no world to ask
// and a live object counts. False for null.
bool still_exists(const ExecutionContext& context, const ObjectInstance* object);

// The one holder of variables that a scope or a scope word names; none set
// when the context lacks it. A foreign object is only taken while alive.
struct VariableHolder {
    ObjectInstance* object = nullptr;
    RoomInstance* room = nullptr;
    MapInstance* map = nullptr;
    GameInstance* game = nullptr;
    InterfaceInstance* interface = nullptr;
    ApplicationInstance* application = nullptr;

    bool is_found() const;
    // The holder's get_variable and setters by name; NONE and no change
    // without a holder.
    ValueType get_variable(const char* name, int* int_out, const char** text_out,
                           ObjectInstance** object_out) const;
    void set_int_variable(const char* name, int value) const;
    void set_string_variable(const char* name, const char* text) const;  // copied
    void set_object_variable(const char* name, ObjectInstance* object) const;
};

// 0 object, 1 room, 2 map, 3 game, 4 the foreign slot's object, 5
// interface, 6 application; any other number names none.
VariableHolder holder_of_scope(const ExecutionContext& context, int scope);
// "object", "room", "map", "game", "foreign", "interface", "application",
// or "interface " and a viewport number (read as "%i") for that viewport's
// interface; any other word names none.
VariableHolder holder_of_word(const ExecutionContext& context, const char* word);
// The holder and name a VARIABLE, MAKE_VARIABLE or DOT value refers to,
// evaluating MAKE_VARIABLE's and DOT's operands in order (a DOT object is
// the holder only while it still exists). False, with nothing more evaluated after a
// failed operand, when the value is none of these kinds, an operand fails
// or no holder is found.
bool variable_reference(Value& value, const ExecutionContext& context, VariableHolder* holder,
                        const char** name);

// The first position at which part occurs in whole, tried at every
// position that holds a byte; -1 when there is none, so an empty part is
// found at 0 in every whole but the empty one.
long find_text_part(const char* part, const char* whole);

// Keeps a text built during the step among the step's texts (the
// application's, or the game's own without one) and answers the kept copy,
// valid until the step ends; null when the context has neither.
const char* keep_step_text(const ExecutionContext& context, const std::string& text);
// The run's generator (the application's, or the game's own); null when the
// context has neither.
RandomGenerator* script_generator(const ExecutionContext& context);

// The input states a key test searches, as a run of *first: the one whose
// index the context's object holds when it is steered (none when that index
// lies outside the context's states), else all of them. Entries may be null.
int searched_inputs(const ExecutionContext& context, InputState* const** first);

// The context in which a condition is asked about one candidate on the
// script's behalf: the same holders, the given foreign slot, no input.
ExecutionContext candidate_context(const ExecutionContext& context, ObjectRef* slot);

}  // namespace qrv2
