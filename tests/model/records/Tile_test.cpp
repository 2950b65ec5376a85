/*
 * Tests how a Tile is read from its record against the game's tile sources, and how its
 * transparency and collision modes shape its picture and collision mask. They also cover each
 * drawing form (plain, shaded, bicolour, rotated, reflection, refraction, collision and alpha),
 * the cache of masks for transforms, and move-assignment when a tile is grabbed again. The fixture
 * saves a 48 by 16 strip bitmap into a temporary directory, works from that directory and loads
 * one TileSource whose record names the file with a backslash and in another case. Each test reads
 * tiles through read_tile, which writes the record text to a file and hands it to Tile::load with
 * the game. A last test checks the bounds that Game::find_tile keeps.
 */
#include "model/records/Tile.h"

#include "foundation/CollisionMask.h"
#include "model/records/Game.h"
#include "model/records/TileSource.h"
#include "tests/model/records/test_media.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace qrv2 {
namespace {

using test::pixel_at;
using test::Rgba;
using test::TempDir;
using test::WorkingDir;

// Masks are row-major with eight bits a byte, lowest bit first: bit n = y * w + x. For example, w
// = 16, x = 3, y = 1 gives n = 19, which is bit 3 of byte 2. Nothing checks bounds, so callers
// keep x < w and y < h.
bool mask_bit(const CollisionMask* mask, int x, int y)
{
    int n = y * mask->w + x;
    return (mask->bits[n / 8] >> (n % 8)) & 1;
}

// Counts only the w * h bits of the mask through mask_bit, so unused bits at the end of the last
// byte never add to the count.
int mask_count(const CollisionMask* mask)
{
    int count = 0;
    for (int y = 0; y < mask->h; ++y)
        for (int x = 0; x < mask->w; ++x) count += mask_bit(mask, x, y);
    return count;
}

// Every target starts filled with this blue, so a blue pixel after drawing shows that nothing was
// drawn there.
const Rgba blue = {0, 0, 255, 255};
const Rgba black = {0, 0, 0, 255};

// A game whose one tile source is the 48 by 16 strip, saved in another case
// than the game names it.
class TileTest : public ::testing::Test {
protected:
    // The strip is saved as Gfx/Tiles.Bmp, while the source record below says Gfx\Tiles.Bmp and
    // strip_tile says GFX/TILES.bmp. The tests therefore depend on the separator and the case not
    // mattering when a path is matched.
    void SetUp() override
    {
        SDL_Surface* strip = test::make_tile_strip();
        test::save_bmp(strip, dir.file("Gfx/Tiles.Bmp"));
        SDL_FreeSurface(strip);
        // The working directory is set before the source reads its record, whose path is relative.
        cwd = std::make_unique<WorkingDir>(dir.path());
        std::FILE* in = std::fopen(dir.write("source.txt", "Gfx\\Tiles.Bmp\n").c_str(), "rb");
        auto* source = new TileSource;
        source->load(in);
        std::fclose(in);
        // The raw pointer is handed to the game's list and is not freed by the fixture.
        game.tile_sources.append(source);
        // A 64 by 64 target filled with blue, which the drawing tests write to.
        target = test::make_surface(64, 64, 0, 0, 255);
    }
    void TearDown() override
    {
        // The working directory is restored here, before the game and the other members are
        // destroyed.
        SDL_FreeSurface(target);
        cwd.reset();
    }

    // A tile read from a record text; null when the record does not read.
    std::unique_ptr<Tile> read_tile(const std::string& record)
    {
        // Each call writes over the same tile.txt, so records never mix between reads.
        std::FILE* in = std::fopen(dir.write("tile.txt", record).c_str(), "rb");
        auto tile = std::make_unique<Tile>();
        bool ok = tile->load(in, &game);
        std::fclose(in);
        // A tile whose load reports failure is discarded, which lets the tests check for a failed
        // read as a null result.
        return ok ? std::move(tile) : nullptr;
    }
    std::unique_ptr<Tile> strip_tile(int transparency, int collision)
    {
        // The leftmost 16 by 16 square of the strip, with the two modes on the last line:
        // strip_tile(2, 2) reads "GFX/TILES.bmp\n0 0 16 16\n2 2\n".
        return read_tile("GFX/TILES.bmp\n0 0 16 16\n" + std::to_string(transparency) + " " +
                         std::to_string(collision) + "\n");
    }
    // The loaded image of the only tile source, passed to the set_* calls as the picture to cut
    // from.
    SDL_Surface* source_image() { return game.tile_sources.get(0)->image.get(); }

    TempDir dir;
    std::unique_ptr<WorkingDir> cwd;
    test::VideoGuard video;
    Game game;
    SDL_Surface* target = nullptr;
};

// Transparency 2 takes each pixel's alpha from the strip, which rises 16 per column, so column 15
// gets 240. Collision 2 sets the bits of columns 8 to 15. Stepping y by 5 samples rows 0, 5, 10
// and 15.
TEST_F(TileTest, modes_two_two_take_alpha_and_collision_from_the_strip)
{
    auto tile = strip_tile(2, 2);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->source_path, game.tile_sources.get(0)->path);
    ASSERT_NE(tile->picture.get(), nullptr);
    EXPECT_EQ(tile->width(), 16);
    EXPECT_EQ(tile->height(), 16);
    // The alpha mode leaves SDL_SRCALPHA set on the picture, so blits blend it.
    EXPECT_NE(tile->picture->flags & SDL_SRCALPHA, 0u);
    ASSERT_NE(tile->collision_mask.get(), nullptr);
    for (int y = 0; y < 16; y += 5) {
        for (int x = 0; x < 16; ++x) {
            Rgba expected = test::strip_picture_colour(x, y);
            expected.a = 16 * x;
            EXPECT_EQ(pixel_at(tile->picture.get(), x, y), expected) << x << "," << y;
            EXPECT_EQ(mask_bit(tile->collision_mask.get(), x, y), x >= 8) << x << "," << y;
        }
    }
}

