// The player program, Qrv2Engine: lists the game files of the working
// directory, lets the user choose one when there are several, and plays it.
#pragma once

#include "foundation/List.h"

#include <string>

namespace qrv2 {

// The program's entry point. 0 when the game ended or the user quit, 1
// after one line on the standard error stream saying what failed: no game
// file, SDL or its audio device that cannot start, a game file that does
// not open or does not read (named, with the line where reading stopped),
// or a game whose video mode cannot be had. A failure is never silent, so
// that the person and the shell or launcher that started the player can
// tell a failed start from a game played to its end.
int player_main();

// The selection menu over games (one at least) on the display state's
// screen, under "Select one game:": Up and Down move, Return or Space
// choose (chosen gets the listed name), F12 or closing the window end it
// without a choice (chosen stays empty), Alt+Return toggles full screen.
// False, after its line on stderr, when the video mode cannot be set again.
bool choose_game(List<char>& games, std::string* chosen);

}  // namespace qrv2
