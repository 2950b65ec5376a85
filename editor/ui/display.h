// What the toolkit reads of the program's settings and display state: the
// screen's size and depth, the off-screen surface flags, the loop step, and
// the screen surface with its full-screen flag.
#pragma once

#include <SDL/SDL.h>

namespace qrv2 {

int ui_screen_width();
int ui_screen_height();
int ui_screen_depth();
Uint32 ui_surface_flags();
Uint32 ui_loop_step();
SDL_Surface* ui_screen();
bool ui_full_screen();

// Inverts the full-screen flag, restarts the video subsystem and sets the
// program's video mode again; false (and no screen) when video does not
// come back.
bool ui_restart_video();

}  // namespace qrv2
