#include "model/script/Condition.h"

#include "model/script/ExecutionContext.h"

namespace qrv2 {

// Unfinished: every condition is false, the neutral result of a script.
bool Condition::evaluate(const ExecutionContext&) { return false; }

}  // namespace qrv2
