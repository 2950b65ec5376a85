/*
 * Tests the drawing helpers on small software surfaces, comparing their pixels with pictures drawn
 * by hand, with what SDL's own fill and colour mapping give, or with a second routine that must
 * agree. make_surface, picture, ink_count and bgra build surfaces and turn them into rows of '#'
 * and '.', so expected results read as small images; bgra packs blue into the low byte to match
 * make_surface's 32-bit masks. Tests that need a video mode, the mouse or a font run under the
 * DrawingOnScreen and Buttons fixtures. These start SDL (and TTF) in SetUp and shut them down in
 * TearDown, so each test gets a fresh screen.
 */
#include "foundation/drawing.h"

#include "foundation/Button.h"
#include "foundation/SurfacePtr.h"
#include "foundation/font_text.h"
#include "tests/support/TempDir.h"
#include "tests/support/surface_pixels.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using Surface = SurfacePtr;

// A software surface in the system's 32-bit layout (blue in byte 0), filled
// with fill.
Surface make_surface(int w, int h, Uint32 fill = 0, int depth = 32)
{
    // At depth 32 the masks put red, green, blue and alpha in bytes 2, 1, 0 and 3, which bgra
    // mirrors; other depths pass zero masks to SDL_CreateRGBSurface.
    Surface surface(depth == 32 ? SDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF,
                                                       0xFF000000)
                                : SDL_CreateRGBSurface(0, w, h, depth, 0, 0, 0, 0));
    // A null rectangle fills the whole surface, since no clip rectangle has been set yet.
    SDL_FillRect(surface.get(), nullptr, fill);
    return surface;
}

