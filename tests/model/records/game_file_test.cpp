/*
 * Checks the text game file end to end: Game::save and Game::load on streams, and the
 * load_game_file and save_game_file wrappers with their GameLoadReport, load_message and
 * report_load. Helper functions write a game into an in-memory sink, read text back through a
 * stream, and split a saved text into lines so tests can cut or edit it at a chosen line. Sections
 * assembles a minimal file in the reader's section order so one section can be swapped for
 * hand-written text. GameFixture builds a game using every record kind inside a temporary working
 * folder that holds its tile image. Round trips compare texts with the ID_LOW number blanked,
 * since the tests expect every other byte of a save to repeat.
 */
#include "model/records/game_file.h"

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/records/Sample.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "model/records/TileSource.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "tests/model/records/test_media.h"
#include "tests/model/records/world_fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/file_limits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qrv2 {
namespace {

using test::TextFile;
using test::TextSink;

// Writes the game with Game::save into a TextSink and returns whatever text it holds; a failed
// save is recorded as a test failure, but the text is still returned so the comparison that
// follows shows it.
std::string saved_game(const Game& game)
{
    TextSink sink;
    EXPECT_TRUE(game.save(sink.get()));
    return sink.text();
}

// The text with the ID_LOW line's number (the save's tick count) blanked.
std::string without_low_word(std::string text)
{
    // "ID_LOW " is seven characters, so the number starts at at + 7; for "ID_HIGH 0\nID_LOW
    // 1234\n", at is 10, end is 21 and the four digits from 17 become "#". Without a line end
    // after it, end is npos and replace clamps the count, so everything after "ID_LOW " becomes
    // "#".
    size_t at = text.find("ID_LOW ");
    // A text with no ID_LOW line, such as an empty one, comes back unchanged so that comparisons
    // still show it whole.
    if (at == std::string::npos) return text;
    size_t end = text.find('\n', at);
    return text.replace(at + 7, end - at - 7, "#");
}

// Hands the text to Game::load as a stream through TextFile and returns its result, so a test can
// load into a Game it inspects afterwards.
bool loads(const std::string& text, Game& game)
{
    TextFile file(text);
    return game.load(file.get());
}

// Splits at each '\n': "a\nb" gives {"a", "b"}, "a\n" gives only {"a"}, "a\n\n" gives {"a", ""},
// and an empty text gives no lines, so a final line end never adds an empty line.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Each line end found closes the line that began at start, and the next search starts just
    // past it.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // Only a nonempty tail without a line end becomes one more line.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A saved text by its lines, for the tests that cut or edit it at a line.
struct TextLines {
    // Keeps the lines without their '\n'; first_lines puts one back after every line, including a
    // last line that had none.
    explicit TextLines(const std::string& text) : lines(lines_of(text)) {}
    // The 1-based number of the first line that opens with start.
    int line_of(const std::string& start) const
    {
        // The prefix compare fails for lines shorter than start and the lowest matching line wins,
        // so for "ROOMS " it is the first map's room count.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].compare(0, start.size(), start) == 0) return static_cast<int>(i) + 1;
        // A missing start marks the test failed but returns 0 rather than stopping, so the caller
        // goes on with a line number that no real line has.
        ADD_FAILURE() << "no line opens with " << start;
        return 0;
    }
    // Lines 1 to n with their line ends, then part of the next one.
    std::string first_lines(int n, const std::string& part = "") const
    {
        // With lines {"A", "B", "C"}, first_lines(2, "C") is "A\nB\nC", the file cut inside its
        // third line; n must not exceed the number of lines.
        std::string out;
        for (int i = 0; i < n; ++i) out += lines[i] + "\n";
        return out + part;
    }
    std::vector<std::string> lines;
};

// A game file built section by section; each field holds a section's count
// line and records.
struct Sections {
    // The defaults make an empty game that loads: both identity words zero and every count zero.
    std::string identity = "ID_HIGH 0\nID_LOW 0\n";
    std::string tile_sources = "TILE_SOURCES 0\n";
    std::string banks = empty_banks();
    std::string samples = "SAMPLES 0\n";
    std::string objects = "OBJECTS 0\n";
    std::string gvariables = "GVARIABLES 0\n";
    std::string maps = "MAPS 0\n";
    std::string interfaces = "INTERFACES 0\n";
    // A script is written as one action; NONE is the one a new game writes here too.
    std::string game_script = "NONE\n";
    std::string avariables = "AVARIABLES 0\n";
    // The state scripts are a bare count with no keyword, then that many scripts; here one NONE.
    std::string states = "1\nNONE\n";

    static std::string empty_banks()
    {
        std::string out;
        // Each "TILES 0\n" is eight bytes, one per bank; a test drops the first with substr(8) to
        // put its own count for bank 0 in front.
        for (int b = 0; b < Game::bank_count; ++b) out += "TILES 0\n";
        return out;
    }
    std::string text() const
    {
        // The reader takes the sections in exactly this order, so a test that replaces one field
        // changes only that part of the file.
        return identity + tile_sources + banks + samples + objects + gvariables + maps +
               interfaces + game_script + avariables + states;
    }
};

// The sixteen speed and alignment lines that end a room record.
std::string plane_speeds()
{
    std::string out;
    // Sixteen identical lines, one per plane, with no count line before them.
    for (int p = 0; p < 16; ++p) out += "100 100 0 0\n";
    return out;
}

// Saves a named ObjectType through its own writer, so hand-built files can hold real object type
// records without spelling out their fields; the scratch game is passed to ObjectType::save
// alongside the type.
std::string object_type_record(Game& game, const char* name)
{
    ObjectType type(name);
    TextSink sink;
    type.save(sink.get(), &game);
    return sink.text();
}

TEST(GameFile, new_game_is_written_section_by_section)
{
    Game game;
    // Setting id_high before saving shows the writer does not write this field: the expected file
    // opens with "ID_HIGH 0", the word computed for a game with no maps, rooms, types or tiles.
    game.id_high = 77;
    std::string text = saved_game(game);
    Sections expected;
    expected.identity = "ID_HIGH 0\nID_LOW #\n";
    // A new Game already holds these eight application variables, written in this order with these
    // values, so even an empty game's file has them.
    expected.avariables =
        "AVARIABLES 8\nNAME screen_x\nINTEGER 640\nNAME screen_y\nINTEGER 480\nNAME fps\n"
        "INTEGER 25\nNAME hw_render\nINTEGER 0\nNAME player_plane\nINTEGER 0\n"
        "NAME sfx_atenuation_min\nINTEGER -1\nNAME sfx_atenuation_max\nINTEGER -1\n"
        "NAME state\nINTEGER 0\n";
    EXPECT_EQ(expected.text(), without_low_word(text));
    EXPECT_EQ(77u, game.id_high);  // saving stores nothing

    Game read;
    ASSERT_TRUE(loads(text, read));
    // The loaded game takes the high word from the file, not the 77 the saved game held.
    EXPECT_EQ(0u, read.id_high);
    EXPECT_TRUE(read.tile_sources.is_empty());
    EXPECT_TRUE(read.maps.is_empty());
    EXPECT_TRUE(read.interfaces.is_empty());
    EXPECT_EQ(8, read.application_variables.length());
    EXPECT_TRUE(read.application_variables.get(5)->has_name("sfx_atenuation_min"));
    EXPECT_EQ(-1, read.application_variables.get(5)->int_value);
    ASSERT_EQ(1u, read.state_scripts.size());
    EXPECT_EQ(ActionKind::NONE, read.state_scripts[0]->kind);
    EXPECT_EQ(ActionKind::NONE, read.game_script->kind);
    // Saving the loaded game gives the same text apart from the low word, so nothing was lost or
    // added on the way.
    EXPECT_EQ(without_low_word(text), without_low_word(saved_game(read)));
}

TEST(GameFile, identity_high_word_counts_maps_rooms_types_and_tiles)
{
    Game game;
    for (int i = 0; i < 300; ++i) test::add_tile(game, i % 3 * 100, 1, 1);
    test::add_type(game, "a", nullptr);
    test::add_type(game, "b", nullptr);
    for (int m = 0; m < 3; ++m) {
        auto* map = new Map("m", &game);
        // The first map gets five rooms and the others one each: seven rooms in all.
        for (int r = 0; r < (m == 0 ? 5 : 1); ++r) map->rooms.append(new Room(map));
        game.maps.append(map);
    }
    // One byte per count from the top: 3 maps, 7 rooms, 2 object types, and the 300 tiles as 0x2C,
    // since 300 is 0x12C and only its low byte fits.
    EXPECT_EQ(0x0307022Cu, game_identity_high(game));
    std::string text = saved_game(game);
    // 50790956 is 0x0307022C in decimal, and position 0 means the file opens with that line.
    EXPECT_EQ(0u, text.find("ID_HIGH 50790956\n"));

    Game read;
    ASSERT_TRUE(loads(text, read));
    // The loader keeps the word it read rather than computing one again.
    EXPECT_EQ(0x0307022Cu, read.id_high);
    EXPECT_EQ(0u, game.id_high);  // the saved game keeps its own words
}

TEST(GameFile, identity_words_read_as_unsigned_numbers)
{
    Sections sections;
    // 4294967295 is the largest 32-bit unsigned value, and a leading plus sign is accepted.
    sections.identity = "ID_HIGH 4294967295\nID_LOW +12\n";
    Game game;
    ASSERT_TRUE(loads(sections.text(), game));
    EXPECT_EQ(4294967295u, game.id_high);
    EXPECT_EQ(12u, game.id_low);

    // Each is refused: one past the 32-bit range, a word for a number, a missing ID_LOW line, and
    // no identity lines at all.
    for (const char* identity : {"ID_HIGH 4294967296\nID_LOW 0\n", "ID_HIGH x\nID_LOW 0\n",
                                 "ID_HIGH 1\n", ""}) {
        SCOPED_TRACE(identity);
        sections.identity = identity;
        Game bad;
        EXPECT_FALSE(loads(sections.text(), bad));
    }
}

// A game that uses every record and every field of the file, built in code
// in a working folder that holds its tile image.
class GameFixture : public ::testing::Test {
protected:
    // SetUp runs after the members are constructed, so the working folder is already current when
    // build writes gfx/tiles.bmp and names it by a relative path.
    void SetUp() override { build(game); }

