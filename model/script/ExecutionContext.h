// What every script call sees of the running world: the holders of its
// variables, its foreign slot and the input of the cycle. The game runtime
// fills it; the model only passes it on, so it names the running classes
// without depending on them.
#pragma once

#include "model/script/ObjectRef.h"
#include "model/script/ValueType.h"

namespace qrv2 {

class ApplicationInstance;
class GameInstance;
class InputState;
class InterfaceInstance;
class MapInstance;
class ObjectInstance;
class RoomInstance;

// The arguments of Action::execute, Condition::evaluate and Value::evaluate.
// Every pointer may be null; the caller owns everything pointed at, and each
// running holder passes itself and the holders above it.
struct ExecutionContext {
    ObjectInstance* object = nullptr;
    RoomInstance* room = nullptr;
    MapInstance* map = nullptr;
    GameInstance* game = nullptr;
    InterfaceInstance* interface = nullptr;
    ApplicationInstance* application = nullptr;  // null when a game runs without one
    // The running script's own slot for its foreign object, which creating,
    // choosing and sensing kinds fill; null for scripts that have none (map
    // and game scripts).
    ObjectRef* foreign_slot = nullptr;
    VariableScope owner_scope = VariableScope::OBJECT;  // the kind of holder that runs the script
    // input_count input states of the cycle; null and 0 for a condition asked
    // about a candidate object, so that every key test in it is false.
    InputState* const* input_states = nullptr;
    int input_count = 0;
};

}  // namespace qrv2
