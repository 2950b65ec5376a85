#include "runtime/MapInstance.h"

#include "foundation/CollisionMask.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/collision_parts.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace qrv2 {
namespace {

constexpr int solid = static_cast<int>(CollisionKind::SOLID);
constexpr int solid_surface = static_cast<int>(CollisionKind::SOLID_SFC);
constexpr int every_kind = 127;

int clamp_int(long long value) { return int(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// A rectangle in map pixels; right and bottom one past.
struct Box {
    long long left, top, right, bottom;
};

// What a Room covers on the map, counting one room size further on each
// side in the directions it wraps.
Box covered_by(const Room& room)
{
    const long long w = (long long)Room::tile_size * room.width();
    const long long h = (long long)Room::tile_size * room.height();
    const long long x = (long long)Room::tile_size * room.pos_x();
    const long long y = (long long)Room::tile_size * room.pos_y();
    const long long a = room.h_circular ? w : 0;
    const long long b = room.v_circular ? h : 0;
    return {x - a, y - b, x + w + a, y + h + b};
}

// The test of one object at a map position, with what every step needs.
struct Probe {
    ObjectInstance& object;
    RoomInstance& home;      // the object's room
    long long map_x, map_y;  // the tested position
    int room_x, room_y;      // the same in the home room's pixels
    Box box;                 // the object's box there, map pixels; a multiroom object's only
    bool with_children;
};

Probe make_probe(ObjectInstance& object, int map_x, int map_y, bool with_children)
{
    RoomInstance& home = *object.room;
    long long origin_x = 0, origin_y = 0;
    room_origin(object, &origin_x, &origin_y);
    // Only an object that may leave its room looks beyond it with its box.
    int left = 0, top = 0, right = 0, bottom = 0;
    if (object.can_leave_room() && with_children)
        object.bounding_box_with_children(&left, &top, &right, &bottom, BoxSpace::MAP);
    else if (object.can_leave_room())
        object.bounding_box(&left, &top, &right, &bottom, BoxSpace::MAP);
    const long long dx = map_x - (origin_x + object.x);
    const long long dy = map_y - (origin_y + object.y);
    return {object,
            home,
            map_x,
            map_y,
            clamp_int(map_x - origin_x),
            clamp_int(map_y - origin_y),
            {left + dx, top + dy, right + dx, bottom + dy},
            with_children};
}

// Whether the probe's box sticks out of the home room (a multiroom object
// only); then reached lists the rooms the box reaches.
bool reaches_out(MapInstance& map, const Probe& probe, List<Room>& reached)
{
    if (!probe.object.can_leave_room()) return false;
    long long origin_x = 0, origin_y = 0;
    room_origin(probe.object, &origin_x, &origin_y);
    const Box& b = probe.box;
    if (b.left - origin_x >= 0 && b.top - origin_y >= 0 &&
        b.right - origin_x <= probe.home.width_pixels() &&
        b.bottom - origin_y <= probe.home.height_pixels())
        return false;
    map.rooms_in_rect(clamp_int(b.left), clamp_int(b.top), clamp_int(b.right - b.left),
                      clamp_int(b.bottom - b.top), reached);
    return true;
}

// Whether some collision pixel of the object at the probe's position lies
// outside every reached room, in a column of the box that leaves the home
// room's (wrap-widened) rectangle or in any column when the box's rows do.
// The pixels are those its collision surfaces would draw: every kind, all
// descendants moved along with it, cut to the box.
bool reaches_void(const Probe& probe, const List<Room>& reached)
{
    const Box home = covered_by(*probe.home.definition);
    const Box& box = probe.box;
    const bool rows_inside = box.top >= home.top && box.bottom < home.bottom;
    if (rows_inside && box.left >= home.left && box.right <= home.right) return false;
    std::vector<Box> rooms;
    for (ListNode<Room>* n = reached.first(); n; n = n->next()) rooms.push_back(covered_by(*n->item()));
    auto covered = [&](long long x, long long y) {
        for (const Box& r : rooms)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        return false;
    };
    auto outside = [&](const CollisionMask* mask, long long at_x, long long at_y) {
        if (!mask || !mask->bits) return false;
        for (int v = 0; v < mask->h; ++v) {
            const long long y = at_y + v;
            if (y < box.top || y >= box.bottom) continue;
            for (int u = 0; u < mask->w; ++u) {
                const long long x = at_x + u;
                if (x < box.left || x >= box.right) continue;
                if (rows_inside && x >= home.left && x < home.right) continue;
                const long long n = (long long)v * mask->w + u;
                if (((mask->bits[n / 8] >> (n % 8)) & 1) && !covered(x, y)) return true;
            }
        }
        return false;
    };
    // Every object of the tree moves by the probe's shift, as a drawing
    // with one offset would place it.
    long long origin_x = 0, origin_y = 0;
    room_origin(probe.object, &origin_x, &origin_y);
    const long long dx = probe.room_x - probe.object.x, dy = probe.room_y - probe.object.y;
    auto tree = [&](auto& self, ObjectInstance& object) -> bool {
        if (any_part(object, origin_x + object.x + dx, origin_y + object.y + dy, object.frames,
                     every_kind, outside))
            return true;
        for (List<ObjectInstance>* children : {&object.independent_children, &object.glued_children})
            for (ListNode<ObjectInstance>* n = children->first(); n; n = n->next())
                if (self(self, *n->item())) return true;
        return false;
    };
    return tree(tree, probe.object);
}

// The instance of a reached room: the first active one, else the first
// inactive one, else a new inactive one, which expires unless something
// activates it.
RoomInstance* reached_instance(MapInstance& map, Room* room)
{
    for (List<RoomInstance>* rooms : {&map.active_rooms, &map.inactive_rooms})
        for (ListNode<RoomInstance>* n = rooms->first(); n; n = n->next())
            if (n->item()->definition == room) return n->item();
    auto* instance = new RoomInstance(room, &map, map.game);
    map.inactive_rooms.append(instance);
    return instance;
}

// The other running rooms' always-active multiroom objects that a test
// meets wherever it is: each active room other than the home room and the
// instances of the reached rooms, planes 0 to 15, cycled objects. visit
// answers true to stop.
template <class Visit>
bool visit_roaming(MapInstance& map, const Probe& probe, const List<Room>& reached,
                   List<ObjectInstance> (RoomInstance::*lists)[RoomInstance::PLANES],
                   Visit&& visit)
{
    // Most games have no such type: then no room needs a look.
    if (map.roaming_types < 0) {
        map.roaming_types = 0;
        const Game* game = map.game ? map.game->definition : nullptr;
        for (ListNode<ObjectType>* n = game ? game->object_types.first() : nullptr; n;
             n = n->next())
            if (n->item() && n->item()->active && n->item()->multiroom) ++map.roaming_types;
    }
    if (map.roaming_types == 0) return false;
    for (ListNode<RoomInstance>* r = map.active_rooms.first(); r; r = r->next()) {
        RoomInstance* room = r->item();
        if (room == &probe.home || reached.contains(room->definition)) continue;
        for (int p = 0; p < RoomInstance::PLANES; ++p)
            for (ListNode<ObjectInstance>* n = (room->*lists)[p].first(); n; n = n->next()) {
                ObjectInstance* candidate = n->item();
                if (!candidate->type->active || !candidate->type->multiroom ||
                    candidate == &probe.object || candidate->copies.contains(&probe.object))
                    continue;
                if (visit(candidate)) return true;
            }
    }
    return false;
}

}  // namespace

void MapInstance::rooms_in_rect(int x, int y, int w, int h, List<Room>& rooms) const
{
    if (!definition) return;
    const long long left = x, top = y, right = (long long)x + w, bottom = (long long)y + h;
    for (ListNode<Room>* n = definition->rooms.first(); n; n = n->next()) {
        Room* room = n->item();
        if (!room) continue;
        const long long gx = (long long)Room::tile_size * room->pos_x();
        const long long gy = (long long)Room::tile_size * room->pos_y();
        const long long rw = (long long)Room::tile_size * room->width();
        const long long rh = (long long)Room::tile_size * room->height();
        auto meets = [&](long long a, long long b) {  // widened by a columns, b rows
            return right > gx - a && left < gx + rw + a && bottom > gy - b && top < gy + rh + b;
        };
        if (meets(0, 0) || (room->h_circular && meets(rw, 0)) ||
            (room->v_circular && meets(0, rh)) ||
            (room->h_circular && room->v_circular && meets(rw, rh)))
            rooms.append(room);
    }
}

int MapInstance::collision_flags(ObjectInstance* object, int map_x, int map_y, bool with_children)
{
    // Objects without a room (an interface's) have nothing to meet.
    if (!object || !object->room) return 0;
    const Probe probe = make_probe(*object, map_x, map_y, with_children);
    RoomInstance& home = probe.home;

    int flags = home.collision_flags(object, probe.room_x, probe.room_y, with_children);
    if (flags & solid) return flags;
    // Its wrap copies in the same room move along with it.
    for (ListNode<ObjectInstance>* n = object->copies.first(); n; n = n->next()) {
        ObjectInstance* copy = n->item();
        if (copy->room != &home) continue;
        flags |= home.collision_flags(copy, clamp_int((long long)probe.room_x + copy->x - object->x),
                                      clamp_int((long long)probe.room_y + copy->y - object->y),
                                      with_children);
        if (flags & solid) return flags;
    }

    List<Room> reached{not_owning};
    if (reaches_out(*this, probe, reached) && reaches_void(probe, reached)) return flags | solid;

    auto roaming = [&](ObjectInstance* candidate) {
        const CollisionKind kind = candidate->type->collision_kind;
        if (kind == CollisionKind::SOLID_SFC && !(flags & solid_surface) &&
            object->collides_with(probe.room_x, probe.room_y, candidate, with_children))
            flags |= solid_surface;
        if (kind == CollisionKind::SOLID &&
            object->collides_with(probe.room_x, probe.room_y, candidate, with_children)) {
            flags |= solid;
            return true;
        }
        return false;
    };
    if (visit_roaming(*this, probe, reached, &RoomInstance::cycled, roaming)) return flags;

    for (ListNode<Room>* n = reached.first(); n; n = n->next()) {
        Room* room = n->item();
        if (room == home.definition) continue;
        RoomInstance* instance = reached_instance(*this, room);
        flags |= instance->collision_flags(
            object, clamp_int(probe.map_x - (long long)Room::tile_size * room->pos_x()),
            clamp_int(probe.map_y - (long long)Room::tile_size * room->pos_y()), with_children);
        if (flags & solid) return flags;
    }
    return flags;
}

int MapInstance::collides_here(ObjectInstance* object, bool with_children)
{
    if (!object || !object->room) return 0;
    int x = 0, y = 0;
    object->map_position(&x, &y);
    return collision_flags(object, x, y, with_children);
}

ObjectInstance* MapInstance::first_collision(ObjectInstance* object, int map_x, int map_y,
                                             int kinds, Condition* condition,
                                             ObjectRef* foreign_slot, bool with_children)
{
    if (!object || !object->room) return nullptr;
    const Probe probe = make_probe(*object, map_x, map_y, with_children);
    RoomInstance& home = probe.home;

    if (ObjectInstance* found = home.first_collision(object, probe.room_x, probe.room_y, kinds,
                                                     condition, foreign_slot, with_children))
        return found;
    for (ListNode<ObjectInstance>* n = object->copies.first(); n; n = n->next()) {
        ObjectInstance* copy = n->item();
        if (copy->room != &home) continue;
        if (ObjectInstance* found = home.first_collision(
                copy, clamp_int((long long)probe.room_x + copy->x - object->x),
                clamp_int((long long)probe.room_y + copy->y - object->y), kinds, condition,
                foreign_slot, with_children))
            return found;
    }

    List<Room> reached{not_owning};
    reaches_out(*this, probe, reached);

    const int own_kinds = static_cast<int>(object->type->collision_kind) | solid | solid_surface;
    ObjectInstance* found = nullptr;
    auto roaming = [&](ObjectInstance* candidate) {
        found = object->collides_with_previous(probe.room_x, probe.room_y, candidate, own_kinds,
                                               kinds, condition, foreign_slot, with_children);
        return found != nullptr;
    };
    if (visit_roaming(*this, probe, reached, &RoomInstance::objects, roaming)) return found;

    for (ListNode<Room>* n = reached.first(); n; n = n->next()) {
        Room* room = n->item();
        if (room == home.definition) continue;
        RoomInstance* instance = reached_instance(*this, room);
        if (ObjectInstance* hit = instance->first_collision(
                object, clamp_int(probe.map_x - (long long)Room::tile_size * room->pos_x()),
                clamp_int(probe.map_y - (long long)Room::tile_size * room->pos_y()), kinds,
                condition, foreign_slot, with_children))
            return hit;
    }
    return nullptr;
}

}  // namespace qrv2
