// The editor program's entry point and its main loop.
#pragma once

#include "editor/shell/PaneMakers.h"

namespace qrv2 {

class Application;

// Starts SDL with the editor's settings, opens fonts/lucon.ttf, builds the
// Application through makers and runs the main loop until F12, closing the
// window or QUIT. 0 then; 1 after one line on the standard error stream when
// SDL, the video mode, the audio device or the font cannot be had, or when a
// loop loses the screen.
int editor_main(const PaneMakers& makers);

// The main loop over app and display_state().screen, reading time from the
// toolkit's clock: 0 when the user ended it, 1 after a line on the standard
// error stream when there is no screen to draw on.
int run_editor_loop(Application& app);

}  // namespace qrv2
