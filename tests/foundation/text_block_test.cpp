/*
 * Checks draw_text_block and measure_text_block against the font's own rendering. A fixture loads
 * a 12-point TrueType font, turns a Block of settings into the long argument list of either call,
 * and renders the same text alone so tests can compare sizes and pixels. Cases cover bare text
 * aligned on an anchor, rounded boxes whose radius and frame width set the padding and outline,
 * speech bubbles that grow toward a point, refused settings, and blocks too large for a surface.
 * Radius and point are in hundredths of a pixel, as the expected sizes show: 800 gives 8-pixel
 * corners, and 2000 a point 20 pixels away.
 */
#include "foundation/text_block.h"

#include "foundation/Font.h"
#include "foundation/font_text.h"

#include "tests/foundation/FontFolder.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace qrv2 {
namespace {

using test::FontFolder;
using test::pixel_at;
using test::Rgba;
using test::same_pixels;
using test::Surface;

// Four distinct colours, so text, box fill, outline and unpainted pixels can each be told apart
// with a single pixel read; clear is what a pixel the block never painted reads as.
const Rgba text_colour = {250, 240, 230, 255};
const Rgba fill = {10, 20, 30, 255};
const Rgba line = {200, 100, 50, 255};
const Rgba clear = {0, 0, 0, 0};

// The settings of one block, starting from a TEXT object's defaults.
struct Block {
    // Field order matters: the cases below fill Block by aggregate initialisation, taking text,
    // spacing, max_width, frame, h_align, v_align, radius, frame_width, point_x and point_y in
    // this order.
    const char* text = "Hello";
    int spacing = 0;
    // Zero means no wrapping; text_of switches to the wrapped renderer only when this is positive.
    int max_width = 0;
    // The tests use 0 for bare text, 1 for a rounded box and 2 for a speech bubble; 3 and -1 are
    // refused.
    int frame = 0;
    // 0 puts the anchor at the left or top, 1 at the centre and 2 at the right or bottom; the
    // cases show 7 and -3 centring as well.
    int h_align = 0;
    int v_align = 0;
    // In hundredths of a pixel: 800 gives the 8-pixel corners and, with a one-pixel outline, the
    // 9-pixel pad the tests expect.
    int radius = 800;
    // Zero still draws a one-pixel outline, but in the fill colour; a positive width draws that
    // many rows in the line colour.
    int frame_width = 0;
    // The bubble's point relative to the anchor, in hundredths of a pixel: 2000 lands 20 pixels
    // away.
    int point_x = 0;
    int point_y = 0;
    int text_alpha = 255;
};

class TextBlockTest : public FontFolder {
protected:
    void SetUp() override
    {
        FontFolder::SetUp();
        // All expected sizes and pixel positions assume this font at 12 points; ASSERT_TRUE in
        // SetUp stops the test before its body runs with a font that did not load.
        font = std::make_unique<Font>("free.ttf", 12);
        ASSERT_TRUE(font->ttf());
    }
    void TearDown() override
    {
        // The font is released before the base fixture's teardown, reversing the order in which
        // SetUp built them.
        font.reset();
        FontFolder::TearDown();
    }

    // The block drawn, and in *offset where it goes.
    Surface draw(const Block& b, SDL_Rect* offset, Font* with = nullptr)
    {
        // Fill and line go in with their own alpha and the text with b.text_alpha, so one call
        // checks all three; with overrides the fixture font for the bitmap-font cases.
        return Surface(draw_text_block(offset, with ? with : font.get(), b.text, b.spacing,
                                       b.max_width, b.frame, b.h_align, b.v_align, b.radius,
                                       b.frame_width, b.point_x, b.point_y, text_colour.r,
                                       text_colour.g, text_colour.b, b.text_alpha, fill.r, fill.g,
                                       fill.b, fill.a, line.r, line.g, line.b, line.a));
    }
    SDL_Rect measure(const Block& b, Font* with = nullptr)
    {
        // Preset to 77, so a field that measure_text_block leaves unwritten shows up as a mismatch
        // against draw.
        SDL_Rect out = {77, 77, 77, 77};
        measure_text_block(&out, with ? with : font.get(), b.text, b.spacing, b.max_width,
                           b.frame, b.h_align, b.v_align, b.radius, b.frame_width, b.point_x,
                           b.point_y);
        return out;
    }
    // The rendered text alone, as the block puts it in.
    Surface text_of(const Block& b)
    {
        // Rendered in the same colour the block uses, so its opaque pixels must equal text_colour
        // in the block; spacing and max_width pass through unchanged, so the line breaks match the
        // block's.
        SDL_Color colour = {Uint8(text_colour.r), Uint8(text_colour.g), Uint8(text_colour.b), 0};
        if (b.max_width > 0)
            return Surface(font->render_wrapped_lines(b.text, 0, colour, b.spacing, b.max_width));
        return Surface(font->render_lines(b.text, 0, colour, b.spacing));
    }
    // Every opaque pixel of the text shows in the block at (x, y) onwards.
    void expect_text_at(const SDL_Surface* block, const Block& b, int x, int y)
    {
        Surface text = text_of(b);
        int opaque = 0;
        for (int ty = 0; ty < text->h; ++ty) {
            for (int tx = 0; tx < text->w; ++tx) {
                // Only fully opaque pixels are compared, because partly transparent edge pixels
                // mix with whatever lies under them in the block.
                if (pixel_at(text.get(), tx, ty).a != 255) continue;
                ++opaque;
                ASSERT_EQ(pixel_at(block, x + tx, y + ty), text_colour) << tx << "," << ty;
            }
        }
        // Guards against a vacuous pass: a text rendered with no opaque pixel would check nothing.
        EXPECT_GT(opaque, 0);
    }