    void build(Game& g)
    {
        // The image lives under the temporary folder; the TileSource below names it relative to
        // the working folder, which WorkingDir made this one.
        std::filesystem::create_directories(dir.path() + "/gfx");
        SDL_Surface* strip = test::make_tile_strip();
        test::save_bmp(strip, dir.path() + "/gfx/tiles.bmp");
        // The strip is freed once saved; source->image, used by the tiles below, comes from the
        // file the TileSource names.
        SDL_FreeSurface(strip);

        auto* source = new TileSource("gfx/tiles.bmp");
        g.tile_sources.append(source);
        // A second source names a file that never exists, so a source without an image is written
        // and must still read back; the round trip checks that both sources come back.
        g.tile_sources.append(new TileSource("gfx/missing.png"));
        // The four tiles go to banks 0, 0, 7 and 255, so bank 0 holds two and placements must name
        // both bank and index to find the others.
        int bank_of[] = {0, 0, 7, 255};
        for (int i = 0; i < 4; ++i) {
            auto* tile = new Tile(0, 0, 16, 16, source->image.get(), source->path);
            // Transparency takes 0, 1, 2, 0 and collision mode 0 to 3, so the four tiles differ in
            // both settings.
            tile->set_transparency(static_cast<TileTransparency>(i % 3), source->image.get());
            tile->set_collision_mode(static_cast<TileCollisionMode>(i), source->image.get());
            g.tile_banks[bank_of[i]].append(tile);
        }
        // The second tile of bank 0 is the one the object types and most placements use.
        Tile* tile = g.tile_banks[0].get(1);

        auto* jump = new Sample("jump", "sfx/jump.wav");
        g.samples.append(jump);
        // A name and a path with blanks in them must survive the file.
        g.samples.append(new Sample("big bang", "sfx/big bang.wav"));

        ObjectType* box = test::add_type(g, "box", tile, 2, 3);
        box->collision_kind = CollisionKind::SOLID;
        box->variables.append(new Variable("weight", 9));
        ObjectType* hero = test::add_type(g, "hero", tile, 8, 15);
        hero->kind = ObjectKind::CHARACTER;
        hero->collision_kind = CollisionKind::CHARACTER;
        // The first state sample points at jump; after a load it must point at the loaded game's
        // own sample.
        hero->state_samples[0] = jump;
        hero->walking_speed = 250;
        hero->variables.append(new Variable("name", "Ann"));
        ObjectType* label = test::add_type(g, "label", tile);
        label->kind = ObjectKind::TEXT;
        label->text_text = copy_text("Score: 0");
        label->text_font = copy_text("free.ttf");
        ObjectType* ladder = test::add_type(g, "ladder", tile);
        ladder->collision_kind = CollisionKind::LADDER;

        g.game_variables.append(new Variable("score", 0));
        // Quotes inside a text value exercise the writer's quoting.
        g.game_variables.append(new Variable("title", "The \"big\" one"));

        // A map name with a blank and a digit; the cut-file messages quote it as "Forest 2".
        auto* forest = new Map("Forest 2", &g);
        forest->variables.append(new Variable("wind", -3));
        // Placed at grid 2, 3 and 20 by 15 in size; tests find this room's "SIZE 20 15" line by
        // its text.
        Room* placed = add_room(*forest, 2, 3, 20, 15);
        // Three planes in use, matching the placements below in planes 0, 1 and 2.
        placed->plane_count = 3;
        placed->variables.append(new Variable("dark", 1));
        // Tiles from banks 0, 7 and 255 are placed in one room, so each placement must write both
        // bank and index.
        placed->tile_placements[0].append(new TilePlacement(0, 0, tile));
        placed->tile_placements[0].append(new TilePlacement(16, 0, g.tile_banks[7].get(0)));
        placed->tile_placements[2].append(new TilePlacement(32, 16, g.tile_banks[255].get(0)));
        // A room placement gets the room and no interface; the interface placement further on does
        // the reverse.
        auto* person = new ObjectPlacement(40, 50, hero, &g, placed, nullptr);
        person->variables.append(new Variable("name", "Bob"));
        person->variables.append(new Variable("energy", 3));
        placed->object_placements[1].append(person);
        placed->object_placements[2].append(new ObjectPlacement(64, 0, ladder, &g, placed, nullptr));
        // Draw order, wrapping, collision columns, one plane's speed and another's alignment get
        // values that differ from a plain room, so the round trip compares each.
        placed->draw_order = static_cast<int>(DrawOrder::TOPDOWN);
        placed->h_circular = true;
        placed->collision_columns = 8;
        placed->h_speed[1] = 50;
        placed->v_align[2] = 1;
        // The script names the sample "jump", which the game holds by then since samples were
        // appended first.
        set_script(placed->script, "PLAY_SAMPLE ( SAMPLE \"jump\" , INTEGER 100 )", g);
        // Room::unplaced for both coordinates gives a room kept in the map without a place on its
        // grid.
        Room* spare = add_room(*forest, Room::unplaced, Room::unplaced, 4, 4);
        spare->v_circular = true;
        spare->object_placements[0].append(new ObjectPlacement(1, 2, box, &g, spare, nullptr));
        // The map's own script; the cut-file tests find its line by this text.
        set_script(forest->script, "PAUSE ( INTEGER 10 )", g);
        g.maps.append(forest);
        auto* cave = new Map("Cave", &g);
        // The cave's only room uses sixteen planes, which the round-trip test reads back.
        add_room(*cave, 0, 0, 10, 10)->plane_count = 16;
        g.maps.append(cave);

        auto* hud = new Interface("HUD", &g);
        hud->variables.append(new Variable("lives", 3));
        // An interface in scale-up mode with a set width, a tile in plane 1 and a text object in
        // plane 0.
        hud->display_mode = static_cast<int>(InterfaceMode::SCALE_UP);
        hud->width = 320;
        hud->tile_placements[1].append(new TilePlacement(4, 4, tile));
        auto* score = new ObjectPlacement(10, 10, label, &g, nullptr, hud);
        score->variables.append(new Variable("text_text", "Lives"));
        hud->object_placements[0].append(score);
        // This SEQ script is the one the cut-file tests cut inside its list.
        set_script(hud->script, "SEQ ( PAUSE ( INTEGER 1 ) , NONE )", g);
        g.interfaces.append(hud);
        // An interface with nothing in it, whose name holds a blank.
        g.interfaces.append(new Interface("menu screen", &g));

        set_script(g.game_script, "PAUSE ( INTEGER 2 )", g);
        // Appended after the eight a new Game holds, so the loaded game has nine.
        g.application_variables.append(new Variable("difficulty", 2));
        // These two follow the state script the game already holds, making three; the middle one
        // is STATE ( INTEGER 2 ).
        g.state_scripts.push_back(test::tree<Action>("STATE ( INTEGER 2 )", &g));
        g.state_scripts.push_back(std::make_unique<Action>());
    }