// Transparency 1 gives alpha 0 to the black columns 0 to 3 and 255 to all others. Collision 3 sets
// every column from 1 on.
TEST_F(TileTest, modes_one_three_make_alpha_from_black_and_collide_like_the_grey_strip)
{
    auto tile = strip_tile(1, 3);
    ASSERT_TRUE(tile);
    for (int y = 0; y < 16; y += 5) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(pixel_at(tile->picture.get(), x, y).a, x < 4 ? 0 : 255) << x << "," << y;
            EXPECT_EQ(mask_bit(tile->collision_mask.get(), x, y), x >= 1) << x << "," << y;
        }
    }
}

TEST_F(TileTest, each_mode_pair_gives_its_alpha_and_mask)
{
    struct Case {
        int transparency, collision;
        bool srcalpha;
        int set_bits;  // -1: no mask at all
    };
    // With a 16 by 16 tile, 256 is every bit for mode 1, 128 is the right half for mode 2, and 240
    // is 15 of 16 columns for mode 3. Mode 0 still has a mask, with no bits set. The out-of-range
    // pairs are kept as read but get neither mask nor collision surface.
    const Case cases[] = {
        {0, 0, false, 0}, {0, 1, false, 256}, {0, 2, false, 128},
        {0, 3, false, 240}, {7, 9, false, -1}, {-1, 4, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.transparency) + " " + std::to_string(c.collision));
        auto tile = strip_tile(c.transparency, c.collision);
        ASSERT_TRUE(tile);
        // Modes are stored even when out of range; the test reads them back as plain numbers.
        EXPECT_EQ(static_cast<int>(tile->transparency), c.transparency);
        EXPECT_EQ(static_cast<int>(tile->collision_mode), c.collision);
        EXPECT_EQ((tile->picture->flags & SDL_SRCALPHA) != 0, c.srcalpha);
        if (c.set_bits < 0) {
            EXPECT_EQ(tile->collision_mask.get(), nullptr);
            EXPECT_EQ(tile->collision_surface.get(), nullptr);
        } else {
            ASSERT_NE(tile->collision_mask.get(), nullptr);
            EXPECT_EQ(mask_count(tile->collision_mask.get()), c.set_bits);
        }
    }
}

// A collision mode set on a tile that had another gives the surface and the
// mask that the mode gives a new tile: what the old mode cut, filled or left
// clear does not show through.
TEST_F(TileTest, a_collision_mode_gives_the_same_pixels_whatever_mode_came_before)
{
    // Copies w * 4 bytes from each row and skips the pitch padding, so two surfaces compare equal
    // by their pixels alone.
    auto pixels = [](SDL_Surface* surface) {
        std::string bytes;
        for (int y = 0; y < surface->h; ++y)
            bytes.append(static_cast<const char*>(surface->pixels) + y * surface->pitch,
                         static_cast<size_t>(surface->w) * 4);
        return bytes;
    };
    // For each target mode, a tile read fresh with that mode is the reference. Tiles read in every
    // starting mode are then switched to it, once with the source image and once without.
    for (int to = 0; to <= 3; ++to) {
        auto fresh = strip_tile(0, to);
        ASSERT_TRUE(fresh);
        for (int from = 0; from <= 3; ++from) {
            for (SDL_Surface* image : {source_image(), static_cast<SDL_Surface*>(nullptr)}) {
                SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) +
                             (image ? "" : " without image"));
                auto tile = strip_tile(0, from);
                ASSERT_TRUE(tile);
                tile->set_collision_mode(static_cast<TileCollisionMode>(to), image);
                if (image) {
                    EXPECT_EQ(pixels(tile->collision_surface.get()),
                              pixels(fresh->collision_surface.get()));
                } else if (to != 1) {
                    EXPECT_EQ(mask_count(tile->collision_mask.get()), 0);
                }
                // The bit-by-bit check stops at the first mismatch, because ASSERT_EQ aborts the
                // test.
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        ASSERT_EQ(mask_bit(tile->collision_mask.get(), x, y),
                                  image || to == 1 ? mask_bit(fresh->collision_mask.get(), x, y)
                                                   : false)
                            << x << "," << y;
            }
        }
    }
}

