/*
 * Writes and reads the replay file's text lines with stdio. The header writers put out an identity
 * line (local runs only), a count line and one block per recordable player. Each cycle then
 * appends a NEWCYCLE block of InputState records, and finish_replay appends END. A recording goes
 * to a temporary file from open_replacement, and finish_replacement puts it at the path only when
 * the recording ends. The readers take the same parts in the same order: identity, counts, each
 * player block and then its keys, then the cycle blocks.
 */
#include "editor/testplay/protocol/replay_file.h"

#include "editor/testplay/protocol/Network.h"
#include "foundation/file_saving.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "runtime/InputState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qrv2 {

namespace {

// One blank-separated word of at most 79 characters; a longer one is read
// whole but answers false, so that it matches no keyword.
bool read_word(std::FILE* file, char word[80])
{
    if (std::fscanf(file, "%79s", word) != 1) return false;
    // Peeking at the next character tells whether %79s stopped at a blank or at its width limit; a
    // blank or the end of the file means the word was whole.
    int next = std::fgetc(file);
    if (next == EOF) return true;
    std::ungetc(next, file);
    if (next == ' ' || next == '\n' || next == '\t' || next == '\r') return true;
    // The word was cut at 79 characters, so the rest is skipped and the next read starts at the
    // following word; answering false keeps the cut prefix from matching a keyword.
    while (next != EOF && next != ' ' && next != '\n' && next != '\t' && next != '\r')
        next = std::fgetc(file);
    return false;
}

}  // namespace

bool is_recordable(const Player* player)
{
    // write_replay_player dereferences all four pointers, so this check is what keeps it from
    // reaching a null.
    return player && player->avatar && player->room && player->map;
}

void write_replay_identity(std::FILE* file, const Game& game)
{
    std::fprintf(file, "%u %u\n", static_cast<unsigned>(game.id_high),
                 static_cast<unsigned>(game.id_low));
}

void write_replay_counts(std::FILE* file, int players, int records)
{
    std::fprintf(file, "%i %i\n", players, records);
}

void write_replay_player(std::FILE* file, const Player& player)
{
    std::fprintf(file, "%s\n", quoted(player.avatar->name).c_str());
    std::fprintf(file, "%s\n", quoted(player.name).c_str());
    // The start room is written by its grid position, not by a name.
    std::fprintf(file, "%i %i\n", player.room->pos_x(), player.room->pos_y());
    std::fprintf(file, "%s\n", quoted(player.map->name).c_str());
    std::fprintf(file, "%i %i %i %i %f\n", player.x, player.y, player.w, player.h,
                 static_cast<double>(player.zoom));
    // The interface line is either the INTERFACE keyword followed by a quoted name or a bare
    // NOINTERFACE, and read_replay_player tells the two apart by the first word.
    if (player.interface)
        std::fprintf(file, "INTERFACE %s\n", quoted(player.interface->name).c_str());
    else
        std::fprintf(file, "NOINTERFACE\n");
    const int* k = player.keys;
    std::fprintf(file, "%i %i %i %i %i %i %i %i\n", k[0], k[1], k[2], k[3], k[4], k[5], k[6],
                 k[7]);
}

void write_local_replay_header(std::FILE* file, const Game& game, const List<Player>& players)
{
    // The count line comes before the blocks, so counting has to happen first. Both loops use the
    // same filter, so the count matches the blocks: three players, one without an avatar, give the
    // line "2 1" and two blocks.
    int written = 0;
    for (int i = 0; i < players.length(); i++)
        if (is_recordable(players.at(i))) written++;
    write_replay_identity(file, game);
    write_replay_counts(file, written, 1);
    for (int i = 0; i < players.length(); i++)
        if (is_recordable(players.at(i))) write_replay_player(file, *players.at(i));
}

void write_network_replay_header(std::FILE* file, const Network& network)
{
    // Every player of the session by id: a computer that left, or a
    // player id never used, leaves a gap that must not hide the players
    // above it.
    std::vector<const Player*> players;
    auto gather = [&players](const Computer* computer) {
        for (int i = 0; i < computer->players.length(); i++)
            if (is_recordable(computer->players.at(i))) players.push_back(computer->players.at(i));
    };
    for (int i = 0; i < network.computers.length(); i++) gather(network.computers.at(i));
    // The server and the local computer may be missing from computers. Local is skipped when it is
    // the server, so the same players are not gathered twice.
    if (network.server && !network.computers.contains(network.server)) gather(network.server);
    if (network.local != network.server && !network.computers.contains(network.local))
        gather(network.local);
    // stable_sort keeps the gather order among players with equal ids.
    std::stable_sort(players.begin(), players.end(),
                     [](const Player* a, const Player* b) { return a->id < b->id; });
    // One record per computer: the listed ones plus one, minus one when the server is among them.
    // For example, two listed clients without the server give 3 records.
    int computers = network.computers.length() + 1;
    if (network.server && network.computers.contains(network.server)) computers--;
    write_replay_counts(file, static_cast<int>(players.size()), computers);
    for (const Player* player : players) write_replay_player(file, *player);
}