    // Builds a w by h room at grid x, y, appends it to the map and returns it for further setup.
    static Room* add_room(Map& map, int x, int y, int w, int h)
    {
        auto* room = new Room(&map, w, h);
        room->grid_x = x;
        room->grid_y = y;
        map.rooms.append(room);
        return room;
    }

    static void set_script(std::unique_ptr<Action>& slot, const char* text, Game& g)
    {
        // Parses the text with test::tree, passing g, and replaces whatever the slot held.
        slot = test::tree<Action>(text, &g);
    }

    // Members are built in order: the folder, then WorkingDir makes it current, then the game;
    // they go in reverse, so the game is gone before the working folder is restored and the folder
    // removed.
    test::TempDir dir;
    test::WorkingDir working{dir.path()};
    Game game;
};

TEST_F(GameFixture, saves_loads_and_saves_again_to_the_same_text)
{
    std::string text = saved_game(game);
    Game read;
    ASSERT_TRUE(loads(text, read));
    // Saving the loaded game again matches the first save apart from the low word.
    EXPECT_EQ(without_low_word(text), without_low_word(saved_game(read)));

    // Spot checks that the records came back where they belong.
    ASSERT_EQ(2, read.tile_sources.length());
    // The image loads again because the saved relative path still resolves in the working folder.
    EXPECT_NE(nullptr, read.tile_sources.get(0)->image);
    // Bank 0 held two of the fixture's four tiles.
    ASSERT_EQ(2, read.tile_banks[0].length());
    EXPECT_EQ(1, read.tile_banks[255].length());
    EXPECT_TRUE(read.samples.get(1)->has_name("big bang"));
    ASSERT_EQ(4, read.object_types.length());
    ObjectType* hero = read.find_object_type("hero");
    ASSERT_NE(nullptr, hero);
    // References in the loaded game point into its own lists: the sample here, then the map, game
    // and interface back pointers and the bank 7 tile below.
    EXPECT_EQ(read.samples.get(0), hero->state_samples[0]);
    Map* forest = read.maps.get(0);
    EXPECT_STREQ("Forest 2", forest->name);
    EXPECT_EQ(forest, forest->rooms.get(0)->map);
    ObjectPlacement* person = forest->rooms.get(0)->object_placements[1].get(0);
    EXPECT_EQ(hero, person->type);
    EXPECT_EQ(&read, person->game);
    EXPECT_EQ(2, person->variables.length());
    EXPECT_EQ(read.tile_banks[7].get(0), forest->rooms.get(0)->tile_placements[0].get(1)->tile);
    EXPECT_EQ(16, read.maps.get(1)->rooms.get(0)->plane_count);
    EXPECT_EQ(read.interfaces.get(0), read.interfaces.get(0)->object_placements[0].get(0)->interface);
    ASSERT_EQ(3u, read.state_scripts.size());
    // The STATE script pushed by the fixture comes second, after the one the game held before.
    EXPECT_EQ(ActionKind::STATE, read.state_scripts[1]->kind);
    EXPECT_EQ(9, read.application_variables.length());
}

// The reader takes a file's bytes in one piece, whatever the stream: a file
// on disk, one whose first line was read already, a pipe.
TEST_F(GameFixture, a_game_reads_alike_from_a_file_a_stream_read_partway_and_a_pipe)
{
    // Larger than the first block a stream of unknown length is read into.
    for (int i = 0; i < 20000; ++i) game.game_variables.append(new Variable("filler", i));
    const std::string text = saved_game(game);
    // The filler must bring the text past 256 KiB for the stream cases below to matter.
    ASSERT_GT(text.size(), 256u * 1024);
    const std::string expected = without_low_word(text);
    const std::string path = dir.write("g.qv2", text);
    // The first way: a path that load_game_file opens itself.
    std::unique_ptr<Game> from_file = load_game_file(path.c_str());
    ASSERT_NE(nullptr, from_file);
    EXPECT_EQ(expected, without_low_word(saved_game(*from_file)));

    // The second way: a file with one extra line, read past with fgets, so the load must begin at
    // the stream's current position; the 13-byte line fits the 32-byte buffer.
    std::FILE* partway = std::fopen(dir.write("p.qv2", "a first line\n" + text).c_str(), "r");
    ASSERT_NE(nullptr, partway);
    char first[32];
    ASSERT_NE(nullptr, std::fgets(first, sizeof first, partway));
    Game from_partway;
    EXPECT_TRUE(from_partway.load(partway));
    std::fclose(partway);
    EXPECT_EQ(expected, without_low_word(saved_game(from_partway)));

    // The third way: a pipe, whose length cannot be known before it ends.
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    // A pipe holds only a limited amount, so the text is written from a second thread while the
    // load reads, or the write would block with nobody reading.
    std::thread writer([&] {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = write(ends[1], text.data() + done, text.size() - done);
            // A failed or zero write ends the loop so the thread cannot spin.
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Closing the write end gives the reader its end of file.
        close(ends[1]);
    });
    std::FILE* piped = fdopen(ends[0], "r");
    Game from_pipe;
    EXPECT_TRUE(from_pipe.load(piped));
    // Joined only after the load has read everything the writer sent.
    writer.join();
    std::fclose(piped);
    EXPECT_EQ(expected, without_low_word(saved_game(from_pipe)));
}

// The reader holds a buffer of the file, never the whole file: a game
// followed by many bytes that no reader takes is read no further than a
// buffer past its end.
TEST_F(GameFixture, a_load_reads_no_further_than_a_buffer_past_the_game)
{
    // Serves the game's text and then blanks up to total bytes, counting in served how many the
    // reader has taken.
    struct Source {
        std::string game;
        size_t total;  // the game and blanks after it
        size_t served = 0;
    };
    // 64 MiB in all, far more than the 1 MiB past the game that the check below allows.
    Source source{saved_game(game), 64u << 20};
    cookie_io_functions_t io{};
    // Gives at most the bytes still left, copying the game text and then blanks; once total is
    // reached it returns 0, which the stream takes as end of file.
    io.read = [](void* cookie, char* out, size_t size) -> ssize_t {
        auto& s = *static_cast<Source*>(cookie);
        size = std::min(size, s.total - s.served);
        for (size_t i = 0; i < size; ++i, ++s.served)
            out[i] = s.served < s.game.size() ? s.game[s.served] : ' ';
        return static_cast<ssize_t>(size);
    };
    // fopencookie, a GNU extension, makes a FILE* whose reads call io.read with this source.
    std::FILE* file = fopencookie(&source, "r", io);
    ASSERT_NE(file, nullptr);
    Game read;
    EXPECT_TRUE(read.load(file));
    std::fclose(file);
    // The reader took at most 1 MiB past the game; reading the source to its end would serve all
    // 64 MiB.
    EXPECT_LE(source.served, source.game.size() + (1u << 20));
    // The trailing blanks do not change what was read.
    EXPECT_EQ(without_low_word(saved_game(read)), without_low_word(source.game));
}

TEST_F(GameFixture, loaded_game_takes_the_written_identity_words)
{
    // Both words are set before saving so the checks can tell stored values from written ones.
    game.id_high = 1;
    game.id_low = 2;
    std::string text = saved_game(game);
    Game read;
    ASSERT_TRUE(loads(text, read));
    // The loaded high word is the one computed from the game's contents, not the 1 that was set.
    EXPECT_EQ(game_identity_high(game), read.id_high);
    // The second line holds the low word, and the loaded id_low equals it exactly.
    EXPECT_EQ("ID_LOW " + std::to_string(read.id_low), lines_of(text)[1]);
    EXPECT_EQ(1u, game.id_high);
    EXPECT_EQ(2u, game.id_low);
}

// Replays and network play tell games apart by their saved bytes, so the low
// word is the caller's and nothing else in a save may vary.
TEST_F(GameFixture, saves_with_one_low_word_are_byte_identical)
{
    // Uses the save overload that takes the low word from the caller.
    auto save_with = [](const Game& g, std::uint32_t word) {
        TextSink sink;
        EXPECT_TRUE(g.save(sink.get(), word));
        return sink.text();
    };
    // The largest 32-bit value, written in full.
    const std::string first = save_with(game, 4294967295u);
    EXPECT_EQ(first, save_with(game, 4294967295u));
    EXPECT_EQ("ID_LOW 4294967295", lines_of(first)[1]);

    std::vector<std::string> other = lines_of(save_with(game, 7));
    std::vector<std::string> lines = lines_of(first);
    EXPECT_EQ("ID_LOW 7", other[1]);
    // With the low-word line copied over, all other lines match, so the word changes nothing else
    // in the file.
    other[1] = lines[1];
    EXPECT_EQ(lines, other);

    // A game read from the file saves to the same bytes with the same word.
    Game read;
    ASSERT_TRUE(loads(first, read));
    EXPECT_EQ(first, save_with(read, 4294967295u));
}

TEST_F(GameFixture, a_file_that_does_not_read_tells_the_line_where_reading_stopped)
{
    const std::string text = saved_game(game);
    const TextLines saved(text);
    const std::vector<std::string>& lines = saved.lines;
    auto line_of = [&](const std::string& start) { return saved.line_of(start); };
    auto first_lines = [&](int n) { return saved.first_lines(n); };
    // The text with line n replaced.
    auto replaced = [&](int n, const std::string& line) {
        // Every line is written with a line end, the new text in place of line n.
        std::string out;
        for (size_t i = 0; i < lines.size(); ++i)
            out += (static_cast<int>(i) + 1 == n ? line : lines[i]) + "\n";
        return out;
    };
    // The first "ROOMS " line is the forest's room count, since the forest is the first map.
    const int rooms = line_of("ROOMS ");
    const int size = line_of("SIZE 20 15");
    const int last = static_cast<int>(lines.size());
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"cut after the room count", first_lines(rooms), rooms},
        {"cut inside a room size", first_lines(size - 1) + "SIZE 2", size},
        {"cut before the state scripts", first_lines(last - 4), last - 4},
        {"a letter for a room height", replaced(size, "SIZE 20 x"), size},
        {"a word for the sample count", replaced(line_of("SAMPLES "), "SAMPLES many"),
         line_of("SAMPLES ")},
        {"a state script that is no action", replaced(last, "BOGUS"), last},
        {"nothing at all", "", 1},
    };
    test::TempDir files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLoadReport report;
        // A failed load gives no game and puts the line in report.failed_line.
        EXPECT_EQ(nullptr, load_game_file(files.write("bad.qv2", c.bytes).c_str(), &report));
        EXPECT_EQ(c.line, report.failed_line);
    }

    // Starting at -1 shows the load sets the field rather than leaving it.
    GameLoadReport report;
    report.failed_line = -1;
    EXPECT_NE(nullptr, load_game_file(files.write("good.qv2", text).c_str(), &report));
    EXPECT_EQ(0, report.failed_line);
    report.failed_line = -1;
    EXPECT_EQ(nullptr, load_game_file(files.file("missing.qv2").c_str(), &report));
    // A file that does not open also reports 0, as no line was read.
    EXPECT_EQ(0, report.failed_line);
}