TEST_F(TileTest, the_record_reads_alike_on_one_line_or_many_and_saves_back)
{
    // The same tile written three ways: all on one line with a backslash, one value per line in
    // lower case, and with x given in hexadecimal. Each must read as x = 16.
    const char* records[] = {
        "GFX\\TILES.bmp 16 0 16 16 0 1",
        "gfx/tiles.bmp\n16\n0\n16\n16\n0\n1\n",
        "Gfx/Tiles.Bmp\n0x10 0 16 16\n0 1\n",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        auto tile = read_tile(record);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->x, 16);
        EXPECT_EQ(tile->source_path, game.tile_sources.get(0)->path);
        // Column 5 of a tile cut at x = 16 lies in the strip's grey, opaque because transparency
        // is 0.
        EXPECT_EQ(pixel_at(tile->picture.get(), 5, 0), (Rgba{80, 80, 80, 255}));
        std::FILE* out = std::fopen(dir.file("saved.txt").c_str(), "wb");
        EXPECT_TRUE(tile->save(out));
        std::fclose(out);
        // Save writes the source's own path (lower case, forward slash), then the rectangle line,
        // then the mode line, whatever form the record was read in.
        EXPECT_EQ(TempDir::read(dir.file("saved.txt")), "gfx/tiles.bmp\n16 0 16 16\n0 1\n");
    }
}

TEST_F(TileTest, a_record_cut_short_does_not_read)
{
    // Cut short in turn: nothing at all, the path alone, the collision mode missing, and a
    // rectangle broken by a non-number.
    const char* records[] = {"", "gfx/tiles.bmp", "gfx/tiles.bmp 0 0 16 16 2", "gfx/tiles.bmp 0 0 x"};
    for (const char* record : records) {
        SCOPED_TRACE(record);
        EXPECT_FALSE(read_tile(record));
    }
}

TEST_F(TileTest, a_tile_without_tile_source_is_blank_and_saves_the_path_it_was_read_with)
{
    // No tile source has this path. The tile still reads, with a null source_path, a picture that
    // is clear black (transparency 2 here) and a mask with no bits set.
    auto tile = read_tile("Other\\Pics.PNG -4 300 8 4 2 3\n");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->source_path, nullptr);
    ASSERT_NE(tile->picture.get(), nullptr);
    EXPECT_EQ(pixel_at(tile->picture.get(), 3, 2), (Rgba{0, 0, 0, 0}));
    ASSERT_NE(tile->collision_mask.get(), nullptr);
    EXPECT_EQ(mask_count(tile->collision_mask.get()), 0);
    std::FILE* out = std::fopen(dir.file("saved.txt").c_str(), "wb");
    tile->save(out);
    std::fclose(out);
    // The path is saved exactly as it was read, backslash and case included, and the negative x
    // stays as given.
    EXPECT_EQ(TempDir::read(dir.file("saved.txt")), "Other\\Pics.PNG\n-4 300 8 4\n2 3\n");

    // A path with blanks is written quoted and reads back whole.
    auto spaced = read_tile("\"My Pics\\\\a b.png\" 0 0 4 4 0 0\n");
    ASSERT_TRUE(spaced);
    out = std::fopen(dir.file("saved.txt").c_str(), "wb");
    spaced->save(out);
    std::fclose(out);
    EXPECT_EQ(TempDir::read(dir.file("saved.txt")), "\"My Pics\\\\a b.png\"\n0 0 4 4\n0 0\n");
}

// Without its image a tile reads into the picture and mask that each mode
// gives a blank tile.
TEST_F(TileTest, a_tile_without_tile_source_has_the_pixels_of_its_modes_on_a_blank_picture)
{
    // Compares each read tile with one built by hand from a blank: made automatic first, then
    // given the modes that were read.
    for (int transparency = 0; transparency <= 2; ++transparency) {
        for (int collision = 0; collision <= 3; ++collision) {
            SCOPED_TRACE(std::to_string(transparency) + " " + std::to_string(collision));
            auto tile = read_tile("missing.png 1 2 5 3 " + std::to_string(transparency) + " " +
                                  std::to_string(collision) + "\n");
            ASSERT_TRUE(tile);
            // Made opaque black, then black taking alpha 0: all 0 again.
            Tile blank(1, 2, 5, 3, nullptr, nullptr);
            blank.set_transparency(TileTransparency::AUTOMATIC, nullptr);
            blank.set_transparency(static_cast<TileTransparency>(transparency), nullptr);
            blank.set_collision_mode(static_cast<TileCollisionMode>(collision), nullptr);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    EXPECT_EQ(pixel_at(tile->picture.get(), x, y),
                              pixel_at(blank.picture.get(), x, y));
                    EXPECT_EQ(mask_bit(tile->collision_mask.get(), x, y),
                              mask_bit(blank.collision_mask.get(), x, y));
                }
            }
            // Only transparency 0 leaves the corner opaque. Modes 1 and 2 both clear the alpha of
            // a blank picture.
            EXPECT_EQ(pixel_at(tile->picture.get(), 4, 2).a, transparency == 0 ? 255 : 0);
            // The SRCALPHA flag must match as well as the pixels, since it decides how the picture
            // blits.
            EXPECT_EQ(tile->picture->flags & SDL_SRCALPHA, blank.picture->flags & SDL_SRCALPHA);
        }
    }

    // Made without an image, as the editor makes one: opaque black that
    // collides nowhere.
    Tile made(1, 2, 5, 3, nullptr, nullptr);
    // The hand-built tile in its default modes: every pixel opaque black.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixel_at(made.picture.get(), x, y), black) << x << "," << y;
    EXPECT_EQ(mask_count(made.collision_mask.get()), 0);
}

TEST_F(TileTest, the_rectangle_is_kept_as_sixteen_bit_values)
{
    // Values keep their low 16 bits as signed numbers. 32768 is 0x8000, which reads as -32768, and
    // 65537 is 0x10001, which keeps 1.
    auto tile = read_tile("gfx/tiles.bmp 32768 -1 65537 2 0 0\n");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->x, -32768);
    EXPECT_EQ(tile->y, -1);
    EXPECT_EQ(tile->w, 1);
    EXPECT_EQ(tile->h, 2);
}

