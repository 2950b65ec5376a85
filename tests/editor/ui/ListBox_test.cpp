#include "editor/ui/ListBox.h"

#include "editor/ui/text_lines.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "tests/editor/ui/ui_fixture.h"

#include <initializer_list>
#include <vector>

namespace qrv2::test {
namespace {

constexpr Uint32 red = 0xFF0000;

class ListBoxTest : public UiTest {
protected:
    void fill(std::initializer_list<const char*> texts)
    {
        lines.clear();
        for (const char* text : texts) lines.append(copy_text(text));
    }
    // Screen point on a line, at x inside its text.
    int line_y(int line) { return 2 + line * (font_height() + 2) + 1; }
    // A press of the button at the point, the box cycled at (0, 0).
    void press(ListBox& box, int x, int y, Uint8 button)
    {
        run_step(box, mouse, x, y, 0, target.get());
        run_step(box, mouse, x, y, button, target.get());
    }
    // Whether the red bar lies behind a line.
    bool bar_on(ListBox& box, int line)
    {
        box.mark_dirty();
        box.draw(target.get(), 0, 0, box.w, box.h);
        return get_pixel(target.get(), 1, line_y(line)) == red;
    }

    List<char> lines;  // owning, as the owners' lists are
    SurfacePtr target{create_surface(0, 300, 300, false)};
};

TEST_F(ListBoxTest, a_left_press_selects_the_line_itself_and_a_right_press_only_reports_it)
{
    fill({"alpha", "beta", "alpha"});
    ListBox box(0, 0, 200, 100, &lines, font);
    press(box, 5, line_y(2), SDL_BUTTON_LMASK);
    int left = -2, right = -2;
    box.clicked(&left, &right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, -1);
    EXPECT_EQ(box.selected_index(), 2);
    EXPECT_EQ(box.selected_text(), lines.get(2)) << "the third line, not an equal one";
    EXPECT_TRUE(bar_on(box, 2));
    EXPECT_FALSE(bar_on(box, 0)) << "an equal text elsewhere is not selected";

    press(box, 5, line_y(1), SDL_BUTTON_RMASK);
    box.clicked(&left, &right);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(box.selected_index(), 2);
    box.clicked(nullptr, &right);
    EXPECT_EQ(right, 1);

    run_step(box, mouse, 5, line_y(1), 0, target.get());
    box.clicked(&left, &right);
    EXPECT_EQ(right, -1) << "reports only the step of the press";
}

TEST_F(ListBoxTest, presses_beside_below_or_outside_the_visible_part_hit_nothing)
{
    fill({"ab", "cd"});
    ListBox box(0, 0, 200, 100, &lines, font);
    const int reach = text_width("ab", font) + 10;
    struct Case {
        const char* name;
        int x, y;
        int hit;
    };
    const Case cases[] = {
        {"on the text", 5, line_y(0), 0},
        {"at the last pixel of reach", reach, line_y(1), 1},
        {"one pixel past the reach", reach + 1, line_y(1), -1},
        {"at the left edge", 1, line_y(0), -1},
        {"below the last line", 5, line_y(2) + 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(box, c.x, c.y, SDL_BUTTON_LMASK);
        int left = -2;
        box.clicked(&left, nullptr);
        EXPECT_EQ(left, c.hit);
    }

    // A scrolled box: lines lie under the bottom bar, but that is not the
    // visible content.
    lines.clear();
    for (int i = 0; i < 40; ++i) lines.append(copy_text("line"));
    ListBox scrolled(0, 0, 200, 100, &lines, font);
    scrolled.draw(target.get(), 0, 0, 200, 100);
    scrolled.scroll_y = 100;
    run_step(scrolled, mouse, 5, 95, 0, target.get());
    EXPECT_EQ(scrolled.scroll_y, 100);
    ASSERT_GE(line_at(lines, font, 5, 100 + 95, 10), 0) << "a line lies at that content point";
    run_step(scrolled, mouse, 5, 95, SDL_BUTTON_LMASK, target.get());
    EXPECT_EQ(scrolled.selected_index(), -1);
}

TEST_F(ListBoxTest, selection_by_index_and_name_and_after_the_owner_rebuilt_its_list)
{
    fill({"x", "y", "x", "z"});
    ListBox box(0, 0, 200, 100, &lines, font);
    box.select_name("x");
    EXPECT_EQ(box.selected_index(), 2) << "the last line of that text";
    box.select_name("missing");
    EXPECT_EQ(box.selected_index(), 2);
    box.select(4);
    EXPECT_EQ(box.selected_index(), 2) << "past the end changes nothing";
    box.select(-2);
    EXPECT_EQ(box.selected_index(), 2);
    box.select(3);
    EXPECT_STREQ(box.selected_text(), "z");

    // The owner rebuilds with fewer lines: the old texts are gone, and the
    // selection follows the index it is given, or none. One line fewer
    // leaves the index equal to the count, which is no line.
    fill({"x", "y", "x"});
    EXPECT_EQ(box.selected_index(), -1);
    EXPECT_EQ(box.selected_text(), nullptr);
    box.select(3);
    EXPECT_EQ(box.selected_index(), -1) << "the count is past the end";
    fill({"y", "z"});
    EXPECT_EQ(box.selected_index(), -1);
    EXPECT_EQ(box.selected_text(), nullptr);
    EXPECT_FALSE(bar_on(box, 1));
    box.select(1);
    EXPECT_EQ(box.selected_text(), lines.get(1));
    EXPECT_TRUE(bar_on(box, 1));
    box.select(-1);
    EXPECT_EQ(box.selected_text(), nullptr);
    EXPECT_FALSE(bar_on(box, 1));
}

}  // namespace
}  // namespace qrv2::test
