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
// SHARED_WORLD leaves out the viewports with their interfaces (and the game
// windows in them): what computers playing one game together hold alike,
// while each shows its own players' screens.
enum class WorldHashScope { WHOLE_WORLD, SHARED_WORLD };
std::uint64_t world_hash(const GameInstance& game,
                         WorldHashScope scope = WorldHashScope::WHOLE_WORLD);

}  // namespace qrv2
