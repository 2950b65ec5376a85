/*
 * Tests for collision masks: building a bit mask from an SDL surface, with its bit layout, colour
 * key, pixel depth and the uniform-surface shortcut, then answering whether two placed masks share
 * a set pixel. Pictures are written as rows of '#' and '.', turned into 32-bit surfaces and then
 * into masks, which a unique_ptr frees through collision_mask_free. Collisions are checked through
 * collision_mask_collide and through its pieces: the box test that yields a MaskOverlap, the scan
 * that reads bits inside it, and the run test over two bit strings. A brute-force pixel comparison
 * checks collide against random pictures.
 */
#include "foundation/CollisionMask.h"

#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// Lets Mask own what collision_mask_create returns and free it with collision_mask_free.
struct MaskDeleter {
    void operator()(CollisionMask* mask) const { collision_mask_free(mask); }
};
using Mask = std::unique_ptr<CollisionMask, MaskDeleter>;

using Surface = SurfacePtr;

// A 32-bit surface from rows of '#' (pixel value ink) and '.' (pixel value 0).
Surface surface_of(const std::vector<std::string>& rows, Uint32 ink = 0xFFFFFF)
{
    // An empty row list gives a 0 by 0 surface without reading rows[0].
    int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
    Surface s(SDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put_pixel(s.get(), x, y, rows[y][x] == '#' ? ink : 0);
    return s;
}

Mask mask_of(const std::vector<std::string>& rows)
{
    Surface s = surface_of(rows);
    return Mask(collision_mask_create(s.get()));
}

// A w by h picture with every pixel set.
std::vector<std::string> full(int w, int h)
{
    return std::vector<std::string>(h, std::string(w, '#'));
}

TEST(CollisionMask, bits_run_row_after_row_least_significant_first)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Uint8> bytes;
    } cases[] = {
        {"fourth pixel", {"...", "#..", "..."}, {0x08, 0x00, 0x00}},
        {"ninth pixel", {"...", "...", "..#"}, {0x00, 0x01, 0x00}},
        {"all", full(3, 3), {0xFF, 0x01, 0x00}},
        // A row of 5 starts in the middle of the first byte.
        {"rows across bytes", {"#...#", "..#..", "....#"}, {0x91, 0x40, 0x00}},
    };
    // Each case builds its mask from rows and compares the leading bytes. In "rows across bytes",
    // pixels 0, 4 and 7 set bits 0, 4 and 7 of byte 0 (0x91), and pixel 14 sets bit 6 of byte 1
    // (0x40).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask = mask_of(c.rows);
        ASSERT_NE(mask, nullptr);
        ASSERT_NE(mask->bits, nullptr);
        EXPECT_EQ(mask->w, Sint16(c.rows[0].size()));
        EXPECT_EQ(mask->h, Sint16(c.rows.size()));
        // w * h / 8 + 2 bytes, the ones past the last pixel zero.
        EXPECT_EQ(c.bytes.size(), size_t(mask->w * mask->h / 8 + 2));
        EXPECT_EQ(std::vector<Uint8>(mask->bits, mask->bits + c.bytes.size()), c.bytes);
    }
}

// Pixel values by index are 5, 0, 5, 0, 7, 5. With key 5, only indices 1, 3 and 4 are set, giving
// 0x02 + 0x08 + 0x10 = 0x1A.
TEST(CollisionMask, pixels_of_the_colour_key_are_clear)
{
    Surface s = surface_of({"#.#", "..#"}, 5);
    put_pixel(s.get(), 1, 1, 7);
    SDL_SetColorKey(s.get(), SDL_SRCCOLORKEY, 5);
    Mask keyed(collision_mask_create(s.get()));
    // Clear where the value is 5; 0 counts as set.
    EXPECT_EQ(keyed->bits[0], 0x1A);

    // The key flag goes off and the key field is zeroed as well. The nonzero pixels 0, 2, 4 and 5
    // then give 0x01 + 0x04 + 0x10 + 0x20 = 0x35.
    SDL_SetColorKey(s.get(), 0, 0);
    s->format->colorkey = 0;
    Mask plain(collision_mask_create(s.get()));
    EXPECT_EQ(plain->bits[0], 0x35);
}

