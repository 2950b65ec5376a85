#include "runtime/ObjectInstance.h"

#include "foundation/truncate.h"
#include "model/records/Room.h"
#include "runtime/RoomInstance.h"

#include <algorithm>
#include <initializer_list>

namespace qrv2 {

void ObjectInstance::bounding_box(int* left, int* top, int* right, int* bottom,
                                  BoxSpace space) const
{
    type->bounding_box(x, y, frames, left, top, right, bottom);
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
