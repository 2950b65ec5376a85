/*
 * Checks the font layer end to end: how a font name picks between SDL_ttf TrueType loading and a
 * bitmap glyph strip, how widths are measured, and how text is rendered into line blocks, wrapped,
 * drawn, centred and alpha-blended onto surfaces. Each test writes its fonts into the FontFolder
 * fixture's folder first, then builds a Font by name and compares the surfaces it makes against
 * ones rendered by the free functions or painted by hand. Strips are checked pixel by pixel, using
 * the glyph code the block strip writes into the red channel. The last test covers the
 * key-to-character table on its own.
 */
#include "foundation/Font.h"
#include "foundation/font_text.h"

#include "tests/foundation/FontFolder.h"
#include "tests/support/WatchedFifo.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace qrv2 {
namespace {

using test::FontFolder;
using test::make_surface;
using test::pixel_at;
using test::Rgba;
using test::same_pixels;
using test::set_pixel;
using test::Surface;

// Colour passed to every renderer here, with its fourth field left 0.
const SDL_Color white = {255, 255, 255, 0};

// Every TrueType line of a block is as high as a single blank rendered alone, so this value gives
// the expected line step in the stacking tests.
int line_height(TTF_Font* font)
{
    Surface blank(render_ttf_lines(" ", 0, font, white));
    return blank->h;
}

class FontTest : public FontFolder {};

// Shows that TrueType and strip opening are tried exclusively by name, that every failure leaves a
// Font with no name, size 0 and null or zero results, and that neither FIFO is ever opened, since
// opening one for reading would block until a writer came.
TEST_F(FontTest, opens_ttf_names_as_truetype_and_every_other_name_as_a_strip)
{
    write_block_strip("strip.bmp", 10, 12);
    write_image("narrow.bmp", 100, 5, [](int, int) { return Rgba{9, 9, 9, 0}; });
    dir.write("fonts/broken.bmp", "BM not really an image");
    // A byte-for-byte copy of the TrueType file, so only its upper-case extension keeps it from
    // opening.
    std::filesystem::copy_file(dir.file("fonts/free.ttf"), dir.file("fonts/CAPS.TTF"));
    struct Case {
        const char* name;
        bool ttf, strip;
        int size;
    } cases[] = {
        {"free.ttf", true, false, 12},
        {"CAPS.TTF", false, false, 0},  // only a lower-case ".ttf" is TrueType
        {"missing.ttf", false, false, 0},
        {"strip.bmp", false, true, 12},  // a strip's size is its height
        {"narrow.bmp", false, true, 5},  // cells of width 0
        {"broken.bmp", false, false, 0},
        {"missing.bmp", false, false, 0},
        {"pipe.ttf", false, false, 0},  // FIFOs, never waited on
        {"pipe.bmp", false, false, 0},
    };
    // Both FIFOs record whether anything opens them; was_opened is checked at the end, after every
    // case has run.
    test::WatchedFifo ttf_fifo(dir.file("fonts/pipe.ttf")), strip_fifo(dir.file("fonts/pipe.bmp"));
    ASSERT_TRUE(ttf_fifo.is_made() && strip_fifo.is_made());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font(c.name, 12);
        EXPECT_EQ(font.ttf() != nullptr, c.ttf);
        EXPECT_EQ(font.strip() != nullptr, c.strip);
        EXPECT_EQ(font.is_usable(), c.ttf || c.strip);
        EXPECT_EQ(font.size(), c.size);
        if (font.is_usable()) {
            EXPECT_STREQ(font.name(), c.name);
        } else {
            EXPECT_EQ(font.name(), nullptr);
            EXPECT_EQ(font.text_width("abc", 0), 0);
            EXPECT_EQ(font.render_lines("abc", 0, white, 0), nullptr);
            EXPECT_EQ(font.render_wrapped_lines("abc", 0, white, 0, 50), nullptr);
        }
    }
    // The programs' own font is opened as carefully.
    EXPECT_EQ(open_solid_font(dir.file("fonts/pipe.ttf").c_str(), 10), nullptr);
    // The refusal is reported through SDL_ttf's own error text, so callers can read it with
    // TTF_GetError as for any other failed open.
    EXPECT_STREQ(TTF_GetError(), "not a regular file");
    EXPECT_NE(open_solid_font(dir.file("fonts/free.ttf").c_str(), 10), nullptr);
    // As 2560 pixels give cells of 10, this 100-pixel strip gives cells of width 0, yet it still
    // renders a non-null block: 0 wide, and as high as the strip.
    Font narrow("narrow.bmp", 0);
    test::Surface empty(narrow.render_lines("abc", 0, white, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->w, 0);
    EXPECT_EQ(empty->h, 5);
    Font unnamed(nullptr, 12);
    EXPECT_FALSE(unnamed.is_usable());
    EXPECT_FALSE(ttf_fifo.was_opened());
    EXPECT_FALSE(strip_fifo.was_opened());
}

// Any format that SDL_image reads; a TGA, which it tells by its name alone,
// too.
TEST_F(FontTest, strips_of_every_format_load)
{
    for (const test::ImageFile& image : test::image_files) {
        SCOPED_TRACE(image.name);
        write_block_strip(image.name, 10, 12, image.format);
        Font font(image.name, 0);
        ASSERT_TRUE(font.strip());
        EXPECT_EQ(font.size(), 12);
        // Cell 130 at x 1300 holds code 65, so x 1305 is the middle column of its glyph, and the
        // red channel reads back the code the block strip wrote.
        EXPECT_EQ(pixel_at(font.strip(), 1305, 6), (Rgba{65, 100, 200, 255}));
    }
}

TEST_F(FontTest, strip_glyphs_take_their_alpha_from_the_grey_of_the_next_cell)
{
    // 2560 pixels wide: cells of 10. Grey cells hold (v, v + 3, v + 6) so that
    // the alpha is their mean v + 3.
    auto grey = [](int j, int k) { return j * 20 + k * 2; };
    write_image("grey.bmp", 2560, 12, [&](int x, int y) {
        int index = x / 10, j = x % 10;
        // Odd cells are the grey alpha cells; even cell 2c carries glyph code c in its red
        // channel, so the expected glyph pixel's red can be checked against its code.
        if (index % 2) return Rgba{grey(j, y), grey(j, y) + 3, grey(j, y) + 6, 0};
        return Rgba{index / 2, 7 * j, 11 * y, 0};
    });
    Font font("grey.bmp", 0);
    ASSERT_TRUE(font.strip());
    ASSERT_EQ(font.strip()->w, 2560);
    for (int k = 0; k < 12; ++k) {
        for (int j = 0; j < 10; ++j) {
            SCOPED_TRACE(testing::Message() << "column " << j << " row " << k);
            // Cell 130 gives the colour and cell 131 gives the alpha, so the strip keeps only the
            // glyph cells' colours with the grey folded into their alpha.
            EXPECT_EQ(pixel_at(font.strip(), 1300 + j, k), (Rgba{65, 7 * j, 11 * k, grey(j, k) + 3}));
        }
    }

    // Code 193 draws the glyph of code 65.
    Surface plain(make_surface(12, 12)), high(make_surface(12, 12));
    font.draw_text("A", 0, 0, 0, plain.get(), 1, 0, 0);
    font.draw_text("\xC1", 0, 0, 0, high.get(), 1, 0, 0);
    // Drawn at x 1, the glyph's column 0 lands on target column 1, at the same row.
    EXPECT_EQ(pixel_at(plain.get(), 1, 5), pixel_at(font.strip(), 1300, 5));
    EXPECT_TRUE(same_pixels(plain.get(), high.get()));
}

TEST_F(FontTest, bitmap_text_width_counts_cells_and_spacing)
{
    write_block_strip("strip.bmp", 10, 12);
    Font font("strip.bmp", 0);
    struct Case {
        const char* text;
        int spacing, expected;
    } cases[] = {
        {"abc", 2, 34}, {"a", 5, 10}, {"abc", -4, 22}, {"", 2, 0}, {nullptr, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Cells plus spacing between glyphs only: 3 × 10 + 2 × 2 = 34 and 3 × 10 − 2 × 4 = 22,
        // while a single glyph adds no spacing, and empty or null text measures 0.
        EXPECT_EQ(bitmap_text_width(c.text, font.strip(), c.spacing), c.expected);
        EXPECT_EQ(font.text_width(c.text, c.spacing), c.expected);
    }
}

TEST_F(FontTest, bitmap_text_is_drawn_glyph_by_glyph_and_centred_on_request)
{
    write_block_strip("strip.bmp", 10, 12);
    Font font("strip.bmp", 0);
    Surface left(make_surface(60, 12)), centred(make_surface(60, 12));
    font.draw_text("AB", 0, 0, 0, left.get(), 5, 0, 3);
    font.draw_text_centered("AB", 0, 0, 0, centred.get(), 16, 0, 3);  // 16 - 23 / 2 = 5
    EXPECT_EQ(pixel_at(left.get(), 4, 6).a, 0);
    // The block strip writes the glyph code into red, with green 100, blue 200 and full alpha, so
    // 'A' here means red 65.
    EXPECT_EQ(pixel_at(left.get(), 5, 6), (Rgba{'A', 100, 200, 255}));
    EXPECT_EQ(pixel_at(left.get(), 14, 6), (Rgba{'A', 100, 200, 255}));
    EXPECT_EQ(pixel_at(left.get(), 15, 6).a, 0);  // the spacing
    // B starts at 5 + 10 + 3 = 18, after A's ten columns and three columns of spacing.
    EXPECT_EQ(pixel_at(left.get(), 18, 6), (Rgba{'B', 100, 200, 255}));
    EXPECT_EQ(pixel_at(left.get(), 28, 6).a, 0);
    EXPECT_TRUE(same_pixels(left.get(), centred.get()));
}

TEST_F(FontTest, truetype_members_draw_and_measure_like_the_free_functions)
{
    Font font("free.ttf", 12);
    ASSERT_TRUE(font.ttf());
    // For a TrueType font the spacing argument has no effect on the width.
    EXPECT_EQ(font.text_width("Hello", 3), text_width("Hello", font.ttf()));
    EXPECT_GT(font.text_width("Hello", 0), font.text_width("Hell", 0));

    Surface by_member(make_surface(80, 20)), by_function(make_surface(80, 20)),
        centred(make_surface(80, 20));
    // The last argument, spacing 9, is passed to the member but has no counterpart in the free
    // function, and both targets still match.
    font.draw_text("Hello", 255, 0, 0, by_member.get(), 4, 2, 9);
    draw_text("Hello", font.ttf(), 255, 0, 0, by_function.get(), 4, 2);
    EXPECT_TRUE(same_pixels(by_member.get(), by_function.get()));
    int drawn = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) drawn += pixel_at(by_member.get(), x, y).r == 255;
    // Counts pixels whose red is 255, to rule out both draws silently painting nothing.
    EXPECT_GT(drawn, 10);

    int width = text_width("Hello", font.ttf());
    // Centring on x 4 + width / 2 puts the left edge back at 4, the same place the plain draw
    // used.
    font.draw_text_centered("Hello", 255, 0, 0, centred.get(), 4 + width / 2, 2, 0);
    EXPECT_TRUE(same_pixels(by_member.get(), centred.get()));
}

TEST_F(FontTest, truetype_widths_of_texts_of_any_length_are_those_of_sdl_ttf)
{
    Font font("free.ttf", 12);
    TTF_Font* ttf = font.ttf();
    for (const char* text : {"Hello", "", "caf\xE9 \xFF!", "a b\tc"}) {
        SCOPED_TRACE(text);
        int w = -1, h = 0;
        ASSERT_EQ(TTF_SizeText(ttf, text, &w, &h), 0);
        // Covers the empty text, bytes above 127 and a tab, all measured as TTF_SizeText measures
        // them.
        EXPECT_EQ(text_width(text, ttf), w);
    }
    // SDL_ttf's own measuring would copy a text this long onto the stack.
    const int length = 10000000;
    std::string huge(length, 'a');
    // The expected value holds only if ten million 'a's measure as exactly ten million times one,
    // with no loss over the length.
    EXPECT_EQ(text_width(huge.c_str(), ttf), length * text_width("a", ttf));
    EXPECT_EQ(font.text_width(huge.c_str(), 0), length * text_width("a", ttf));
}

TEST_F(FontTest, truetype_lines_stack_with_spacing_and_centre_on_the_widest)
{
    Font font("free.ttf", 12);
    TTF_Font* ttf = font.ttf();
    int h = line_height(ttf);
    struct Case {
        const char* text;
        int spacing, lines;
        const char* widest;
    } cases[] = {
        {"a\n\nb", 0, 3, "a"},  // the empty middle line is as high as a blank
        {"a\n", 0, 2, "a"},
        {"a\n", 6, 2, "a"},
        {"i\nWWWW\nmm", 2, 3, "WWWW"},
        {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Surface lines(render_ttf_lines(c.text, c.spacing, ttf, white));
        ASSERT_TRUE(lines);
        // Spacing goes only between lines: "i\nWWWW\nmm" with spacing 2 is 3h + 2 × 2 high, and an
        // empty text gives a 0 by 0 surface rather than null.
        EXPECT_EQ(lines->h, c.lines == 0 ? 0 : c.lines * h + (c.lines - 1) * c.spacing);
        EXPECT_EQ(lines->w, text_width(c.widest, ttf));
    }
    // Null text yields no surface at all, unlike the empty text above.
    EXPECT_EQ(render_ttf_lines(nullptr, 0, ttf, white), nullptr);
    EXPECT_EQ(render_ttf_wrapped_lines(nullptr, 0, ttf, white, 100), nullptr);

    // A narrow line sits in the middle of the widest.
    Surface both(render_ttf_lines("WWWW\ni", 0, ttf, white));
    Surface alone(render_ttf_lines("i", 0, ttf, white));
    // With spacing 0 the second line starts at row h, shifted right by half the width difference.
    int left = (both->w - alone->w) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < alone->w; ++x)
            ASSERT_EQ(pixel_at(both.get(), left + x, h + y), pixel_at(alone.get(), x, y));
}

TEST_F(FontTest, wrapping_breaks_lines_where_the_width_runs_out)
{
    Font font("free.ttf", 12);
    write_block_strip("strip.bmp", 10, 12);
    Font strip("strip.bmp", 0);
    struct Case {
        const char* name;
        const char* text;
        const char* fits;  // the widest text that fits the maximum width
        const char* expected;
    } cases[] = {
        {"cut at the last blank", "abcde fghij", "abcde fgh", "abcde\n fghij"},
        {"word wider than the line", "abcdefghij", "abcd", "abcd\nefgh\nij"},
        {"line ends kept", "ab\ncd", "abcdefgh", "ab\ncd"},
        // A line end takes a character's width: the line is cut at its blank
        // as if it went on.
        {"a line end too wide cuts at the blank", "ab cd\nef", "ab cd", "ab\n cd\nef"},
        {"a line end too wide without a blank", "abcd\nef", "abcd", "abcd\nef"},
        {"a line end that fits", "ab cd\nef", "ab cd\n", "ab cd\nef"},
        {"each cut line starts with its blank", "ab cd ef", "ab c", "ab\n cd\n ef"},
        {"a blank at the start is no place to cut", " abcdef", "abcd", " abc\ndef"},
        {"narrower than one glyph", "abc", "", "a\nb\nc"},
        {"empty text", "", "abc", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The maximum width is the measured width of the longest prefix that should still fit, so
        // the cut point is exact for each font.
        int ttf_width = text_width(c.fits, font.ttf());
        Surface wrapped(font.render_wrapped_lines(c.text, 2, white, 0, ttf_width));
        Surface expected(font.render_lines(c.expected, 2, white, 0));
        EXPECT_TRUE(same_pixels(wrapped.get(), expected.get()));

        // Strips are measured with glyph spacing 1, e.g. "abcde fgh" is 9 × 10 + 8 = 98.
        int strip_width = bitmap_text_width(c.fits, strip.strip(), 1);
        Surface strip_wrapped(strip.render_wrapped_lines(c.text, 2, white, 1, strip_width));
        Surface strip_expected(strip.render_lines(c.expected, 2, white, 1));
        EXPECT_TRUE(same_pixels(strip_wrapped.get(), strip_expected.get()));
    }
}

TEST_F(FontTest, lines_longer_than_255_characters_render_whole)
{
    Font font("free.ttf", 12);
    write_block_strip("strip.bmp", 10, 12);
    Font strip("strip.bmp", 0);
    std::string long_line(400, 'x');
    long_line += "END";
    Surface ttf_lines(font.render_lines(long_line.c_str(), 0, white, 0));
    ASSERT_TRUE(ttf_lines);
    EXPECT_EQ(ttf_lines->w, font.text_width(long_line.c_str(), 0));
    Surface bitmap_lines(strip.render_lines(long_line.c_str(), 0, white, 0));
    ASSERT_TRUE(bitmap_lines);
    // 403 glyphs of 10 columns with no spacing; the 'D' is the second-to-last glyph, at 4020 to
    // 4029.
    EXPECT_EQ(bitmap_lines->w, 4030);
    EXPECT_EQ(pixel_at(bitmap_lines.get(), 4025, 6).r, 'D');

    // Wrapping a long text with a wide limit keeps it on one line.
    Surface wrapped(font.render_wrapped_lines(long_line.c_str(), 0, white, 0, 10000));
    EXPECT_TRUE(same_pixels(wrapped.get(), ttf_lines.get()));
}

TEST_F(FontTest, lines_too_wide_for_a_surface_draw_nothing)
{
    Font font("free.ttf", 12);
    write_block_strip("strip.bmp", 10, 12);
    Font strip("strip.bmp", 0);
    std::string huge(4000, 'W');
    ASSERT_GT(font.text_width(huge.c_str(), 0), max_surface_side);

    // The line is left out like one SDL_ttf cannot render.
    Surface lines(font.render_lines((huge + "\nab").c_str(), 0, white, 0));
    ASSERT_TRUE(lines);
    // Only "ab" remains, so the block is as wide as "ab" and one line high.
    EXPECT_EQ(lines->w, font.text_width("ab", 0));
    EXPECT_EQ(lines->h, line_height(font.ttf()));
    Surface target(make_surface(20, 20));
    font.draw_text(huge.c_str(), 255, 255, 255, target.get(), 0, 0, 0);
    draw_text_centered(huge.c_str(), font.ttf(), 255, 255, 255, target.get(), 0, 0);
    // Neither the member nor the free centred draw touches the target when the text is too wide to
    // render.
    EXPECT_EQ(pixel_at(target.get(), 5, 8).a, 0);

    // A bitmap block that cannot be made gives no surface.
    EXPECT_EQ(strip.render_lines(huge.c_str(), 0, white, 0), nullptr);
    // The line spacing alone pushes the block's height, 12 + max_surface_side + 12, over the
    // limit.
    EXPECT_EQ(strip.render_lines("a\nb", max_surface_side, white, 0), nullptr);
    strip.draw_text(huge.c_str(), 0, 0, 0, target.get(), -50000, 0, 0);
    EXPECT_EQ(pixel_at(target.get(), 5, 8).a, 0);
}

TEST_F(FontTest, truetype_text_at_extreme_positions_and_spacings_is_held_in_range)
{
    Font font("free.ttf", 12);
    TTF_Font* ttf = font.ttf();
    // Far off the target nothing is drawn, also where a 16-bit position
    // would wrap around onto it.
    Surface target(make_surface(40, 20));
    // SDL 1.2 rectangles hold 16-bit positions, so −65536 + 2 would land on x 2 if it were cut
    // down to 16 bits rather than held in range.
    for (int x : {INT_MIN, INT_MIN + 3, INT_MAX, -65536 + 2}) {
        SCOPED_TRACE(x);
        draw_text_centered("Hello", ttf, 255, 255, 255, target.get(), x, 2);
        draw_text("Hello", ttf, 255, 255, 255, target.get(), x, 2);
        draw_text("Hello", ttf, 255, 255, 255, target.get(), 2, x);
    }
    EXPECT_TRUE(same_pixels(target.get(), Surface(make_surface(40, 20)).get()));

    // The spacing after the last line is never added up.
    int h = line_height(ttf);
    // With one line, the spacing is never multiplied, so even INT_MAX leaves the height at h.
    Surface one(render_ttf_lines("a", INT_MAX, ttf, white));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->h, h);
    Surface two(render_ttf_lines("a\nb", INT_MIN, ttf, white));
    ASSERT_TRUE(two);
    // Two lines with spacing INT_MIN sum below zero, and the height comes out 0 rather than
    // negative.
    EXPECT_EQ(two->h, 0);
}

TEST_F(FontTest, bitmap_lines_are_as_high_as_the_strip_and_empty_lines_stay_empty)
{
    write_block_strip("strip.bmp", 10, 12);
    Font font("strip.bmp", 0);
    Surface two(font.render_lines("A\nB", 4, white, 0));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->w, 10);
    // 12 + 4 + 12: rows 12 to 15 are the transparent line gap.
    EXPECT_EQ(two->h, 28);
    EXPECT_EQ(pixel_at(two.get(), 3, 0).r, 'A');
    EXPECT_EQ(pixel_at(two.get(), 3, 11).r, 'A');
    EXPECT_EQ(pixel_at(two.get(), 3, 12).a, 0);
    EXPECT_EQ(pixel_at(two.get(), 3, 15).a, 0);
    EXPECT_EQ(pixel_at(two.get(), 3, 16).r, 'B');
    EXPECT_EQ(pixel_at(two.get(), 3, 27).r, 'B');