// On an 8-bit surface, pixel (3, 1) is index 7, so bit 7 of byte 0 gives 0x80. A null surface
// yields a null mask, and freeing null is accepted.
TEST(CollisionMask, masks_are_made_from_surfaces_of_any_depth)
{
    Surface s(SDL_CreateRGBSurface(0, 4, 2, 8, 0, 0, 0, 0));
    SDL_FillRect(s.get(), nullptr, 0);
    put_pixel(s.get(), 3, 1, 200);
    Mask mask(collision_mask_create(s.get()));
    EXPECT_EQ(mask->bits[0], 0x80);
    EXPECT_EQ(collision_mask_create(nullptr), nullptr);
    collision_mask_free(nullptr);
}

// A surface known to hold one value gets the mask that reading every pixel
// gives, bytes past the last pixel included.
TEST(CollisionMask, a_uniform_surface_gets_the_mask_of_its_pixels)
{
    struct Case {
        int w, h, depth;
        Uint32 value, key;  // key 0: none
    } cases[] = {
        {0, 0, 32, 0xFFFFFFFF, 0}, {1, 1, 32, 0xFFFFFFFF, 0}, {8, 2, 32, 0xFFFFFFFF, 0},
        {5, 3, 32, 0xFFFFFFFF, 0},  // 15 pixels end inside a byte
        {7, 9, 32, 0, 0},           {7, 9, 32, 6, 6},  // the colour key clears
        {7, 9, 32, 6, 5},           {6, 3, 8, 200, 0},  // read pixel by pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " depth " << c.depth
                                        << " value " << c.value << " key " << c.key);
        // Each case compares the fast mask for a filled surface with the mask read pixel by pixel.
        // The 0 by 0 case still compares the two bytes the formula gives.
        Surface s(SDL_CreateRGBSurface(0, c.w, c.h, c.depth, 0, 0, 0, 0));
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s.get(), nullptr, c.value);
        // A key of 0 stands for none. The case with value 6 and key 6 expects every pixel clear,
        // and key 5 leaves value 6 set.
        if (c.key) SDL_SetColorKey(s.get(), SDL_SRCCOLORKEY, c.key);
        Mask read(collision_mask_create(s.get()));
        Mask uniform(collision_mask_create_uniform(s.get()));
        ASSERT_NE(uniform, nullptr);
        EXPECT_EQ(uniform->w, read->w);
        EXPECT_EQ(uniform->h, read->h);
        const size_t bytes = size_t(read->w * read->h / 8 + 2);
        EXPECT_EQ(std::vector<Uint8>(uniform->bits, uniform->bits + bytes),
                  std::vector<Uint8>(read->bits, read->bits + bytes));
    }
    EXPECT_EQ(collision_mask_create_uniform(nullptr), nullptr);
}

TEST(CollisionMask, pairs_collide_only_where_set_pixels_overlap)
{
    const std::vector<std::string> ring = {"#####", "#...#", "#...#", "#...#", "#####"};
    const std::vector<std::string> dot = {"#"};
    const std::vector<std::string> left_column = {"#.........", "#.........", "#........."};
    const std::vector<std::string> right_column = {".........#", ".........#", ".........#"};
    struct Case {
        const char* name;
        std::vector<std::string> first;
        int x1, y1;
        std::vector<std::string> second;
        int x2, y2;
        int expected;
    } cases[] = {
        {"edges touch", full(10, 10), 0, 0, full(10, 10), 10, 0, 0},
        {"one column overlaps", full(10, 10), 0, 0, full(10, 10), 9, 0, 1},
        {"corners touch", full(10, 10), 0, 0, full(10, 10), 10, 10, 0},
        {"one corner pixel overlaps", full(10, 10), 0, 0, full(10, 10), 9, 9, 1},
        {"far apart", full(10, 10), 0, 0, full(10, 10), 300, -200, 0},
        {"negative positions", full(4, 4), -10, -7, full(4, 4), -7, -4, 1},
        {"dot inside a ring", ring, 0, 0, dot, 2, 2, 0},
        {"dot on a ring", ring, 0, 0, dot, 4, 2, 1},
        {"dot on the ring's last pixel", ring, 3, 3, dot, 7, 7, 1},
        {"dot just past the ring", ring, 3, 3, dot, 8, 7, 0},
        {"columns on opposite sides", left_column, 0, 0, right_column, 0, 0, 0},
        {"columns shifted onto each other", left_column, 9, 1, right_column, 0, 0, 1},
        {"columns shifted past each other", left_column, 9, 3, right_column, 0, 0, 0},
    };
    // Every case runs in both argument orders, so the answer must not depend on which mask comes
    // first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask a = mask_of(c.first), b = mask_of(c.second);
        EXPECT_EQ(collision_mask_collide(a.get(), c.x1, c.y1, b.get(), c.x2, c.y2), c.expected);
        EXPECT_EQ(collision_mask_collide(b.get(), c.x2, c.y2, a.get(), c.x1, c.y1), c.expected);
    }
}

