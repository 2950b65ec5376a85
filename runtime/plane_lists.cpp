/*
 * Moves objects into and between the sixteen per-plane lists, keeping each plane's objects list
 * and its cycled list in step. admit_to_planes drains the newly created objects of each plane, and
 * move_between_planes drains the queued plane changes. Both empty their input list, and
 * move_between_planes finds each entry by address in objects before touching it.
 */
#include "runtime/plane_lists.h"

#include "runtime/ObjectInstance.h"

#include <algorithm>

namespace qrv2 {

bool admit_to_planes(List<ObjectInstance> (&admitted)[PLANE_COUNT],
                     List<ObjectInstance> (&objects)[PLANE_COUNT],
                     List<ObjectInstance> (&cycled)[PLANE_COUNT])
{
    bool background_changed = false;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        while (ObjectInstance* object = admitted[p].pop_front()) {
            objects[p].append(object);
            // Cleared only once the object is in objects, so the flag stays set only for objects
            // still waiting in admitted.
            object->awaiting_admission = false;
            if (!object->is_passive())
                cycled[p].append(object);
            else if (p == 0)
                background_changed = true;
        }
    }
    return background_changed;
}

void move_between_planes(List<ObjectInstance>& changes,
                         List<ObjectInstance> (&objects)[PLANE_COUNT],
                         List<ObjectInstance> (&cycled)[PLANE_COUNT], bool clamp)
{
    while (ObjectInstance* object = changes.pop_front()) {
        // Found by its address alone, so a stale entry is never dereferenced.
        int from = 0;
        while (from < PLANE_COUNT && !objects[from].contains(object)) ++from;
        if (from == PLANE_COUNT) continue;
        int to = object->object_plane;
        if (clamp) to = std::clamp(to, 0, PLANE_COUNT - 1);
        if (to < 0 || to >= PLANE_COUNT) continue;
        objects[from].remove_item(object);
        objects[to].append(object);
        object->draw_rank = -1;  // a newcomer to the new plane's draw order
        // remove_item reports whether the object was in cycled. Only then does it join the new
        // plane's cycled list, so an object outside cycled stays outside it.
        if (cycled[from].remove_item(object)) cycled[to].append(object);
        // Written last, so a clamped plane is stored back: with clamp set, object_plane 20 becomes
        // 15 and -3 becomes 0.
        object->object_plane = to;
    }
}

}  // namespace qrv2
