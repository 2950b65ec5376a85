// The action kinds that change the running world beyond the script's own
// object (objects and children, drawing, sounds and music, players, game
// windows, viewports, the game's pause and reset, menus): the part of
// Action::execute that lives beside the world it changes, with the operand
// and holder helpers that the executor shares with it.
#pragma once

#include "model/script/Action.h"

namespace qrv2 {

class GameInstance;
class ObjectInstance;
class Value;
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

// Operands. Each evaluates the operand once (a missing operand is no value)
// and answers whether it had the asked type; the text stays the
// evaluator's (valid until the step ends).
bool evaluate_int(Value* operand, const ExecutionContext& context, int* out);
bool evaluate_text(Value* operand, const ExecutionContext& context, const char** out);

// The running game of a context: its own, else its application's; or null.
GameInstance* context_game(const ExecutionContext& context);
// Whether an object taken from a variable, a foreign slot or a focus list
// still lies in the running world of the context's game; without a game
// there is nothing to ask and a non-null object counts as alive.
bool is_alive(const ObjectInstance* object, const ExecutionContext& context);
// Puts the object into the script's foreign slot when it has one.
void fill_foreign_slot(const ExecutionContext& context, ObjectInstance* object);

}  // namespace qrv2
