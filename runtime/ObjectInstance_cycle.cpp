#include "runtime/ObjectInstance.h"

#include <cassert>

namespace qrv2 {

void ObjectInstance::set_frame(int frame, int part)
{
    assert(part >= 0 && part < MAX_PARTS);
    if (frame == NO_FRAME_CHANGE || frame == frames[part]) return;
    frames[part] = frame;
    if (test_collision) step_out(8, 8);
}

// Unfinished: the collision search is still to come; the object stays.
void ObjectInstance::step_out(int, int) {}

}  // namespace qrv2