// Empty rectangles, and ones too wide for an SDL surface (whose row pitch
// would wrap), give a tile without picture.
TEST_F(TileTest, an_empty_or_oversized_rectangle_from_the_file_draws_and_collides_as_nothing)
{
    // Zero width, zero height, both zero with no source, and two widths too large. For the last,
    // 16384 columns of four bytes make 65536, one more than a 16-bit pitch holds.
    const char* records[] = {"gfx/tiles.bmp 0 0 0 16 2 2", "gfx/tiles.bmp 0 0 16 0 1 1",
                             "nowhere.png 0 0 0 0 0 3", "gfx/tiles.bmp 0 0 65535 1 2 2",
                             "gfx/tiles.bmp 0 0 16384 2 1 1"};
    for (const char* record : records) {
        SCOPED_TRACE(record);
        auto tile = read_tile(record);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->picture.get(), nullptr);
        EXPECT_EQ(tile->collision_mask.get(), nullptr);
        // Every drawing form, and mask_for, is called on the tile without a picture. None may
        // write to the target, which the check after the loop confirms.
        tile->draw(0, 0, target);
        tile->draw_shaded(0, 0, target, 50, 255, 0, 0, 255);
        tile->draw_rotated(0, 0, target, 2.0f, 0.5f);
        tile->draw_bicolor_rotated(0, 0, target, 2.0f, 0.5f, 50, 0, 0, 0, 0, 9, 9, 9, 9);
        tile->draw_reflection(0, 40, target, 0, 0, 0, 0, 0, 32, 32, 100);
        tile->draw_refraction_rotated(0, 0, target, 2.0f, 0.5f, 0, 0, 0, 0, 0, 0, 0);
        tile->draw_collision_rotated(0, 0, target, 2.0f, 0.5f);
        tile->draw_alpha(0, 0, target);
        EXPECT_EQ(tile->mask_for(2.0f, 0.5f), nullptr);
    }
    EXPECT_EQ(pixel_at(target, 0, 0), blue);
}

// Both tiles come from the same square. The opaque one shows the black columns, while the
// automatic one lets the blue through them.
TEST_F(TileTest, draw_blits_the_picture_with_its_transparency)
{
    auto opaque = strip_tile(0, 0);
    auto automatic = strip_tile(1, 0);
    opaque->draw(10, 20, target);
    automatic->draw(40, 20, target);
    EXPECT_EQ(pixel_at(target, 10, 20), black);
    EXPECT_EQ(pixel_at(target, 40, 20), blue);  // black is transparent
    EXPECT_EQ(pixel_at(target, 10 + 9, 20 + 3), test::strip_picture_colour(9, 3));
    EXPECT_EQ(pixel_at(target, 40 + 9, 20 + 3), test::strip_picture_colour(9, 3));
    // Columns 9 and 26 lie just outside the tile drawn at 10, which covers 10 to 25, so nothing
    // spills past its edges.
    EXPECT_EQ(pixel_at(target, 9, 20), blue);
    EXPECT_EQ(pixel_at(target, 26, 20), blue);
}

// Shade 100 paints the whole shade colour, shade 0 leaves the colours as they are, and bicolour at
// 100 paints its colour. None of them may touch the tile's own picture.
TEST_F(TileTest, shaded_and_bicolour_drawing_recolour_a_copy_only)
{
    auto tile = strip_tile(0, 0);
    Rgba before = pixel_at(tile->picture.get(), 9, 3);
    tile->draw_shaded(0, 0, target, 100, 255, 0, 0, 255);
    tile->draw_shaded(20, 0, target, 0, 255, 0, 0, 255);
    tile->draw_bicolor(40, 0, target, 100, 0, 255, 0, 255, 0, 255, 0, 255);
    EXPECT_EQ(pixel_at(target, 9, 3), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel_at(target, 29, 3), before);
    EXPECT_EQ(pixel_at(target, 49, 3), (Rgba{0, 255, 0, 255}));
    // Column 56 is just past the bicolour tile drawn at 40, which covers 40 to 55.
    EXPECT_EQ(pixel_at(target, 56, 3), blue);
    EXPECT_EQ(pixel_at(tile->picture.get(), 9, 3), before);
}

// Scale 2 gives a 32 by 32 copy at the origin: (31, 31) is its last pixel, and row 32 and column
// 32 are left blue.
TEST_F(TileTest, rotated_drawing_blits_the_transformed_copy_with_its_own_size)
{
    auto tile = strip_tile(0, 0);
    tile->draw_rotated(0, 0, target, 2.0f, 0);
    // Twice as large: the black columns 0 to 3 become columns 0 to 7.
    EXPECT_EQ(pixel_at(target, 3, 10), black);
    EXPECT_EQ(pixel_at(target, 31, 31).b, 30);
    EXPECT_EQ(pixel_at(target, 32, 31), blue);
    EXPECT_EQ(pixel_at(target, 31, 32), blue);

    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 255));
    // Turned by pi, the black columns 0 to 3 land on columns 12 to 15, and column 2 takes what
    // column 13 showed.
    tile->draw_rotated(0, 0, target, 1.0f, 3.141592654f);
    // Half a turn puts the black columns on the right.
    EXPECT_EQ(pixel_at(target, 14, 8), black);
    EXPECT_EQ(pixel_at(target, 2, 8).b, 30);

    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 255));
    tile->draw_shaded_rotated(0, 0, target, 2.0f, 0, 100, 255, 0, 0, 255);
    tile->draw_bicolor_rotated(32, 32, target, 2.0f, 0, 100, 0, 255, 0, 255, 0, 255, 0, 255);
    // Shaded red covers 0 to 31 in both directions, and the bicolour green from 32 on. (40, 20) is
    // outside both, so it stays blue.
    EXPECT_EQ(pixel_at(target, 20, 20), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel_at(target, 60, 60), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel_at(target, 40, 20), blue);
}

