// The replay file's lines: identity, counts, player blocks and cycle blocks,
// written by local runs and by network sessions, read back by a test run;
// the records of a cycle block are InputState's own text form. Readers never
// read past what a line holds and answer false at the first part that does
// not read.
#pragma once

#include "foundation/List.h"

#include <cstdio>
#include <string>

namespace qrv2 {

class Game;
class InputState;
class Network;
struct Player;

// One player block as the file holds it.
struct ReplayPlayer {
    std::string avatar;     // the avatar object type's name
    std::string name;       // the player's name
    int room_x = 0;         // the start room's grid column and row on its map
    int room_y = 0;
    std::string map;        // the start map's name
    int x = 0, y = 0;       // viewport; stored by the view as signed 16-bit
    int w = 0, h = 0;       // and unsigned 16-bit
    float zoom = 1.0f;
    bool has_interface = false;
    std::string interface;  // when has_interface
    int keys[8] = {};       // KeySlot order
};

// Largest record count a header may announce: a server and 256 clients.
constexpr int max_replay_records = 257;

// Writing. The local variant opens with the identity line, the network
// variant does not.
void write_replay_identity(std::FILE* file, const Game& game);
void write_replay_counts(std::FILE* file, int players, int records);
// A player takes part in a run, and in its recording, only with an avatar,
// a start map and a start room.
bool is_recordable(const Player* player);
// A recordable player's block.
void write_replay_player(std::FILE* file, const Player& player);
// The local variant's header: the identity line, the count line (the
// recordable players, one record) and their blocks in list order.
void write_local_replay_header(std::FILE* file, const Game& game, const List<Player>& players);
// The network variant's header: the count line (the players, one record per
// computer) and every player of the session in ascending id order, whatever
// gaps the ids have. Players without an avatar or start room are left out
// and not counted, so the count always matches the blocks.
void write_network_replay_header(std::FILE* file, const Network& network);
// "NEWCYCLE" and the records in order.
void write_replay_cycle(std::FILE* file, InputState* const* inputs, int count);
void write_replay_end(std::FILE* file);
// A recording is written to a new temporary file of its own beside path
// (open_replacement; its name in *temp; null when it cannot be made) and
// takes path's place only when it ends: finish_replay writes "END",
// flushes, syncs and closes the file and renames it over path; false, with
// the temporary file removed and path as it was, when any of that fails.
// Of two recordings to one path, the last to end is the one left there.
// The caller owns the file between the two.
std::FILE* open_replay_for_writing(const char* path, std::string* temp);
bool finish_replay(std::FILE* file, const std::string& temp, const char* path);

// Why a play-back takes nothing of a replay file: NONE when it takes the
// file; UNREADABLE when there is no file to read or its header does not
// read; OTHER_GAME when its identity words are not the game's; NO_PLACE
// when a player's map, room or interface is not in the game (edited since).
enum class ReplayRefusal : int { NONE = 0, UNREADABLE = 1, OTHER_GAME = 2, NO_PLACE = 3 };

// Reading. The identity line: NONE when it holds the game's words,
// UNREADABLE when it does not read as two words, OTHER_GAME otherwise. The
// counts read and lie within 0 to max_replay_records.
ReplayRefusal read_replay_identity(std::FILE* file, const Game& game);
bool read_replay_counts(std::FILE* file, int* players, int* records);
// A player block up to its interface (the three names, room, map, viewport
// and the interface word with its name); the keys come apart so that a
// reader can place the player before it reads them.
bool read_replay_player(std::FILE* file, ReplayPlayer* out);
bool read_replay_keys(std::FILE* file, int keys[8]);
// The next word is "NEWCYCLE" (words longer than 79 characters are not).
bool read_replay_cycle_marker(std::FILE* file);
// A cycle block: its marker, then the records in order; false at the first
// part that does not read (the records before it keep what they read).
bool read_replay_cycle(std::FILE* file, InputState* const* inputs, int count);

}  // namespace qrv2
