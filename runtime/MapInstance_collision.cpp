#include "runtime/MapInstance.h"

namespace qrv2 {

// Unfinished: collision across room borders is still to come. Until then
// nothing blocks and nothing is touched.
int MapInstance::collision_flags(ObjectInstance*, int, int, bool) { return 0; }

int MapInstance::collides_here(ObjectInstance*, bool) { return 0; }

ObjectInstance* MapInstance::first_collision(ObjectInstance*, int, int, int, Condition*,
                                             ObjectInstance**, bool)
{
    return nullptr;
}

}  // namespace qrv2