// The surface as rows of '#' (pixel equals ink) and '.' (anything else).
std::vector<std::string> picture(SDL_Surface* surface, Uint32 ink = 1)
{
    std::vector<std::string> rows;
    for (int y = 0; y < surface->h; ++y) {
        std::string row;
        // The whole raw value is compared, alpha included, so a pixel counts as ink only if every
        // byte matches.
        for (int x = 0; x < surface->w; ++x) row += get_pixel(surface, x, y) == ink ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Counts the '#' of picture's rows, so it uses the same exact-match rule as picture.
int ink_count(SDL_Surface* surface, Uint32 ink = 1)
{
    int n = 0;
    for (const std::string& row : picture(surface, ink))
        for (char c : row) n += c == '#';
    return n;
}

// Channel bytes of a 32-bit pixel value: blue, green, red, alpha.
Uint32 bgra(int b, int g, int r, int a)
{
    // For example bgra(1, 2, 3, 4) is 0x04030201.
    return Uint32(b) | Uint32(g) << 8 | Uint32(r) << 16 | Uint32(a) << 24;
}

TEST(Drawing, pixels_round_trip_at_every_depth)
{
    struct Case {
        int depth;
        Uint32 value;
    } cases[] = {{8, 0xAB}, {16, 0xBEEF}, {24, 0x123456}, {32, 0x89ABCDEF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Surface s = make_surface(4, 3, 0, c.depth);
        put_pixel(s.get(), 2, 1, c.value);
        EXPECT_EQ(get_pixel(s.get(), 2, 1), c.value);
        // Neighbours on both sides stay 0, so writing one pixel never spills into the next pixel's
        // bytes at any depth.
        EXPECT_EQ(get_pixel(s.get(), 1, 1), 0u);
        EXPECT_EQ(get_pixel(s.get(), 3, 1), 0u);
    }
    // Three-byte pixels are stored low byte first.
    Surface s = make_surface(2, 1, 0, 24);
    put_pixel(s.get(), 1, 0, 0x123456);
    // Offset 3 is where pixel x = 1 starts in a row of three-byte pixels.
    const Uint8* bytes = static_cast<const Uint8*>(s->pixels) + 3;
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
}

TEST(Drawing, put_pixel_keeps_to_the_clip_rectangle_but_get_pixel_reads_past_it)
{
    Surface s = make_surface(4, 4, 7);
    SDL_Rect clip = {1, 1, 2, 2};
    SDL_SetClipRect(s.get(), &clip);
    // The clip {1, 1, 2, 2} covers x and y 1..2, so (0, 0) and (3, 2) fall outside it and only (2,
    // 2) may be written.
    put_pixel(s.get(), 0, 0, 9);
    put_pixel(s.get(), 3, 2, 9);
    put_pixel(s.get(), 2, 2, 9);
    EXPECT_EQ(get_pixel(s.get(), 0, 0), 7u);
    EXPECT_EQ(get_pixel(s.get(), 3, 2), 7u);
    EXPECT_EQ(get_pixel(s.get(), 2, 2), 9u);
    // Outside the surface: nothing written, 0 read.
    for (int xy : {-1, 4, INT_MIN, INT_MAX}) {
        put_pixel(s.get(), xy, 1, 9);
        put_pixel(s.get(), 1, xy, 9);
        EXPECT_EQ(get_pixel(s.get(), xy, 1), 0u);
        EXPECT_EQ(get_pixel(s.get(), 1, xy), 0u);
    }
    // Of every write above, including the ones off the surface, only (2, 2) landed.
    EXPECT_EQ(ink_count(s.get(), 9), 1);
}

TEST(Drawing, lighten_pixel_takes_the_brighter_of_each_channel)
{
    Surface s = make_surface(2, 1, bgra(0x10, 0x80, 0x40, 0));
    lighten_pixel(s.get(), 0, 0, 0x20F010);  // red 0x20, green 0xF0, blue 0x10
    // Each channel keeps its maximum: red max(0x40, 0x20) = 0x40, green max(0x80, 0xF0) = 0xF0,
    // blue 0x10. Alpha is masked off so it is not compared.
    EXPECT_EQ(get_pixel(s.get(), 0, 0) & 0xFFFFFF, bgra(0x10, 0xF0, 0x40, 0));
    // The pixel next to it is untouched.
    EXPECT_EQ(get_pixel(s.get(), 1, 0), bgra(0x10, 0x80, 0x40, 0));
    lighten_pixel(s.get(), 2, 0, 0xFFFFFF);  // outside: nothing
}

TEST(Drawing, lines_step_the_minor_axis_after_a_whole_major_length)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::vector<std::string> expected;
    } cases[] = {
        {"shallow", 0, 0, 4, 1, {"####.", "....#", "....."}},
        {"shallow backwards", 4, 1, 0, 0, {"#....", ".####", "....."}},
        {"steep", 0, 0, 1, 2, {"#....", "#....", ".#..."}},
        {"single point", 3, 2, 3, 2, {".....", ".....", "...#."}},
        {"diagonal up left", 2, 2, 0, 0, {"#....", ".#...", "..#.."}},
        {"vertical", 4, 0, 4, 2, {"....#", "....#", "....#"}},
        {"off the top left", 0, 0, -4, -4, {"#....", ".....", "....."}},
        {"crossing the surface", -2, 1, 10, 1, {".....", "#####", "....."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = make_surface(5, 3);
        // In the shallow case from (0, 0) to (4, 1), the first four pixels stay on row 0 and only
        // the end point moves to row 1. The minor axis therefore steps only once the major axis
        // has covered its full length.
        draw_line(s.get(), c.x1, c.y1, c.x2, c.y2, 1);
        EXPECT_EQ(picture(s.get()), c.expected);
    }
}

TEST(Drawing, a_line_cut_by_the_surface_keeps_the_pixels_of_the_whole_line)
{
    // The same lines on a surface that holds them whole and on a small window
    // of it: the window must show exactly the pixels of the whole line.
    const int offset = 40;
    struct Line {
        int x1, y1, x2, y2;
    } lines[] = {{-30, -7, 35, 19}, {33, -25, -11, 14}, {-3, -30, 8, 36},
                 {20, 20, -35, -33}, {-37, 5, 37, 6}, {7, 39, 6, -39}};
    for (const Line& l : lines) {
        SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2);
        for (int thickness : {1, 4}) {
            // The whole surface is 80 by 80 and the lines are shifted by 40, so every end point
            // from -39 to 39 lands on it. The window stands for its 12 by 10 piece that starts at
            // the offset.
            Surface whole = make_surface(2 * offset, 2 * offset);
            Surface window = make_surface(12, 10);
            draw_thick_line(whole.get(), l.x1 + offset, l.y1 + offset, l.x2 + offset,
                            l.y2 + offset, 1, thickness);
            draw_thick_line(window.get(), l.x1, l.y1, l.x2, l.y2, 1, thickness);
            // Every window pixel, inked or not, must equal its counterpart, so the clipped line
            // may neither lose nor gain a pixel.
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(get_pixel(window.get(), x, y), get_pixel(whole.get(), x + offset, y + offset))
                        << "at " << x << "," << y << " thickness " << thickness;
        }
    }
}

TEST(Drawing, lines_with_extreme_coordinates_draw_only_their_part_on_the_surface)
{
    Surface s = make_surface(6, 4);
    // Full-range end points would overflow a plain difference of coordinates. These lines give one
    // row, one column, a thick diagonal and one line wholly outside.
    draw_line(s.get(), INT_MIN, 2, INT_MAX, 2, 1);
    draw_line(s.get(), 1, INT_MAX, 1, INT_MIN, 1);
    draw_thick_line(s.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, INT_MAX);
    draw_line(s.get(), INT_MIN, INT_MIN, INT_MIN, INT_MAX, 1);  // wholly outside
    // The diagonal drawn with thickness INT_MAX must cover every pixel, so all 24 of the 6 by 4
    // surface are ink.
    EXPECT_EQ(ink_count(s.get()), 6 * 4);
    Surface t = make_surface(6, 4);
    // Drawn alone, the horizontal line gives exactly row 2.
    draw_line(t.get(), INT_MIN, 2, INT_MAX, 2, 1);
    EXPECT_EQ(picture(t.get()),
              (std::vector<std::string>{"......", "......", "######", "......"}));
}

TEST(Drawing, thick_lines_draw_a_square_at_every_point)
{
    struct Case {
        int thickness;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"......", "......", "......", "......", "......"}},
        {1, {"......", "......", ".###..", "......", "......"}},
        {3, {"......", "#####.", "#####.", "#####.", "......"}},
        // Even thicknesses lean up and left: offsets -2 to 1.
        {4, {"#####.", "#####.", "#####.", "#####.", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        Surface s = make_surface(6, 5);
        // The line runs from (1, 2) to (3, 2). Thickness 3 paints offsets -1..1 around each point,
        // giving columns 0..4 and rows 1..3. Thickness 0 paints nothing.
        draw_thick_line(s.get(), 1, 2, 3, 2, 1, c.thickness);
        EXPECT_EQ(picture(s.get()), c.expected);
    }
}

TEST(Drawing, lines_respect_the_clip_rectangle)
{
    Surface s = make_surface(5, 3);
    SDL_Rect clip = {1, 0, 2, 3};
    SDL_SetClipRect(s.get(), &clip);
    // The clip spans x 1..2, so only two pixels of the row from x 0 to 4 appear.
    draw_line(s.get(), 0, 1, 4, 1, 1);
    EXPECT_EQ(picture(s.get()), (std::vector<std::string>{".....", ".##..", "....."}));
}

// The editor's frame fills and separator lines take these faster forms:
// their pixels are SDL's fill and the point-by-point line, at every depth.
TEST(Drawing, fills_and_straight_lines_write_the_pixels_of_sdl_fill_and_the_point_walk)
{
    struct Case {
        const char* name;
        SDL_Rect rect;  // w 0 stands for a null rectangle
        bool clipped;   // clip rectangle {2, 1, 5, 4}
    };
    const Case cases[] = {
        {"inside", {1, 1, 3, 2}, false},          {"over the top left", {-2, -3, 4, 5}, false},
        {"over the bottom right", {6, 4, 9, 9}, false}, {"whole surface", {0, 0, 0, 0}, false},
        {"outside", {20, 1, 3, 3}, false},         {"cut by the clip", {0, 0, 6, 6}, true},
        {"whole clip", {0, 0, 0, 0}, true},
    };
    for (int depth : {32, 16}) {
        for (Uint32 ink : {0u, 0xFFFFFFFFu, 0x12345678u}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(depth) + " ink " +
                             std::to_string(ink));
                // Both surfaces start from the same non-zero fill, so a pixel missed or written in
                // excess shows up as a difference.
                Surface ours = make_surface(9, 7, 0x00ABCDEF, depth);
                Surface sdl = make_surface(9, 7, 0x00ABCDEF, depth);
                const SDL_Rect clip{2, 1, 5, 4};
                for (SDL_Surface* s : {ours.get(), sdl.get()})
                    SDL_SetClipRect(s, c.clipped ? &clip : nullptr);
                SDL_Rect rect = c.rect;
                // SDL_FillRect takes a non-const rectangle, so it gets the copy rect while
                // fill_rect reads c.rect.
                const bool whole = c.rect.w == 0;
                fill_rect(ours.get(), whole ? nullptr : &c.rect, ink);
                SDL_FillRect(sdl.get(), whole ? nullptr : &rect, ink);
                EXPECT_EQ(test::surface_pixels(ours.get()), test::surface_pixels(sdl.get()));
                if (whole) continue;
                // A row and a column along the rectangle's edges, each in
                // both directions.
                const int x0 = c.rect.x, y0 = c.rect.y;
                // x1 and y1 are the last column and row inside the rectangle, and they may lie off
                // the surface: for {6, 4, 9, 9}, x1 = 14 and y1 = 12.
                const int x1 = x0 + c.rect.w - 1, y1 = y0 + c.rect.h - 1;
                struct Line {
                    int x1, y1, x2, y2;
                };
                for (const Line& l : {Line{x0, y0, x1, y0}, Line{x1, y1, x0, y1},
                                      Line{x0, y1, x0, y0}}) {
                    // ~ink differs from the fill in every bit. draw_line's straight-line form is
                    // matched against draw_thick_line at thickness 1, after the same fill on both
                    // surfaces.
                    draw_line(ours.get(), l.x1, l.y1, l.x2, l.y2, ~ink);
                    draw_thick_line(sdl.get(), l.x1, l.y1, l.x2, l.y2, ~ink, 1);
                    EXPECT_EQ(test::surface_pixels(ours.get()), test::surface_pixels(sdl.get()));
                }
            }
        }
    }
}

