// The action kinds that change the running world beyond the script's own
// object (objects and children, drawing, sounds and music, players, game
// windows, viewports, the game's pause and reset, menus): the part of
// Action::execute that lives beside the world it changes.
#pragma once

#include "model/script/Action.h"

namespace qrv2 {

struct ExecutionContext;

// True for the kinds that execute_world_action runs.
bool is_world_action(ActionKind kind);
// Runs one of them with the context; every world kind finishes in the call
// in which it runs, so the answer is always true.
bool execute_world_action(Action& action, const ExecutionContext& context);

}  // namespace qrv2
