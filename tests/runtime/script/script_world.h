// Helpers of the script tests: the running world with or without an
// application, contexts of the owners that run scripts, crafted input
// states, and the evaluation of value and condition texts in a context.
#pragma once

#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Value.h"
#include "runtime/InputState.h"
#include "tests/runtime/running_world.h"

#include <memory>
#include <string>

namespace qrv2::test {

// The input states of a test get their keys from set_key.
inline std::unique_ptr<InputState> quiet_input(int joysticks = 0)
{
    return std::make_unique<InputState>(quiet_input_devices(joysticks));
}

inline void add_event(InputState& state, int sym, int unicode)
{
    auto* event = new InputEvent;
    event->sym = sym;
    event->unicode = static_cast<std::uint16_t>(unicode);
    state.events.append(event);
}

// An evaluated value, all three results taken.
struct Evaluated {
    ValueType type = ValueType::NONE;
    int number = 0;
    const char* text = nullptr;
    ObjectInstance* object = nullptr;

    // "NONE", "INTEGER 5", "STRING abc", "STRING <null>" or "OBJECT".
    std::string shown() const
    {
        switch (type) {
        case ValueType::INTEGER: return "INTEGER " + std::to_string(number);
        case ValueType::STRING: return std::string("STRING ") + (text ? text : "<null>");
        case ValueType::OBJECT: return "OBJECT";
        default: return "NONE";
        }
    }
};

inline Evaluated evaluate(Value& value, const ExecutionContext& context)
{
    Evaluated result;
    result.type = value.evaluate(&result.number, &result.text, &result.object, context);
    return result;
}

// The running world, its game run by an application or, as in network play,
// alone.
struct ScriptWorld : RunningWorld {
    explicit ScriptWorld(bool with_application = false)
        : RunningWorld(with_application ? WorldOptions().run_by_application() : WorldOptions()),
          tile(add_tile(game, 0, 16, 16))
    {
    }

    // A type of one 16 by 16 frame whose hot spot is its top left corner.
    ObjectType* type(const char* name, CollisionKind kind = CollisionKind::NONE)
    {
        ObjectType* made = add_type(game, name, tile);
        made->collision_kind = kind;
        return made;
    }
    // A reference to an object of the room that has since been deleted.
    ObjectRef gone(ObjectType* object_type)
    {
        ObjectInstance* object = add_object(object_type, 0, 0);
        ObjectRef reference = reference_to(object);
        remove(object);
        return reference;
    }

    // The context of a script of object (its own foreign slot given), and
    // of the room's script.
    ExecutionContext object_context(ObjectInstance* object, ObjectRef* slot = nullptr)
    {
        ExecutionContext context = room_context();
        context.object = object;
        context.foreign_slot = slot;
        context.owner_scope = VariableScope::OBJECT;
        return context;
    }
    ExecutionContext room_context()
    {
        ExecutionContext context;
        context.room = running_room;
        context.map = running_map;
        context.game = &running;
        context.application = application.get();
        context.foreign_slot = &running_room->foreign;
        context.owner_scope = VariableScope::ROOM;
        return context;
    }

    Tile* tile;
};

}  // namespace qrv2::test
