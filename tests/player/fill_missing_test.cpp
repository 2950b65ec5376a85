// The editor's folder of games outside the build tree: make editor fills it
// with the demo's files that it lacks and never overwrites what it holds.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qrv2 {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Runs the fill in folder from one of its folders into another, named
// relative to it as make names them; whether it succeeded.
bool fill(const std::string& folder, const std::string& from, const std::string& to)
{
    const std::string command = "cd '" + folder + "' && '" + QRV2_CMAKE + "' -DFROM='" + from +
                                "' -DTO='" + to + "' -P '" + QRV2_FILL_MISSING +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FillMissing, the_games_folder_gets_what_it_lacks_and_keeps_what_it_holds)
{
    TempDir dir;
    const std::string demo = dir.file("build/demo"), games = dir.file("games");
    fs::create_directories(demo + "/fonts");
    fs::create_directories(demo + "/sfx");
    dir.write("build/demo/default.qv2", "the demo\n");
    dir.write("build/demo/fonts/lucon.ttf", "a font\n");
    dir.write("build/demo/sfx/jump.wav", "a jump\n");

    // The first start makes the folder whole.
    ASSERT_TRUE(fill(dir.path(), "build/demo", "games"));
    EXPECT_EQ(TempDir::read(games + "/default.qv2"), "the demo\n");
    EXPECT_EQ(TempDir::read(games + "/fonts/lucon.ttf"), "a font\n");
    EXPECT_EQ(TempDir::read(games + "/sfx/jump.wav"), "a jump\n");

    // The user's work, a removed sound and a newer demo: only what is
    // missing comes back.
    dir.write("games/default.qv2", "my game\n");
    dir.write("games/mine.qv2", "my other game\n");
    fs::remove(games + "/sfx/jump.wav");
    fs::create_symlink("nowhere", games + "/fonts/lucon.ttf.link");
    dir.write("build/demo/default.qv2", "a newer demo\n");
    dir.write("build/demo/fonts/lucon.ttf.link", "not a link\n");
    ASSERT_TRUE(fill(dir.path(), "build/demo", "games"));
    EXPECT_EQ(TempDir::read(games + "/default.qv2"), "my game\n");
    EXPECT_EQ(TempDir::read(games + "/mine.qv2"), "my other game\n");
    EXPECT_EQ(TempDir::read(games + "/sfx/jump.wav"), "a jump\n");
    EXPECT_TRUE(fs::is_symlink(games + "/fonts/lucon.ttf.link"));

    EXPECT_FALSE(fill(dir.path(), "no demo", "games"));
}

}  // namespace
}  // namespace qrv2
