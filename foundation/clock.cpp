/*
 * Holds the installed tick source and rest sink, and falls back to SDL_GetTicks and SDL_Delay
 * while either one is empty.
 */
#include "foundation/clock.h"

#include <utility>

namespace qrv2 {

namespace {

TickSource& tick_source()
{
    // A function-local static is built on its first call, so it exists even when another file's
    // static initialisers reach it first.
    static TickSource source;
    return source;
}

RestSink& rest_sink()
{
    static RestSink sink;
    return sink;
}

}  // namespace

void set_tick_source(TickSource source) { tick_source() = std::move(source); }

Uint32 ui_ticks() { return tick_source() ? tick_source()() : SDL_GetTicks(); }

void set_rest_sink(RestSink sink) { rest_sink() = std::move(sink); }

void ui_rest(Uint32 ms)
{
    if (rest_sink())
        rest_sink()(ms);
    else
        SDL_Delay(ms);
}

}  // namespace qrv2