    std::unique_ptr<Font> font;
};

TEST_F(TextBlockTest, bare_text_is_the_rendered_text_aligned_on_the_anchor)
{
    Surface text = text_of(Block());
    int w = text->w, h = text->h;
    struct Case {
        // x and y are the offsets expected back: h_align 1 moves left by half the width, 2 by the
        // whole width, and the out-of-range 7 and -3 both centre.
        int h_align, v_align, x, y;
    } cases[] = {
        {0, 0, 0, 0}, {1, 2, -(w / 2), -h}, {2, 1, -w, -(h / 2)}, {7, -3, -(w / 2), -(h / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.h_align << "," << c.v_align);
        Block b;
        b.h_align = c.h_align;
        b.v_align = c.v_align;
        // Preset to 99, so any field the call does not write keeps a known value.
        SDL_Rect offset = {99, 99, 99, 99};
        Surface block = draw(b, &offset);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->w, w);
        ASSERT_EQ(block->h, h);
        // The text's pixels are copied; its fully transparent ones leave
        // the block clear.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Rgba expected = pixel_at(text.get(), x, y);
                if (expected.a == 0) expected = clear;
                ASSERT_EQ(pixel_at(block.get(), x, y), expected) << x << "," << y;
            }
        }
        EXPECT_EQ(offset.x, c.x);
        EXPECT_EQ(offset.y, c.y);
        EXPECT_EQ(offset.w, 99);  // only the position is answered
    }
}

TEST_F(TextBlockTest, rounded_box_pads_the_text_and_outlines_the_border)
{
    Block b;
    b.frame = 1;
    b.h_align = 1;
    b.v_align = 1;
    Surface text = text_of(b);
    SDL_Rect offset;
    Surface box = draw(b, &offset);
    ASSERT_TRUE(box);
    // r = 8, L = 1, pad = 9
    int w = text->w + 18, h = text->h + 18;
    ASSERT_EQ(box->w, w);
    ASSERT_EQ(box->h, h);
    // Centred on both axes, so the offset is minus half the padded size, rounded toward zero by
    // integer division.
    EXPECT_EQ(offset.x, -(w / 2));
    EXPECT_EQ(offset.y, -(h / 2));
    // The one-pixel outline lies on the border between the rounded corners.
    for (int x = 8; x <= w - 9; ++x) {
        EXPECT_EQ(pixel_at(box.get(), x, 0), fill) << x;
        EXPECT_EQ(pixel_at(box.get(), x, h - 1), fill) << x;
    }
    for (int y = 8; y <= h - 9; ++y) {
        EXPECT_EQ(pixel_at(box.get(), 0, y), fill) << y;
        EXPECT_EQ(pixel_at(box.get(), w - 1, y), fill) << y;
    }
    // Outside the corners stays transparent: the fill did not leak.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {1, 1}})
        EXPECT_EQ(pixel_at(box.get(), x, y), clear) << x << "," << y;
    // Padding between the outline and the text takes the fill colour: row 4 at mid-width and
    // column 4 at mid-height both lie inside it.
    EXPECT_EQ(pixel_at(box.get(), w / 2, 4), fill);
    EXPECT_EQ(pixel_at(box.get(), 4, h / 2), fill);
    // The text starts after the 9-pixel pad on each side.
    expect_text_at(box.get(), b, 9, 9);
}

