// A running world for the action tests: the hand-built game of one room with
// an object "self" at (10, 10), contexts of the script owners, and scripts
// read from their text form as running copies.
#pragma once

#include "model/script/Action.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/ObjectInstance.h"
#include "tests/runtime/running_world.h"

#include <memory>
#include <string>

namespace qrv2::test {

struct ActionWorld : RunningWorld {
    explicit ActionWorld(const WorldOptions& options = {}) : RunningWorld(options)
    {
        thing = add_type(game, "thing", add_tile(game, 0));
        self = add_object(thing, 10, 10);
    }

    // The contexts in which the running game runs an object's script and
    // its room's script.
    ExecutionContext object_context()
    {
        ExecutionContext context = room_context();
        context.object = self;
        context.owner_scope = VariableScope::OBJECT;
        return context;
    }
    ExecutionContext room_context()
    {
        ExecutionContext context;
        context.room = running_room;
        context.map = running_map;
        context.game = &running;
        context.foreign_slot = &foreign;
        context.owner_scope = VariableScope::ROOM;
        return context;
    }

    // A running copy of the script of that text, ready for its first call.
    std::unique_ptr<Action> script(const std::string& text)
    {
        return running_copy(*tree<Action>(text, &game));
    }

    ObjectType* thing;
    ObjectInstance* self;
    ObjectRef foreign;  // the scripts' foreign slot
};

// The action that leaves a mark: it appends a variable of that name to the
// first holder of its context (the object in an object's script).
inline std::string mark(const char* name)
{
    return std::string("NEWVARIABLE ( STRING \"") + name + "\" )";
}

}  // namespace qrv2::test