// A file cut short says so, with its last line and what it was inside,
// wherever the cut falls; a file that reads to its end and fails there
// without a cut does not.
TEST_F(GameFixture, a_file_cut_short_says_at_which_line_it_ends_and_inside_what)
{
    const TextLines saved(saved_game(game));
    auto line_of = [&](const std::string& start) { return saved.line_of(start); };
    auto cut = [&](int n, const std::string& part = "") { return saved.first_lines(n, part); };
    // Numbers of known lines in the saved text, found by how they open; the type name is written
    // in quotes.
    const int objects = line_of("OBJECTS ");
    const int hero = line_of("NAME \"hero\"");
    const int maps = line_of("MAPS ");
    const int forest_rooms = line_of("ROOMS ");
    const int forest_script = line_of("PAUSE ( INTEGER 10 )");
    const int game_script = line_of("PAUSE ( INTEGER 2 )");
    const int hud_script = line_of("SEQ ( PAUSE ( INTEGER 1 )");
    const int state_script = line_of("STATE ( INTEGER 2 )");
    const int last = static_cast<int>(saved.lines.size());
    struct Case {
        const char* name;
        std::string bytes;
        int line;            // the file's last
        std::string inside;
    };
    // Each case is a file cut at a given place, the line it ends on, and what the message says it
    // was inside: a cut between records names the section that holds them or comes next, a cut
    // inside a record names that record.
    const Case cases[] = {
        {"mid-header", "ID_HIGH 3", 1, "the header"},
        {"after the header", cut(2), 2, "TILE_SOURCES"},
        {"among the tile sources", cut(3), 3, "TILE_SOURCES"},
        {"among the banks of tiles", cut(10), 10, "TILES"},
        {"before the first object type", cut(objects), objects, "OBJECTS"},
        {"inside an object type", cut(hero + 2), hero + 2, "the object type \"hero\""},
        {"inside a map", cut(forest_rooms), forest_rooms, "the map \"Forest 2\""},
        {"inside the map count", cut(maps - 1, "MAPS"), maps, "MAPS"},
        {"inside a map's script", cut(forest_script - 1, "PAUSE ( INTEGER"), forest_script,
         "the map \"Forest 2\""},
        // A list cut after an element keeps what it read: the next record
        // finds the end.
        {"inside an interface's script list", cut(hud_script - 1, "SEQ ( PAUSE ( INTEGER 1 ) ,"),
         hud_script, "INTERFACES"},
        {"inside the game script", cut(game_script - 1, "PAUSE ("), game_script,
         "the game script"},
        {"inside a state script", cut(state_script - 1, "STATE ("), state_script,
         "state script 1"},
        {"before the last state script", cut(last - 1), last - 1, "state script 2"},
        {"a blank line after the cut", cut(last - 1) + "\n  \n", last + 1, "state script 2"},
        // A known word is whole at the end too; what it opens is cut.
        {"after a known keyword", cut(last - 1, "STATE"), last, "state script 2"},
    };
    test::TempDir files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLoadReport report;
        EXPECT_EQ(nullptr, load_game_file(files.write("cut.qv2", c.bytes).c_str(), &report));
        // ended_early marks a file that stopped before the reader had all it needed.
        EXPECT_TRUE(report.ended_early);
        EXPECT_EQ(report.failed_line, c.line);
        const std::string says =
            "the file ends at line " + std::to_string(c.line) + ", inside " + c.inside;
        // Passing false gives the message for a load that failed, which opens with "Error loading
        // file: ".
        EXPECT_EQ(load_message(report, false), "Error loading file: " + says);
        testing::internal::CaptureStderr();
        // report_load writes to stderr, opening with the given name, then the file and line as "P:
        // cut.qv2:LINE: ".
        report_load("P", "cut.qv2", report, false);
        const std::string said = testing::internal::GetCapturedStderr();
        // Only the text from the last "P: " on is compared, so earlier lines report_load may write
        // are not checked here.
        EXPECT_EQ(said.substr(said.rfind("P: ")),
                  "P: cut.qv2:" + std::to_string(c.line) + ": " + says + "\n");
    }

    // Not cut: a misspelt word that the file ends with, wherever the script
    // reads it, is named at its line as with a line end after it.
    struct Misspelt {
        const char* name;
        std::string bytes;  // without a line end after the word
        int line;
        const char* word;
    };
    const Misspelt misspelt[] = {
        {"a state script's keyword", cut(last - 1, "BOGUS"), last, "BOGUS"},
        {"a list keyword", cut(last - 1, "SEK"), last, "SEK"},
        {"a value inside a state script", cut(last - 1, "STATE ( BOGUS"), last, "BOGUS"},
        {"a condition inside a state script", cut(last - 1, "IF ( BOGUS"), last, "BOGUS"},
        {"the game script's keyword", cut(game_script - 1, "WHILLE"), game_script, "WHILLE"},
    };
    for (const Misspelt& m : misspelt) {
        SCOPED_TRACE(m.name);
        std::string said[2];
        // Each file is tried without and then with a line end after the word.
        for (int line_end = 0; line_end < 2; ++line_end) {
            GameLoadReport report;
            const std::string bytes = m.bytes + (line_end ? "\n" : "");
            EXPECT_EQ(nullptr, load_game_file(files.write("bad.qv2", bytes).c_str(), &report));
            // The file was read to its end, so a misspelt last word is not reported as a cut.
            EXPECT_FALSE(report.ended_early);
            EXPECT_EQ(load_message(report, false),
                      "Error loading file: line " + std::to_string(m.line) +
                          ": script does not read: unknown word \"" + m.word + "\"");
            testing::internal::CaptureStderr();
            report_load("P", "bad.qv2", report, false);
            said[line_end] = testing::internal::GetCapturedStderr();
        }
        // Both forms print the same text to stderr.
        EXPECT_EQ(said[0], said[1]);
    }
    // An empty file fails to load but is not a cut file, and its message says nothing of where it
    // ends.
    GameLoadReport empty;
    EXPECT_EQ(nullptr, load_game_file(files.write("empty.qv2", "").c_str(), &empty));
    EXPECT_FALSE(empty.ended_early);
    EXPECT_EQ(load_message(empty, false).find("ends at"), std::string::npos);
}

