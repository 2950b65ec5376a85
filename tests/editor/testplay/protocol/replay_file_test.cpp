/*
 * Checks the plain-text replay format of test play. A player block holds the quoted avatar, the
 * quoted name, the room's grid cell, the map, the viewport and zoom, an optional INTERFACE line
 * and eight key codes, and it must read back exactly as written. Other tests check the bounds on
 * the count line, the check of the game identity, the NEWCYCLE marker and the network header that
 * lists players by id. The rest check that a recording goes to a temporary file beside the old
 * replay, which finish_replay puts in its place only if every write succeeded.
 */
#include "editor/testplay/protocol/replay_file.h"

#include "editor/testplay/protocol/Network.h"
#include "runtime/InputState.h"
#include "tests/editor/testplay/protocol/testplay_game.h"
#include "tests/support/TempDir.h"
#include "tests/support/file_limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace qrv2 {
namespace {

using test::TempDir;
using test::TestPlayGame;

std::FILE* open_text(TempDir& dir, const std::string& text)
{
    // The text is written to replay.rpl inside the given TempDir, and the file is opened for
    // reading; the caller closes it.
    return std::fopen(dir.write("replay.rpl", text).c_str(), "r");
}

TEST(ReplayFile, player_blocks_read_back_as_written)
{
    // Each case varies what the writer must quote, sign or format: quotes and backslashes in the
    // name, a negative x, a small zoom, an empty name, and whether an INTERFACE line appears.
    struct Case {
        const char* name;
        const char* player_name;
        bool with_interface;
        int x;
        float zoom;
    };
    const Case cases[] = {
        {"blanks", "the first player", false, 10, 1.0f},
        {"quotes and backslashes", "say \"hi\" \\ bye\\", true, 0, 2.5f},
        {"negative viewport x", "left", false, -120, 1.0f},
        {"smallest zoom", "far", true, 3, 0.125f},
        {"empty name", "", false, 0, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayGame world;
        Player* player = world.add_player(c.player_name);
        player->interface = c.with_interface ? world.panel : nullptr;
        player->x = static_cast<std::int16_t>(c.x);
        player->zoom = c.zoom;
        // Slot 6 gets a code that no default key holds, so the key line is seen to carry each slot
        // as it is and not a fixed list.
        player->keys[6] = 5000;
        TempDir dir;
        std::string path = dir.file("block.rpl");
        std::FILE* out = std::fopen(path.c_str(), "w");
        write_replay_player(out, *player);
        std::fclose(out);

        std::FILE* in = std::fopen(path.c_str(), "r");
        ReplayPlayer block;
        ASSERT_TRUE(read_replay_player(in, &block));
        int keys[8] = {};
        ASSERT_TRUE(read_replay_keys(in, keys));
        char rest[8];
        // EOF here shows that the player block and its key line are the whole file, with no
        // trailing tokens.
        EXPECT_EQ(std::fscanf(in, "%7s", rest), EOF);
        std::fclose(in);

        // Apart from the varied fields, every value comes from TestPlayGame::add_player and the
        // fixture's one room at cell 1, 2 of "level one".
        EXPECT_EQ(block.avatar, "hero");
        EXPECT_EQ(block.name, c.player_name);
        EXPECT_EQ(block.room_x, 1);
        EXPECT_EQ(block.room_y, 2);
        EXPECT_EQ(block.map, "level one");
        EXPECT_EQ(block.x, c.x);
        EXPECT_EQ(block.y, 20);
        EXPECT_EQ(block.w, 200);
        EXPECT_EQ(block.h, 150);
        EXPECT_EQ(block.zoom, c.zoom);
        EXPECT_EQ(block.has_interface, c.with_interface);
        if (c.with_interface) {
            EXPECT_EQ(block.interface, "panel \"one\"");
        }
        for (int k = 0; k < 8; k++) EXPECT_EQ(keys[k], player->keys[k]);
    }
}

TEST(ReplayFile, player_block_lines_are_those_of_the_format)
{
    TestPlayGame world;
    Player* player = world.add_player("a \"b\"");
    player->x = -5;
    player->zoom = 0.125f;
    player->interface = world.panel;
    TempDir dir;
    std::string path = dir.file("block.rpl");
    std::FILE* out = std::fopen(path.c_str(), "w");
    write_replay_player(out, *player);
    std::fclose(out);
    // Shows the exact layout: each string is quoted with inner quotes escaped; then come the grid
    // cell line, the map, "x y w h zoom" with zoom printed to six decimals, INTERFACE only when
    // the player has one, and the key codes in slot order.
    EXPECT_EQ(TempDir::read(path),
              "\"hero\"\n\"a \\\"b\\\"\"\n1 2\n\"level one\"\n-5 20 200 150 0.125000\n"
              "INTERFACE \"panel \\\"one\\\"\"\n276 275 273 274 32 109 0 0\n");
}

// The first number is the player count and the second the record count; the record count may reach
// 257, a server and 256 clients, and neither may be negative.
TEST(ReplayFile, counts_outside_a_server_and_256_clients_do_not_read)
{
    struct Case {
        const char* text;
        bool reads;
    };
    const Case cases[] = {
        {"0 0", true},   {"3 257", true},        {"1 258", false},  {"1 -1", false},
        {"-1 1", false}, {"1 1000000000", false}, {"END", false},   {"2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        std::FILE* in = open_text(dir, c.text);
        int players = -7, records = -7;
        EXPECT_EQ(read_replay_counts(in, &players, &records), c.reads);
        if (!c.reads) {
            // A failed read leaves the record count untouched, so a caller's value survives a
            // refused line.
            EXPECT_EQ(records, -7);
        }
        std::fclose(in);
    }
}

TEST(ReplayFile, identity_must_match_the_game)
{
    TestPlayGame world;
    struct Case {
        const char* text;
        ReplayRefusal refusal;
    };
    // The identity line is the game's id_high and id_low in decimal (0x12345678 is 305419896); one
    // unit off in id_low is already another game.
    const Case cases[] = {
        {"305419896 4000000000\n", ReplayRefusal::NONE},
        {"305419896 4000000001\n", ReplayRefusal::OTHER_GAME},
        {"1 1\n", ReplayRefusal::OTHER_GAME},
        // a network recording: its count line is no identity
        {"2 3\n\"hero\"\n", ReplayRefusal::OTHER_GAME},
        {"305419896\n", ReplayRefusal::UNREADABLE},
        {"\x7f\x45LF garbage\n", ReplayRefusal::UNREADABLE},
        {"", ReplayRefusal::UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        std::FILE* in = open_text(dir, c.text);
        EXPECT_EQ(read_replay_identity(in, world.game), c.refusal);
        std::fclose(in);
    }
}

TEST(ReplayFile, cycle_marker_is_the_whole_word_NEWCYCLE)
{
    struct Case {
        std::string text;
        bool marker;
    };
    // Leading blanks are skipped, but the word must end where NEWCYCLE ends: a longer word or a
    // long run of letters after it is no marker.
    const Case cases[] = {
        {"NEWCYCLE\n", true},
        {"  NEWCYCLE", true},
        {"END\n", false},
        {"", false},
        {"NEWCYCLES\n", false},
        {"0 323 323 12\n", false},
        {"NEWCYCLE" + std::string(100, 'X'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        std::FILE* in = open_text(dir, c.text);
        EXPECT_EQ(read_replay_cycle_marker(in), c.marker);
        std::fclose(in);
    }
}

TEST(ReplayFile, network_header_lists_players_by_id_after_the_count_line)
{
    TestPlayGame world;
    Network network(&world.game);
    network.local->id = 0;
    network.server = network.local;
    auto* client = new Computer;
    client->id = 1;
    network.computers.append(client);
    // Ids 1 and 2 went with computers that left: the gap hides nobody.
    Player* second = world.add_player("second");
    // Player ids are out of computer order on purpose: "first" (id 0) sits on the client and
    // "second" (id 3) on the server, and the header must still list "first" before "second".
    second->id = 3;
    Player* first = world.add_player("first");
    first->id = 0;
    // Both players are taken out of the fixture's list so that each one sits only in its
    // computer's list.
    world.players.remove_item(second);
    world.players.remove_item(first);
    network.local->players.append(second);
    client->players.append(first);

    TempDir dir;
    std::string path = dir.file("net.rpl");
    std::FILE* out = std::fopen(path.c_str(), "w");
    write_network_replay_header(out, network);
    std::fclose(out);

    std::FILE* in = std::fopen(path.c_str(), "r");
    int players = 0, records = 0;
    // Here the count line holds two players and two records, one for the server and one for the
    // client.
    ASSERT_TRUE(read_replay_counts(in, &players, &records));
    EXPECT_EQ(players, 2);
    EXPECT_EQ(records, 2);
    ReplayPlayer block;
    int keys[8];
    ASSERT_TRUE(read_replay_player(in, &block));
    EXPECT_EQ(block.name, "first");
    // The key line has to be read before the next block starts.
    ASSERT_TRUE(read_replay_keys(in, keys));
    ASSERT_TRUE(read_replay_player(in, &block));
    EXPECT_EQ(block.name, "second");
    std::fclose(in);
    // The header starts with the bare count line and no identity line, which is why
    // read_replay_identity refuses it as OTHER_GAME.
    EXPECT_EQ(TempDir::read(path).substr(0, 4), "2 2\n");
}

TEST(ReplayFile, a_recording_takes_the_old_ones_place_only_when_it_ends)
{
    TempDir dir;
    std::string path = dir.write("default.rpl", "old run\n");
    std::string temp;
    std::FILE* file = open_replay_for_writing(path.c_str(), &temp);
    ASSERT_NE(file, nullptr);
    // rfind(path, 0) == 0 means the temporary name begins with the replay's own path, so it is
    // made in the same folder.
    EXPECT_EQ(temp.rfind(path, 0), 0u) << "beside it";
    std::fprintf(file, "0 1\nNEWCYCLE\n");
    std::fflush(file);
    EXPECT_EQ(TempDir::read(path), "old run\n") << "untouched while recording";
    ASSERT_TRUE(finish_replay(file, temp, path.c_str()));
    // finish_replay appends END and moves the temporary file over the replay.
    EXPECT_EQ(TempDir::read(path), "0 1\nNEWCYCLE\nEND\n");
    EXPECT_EQ(std::fopen(temp.c_str(), "r"), nullptr) << "no temporary file left";

    // A disk that fills up partway: the last good recording stays.
    file = open_replay_for_writing(path.c_str(), &temp);
    ASSERT_NE(file, nullptr);
    bool finished;
    {
        test::FileSizeLimit full_disk(4096);
        // 2000 cycles of 18 bytes each come to 36000 bytes, far past the 4096-byte cap, so the
        // writes fail partway.
        for (int cycle = 0; cycle < 2000; cycle++) std::fprintf(file, "NEWCYCLE\n0 0 0 0\n");
        finished = finish_replay(file, temp, path.c_str());
    }
    // A failed finish still removes the temporary file and leaves the earlier finished replay as
    // it was.
    EXPECT_FALSE(finished);
    EXPECT_EQ(TempDir::read(path), "0 1\nNEWCYCLE\nEND\n");
    EXPECT_EQ(std::fopen(temp.c_str(), "r"), nullptr);

    // A folder that does not exist: no recording, nothing made.
    EXPECT_EQ(open_replay_for_writing(dir.file("missing/default.rpl").c_str(), &temp), nullptr);
}

// Two editors in one folder record to one name: each recording is written
// apart from the other, each is told whether it reached the file, and the
// last to end is the replay left there, with the old one's permissions.
TEST(ReplayFile, two_recordings_of_one_name_each_keep_their_own_and_the_last_to_end_stays)
{
    namespace fs = std::filesystem;
    for (const bool first_ends_first : {true, false}) {
        SCOPED_TRACE(first_ends_first ? "the first ends first" : "the second ends first");
        TempDir dir;
        const std::string path = dir.write("default.rpl", "old run\n");
        // The old replay gets mode 0640 so the test can see that the replacing file takes over
        // those permissions.
        fs::permissions(path, fs::perms(0640));
        struct Recording {
            std::string temp;
            std::FILE* file;
            const char* run;
        };
        Recording first{"", nullptr, "0 1\nNEWCYCLE\n"}, second{"", nullptr, "0 1\n"};
        for (Recording* r : {&first, &second}) {
            r->file = open_replay_for_writing(path.c_str(), &r->temp);
            ASSERT_NE(r->file, nullptr);
        }
        // Both recordings are open at once; distinct temporary names keep one from writing into
        // the other.
        EXPECT_NE(first.temp, second.temp);
        for (Recording* r : {&first, &second}) std::fputs(r->run, r->file);
        Recording& early = first_ends_first ? first : second;
        Recording& late = first_ends_first ? second : first;
        EXPECT_TRUE(finish_replay(early.file, early.temp, path.c_str()));
        EXPECT_EQ(TempDir::read(path), std::string(early.run) + "END\n");
        EXPECT_TRUE(finish_replay(late.file, late.temp, path.c_str()));
        EXPECT_EQ(TempDir::read(path), std::string(late.run) + "END\n");
        EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
        // Only the replay itself is left in the folder: both temporary files are gone.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "no temporary file left";
    }
}

}  // namespace
}  // namespace qrv2
