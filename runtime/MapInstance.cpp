#include "runtime/MapInstance.h"

#include "model/records/Map.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"

namespace qrv2 {

MapInstance::MapInstance(Map* map, GameInstance* map_game) : definition(map), game(map_game)
{
    if (definition && definition->script) script = running_copy(*definition->script);
}

MapInstance::~MapInstance()
{
    // Rooms forget their objects while the game is still theirs.
    active_rooms.clear();
    inactive_rooms.clear();
}

ObjectInstance* MapInstance::find_by_placement_id(int id) const
{
    if (id == -1) return nullptr;
    for (ListNode<RoomInstance>* r = active_rooms.first(); r; r = r->next())
        for (const List<ObjectInstance>& plane : r->item()->objects)
            for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next())
                if (o->item()->placement_id == id) return o->item();
    return nullptr;
}

void MapInstance::forget_object(const ObjectInstance* object)
{
    for (int i = overhanging.index_of(object); i >= 0; i = overhanging.index_of(object)) {
        overhanging.remove_at(i);
        delete overhang_rooms.get(i);
        overhang_rooms.remove_at(i);
    }
}

}  // namespace qrv2