TEST(Drawing, rectangles_outline_their_last_row_and_column)
{
    Surface screen = make_surface(800, 600);
    draw_rect(screen.get(), 0, 0, 800, 600, 1);
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 599}, {799, 300}})
        EXPECT_EQ(get_pixel(screen.get(), x, y), 1u) << x << "," << y;
    // Two rows of 800 plus two columns of 598, as the corners are already counted in the rows. The
    // right and bottom edges sit at x + w - 1 and y + h - 1.
    EXPECT_EQ(ink_count(screen.get()), 2 * 800 + 2 * 598);

    struct Case {
        const char* name;
        int x, y, w, h;
        std::vector<std::string> expected;
    } cases[] = {
        {"inside", 1, 1, 4, 3, {"......", ".####.", ".#..#.", ".####.", "......"}},
        {"over the edges", -1, 2, 9, 9, {"......", "......", "######", "......", "......"}},
        {"one pixel", 2, 2, 1, 1, {"......", "......", "..#...", "......", "......"}},
        {"empty", 2, 2, 0, 5, {"......", "......", "......", "......", "......"}},
        {"huge", -100, -100, 106, INT_MAX, {".....#", ".....#", ".....#", ".....#", ".....#"}},
        {"extreme", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {"......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = make_surface(6, 5);
        // "huge" runs from x -100 with width 106, so its right edge is column 5 and only that
        // column shows. "extreme" ends at INT_MIN + INT_MAX - 1 = -2, so it draws nothing.
        draw_rect(s.get(), c.x, c.y, c.w, c.h, 1);
        EXPECT_EQ(picture(s.get()), c.expected);
    }
}

TEST(Drawing, clipped_rectangles_draw_only_inside_the_clip_cut_to_the_surface)
{
    Surface s = make_surface(6, 5);
    SDL_Rect clip = {-3, 2, 6, 100};
    // The clip {-3, 2, 6, 100} cut to the 6 by 5 surface leaves x 0..2 and y 2..4. The outline
    // from (0, 0) to (4, 3) shows there only its left column at row 2 and its bottom row at x
    // 0..2.
    draw_rect_clipped(s.get(), 0, 0, 5, 4, 1, &clip);
    EXPECT_EQ(picture(s.get()),
              (std::vector<std::string>{"......", "......", "#.....", "###...", "......"}));
}

TEST(Drawing, flood_fill_reaches_every_border)
{
    // On a surface of one colour, seeds at both corners and the centre must each fill all 35
    // pixels.
    for (auto [x, y] : {std::pair{0, 0}, {6, 4}, {3, 2}}) {
        Surface s = make_surface(7, 5, 3);
        flood_fill(s.get(), x, y, 1);
        EXPECT_EQ(ink_count(s.get()), 35) << "seed " << x << "," << y;
    }
}

TEST(Drawing, flood_fills_stay_inside_a_4_connected_area)
{
    // A spiral with runs that start left of the seed's run, and a pocket that
    // touches the area only diagonally.
    const std::vector<std::string> walls = {
        "##########",
        "#........#",
        "#.######.#",
        "#.#....#.#",
        "#.#.##.#.#",
        "#.#..#.#.#",
        "#.####.#.#",
        "#......#.#",
        "########.#",
        "........#.",
    };
    // Every open cell of the spiral is one area; the bottom row touches it
    // only diagonally.
    std::vector<std::string> expected = walls;
    for (std::string& row : expected)
        for (char& c : row) c = c == '.' ? '#' : '.';
    // Bottom-row open cells meet the spiral only at corners, for example (9, 9) against (8, 8), so
    // a 4-connected fill must leave the whole row alone.
    expected[9] = "..........";
    // Both fill routines must pass the same check, so they are run through this table.
    void (*fills[])(SDL_Surface*, int, int, Uint32) = {flood_fill, flood_fill_simple};
    for (auto fill : fills) {
        Surface s = make_surface(10, 10, 5);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (walls[y][x] == '#') put_pixel(s.get(), x, y, 2);
        fill(s.get(), 4, 5, 1);
        EXPECT_EQ(picture(s.get()), expected);
        // (0, 9) is open but never reached, so it keeps the background 5.
        EXPECT_EQ(get_pixel(s.get(), 0, 9), 5u);
    }
}

TEST(Drawing, flood_fill_and_the_simple_fill_agree_on_a_maze)
{
    const int w = 31, h = 23;
    std::vector<Uint32> cells(w * h);
    Uint32 state = 12345;
    for (Uint32& cell : cells) {
        // A fixed linear congruential step makes the maze the same on every run. Cells whose step
        // gives 0 mod 3 become walls (2), and the rest are open (7).
        state = state * 1103515245 + 12345;
        cell = (state >> 16) % 3 == 0 ? 2 : 7;
    }
    for (auto [x, y] : {std::pair{0, 0}, {30, 22}, {15, 11}, {3, 20}}) {
        Surface a = make_surface(w, h), b = make_surface(w, h);
        for (int i = 0; i < w * h; ++i) {
            put_pixel(a.get(), i % w, i / w, cells[i]);
            put_pixel(b.get(), i % w, i / w, cells[i]);
        }
        flood_fill(a.get(), x, y, 1);
        flood_fill_simple(b.get(), x, y, 1);
        // Every seed, on a wall or in the open, must give the same filled set from both routines.
        EXPECT_EQ(picture(a.get()), picture(b.get())) << "seed " << x << "," << y;
        EXPECT_GT(ink_count(a.get()), 0);
    }
}

TEST(Drawing, flood_fill_ignores_its_own_colour_outside_seeds_and_other_depths)
{
    // The fill colour 1 equals the seed's colour, so this first fill must change nothing.
    Surface s = make_surface(4, 4, 1);
    put_pixel(s.get(), 2, 2, 9);
    flood_fill(s.get(), 0, 0, 1);
    flood_fill(s.get(), -1, 0, 3);
    flood_fill(s.get(), 4, 0, 3);
    // (0, 4) lies one row below the 4-row surface, so the simple fill does nothing too.
    flood_fill_simple(s.get(), 0, 4, 3);
    // 15 of the 16 pixels are still 1, and only (2, 2) holds 9.
    EXPECT_EQ(ink_count(s.get()), 15);
    Surface shallow = make_surface(4, 4, 1, 16);
    // On a 16-bit surface flood_fill leaves every pixel at 1.
    flood_fill(shallow.get(), 0, 0, 3);
    EXPECT_EQ(ink_count(shallow.get()), 16);
}

TEST(Drawing, tint_blends_each_channel_with_a_target_towards_it)
{
    const Uint32 start = bgra(100, 50, 200, 255);
    struct Case {
        const char* name;
        float strength;
        int r, g, b, a;
        Uint32 expected;
    } cases[] = {
        {"full strength", 1.0f, 10, 20, 30, 40, bgra(30, 20, 10, 40)},
        {"beyond full acts as full", 2.0f, 10, 20, 30, 40, bgra(30, 20, 10, 40)},
        {"no strength", 0.0f, 10, 20, 30, 40, start},
        {"negative strength", -1.0f, 10, 20, 30, 40, start},
        // k = 128: (target * 128 + 128 * old) >> 8
        {"half", 0.5f, 0, 255, 100, 255, bgra(100, 152, 100, 255)},
        // k = trunc(0.3 * 256) = 76: (255 * 76 + 180 * 100) >> 8 = 146
        {"blue only", 0.3f, -1, -1, 255, -5, bgra(146, 50, 200, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = make_surface(2, 1, start);
        // Both pixels are checked, so a null rectangle tints the whole surface. A -1 target leaves
        // its channel as it was, as the blue-only case shows for green, red and alpha.
        surface_tint(s.get(), c.strength, c.r, c.g, c.b, c.a, nullptr);
        EXPECT_EQ(get_pixel(s.get(), 0, 0), c.expected);
        EXPECT_EQ(get_pixel(s.get(), 1, 0), c.expected);
    }
}

TEST(Drawing, recolouring_keeps_to_its_rectangle_cut_to_the_surface)
{
    Surface s = make_surface(4, 3, bgra(0, 0, 0, 0));
    SDL_Rect rect = {-2, 1, 4, 50};
    // The rectangle {-2, 1, 4, 50} cut to the surface covers x 0..1 and y 1..2. A black pixel
    // tinted fully to blue 1 becomes exactly 1, which picture counts as ink.
    surface_tint(s.get(), 1.0f, 0, 0, 1, 0, &rect);
    EXPECT_EQ(picture(s.get()), (std::vector<std::string>{"....", "##..", "##.."}));
    Surface b = make_surface(4, 3, bgra(0, 0, 0, 0));
    rect = {3, -1, 9, 2};
    // The rectangle {3, -1, 9, 2} cut to the surface leaves only (3, 0). Black has luminance 0, so
    // it takes the second colour whole, again exactly 1.
    surface_bicolor(b.get(), 1.0f, 9, 9, 9, 9, 0, 0, 1, 0, &rect);
    EXPECT_EQ(picture(b.get()), (std::vector<std::string>{"...#", "....", "...."}));
    Surface c = make_surface(4, 3, bgra(5, 9, 9, 9));
    rect = {1, 1, 2, 1};
    // Blue 5 * 0.2 truncates to 1 and the other channels scale to 0, leaving 1 inside x 1..2, row
    // 1.
    surface_scale_channels(c.get(), 0.0f, 0.0f, 0.2f, 0.0f, &rect);
    EXPECT_EQ(picture(c.get()), (std::vector<std::string>{"....", ".##.", "...."}));
}

TEST(Drawing, bicolor_maps_luminance_between_the_two_colours)
{
    struct Case {
        const char* name;
        Uint32 start;
        float strength;
        int first[4], second[4];  // red, green, blue, alpha
        Uint32 expected;
    } cases[] = {
        // White: L = 255, mixed = (first * 255 + second) >> 8.
        {"white", bgra(255, 255, 255, 255), 1.0f, {200, 100, 0, 255}, {0, 255, 100, 0},
         bgra(0, 100, 199, 254)},
        // Black: L = 0, the second colour whole.
        {"black", bgra(0, 0, 0, 0), 1.0f, {200, 100, 0, 255}, {10, 20, 30, 40},
         bgra(30, 20, 10, 40)},
        // Pure green 100: L = (154 * 100) >> 8 = 60; mixed red =
        // (255 * 60 + 0 * 196) >> 8 = 59; half strength: (59 * 128) >> 8 = 29.
        {"half strength on green", bgra(0, 100, 0, 0), 0.5f, {255, -1, 0, 0}, {0, 0, -1, 0},
         bgra(0, 100, 29, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = make_surface(1, 1, c.start);
        // In the half-strength case green, given -1 in the first colour, keeps its old 100.
        surface_bicolor(s.get(), c.strength, c.first[0], c.first[1], c.first[2], c.first[3],
                        c.second[0], c.second[1], c.second[2], c.second[3], nullptr);
        EXPECT_EQ(get_pixel(s.get(), 0, 0), c.expected);
    }
}

TEST(Drawing, scale_channels_multiplies_and_truncates_each_channel)
{
    Surface s = make_surface(1, 1, bgra(200, 101, 255, 77));
    surface_scale_channels(s.get(), 0.5f, 0.25f, 1.0f, 0.0f, nullptr);
    // The arguments go red, green, blue, alpha. Red 255 * 0.5 = 127.5 truncates to 127, green 101
    // * 0.25 = 25.25 to 25, blue 200 * 1 stays 200, and alpha 77 * 0 becomes 0.
    EXPECT_EQ(get_pixel(s.get(), 0, 0), bgra(200, 25, 127, 0));
    Surface shallow = make_surface(1, 1, 0x1234, 16);
    surface_scale_channels(shallow.get(), 0.0f, 0.0f, 0.0f, 0.0f, nullptr);
    surface_tint(shallow.get(), 1.0f, 0, 0, 0, 0, nullptr);
    // On a 16-bit surface neither scaling nor tinting changes the pixel.
    EXPECT_EQ(get_pixel(shallow.get(), 0, 0), 0x1234u);
}

TEST(Drawing, alpha_from_black_and_threshold_rewrite_each_pixel)
{
    Surface s = make_surface(3, 1);
    put_pixel(s.get(), 0, 0, bgra(0, 0, 0, 255));
    put_pixel(s.get(), 1, 0, bgra(0, 1, 0, 0));
    put_pixel(s.get(), 2, 0, bgra(9, 8, 7, 100));
    surface_alpha_from_black(s.get());
    // Pure black becomes alpha 0 even though it had 255, and any non-zero colour channel gives 255
    // while the colour bytes are kept.
    EXPECT_EQ(get_pixel(s.get(), 0, 0), bgra(0, 0, 0, 0));
    EXPECT_EQ(get_pixel(s.get(), 1, 0), bgra(0, 1, 0, 255));
    EXPECT_EQ(get_pixel(s.get(), 2, 0), bgra(9, 8, 7, 255));

    surface_threshold(s.get(), 9);  // 9, 8, 7 is not all below 9
    // Where red, green and blue are all below the limit the pixel becomes 0, alpha included.
    // Otherwise every byte becomes 0xFF.
    EXPECT_EQ(get_pixel(s.get(), 0, 0), 0u);
    EXPECT_EQ(get_pixel(s.get(), 1, 0), 0u);
    EXPECT_EQ(get_pixel(s.get(), 2, 0), 0xFFFFFFFFu);
}

// Every pixel rewrite gives what the library's decoding, the rewrite and the
// library's encoding give, whatever the layout: the common byte layouts are
// decoded in place, the others through the library.
TEST(Drawing, pixel_rewrites_decode_and_encode_as_the_library_does)
{
    struct Format {
        const char* name;
        int depth;
        Uint32 r, g, b, a;
        bool colour_key;
    };
    const Format formats[] = {
        {"ARGB", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false},
        {"ABGR", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, false},
        {"RGBA", 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, false},
        {"BGRA", 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, false},
        {"XRGB", 32, 0xFF0000, 0xFF00, 0xFF, 0, false},
        {"XRGB keyed", 32, 0xFF0000, 0xFF00, 0xFF, 0, true},
        {"ARGB keyed", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, true},
        {"10-bit channels", 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, false},
        {"565", 16, 0xF800, 0x7E0, 0x1F, 0, false},
        {"RGB 24", 24, 0xFF0000, 0xFF00, 0xFF, 0, false},
    };
    const Uint32 values[] = {0,          1,          0xFF,       0x100,      0x10000,
                             0x1000000,  0x80000000, 0x7F7F7F7F, 0xFF000000, 0x00FFFFFF,
                             0xFFFFFFFF, 0x12345678, 0x0000FF00, 0xFE010203, 0x09080708};
    struct Rewrite {
        const char* name;
        void (*apply)(SDL_Surface*);
        void (*expected)(Uint8& r, Uint8& g, Uint8& b, Uint8& a);
    };
    const Rewrite rewrites[] = {
        {"alpha from black", surface_alpha_from_black,
         [](Uint8& r, Uint8& g, Uint8& b, Uint8& a) { a = (r | g | b) ? 255 : 0; }},
        {"threshold 9", [](SDL_Surface* s) { surface_threshold(s, 9); },
         [](Uint8& r, Uint8& g, Uint8& b, Uint8& a) {
             r = g = b = a = (r < 9 && g < 9 && b < 9) ? 0 : 255;
         }},
    };
    constexpr int count = int(sizeof values / sizeof values[0]);
    for (const Format& format : formats) {
        for (const Rewrite& rewrite : rewrites) {
            SCOPED_TRACE(std::string(format.name) + ", " + rewrite.name);
            Surface s(SDL_CreateRGBSurface(0, count, 1, format.depth, format.r, format.g,
                                           format.b, format.a));
            ASSERT_TRUE(s);
            // The key is the value written at x = 3, so in keyed formats one pixel equals the
            // colour key.
            if (format.colour_key) SDL_SetColorKey(s.get(), SDL_SRCCOLORKEY, values[3]);
            std::vector<Uint32> expected;
            for (int x = 0; x < count; ++x) {
                put_pixel(s.get(), x, 0, values[x]);
                Uint8 r, g, b, a;
                // The expectation reads back what put_pixel stored and runs it through SDL's
                // decode, the rewrite on 8-bit channels, and SDL's encode. Ten-bit, 5-6-5 and
                // 24-bit layouts are therefore held to the rounding SDL itself applies.
                SDL_GetRGBA(get_pixel(s.get(), x, 0), s->format, &r, &g, &b, &a);
                rewrite.expected(r, g, b, a);
                expected.push_back(SDL_MapRGBA(s->format, r, g, b, a));
            }
            // The rewrite runs only after every expectation has been taken from the untouched
            // pixels.
            rewrite.apply(s.get());
            for (int x = 0; x < count; ++x) EXPECT_EQ(get_pixel(s.get(), x, 0), expected[x]) << x;
        }
    }
}

TEST(Drawing, pixel_rewrites_keep_to_the_clip_rectangle_at_any_depth)
{
    for (int depth : {32, 16}) {
        SCOPED_TRACE(depth);
        Surface s = make_surface(4, 3, 0, depth);
        SDL_Rect clip = {1, 1, 2, 1};
        SDL_SetClipRect(s.get(), &clip);
        // No channel is below 0, so every pixel the rewrite touches turns white, and only the two
        // inside the clip may change.
        surface_threshold(s.get(), 0);  // nothing is below 0: all white
        Uint32 white = SDL_MapRGBA(s->format, 255, 255, 255, 255);
        // A zero white would make picture count the untouched background as ink.
        ASSERT_NE(0u, white);
        EXPECT_EQ(picture(s.get(), white), (std::vector<std::string>{"....", ".##.", "...."}));
    }
}

TEST(Drawing, alpha_from_surface_takes_the_mean_of_the_shifted_source)
{
    Surface target = make_surface(3, 2, bgra(1, 2, 3, 99));
    Surface source = make_surface(2, 2);
    put_pixel(source.get(), 0, 0, bgra(10, 20, 31, 0));  // mean 61 / 3 = 20
    put_pixel(source.get(), 1, 0, bgra(255, 255, 255, 0));
    put_pixel(source.get(), 1, 1, bgra(0, 0, 3, 0));
    // Shift (1, 0): target (x, y) takes the mean of source (x + 1, y). Target (0, 0) reads white,
    // mean 255. Target (0, 1) reads (0, 0, 3), mean 1.
    surface_alpha_from_surface(target.get(), source.get(), 1, 0);
    // Only the alpha byte changes, and the colour bytes 1, 2, 3 are kept.
    EXPECT_EQ(get_pixel(target.get(), 0, 0), bgra(1, 2, 3, 255));
    EXPECT_EQ(get_pixel(target.get(), 0, 1), bgra(1, 2, 3, 1));
    // Beyond the source the alpha becomes 0.
    EXPECT_EQ(get_pixel(target.get(), 1, 0), bgra(1, 2, 3, 0));
    EXPECT_EQ(get_pixel(target.get(), 2, 1), bgra(1, 2, 3, 0));
    surface_alpha_from_surface(target.get(), source.get(), -1, -1);
    // Shift (-1, -1): target (1, 1) reads source (0, 0), whose mean is (10 + 20 + 31) / 3 = 20.
    EXPECT_EQ(get_pixel(target.get(), 1, 1), bgra(1, 2, 3, 20));
    // Shifts at the ends of the int range read nothing from the source and give alpha 0.
    surface_alpha_from_surface(target.get(), source.get(), INT_MAX, INT_MIN);
    EXPECT_EQ(get_pixel(target.get(), 1, 1), bgra(1, 2, 3, 0));
}

TEST(Drawing, segment_intersection_finds_where_segments_meet)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2, x3, y3, x4, y4;
        bool meets;
        int x, y;
    } cases[] = {
        {"cross", 0, 0, 10, 0, 5, -5, 5, 5, true, 5, 0},
        {"diagonals", 0, 0, 10, 10, 0, 10, 10, 0, true, 5, 5},
        {"truncated", 0, 0, 3, 3, 0, 3, 3, 0, true, 1, 1},
        {"touching end points", 0, 0, 4, 0, 4, 0, 4, 9, true, 4, 0},
        {"short of each other", 0, 0, 4, 0, 5, -1, 5, 1, false, 0, 0},
        {"lines meet past a segment", 0, 0, 1, 1, 3, 0, 0, 3, false, 0, 0},
        {"parallel at one height", 0, 7, 2, 7, 50, 7, 60, 7, true, 0, 7},
        {"parallel apart", 0, 0, 5, 5, 0, 1, 5, 6, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // x and y start at -99, so the checks below see that they are written only when the
        // segments meet.
        int x = -99, y = -99;
        EXPECT_EQ(segment_intersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &x, &y),
                  c.meets);
        EXPECT_EQ(x, c.meets ? c.x : -99);
        EXPECT_EQ(y, c.meets ? c.y : -99);
    }
}

TEST(Drawing, delay_waits_at_least_the_given_milliseconds)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    Uint32 start = SDL_GetTicks();
    // A zero wait must return, and the 4 ms wait alone sets the lower bound.
    delay_ms(0);
    delay_ms(4);
    EXPECT_GE(SDL_GetTicks() - start, 4u);
    SDL_Quit();
}

// SDL's video on the dummy driver, for what needs a screen or the mouse.
class DrawingOnScreen : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        // A 64 by 48, 32-bit software screen is enough for the pointer tests.
        screen = SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE);
        ASSERT_NE(screen, nullptr);
        // As in the editor: SDL's own pointer would draw on the screen too.
        SDL_ShowCursor(SDL_DISABLE);
    }
    void TearDown() override { SDL_Quit(); }

    SDL_Surface* screen = nullptr;
};

