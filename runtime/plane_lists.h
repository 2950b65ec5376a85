// The plane lists that running rooms and interfaces share: objects created
// in a cycle joining at its end, and objects moving between planes.
#pragma once

#include "foundation/List.h"

namespace qrv2 {

class ObjectInstance;

constexpr int PLANE_COUNT = 16;

// Every admitted object joins objects of its plane, and cycled too unless it
// is passive. True when a passive object joined plane 0: a background cache
// drawn from that plane is then stale.
bool admit_to_planes(List<ObjectInstance> (&admitted)[PLANE_COUNT],
                     List<ObjectInstance> (&objects)[PLANE_COUNT],
                     List<ObjectInstance> (&cycled)[PLANE_COUNT]);

// Empties changes, moving each object to the plane its object_plane names
// (cycled with it when it was cycled). An entry found in no plane of objects
// is not touched, whatever became of it. A plane outside 0..15 is held at
// the nearest when clamp is set; otherwise the object stays where it is.
void move_between_planes(List<ObjectInstance>& changes,
                         List<ObjectInstance> (&objects)[PLANE_COUNT],
                         List<ObjectInstance> (&cycled)[PLANE_COUNT], bool clamp);

}  // namespace qrv2
