// The tick counter that the editor's loops and the network's allowances
// read, and the rest those loops take while no step is due, both
// replaceable so that tests can drive a loop step by step or make time jump
// without waiting.
#pragma once

#include <SDL/SDL.h>

#include <functional>

namespace qrv2 {

// Milliseconds, as SDL_GetTicks answers them.
using TickSource = std::function<Uint32()>;
// Installs a source; an empty one puts SDL_GetTicks back.
void set_tick_source(TickSource source);
Uint32 ui_ticks();

// Rests ms milliseconds, as SDL_Delay does; a loop calls it when its next
// step is not due yet, instead of drawing the same picture again.
using RestSink = std::function<void(Uint32 ms)>;
// Installs a sink; an empty one puts SDL_Delay back.
void set_rest_sink(RestSink sink);
void ui_rest(Uint32 ms);

}  // namespace qrv2