TEST_F(DrawingOnScreen, the_pointer_is_drawn_at_the_mouse_and_cut_at_the_edge)
{
    SDL_FillRect(screen, nullptr, 0x123456);
    SDL_Rect clip = {0, 0, 1, 1};
    SDL_SetClipRect(screen, &clip);
    // SDL_PumpEvents lets the warped position reach SDL's mouse state before the pointer is drawn.
    SDL_WarpMouse(60, 10);
    SDL_PumpEvents();
    draw_mouse_cursor(screen);
    // The clip rectangle is removed, not obeyed.
    EXPECT_EQ(screen->clip_rect.w, 64);
    // The pointer starts at x 60, so only its columns 0..3 fit before the screen's right edge at
    // 63.
    EXPECT_EQ(get_pixel(screen, 60, 10), 0u);          // hot spot, black
    EXPECT_EQ(get_pixel(screen, 61, 13), 0xFFFFFFu);   // row 3 "KWWK"
    EXPECT_EQ(get_pixel(screen, 63, 13), 0u);
    EXPECT_EQ(get_pixel(screen, 61, 16), 0xFFFFFFu);   // row 6 "KWWWKKK"
    EXPECT_EQ(get_pixel(screen, 61, 18), 0u);          // row 8 "KK.K"
    EXPECT_EQ(get_pixel(screen, 62, 18), 0x123456u);
    // Cells past the right edge do not wrap onto the next row.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(get_pixel(screen, x, y), 0x123456u);
}

