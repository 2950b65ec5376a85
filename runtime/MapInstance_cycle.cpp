#include "runtime/MapInstance.h"

#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/ExecutionContext.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace qrv2 {
namespace {

// The first instance of a room: the active one, else an inactive one; null
// when it does not run.
RoomInstance* instance_of(const Room* room, const List<RoomInstance>& active,
                          const List<RoomInstance>& inactive)
{
    for (const List<RoomInstance>* rooms : {&active, &inactive})
        for (ListNode<RoomInstance>* n = rooms->first(); n; n = n->next())
            if (n->item()->definition == room) return n->item();
    return nullptr;
}

// A rank of the cycled lists: the plane first, then the order in it.
long long rank_at(int plane, long long order) { return (static_cast<long long>(plane) << 40) + order; }

// A linked copy of source in room, standing at x, y of that room with the
// given wrap counters, made equal to source and joined to plane p.
ObjectInstance* add_copy(ObjectInstance* source, RoomInstance* room, int p, int x, int y,
                         int wrap_x, int wrap_y)
{
    auto* copy = new ObjectInstance(x, y, source->placement_id, source->type, room, nullptr);
    copy->wrap_x = wrap_x;
    copy->wrap_y = wrap_y;
    copy->link(source);
    copy->sync_copy(source);
    room->objects[p].append(copy);
    if (!copy->is_passive()) {
        room->cycled[p].append(copy);
        // Last of its plane in the room's ranking (an outdated one is
        // walked afresh when next asked, this copy included).
        copy->rank_stamp = room->rank_stamp;
        copy->rank = rank_at(p, room->next_rank++);
    }
    return copy;
}

// The copy of source at its own map point in room.
ObjectInstance* add_copy(ObjectInstance* source, RoomInstance* room, int p)
{
    int mx = 0;
    int my = 0;
    source->map_position(&mx, &my);
    return add_copy(source, room, p, mx - Room::tile_size * room->definition->pos_x(),
                    my - Room::tile_size * room->definition->pos_y(), 0, 0);
}

// A plane index for an object that its room's lists hold; 0 should the
// lists have lost it meanwhile.
int plane_of(ObjectInstance* object) { return std::max(0, object->plane()); }

// An object sticking out over an edge of a wrapping room gets copies on the
// opposite side, a room size away, whose wrap counters differ by one: one
// beyond a side, three beyond a corner. members are the group's members in
// the room, the first the reference; a copy is made only where no member
// has its counters.
void add_wrap_copies(const std::vector<ObjectInstance*>& members, RoomInstance* room)
{
    ObjectInstance* m = members.front();
    const Room& definition = *room->definition;
    const int left = Room::tile_size * definition.pos_x();
    const int top = Room::tile_size * definition.pos_y();
    const int w = Room::tile_size * definition.width();
    const int h = Room::tile_size * definition.height();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m->bounding_box_with_children(&x0, &y0, &x1, &y1, BoxSpace::MAP, BoxChildren::MULTIROOM);
    int mx = 0;
    int my = 0;
    m->map_position(&mx, &my);
    const int p = plane_of(m);

    // dx, dy: -1, 0 or 1, the counters' change; a copy one counter lower
    // stands a room size further right (down). Only the changed counters
    // are compared with the members'.
    auto copy_at = [&](int dx, int dy) {
        for (ObjectInstance* member : members)
            if ((dx == 0 || member->wrap_x == m->wrap_x + dx) &&
                (dy == 0 || member->wrap_y == m->wrap_y + dy))
                return;
        add_copy(m, room, p, mx - left - dx * w, my - top - dy * h, m->wrap_x + dx,
                 m->wrap_y + dy);
    };
    auto beside = [&](int dx) {
        copy_at(dx, 0);
        if (y0 < top && definition.v_circular) {
            copy_at(0, -1);
            copy_at(dx, -1);
        } else if (y1 > top + h && definition.v_circular) {
            copy_at(0, 1);
            copy_at(dx, 1);
        }
    };
    if (x0 < left && definition.h_circular)
        beside(-1);
    else if (x1 > left + w && definition.h_circular)
        beside(1);
    else if (y0 < top && definition.v_circular)
        copy_at(0, -1);
    else if (y1 > top + h && definition.v_circular)
        copy_at(0, 1);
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
        if (!find_overhanging(*n->item())) idle.push_back(n->item());
    }
    link_overhanging(idle);
    remove_departed();
    for (RoomInstance* room : idle) {
        active_rooms.remove_item(room);
        inactive_rooms.append(room);
    }
    expire_rooms();
    // Rooms changed lists only since the last script ran, so marking them
    // now keeps every script's view of which rooms are active exact.
    for (const List<RoomInstance>* rooms : {&active_rooms, &inactive_rooms})
        for (ListNode<RoomInstance>* n = rooms->first(); n; n = n->next())
            n->item()->active = rooms == &active_rooms;
    return true;
}

