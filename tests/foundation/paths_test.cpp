/*
 * Tests how paths written in any case, with backslashes or doubled slashes, are matched to files
 * on disk or in a fixed FolderListing. They also cover how files, images and folder listings are
 * opened or read from such paths. Each test builds its files in a TempDir and mostly makes that
 * the working folder with WorkingDir, so relative paths resolve inside it. resolve_path answers
 * its input untouched when nothing matches and can report the outcome through an optional found
 * flag. The other tests cover open_file, open_regular_file, load_regular_image, find_files and
 * working_directory.
 */
#include "foundation/paths.h"

#include "tests/support/TempDir.h"
#include "tests/support/image_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::TempDir;
using test::WorkingDir;

TEST(Paths, resolve_path_finds_files_named_in_another_case_and_with_backslashes)
{
    TempDir dir;
    dir.write("gfx/Tiles/hero.png", "h");
    dir.write("sound/boom.wav", "b");
    dir.write("gfx/2024/Level-1.png", "l");
    WorkingDir cwd(dir.path());
    struct Case {
        const char* given;
        const char* expected;
        bool found;
    };
    // The parts that need no change, such as "." and "..", are kept as given, a doubled slash
    // collapses to one, and a miss answers the input unchanged.
    const Case cases[] = {
        {"gfx/Tiles/hero.png", "gfx/Tiles/hero.png", true},   // exists as given: unchanged
        {"gfx/tiles/hero.png", "gfx/Tiles/hero.png", true},
        {"GFX\\TILES\\HERO.PNG", "gfx/Tiles/hero.png", true},
        {"Sound//BOOM.wav", "sound/boom.wav", true},
        {"./SOUND/boom.WAV", "./sound/boom.wav", true},
        {"gfx/tiles/../../Sound/Boom.wav", "gfx/Tiles/../../sound/boom.wav", true},
        {"gfx/tiles/missing.png", "gfx/tiles/missing.png", false},  // no match: unchanged
        {"music/boom.wav", "music/boom.wav", false},
        // Names without letters match only as they stand.
        {"GFX/2024/level-1.PNG", "gfx/2024/Level-1.png", true},
        {"Gfx/2025/Level-1.png", "Gfx/2025/Level-1.png", false},
        {"gfx/2024/1-2.png", "gfx/2024/1-2.png", false},
        {"", "", false},
    };
    // Alone and through one listing for all: the answers are the same.
    FolderListing listing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // found starts at the opposite of the expected value, so the check below fails unless
        // resolve_path sets it.
        bool found = !c.found;
        EXPECT_EQ(resolve_path(c.given), c.expected);
        EXPECT_EQ(resolve_path(c.given, &listing, &found), c.expected);
        EXPECT_EQ(c.found, found);
    }
    // A null path answers an empty string, with or without a listing.
    EXPECT_EQ(resolve_path(nullptr), "");
    EXPECT_EQ(resolve_path(nullptr, &listing), "");
}