TEST_F(DrawingOnScreen, the_pointer_pattern_matches_its_table)
{
    SDL_FillRect(screen, nullptr, 0x123456);
    SDL_WarpMouse(0, 0);
    SDL_PumpEvents();
    draw_mouse_cursor(screen);
    const std::vector<std::string> expected = {
        "K...........", "KK..........", "KWK.........", "KWWK........", "KWWWK.......",
        "KWWWWK......", "KWWWKKK.....", "KWKWK.......", "KK.KWK......", "K..KWK......",
        "....KWK.....", "....KWK.....", ".....K......", "............",
    };
    // '.' marks pixels that still hold the background fill, which is neither black nor white.
    for (int y = 0; y < 14; ++y) {
        std::string row;
        for (int x = 0; x < 12; ++x) {
            Uint32 p = get_pixel(screen, x, y);
            row += p == 0 ? 'K' : p == 0xFFFFFF ? 'W' : '.';
        }
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

TEST_F(DrawingOnScreen, hardware_surfaces_are_recoloured_through_a_copy)
{
    Surface s = make_surface(3, 2, bgra(100, 50, 200, 255));
    // Setting the hardware flag makes the recolouring work on a copy, and the flag is cleared
    // again before the pixels are read back.
    s->flags |= SDL_HWSURFACE;
    put_pixel(s.get(), 1, 1, bgra(0, 0, 0, 7));
    surface_tint(s.get(), 1.0f, 10, -1, 30, -1, nullptr);
    surface_scale_channels(s.get(), 1.0f, 0.5f, 1.0f, 1.0f, nullptr);
    s->flags &= ~SDL_HWSURFACE;
    // The tint sets red 10 and blue 30 and keeps green (-1), then the scale halves green from 50
    // to 25. Alpha stays 255.
    EXPECT_EQ(get_pixel(s.get(), 0, 0), bgra(30, 25, 10, 255));
    // At (1, 1) green 0 halves to 0 and alpha 7 is kept.
    EXPECT_EQ(get_pixel(s.get(), 1, 1), bgra(30, 0, 10, 7));
}

TEST_F(DrawingOnScreen, load_masked_image_is_transparent_where_the_image_is_zero)
{
    test::TempDir dir;
    Surface image = make_surface(3, 1, 0, 24);  // red in the high byte
    put_pixel(image.get(), 1, 0, 200 << 16);
    put_pixel(image.get(), 2, 0, 1);
    ASSERT_EQ(SDL_SaveBMP(image.get(), dir.file("mask.bmp").c_str()), 0);

    // load_masked_image takes a file name and a directory prefix, which here ends in '/'.
    Surface loaded(load_masked_image("mask.bmp", (dir.path() + "/").c_str()));
    ASSERT_NE(loaded, nullptr);
    Uint8 r, g, b, a;
    SDL_GetRGBA(get_pixel(loaded.get(), 0, 0), loaded->format, &r, &g, &b, &a);
    // Pixel 0 is all zero, so it becomes transparent. The non-zero pixels get alpha 255 and keep
    // their colour.
    EXPECT_EQ(a, 0);
    SDL_GetRGBA(get_pixel(loaded.get(), 1, 0), loaded->format, &r, &g, &b, &a);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(r, 200);
    SDL_GetRGBA(get_pixel(loaded.get(), 2, 0), loaded->format, &r, &g, &b, &a);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(b, 1);

    // A missing file gives null.
    EXPECT_EQ(load_masked_image("missing.bmp", (dir.path() + "/").c_str()), nullptr);
}

class Buttons : public DrawingOnScreen {
protected:
    void SetUp() override
    {
        DrawingOnScreen::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        font = TTF_OpenFont(QRV2_FREE_FONT, 10);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        // font may still be null if SetUp stopped before opening it.
        if (font) TTF_CloseFont(font);
        TTF_Quit();
        DrawingOnScreen::TearDown();
    }

    TTF_Font* font = nullptr;
};

using TtfText = Buttons;

TEST_F(TtfText, a_cut_text_is_its_longest_head_that_fits_with_the_mark)
{
    const std::string text = "computer 3 dropped: no input for too long";
    const int whole = text_width(text.c_str(), font);
    EXPECT_EQ(cut_to_width(text.c_str(), font, whole), text);
    // The widths tried are one short of the whole text, half of it, and just room for one
    // character plus the mark.
    for (int width : {whole - 1, whole / 2, text_width("c...", font)}) {
        SCOPED_TRACE(width);
        std::string cut = cut_to_width(text.c_str(), font, width);
        ASSERT_GE(cut.size(), 4u) << cut;
        std::string head = cut.substr(0, cut.size() - 3);
        EXPECT_EQ(cut.substr(head.size()), "...");
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << cut;
        EXPECT_LE(text_width(cut.c_str(), font), width);
        // The head must be the longest one that fits: one character more plus "..." must exceed
        // the width.
        EXPECT_GT(text_width((text.substr(0, head.size() + 1) + "...").c_str(), font), width)
            << "one more character would fit";
    }
    // With less room than the mark alone needs, the cut is empty.
    EXPECT_EQ(cut_to_width(text.c_str(), font, text_width("...", font) - 1), "");
    // A null text also gives an empty cut.
    EXPECT_EQ(cut_to_width(nullptr, font, 100), "");
}

TEST_F(Buttons, a_button_is_a_blue_box_with_an_outline_and_a_white_label)
{
    for (bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted);
        Surface s = make_surface(60, 30, 5);
        Button button(2, 3, 50, 20, "OK");
        draw_button(s.get(), button, font, highlighted);
        Uint32 outline = highlighted ? 0xFFFFFF : 127;
        // The outline (49 by 19 at 2, 3) covers the fill's last row and
        // column; the button's own last row and column stay untouched.
        EXPECT_EQ(get_pixel(s.get(), 2, 3), outline);
        // (50, 21) is the outline's far corner: 2 + 49 - 1 and 3 + 19 - 1.
        EXPECT_EQ(get_pixel(s.get(), 50, 21), outline);
        EXPECT_EQ(get_pixel(s.get(), 3, 4), 207u);
        EXPECT_EQ(get_pixel(s.get(), 49, 20), 207u);
        // Column 51 and row 22 are the button's own last column and row, and they keep the
        // background 5.
        EXPECT_EQ(get_pixel(s.get(), 51, 10), 5u);
        EXPECT_EQ(get_pixel(s.get(), 10, 22), 5u);
        // The label is drawn in white around the centre column 27.
        int white = 0, left = 60, right = 0;
        // Only the interior inside the outline, x 3..49 and y 4..20, is scanned for the label's
        // white.
        for (int y = 4; y < 21; ++y)
            for (int x = 3; x < 50; ++x)
                if ((get_pixel(s.get(), x, y) & 0xFFFFFF) == 0xFFFFFF) {
                    ++white;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GT(white, 10);
        EXPECT_LE(std::abs((left + right) / 2 - 27), 2);
    }
}

TEST_F(Buttons, buttons_too_small_or_off_the_surface_fill_nothing_around_them)
{
    Surface s = make_surface(20, 10, 5);
    // A 1 by 1 button, one wholly past the right edge, and one far off to the upper left must
    // leave the background untouched.
    draw_button(s.get(), 4, 4, 1, 1, nullptr, font, false);
    draw_button(s.get(), 30, 2, 5, 5, nullptr, font, false);
    // -70000 lies beyond the 16-bit range, so a narrowed position could not stay off the surface.
    draw_button(s.get(), -70000, -70000, 2, 2, nullptr, font, true);
    // No pixel holds the fill 207, and all 200 keep the background 5.
    EXPECT_EQ(ink_count(s.get(), 207), 0);
    EXPECT_EQ(ink_count(s.get(), 5), 20 * 10);
}

TEST_F(Buttons, buttons_with_extreme_sizes_or_positions_draw_nothing_on_the_surface)
{
    struct Case {
        const char* name;
        int x, y, w, h;
    } cases[] = {
        {"least width", 0, 0, INT_MIN, 10},
        {"least height", 0, 0, 10, INT_MIN},
        {"centre past the right end", INT_MAX, 0, 100, 10},
        {"centre past the bottom end", 0, INT_MAX, 10, 100},
        // 65536 pixels to the left: a 16-bit position would wrap onto the
        // surface.
        {"a 16-bit wrap away", -65536 + 5, 0, 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = make_surface(60, 30, 5);
        // Each case must leave all 1800 background pixels at 5: no fill, outline or label reaches
        // the surface.
        draw_button(s.get(), c.x, c.y, c.w, c.h, "OK", font, false);
        EXPECT_EQ(ink_count(s.get(), 5), 60 * 30);
    }
}

}  // namespace
}  // namespace qrv2
