#include "foundation/clock.h"

#include <utility>

namespace qrv2 {

namespace {

TickSource& tick_source()
{
    static TickSource source;
    return source;
}

}  // namespace

void set_tick_source(TickSource source) { tick_source() = std::move(source); }

Uint32 ui_ticks() { return tick_source() ? tick_source()() : SDL_GetTicks(); }

}  // namespace qrv2
