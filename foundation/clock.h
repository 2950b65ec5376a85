// The tick counter that the editor's loops and the network's allowances
// read, replaceable so that tests can drive a loop step by step or make time
// jump.
#pragma once

#include <SDL/SDL.h>

#include <functional>

namespace qrv2 {

// Milliseconds, as SDL_GetTicks answers them.
using TickSource = std::function<Uint32()>;
// Installs a source; an empty one puts SDL_GetTicks back.
void set_tick_source(TickSource source);
Uint32 ui_ticks();

}  // namespace qrv2
