/*
 * Checks TileSource, which holds an image path and the image loaded from it. A path read from a
 * game file is turned to lower case with forward slashes and then matched against the disk in any
 * case. A path given to the constructor is kept as written. save writes the stored path back as
 * one token, quoted when it holds blanks. SetUp writes a 48-pixel-wide tile strip at Gfx/Tiles.Bmp
 * in a temporary folder, and a video guard is held throughout. A file that fails to load is
 * reported on standard error.
 */
#include "model/records/TileSource.h"

#include "foundation/SurfacePtr.h"
#include "tests/model/records/test_media.h"
#include "tests/support/TempDir.h"
#include "tests/support/image_files.h"
#include "tests/support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qrv2 {
namespace {

using test::pixel_at;
using test::Rgba;
using test::TempDir;
using test::WorkingDir;

// Writes the text as the record file and opens it for reading; the caller closes the stream.
std::FILE* open_text(const TempDir& dir, const std::string& text)
{
    return std::fopen(dir.write("record.txt", text).c_str(), "rb");
}

class TileSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_Surface* strip = test::make_tile_strip();
        // The file is saved under a mixed-case name so tests can look it up in another case.
        test::save_bmp(strip, dir.file("Gfx/Tiles.Bmp"));
        SDL_FreeSurface(strip);
    }

    TempDir dir;
    test::VideoGuard video;
};

TEST_F(TileSourceTest, load_normalises_the_path_and_finds_the_file_in_another_case)
{
    WorkingDir cwd(dir.path());
    std::FILE* file = open_text(dir, "  Gfx\\Tiles.Bmp\nnext");
    TileSource source;
    ASSERT_TRUE(source.load(file));
    // Leading blanks are skipped, backslashes become slashes and letters become lower case, yet
    // the file named Gfx/Tiles.Bmp is still found.
    EXPECT_STREQ(source.path, "gfx/tiles.bmp");
    ASSERT_NE(source.image, nullptr);
    EXPECT_EQ(source.image->w, 48);
    // The loaded image is converted to 32 bits with the alpha mask in the top byte and the
    // per-surface alpha flag clear.
    EXPECT_EQ(source.image->format->BitsPerPixel, 32);
    EXPECT_EQ(source.image->format->Amask, 0xff000000u);
    EXPECT_EQ(source.image->flags & SDL_SRCALPHA, 0u);
    EXPECT_EQ(pixel_at(source.image.get(), 5, 3), test::strip_picture_colour(5, 3));
    EXPECT_EQ(pixel_at(source.image.get(), 40, 0), (Rgba{255, 255, 255, 255}));
    // The reader stops at the end of the token.
    char rest[8] = {};
    EXPECT_EQ(std::fscanf(file, "%7s", rest), 1);
    EXPECT_STREQ(rest, "next");
    std::fclose(file);
}

TEST_F(TileSourceTest, the_editor_form_keeps_the_path_as_given_until_saved_and_read_again)
{
    WorkingDir cwd(dir.path());
    TileSource grabbed("Gfx\\Tiles.Bmp");
    EXPECT_STREQ(grabbed.path, "Gfx\\Tiles.Bmp");
    EXPECT_NE(grabbed.image, nullptr);
    // has_name compares the path exactly as stored, so the normalised spelling does not match.
    EXPECT_TRUE(grabbed.has_name("Gfx\\Tiles.Bmp"));
    EXPECT_FALSE(grabbed.has_name("gfx/tiles.bmp"));

    std::FILE* out = std::fopen(dir.file("saved.txt").c_str(), "wb");
    EXPECT_TRUE(grabbed.save(out));
    std::fclose(out);
    EXPECT_EQ(TempDir::read(dir.file("saved.txt")), "Gfx\\Tiles.Bmp\n");

    std::FILE* in = std::fopen(dir.file("saved.txt").c_str(), "rb");
    TileSource loaded;
    EXPECT_TRUE(loaded.load(in));
    std::fclose(in);
    EXPECT_STREQ(loaded.path, "gfx/tiles.bmp");
    // same_name compares stored paths, so after normalising, the loaded copy no longer matches the
    // original spelling.
    EXPECT_FALSE(loaded.same_name(grabbed));
    TileSource again("gfx/tiles.bmp");
    EXPECT_TRUE(loaded.same_name(again));
}

// Every format that SDL_image reads, in the game file's form of the path and
// in the editor's; a TGA, which SDL_image tells by its name alone, too.
TEST_F(TileSourceTest, images_of_every_format_load)
{
    WorkingDir cwd(dir.path());
    SurfacePtr picture(test::make_picture());
    for (const test::ImageFile& image : test::image_files) {
        SCOPED_TRACE(image.name);
        const std::string name = std::string("Gfx/") + image.name;
        ASSERT_TRUE(test::save_image(picture.get(), dir.file(name), image.format));
        std::FILE* in = open_text(dir, "GFX\\" + std::string(image.name) + "\n");
        TileSource source;
        EXPECT_TRUE(source.load(in));
        std::fclose(in);
        EXPECT_TRUE(test::shows_picture(source.image.get()));
        TileSource grabbed(name.c_str());
        EXPECT_TRUE(test::shows_picture(grabbed.image.get()));
    }
}

