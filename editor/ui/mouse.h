// The editor's mouse: two program-wide samples taken once per step, the
// focused pane that keyboard handlers act on, and placing boxes at the mouse.
#pragma once

#include <SDL/SDL.h>

#include <functional>

namespace qrv2 {

class Pane;

// One sample of the mouse.
struct MouseSample {
    Uint32 buttons = 0;  // SDL button state, low 8 bits: 1 left, 2 middle, 4 right
    int x = 0;           // screen pixels
    int y = 0;
};

// Button bits of a sample.
constexpr Uint32 mouse_left = 1;
constexpr Uint32 mouse_right = 4;

// The samples of this step and of the one before (zero at start); written by
// poll_mouse, and by Pane to consume presses.
extern MouseSample current_mouse;
extern MouseSample previous_mouse;

// The pane that keyboard handlers act on; not owned, null for none. Cleared
// when that pane is destroyed.
extern Pane* focused_pane;

// Where poll_mouse reads the mouse: answers the button state and fills x and
// y, as SDL_GetMouseState does.
using MouseSource = std::function<Uint8(int* x, int* y)>;
// Installs a source; an empty one puts SDL_GetMouseState back.
void set_mouse_source(MouseSource source);

// Reads the mouse through the source without taking a sample (the OBJECT
// view's tabs read it this way before the step's sample).
Uint8 read_mouse(int* x, int* y);

// Takes one sample: the current one becomes the previous one, the event
// queue is pumped and the source read. Called once per fixed step, before
// any pane's cycle of that step.
void poll_mouse();

// With QRV2_TRACE_UI set, the editor writes what it takes in to stderr
// ("Qrv2 trace: mouse X Y BUTTONS" when a sample differs from the last,
// "Qrv2 trace: dialog open|closed TITLE" around a modal dialog's loop), so
// that window tests wait for it to see a press instead of guessing how long
// a step takes.
bool is_tracing_ui();

// The button (mouse_left or mouse_right) is down now and was up before.
bool is_fresh_press(Uint32 button);

// Position for a w by h box whose top edge is centred on the mouse, kept on
// the screen as keep_on_screen does.
void place_at_mouse(int w, int h, int* x, int* y);

// Moves the w by h box at x, y onto the screen where it fits; a box larger
// than the screen starts at its left or top edge.
void keep_on_screen(int w, int h, int* x, int* y);

}  // namespace qrv2