// Pictures of five odd sizes get roughly one pixel in seven set, drawn from a fixed-seed linear
// congruential generator so that runs repeat. Every ordered pair, each picture with itself
// included, is compared at offsets wide enough to cover both fully apart and overlapping
// placements.
TEST(CollisionMask, collisions_match_a_pixel_by_pixel_check)
{
    // Odd widths put row starts in the middle of bytes.
    const int sizes[][2] = {{5, 3}, {7, 4}, {9, 2}, {3, 11}, {17, 6}};
    Uint32 state = 99;
    auto next = [&state] { return (state = state * 1103515245 + 12345) >> 16; };
    std::vector<std::vector<std::string>> pictures;
    for (auto [w, h] : sizes) {
        std::vector<std::string> rows(h, std::string(w, '.'));
        for (std::string& row : rows)
            for (char& c : row) c = next() % 7 == 0 ? '#' : '.';
        pictures.push_back(rows);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = 0; j < pictures.size(); ++j) {
            const auto& p = pictures[i];
            const auto& q = pictures[j];
            Mask a = mask_of(p), b = mask_of(q);
            for (int dy = -12; dy <= 12; ++dy) {
                for (int dx = -18; dx <= 18; ++dx) {
                    // Mask a at (0, 0), mask b at (dx, dy).
                    int expected = 0;
                    for (int y = 0; y < int(p.size()); ++y)
                        for (int x = 0; x < int(p[0].size()); ++x) {
                            // Mask b sits at (dx, dy), so a's pixel (x, y) falls on b's pixel (x -
                            // dx, y - dy). The expected answer is 1 when any such pair is set in
                            // both.
                            int bx = x - dx, by = y - dy;
                            if (p[y][x] == '#' && by >= 0 && by < int(q.size()) && bx >= 0 &&
                                bx < int(q[0].size()) && q[by][bx] == '#')
                                expected = 1;
                        }
                    // ASSERT stops at the first disagreement, reporting the pair and offset.
                    ASSERT_EQ(collision_mask_collide(a.get(), 0, 0, b.get(), dx, dy), expected)
                        << "pictures " << i << " and " << j << " at " << dx << "," << dy;
                }
            }
        }
    }
}

// The box mask gets only its size. Against it, even the empty mask at (9, 9) collides, because the
// boxes share pixel (9, 9). A dot at (10, 0) lies outside the 0 to 9 range, and the box meets
// itself at (9, -9) in row 0, column 9.
TEST(CollisionMask, a_mask_without_bits_is_its_full_box)
{
    CollisionMask box;
    box.w = 10;
    box.h = 10;
    Mask dot = mask_of({"...", ".#.", "..."});
    Mask empty = mask_of({"...", "...", "..."});
    EXPECT_EQ(collision_mask_collide(&box, 0, 0, empty.get(), 9, 9), 1);
    EXPECT_EQ(collision_mask_collide(empty.get(), 9, 9, &box, 0, 0), 1);
    EXPECT_EQ(collision_mask_collide(&box, 0, 0, dot.get(), 10, 0), 0);
    EXPECT_EQ(collision_mask_collide(&box, 0, 0, &box, 9, -9), 1);
    // The scan alone answers 0: it only reads bits.
    const std::optional<MaskOverlap> overlap = collision_mask_box_test(&box, 0, 0, dot.get(), 1, 1);
    ASSERT_TRUE(overlap);
    EXPECT_EQ(collision_mask_scan(&box, 0, 0, dot.get(), 1, 1, *overlap), 0);
    // A null first mask answers no collision.
    EXPECT_EQ(collision_mask_collide(nullptr, 0, 0, &box, 0, 0), 0);
}

