/*
 * Hands out and takes back the identities of running objects: enter gives a new serial and reuses
 * the most recently freed slot before growing the array, leave zeroes that slot's serial so old
 * references stop matching, and count is the number of slots in use.
 */
#include "model/script/ObjectRef.h"

namespace qrv2 {

ObjectId ObjectRegistry::enter()
{
    ObjectId id;
    id.registry = this;
    id.serial = next_serial++;
    if (free_slots.empty()) {
        id.slot = static_cast<std::uint32_t>(serials.size());
        serials.push_back(id.serial);
    } else {
        id.slot = free_slots.back();
        free_slots.pop_back();
        serials[id.slot] = id.serial;
    }
    return id;
}

void ObjectRegistry::leave(const ObjectId& id)
{
    if (!holds(id)) return;
    serials[id.slot] = 0;
    free_slots.push_back(id.slot);
}

int ObjectRegistry::count() const
{
    return static_cast<int>(serials.size() - free_slots.size());
}

}  // namespace qrv2