// A picture transformed once and drawn shaded again and again, as the parts
// dialog's pulse draws it, shows what the shaded rotated form shows, in
// every shade, and is left as it was for the next drawing.
TEST_F(TileTest, a_transformed_picture_draws_shaded_as_the_rotated_form)
{
    // Cases mix transparency, scale, angle and shade, including shades 0 and 100 and a turned
    // case.
    struct Case {
        int transparency;
        float scale, angle;
        int shade;
    };
    const Case cases[] = {
        {0, 1.0f, 0, 0}, {0, 4.0f, 0, 3},   {0, 2.0f, 0, 100},     {1, 2.0f, 0, 0},
        {1, 4.0f, 0, 82}, {1, 1.0f, 0.5f, 50}, {2, 3.0f, 0, 37},
    };
    auto same = [](SDL_Surface* a, SDL_Surface* b) {
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x)
                if (!(pixel_at(a, x, y) == pixel_at(b, x, y))) return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.transparency) + " " + std::to_string(c.scale) + " " +
                     std::to_string(c.shade));
        auto tile = strip_tile(c.transparency, 0);
        ASSERT_TRUE(tile);
        SDL_Surface* expected = test::make_surface(64, 64, 0, 0, 255);
        // The reference: the one-call shaded rotated form, drawn on its own blue surface.
        tile->draw_shaded_rotated(3, 5, expected, c.scale, c.angle, c.shade, 255, 255, 255, -1);
        // The transformed copy is owned by the returned SurfacePtr and is drawn from twice below.
        SurfacePtr picture = tile->transformed_picture(c.scale, c.angle);
        ASSERT_TRUE(picture);
        // Drawing twice checks that shading the copy leaves it unchanged, so the second drawing
        // matches the first.
        for (int time = 0; time < 2; ++time) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 255));
            Tile::draw_shaded_transformed(picture.get(), 3, 5, target, c.shade, 255, 255, 255, -1);
            EXPECT_TRUE(same(target, expected)) << "drawing " << time;
        }
        SDL_FreeSurface(expected);
    }
}

// A PNG with an alpha channel: an opaque tile cut from it must not take the
// image's alpha into the copies that the scaled, turned and recoloured forms
// blend with.
TEST_F(TileTest, an_opaque_tile_from_an_image_with_alpha_is_opaque_in_every_form)
{
    // Opaque red, but for columns 12 to 15, which the image leaves transparent.
    test::save_png(dir.file("Gfx/Alpha.png"), 16, 16, [](int x, int) {
        // Columns 12 to 15 carry alpha 0 in the file.
        return x < 12 ? Rgba{200, 40, 40, 255} : Rgba{40, 200, 40, 0};
    });
    // A second source, named in lower case while the file was saved mixed case; it must load an
    // image for the tiles below.
    game.tile_sources.append(new TileSource("gfx/alpha.png"));
    ASSERT_NE(game.tile_sources.get(1)->image, nullptr);
    auto tile = read_tile("gfx/alpha.png\n0 0 16 16\n0 0\n");
    ASSERT_TRUE(tile);
    // Three ways to end up with an opaque tile: read from the record, cut with the constructor,
    // and switched from automatic back to opaque.
    Tile grabbed(0, 0, 16, 16, game.tile_sources.get(1)->image.get(), "gfx/alpha.png");
    // A tile made transparent and then opaque again.
    auto switched = read_tile("gfx/alpha.png\n0 0 16 16\n1 0\n");
    switched->set_transparency(TileTransparency::OPAQUE, game.tile_sources.get(1)->image.get());

    struct Form {
        const char* name;
        std::function<void(const Tile&, SDL_Surface*)> draw;
    };
    const Form forms[] = {
        {"plain", [](const Tile& t, SDL_Surface* s) { t.draw(20, 20, s); }},
        {"shaded", [](const Tile& t, SDL_Surface* s) { t.draw_shaded(20, 20, s, 0, 0, 0, 0, 0); }},
        {"bicolour",
         [](const Tile& t, SDL_Surface* s) {
             t.draw_bicolor(20, 20, s, 0, 0, 0, 0, 0, 0, 0, 0, 0);
         }},
        {"rotated", [](const Tile& t, SDL_Surface* s) { t.draw_rotated(20, 20, s, 1.0f, 0); }},
        {"shaded rotated",
         [](const Tile& t, SDL_Surface* s) {
             t.draw_shaded_rotated(20, 20, s, 1.0f, 0, 0, 0, 0, 0, 0);
         }},
        {"bicolour rotated",
         [](const Tile& t, SDL_Surface* s) {
             t.draw_bicolor_rotated(20, 20, s, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
         }},
    };
    const std::pair<const char*, const Tile*> tiles[] = {
        {"read", tile.get()}, {"grabbed", &grabbed}, {"switched back", switched.get()}};
    for (auto [tile_name, t] : tiles) {
        SCOPED_TRACE(tile_name);
        // Even where the image had alpha, the opaque picture holds 255.
        EXPECT_EQ(pixel_at(t->picture.get(), 3, 3).a, 255);
        for (const Form& form : forms) {
            SCOPED_TRACE(form.name);
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 255));
            form.draw(*t, target);
            // (25, 25) is column 5 of the tile, in the red part. (34, 25) is column 14, which the
            // file left transparent.
            EXPECT_EQ(pixel_at(target, 25, 25), (Rgba{200, 40, 40, 255}));
            // What the image left transparent loaded as black; it stays so.
            EXPECT_EQ(pixel_at(target, 34, 25), black);
        }
    }
}