// A hand-edited script line that loses a part: the file reads as the text
// form says, and the load says which line and which word; a load that
// fails for it names it as the reason.
TEST(GameFile, a_load_names_the_script_parts_it_lost)
{
    // A new game's save gives the plain lines to edit; line n is lines[n - 1].
    const std::vector<std::string> lines = lines_of(saved_game(Game()));
    const int game_script = static_cast<int>(
        std::find(lines.begin(), lines.end(), "INTERFACES 0") - lines.begin()) + 2;
    const int last_state = static_cast<int>(lines.size());
    // A new game's file goes "MAPS 0", "INTERFACES 0", then the game script, so MAPS is two lines
    // before it.
    const int maps = game_script - 2;
    ASSERT_EQ(lines[game_script - 1], "NONE");
    ASSERT_EQ(lines[last_state - 1], "NONE");
    // Applies each (line number, text) change to a copy and joins all lines with line ends.
    auto edited = [&](std::vector<std::pair<int, std::string>> changes) {
        std::vector<std::string> out = lines;
        for (const auto& [line, text] : changes) out[line - 1] = text;
        std::string text;
        for (const std::string& line : out) text += line + "\n";
        return text;
    };
    const std::string whille = "WHILLE ( TRUE ) { NONE }";
    const std::string cut = "script cut at unknown word \"WHILLE\"; the rest of its list is left out";
    const std::string g = std::to_string(game_script), s = std::to_string(last_state);
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::string message;
        std::string errors;
    };
    // Each case gives the file, whether it loads, the one-line message load_message gives and
    // everything report_load prints: a load that succeeds with losses says "Line N:" and how many
    // more follow, while report_load prints every loss on its own line; a failed load adds where
    // reading stopped.
    const Case cases[] = {
        {"the last state script cut",
         edited({{last_state, "SEQ ( PAUSE ( INTEGER 8 ) , " + whille + " )"}}), true,
         "Line " + s + ": " + cut, "P: g.qv2:" + s + ": " + cut + "\n"},
        {"two losses",
         edited({{game_script, "IF ( TEST INTEGER 1 => INTEGER 2 ) NONE ELSE NONE"},
                 {last_state, "SEQ ( " + whille + " )"}}),
         true, "Line " + g + ": unknown comparison \"=>\" in a script; its test reads as TRUE (and 1 more)",
         "P: g.qv2:" + g + ": unknown comparison \"=>\" in a script; its test reads as TRUE\n"
         "P: g.qv2:" + s + ": " + cut + "\n"},
        // What the list left over is read as the next field, which it is not.
        {"the game script cut", edited({{game_script, "SEQ ( NONE , " + whille + " )"}}), false,
         "Error loading file: line " + g + ": " + cut,
         "P: g.qv2:" + g + ": " + cut + "\nP: g.qv2:" + g +
             ": not a game file; reading stopped at this line\n"},
        {"the game script misspelt as a whole", edited({{game_script, whille}}), false,
         "Error loading file: line " + g + ": script does not read: unknown word \"WHILLE\"",
         "P: g.qv2:" + g + ": script does not read: unknown word \"WHILLE\"\nP: g.qv2:" + g +
             ": not a game file; reading stopped at this line\n"},
        {"no script at fault", edited({{maps, "MAPS x"}}), false,
         "Error loading file: reading stopped at line " + std::to_string(maps),
         "P: g.qv2:" + std::to_string(maps) + ": not a game file; reading stopped at this line\n"},
        {"nothing lost", edited({}), true, "", ""},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLoadReport report;
        std::unique_ptr<Game> game = load_game_file(dir.write("g.qv2", c.text).c_str(), &report);
        EXPECT_EQ(game != nullptr, c.loads);
        EXPECT_EQ(load_message(report, c.loads), c.message);
        testing::internal::CaptureStderr();
        // The last argument tells report_load whether the load succeeded, which decides whether a
        // line saying where reading stopped follows the losses.
        report_load("P", "g.qv2", report, c.loads);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    }
    // The cut script is the one the game holds, and would save.
    std::unique_ptr<Game> game = load_game_file(dir.write("g.qv2", cases[0].text).c_str());
    ASSERT_NE(game, nullptr);
    // The kept part of the list is what was read before the bad word.
    EXPECT_EQ(test::print(*game->state_scripts.back()), "SEQ ( PAUSE ( INTEGER 8 ) )");
}

TEST_F(GameFixture, key_words_are_known_by_their_place_alone)
{
    std::string text = saved_game(game);
    std::string renamed;
    // Keywords that open lines in the saved file; each one found is swapped for a made-up word.
    const std::vector<std::string> keys = {"ID_HIGH", "ID_LOW",    "TILE_SOURCES", "TILES",
                                           "SAMPLES", "OBJECTS",   "GVARIABLES",   "MAPS",
                                           "INTERFACES", "AVARIABLES", "NAME", "VARIABLES",
                                           "ROOMS",   "POS",       "SIZE"};
    int replaced = 0;
    for (std::string line : lines_of(text)) {
        for (const std::string& key : keys) {
            // Requiring the blank after the key matches whole words only, so a line whose first
            // word merely starts with a key is left alone.
            if (line.compare(0, key.size() + 1, key + " ") == 0) {
                // Only the word is replaced, the value after it stays; the counter mod 7 cycles
                // through K0 to K6, so no single substitute spelling stands for any one key.
                line.replace(0, key.size(), "K" + std::to_string(replaced++ % 7));
                break;
            }
        }
        renamed += line + "\n";
    }
    // More than 280 swapped lines shows the renaming reached the file's many keyword lines.
    EXPECT_GT(replaced, 280);
    Game read;
    ASSERT_TRUE(loads(renamed, read));
    // The renamed file reads to the same game, which saves with the real keywords again.
    EXPECT_EQ(without_low_word(text), without_low_word(saved_game(read)));
}

