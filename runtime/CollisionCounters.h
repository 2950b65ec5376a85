// The collision work of one running game, counted where it is done.
#pragma once

#include <SDL/SDL.h>

namespace qrv2 {

// Objects tested by the pixel tests, and comparisons of two collision
// masks, since the game was built. Read by benchmarks and overlays; nothing
// depends on them.
struct CollisionCounters {
    Uint64 collision_tests = 0;
    Uint64 mask_comparisons = 0;
};

}  // namespace qrv2