TEST_F(TileTest, collision_and_alpha_views_show_the_masks)
{
    // With collision 2 only columns 8 to 15 collide, and the alpha rises 16 per column.
    auto tile = strip_tile(2, 2);
    tile->draw_collision(0, 0, target);
    EXPECT_EQ(pixel_at(target, 3, 3), blue);  // not colliding: transparent
    EXPECT_EQ(pixel_at(target, 12, 3), (Rgba{255, 255, 255, 255}));

    // At scale 2, target column 30 is tile column 10, which maps to source column 5 and does not
    // collide. Column 50 maps to source column 15, which does.
    tile->draw_collision_rotated(20, 0, target, 2.0f, 0);
    EXPECT_EQ(pixel_at(target, 20 + 10, 10), blue);
    EXPECT_EQ(pixel_at(target, 20 + 30, 10), (Rgba{255, 255, 255, 255}));

    tile->draw_alpha(0, 40, target);
    // The alpha view shows alpha as grey: column 5 has alpha 80 and column 0 has 0, so it shows
    // black.
    EXPECT_EQ(pixel_at(target, 5, 40), (Rgba{80, 80, 80, 255}));
    EXPECT_EQ(pixel_at(target, 0, 40), black);
    SDL_Surface* built = tile->alpha_image.get();
    ASSERT_NE(built, nullptr);
    tile->draw_alpha(20, 40, target);
    // The alpha image is built on the first draw_alpha and then reused rather than rebuilt.
    EXPECT_EQ(tile->alpha_image.get(), built);  // kept
    EXPECT_EQ(pixel_at(target, 25, 40), (Rgba{80, 80, 80, 255}));
}

TEST_F(TileTest, a_tile_without_picture_draws_nothing)
{
    // A default Tile has no picture. The target is compared byte for byte with an untouched copy,
    // 64 rows of one pitch each.
    Tile empty;
    SDL_Surface* before = test::make_surface(64, 64, 0, 0, 255);
    empty.draw(0, 0, target);
    empty.draw_shaded(0, 0, target, 100, 255, 0, 0, 255);
    empty.draw_rotated(0, 0, target, 2, 1);
    empty.draw_reflection(0, 40, target, 0, 0, 0, 0, 0, 32, 32, 100);
    empty.draw_refraction(0, 0, target, 0, 0, 0, 0, 0, 0, 100);
    empty.draw_collision(0, 0, target);
    empty.draw_alpha(0, 0, target);
    EXPECT_EQ(std::memcmp(before->pixels, target->pixels, 64 * target->pitch), 0);
    SDL_FreeSurface(before);
}

TEST_F(TileTest, reflection_in_the_upper_half_blends_black_over_the_picture_by_factor)
{
    auto tile = strip_tile(0, 0);
    struct Case {
        int factor;
        int alpha;
    };
    // The factor is held within 0 to 100: 150 acts like 100 and -20 like 0, while 50 blends to 127
    // of 255.
    const Case cases[] = {{0, 0}, {100, 255}, {150, 255}, {-20, 0}, {50, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 255));
        tile->draw_reflection(8, 32, target, 0, 0, 0, 0, 0, 32, 32, c.factor);
        Rgba colour = test::strip_picture_colour(9, 3);
        Rgba drawn = pixel_at(target, 8 + 9, 32 + 3);
        // Black over the picture at the given alpha darkens each channel to colour * (255 - alpha)
        // / 255, within 2 for rounding.
        EXPECT_NEAR(drawn.r, colour.r * (255 - c.alpha) / 255, 2);
        EXPECT_NEAR(drawn.g, colour.g * (255 - c.alpha) / 255, 2);
        // Column 7 is just left of the tile drawn at 8, so it stays blue.
        EXPECT_EQ(pixel_at(target, 7, 32), blue);
    }
}

TEST_F(TileTest, reflection_in_the_lower_half_mirrors_what_lies_above)
{
    auto tile = strip_tile(0, 0);
    SDL_Rect top = {0, 0, 64, 33};
    SDL_FillRect(target, &top, SDL_MapRGB(target->format, 0, 200, 0));
    // Only the rows above 33 are green, so green in the drawn tile can only come from what lies
    // above it.
    tile->draw_reflection(8, 33, target, 0, 0, 0, 0, 0, 32, 32, 100);
    Rgba drawn = pixel_at(target, 8 + 9, 33 + 3);
    EXPECT_EQ(drawn.r, 0);
    EXPECT_GT(drawn.g, 100);
}

