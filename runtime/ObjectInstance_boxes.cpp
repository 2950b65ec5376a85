#include "runtime/ObjectInstance.h"

#include "foundation/CollisionMask.h"
#include "foundation/truncate.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "runtime/RoomInstance.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace qrv2 {

ObjectInstance::FrameBoxes* ObjectInstance::refresh_boxes() const
{
    const int parts = type->part_count;
    if (parts < 0 || parts > MAX_PARTS) return nullptr;
    FrameBoxes& kept = frame_boxes;
    kept.type = type;
    std::copy<const int*>(frames, frames + parts, kept.frames);
    int* box = kept.box;
    type->bounding_box(0, 0, frames, &box[0], &box[1], &box[2], &box[3]);
    // A side held at the int range would be held again after the position
    // is added, not added to.
    kept.box_kept = std::none_of(box, box + 4, [](int v) { return v == INT_MIN || v == INT_MAX; });
    kept.masks_kept = false;
    return &kept;
}

const ObjectInstance::FrameBoxes* ObjectInstance::place_masks()
{
    // total_angle folds an angle beyond 0 to 360: the parts are placed
    // through it then, so that the fold happens where it always did.
    if (parent || angle < 0 || angle > 360) return nullptr;
    FrameBoxes* kept = current_boxes();
    if (!kept) return nullptr;
    if (!kept->masks_kept || kept->scale != scale || kept->angle != angle) {
        // As total_scale and total_angle work them out for a top-level object.
        const float s = scale / 100.0f;
        const float a = angle * 3.141592654f / 180;
        const bool plain = s == 1.0f && a == 0;
        kept->any_mask = false;
        long long* box = kept->masks;
        for (int p = 0; p < type->part_count; ++p) {
            const int frame = frames[p];
            if (!type->has_frame(frame) || !type->frame_tiles[frame]) continue;
            const CollisionMask* mask = type->frame_tiles[frame]->mask_for(s, a);
            if (!mask) continue;
            int dx = 0, dy = 0;
            if (plain)
                type->part_offset(p, frames, &dx, &dy);
            else
                type->part_offset_rotated(p, frames, s, a, &dx, &dy);
            const long long r = static_cast<long long>(dx) + mask->w;
            const long long b = static_cast<long long>(dy) + mask->h;
            if (!kept->any_mask) {
                box[0] = dx;
                box[1] = dy;
                box[2] = r;
                box[3] = b;
            }
            box[0] = std::min<long long>(box[0], dx);
            box[1] = std::min<long long>(box[1], dy);
            box[2] = std::max(box[2], r);
            box[3] = std::max(box[3], b);
            kept->any_mask = true;
        }
        kept->masks_kept = true;
        kept->scale = scale;
        kept->angle = angle;
    }
    return kept;
}

void ObjectInstance::bounding_box(int* left, int* top, int* right, int* bottom,
                                  BoxSpace space) const
{
    const FrameBoxes* kept = current_boxes();
    if (kept && kept->box_kept) {
        *left = clamp_to_int(static_cast<long long>(x) + kept->box[0]);
        *top = clamp_to_int(static_cast<long long>(y) + kept->box[1]);
        *right = clamp_to_int(static_cast<long long>(x) + kept->box[2]);
        *bottom = clamp_to_int(static_cast<long long>(y) + kept->box[3]);
    } else {
        type->bounding_box(x, y, frames, left, top, right, bottom);
    }
    // An interface object has no map: its box stays in its own pixels.
    if (space == BoxSpace::MAP && room) {
        const int dx = Room::tile_size * room->definition->pos_x();
        const int dy = Room::tile_size * room->definition->pos_y();
        // Held at the int range, like the box itself, for objects that a
        // script put near its ends.
        for (int* edge : {left, right}) *edge = clamp_to_int(static_cast<long long>(*edge) + dx);
        for (int* edge : {top, bottom}) *edge = clamp_to_int(static_cast<long long>(*edge) + dy);
    }
}

void ObjectInstance::bounding_box_with_children(int* left, int* top, int* right, int* bottom,
                                                BoxSpace space, BoxChildren children) const
{
    bounding_box(left, top, right, bottom, space);
    if (!independent_children.first() && !glued_children.first()) return;
    auto add = [&](const List<ObjectInstance>& list) {
        for (ListNode<ObjectInstance>* c = list.first(); c; c = c->next()) {
            const ObjectInstance* child = c->item();
            if (children == BoxChildren::MULTIROOM && !child->can_leave_room()) continue;
            int l = 0;
            int t = 0;
            int r = 0;
            int b = 0;
            // An included child counts with all of its descendants.
            child->bounding_box_with_children(&l, &t, &r, &b, space, BoxChildren::ALL);
            *left = std::min(*left, l);
            *top = std::min(*top, t);
            *right = std::max(*right, r);
            *bottom = std::max(*bottom, b);
        }
    };
    add(independent_children);
    add(glued_children);
}

}  // namespace qrv2