TEST_F(TextBlockTest, radius_and_frame_width_set_the_margins_and_the_outline)
{
    Surface text = text_of(Block());
    // pad is the margin around the text on every side. In these cases it is 9 for radii up to 800,
    // and radius plus outline width above that: 2000 with a one-pixel line gives 21, and 800 with
    // three rows gives 11. A zero or negative radius leaves a square corner, so pixel (0, 0) is
    // outline.
    struct Case {
        const char* name;
        int radius, frame_width, pad;
        bool square;      // the corner pixel belongs to the outline
        Rgba outline;     // at the middle of the top edge
        int rows;         // outline rows at the top
    } cases[] = {
        {"defaults", 800, 0, 9, false, fill, 1},
        {"tiny radius", 199, 0, 9, false, fill, 1},
        {"negative radius", -500, 0, 9, true, fill, 1},
        {"large radius", 2000, 0, 21, false, fill, 1},
        {"thick outline", 800, 3, 11, false, line, 3},  // M = 1, N = -1
        {"thin outline in the second colour", 0, 1, 9, true, line, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block b;
        b.frame = 1;
        b.radius = c.radius;
        b.frame_width = c.frame_width;
        SDL_Rect offset;
        Surface box = draw(b, &offset);
        ASSERT_TRUE(box);
        ASSERT_EQ(box->w, text->w + 2 * c.pad);
        ASSERT_EQ(box->h, text->h + 2 * c.pad);
        EXPECT_EQ(pixel_at(box.get(), 0, 0), c.square ? c.outline : clear);
        // Every outline row at the top middle is in the outline colour and the row just below it
        // is fill, so the thickness is exact.
        for (int y = 0; y < c.rows; ++y) EXPECT_EQ(pixel_at(box.get(), box->w / 2, y), c.outline);
        EXPECT_EQ(pixel_at(box.get(), box->w / 2, c.rows), fill);
        expect_text_at(box.get(), b, c.pad, c.pad);
    }
}

TEST_F(TextBlockTest, speech_bubble_grows_to_hold_its_point)
{
    Surface text = text_of(Block());
    // The plain box around the default text, with 9 pixels of pad on each side.
    int bw = text->w + 18, bh = text->h + 18;
    struct Case {
        const char* name;
        // Worked for "above right": -1250 / 100 truncates to -12 and the point is bw + 10 to the
        // right. The surface therefore gains 12 rows at the top and 11 columns at the right, the
        // box sits at (0, 12), and the tip is pixel (bw + 10, 0).
        int h_align, v_align, point_x, point_y;
        int w, h;       // the surface
        int bx, by;     // the box in it
        int tip_x, tip_y;  // the point in it
    } cases[] = {
        {"below", 1, 2, 0, 2000, bw, bh + 21, 0, 0, bw / 2, bh + 20},
        {"left", 0, 0, -3000, 500, bw + 30, bh, 30, 0, 0, 5},
        {"above right", 0, 0, (bw + 10) * 100, -1250, bw + 11, bh + 12, 0, 12, bw + 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block b;
        b.frame = 2;
        b.frame_width = 1;
        b.h_align = c.h_align;
        b.v_align = c.v_align;
        b.point_x = c.point_x;
        b.point_y = c.point_y;
        SDL_Rect offset;
        Surface bubble = draw(b, &offset);
        ASSERT_TRUE(bubble);
        ASSERT_EQ(bubble->w, c.w);
        ASSERT_EQ(bubble->h, c.h);
        // The point lands on the anchor moved by the point's pixels.
        EXPECT_EQ(offset.x + c.tip_x, c.point_x / 100);
        EXPECT_EQ(offset.y + c.tip_y, c.point_y / 100);
        EXPECT_EQ(pixel_at(bubble.get(), c.tip_x, c.tip_y), line);
        // The box keeps its outline and its text, moved with it.
        EXPECT_EQ(pixel_at(bubble.get(), c.bx + bw / 2 + 5, c.by), line);
        EXPECT_EQ(pixel_at(bubble.get(), c.bx + 4, c.by + bh / 2), fill);
        expect_text_at(bubble.get(), b, c.bx + 9, c.by + 9);
        // The spike between the box and the point is filled.
        int mid_x = (c.tip_x + c.bx + bw / 2) / 2, mid_y = (c.tip_y + c.by + bh / 2) / 2;
        EXPECT_EQ(pixel_at(bubble.get(), mid_x, mid_y), fill) << mid_x << "," << mid_y;
    }
}

TEST_F(TextBlockTest, bubble_pointing_inside_its_box_is_the_plain_box)
{
    Surface text = text_of(Block());
    int bw = text->w + 18, bh = text->h + 18;
    struct Case {
        const char* name;
        // With alignment 0 the anchor is the box's top-left corner, so each point, in hundredths,
        // falls within the bw by bh box.
        int point_x, point_y;
    } cases[] = {
        {"at the centre", bw / 2 * 100, bh / 2 * 100},
        {"inside", 1200, 1500},
        {"on the text", (bw - 12) * 100, (bh - 12) * 100},
    };
    // The reference is a frame 1 box with the same settings; each bubble below differs from it
    // only in frame and point.
    Block box_settings;
    box_settings.frame = 1;
    box_settings.frame_width = 2;
    SDL_Rect box_offset;
    Surface box = draw(box_settings, &box_offset);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block b = box_settings;
        b.frame = 2;
        b.point_x = c.point_x;
        b.point_y = c.point_y;
        SDL_Rect offset;
        Surface bubble = draw(b, &offset);
        // A point inside the box adds no spike and no rows or columns, so both the pixels and the
        // offset match the box exactly.
        EXPECT_TRUE(same_pixels(bubble.get(), box.get()));
        EXPECT_EQ(offset.x, box_offset.x);
        EXPECT_EQ(offset.y, box_offset.y);
    }
}

TEST_F(TextBlockTest, measure_answers_the_size_and_offset_that_draw_makes)
{
    // A bitmap font of 6 by 9 pixel cells, going by the sizes
    // block_sizes_follow_the_rendered_lines expects from it, gives a second kind of font with
    // exact sizes.
    write_block_strip("strip.bmp", 6, 9);
    Font strip("strip.bmp", 0);
    struct Case {
        const char* name;
        Block settings;
        // Null selects the fixture's TrueType font.
        Font* font;
    } cases[] = {
        {"bare, centred", {"Two\nlines", 0, 0, 0, 1, 1}, nullptr},
        {"bare, wrapped", {"Hello there world", 0, 40, 0, 2, 2}, nullptr},
        {"box, bottom right", {"Hi", 0, 0, 1, 2, 2, 1234, 4}, nullptr},
        {"bubble left and up", {"Hi", 0, 0, 2, 0, 0, 800, 0, -4000, -2500}, nullptr},
        {"bubble right and down", {"Hi", 0, 0, 2, 2, 1, 800, 2, 9000, 3300}, nullptr},
        {"bubble inside", {"Hi", 0, 0, 2, 1, 1, 800, 0, 100, 100}, nullptr},
        {"bitmap with spacing", {"abc\nd", 3, 0, 1, 1, 0}, &strip},
        {"bitmap wrapped", {"abc def", 1, 20, 2, 1, 2, 800, 0, 0, 3000}, &strip},
        {"no text", {nullptr, 0, 0, 2, 0, 0, 800, 0, 0, 3000}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // draw writes only x and y, so w and h are taken from the surface itself and compared with
        // what measure answers.
        SDL_Rect offset = {0, 0, 0, 0};
        Surface block = draw(c.settings, &offset, c.font);
        ASSERT_TRUE(block);
        SDL_Rect measured = measure(c.settings, c.font);
        EXPECT_EQ(measured.x, offset.x);
        EXPECT_EQ(measured.y, offset.y);
        EXPECT_EQ(measured.w, block->w);
        EXPECT_EQ(measured.h, block->h);
    }
}

TEST_F(TextBlockTest, block_sizes_follow_the_rendered_lines)
{
    write_block_strip("strip.bmp", 6, 9);
    Font strip("strip.bmp", 0);
    // The height of one rendered line of the default font; the multi-line cases expect whole
    // multiples of it.
    int line = text_of(Block())->h;
    int hello = font->text_width("Hello", 0);
    // A wrap width that fits "Hello He" but not "Hello Hello", so the text breaks at the blank.
    int hello_he = font->text_width("Hello He", 0);
    struct Case {
        const char* name;
        Block settings;
        Font* font;
        // The wrapped case expects the width of " Hello", one blank wider than "Hello". The bitmap
        // case is 3 cells of 6 plus 2 gaps of spacing 3, 24 pixels, over 2 lines of 9. A box or
        // bubble without text keeps its 9-pixel pad, giving 18 by 18.
        int w, h;
    } cases[] = {
        {"one line", {"Hello"}, nullptr, hello, line},
        {"wrapped at a blank", {"Hello Hello", 0, hello_he}, nullptr, font->text_width(" Hello", 0),
         2 * line},
        {"line ends without wrapping", {"Hello\nHello\nHello"}, nullptr, hello, 3 * line},
        {"bitmap cells and spacing", {"abc\nd", 3}, &strip, 3 * 6 + 2 * 3, 2 * 9},
        {"empty text", {""}, nullptr, 0, 0},
        {"no text", {nullptr}, nullptr, 0, 0},
        {"box without text", {nullptr, 0, 0, 1}, nullptr, 18, 18},
        {"bubble without text", {"", 0, 0, 2}, nullptr, 18, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Rect offset;
        Surface block = draw(c.settings, &offset, c.font);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->w, c.w);
        EXPECT_EQ(block->h, c.h);
    }
}

TEST_F(TextBlockTest, text_alpha_scales_the_text)
{
    for (int alpha : {255, 128, 0}) {
        SCOPED_TRACE(alpha);
        Block b;
        b.text_alpha = alpha;
        SDL_Rect offset;
        Surface block = draw(b, &offset);
        int strongest = 0;
        for (int y = 0; y < block->h; ++y)
            for (int x = 0; x < block->w; ++x)
                strongest = std::max(strongest, pixel_at(block.get(), x, y).a);
        // Scaling may round down by one, so 128 accepts 127 or 128 as the most opaque pixel, and
        // alpha 0 must leave every pixel fully transparent.
        EXPECT_GE(strongest, alpha - 1);
        EXPECT_LE(strongest, alpha);
    }
}

TEST_F(TextBlockTest, refused_blocks_draw_nothing_and_measure_zero)
{
    struct Case {
        const char* name;
        Block settings;
        bool has_font;
    } cases[] = {
        {"no font", {"Hello", 0, 0, 1}, false},
        {"unknown frame kind", {"Hello", 0, 0, 3}, true},
        {"negative frame kind", {"Hello", 0, 0, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null font is one refusal; the others are frame kinds outside 0 to 2.
        Font* with = c.has_font ? font.get() : nullptr;
        const Block& b = c.settings;
        SDL_Rect offset = {55, 55, 55, 55};
        // Called directly rather than through draw, because draw would replace the null font with
        // the fixture's.
        Surface block(draw_text_block(&offset, with, b.text, 0, 0, b.frame, 0, 0, 800, 0, 0, 0,
                                      255, 255, 255, 255, 1, 2, 3, 255, 4, 5, 6, 255));
        EXPECT_FALSE(block);
        // A refused draw returns no surface and leaves the offset as it was, while measure writes
        // zero to all four fields.
        EXPECT_EQ(offset.x, 55);
        EXPECT_EQ(offset.y, 55);
        SDL_Rect measured = {55, 55, 55, 55};
        measure_text_block(&measured, with, b.text, 0, 0, b.frame, 0, 0, 800, 0, 0, 0);
        EXPECT_EQ(measured.x, 0);
        EXPECT_EQ(measured.y, 0);
        EXPECT_EQ(measured.w, 0);
        EXPECT_EQ(measured.h, 0);
    }
}

TEST_F(TextBlockTest, a_block_too_large_for_a_surface_is_refused_but_measured)
{
    Surface text = text_of(Block());
    struct Case {
        const char* name;
        Block settings;
        // A 20000-pixel frame pads each side by 8 + 20000, 40016 in all. A point 25000 pixels
        // below a top-aligned box makes 25001 rows, counting the tip's own row, while the width
        // stays that of the box.
        int w, h;
    } cases[] = {
        {"thick frame", {"Hello", 0, 0, 1, 0, 0, 800, 20000}, text->w + 40016, text->h + 40016},
        {"far point", {"Hello", 0, 0, 2, 0, 0, 800, 0, 0, 2500000}, text->w + 18, 25001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Rect offset = {55, 55, 55, 55};
        Surface block = draw(c.settings, &offset);
        // Too large for a surface, so draw returns nothing and leaves the offset untouched, yet
        // measure still answers the full size.
        EXPECT_FALSE(block);
        EXPECT_EQ(offset.x, 55);
        SDL_Rect measured = measure(c.settings);
        EXPECT_EQ(measured.w, c.w);
        EXPECT_EQ(measured.h, c.h);
    }
    // Settings beyond any surface stay defined arithmetic.
    Block extreme;
    extreme.frame = 2;
    extreme.radius = 2147483647;
    extreme.frame_width = 2147483647;
    extreme.point_x = -2147483647 - 1;
    extreme.point_y = 2147483647;
    SDL_Rect offset = {55, 55, 55, 55};
    EXPECT_FALSE(draw(extreme, &offset));
    // The measured rect is not checked; the call only has to return.
    measure(extreme);
}

}  // namespace
}  // namespace qrv2