TEST_F(TileTest, refraction_blends_the_wave_view_of_the_target_over_the_picture)
{
    auto tile = strip_tile(0, 0);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 200, 0));
    // With the last factor 0 the picture itself shows. With 100 the view of the target shows,
    // below.
    tile->draw_refraction(8, 8, target, 100, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(pixel_at(target, 8 + 9, 8 + 3), test::strip_picture_colour(9, 3));
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 200, 0));
    tile->draw_refraction(8, 8, target, 100, 0, 0, 0, 0, 0, 100);
    // What lay behind was uniform green before the picture was drawn.
    EXPECT_EQ(pixel_at(target, 8 + 9, 8 + 3), (Rgba{0, 200, 0, 255}));
}

TEST_F(TileTest, rotated_reflection_and_refraction_draw_the_effect_alone)
{
    auto tile = strip_tile(0, 0);
    // A scene of red over green; the tile stands below the middle.
    auto paint_scene = [](SDL_Surface* surface) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 200, 0));
        SDL_Rect top = {0, 0, 64, 30};
        SDL_FillRect(surface, &top, SDL_MapRGB(surface->format, 200, 0, 0));
    };
    SDL_Surface* blended = test::make_surface(64, 64, 0, 0, 0);
    struct Case {
        const char* name;
        void (*draw_full)(const Tile&, SDL_Surface*);
        void (*draw_rotated)(const Tile&, SDL_Surface*);
    };
    const Case cases[] = {
        {"reflection",
         [](const Tile& t, SDL_Surface* s) { t.draw_reflection(8, 40, s, 0, 0, 0, 0, 0, 32, 32, 100); },
         [](const Tile& t, SDL_Surface* s) {
             t.draw_reflection_rotated(8, 40, s, 1.0f, 0, 0, 0, 0, 0, 0, 32, 32, 0);
         }},
        {"refraction",
         [](const Tile& t, SDL_Surface* s) { t.draw_refraction(8, 40, s, 100, 0, 0, 0, 0, 0, 100); },
         [](const Tile& t, SDL_Surface* s) {
             t.draw_refraction_rotated(8, 40, s, 1.0f, 0, 100, 0, 0, 0, 0, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paint_scene(blended);
        paint_scene(target);
        // With the full factor the blended form shows the effect alone; the
        // rotated form shows it without any factor and without the picture.
        c.draw_full(*tile, blended);
        c.draw_rotated(*tile, target);
        // Counts sampled pixels showing red, which can only come from the red scene above the
        // tile.
        int mirrored_red = 0;
        for (int y = 40; y < 56; y += 3)
            for (int x = 8; x < 24; x += 3) {
                EXPECT_EQ(pixel_at(target, x, y), pixel_at(blended, x, y)) << x << "," << y;
                EXPECT_NE(pixel_at(target, x, y), test::strip_picture_colour(x - 8, y - 40));
                mirrored_red += pixel_at(target, x, y).r > 0;
            }
        // Only the reflection is expected to bring red from above; the refraction is not checked
        // for it.
        if (std::string(c.name) == "reflection") {
            EXPECT_GT(mirrored_red, 0);
        }
    }
    SDL_FreeSurface(blended);

    // Scaled: what lay behind columns 8 to 15 (red) now covers 8 to 23.
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 200, 0));
    SDL_Rect left = {0, 0, 16, 64};
    SDL_FillRect(target, &left, SDL_MapRGB(target->format, 200, 0, 0));
    tile->draw_refraction_rotated(8, 40, target, 2.0f, 0, 100, 0, 0, 0, 0, 0, 0);
    // Tile column 12 at scale 2 takes from scene column 14 (red); tile column 28 takes from column
    // 22 (green).
    EXPECT_EQ(pixel_at(target, 20, 45), (Rgba{200, 0, 0, 255}));
    EXPECT_EQ(pixel_at(target, 36, 45), (Rgba{0, 200, 0, 255}));
}

TEST_F(TileTest, mask_for_keeps_the_masks_of_recent_transforms)
{
    // Collision mode 1 sets every bit, so any scaled mask is full too.
    auto tile = strip_tile(0, 1);
    // The untransformed mask is the tile's own, and no cache slot is used for it.
    EXPECT_EQ(tile->mask_for(1.0f, 0), tile->collision_mask.get());
    EXPECT_EQ(tile->transformed[0].mask.get(), nullptr);

    CollisionMask* doubled = tile->mask_for(2.0f, 0);
    ASSERT_NE(doubled, nullptr);
    // A scale of 2 doubles the 16-wide mask to 32, with every bit set.
    EXPECT_EQ(doubled->w, 32);
    EXPECT_EQ(mask_count(doubled), 32 * 32);

    CollisionMask* turned = tile->mask_for(2.0f, 0.5f);
    ASSERT_NE(turned, nullptr);
    EXPECT_GT(turned->w, 32);
    CollisionMask* other = tile->mask_for(1.0f, 0.5f);
    EXPECT_LT(other->w, 32);
    // Asked for again, in any order, each transform gets its own mask back
    // without a rebuild.
    EXPECT_EQ(tile->mask_for(2.0f, 0.5f), turned);
    EXPECT_EQ(tile->mask_for(2.0f, 0), doubled);
    EXPECT_EQ(tile->mask_for(1.0f, 0.5f), other);
    EXPECT_EQ(tile->mask_for(1.0f, 0), tile->collision_mask.get());

    // Past the cache's size the least recently asked for goes first.
    for (int i = 1; i < Tile::MASK_CACHE_SIZE - 2; ++i) tile->mask_for(1.0f + i / 64.0f, 0);
    EXPECT_EQ(tile->mask_for(2.0f, 0), doubled);  // now the most recent
    tile->mask_for(3.0f, 0);                       // pushes out (2.0, 0.5)
    tile->mask_for(3.0f, 0.25f);                   // and (1.0, 0.5)
    EXPECT_EQ(tile->mask_for(2.0f, 0), doubled);
    // Every slot holds a mask, and none is left for the pushed-out transform.
    for (const Tile::TransformedMask& entry : tile->transformed) {
        EXPECT_NE(entry.mask, nullptr);
        EXPECT_FALSE(entry.scale == 2.0f && entry.angle == 0.5f);
    }
}