// A fixed listing stands in for the disk: it finds what its folders hold,
// in any case, and nothing of the disk, existing files included.
TEST(Paths, a_fixed_listing_answers_from_its_folders_alone)
{
    TempDir dir;
    dir.write("gfx/on_disk.png", "d");
    WorkingDir cwd(dir.path());
    // Keys are folders as they are written, with "" for the working folder and "/" for the root,
    // and each key maps to the names that folder holds.
    FolderListing listing(std::map<std::string, std::vector<std::string>>{
        {"", {"gfx"}}, {"gfx", {"Hero.png", "listed.png"}}, {"/", {"abs.png"}}});
    struct Case {
        const char* given;
        const char* expected;
        bool found;
    } cases[] = {
        {"gfx/listed.png", "gfx/listed.png", true},
        {"GFX\\hero.PNG", "gfx/Hero.png", true},
        {"/abs.png", "/abs.png", true},
        {"gfx/on_disk.png", "gfx/on_disk.png", false},
        {"gfx", "gfx", true},
        {"sound/boom.wav", "sound/boom.wav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        bool found = !c.found;
        EXPECT_EQ(resolve_path(c.given, &listing, &found), c.expected);
        EXPECT_EQ(c.found, found);
    }
    // A folder missing from the fixed listing lists as empty instead of being read from disk.
    EXPECT_TRUE(listing.entries("sound").empty());
}

TEST(Paths, resolve_path_prefers_the_exact_name_then_the_first_in_byte_order)
{
    TempDir dir;
    dir.write("b.txt", "1");
    dir.write("B.TXT", "2");
    dir.write("Data/x", "3");
    dir.write("data/x", "4");
    dir.write("DATA/y", "5");
    WorkingDir cwd(dir.path());
    // B.txt exists in neither spelling, and "B.TXT" sorts before "b.txt" in bytes ('B' is 0x42,
    // 'b' is 0x62), so it wins.
    EXPECT_EQ(resolve_path("B.txt"), "B.TXT");
    // The folder named exactly "data" is taken over "Data".
    EXPECT_EQ(resolve_path("data/X"), "data/x");
    // No folder is named "dATA". "DATA" comes first in byte order of the three, and it alone holds
    // y.
    EXPECT_EQ(resolve_path("dATA/Y"), "DATA/y");
}

TEST(Paths, resolve_path_reaches_outside_the_working_folder_only_when_the_path_says_so)
{
    TempDir outside;
    outside.write("Secret.txt", "s");
    TempDir dir;
    dir.write("game/a.txt", "a");
    WorkingDir cwd(dir.file("game"));
    // A bare name is looked for in the working folder only.
    EXPECT_EQ(resolve_path("secret.txt"), "secret.txt");
    std::string absolute = outside.path() + "/SECRET.TXT";
    // An absolute path is matched case by case even outside the working folder.
    EXPECT_EQ(resolve_path(absolute.c_str()), outside.file("Secret.txt"));
}

TEST(Paths, open_file_opens_a_file_named_in_another_case)
{
    TempDir dir;
    dir.write("Fonts/Lucon.ttf", "font bytes");
    WorkingDir cwd(dir.path());
    // The name differs from the file on disk in case and uses backslashes.
    std::FILE* file = open_file("fonts\\LUCON.TTF", "rb");
    ASSERT_NE(file, nullptr);
    // Five zeroed bytes leave a terminator after the four that are read.
    char buffer[5] = {};
    EXPECT_EQ(std::fread(buffer, 1, 4, file), 4u);
    EXPECT_STREQ(buffer, "font");
    std::fclose(file);
    EXPECT_EQ(open_file("fonts/none.ttf", "rb"), nullptr);
    EXPECT_EQ(open_file(nullptr, "rb"), nullptr);
}

// A FIFO would hold the reader until some writer closed it, and a device
// like /dev/zero feeds it without end: only regular files open, through
// links too, and at once.
TEST(Paths, open_regular_file_opens_regular_files_alone)
{
    TempDir dir;
    dir.write("game.qv2", "text\n");
    ASSERT_EQ(mkfifo(dir.file("pipe.qv2").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.qv2"));
    std::filesystem::create_symlink("game.qv2", dir.file("link.qv2"));
    std::filesystem::create_directory(dir.file("folder.qv2"));
    struct Case {
        const char* name;
        int error;  // 0: opens
    };
    const Case cases[] = {
        {"game.qv2", 0},     {"link.qv2", 0},        {"pipe.qv2", EINVAL},
        {"zero.qv2", EINVAL}, {"folder.qv2", EISDIR}, {"missing.qv2", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // errno is cleared so that a value left by an earlier call can't pass the check on
        // failure.
        errno = 0;
        std::FILE* file = open_regular_file(dir.file(c.name).c_str());
        EXPECT_EQ(file != nullptr, c.error == 0);
        if (file) {
            char line[8] = {};
            // For link.qv2 this reads game.qv2's text through the link.
            EXPECT_NE(std::fgets(line, sizeof line, file), nullptr);
            EXPECT_STREQ(line, "text\n");
            std::fclose(file);
        } else {
            EXPECT_EQ(errno, c.error);
        }
    }
    EXPECT_EQ(open_regular_file(nullptr), nullptr);
}

// A dot in a folder's name is no extension: a TGA, which SDL_image tells by
// its extension alone, reads in such a folder as every other format does.
TEST(Paths, load_regular_image_reads_an_image_by_its_own_extension_in_a_dotted_folder)
{
    TempDir dir;
    // One picture is saved in each listed format inside the folder my.game/, and each file must
    // load back showing it.
    SurfacePtr picture(test::make_picture());
    for (const test::ImageFile& image : test::image_files) {
        SCOPED_TRACE(image.name);
        const std::string path = dir.file(std::string("my.game/") + image.name);
        ASSERT_TRUE(test::save_image(picture.get(), path, image.format));
        EXPECT_TRUE(test::shows_picture(load_regular_image(path.c_str()).get()));
    }
}

TEST(Paths, find_files_lists_a_folder_sorted_with_directories_marked_and_filtered_by_name)
{
    test::TempDir dir;
    for (const char* file : {"b.qv2", "a.qv2", "x.txt", "B.QV2", "default", "qv2"})
        dir.write(file, "");
    std::filesystem::create_directories(dir.file("images"));
    std::filesystem::create_directories(dir.file("z.qv2"));
    test::WorkingDir work(dir.path());
    struct Case {
        const char* pattern;
        std::vector<std::string> names;  // directories end with "/"
    };
    // Names come in byte order, so B.QV2 precedes a.qv2. "." and ".." appear only when a pattern
    // lists a whole folder. "*.qv2" matches the folder z.qv2 but neither the uppercase B.QV2 nor
    // the bare qv2.
    const Case cases[] = {
        {"*.*", {"./", "../", "B.QV2", "a.qv2", "b.qv2", "default", "images/", "qv2", "x.txt",
                 "z.qv2/"}},
        {"*", {"./", "../", "B.QV2", "a.qv2", "b.qv2", "default", "images/", "qv2", "x.txt",
               "z.qv2/"}},
        {"*.qv2", {"a.qv2", "b.qv2", "z.qv2/"}},
        {"default", {"default"}},
        {"images", {"images/"}},
        {"missing", {}},
        {"images/*.*", {"./", "../"}},
        {"no-such-folder/*.*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::string> names;
        for (const FoundFile& found : find_files(c.pattern))
            names.push_back(found.name + (found.is_directory ? "/" : ""));
        EXPECT_EQ(names, c.names);
    }
    // An absolute folder lists the same.
    EXPECT_EQ(find_files(dir.path() + "/*.qv2").size(), 3u);
}

TEST(Paths, working_directory_answers_a_path_of_any_length)
{
    test::TempDir dir;
    std::string deep = dir.path();
    // Twelve parts of 40 letters, each behind a slash, add 492 bytes to the temporary folder's
    // path.
    for (int i = 0; i < 12; ++i) deep += "/" + std::string(40, char('a' + i));
    std::filesystem::create_directories(deep);
    test::WorkingDir work(deep);
    // The comparison uses the canonical form because working_directory must equal deep with its
    // links resolved.
    EXPECT_EQ(std::filesystem::path(working_directory()), std::filesystem::canonical(deep));
}

}  // namespace
}  // namespace qrv2