TEST_F(GameFixture, carriage_returns_before_line_ends_read_as_blanks)
{
    std::string text = saved_game(game);
    std::string crlf;
    // Every line end becomes "\r\n".
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Game read;
    ASSERT_TRUE(loads(crlf, read));
    // The loaded game saves with plain line ends, so the text equals the original.
    EXPECT_EQ(without_low_word(text), without_low_word(saved_game(read)));
}

TEST_F(GameFixture, a_missing_tiles_line_fails_the_load)
{
    std::string text = saved_game(game);
    // The first "TILES 0" is an empty bank's count line, eight bytes with its line end; erasing it
    // leaves the file one bank count short.
    size_t at = text.find("TILES 0\n");
    ASSERT_NE(std::string::npos, at);
    text.erase(at, 8);
    Game read;
    EXPECT_FALSE(loads(text, read));
}

TEST_F(GameFixture, truncated_files_fail_cleanly)
{
    const std::string text = saved_game(game);
    // The last token is a script keyword, so every cut before its end is short.
    const size_t last = text.find_last_not_of(" \r\n");
    ASSERT_NE(std::string::npos, last);
    std::vector<size_t> cuts;
    // One cut at the start of each line before the last token, the last non-blank character found
    // above.
    for (size_t i = 0; i < last; ++i)
        if (text[i] == '\n') cuts.push_back(i + 1);
    // And one every 37 bytes from 0, landing at many points inside tokens; a cut at 0 is an empty
    // file.
    for (size_t i = 0; i <= last; i += 37) cuts.push_back(i);
    for (size_t cut : cuts) {
        Game read;
        // ASSERT stops at the first cut that loads, naming its byte.
        ASSERT_FALSE(loads(text.substr(0, cut), read)) << "cut at byte " << cut;
    }
}

TEST(GameFile, repeated_tile_sources_become_one)
{
    Sections sections;
    // The three paths differ only in letter case and slash direction, and are read as one source
    // with the path shown.
    sections.tile_sources = "TILE_SOURCES 3\nGfx\\Tiles.PNG\ngfx/tiles.png\nGFX/TILES.png\n";
    Game game;
    ASSERT_TRUE(loads(sections.text(), game));
    ASSERT_EQ(1, game.tile_sources.length());
    EXPECT_STREQ("gfx/tiles.png", game.tile_sources.get(0)->path);
}

TEST(GameFile, tile_sources_of_one_folder_in_another_case_all_find_their_images)
{
    test::TempDir dir;
    test::WorkingDir working(dir.path());
    // On disk the folder and files are in mixed case, while the file names them in other cases and
    // with a backslash; the fourth source has no file at all.
    std::filesystem::create_directories(dir.path() + "/Gfx");
    SDL_Surface* strip = test::make_tile_strip();
    for (const char* name : {"/Gfx/Hero.bmp", "/Gfx/WALL.bmp", "/Gfx/floor.bmp"})
        test::save_bmp(strip, dir.path() + name);
    SDL_FreeSurface(strip);
    Sections sections;
    sections.tile_sources = "TILE_SOURCES 4\ngfx/hero.bmp\nGFX\\Wall.bmp\ngfx/floor.bmp\ngfx/none.bmp\n";
    Game game;
    ASSERT_TRUE(loads(sections.text(), game));
    ASSERT_EQ(4, game.tile_sources.length());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(game.tile_sources.get(i)->path);
        EXPECT_NE(nullptr, game.tile_sources.get(i)->image);
    }
    // The source with no file still loads, without an image.
    EXPECT_EQ(nullptr, game.tile_sources.get(3)->image);
}

TEST(GameFile, negative_counts_read_empty_sections)
{
    Sections sections;
    sections.tile_sources = "TILE_SOURCES -1\n";
    // Bank 0 gets a count of -1 and the other banks keep "TILES 0", so the number of bank count
    // lines is unchanged.
    sections.banks = "TILES -1\n" + Sections::empty_banks().substr(8);
    sections.samples = "SAMPLES -5\n";
    sections.maps = "MAPS -1\n";
    sections.avariables = "AVARIABLES -1\n";
    // Zero state scripts, so no script line follows.
    sections.states = "0\n";
    Game game;
    // Every negative section count reads as an empty section, unlike a negative state script
    // count, which fails the load.
    ASSERT_TRUE(loads(sections.text(), game));
    EXPECT_TRUE(game.application_variables.is_empty());
    EXPECT_TRUE(game.state_scripts.empty());
}

TEST(GameFile, object_types_end_up_sorted_by_name)
{
    Game scratch;
    Sections sections;
    // Two of the three records share the name alpha; the scratch game only serves
    // object_type_record.
    sections.objects = "OBJECTS 3\n" + object_type_record(scratch, "beta") +
                       object_type_record(scratch, "alpha") + object_type_record(scratch, "alpha");
    // A map whose placements name the types by their place in the file.
    sections.maps = "MAPS 1\nNAME m\nVARIABLES 0\nROOMS 1\nVARIABLES 0\nPOS 0 0\nSIZE 1 1\n1\n0\n3\n"
                    "0 0 0\n0\n0 0 1\n0\n0 0 2\n0\n0\nH\nV\n16 16 8\nNONE\n" +
                    plane_speeds() + "NONE\n";
    // The placements "0 0 0", "0 0 1" and "0 0 2" name file places 0, 1 and 2: beta, then the two
    // alphas.
    Game game;
    ASSERT_TRUE(loads(sections.text(), game));
    // Placements made by file place keep their types after the sort, so the first is still beta.
    List<ObjectPlacement>& placed = game.maps.get(0)->rooms.get(0)->object_placements[0];
    ObjectType* beta = placed.get(0)->type;
    ObjectType* first_alpha = placed.get(1)->type;
    ObjectType* second_alpha = placed.get(2)->type;
    EXPECT_TRUE(beta->has_name("beta"));
    // The sort keeps equal names in file order: the alpha read first comes first, and beta,
    // sorting last, is third.
    EXPECT_EQ(first_alpha, game.object_types.get(0));
    EXPECT_EQ(second_alpha, game.object_types.get(1));
    EXPECT_EQ(beta, game.object_types.get(2));
}

// Placements name tiles by bank and index and types by their place in the
// file; a reference past a list's end (or the marker of no bank) gives none.
// After the load the lists alone answer, so a tile added later is found.
TEST(GameFile, placements_find_tiles_and_types_by_index)
{
    Game scratch;
    Sections sections;
    // One tile record here is three lines: an empty quoted string, four numbers, then two more.
    const std::string tile = "\"\"\n0 0 16 16\n0 0\n";
    sections.banks.clear();
    // Only bank 2 holds tiles, three of them.
    for (int b = 0; b < Game::bank_count; ++b)
        sections.banks += b == 2 ? "TILES 3\n" + tile + tile + tile : "TILES 0\n";
    sections.objects = "OBJECTS 1\n" + object_type_record(scratch, "only");
    // Tile placements give x, y, bank and index: bank 2 index 2 exists, index 3 is past its end,
    // and the last two give no tile either; object placements name places 0, 1 and -1, where only
    // 0 exists.
    sections.maps = "MAPS 1\nNAME m\nVARIABLES 0\nROOMS 1\nVARIABLES 0\nPOS 0 0\nSIZE 1 1\n1\n"
                    "4\n0 0 2 2\n0 0 2 3\n0 0 255 -1\n0 0 -1 0\n"
                    "3\n0 0 0\n0\n0 0 1\n0\n0 0 -1\n0\n0\nH\nV\n16 16 8\nNONE\n" +
                    plane_speeds() + "NONE\n";
    Game game;
    ASSERT_TRUE(loads(sections.text(), game));
    Room* room = game.maps.get(0)->rooms.get(0);
    List<TilePlacement>& tiles = room->tile_placements[0];
    ASSERT_EQ(tiles.length(), 4);
    EXPECT_EQ(tiles.get(0)->tile, game.tile_banks[2].get(2));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(tiles.get(i)->tile, nullptr) << i;
    List<ObjectPlacement>& objects = room->object_placements[0];
    ASSERT_EQ(objects.length(), 3);
    EXPECT_EQ(objects.get(0)->type, game.object_types.get(0));
    EXPECT_EQ(objects.get(1)->type, nullptr);
    EXPECT_EQ(objects.get(2)->type, nullptr);

    // A tile appended after the load is found at index 3, so lookups use the bank's current length
    // and not one fixed at load time.
    game.tile_banks[2].append(new Tile());
    EXPECT_EQ(game.find_tile(2, 3), game.tile_banks[2].get(3));
    EXPECT_EQ(game.object_type_at(0), game.object_types.get(0));
    EXPECT_EQ(game.object_type_at(1), nullptr);
}

