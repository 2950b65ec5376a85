#include "runtime/RoomInstance.h"

#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "runtime/BackgroundMask.h"
#include "runtime/ObjectInstance.h"
#include "runtime/collision_parts.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace qrv2 {
namespace {

constexpr int solid = static_cast<int>(CollisionKind::SOLID);
constexpr int solid_surface = static_cast<int>(CollisionKind::SOLID_SFC);
constexpr int every_kind = 127;

int kind_of(const ObjectInstance& object) { return static_cast<int>(object.type->collision_kind); }

// The object's own kinds in a room test: its collision kind with SOLID and
// SOLID_SFC added.
int tested_kinds(const ObjectInstance& object) { return kind_of(object) | solid | solid_surface; }

int clamp_int(long long value) { return int(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

bool full_speed(const Room& room, int p) { return room.h_speed[p] == 100 && room.v_speed[p] == 100; }

// What the grid keeps out of the room's collision flags: the background's
// static objects (they are in its mask) other than solid surfaces.
bool is_background(const ObjectInstance& candidate)
{
    // An always-active type is never static: the flag answers most at once.
    return !candidate.type->active && candidate.type->collision_kind != CollisionKind::SOLID_SFC &&
           candidate.is_passive();
}

// Room pixels of room for a position in room pixels of the object's own
// room (the same map point), and back.
long long shift_x(const RoomInstance& from, const RoomInstance& to)
{
    return (long long)Room::tile_size * (from.definition->pos_x() - to.definition->pos_x());
}

long long shift_y(const RoomInstance& from, const RoomInstance& to)
{
    return (long long)Room::tile_size * (from.definition->pos_y() - to.definition->pos_y());
}

// Calls visit (candidate, slot) for every object of room's grid whose cell
// range overlaps the cells of object's current box with children, each
// once, in the top left cell of the overlap, with its slot in the room's
// candidate boxes; true as soon as a visit answers true.
template <class Visit>
bool visit_grid(const RoomInstance& room, const ObjectInstance& object, Visit&& visit)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    object.bounding_box_with_children(&left, &top, &right, &bottom);
    const long long dx = shift_x(*object.room, room), dy = shift_y(*object.room, room);
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    room.cells_of(clamp_int(left + dx), clamp_int(top + dy), clamp_int(right + dx),
                  clamp_int(bottom + dy), &c0, &r0, &c1, &r1);
    // By index, read afresh: nothing a visit runs may make it read beyond
    // the entries.
    auto each = [&](const GridCell& cell) {
        const std::vector<ObjectInstance*>& entries = cell.items();
        const std::vector<int>& slots = cell.item_slots();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (visit(entries[i], slots[i])) return true;
        return false;
    };
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            const int i = r * room.grid_columns + c;
            if (c == c0 && r == r0 && each(room.inner_cells[i])) return true;
            if (c == c0 && each(room.top_cells[i])) return true;
            if (r == r0 && each(room.left_cells[i])) return true;
            if (each(room.origin_cells[i])) return true;
        }
    }
    return false;
}

// Calls visit (candidate) for every object of the given lists of the
// full-speed planes, plane 0 first; true as soon as a visit answers true.
template <class Visit>
bool visit_planes(const RoomInstance& room, const List<ObjectInstance>* planes, Visit&& visit)
{
    for (int p = 0; p < RoomInstance::PLANES; ++p) {
        if (!full_speed(*room.definition, p)) continue;
        for (ListNode<ObjectInstance>* n = planes[p].first(); n; n = n->next())
            if (visit(n->item())) return true;
    }
    return false;
}

bool shows_a_frame(const ObjectInstance& object)
{
    for (int p = 0; p < object.type->part_count && p < ObjectInstance::MAX_PARTS; ++p)
        if (object.frames[p] >= 0) return true;
    return false;
}

