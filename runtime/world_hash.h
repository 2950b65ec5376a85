// A fingerprint of a running world, for telling two runs of the same game and
// input apart (replays, lock-step play, tests).
#pragma once

#include <cstdint>

namespace qrv2 {

class GameInstance;

// Hashes the running game in a fixed order: the maps in order, each one's
// active then inactive rooms, their planes and objects with their children;
// of every object the position and remainders, state and timers, frames and
// animation positions and its variables; the variables of every holder, the
// viewports (not the cameras and draw positions that drawing moves), the
// draw lists and the random generator's state. Nothing depends on pointer
// values or allocation order, so equal worlds hash equal in every run.
std::uint64_t world_hash(const GameInstance& game);

}  // namespace qrv2