TEST(GameFile, load_fails_without_the_state_script_count)
{
    Sections sections;
    // No state script count at all.
    sections.states = "";
    Game game;
    EXPECT_FALSE(loads(sections.text(), game));
    // The game is left with no state scripts after the failed load.
    EXPECT_TRUE(game.state_scripts.empty());
}

TEST(GameFile, load_fails_on_a_bad_state_script_count)
{
    // -1 fails here though negative section counts read as empty; 2147483647 and 3 promise more
    // scripts than follow; x is no number.
    for (const char* states : {"-1\n", "2147483647\nNONE\n", "3\nNONE\nNONE\n", "x\n"}) {
        SCOPED_TRACE(states);
        Sections sections;
        sections.states = states;
        Game game;
        EXPECT_FALSE(loads(sections.text(), game));
    }
}

TEST(GameFile, a_record_that_does_not_read_fails_the_load)
{
    Game scratch;
    const std::string type = object_type_record(scratch, "t");
    const std::string room_head = "VARIABLES 0\nPOS 0 0\nSIZE 1 1\n0\n0\nH\nV\n16 16 8\n";
    const std::string speeds = plane_speeds();
    struct Case {
        const char* name;
        // A pointer to the Sections field the case replaces, so each case changes one section and
        // keeps the rest as in an empty game.
        std::string Sections::*section;
        std::string text;
    };
    // Each case makes one record unreadable: cut short, missing a value, holding an unknown script
    // word, or an interface with 17 planes.
    const Case cases[] = {
        {"tile cut short", &Sections::banks, "TILES 1\na.png 0 0\n" + Sections::empty_banks()},
        {"object type cut short", &Sections::objects, "OBJECTS 1\n" + type.substr(0, type.size() / 2)},
        {"game variable without a value", &Sections::gvariables, "GVARIABLES 1\nNAME a\n"},
        {"room with a bad script", &Sections::maps,
         "MAPS 1\nNAME m\nVARIABLES 0\nROOMS 1\n" + room_head + "BOGUS\n" + speeds + "NONE\n"},
        {"map with a bad script", &Sections::maps, "MAPS 1\nNAME m\nVARIABLES 0\nROOMS 0\nBOGUS\n"},
        {"interface with 17 planes", &Sections::interfaces,
         "INTERFACES 1\nNAME \"i\"\nVARIABLES 0\nSIZE 1 1\n0\n17\n"},
        {"game script not an action", &Sections::game_script, "BOGUS\n"},
        {"application variable cut short", &Sections::avariables, "AVARIABLES 2\nNAME a\nINTEGER 1\n"},
        {"state script not an action", &Sections::states, "2\nNONE\nBOGUS\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sections sections;
        sections.*c.section = c.text;
        Game game;
        EXPECT_FALSE(loads(sections.text(), game));
    }
    // An intact file of the same make reads.
    Sections sections;
    sections.objects = "OBJECTS 1\n" + type;
    sections.maps = "MAPS 1\nNAME m\nVARIABLES 0\nROOMS 1\n" + room_head + "NONE\n" + speeds + "NONE\n";
    Game game;
    // The same type record whole and a room with a NONE script do read, so each case above fails
    // only for what it changes.
    EXPECT_TRUE(loads(sections.text(), game));
}

TEST(GameFile, save_reports_a_failed_write)
{
    Game game;
    // Every write to /dev/full fails with no space left, so false shows the save notices a write
    // that fails.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(nullptr, full);
    EXPECT_FALSE(game.save(full));
    std::fclose(full);
}

TEST(GameFile, save_game_file_replaces_the_file_only_after_a_good_write)
{
    test::TempDir dir;
    const std::string path = dir.file("game.qv2");
    Game small;
    ASSERT_TRUE(save_game_file(small, path.c_str()));
    const std::string good = test::TempDir::read(path);
    ASSERT_FALSE(good.empty());

    Game large;
    // Two hundred filler variables make the file larger than the old one plus the 100 bytes the
    // limit allows.
    for (int i = 0; i < 200; ++i) large.game_variables.append(new Variable("filler", i));
    bool saved;
    {
        // The limit holds only inside this block, so later saves are not limited.
        test::FileSizeLimit full_disk(good.size() + 100);
        saved = save_game_file(large, path.c_str());
    }
    EXPECT_FALSE(saved);
    // The failed save leaves the old file's bytes as they were.
    EXPECT_EQ(good, test::TempDir::read(path));
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1, files);  // no temporary file left behind

    // Without the limit the same game saves and loads with all 200 variables.
    ASSERT_TRUE(save_game_file(large, path.c_str()));
    std::unique_ptr<Game> read = load_game_file(path.c_str());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(200, read->game_variables.length());
    // A path in a folder that does not exist fails the save.
    EXPECT_FALSE(save_game_file(large, dir.file("no/such/folder/game.qv2").c_str()));
}

// Renames the list's last variable; the list must not be empty.
void rename_last(List<Variable>& list, const char* text) { list.get(list.length() - 1)->rename(text); }

// One record of every kind that holds a name written on a line of its own:
// the variables of every scope, placed objects' variables and map names.
struct NamedRecords {
    // Members are built in order, so game exists before the map and interface that take its
    // address; the constructor then appends each record to its owner.
    Game game;
    Map* map = new Map("m", &game);
    Room* room = new Room(map);
    Interface* interface = new Interface("i", &game);
    ObjectType* type = new ObjectType("t");

    NamedRecords()
    {
        game.maps.append(map);
        map->rooms.append(room);
        game.interfaces.append(interface);
        game.object_types.append(type);
        game.game_variables.append(new Variable("g", 1));
        map->variables.append(new Variable("mv", 1));
        room->variables.append(new Variable("rv", 1));
        interface->variables.append(new Variable("iv", 1));
        type->variables.append(new Variable("tv", 1));
        // Makes an object placement of type t with one text variable, for a room or for an
        // interface.
        auto placed = [&](Room* r, Interface* i) {
            auto* placement = new ObjectPlacement(0, 0, type, &game, r, i);
            placement->variables.append(new Variable("pv", "text"));
            return placement;
        };
        room->object_placements[1].append(placed(room, nullptr));
        interface->object_placements[1].append(placed(nullptr, interface));
    }
};

TEST(GameFile, save_refuses_a_name_that_would_not_read_back)
{
    // Each record gives how to rename its name and whether that name is written as a bare line.
    struct Record {
        const char* name;
        void (*rename)(NamedRecords&, const char*);
        bool line_name;  // read as a bare line: may be empty, may not open with a blank
    };
    const Record records[] = {
        {"game variable", [](NamedRecords& r, const char* t) { rename_last(r.game.game_variables, t); }, false},
        {"application variable",
         [](NamedRecords& r, const char* t) { rename_last(r.game.application_variables, t); }, false},
        {"map name", [](NamedRecords& r, const char* t) { replace_text(&r.map->name, t); }, true},
        {"map variable", [](NamedRecords& r, const char* t) { rename_last(r.map->variables, t); }, false},
        {"room variable", [](NamedRecords& r, const char* t) { rename_last(r.room->variables, t); }, false},
        {"interface variable",
         [](NamedRecords& r, const char* t) { rename_last(r.interface->variables, t); }, false},
        {"object type variable", [](NamedRecords& r, const char* t) { rename_last(r.type->variables, t); }, false},
        {"room object's variable",
         [](NamedRecords& r, const char* t) { rename_last(r.room->object_placements[1].get(0)->variables, t); },
         false},
        {"interface object's variable",
         [](NamedRecords& r, const char* t) {
             rename_last(r.interface->object_placements[1].get(0)->variables, t);
         },
         false},
    };
    struct Text {
        const char* text;
        bool reads_back_as_variable;
        bool reads_back_as_line;
    };
    // By these results, a line end anywhere, a trailing carriage return or a leading blank or tab
    // is refused in both forms; an empty name or one opening with a carriage return is refused as
    // a variable name but taken as a bare line; blanks and tabs inside are taken in both.
    const Text texts[] = {
        {"a\nb", false, false},  {"\n", false, false},      {"end\r", false, false},
        {" lead", false, false}, {"\tlead", false, false},  {"", false, true},
        {"\rlead", false, true}, {"in side", true, true},    {"tab\tin", true, true},
        {"name_1", true, true},
    };
    for (const Record& record : records) {
        for (const Text& text : texts) {
            SCOPED_TRACE(std::string(record.name) + " named \"" + text.text + "\"");
            NamedRecords named;
            record.rename(named, text.text);
            // The expected result follows how the chosen record writes its name.
            bool expected = record.line_name ? text.reads_back_as_line : text.reads_back_as_variable;
            TextSink sink;
            // save returns false for a name that would not read back.
            EXPECT_EQ(expected, named.game.save(sink.get()));
            // What the writer takes reads back whole, the name unchanged.
            if (expected) {
                Game read;
                ASSERT_TRUE(loads(sink.text(), read));
                EXPECT_EQ(without_low_word(sink.text()), without_low_word(saved_game(read)));
            }
        }
    }
}

