// The player program, Qrv2Engine: lists the game files of the working
// directory, lets the user choose one when there are several, and plays it.
#pragma once

namespace qrv2 {

// The program's entry point. 0 when the game ended or the user quit, 1
// after one line on the standard error stream saying what failed: no game
// file, SDL or its audio device that cannot start, a game file that does
// not open or does not read (named, with the line where reading stopped),
// or a game whose video mode cannot be had. A failure is never silent, so
// that the person and the shell or launcher that started the player can
// tell a failed start from a game played to its end.
int player_main();

}  // namespace qrv2
