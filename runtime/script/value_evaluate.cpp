#include "model/script/Value.h"

#include "model/script/ExecutionContext.h"

namespace qrv2 {

// Unfinished: every value is NONE, the neutral result of a script.
ValueType Value::evaluate(int*, const char**, ObjectInstance**, const ExecutionContext&)
{
    return ValueType::NONE;
}

}  // namespace qrv2