void write_replay_cycle(std::FILE* file, InputState* const* inputs, int count)
{
    std::fprintf(file, "NEWCYCLE\n");
    // Each record writes itself in InputState's text form, so the reader must pass the inputs in
    // this same order.
    for (int i = 0; i < count; i++) inputs[i]->save(file);
}

void write_replay_end(std::FILE* file)
{
    std::fprintf(file, "END\n");
}

std::FILE* open_replay_for_writing(const char* path, std::string* temp)
{
    // A null or empty path means no recording, and null comes back without a message.
    if (!path || !*path) return nullptr;
    std::FILE* file = open_replacement(followed_links(path), temp);
    // The run goes on without a recording; nothing else would say so.
    if (!file)
        std::fprintf(stderr, "The replay %s cannot be recorded: %s\n", path,
                     std::strerror(errno));
    return file;
}

bool finish_replay(std::FILE* file, const std::string& temp, const char* path)
{
    // END is written before finish_replacement closes the file, so a replay that is kept always
    // ends with it.
    write_replay_end(file);
    const bool kept = finish_replacement(file, temp, followed_links(path), true);
    if (!kept)
        std::fprintf(stderr, "The replay %s was not saved; the file of that name is as it was\n",
                     path);
    return kept;
}

ReplayRefusal read_replay_identity(std::FILE* file, const Game& game)
{
    unsigned high = 0, low = 0;
    if (std::fscanf(file, "%u %u", &high, &low) != 2) return ReplayRefusal::UNREADABLE;
    return high == game.id_high && low == game.id_low ? ReplayRefusal::NONE
                                                      : ReplayRefusal::OTHER_GAME;
}

bool read_replay_counts(std::FILE* file, int* players, int* records)
{
    int p = 0, r = 0;
    if (std::fscanf(file, "%i %i", &p, &r) != 2) return false;
    // Negative counts, and a record count above max_replay_records, are refused, so a caller that
    // sizes its arrays from them gets a value in range.
    if (p < 0 || r < 0 || r > max_replay_records) return false;
    *players = p;
    *records = r;
    return true;
}

bool read_replay_player(std::FILE* file, ReplayPlayer* out)
{
    if (!read_quoted(file, out->avatar) || !read_quoted(file, out->name)) return false;
    if (std::fscanf(file, "%i %i", &out->room_x, &out->room_y) != 2) return false;
    if (!read_quoted(file, out->map)) return false;
    if (std::fscanf(file, "%i %i %i %i %f", &out->x, &out->y, &out->w, &out->h, &out->zoom) != 5)
        return false;
    // Any word other than a whole INTERFACE reads as no interface, including NOINTERFACE and an
    // overlong word. Only a failed read that stored nothing fails the block.
    char word[80] = {};
    bool whole = read_word(file, word);
    if (!whole && word[0] == '\0') return false;
    out->has_interface = whole && std::strcmp(word, "INTERFACE") == 0;
    if (out->has_interface && !read_quoted(file, out->interface)) return false;
    return true;
}

bool read_replay_keys(std::FILE* file, int keys[8])
{
    // Read straight into the keys: a short line keeps the keys it did read.
    return std::fscanf(file, "%i %i %i %i %i %i %i %i", &keys[0], &keys[1], &keys[2], &keys[3],
                       &keys[4], &keys[5], &keys[6], &keys[7]) == 8;
}

bool read_replay_cycle_marker(std::FILE* file)
{
    char word[80] = {};
    // An overlong word answers false even if its first 79 characters spell the marker.
    return read_word(file, word) && std::strcmp(word, "NEWCYCLE") == 0;
}

bool read_replay_cycle(std::FILE* file, InputState* const* inputs, int count)
{
    if (!read_replay_cycle_marker(file)) return false;
    for (int i = 0; i < count; i++)
        if (!inputs[i]->load(file)) return false;
    return true;
}

}  // namespace qrv2
