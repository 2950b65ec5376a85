#include "runtime/script/world_actions.h"

#include "model/script/ExecutionContext.h"

namespace qrv2 {

// Unfinished: no kind is handled here yet.
bool is_world_action(ActionKind) { return false; }

bool execute_world_action(Action&, const ExecutionContext&) { return true; }

}  // namespace qrv2