// Tops are equal at y 3. The flat box has height 0, and both boxes run from x 0 or 5 for width 10.
TEST(CollisionMask, boxes_at_one_height_answer_the_same_in_either_order)
{
    // Boxes without bits, so that the box test alone decides.
    CollisionMask square, flat;
    square.w = 10;
    square.h = 10;
    flat.w = 10;
    flat.h = 0;
    struct Case {
        const char* name;
        const CollisionMask* first;
        int x1;
        const CollisionMask* second;
        int x2;
        int expected;
    } cases[] = {
        // At one height the rows of the box starting further right count.
        {"flat box on the right", &flat, 5, &square, 0, 0},
        {"flat box on the left", &square, 5, &flat, 0, 1},
        {"squares", &square, 5, &square, 0, 1},
    };
    // With the flat box further right, it contributes zero rows, so nothing overlaps. With the
    // square further right, its ten rows count, so the pair overlaps. The same holds in both
    // argument orders, for the box test and for collide.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collision_mask_box_test(c.first, c.x1, 3, c.second, c.x2, 3).has_value(),
                  c.expected == 1);
        EXPECT_EQ(collision_mask_box_test(c.second, c.x2, 3, c.first, c.x1, 3).has_value(),
                  c.expected == 1);
        EXPECT_EQ(collision_mask_collide(c.first, c.x1, 3, c.second, c.x2, 3), c.expected);
        EXPECT_EQ(collision_mask_collide(c.second, c.x2, 3, c.first, c.x1, 3), c.expected);
    }
}

// Masks of 4 by 4 at (0, 0) and (2, 3) overlap from (2, 3), which the box test reports as the
// overlap's x and y.
TEST(CollisionMask, the_scan_reads_the_overlap_the_box_test_answered)
{
    Mask a = mask_of(full(4, 4));
    Mask b = mask_of(full(4, 4));
    const std::optional<MaskOverlap> overlap = collision_mask_box_test(a.get(), 0, 0, b.get(), 2, 3);
    ASSERT_TRUE(overlap);
    EXPECT_EQ(overlap->x, 2);
    EXPECT_EQ(overlap->y, 3);
    EXPECT_EQ(collision_mask_scan(a.get(), 0, 0, b.get(), 2, 3, *overlap), 1);
    // Boxes that do not overlap answer no overlap; the one before still holds.
    ASSERT_FALSE(collision_mask_box_test(a.get(), 0, 0, b.get(), 4, 0));
    EXPECT_EQ(collision_mask_scan(a.get(), 0, 0, b.get(), 2, 3, *overlap), 1);
    // An origin that is not a corner of these two positions finds nothing.
    EXPECT_EQ(collision_mask_scan(a.get(), 0, 0, b.get(), 1, 1, *overlap), 0);
    // Nor does a stale one that lies outside a box.
    const std::optional<MaskOverlap> again = collision_mask_box_test(a.get(), 0, 0, b.get(), 2, 3);
    ASSERT_TRUE(again);
    EXPECT_EQ(collision_mask_scan(a.get(), 5, 0, b.get(), 2, 3, *again), 0);
}

// The run test walks count positions k from 0. It returns k + 1 for the first k where bit start1 +
// k of the first string and bit start2 + k of the second are both set, and 0 when there is none.
TEST(CollisionMask, run_test_answers_the_first_common_position)
{
    struct Case {
        const char* name;
        std::vector<Uint8> first, second;
        int start1, start2, count, expected;
    } cases[] = {
        {"first pair", {0x01, 0}, {0x01, 0}, 0, 0, 8, 1},
        {"none in range", {0x80, 0}, {0x80, 0}, 0, 0, 7, 0},
        {"last in range", {0x80, 0}, {0x80, 0}, 0, 0, 8, 8},
        {"across a byte with different starts", {0x00, 0x01}, {0x40, 0x00}, 7, 5, 4, 2},
        {"set bits that never pair", {0x55, 0x55}, {0xAA, 0xAA}, 0, 0, 16, 0},
        {"shifted into step", {0x55, 0x55}, {0xAA, 0xAA}, 0, 1, 15, 1},
        {"nothing to walk", {0xFF, 0}, {0xFF, 0}, 3, 3, 0, 0},
        // Bit 20 of the first and bit 23 of the second are position 18; bit
        // 15 of the second alone does not count.
        {"long run", {0x00, 0x00, 0x10, 0}, {0x00, 0x80, 0x80, 0}, 3, 6, 20, 18},
        {"long run cut short", {0x00, 0x00, 0x10, 0}, {0x00, 0x80, 0x80, 0}, 3, 6, 17, 0},
    };
    // In "across a byte", bit 8 of the first string (start 7) and bit 6 of the second (start 5)
    // are both position k = 1, so the answer is 2. In "shifted into step", starting the second
    // string at bit 1 lines its 0xAA bits up with the first string's 0x55 bits at k = 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collision_mask_run_test(c.first.data(), c.second.data(), c.start1, c.start2,
                                          c.count),
                  c.expected);
    }
}

}  // namespace
}  // namespace qrv2