TEST_F(TileSourceTest, a_missing_file_is_kept_and_saved_with_its_path)
{
    WorkingDir cwd(dir.path());
    // 300 letters plus ".png" make 304 bytes, and the path is still kept whole.
    std::string long_name(300, 'q');
    struct Case {
        const char* name;
        std::string line;
        std::string path;
        std::string saved;
    };
    // A quoted path may hold blanks and an escaped backslash. It is normalised like any other path
    // and saved quoted again.
    const Case cases[] = {
        {"missing", "Gfx\\None.PNG\n", "gfx/none.png", "gfx/none.png\n"},
        {"longer than 255 bytes", long_name + ".png\n", long_name + ".png", long_name + ".png\n"},
        {"with blanks, quoted", "\"My Pics\\\\A B.png\"\n", "my pics/a b.png",
         "\"my pics/a b.png\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* in = open_text(dir, c.line);
        TileSource source;
        EXPECT_TRUE(source.load(in));
        std::fclose(in);
        // A missing file keeps the path and leaves the image null, and load still returns true.
        EXPECT_EQ(source.image, nullptr);
        EXPECT_EQ(source.path, c.path);
        std::FILE* out = std::fopen(dir.file("saved.txt").c_str(), "wb");
        source.save(out);
        std::fclose(out);
        EXPECT_EQ(TempDir::read(dir.file("saved.txt")), c.saved);
    }
}

// An image that does not load is named once on the standard error stream,
// as the game writes it and as it was looked for; one that loads is not.
TEST_F(TileSourceTest, an_image_that_does_not_load_is_named_as_written_and_as_looked_for)
{
    WorkingDir cwd(dir.path());
    dir.write("Gfx/Broken.png", "not an image");
    test::WatchedFifo fifo(dir.file("Gfx/pipe.bmp"));
    ASSERT_TRUE(fifo.is_made());
    struct Case {
        const char* name;
        const char* line;  // of the game file; none: the editor's form of the path
        const char* path;
        const char* said;
    };
    // The second path in each message is the one tried. It is lowered when no file matched, takes
    // the disk's own spelling when one did, and is as given in the editor form.
    const Case cases[] = {
        {"missing", "Gfx\\None.PNG\n", nullptr,
         "The tile source image Gfx\\None.PNG does not load (looked for gfx/none.png).\n"},
        {"unreadable", "GFX/broken.PNG\n", nullptr,
         "The tile source image GFX/broken.PNG does not load (looked for Gfx/Broken.png).\n"},
        {"missing, in the editor", nullptr, "Pics\\None.png",
         "The tile source image Pics\\None.png does not load (looked for Pics\\None.png).\n"},
        {"a FIFO, never waited on", "Gfx/pipe.bmp\n", nullptr,
         "The tile source image Gfx/pipe.bmp does not load (looked for Gfx/pipe.bmp).\n"},
        {"loads", "Gfx\\Tiles.Bmp\n", nullptr, ""},
        {"loads, in the editor", nullptr, "Gfx/Tiles.Bmp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        if (c.line) {
            std::FILE* in = open_text(dir, c.line);
            TileSource source;
            EXPECT_TRUE(source.load(in));
            std::fclose(in);
        } else {
            TileSource source(c.path);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
    // The FIFO at Gfx/pipe.bmp is reported but never opened.
    EXPECT_FALSE(fifo.was_opened());
}

TEST_F(TileSourceTest, a_source_without_path_still_saves_one_token)
{
    TileSource empty;
    std::FILE* out = std::fopen(dir.file("saved.txt").c_str(), "wb");
    // An empty source must still write a token, or the "next" written after it would be read back
    // as its path.
    empty.save(out);
    std::fprintf(out, "next\n");
    std::fclose(out);
    std::FILE* in = std::fopen(dir.file("saved.txt").c_str(), "rb");
    TileSource first, second;
    EXPECT_TRUE(first.load(in));
    EXPECT_TRUE(second.load(in));
    std::fclose(in);
    EXPECT_STREQ(first.path, "");
    EXPECT_STREQ(second.path, "next");
}

TEST_F(TileSourceTest, load_fails_only_at_the_end_of_the_file)
{
    // Only blanks and a tab give no token, so load fails and leaves both path and image null.
    std::FILE* in = open_text(dir, "  \n\t ");
    TileSource source;
    EXPECT_FALSE(source.load(in));
    std::fclose(in);
    EXPECT_EQ(source.path, nullptr);
    EXPECT_EQ(source.image, nullptr);
}

}  // namespace
}  // namespace qrv2
