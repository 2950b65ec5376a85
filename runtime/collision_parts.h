// The collision masks of a running object's parts, placed where the object's
// composition puts them: the walk that the pixel tests of objects, rooms and
// maps share.
#pragma once

#include "foundation/CollisionMask.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "runtime/BackgroundMask.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"

#include <algorithm>
#include <vector>

namespace qrv2 {

// The top left corner of the object's room in map pixels; (0, 0) for an
// object without a room.
inline void room_origin(const ObjectInstance& object, long long* x, long long* y)
{
    *x = *y = 0;
    if (!object.room) return;
    *x = (long long)Room::tile_size * object.room->definition->pos_x();
    *y = (long long)Room::tile_size * object.room->definition->pos_y();
}

// The counters of the object's game; an object outside a game counts into
// spare.
inline CollisionCounters& collision_counters(const ObjectInstance& object,
                                             CollisionCounters& spare)
{
    GameInstance* game = object.game();
    return game ? game->collision_counters : spare;
}

// Calls hit (mask, x, y) for each part of object, in part order, whose frame
// in mask_frames is a frame of its type: the mask of that frame's tile for
// the object's total scale and angle, its top left pixel at the object's
// place (at_x, at_y) plus the part's offset for the object's current frames.
// The first hit that answers true ends the walk with true. Nothing is
// called when the type's collision kind shares no bit with kinds.
template <class Hit>
bool any_part(ObjectInstance& object, long long at_x, long long at_y, const int* mask_frames,
              int kinds, Hit&& hit)
{
    const ObjectType& type = *object.type;
    if (!(static_cast<int>(type.collision_kind) & kinds)) return false;
    const float scale = object.total_scale();
    const float angle = object.total_angle();
    const bool plain = scale == 1.0f && angle == 0;
    for (int p = 0; p < type.part_count && p < ObjectInstance::MAX_PARTS; ++p) {
        const int frame = mask_frames[p];
        if (!type.has_frame(frame) || !type.frame_tiles[frame]) continue;
        int dx = 0, dy = 0;
        if (plain)
            type.part_offset(p, object.frames, &dx, &dy);
        else
            type.part_offset_rotated(p, object.frames, scale, angle, &dx, &dy);
        if (hit(type.frame_tiles[frame]->mask_for(scale, angle), at_x + dx, at_y + dy))
            return true;
    }
    return false;
}

// any_part over the object placed at (at_x, at_y) in map pixels with its own
// parts showing own_frames and, when with_children, every descendant with
// its current frames: independent children where they stand, glued children
// at the offset from their parent they had at the start of the cycle.
// Children are judged by their own kinds against the same kinds.
template <class Hit>
bool any_part_of_tree(ObjectInstance& object, long long at_x, long long at_y,
                      const int* own_frames, int kinds, bool with_children, Hit& hit)
{
    if (any_part(object, at_x, at_y, own_frames, kinds, hit)) return true;
    if (!with_children) return false;
    for (ListNode<ObjectInstance>* n = object.independent_children.first(); n; n = n->next()) {
        ObjectInstance& child = *n->item();
        long long ox = 0, oy = 0;
        room_origin(child, &ox, &oy);
        if (any_part_of_tree(child, ox + child.x, oy + child.y, child.frames, kinds, true, hit))
            return true;
    }
    for (ListNode<ObjectInstance>* n = object.glued_children.first(); n; n = n->next()) {
        ObjectInstance& child = *n->item();
        if (any_part_of_tree(child, at_x + child.previous_x - object.previous_x,
                             at_y + child.previous_y - object.previous_y, child.frames, kinds,
                             true, hit))
            return true;
    }
    return false;
}

// The masks of one object's tree placed for one test (as any_part_of_tree
// places them), collected once so that every candidate is compared with
// them without placing them again. The tests made with them count in the
// object's game.
class PlacedParts {
public:
    PlacedParts(const PlacedParts&) = delete;
    PlacedParts& operator=(const PlacedParts&) = delete;
    PlacedParts(ObjectInstance& object, long long at_x, long long at_y, const int* own_frames,
                int kinds, bool with_children)
        : counted(&collision_counters(object, spare))
    {
        auto collect = [&](const CollisionMask* mask, long long x, long long y) {
            if (!mask) return false;
            if (count == 0) {
                left = right = x;
                top = bottom = y;
            }
            if (count < INLINE_PARTS)
                inline_parts[count] = {mask, x, y};
            else
                more_parts.push_back({mask, x, y});
            ++count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + mask->w);
            bottom = std::max(bottom, y + mask->h);
            return false;
        };
        any_part_of_tree(object, at_x, at_y, own_frames, kinds, with_children, collect);
    }

