// Reading and writing whole game files by path, for the programs that open
// and save games (the editor and the player).
#pragma once

#include <cstdint>
#include <memory>

namespace qrv2 {

class Game;

// The identity high word that a save writes: one byte each, from the
// highest, of the number of maps, of rooms over all maps, of object types
// and of tiles over all banks, each modulo 256. Replays and network play
// compare it (with the low word, the save's tick count) to tell games apart.
std::uint32_t game_identity_high(const Game& game);

// Writes game to a new temporary file in the folder of path and renames it
// over path only after a complete, flushed, synced and closed write; on any
// failure the temporary file is removed, path keeps its old contents and the
// answer is false. A path that is a symbolic link is followed: the linked
// file is replaced and the link stays. A game holding a name that would not
// read back (Game::save) is a failure too.
bool save_game_file(const Game& game, const char* path);

// Reads the game file at path into a new game. Null when the file does not
// open, is no regular file (open_regular_file) or does not read; no game of
// the caller is touched either way. When failed_line is given, a file that
// does not read sets it to the 1-based line at which reading stopped (the
// line after the last for a file cut short), so that messages can name it;
// it is 0 after a success and when the file does not open.
std::unique_ptr<Game> load_game_file(const char* path, int* failed_line = nullptr);

// Writes on stderr, after "program: ", where a game file that opened did not
// read: path and failed_line as load_game_file set it (0: no line known).
void report_load_failure(const char* program, const char* path, int failed_line);

}  // namespace qrv2
