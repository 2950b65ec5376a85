/*
 * Tests the bitmap picker. The fixture fills its type with frames of 16 by 16 tiles. pick runs a
 * BitmapDialog under a scripted runner that moves the mouse to a point of the chooser pane, may
 * press a button there, and then presses the named dialog buttons. The dialog answers through the
 * integer pointer it is given: a slot index on a choice, -1 for NONE and -2 for CANCEL. When it
 * closes with no button, the 7 that pick starts from stays. Some tests also build a
 * BitmapChooserPane on its own, to read its label rows and to draw its content for pixel
 * comparison.
 */
#include "editor/shell/BitmapDialog.h"

#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "tests/editor/shell/object_frames.h"
#include "tests/editor/shell/shell_fixture.h"

#include <string>

namespace qrv2::test {
namespace {

// This is only where the dialog is placed; pick reads d.x and d.y back, so its point arithmetic
// holds for any values here.
constexpr int dialog_x = 100, dialog_y = 50;

class BitmapDialogTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
    }

    // Adds count 16 by 16 slots whose tiles the game's bank 0 owns.
    void add_slots(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Each slot's bitmap is 16 rows high, which the label_y and hit-row checks below count
            // on.
            Tile* tile = coloured_tile(16, 16, 0x00FF00);
            app->game->tile_banks[0].append(tile);
            add_frame(*type, tile);
        }
    }

    // Runs the picker, 140 by 200 at (100, 50), with the caller's integer
    // at 7: a press of `held` at content point (cx, cy) of the chooser, then
    // the buttons of press.
    int pick(int cx, int cy, Uint8 held, std::vector<std::string> press = {})
    {
        // 7 is none of the answers a run can write (slot indices, -1, -2), so an unchanged 7 shows
        // the dialog wrote nothing.
        int result = 7;
        ScriptedRunner runner(
            mouse, {DialogAnswer("", {}, std::move(press), [&](Dialog& d) {
                // With no button held, the step leaves the mouse alone and only the press list
                // acts.
                if (!held) return true;
                // The chooser sits at (10, 20).
                int sx = d.x + 10 + cx, sy = d.y + 20 + cy;
                // A move without buttons comes first, then the press at the same point, so the
                // dialog sees the button go down there; the && skips the press if the move step
                // fails.
                return run_step(d, mouse, sx, sy, 0, screen) &&
                       run_step(d, mouse, sx, sy, held, screen);
            })});
        BitmapDialog dialog(dialog_x, dialog_y, 140, 200, type, &result, font);
        dialog.run();
        return result;
    }
};

TEST_F(BitmapDialogTest, none_and_cancel_answer_without_a_bitmap)
{
    struct Case {
        std::vector<std::string> press;
        int expected;
    };
    const Case cases[] = {{{"NONE"}, -1}, {{"CANCEL"}, -2}, {{}, 7}};
    // add_slots appends, so the second pass runs with exactly the 2 slots added after the empty
    // first pass.
    for (int slots : {0, 2}) {
        add_slots(slots);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(slots) + " slots, " +
                         (c.press.empty() ? "F12" : c.press[0]));
            EXPECT_EQ(pick(0, 0, 0, c.press), c.expected);
        }
    }
}

TEST_F(BitmapDialogTest, a_left_press_on_a_label_or_the_bitmaps_top_chooses_it)
{
    add_slots(3);
    const int fh = font_height();
    BitmapChooserPane chooser(0, 0, 120, 170, type, nullptr, font);
    // Each slot takes its height and two font heights.
    ASSERT_EQ(chooser.label_y(1), 2 + 16 + 2 * fh);
    const int top = chooser.label_y(1);
    const int right = text_width("BITMAP 99", font) + 16 + 2;  // excluded
    struct Case {
        const char* name;
        int cx, cy;
        Uint8 held;
        int expected;
    };
    // The hit box runs from x 2 to right - 1 and over 16 rows from the label's top, the bitmap's
    // height. Each case just outside it, or pressed with the right button, leaves 7.
    const Case cases[] = {
        {"label's first row", 2, top, SDL_BUTTON_LMASK, 1},
        {"as many rows as the bitmap is high", right - 1, top + 15, SDL_BUTTON_LMASK, 1},
        {"below them, over the bitmap's lower rows", 40, top + 16, SDL_BUTTON_LMASK, 7},
        {"left edge", 1, top, SDL_BUTTON_LMASK, 7},
        {"right edge", right, top, SDL_BUTTON_LMASK, 7},
        {"first slot", 5, 2, SDL_BUTTON_LMASK, 0},
        {"third slot", 5, chooser.label_y(2) + 3, SDL_BUTTON_LMASK, 2},
        {"a right press", 5, top, SDL_BUTTON_RMASK, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick(c.cx, c.cy, c.held), c.expected);
    }
}

TEST_F(BitmapDialogTest, an_empty_slot_shows_its_label_alone_and_cannot_be_chosen)
{
    add_slots(1);
    add_frame(*type, nullptr);
    add_slots(1);
    BitmapChooserPane chooser(0, 0, 120, 170, type, nullptr, font);
    // The empty slot adds only its two font heights and no bitmap rows.
    EXPECT_EQ(chooser.label_y(2), chooser.label_y(1) + 2 * font_height());
    EXPECT_EQ(pick(5, chooser.label_y(1), SDL_BUTTON_LMASK), 7);
    EXPECT_EQ(pick(5, chooser.label_y(2), SDL_BUTTON_LMASK), 2);
}

// The labels are the numbers with three digits: the chooser's picture of
// a label equals the text drawn alone.
TEST_F(BitmapDialogTest, labels_number_the_slots_with_three_digits)
{
    // Eleven slots reach index 10, whose label needs a leading zero to show as 010.
    add_slots(11);
    BitmapChooserPane chooser(0, 0, 120, 2000, type, nullptr, font);
    int cw = 0, ch = 0;
    chooser.content_size(&cw, &ch);
    SurfacePtr shown(SDL_CreateRGBSurface(0, cw, ch, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    chooser.draw_content(shown.get(), 0, 0, cw, ch);
    for (auto [slot, label] : {std::pair{0, "BITMAP 000"}, std::pair{10, "BITMAP 010"}}) {
        SCOPED_TRACE(label);
        const int width = text_width(label, font), y = chooser.label_y(slot);
        SurfacePtr alone(SDL_CreateRGBSurface(0, width + 4, font_height(), 32, 0xFF0000, 0xFF00,
                                              0xFF, 0));
        draw_text(label, font, 255, 255, 255, alone.get(), 0, 0);
        int differing = 0;
        // Only the low 24 colour bits count, and the chooser is read 2 pixels in from the left at
        // each label_y.
        for (int py = 0; py < font_height(); ++py)
            for (int px = 0; px < width; ++px)
                differing += (get_pixel(alone.get(), px, py) & 0xFFFFFF) !=
                             (get_pixel(shown.get(), 2 + px, y + py) & 0xFFFFFF);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
}  // namespace qrv2::test