    // Whether mask at (x, y) meets one of the parts; they are tried in the
    // order they were placed.
    bool meets(const CollisionMask* mask, long long x, long long y) const
    {
        // Every tile's mask has its bits, so masks whose boxes do not
        // overlap cannot meet.
        if (!mask || count == 0 || x >= right || y >= bottom || x + mask->w <= left ||
            y + mask->h <= top)
            return false;
        return any([&](const CollisionMask* part, long long px, long long py) {
            return masks_collide(part, px, py, mask, x, y, *counted);
        });
    }

    // Whether some part of other, with its current frames placed at
    // (at_x, at_y), may meet the parts: false when other's kinds share no
    // bit with kinds, or the box around all its masks misses theirs, which
    // answers at once for the many candidates of a test that stand apart.
    bool may_meet(ObjectInstance& other, long long at_x, long long at_y, int kinds) const
    {
        if (!(static_cast<int>(other.type->collision_kind) & kinds) || count == 0) return false;
        const ObjectInstance::FrameBoxes* kept = other.masks_box();
        if (!kept) return true;
        const long long* box = kept->masks;
        return kept->any_mask && at_x + box[0] < right && at_y + box[1] < bottom &&
               at_x + box[2] > left && at_y + box[3] > top;
    }

    // Whether some part of other's own (not its children's) whose kinds
    // share a bit with other_mask, with its current frames and only while
    // its root shows a frame, meets the parts.
    bool meets_parts(ObjectInstance& other, int other_mask) const
    {
        // An object whose root shows nothing offers none of its own parts.
        if (!other.type->has_frame(other.frames[0])) return false;
        long long ox = 0, oy = 0;
        room_origin(other, &ox, &oy);
        auto hit = [&](const CollisionMask* mask, long long x, long long y) {
            return meets(mask, x, y);
        };
        return may_meet(other, ox + other.x, oy + other.y, other_mask) &&
               any_part(other, ox + other.x, oy + other.y, other.frames, other_mask, hit);
    }

    // Whether a box in map pixels (right and bottom one past) overlaps the
    // box round the parts: may_meet's answer for a box known beforehand.
    bool box_meets(long long box_left, long long box_top, long long box_right,
                   long long box_bottom) const
    {
        return count != 0 && box_left < right && box_top < bottom && box_right > left &&
               box_bottom > top;
    }

    CollisionCounters& counters() const { return *counted; }

    // hit (mask, x, y) for each part in order; true at the first true.
    template <class Hit>
    bool any(Hit&& hit) const
    {
        for (int i = 0; i < count && i < INLINE_PARTS; ++i)
            if (hit(inline_parts[i].mask, inline_parts[i].x, inline_parts[i].y)) return true;
        for (const Placed& part : more_parts)
            if (hit(part.mask, part.x, part.y)) return true;
        return false;
    }

private:
    struct Placed {
        const CollisionMask* mask = nullptr;
        long long x = 0, y = 0;
    };
    // Most trees have few parts: those stay out of the heap.
    static constexpr int INLINE_PARTS = 16;
    Placed inline_parts[INLINE_PARTS];
    std::vector<Placed> more_parts;
    int count = 0;
    long long left = 0, top = 0, right = 0, bottom = 0;  // the masks' union
    CollisionCounters spare;  // counted into when the object has no game
    CollisionCounters* counted;  // the game's, or spare
};

// Whether other or one of its descendants other than self meets own (self's
// placed parts): other's parts whose kinds share a bit with other_mask,
// with its current frames, and only while its root shows a frame. Counts
// each object tested.
bool tree_meets(const PlacedParts& own, const ObjectInstance& self, ObjectInstance& other,
                int other_mask);

}  // namespace qrv2