TEST(GameFile, save_game_file_keeps_the_old_file_when_a_name_would_not_read_back)
{
    test::TempDir dir;
    const std::string path = dir.file("game.qv2");
    NamedRecords named;
    ASSERT_TRUE(save_game_file(named.game, path.c_str()));
    const std::string good = test::TempDir::read(path);
    // A line end in a map variable's name makes the save refuse.
    named.map->variables.get(0)->rename("split\nname");
    EXPECT_FALSE(save_game_file(named.game, path.c_str()));
    // The refused save leaves the old file unchanged and no other file in the folder.
    EXPECT_EQ(good, test::TempDir::read(path));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                               std::filesystem::directory_iterator()));
}

TEST(GameFile, save_game_file_keeps_the_permissions_and_replaces_only_what_the_user_may_write)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        fs::perms file, folder;
        bool other_user;  // not the owner of the file and the folder
        bool saved;
    };
    const fs::perms all = fs::perms::all;
    // Cases marked other_user save as a user who owns neither file nor folder: a file anyone may
    // write is replaced, a read-only file is refused though the folder would allow replacing it,
    // and a read-only folder refuses too.
    const Case cases[] = {
        {"a private file", fs::perms(0600), all, false, true},
        {"a file others may read", fs::perms(0644), all, false, true},
        {"a file everybody may write", fs::perms(0666), all, true, true},
        {"a read-only file in a writable folder", fs::perms(0444), all, true, false},
        {"a writable file in a read-only folder", fs::perms(0666), fs::perms(0555), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.write("game.qv2", "old contents\n");
        fs::permissions(path, c.file);
        fs::permissions(dir.path(), c.folder);
        Game game;
        bool saved;
        if (c.other_user) {
            // The other user holds only within this block.
            test::AsAnotherUser other;
            ASSERT_TRUE(other.ok());
            saved = save_game_file(game, path.c_str());
        } else {
            saved = save_game_file(game, path.c_str());
        }
        // Gives the folder back its permissions so it can be listed below and removed afterwards.
        fs::permissions(dir.path(), all);
        EXPECT_EQ(saved, c.saved);
        // The file's mode is the same whether or not it was replaced.
        EXPECT_EQ(fs::status(path).permissions(), c.file);
        // The old contents remain exactly when the save was refused.
        EXPECT_EQ(test::TempDir::read(path) == "old contents\n", !c.saved);
        EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()))
            << "no temporary file left";
    }
}

TEST(GameFile, save_game_file_writes_through_a_symbolic_link)
{
    struct Case {
        const char* name;
        const char* link_target;  // as the link holds it
    };
    const Case cases[] = {
        {"relative target", "games/real.qv2"},
        {"absolute target", nullptr},
        {"link to a link", "second.qv2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::filesystem::create_directory(dir.file("games"));
        const std::string real = dir.write("games/real.qv2", "old contents\n");
        // second.qv2 is a link holding a relative target, which resolves from the link's own
        // folder.
        std::filesystem::create_symlink("games/real.qv2", dir.file("second.qv2"));
        const std::string link = dir.file("link.qv2");
        // link.qv2 holds the target as the case gives it, or the real file's full path when the
        // case gives none.
        std::filesystem::create_symlink(c.link_target ? c.link_target : real, link);

        Game game;
        game.game_variables.append(new Variable("through_the_link", 7));
        ASSERT_TRUE(save_game_file(game, link.c_str()));
        // The save went through the link and left the link itself in place.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        // Reading the real file shows the new contents.
        std::unique_ptr<Game> read = load_game_file(real.c_str());
        ASSERT_NE(nullptr, read);
        EXPECT_TRUE(read->game_variables.get(0)->has_name("through_the_link"));
        // The temporary file went beside the target and was renamed over it.
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.file("games")),
                                   std::filesystem::directory_iterator()));
    }
}

TEST(GameFile, load_game_file_gives_no_game_for_a_bad_file)
{
    test::TempDir dir;
    // A missing file, a file ending after its tile source count, and a null path each give no
    // game.
    EXPECT_EQ(nullptr, load_game_file(dir.file("missing.qv2").c_str()));
    EXPECT_EQ(nullptr, load_game_file(dir.write("short.qv2", "ID_HIGH 1\nID_LOW 2\nTILE_SOURCES 0\n").c_str()));
    EXPECT_EQ(nullptr, load_game_file(nullptr));
}

// A FIFO would hold the load until a writer closed it, and /dev/zero would
// feed it without end: neither opens, as a missing file does not.
TEST(GameFile, load_game_file_opens_nothing_but_a_regular_file)
{
    test::TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe.qv2").c_str(), 0600), 0);
    // The link leads to a character device, so following links still gives no regular file.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.qv2"));
    // A directory under a game file's name.
    std::filesystem::create_directory(dir.file("folder.qv2"));
    for (const char* name : {"pipe.qv2", "zero.qv2", "folder.qv2"}) {
        SCOPED_TRACE(name);
        GameLoadReport report;
        report.failed_line = -1;
        EXPECT_EQ(load_game_file(dir.file(name).c_str(), &report), nullptr);
        EXPECT_EQ(report.failed_line, 0) << "reported as a file that does not open";
    }
}

// The fuzzer's seeds and every input it found at fault: each loads or fails
// cleanly, and what loads writes a file that reads back to the same text.
TEST(GameFile, fuzz_inputs_load_or_fail_cleanly)
{
    test::TempDir dir;
    test::WorkingDir working(dir.path());
    int seeds = 0;
    for (const char* folder : {"corpus/game_load", "regressions/game_load"}) {
        // QRV2_FUZZ_DIR comes from the build as the folder holding the fuzzer's inputs.
        std::filesystem::path path = std::filesystem::path(QRV2_FUZZ_DIR) / folder;
        // A missing folder is skipped; the seed count at the end catches a missing corpus.
        if (!std::filesystem::exists(path)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            SCOPED_TRACE(entry.path().string());
            std::string bytes = test::TempDir::read(entry.path().string());
            Game game;
            bool ok = loads(bytes, game);
            // rfind from position 0 tests whether the folder name starts with "corpus": seeds must
            // load, while regression inputs may load or fail.
            if (std::string(folder).rfind("corpus", 0) == 0) {
                EXPECT_TRUE(ok);
                ++seeds;
            }
            // A failed load needs no round trip.
            if (!ok) continue;
            std::string text = saved_game(game);
            Game again;
            ASSERT_TRUE(loads(text, again));
            EXPECT_EQ(without_low_word(text), without_low_word(saved_game(again)));
        }
    }
    // At least two seeds must have been read, so an empty or missing corpus fails the test.
    EXPECT_GE(seeds, 2);
}

}  // namespace
}  // namespace qrv2