int room_flags(RoomInstance& room, ObjectInstance& object, int x, int y, bool with_children)
{
    if (!object.room || !shows_a_frame(object)) return 0;
    const int kinds = tested_kinds(object);

    room.build_collision_mask();
    const long long origin_x = (long long)Room::tile_size * room.definition->pos_x();
    const long long origin_y = (long long)Room::tile_size * room.definition->pos_y();
    // The object's parts are placed once for the background and for every
    // candidate.
    const PlacedParts own(object, origin_x + x, origin_y + y, object.frames, kinds, with_children);
    const BackgroundMask& background = *room.background_mask;
    if (own.any([&](const CollisionMask* mask, long long mx, long long my) {
            return background.collides(mask, mx - origin_x, my - origin_y, own.counters());
        }))
        return solid;

    int flags = 0;
    Uint64& tests = own.counters().collision_tests;
    auto test = [&](ObjectInstance* candidate) {
        if (candidate == &object || object.copies.contains(candidate)) return false;
        // A kind that neither the candidate nor a child of it has is not
        // looked for in its tree.
        const int kind = kind_of(*candidate);
        const bool parent = candidate->independent_children.first() ||
                            candidate->glued_children.first();
        // Most candidates have no children: their own parts answer, without
        // the walk of a tree.
        auto meets = [&](int other_mask) {
            if (parent) return tree_meets(own, object, *candidate, other_mask);
            ++tests;
            return own.meets_parts(*candidate, other_mask);
        };
        if ((parent || (kind & solid)) && meets(solid)) {
            flags |= solid;
            return true;
        }
        if (!(flags & solid_surface) && (parent || (kind & solid_surface)) && meets(solid_surface))
            flags |= solid_surface;
        return false;
    };
    // A candidate is read only when its kept box leaves the question open
    // or overlaps the tested parts: most stand apart.
    auto test_entry = [&](ObjectInstance* candidate, int slot) {
        CandidateBox& box = room.candidate_boxes[slot];
        if (box.flags & CandidateBox::STALE) box = room.candidate_box(*candidate);
        if (box.flags & CandidateBox::BACKGROUND) return false;
        if (box.flags & CandidateBox::READ) return test(candidate);
        if (candidate == &object || object.copies.contains(candidate)) return false;
        const bool reached = !(box.flags & CandidateBox::EMPTY) &&
                             own.box_meets(box.left, box.top, box.right, box.bottom);
        if (box.kind & solid) {
            ++tests;
            if (reached && own.meets_parts(*candidate, solid)) {
                flags |= solid;
                return true;
            }
        }
        if (!(flags & solid_surface) && (box.kind & solid_surface)) {
            ++tests;
            if (reached && own.meets_parts(*candidate, solid_surface)) flags |= solid_surface;
        }
        return false;
    };
    if (room.has_grid())
        visit_grid(room, object, test_entry);
    else
        visit_planes(room, room.cycled, test);
    return flags;
}

}  // namespace

void RoomInstance::candidate_moved(int slot, long long dx, long long dy)
{
    if (slot < 0 || slot >= static_cast<int>(candidate_boxes.size())) return;
    CandidateBox& box = candidate_boxes[slot];
    // A stale box is worked out afresh anyway; the others do not move.
    if (box.flags & (CandidateBox::STALE | CandidateBox::READ | CandidateBox::EMPTY)) return;
    const long long sides[4] = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    for (long long side : sides)
        if (side < INT_MIN || side > INT_MAX) {
            box.flags |= CandidateBox::STALE;
            return;
        }
    box.left = static_cast<int>(sides[0]);
    box.top = static_cast<int>(sides[1]);
    box.right = static_cast<int>(sides[2]);
    box.bottom = static_cast<int>(sides[3]);
}

CandidateBox RoomInstance::candidate_box(ObjectInstance& object) const
{
    CandidateBox box;
    box.kind = static_cast<unsigned char>(kind_of(object));
    if (is_background(object)) box.flags |= CandidateBox::BACKGROUND;
    // An object of another room (a copy that took its source's) would not
    // tell this grid of its changes; one with children is tested as a tree.
    if (object.room != this || object.independent_children.first() ||
        object.glued_children.first()) {
        box.flags |= CandidateBox::READ;
        return box;
    }
    if (!object.type->has_frame(object.frames[0])) {
        box.flags |= CandidateBox::EMPTY;
        return box;
    }
    const ObjectInstance::FrameBoxes* kept = object.masks_box();
    if (!kept) {
        box.flags |= CandidateBox::READ;
        return box;
    }
    if (!kept->any_mask) {
        box.flags |= CandidateBox::EMPTY;
        return box;
    }
    long long ox = 0, oy = 0;
    room_origin(object, &ox, &oy);
    const long long sides[4] = {ox + object.x + kept->masks[0], oy + object.y + kept->masks[1],
                                ox + object.x + kept->masks[2], oy + object.y + kept->masks[3]};
    for (long long side : sides)
        if (side < INT_MIN || side > INT_MAX) {
            box.flags |= CandidateBox::READ;
            return box;
        }
    box.left = static_cast<int>(sides[0]);
    box.top = static_cast<int>(sides[1]);
    box.right = static_cast<int>(sides[2]);
    box.bottom = static_cast<int>(sides[3]);
    return box;
}

