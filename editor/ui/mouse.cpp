#include "editor/ui/mouse.h"

#include "runtime/sdl_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace qrv2 {

MouseSample current_mouse;
MouseSample previous_mouse;
Pane* focused_pane = nullptr;

namespace {

// In SDL 1.2 a pushed event does not change what SDL_GetMouseState answers,
// so tests read the mouse through a source of their own.
MouseSource& mouse_source()
{
    static MouseSource source;
    return source;
}

}  // namespace

void set_mouse_source(MouseSource source) { mouse_source() = std::move(source); }

Uint8 read_mouse(int* x, int* y)
{
    return mouse_source() ? mouse_source()(x, y) : SDL_GetMouseState(x, y);
}

bool is_tracing_ui()
{
    static const bool tracing = std::getenv("QRV2_TRACE_UI") != nullptr;
    return tracing;
}

void poll_mouse()
{
    previous_mouse = current_mouse;
    SDL_PumpEvents();
    int mx = 0, my = 0;
    Uint8 state = read_mouse(&mx, &my);
    current_mouse.buttons = state & 0xFF;
    current_mouse.x = mx;
    current_mouse.y = my;
    if (is_tracing_ui()) {
        // The first sample is always written: the last one starts out of range.
        static MouseSample traced{0xFFFFFFFF, -1, -1};
        if (current_mouse.buttons != traced.buttons || mx != traced.x || my != traced.y) {
            traced = current_mouse;
            std::fprintf(stderr, "Qrv2 trace: mouse %d %d %u\n", mx, my,
                         static_cast<unsigned>(current_mouse.buttons));
        }
    }
}

bool is_fresh_press(Uint32 button)
{
    return (current_mouse.buttons & button) && !(previous_mouse.buttons & button);
}

void place_at_mouse(int w, int h, int* x, int* y)
{
    *x = current_mouse.x - w / 2;
    *y = current_mouse.y;
    keep_on_screen(w, h, x, y);
}

void keep_on_screen(int w, int h, int* x, int* y)
{
    const ProgramSettings& settings = *display_state().settings;
    if (*x + w > settings.screen_width) *x = settings.screen_width - w;
    if (*y + h > settings.screen_height) *y = settings.screen_height - h;
    // Last, so that a box larger than the screen shows its top left part,
    // where a dialog's title is.
    *x = std::max(*x, 0);
    *y = std::max(*y, 0);
}

}  // namespace qrv2
