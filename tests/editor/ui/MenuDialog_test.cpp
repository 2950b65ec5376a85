/*
 * Checks how MenuDialog sizes and places itself from a line-feed separated option string, what ids
 * and labels its buttons get, and what answer it writes after a scripted run. Options take ids
 * from 1 in order, and a closing CANCEL takes 0. With -1 for x and y, the menu is placed from the
 * mouse and kept on the 800 by 600 screen. The last tests run a number entry inside a pane's
 * button handler and check that the scripted runner reports a dialog it cannot close rather than
 * waiting on it.
 */
#include "editor/ui/MenuDialog.h"

#include "editor/ui/KeyDialog.h"
#include "editor/ui/NumberDialog.h"
#include "foundation/font_text.h"
#include "tests/editor/ui/ui_fixture.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

using MenuDialogTest = UiTest;

const char* const variable_menu = "Edit name\nInteger value\nString value\nDelete\n";

TEST_F(MenuDialogTest, an_automatic_menu_sizes_itself_and_sits_at_the_mouse)
{
    // The mouse near the bottom-right corner forces both clamps: x becomes 800 - w and y becomes
    // 600 - 90 = 510.
    mouse.sample(790, 590, 0);
    int answer = 0;
    MenuDialog menu(-1, -1, 0, 0, "Choose action:", variable_menu, &answer, font);
    EXPECT_EQ(menu.h, 90);  // 20 + 14 * 5
    int widest = text_width("Integer value", font) + 10;
    // The width is the widest option's button plus 40, unless the title plus 10 is wider.
    EXPECT_EQ(menu.w, std::max(widest + 40, text_width("Choose action:", font) + 10));
    EXPECT_EQ(menu.x, 800 - menu.w);
    EXPECT_EQ(menu.y, 510);

    const char* labels[] = {"Edit name", "Integer value", "String value", "Delete", "CANCEL"};
    const int ids[] = {1, 2, 3, 4, 0};
    ASSERT_EQ(menu.buttons.length(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(labels[i]);
        const Button* b = menu.buttons.get(i);
        EXPECT_STREQ(b->label, labels[i]);
        EXPECT_EQ(b->id, ids[i]);
        EXPECT_EQ(b->x, 20);
        EXPECT_EQ(b->y, 20 + 14 * i);
        EXPECT_EQ(b->width, text_width(labels[i], font) + 10);
    }
}

// 42 options and CANCEL would make one column 20 + 14 * 43 = 622 high, more
// than the screen's 600: the menu takes two columns of 22 and 21 rows, whole
// on the screen wherever the mouse is.
TEST_F(MenuDialogTest, a_menu_too_long_for_the_screen_takes_columns_and_stays_whole_on_it)
{
    std::string options;
    for (int i = 1; i <= 42; ++i) options += "word_" + std::to_string(i) + "\n";
    const int widest = text_width("word_42", font) + 10;
    for (int mouse_y : {0, 5, 300, 599}) {
        SCOPED_TRACE(mouse_y);
        mouse.sample(400, mouse_y, 0);
        int answer = -1;
        MenuDialog menu(-1, -1, 0, 0, "Choose command:", options.c_str(), &answer, font);
        // 22 rows give a height of 20 + 14 * 22 = 328. Each column is the widest button plus 20
        // wide, with 20 more on the right.
        EXPECT_EQ(menu.h, 20 + 14 * 22);
        EXPECT_EQ(menu.w, 2 * (widest + 20) + 20);
        EXPECT_GE(menu.y, 0);
        EXPECT_LE(menu.y + menu.h, 600);
        ASSERT_EQ(menu.buttons.length(), 43);
        for (int i = 0; i < 43; ++i) {
            const Button* b = menu.buttons.get(i);
            SCOPED_TRACE(b->label);
            EXPECT_EQ(b->id, i < 42 ? i + 1 : 0);
            EXPECT_EQ(b->x, i < 22 ? 20 : 20 + widest + 20);
            EXPECT_EQ(b->y, 20 + 14 * (i % 22));
            // Buttons 0 to 21 fill the first column and buttons 22 to 42, CANCEL last, fill the
            // second, which starts widest + 20 further right.
            EXPECT_LE(b->x + b->width, menu.w - 20);
        }
        EXPECT_STREQ(menu.buttons.get(42)->label, "CANCEL");
        ScriptedRunner runner(mouse, {{"Choose command:", {}, {"word_30"}}});
        menu.run();
        EXPECT_EQ(answer, 30);
    }
}

TEST_F(MenuDialogTest, the_chosen_option_answers_its_number_and_f12_leaves_the_answer)
{
    struct Case {
        const char* name;
        const char* options;
        std::vector<std::string> press;
        std::vector<std::string> labels;
        int answer;
    };
    // Each case also compares the labels the runner saw: text after the last line feed is not an
    // option, and an empty string leaves only CANCEL. The F12 case presses nothing, so its answer
    // keeps the -1 it started with.
    const Case cases[] = {
        {"the third option", variable_menu, {"String value"},
         {"Edit name", "Integer value", "String value", "Delete", "CANCEL"}, 3},
        {"CANCEL", variable_menu, {"CANCEL"},
         {"Edit name", "Integer value", "String value", "Delete", "CANCEL"}, 0},
        {"F12", variable_menu, {}, {"Edit name", "Integer value", "String value", "Delete",
                                    "CANCEL"}, -1},
        {"no final line feed drops the last option", "One\nTwo", {"One"}, {"One", "CANCEL"}, 1},
        {"no options at all", "", {"CANCEL"}, {"CANCEL"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int answer = -1;
        MenuDialog menu(100, 100, 0, 0, "Choose action:", c.options, &answer, font);
        ScriptedRunner runner(mouse, {{"Choose action:", {}, c.press}});
        menu.run();
        EXPECT_EQ(answer, c.answer);
        ASSERT_EQ(runner.seen.size(), 1u);
        EXPECT_EQ(runner.seen[0].labels, c.labels);
    }
}

TEST_F(MenuDialogTest, an_option_keeps_at_most_79_characters)
{
    std::string options = std::string(100, 'x') + "\n";
    int answer = 0;
    MenuDialog menu(0, 0, 0, 0, "Choose action:", options.c_str(), &answer, font);
    // A 100-character option is cut to its first 79 characters.
    EXPECT_EQ(std::string(menu.buttons.get(0)->label), std::string(79, 'x'));
}

// A pane whose one button opens a menu and, for "Integer value", asks for
// the number, as the variables panes do.
class VariablesPane : public Pane {
public:
    // Its one button, id 1, covers x 10 to 70 and y 10 to 22, so the mouse at (20, 15) falls
    // inside it.
    VariablesPane(TTF_Font* font) : Pane(0, 0, 200, 100, font) { add_button(10, 10, 60, 12, "x", 1); }
    bool button(int) override
    {
        int choice = 0;
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", variable_menu, &choice, font);
        menu.run();
        // Only the second option, Integer value, opens the number entry, which writes straight
        // into value.
        if (choice == 2) {
            NumberDialog ask(100, 100, 160, 60, "Enter initial value:", &value, 8, font);
            ask.run();
        }
        return true;
    }
    int value = 0;
};

TEST_F(MenuDialogTest, the_runner_answers_a_menu_and_then_the_entry_dialog_it_led_to)
{
    VariablesPane pane(font);
    SurfacePtr target(SDL_CreateRGBSurface(0, 800, 600, 32, 0, 0, 0, 0));
    pane.draw(target.get(), 0, 0, 200, 100);
    // Scripts are answered in order by title: the menu first, then the entry dialog it opened,
    // which gets a backspace, 42 and a line feed.
    ScriptedRunner runner(mouse, {{"Choose action:", {}, {"Integer value"}},
                                  {"Enter initial value:", typed("\b42\n"), {}}});
    mouse.sample(20, 15, 0);
    // A cycle with no button held comes before the cycle with the left button down, so the pane
    // sees the change as a press on its button.
    pane.cycle(0, 0);
    mouse.sample(20, 15, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.value, 42);
    ASSERT_EQ(runner.seen.size(), 2u);
    EXPECT_EQ(runner.seen[0].title, "Choose action:");
    EXPECT_EQ(runner.seen[1].title, "Enter initial value:");
}

TEST_F(MenuDialogTest, the_runner_fails_a_dialog_left_open_or_unexpected_instead_of_hanging)
{
    int key = 0;
    // Pressing LEFT does not close the key dialog, so the runner reports a failure mentioning
    // still open instead of looping. An empty script makes any dialog that runs an unexpected one.
    EXPECT_NONFATAL_FAILURE(
        {
            KeyDialog dialog(0, 0, 260, 120, "Press a key:", &key, font);
            ScriptedRunner runner(mouse, {{"Press a key:", {}, {"LEFT"}}});
            dialog.run();
        },
        "still open");
    EXPECT_NONFATAL_FAILURE(
        {
            int answer = 0;
            MenuDialog menu(0, 0, 0, 0, "Choose action:", "A\n", &answer, font);
            ScriptedRunner runner(mouse, {});
            menu.run();
        },
        "unexpected dialog");
}

}  // namespace
}  // namespace qrv2::test
