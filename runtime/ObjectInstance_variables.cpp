#include "runtime/ObjectInstance.h"

#include "model/script/Variable.h"

namespace qrv2 {

// Unfinished: the built-in names are still to come; only the object's own
// variables are set.
void ObjectInstance::set_int_variable(const char* name, int value)
{
    if (Variable* variable = first_variable(variables, name)) variable->set_int(value);
}

void ObjectInstance::set_string_variable(const char* name, const char* text)
{
    if (Variable* variable = first_variable(variables, name)) variable->set_string(text);
}

}  // namespace qrv2
