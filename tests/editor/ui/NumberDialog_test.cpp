/*
 * Checks the number dialog, which edits a sign and a digit string and writes the caller's int only
 * on Return. Each case sends key events straight to event() with the dialog as focused_pane. Every
 * key except Return must return true and leave the value alone; Return returns false and writes
 * the answer, clamped to the int range. Two more tests check that keys do nothing while another
 * pane has focus, and where the sign, digits and cursor are painted.
 */
#include "editor/ui/NumberDialog.h"

#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "tests/editor/ui/ui_fixture.h"

#include <climits>
#include <vector>

namespace qrv2::test {
namespace {

using NumberDialogTest = UiTest;

// Joins event lists so keypad keys, which typed() does not produce, can come before typed text; a
// is taken by value and grown.
std::vector<SDL_Event> operator+(std::vector<SDL_Event> a, const std::vector<SDL_Event>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(NumberDialogTest, keys_edit_the_digits_and_the_sign_and_return_answers)
{
    const std::vector<SDL_Event> keypad_minus = {key_event(SDLK_KP_MINUS)};
    const std::vector<SDL_Event> keypad_digits = {key_event(SDLK_KP1, '1'),
                                                  key_event(SDLK_KP2, '2')};
    struct Case {
        const char* name;
        int start;
        int max_digits;
        std::vector<SDL_Event> keys;  // the last one is Return
        int answer;
    };
    // For 12345 with at most 3 digits, Return alone keeps all five digits, but typing 6 first cuts
    // the string to 123 and drops the 6. For -40, two Backspaces and a 7 give -7, so the sign
    // survives deleting every digit. Ten nines exceed INT_MAX (2147483647), so the answer is held
    // at INT_MAX, or at INT_MIN with a minus.
    const Case cases[] = {
        {"Return at once keeps every digit", 12345, 3, typed("\n"), 12345},
        {"the first digit cuts to the most digits", 12345, 3, typed("6\n"), 123},
        {"Backspace, a digit, and the sign kept apart", -40, 3, typed("\b\b7\n"), -7},
        {"minus inverts the sign", 40, 3, typed("-\n"), -40},
        {"slash inverts it as well", -40, 3, typed("/\n"), 40},
        {"so does less-than", 40, 3, typed("<\n"), -40},
        {"keypad minus inverts it", 40, 3, keypad_minus + typed("\n"), -40},
        {"keypad digits are not taken", 5, 3, keypad_digits + typed("\n"), 5},
        {"no digits answer 0", 7, 3, typed("\b\n"), 0},
        {"the most negative int", INT_MIN, 10, typed("\n"), INT_MIN},
        {"a ten-digit value above the range is held at it", 0, 10, typed("\b9999999999\n"),
         INT_MAX},
        {"and below it", 0, 10, typed("\b-9999999999\n"), INT_MIN},
        {"letters do nothing", 12, 3, typed("ab\n"), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int value = c.start;
        NumberDialog dialog(0, 0, 160, 60, "Enter value:", &value, c.max_digits, font);
        // Without focus the keys are swallowed without editing, as the next test shows.
        focused_pane = &dialog;
        for (size_t i = 0; i + 1 < c.keys.size(); ++i) EXPECT_TRUE(dialog.event(c.keys[i]));
        EXPECT_EQ(value, c.start) << "nothing is written before Return";
        // Return answers false, which is what ends the dialog's loop.
        EXPECT_FALSE(dialog.event(c.keys.back()));
        EXPECT_EQ(value, c.answer);
    }
}

TEST_F(NumberDialogTest, keys_count_only_while_the_dialog_is_focused)
{
    int value = 12;
    NumberDialog dialog(0, 0, 160, 60, "Enter value:", &value, 3, font);
    Pane other(0, 0, 10, 10, font);
    focused_pane = &other;
    // An unfocused dialog still returns true, even for Return, so it stays open, and it neither
    // edits its digits nor writes the value.
    EXPECT_TRUE(dialog.event(key_event(SDLK_5, '5')));
    EXPECT_TRUE(dialog.event(key_event(SDLK_RETURN, 13)));
    EXPECT_EQ(dialog.digits, "12");
    EXPECT_EQ(value, 12);
}

TEST_F(NumberDialogTest, the_entry_box_shows_the_sign_the_digits_and_a_cursor_after_them)
{
    int value = -40;
    NumberDialog dialog(0, 0, 160, 60, "Enter value:", &value, 3, font);
    SurfacePtr target(create_surface(0, 160, 60, false));
    dialog.draw(target.get(), 0, 0, 160, 60);
    // The black entry box reaches (11,41), while the row above it still shows the dialog's face.
    EXPECT_EQ(get_pixel(target.get(), 11, 41), 0u) << "the black box";
    EXPECT_EQ(get_pixel(target.get(), 11, 39), 255u) << "the face above it";
    // The text starts at x 15, and the cursor, drawn in 0x8080FF, should begin where "-40" ends.
    int text_end = 15 + text_width("-40", font);
    int first_white = -1, first_cursor = -1;
    // Scanning from right to left leaves each variable at the leftmost column that has that
    // colour.
    for (int x = 159; x >= 0; --x) {
        for (int y = 40; y < 60; ++y) {
            Uint32 pixel = get_pixel(target.get(), x, y);
            if (pixel == 0xFFFFFF) first_white = x;
            if (pixel == 0x8080FF) first_cursor = x;
        }
    }
    // The leftmost white column falls inside the minus sign's width, so the sign is drawn before
    // the digits.
    EXPECT_GE(first_white, 15);
    EXPECT_LT(first_white, 15 + text_width("-", font));
    EXPECT_GE(first_cursor, text_end);
    EXPECT_LT(first_cursor, text_end + text_width("_", font));
}

}  // namespace
}  // namespace qrv2::test