bool MapInstance::find_overhanging(RoomInstance& room)
{
    // An always-active object keeps its room cycled only when it may cross
    // the room's borders: its type is multiroom or the room wraps round.
    const bool wraps = room.definition->h_circular || room.definition->v_circular;
    const int w = room.width_pixels();
    const int h = room.height_pixels();
    bool kept_alive = false;
    for (const List<ObjectInstance>& plane : room.cycled) {
        for (ListNode<ObjectInstance>* n = plane.first(); n; n = n->next()) {
            ObjectInstance* object = n->item();
            if (object->terminated || (!object->type->multiroom && !wraps)) continue;
            if (object->type->active) kept_alive = true;
            int left = 0, top = 0, right = 0, bottom = 0;
            object->bounding_box_with_children(&left, &top, &right, &bottom, BoxSpace::ROOM,
                                               BoxChildren::MULTIROOM);
            if (left >= 0 && top >= 0 && right <= w && bottom <= h) continue;
            if (game && game->is_character(object)) character_overhung = true;
            auto* reached = new List<Room>(not_owning);
            if (object->type->multiroom) {
                object->bounding_box_with_children(&left, &top, &right, &bottom, BoxSpace::MAP,
                                                   BoxChildren::MULTIROOM);
                rooms_in_rect(left, top, right - left, bottom - top, *reached);
            } else {
                reached->append(room.definition);
            }
            overhanging.append(object);
            overhang_rooms.append(reached);
        }
    }
    return kept_alive;
}

void MapInstance::linked_members(RoomInstance& room, ObjectInstance& object, bool all,
                                 std::vector<ObjectInstance*>& members)
{
    members.clear();
    if (room.rank_stamp <= ranks_before) {
        room.rank_stamp = ++rank_stamps;
        long long order = 0;
        for (int p = 0; p < RoomInstance::PLANES; ++p) {
            for (ListNode<ObjectInstance>* n = room.cycled[p].first(); n; n = n->next()) {
                ObjectInstance* listed = n->item();
                if (listed->rank_stamp == room.rank_stamp) continue;  // listed twice: the first counts
                listed->rank_stamp = room.rank_stamp;
                listed->rank = rank_at(p, order++);
            }
        }
        room.next_rank = order;
    }
    // Stamps are the map's own: a member now running in another map's room
    // never counts.
    auto take = [&](ObjectInstance* member) {
        if (member->rank_stamp == room.rank_stamp && member->room && member->room->map == this)
            members.push_back(member);
    };
    take(&object);
    for (ListNode<ObjectInstance>* n = object.copies.first(); n; n = n->next()) take(n->item());
    std::sort(members.begin(), members.end(),
              [](const ObjectInstance* a, const ObjectInstance* b) { return a->rank < b->rank; });
    members.erase(std::unique(members.begin(), members.end()), members.end());
    if (!all && members.size() > 1) members.resize(1);
}

void MapInstance::link_overhanging(std::vector<RoomInstance*>& idle)
{
    // The cycles of the rooms changed their lists since the last linking.
    forget_ranks();
    // Taken from the front, so that an entry dropped meanwhile (its object
    // deleted) is never reached.
    while (ObjectInstance* object = overhanging.pop_front()) {
        std::unique_ptr<List<Room>> reached(overhang_rooms.pop_front());
        for (ListNode<Room>* d = reached->first(); d; d = d->next()) {
            Room* definition = d->item();
            RoomInstance* room = instance_of(definition, active_rooms, inactive_rooms);
            if (!room) {
                room = new RoomInstance(definition, this, game);
                // The first plane below 15 that holds the object, else 15.
                int p = 0;
                while (p < RoomInstance::PLANES - 1 && !object->find_plane(p)) ++p;
                add_copy(object, room, p);
                active_rooms.append(room);
                continue;
            }
            idle.erase(std::remove(idle.begin(), idle.end(), room), idle.end());
            if (inactive_rooms.remove_item(room)) active_rooms.append(room);

            // In a wrapping room every member counts; elsewhere one is enough.
            const bool wraps = definition->h_circular || definition->v_circular;
            std::vector<ObjectInstance*> members;
            linked_members(*room, *object, wraps, members);
            if (members.empty()) {
                const int p = plane_of(object);
                ObjectInstance* copy = add_copy(object, room, p);
                // It holds only the place it was just given, unless it took
                // its source's room: then that room's lists are searched.
                if (copy->room == room && copy->object_plane == -1)
                    copy->object_plane = p;
                else
                    copy->plane();
            } else if (wraps) {
                add_wrap_copies(members, room);
            }
        }
    }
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
                // Whoever followed it follows the linked copy it left behind.
                // It is in an active room of this map: no search of the map
                // needs to say so.
                ObjectInstance* successor = game ? GameInstance::copy_in_own_room(object) : nullptr;
                if (successor && successor != object) game->hand_over(object, successor);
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
