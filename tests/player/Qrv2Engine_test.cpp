// The player as a process in a folder of its own, on SDL's dummy drivers:
// every way it can end, with its status and its last line.
#include "model/records/Game.h"
#include "model/records/game_file.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "player/game_list.h"
#include "tests/model/script/script_fixture.h"
#include "tests/player/engine_process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace qrv2 {
namespace {

// A game whose one state ends it at its first step (a NONE script finishes
// at once without naming a successor).
void write_ending_game(const std::string& path, int screen_x = 640,
                       const char* state_script = "NONE")
{
    Game game;
    first_variable(game.application_variables, "screen_x")->set_int(screen_x);
    game.state_scripts[0] = test::tree<Action>(state_script);
    ASSERT_TRUE(save_game_file(game, path.c_str()));
}

// Where line n (from 1) of text begins.
size_t line_start(const std::string& text, int n)
{
    size_t at = 0;
    for (int i = 1; i < n; ++i) at = text.find('\n', at) + 1;
    return at;
}

// Plays a track of sound/ for a second (25 steps), then ends.
std::string plays_track(const std::string& track = "theme")
{
    return "SEQ ( PLAY_MUSIC ( STRING \"" + track +
           "\" , INTEGER 100 , INTEGER 1 ) , PAUSE ( INTEGER 25 ) )";
}

// A game file whose line 10 does not read.
void write_broken_game(const test::TempDir& dir, const std::string& name)
{
    write_ending_game(dir.file(name));
    std::string text = test::TempDir::read(dir.file(name));
    const size_t line10 = line_start(text, 10);
    text.replace(line10, text.find('\n', line10) - line10, "TILES many");
    dir.write(name, text);
}

// A game whose list of key holds one record, the lines written.
void write_game_with_one(const test::TempDir& dir, const std::string& key,
                         const std::string& record)
{
    write_ending_game(dir.file("one.qv2"));
    std::string text = test::TempDir::read(dir.file("one.qv2"));
    const std::string empty = key + " 0\n";
    size_t list = text.find(empty);
    ASSERT_NE(list, std::string::npos);
    text.replace(list, empty.size(), key + " 1\n" + record + "\n");
    dir.write("one.qv2", text);
}

// A game whose one tile source is the path written.
void write_game_with_image(const test::TempDir& dir, const std::string& written)
{
    write_game_with_one(dir, "TILE_SOURCES", written);
}

TEST(Qrv2Engine, ends_with_its_status_and_one_line_on_every_path)
{
    using Setup = std::function<void(const test::TempDir&)>;
    struct Case {
        const char* name;
        Setup setup;
        test::Environment env;
        int status;
        std::string last_line;  // the line that ends its stderr ("" none)
    };
    const Case cases[] = {
        {"no game file", [](const test::TempDir&) {}, {}, 1,
         "Qrv2 engine: no game file (*.qv2) in the working directory"},
        {"only a folder named like a game",
         [](const test::TempDir& dir) { std::filesystem::create_directory(dir.file("a.qv2")); },
         {}, 1, "Qrv2 engine: no game file (*.qv2) in the working directory"},
        {"one game, which its state script ends",
         [](const test::TempDir& dir) { write_ending_game(dir.file("one.qv2")); }, {}, 0,
         "    running with SDL_mixer version: "},  // the end of the audio report
        {"a game file that does not read",
         [](const test::TempDir& dir) { write_broken_game(dir, "bad.qv2"); }, {}, 1,
         "Qrv2 engine: bad.qv2:10: not a game file; reading stopped at this line"},
        // Names from the folder and the game file are shown printable: a
        // terminal would take a control byte as a command.
        {"a game file with a control byte in its name that does not read",
         [](const test::TempDir& dir) { write_broken_game(dir, "b\ad.qv2"); }, {}, 1,
         "Qrv2 engine: b?d.qv2:10: not a game file; reading stopped at this line"},
        {"a game file cut short",
         [](const test::TempDir& dir) {
             write_ending_game(dir.file("cut.qv2"));
             const std::string text = test::TempDir::read(dir.file("cut.qv2"));
             dir.write("cut.qv2", text.substr(0, line_start(text, 11)));
         },
         {}, 1, "Qrv2 engine: cut.qv2:10: the file ends at line 10, inside TILES"},
        // Listed, a broken link would not open; waited on, a FIFO would hold
        // the player for good; read, a device would feed it without end.
        {"a broken link, a FIFO and a link to a device named like games",
         [](const test::TempDir& dir) {
             std::filesystem::create_symlink(dir.file("gone"), dir.file("gone.qv2"));
             ASSERT_EQ(mkfifo(dir.file("pipe.qv2").c_str(), 0600), 0);
             std::filesystem::create_symlink("/dev/zero", dir.file("zero.qv2"));
         },
         {}, 1, "Qrv2 engine: no game file (*.qv2) in the working directory"},
        // The FIFO is not listed, so the one game is taken without a menu.
        {"one game beside a FIFO named like a game",
         [](const test::TempDir& dir) {
             ASSERT_EQ(mkfifo(dir.file("a.qv2").c_str(), 0600), 0);
             write_ending_game(dir.file("b.qv2"));
         },
         {}, 0, "    running with SDL_mixer version: "},
        {"a game whose video mode cannot be had",
         [](const test::TempDir& dir) { write_ending_game(dir.file("wide.qv2"), -1); }, {}, 1,
         "Unable to set the game's video mode -1x480: Invalid width or height"},
        {"a game playing a missing track",
         [](const test::TempDir& dir) {
             write_ending_game(dir.file("one.qv2"), 640, plays_track().c_str());
         },
         {}, 0, "ERROR in Sound_create_stream(): Could not load sound file: theme.(wav|ogg|mp3)"},
        {"a game playing a missing track with a control byte in its name",
         [](const test::TempDir& dir) {
             write_ending_game(dir.file("one.qv2"), 640, plays_track("th\ame").c_str());
         },
         {}, 0, "ERROR in Sound_create_stream(): Could not load sound file: th?me.(wav|ogg|mp3)"},
        {"a game playing an empty track",
         [](const test::TempDir& dir) {
             write_ending_game(dir.file("one.qv2"), 640, plays_track().c_str());
             dir.write("sound/theme.wav", "");
         },
         {}, 1, "ERROR in file_check(): the file sound/theme."},
        {"a game playing an empty track with a control byte in its name",
         [](const test::TempDir& dir) {
             write_ending_game(dir.file("one.qv2"), 640, plays_track("th\ame").c_str());
             dir.write("sound/th\ame.wav", "");
         },
         {}, 1, "ERROR in file_check(): the file sound/th?me."},
        {"SDL that cannot start",
         [](const test::TempDir& dir) { write_ending_game(dir.file("one.qv2")); },
         {{"SDL_VIDEODRIVER", "no-such-driver"}}, 1, "Unable to start SDL: "},
        // The README's way round a machine without sound is the dummy
        // driver of every other case here.
        {"no sound device",
         [](const test::TempDir& dir) { write_ending_game(dir.file("one.qv2")); },
         {{"SDL_AUDIODRIVER", "no-such-driver"}}, 1, "Unable to open audio: "},
        {"a game whose state has no script",
         [](const test::TempDir& dir) {
             Game game;
             game.state_scripts.clear();  // no states at all
             ASSERT_TRUE(save_game_file(game, dir.file("one.qv2").c_str()));
         },
         {}, 0, "The application state 0 has no script: the game ends."},
        {"a game whose tile image is missing",
         [](const test::TempDir& dir) { write_game_with_image(dir, "Gfx\\Gone.PNG"); }, {}, 0,
         "The tile source image Gfx\\Gone.PNG does not load (looked for gfx/gone.png)."},
        {"a game whose missing tile image has a control byte in its name",
         [](const test::TempDir& dir) { write_game_with_image(dir, "Gfx\\G\aone.PNG"); }, {}, 0,
         "The tile source image Gfx\\G?one.PNG does not load (looked for gfx/g?one.png)."},
        {"a game whose sound file is missing, with a control byte in its name",
         [](const test::TempDir& dir) {
             write_game_with_one(dir, "SAMPLES", "\"gem\"\n\"sfx/g\aone.wav\"");
         }, {},
         0, "The sound file sfx/g?one.wav does not load (looked for sfx/g?one.wav)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.setup(dir);
        test::EngineResult result = test::run_engine(dir.path(), c.env);
        EXPECT_EQ(result.status, c.status) << result.errors;
        std::vector<std::string> lines = test::lines_of(result.errors);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(c.last_line, 0), 0u) << result.errors;
        // One line of its own at most: the rest is SDL's start-up report.
        int own = 0;
        for (const std::string& line : lines) own += line.rfind("Qrv2 engine", 0) == 0;
        EXPECT_LE(own, 1) << result.errors;
    }
}

// A hand-edited state script with a misspelt word reads as far as its list
// goes and the game runs; the player says what was left out, and where.
TEST(Qrv2Engine, names_the_file_line_and_word_of_a_script_it_cut)
{
    test::TempDir dir;
    write_ending_game(dir.file("one.qv2"));
    std::string text = test::TempDir::read(dir.file("one.qv2"));
    ASSERT_EQ(text.substr(text.size() - 6), "\nNONE\n");
    text.replace(text.size() - 5, 4, "SEQ ( PAUSE ( INTEGER 8 ) , WHILLE ( TRUE ) { NONE } )");
    dir.write("one.qv2", text);
    const int line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));

    test::EngineResult result = test::run_engine(dir.path());
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string said = "Qrv2 engine: one.qv2:" + std::to_string(line) +
                             ": script cut at unknown word \"WHILLE\"; the rest of its list is left out";
    const std::vector<std::string> lines = test::lines_of(result.errors);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), said), 1) << result.errors;
}

TEST(game_list, lists_the_regular_game_files_of_a_folder_in_byte_order)
{
    test::TempDir dir;
    for (const char* name : {"b.qv2", "a.qv2", "B.qv2", "notes.txt", "c.qv2.bak", "x.QV2"})
        dir.write(name, "");
    std::filesystem::create_directory(dir.file("d.qv2"));
    ASSERT_EQ(mkfifo(dir.file("p.qv2").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", dir.file("n.qv2"));
    std::filesystem::create_symlink("gone", dir.file("g.qv2"));
    std::filesystem::create_symlink("a.qv2", dir.file("l.qv2"));  // to a game: listed
    List<char> names;
    list_game_files(dir.path().c_str(), &names);
    std::vector<std::string> listed;
    for (ListNode<char>* node = names.first(); node; node = node->next())
        listed.push_back(node->item());
    EXPECT_EQ(listed, (std::vector<std::string>{"B.qv2", "a.qv2", "b.qv2", "l.qv2"}));

    List<char> none;
    list_game_files(dir.file("missing").c_str(), &none);
    EXPECT_TRUE(none.is_empty());
}

}  // namespace
}  // namespace qrv2
