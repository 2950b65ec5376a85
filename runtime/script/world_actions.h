// The action kinds that change the running world beyond the script's own
// object (objects and children, drawing, sounds and music, players, game
// windows, viewports, the game's pause and reset, menus): the part of
// Action::execute that lives beside the world it changes.
#pragma once

#include "model/script/Action.h"

namespace qrv2 {

class GameInstance;
class ObjectInstance;
struct ExecutionContext;

// True for the kinds that execute_world_action runs.
bool is_world_action(ActionKind kind);
// Runs one of them with the context; every world kind finishes in the call
// in which it runs, so the answer is always true.
bool execute_world_action(Action& action, const ExecutionContext& context);

// Deletes the viewports that DELETE_VIEWPORT queued in the game's
// retiring_viewports: the game calls it once its walk over the viewports
// (whose interfaces may run the deleting script) is over.
void delete_retiring_viewports(GameInstance& game);

// The running game of a context: its own, else its application's; or null.
GameInstance* context_game(const ExecutionContext& context);
// Puts the object into the script's foreign slot when it has one.
void fill_foreign_slot(const ExecutionContext& context, ObjectInstance* object);

}  // namespace qrv2