    Surface gap(font.render_lines("AA\n\nB", 0, white, 0));
    ASSERT_TRUE(gap);
    // Three lines of 12: the empty middle line keeps its full height, and its middle row 18 stays
    // transparent.
    EXPECT_EQ(gap->h, 36);
    for (int x = 0; x < gap->w; ++x) EXPECT_EQ(pixel_at(gap.get(), x, 18).a, 0);
    // The block is 20 wide, as "AA" is, so "B" is centred at (20 − 10) / 2 = 5.
    EXPECT_EQ(pixel_at(gap.get(), 4, 30).a, 0);  // the short line is centred
    EXPECT_EQ(pixel_at(gap.get(), 5, 30).r, 'B');

    Surface none(font.render_lines("", 0, white, 0));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->w, 0);
    EXPECT_EQ(none->h, 0);
    // As with TrueType, an empty text gives a 0 by 0 block but a null text gives none.
    EXPECT_EQ(font.render_lines(nullptr, 0, white, 0), nullptr);
}

TEST_F(FontTest, blit_alpha_over_blends_by_both_alphas)
{
    struct Case {
        const char* name;
        Rgba source, target, expected;
    } cases[] = {
        {"opaque over anything", {10, 20, 30, 255}, {200, 100, 50, 90}, {10, 20, 30, 255}},
        {"anything over transparent", {10, 20, 30, 77}, {200, 100, 50, 0}, {10, 20, 30, 77}},
        {"transparent source", {10, 20, 30, 0}, {200, 100, 50, 90}, {200, 100, 50, 90}},
        // a_o = 128 + 128 - 64 = 192, weight = 255 * 128 / 192 = 170
        {"half over half", {255, 0, 90, 128}, {0, 255, 0, 128}, {170, 85, 60, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface source(make_surface(1, 1, c.source)), target(make_surface(1, 1, c.target));
        blit_alpha_over(source.get(), nullptr, target.get(), 0, 0);
        EXPECT_EQ(pixel_at(target.get(), 0, 0), c.expected);
    }
}

TEST_F(FontTest, blit_alpha_over_cuts_the_area_to_both_surfaces)
{
    const Rgba red = {255, 0, 0, 255}, clear = {0, 0, 0, 0};
    struct Case {
        const char* name;
        SDL_Rect area;  // w 0: the whole source
        int x, y;
        SDL_Rect painted;  // in the 4 by 4 target
    } cases[] = {
        {"whole source inside", {0, 0, 0, 0}, 1, 1, {1, 1, 2, 2}},
        {"past the right and bottom edges", {0, 0, 0, 0}, 3, 3, {3, 3, 1, 1}},
        {"left of and above the target", {0, 0, 0, 0}, -1, -1, {0, 0, 1, 1}},
        {"area starting before the source", {-1, -1, 3, 3}, 0, 0, {1, 1, 2, 2}},
        {"area past the source", {1, 1, 5, 5}, 0, 0, {0, 0, 1, 1}},
        {"wholly outside", {0, 0, 0, 0}, 4, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface source(make_surface(2, 2, red)), target(make_surface(4, 4, clear));
        // A zero area width stands for the whole source, given as a null rectangle.
        blit_alpha_over(source.get(), c.area.w ? &c.area : nullptr, target.get(), c.x, c.y);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                bool inside = x >= c.painted.x && x < c.painted.x + c.painted.w &&
                              y >= c.painted.y && y < c.painted.y + c.painted.h;
                EXPECT_EQ(pixel_at(target.get(), x, y), inside ? red : clear) << x << "," << y;
            }
        }
    }

    // Only 32-bit surfaces take part.
    Surface source(make_surface(2, 2, red));
    Surface narrow(SDL_CreateRGBSurface(0, 2, 2, 16, 0xF800, 0x07E0, 0x001F, 0));
    SDL_FillRect(narrow.get(), nullptr, 0);
    blit_alpha_over(source.get(), nullptr, narrow.get(), 0, 0);
    // The 16-bit target's first pixel must still hold the 0 it was filled with.
    EXPECT_EQ(static_cast<Uint16*>(narrow->pixels)[0], 0);
}

TEST(FontText, key_char_gives_the_typed_character)
{
    struct Case {
        int key;
        char expected;
    } cases[] = {
        {8, 8},   {9, 9},     {13, 10},   {32, ' '}, {36, '$'}, {37, 0},   {38, '&'},
        {64, '@'}, {65, 0},   {90, 0},    {91, '['}, {97, 'a'}, {122, 'z'}, {123, 0},
        {127, 0}, {273, 0},   {322, 0},   {0, 0},    {10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Return gives 10, upper-case letters, 37, 127 and every code above 127 give 0, and so do
        // 0 and 10 themselves.
        EXPECT_EQ(key_char(c.key), c.expected);
    }
}

}  // namespace
}  // namespace qrv2
