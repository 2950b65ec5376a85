#include "runtime/RoomInstance.h"

#include "model/records/Room.h"
#include "runtime/ObjectInstance.h"

namespace qrv2 {

// Unfinished: pixel collision is still to come. Until then the room has no
// background mask, nothing blocks and nothing is touched.
void RoomInstance::build_collision_mask() {}

int RoomInstance::collision_flags(ObjectInstance*, int, int, bool) { return 0; }

ObjectInstance* RoomInstance::first_collision(ObjectInstance*, int, int, int, Condition*,
                                              ObjectInstance**, bool)
{
    return nullptr;
}

bool RoomInstance::touches_character(ObjectInstance*, int, int) { return false; }

// With nothing to stand on anywhere, the search settles on the room's centre.
void RoomInstance::find_start_position(ObjectInstance* object)
{
    object->x = definition->width() / 2 * Room::tile_size;
    object->y = definition->height() / 2 * Room::tile_size;
}

}  // namespace qrv2
