// The editor program's entry point and its main loop.
#pragma once

#include "editor/shell/PaneMakers.h"

#include <string>

namespace qrv2 {

class Application;

// Starts SDL with the editor's settings, opens fonts/lucon.ttf, builds the
// Application through makers and runs the main loop until F12, closing the
// window or QUIT. 0 then; 1 after one line on the standard error stream when
// SDL, the video mode, the audio device or the font cannot be had, or when a
// loop loses the screen.
int editor_main(const PaneMakers& makers);

// The main loop over app and display_state().screen, reading time from the
// toolkit's clock and resting through its rest while no step is due; a step
// is drawn when events came since the last frame or Application::needs_frame
// says so. 0 when the user ended it (F12 or QUIT, asked first when the game
// has unsaved changes), 1 after lines on the standard error stream when
// there is no screen to draw on, the unsaved game then saved by
// save_recovered_game.
int run_editor_loop(Application& app);

// The n-th (from 1) name under which a game last in the file game_path is
// recovered: beside it, "name.recovered.qv2", then "name.recovered-2.qv2"
// and so on; "untitled..." in the working folder for a game never saved.
std::string recovered_game_path(const std::string& game_path, int n);
// Writes the Application's game to the first recovered name that names no
// file yet (never over any file); the path written, or empty on failure.
std::string save_recovered_game(const Application& app);

}  // namespace qrv2
