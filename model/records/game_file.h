// Reading and writing whole game files by path, for the programs that open
// and save games (the editor and the player).
#pragma once

#include "model/script/script_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// What a load of a game file found wrong: where reading stopped, for a file
// that did not read, what its scripts left out or failed on, for a file
// that read and for one that did not, and which images did not load, for a
// file that read.
struct GameLoadReport {
    int failed_line = 0;                  // 1-based; 0 after a success or when the file did not open
    bool ended_early = false;             // a file that did not read was cut short: failed_line is its last
    std::string inside;                   // what was being read when it stopped (Game::load)
    std::vector<ScriptNote> script_notes;  // in file order, the first ScriptNotes::kept
    int more_notes = 0;                   // beyond those
    std::vector<std::string> missing_images;  // paths of the tile sources without image, in file order
};

// Reads the game file at path into a new game. Null when the file does not
// open, is no regular file (open_regular_file) or does not read; no game of
// the caller is touched either way. When report is given, it says where a
// file that did not read stopped, and inside what (for a file cut short,
// its last line), and what the scripts lost, so that messages can name it.
std::unique_ptr<Game> load_game_file(const char* path, GameLoadReport* report = nullptr);

// Writes on stderr, each after "program: path:line: " (the path as
// printable_text shows it), what the scripts of a game file lost and, when
// it did not read (loaded false), where reading stopped (0: no line known)
// or where the file ended too early.
void report_load(const char* program, const char* path, const GameLoadReport& report,
                 bool loaded);

// The one line a message box shows: for a load that failed, "Error loading
// file: " and its likely reason with its line (the end of a file cut short
// first of all); for one that read but lost
// parts of its scripts, the first of them with its line; empty otherwise.
std::string load_message(const GameLoadReport& report, bool loaded);

// The one line a message box shows for a game that read with images that
// did not load: the first tile source's path and how many more; empty when
// every image loaded.
std::string image_message(const GameLoadReport& report);

}  // namespace qrv2