void RoomInstance::build_collision_mask()
{
    if (!background_mask)
        background_mask = std::make_unique<BackgroundMask>(*definition, width_pixels(),
                                                           height_pixels());
}

// A room that has not been cycled yet (one built to answer a test across a
// border, or to take a new player) fills its grid at its first test: its
// objects stand where they were built.
int RoomInstance::collision_flags(ObjectInstance* object, int x, int y, bool with_children)
{
    if (!object) return 0;
    if (has_grid() && !grid_filled) fill_grid();
    return room_flags(*this, *object, x, y, with_children);
}

ObjectInstance* RoomInstance::first_collision(ObjectInstance* object, int x, int y, int kinds,
                                              Condition* condition, ObjectRef* foreign_slot,
                                              bool with_children)
{
    if (!object || !object->room) return nullptr;
    const int own_kinds = tested_kinds(*object);
    const int own_x = clamp_int(x + shift_x(*this, *object->room));
    const int own_y = clamp_int(y + shift_y(*this, *object->room));
    if (has_grid() && !grid_filled) fill_grid();
    ObjectInstance* found = nullptr;
    auto test = [&](ObjectInstance* candidate) {
        if (candidate == object) return false;
        found = object->collides_with_previous(own_x, own_y, candidate, own_kinds, kinds,
                                               condition, foreign_slot, with_children);
        return found != nullptr;
    };
    if (has_grid())
        visit_grid(*this, *object, [&](ObjectInstance* candidate, int) { return test(candidate); });
    else
        visit_planes(*this, objects, test);
    return found;
}

bool RoomInstance::touches_character(ObjectInstance* object, int x, int y)
{
    if (!object || !object->room) return false;
    const int kinds = tested_kinds(*object);
    const int own_x = clamp_int(x + shift_x(*this, *object->room));
    const int own_y = clamp_int(y + shift_y(*this, *object->room));
    for (const List<ObjectInstance>& plane : objects)
        for (ListNode<ObjectInstance>* n = plane.first(); n; n = n->next()) {
            ObjectInstance* candidate = n->item();
            if (candidate != object && candidate->type->collision_kind == CollisionKind::CHARACTER &&
                object->collides_with(own_x, own_y, candidate, kinds, every_kind, true))
                return true;
        }
    return false;
}

void RoomInstance::find_start_position(ObjectInstance* object)
{
    const int width = definition->width();
    const int height = definition->height();
    const int centre_x = width / 2 * Room::tile_size;
    const int centre_y = height / 2 * Room::tile_size;
    build_collision_mask();
    // The grid holds the objects as they stood at the start of the room's
    // last cycle (nothing before its first): it is filled afresh, so that
    // the candidates are tested where they are now. A grid test looks
    // around the tested object's own place, so the object, which is in no
    // list yet, stands at each place it is tested at.
    if (has_grid()) fill_grid();
    auto flags_at = [&](int x, int y) {
        object->set_position(x, y);
        return collision_flags(object, x, y, true);
    };
    bool accepted = false;
    long long best_distance = 0;
    int best_x = centre_x, best_y = centre_y;
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            const int px = i * Room::tile_size;
            const int py = j * Room::tile_size;
            if (flags_at(px, py) != 0 || touches_character(object, px, py)) continue;
            if (flags_at(px, py + Room::tile_size) == 0) continue;
            int fy = py;
            for (int k = 0; k < Room::tile_size; ++k)
                if (flags_at(px, py + k) == 0) fy = py + k;
            const long long distance = std::llabs((long long)px - centre_x) +
                                       std::llabs((long long)fy - centre_y);
            if (!accepted || distance < best_distance) {
                accepted = true;
                best_distance = distance;
                best_x = px;
                best_y = fy;
            }
        }
    }
    object->set_position(best_x, best_y);
}

}  // namespace qrv2
