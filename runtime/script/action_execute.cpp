#include "model/script/Action.h"

#include "model/script/ExecutionContext.h"
#include "runtime/script/world_actions.h"

namespace qrv2 {

// Unfinished: only the world kinds are dispatched; every other action
// finishes at once without effect, the neutral result of a script.
bool Action::execute(const ExecutionContext& context)
{
    if (is_world_action(kind)) return execute_world_action(*this, context);
    return true;
}

}  // namespace qrv2
