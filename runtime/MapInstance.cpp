/*
 * Keeps one running map. The constructor only copies the script. activate stores the definition,
 * copies the variables and opens the rooms that need to run. room_instance returns the existing
 * active instance of a Room, or creates one, so each Room gets at most one active instance.
 * Lookups search active rooms only. forget_object keeps overhanging and overhang_rooms aligned by
 * index.
 */
#include "runtime/MapInstance.h"

#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"

namespace qrv2 {
namespace {

// True when any plane holds a placement whose type is active; null placements and placements
// without a type are skipped.
bool holds_active_object(const Room& room)
{
    for (const List<ObjectPlacement>& plane : room.object_placements)
        for (ListNode<ObjectPlacement>* n = plane.first(); n; n = n->next())
            if (n->item() && n->item()->type && n->item()->type->active) return true;
    return false;
}

}  // namespace

MapInstance::MapInstance(Map* map, GameInstance* map_game) : definition(map), game(map_game)
{
    // With a null definition there is no script copy.
    if (definition && definition->script) script = running_copy(*definition->script);
}

MapInstance::~MapInstance()
{
    // Rooms forget their objects while the game is still theirs.
    active_rooms.clear();
    inactive_rooms.clear();
}

void MapInstance::activate(Map* map)
{
    // map is dereferenced without a check, so it must not be null.
    definition = map;
    variables.assign(map->variables);
    for (ListNode<Room>* n = map->rooms.first(); n; n = n->next())
        if (n->item() && holds_active_object(*n->item())) room_instance(n->item());
}

RoomInstance* MapInstance::room_instance(Room* room)
{
    for (ListNode<RoomInstance>* n = active_rooms.first(); n; n = n->next())
        if (n->item()->definition == room) return n->item();
    auto* instance = new RoomInstance(room, this, game);
    active_rooms.append(instance);
    instance->active = true;
    return instance;
}

ObjectInstance* MapInstance::find_by_placement_id(int id) const
{
    // A request for -1 returns null without searching, even if some object has that id.
    if (id == -1) return nullptr;
    for (ListNode<RoomInstance>* r = active_rooms.first(); r; r = r->next())
        for (const List<ObjectInstance>& plane : r->item()->objects)
            for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next())
                if (o->item()->placement_id == id) return o->item();
    return nullptr;
}

bool MapInstance::contains_object(const ObjectInstance* object) const
{
    for (ListNode<RoomInstance>* r = active_rooms.first(); r; r = r->next())
        if (r->item()->contains_object(object)) return true;
    return false;
}

void MapInstance::forget_object(const ObjectInstance* object)
{
    // The index is looked up again after each removal because indices shift; this removes every
    // entry of the object.
    for (int i = overhanging.index_of(object); i >= 0; i = overhanging.index_of(object)) {
        overhanging.remove_at(i);
        // The room list at the same index is fetched before its slot is removed, which keeps both
        // lists aligned.
        delete overhang_rooms.get(i);
        overhang_rooms.remove_at(i);
    }
}

ValueType MapInstance::get_variable(const char* name, int* int_out, const char** text_out,
                                    ObjectInstance** object_out)
{
    // Unlike the interface, a map has no built-in names; every name goes straight to the
    // variables.
    const Variable* variable = first_variable(variables, name);
    return variable ? variable->get(int_out, text_out, object_out) : ValueType::NONE;
}

void MapInstance::set_int_variable(const char* name, int value)
{
    if (Variable* variable = first_variable(variables, name)) variable->set_int(value);
}

void MapInstance::set_string_variable(const char* name, const char* text)
{
    if (Variable* variable = first_variable(variables, name)) variable->set_string(text);
}

void MapInstance::set_object_variable(const char* name, ObjectInstance* object)
{
    if (Variable* variable = first_variable(variables, name))
        variable->set_object(reference_to(object));
}

}  // namespace qrv2
