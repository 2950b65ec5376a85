#include "runtime/MapInstance.h"

#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/ExecutionContext.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"

#include <cstdint>
#include <vector>

namespace qrv2 {
namespace {

// An always-active object keeps its room cycled only when it may cross the
// room's borders: its type is multiroom or the room wraps round.
bool is_kept_alive(const RoomInstance& room)
{
    const bool wraps = room.definition->h_circular || room.definition->v_circular;
    for (const List<ObjectInstance>& plane : room.cycled) {
        for (ListNode<ObjectInstance>* n = plane.first(); n; n = n->next()) {
            const ObjectInstance* object = n->item();
            if (object->terminated || (!object->type->multiroom && !wraps)) continue;
            if (object->type->active) return true;
        }
    }
    return false;
}

}  // namespace

bool MapInstance::cycle(InputState* const* inputs, int input_count)
{
    overhanging.clear();
    overhang_rooms.clear();
    run_script(inputs, input_count);
    character_overhung = false;

    // Read on after each room's cycle: a script may open a room meanwhile.
    std::vector<RoomInstance*> idle;
    for (ListNode<RoomInstance>* n = active_rooms.first(); n; n = n->next()) {
        n->item()->cycle(inputs, input_count);
        if (!is_kept_alive(*n->item())) idle.push_back(n->item());
    }
    // Objects sticking out of their room get their linked copies with the
    // crossing of room borders, still to come.
    remove_departed();
    for (RoomInstance* room : idle) {
        active_rooms.remove_item(room);
        inactive_rooms.append(room);
    }
    expire_rooms();
    return true;
}

void MapInstance::run_script(InputState* const* inputs, int input_count)
{
    if (!script) return;
    ExecutionContext context;
    context.map = this;
    context.game = game;
    context.application = game ? game->application : nullptr;
    context.owner_scope = VariableScope::MAP;
    context.input_states = inputs;
    context.input_count = input_count;
    if (script->execute(context)) script.reset();
}

void MapInstance::remove_departed()
{
    for (ListNode<RoomInstance>* r = active_rooms.first(); r; r = r->next()) {
        RoomInstance* room = r->item();
        const int w = room->width_pixels();
        const int h = room->height_pixels();
        for (const List<ObjectInstance>& plane : room->cycled) {
            for (ListNode<ObjectInstance>* n = plane.first(); n;) {
                ObjectInstance* object = n->item();
                n = n->next();  // before the object's node goes
                if (game && game->is_character(object)) continue;
                int left = 0, top = 0, right = 0, bottom = 0;
                object->bounding_box_with_children(&left, &top, &right, &bottom, BoxSpace::ROOM,
                                                   BoxChildren::MULTIROOM);
                if (right >= 0 && left <= w && bottom >= 0 && top <= h) continue;
                room->remove_object(object);
                delete_object(object);
            }
        }
    }
}

void MapInstance::expire_rooms()
{
    // Without an application the count stays 0 and nothing expires.
    const std::int64_t oldest = std::int64_t{game ? game->cycle_count() : 0} - 16;
    for (ListNode<RoomInstance>* n = inactive_rooms.first(); n;) {
        RoomInstance* room = n->item();
        n = n->next();
        if (room->cycle_stamp >= oldest) continue;
        inactive_rooms.remove_item(room);
        // Children living in it go first, in inactive rooms too, so that no
        // object keeps a child whose room is gone.
        for (const List<RoomInstance>* rooms : {&active_rooms, &inactive_rooms})
            for (ListNode<RoomInstance>* o = rooms->first(); o; o = o->next())
                for (const List<ObjectInstance>& plane : o->item()->objects)
                    for (ListNode<ObjectInstance>* p = plane.first(); p; p = p->next())
                        p->item()->detach_room(room);
        delete room;
    }
}

}  // namespace qrv2
