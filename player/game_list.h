// The platform layer of the player: the game files of a folder.
#pragma once

#include "foundation/List.h"

namespace qrv2 {

// Appends to names (an owning list of texts made with new[]) the name of
// every entry of folder whose name ends in ".qv2" and that is a regular file
// (through links: no folder, FIFO, device or broken link), in byte order so
// that every machine lists them alike. Nothing when the folder cannot be
// listed.
void list_game_files(const char* folder, List<char>* names);

}  // namespace qrv2