TEST_F(TileTest, a_new_collision_mode_drops_the_transformed_mask_of_the_old_one)
{
    auto tile = strip_tile(0, 0);
    // Mode 0 gives an empty scaled mask, which is cached.
    EXPECT_EQ(mask_count(tile->mask_for(2.0f, 0)), 0);
    tile->set_collision_mode(TileCollisionMode::FULL, source_image());
    EXPECT_EQ(mask_count(tile->collision_mask.get()), 256);
    // After the switch to FULL the same transform gives a full mask, so the cached one was not
    // reused.
    EXPECT_EQ(mask_count(tile->mask_for(2.0f, 0)), 32 * 32);
}

TEST_F(TileTest, the_grabber_cuts_a_tile_that_does_not_collide)
{
    // The grabbing constructor defaults to opaque and no collision, but still gives an empty mask.
    Tile tile(16, 0, 16, 16, source_image(), game.tile_sources.get(0)->path);
    EXPECT_EQ(tile.source_path, game.tile_sources.get(0)->path);
    EXPECT_EQ(tile.transparency, TileTransparency::OPAQUE);
    EXPECT_EQ(tile.collision_mode, TileCollisionMode::NONE);
    EXPECT_EQ(pixel_at(tile.picture.get(), 5, 0), (Rgba{80, 80, 80, 255}));
    EXPECT_EQ(tile.picture->flags & SDL_SRCALPHA, 0u);
    ASSERT_NE(tile.collision_mask.get(), nullptr);
    EXPECT_EQ(mask_count(tile.collision_mask.get()), 0);
    tile.set_transparency(TileTransparency::AUTOMATIC, source_image());
    // Switching to automatic afterwards clears the black column 0 and keeps the grey opaque.
    EXPECT_EQ(pixel_at(tile.picture.get(), 0, 0).a, 0);
    EXPECT_EQ(pixel_at(tile.picture.get(), 5, 0).a, 255);
}

TEST_F(TileTest, regrab_gives_the_old_tile_the_new_picture)
{
    auto old_tile = strip_tile(2, 2);
    // The old tile has a cached transform and an alpha image, both of which the assignment must
    // drop.
    old_tile->mask_for(2.0f, 0.5f);
    old_tile->draw_alpha(0, 0, target);
    Tile* in_bank = old_tile.get();

    auto* fresh = new Tile(32, 0, 16, 16, source_image(), game.tile_sources.get(0)->path);
    fresh->set_collision_mode(TileCollisionMode::FULL, source_image());
    *in_bank = std::move(*fresh);
    delete fresh;

    EXPECT_EQ(in_bank->x, 32);
    EXPECT_EQ(in_bank->collision_mode, TileCollisionMode::FULL);
    EXPECT_EQ(mask_count(in_bank->collision_mask.get()), 256);
    // Nothing from the old tile's alpha view remains after the move.
    EXPECT_EQ(in_bank->alpha_image.get(), nullptr);
    in_bank->draw(0, 0, target);
    // The new rectangle starts at strip column 32: column 44 is white and column 34 black.
    EXPECT_EQ(pixel_at(target, 12, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixel_at(target, 2, 0), black);
}

TEST_F(TileTest, regrab_of_a_tile_without_tile_source_frees_its_path_once)
{
    // This tile keeps the path it was read with, since no source matches it.
    auto old_tile = read_tile("nowhere.png 0 0 4 4 0 0");
    ASSERT_TRUE(old_tile);
    auto* fresh = new Tile(0, 0, 16, 16, source_image(), game.tile_sources.get(0)->path);
    *old_tile = std::move(*fresh);
    delete fresh;
    // After the move the tile answers with the source's path.
    EXPECT_STREQ(old_tile->path(), "gfx/tiles.bmp");
}

// Banks run from 0 to 255 and indices within each bank's length. An empty bank, a negative value
// or one past the end gives null.
TEST(Game, find_tile_answers_null_out_of_range)
{
    Game game;
    game.tile_banks[3].append(new Tile);
    game.tile_banks[255].append(new Tile);
    EXPECT_EQ(game.find_tile(3, 0), game.tile_banks[3].get(0));
    EXPECT_EQ(game.find_tile(255, 0), game.tile_banks[255].get(0));
    const int out_of_range[][2] = {{3, 1}, {3, -1}, {-1, 0}, {256, 0}, {0, 0}, {1000000, 0}};
    for (const auto& at : out_of_range) {
        SCOPED_TRACE(std::to_string(at[0]) + " " + std::to_string(at[1]));
        EXPECT_EQ(game.find_tile(at[0], at[1]), nullptr);
    }
}

}  // namespace
}  // namespace qrv2
