/*
 * Checks CheckListBox, a list box that draws and edits a List<char> in place and keeps a mark per
 * line. Clicks toggle marks and draw a red bar, marks set by index or text move with lines added
 * or removed through the box, and lines the owner appends directly stay unmarked and can't be
 * clicked. The last test drives a PlaneDialog through ScriptedRunner and checks that clicks mark
 * its planes, that accepting keeps the marks and that CANCEL clears them.
 */
#include "editor/ui/CheckListBox.h"

#include "editor/ui/PlaneDialog.h"
#include "foundation/drawing.h"
#include "foundation/text.h"
#include "tests/editor/ui/ui_fixture.h"

#include <string>
#include <vector>

namespace qrv2::test {
namespace {

class CheckListBoxTest : public UiTest {
protected:
    int line_y(int line) { return 2 + line * (font_height() + 2) + 1; }
    // A click is a step with no button held at the point, then a step with the left button held,
    // so the press is seen as new.
    void click(Pane& pane, int x, int y)
    {
        run_step(pane, mouse, x, y, 0, target.get());
        run_step(pane, mouse, x, y, SDL_BUTTON_LMASK, target.get());
    }
    static std::vector<int> indices(const CheckListBox& box)
    {
        std::vector<int> found;
        List<int> marked = box.marked_indices();
        for (auto* node = marked.first(); node; node = node->next()) found.push_back(*node->item());
        return found;
    }
    static std::vector<std::string> texts(const CheckListBox& box)
    {
        std::vector<std::string> found;
        List<char> marked = box.marked_texts();
        for (auto* node = marked.first(); node; node = node->next()) found.push_back(node->item());
        return found;
    }

    SurfacePtr target{create_surface(0, 300, 300, false)};
};

TEST_F(CheckListBoxTest, a_left_click_toggles_a_lines_mark_and_the_bar_behind_it)
{
    List<char> lines;
    for (const char* text : {"a", "b", "c"}) lines.append(copy_text(text));
    CheckListBox box(0, 0, 200, 100, &lines, font);
    click(box, 5, line_y(1));
    EXPECT_EQ(indices(box), std::vector<int>{1});
    box.draw(target.get(), 0, 0, 200, 100);
    // A marked line shows a red bar at the left edge, and an unmarked line leaves that pixel
    // black.
    EXPECT_EQ(get_pixel(target.get(), 1, line_y(1)), 0xFF0000u);
    EXPECT_EQ(get_pixel(target.get(), 1, line_y(0)), 0u);
    click(box, 5, line_y(1));
    EXPECT_TRUE(indices(box).empty()) << "clicked twice ends unmarked";
    // With three lines, a y in a fourth line hits no line and changes nothing.
    click(box, 5, line_y(3) + 2);
    EXPECT_TRUE(indices(box).empty()) << "below the last line";
}

TEST_F(CheckListBoxTest, marks_by_index_and_text_follow_additions_and_removals)
{
    List<char> lines;
    for (const char* text : {"x", "y", "x"}) lines.append(copy_text(text));
    CheckListBox box(0, 0, 200, 100, &lines, font);
    box.mark("x");
    EXPECT_EQ(indices(box), (std::vector<int>{0, 2})) << "every line of that text";
    EXPECT_EQ(texts(box), (std::vector<std::string>{"x", "x"}));
    box.unmark_at(0);
    EXPECT_FALSE(box.is_marked("x")) << "the first line of that text";
    EXPECT_TRUE(box.is_marked_at(2));
    EXPECT_FALSE(box.is_marked_at(3)) << "at the end";
    EXPECT_FALSE(box.is_marked_at(-1));
    EXPECT_FALSE(box.is_marked("none"));

    box.add(copy_text("z"));
    box.mark_at(3);
    EXPECT_EQ(texts(box), (std::vector<std::string>{"x", "z"}));
    // remove_at takes the line out of the owner's list too, dropping it from 4 lines to 3, and the
    // marks of later lines shift down one index.
    box.remove_at(0);
    EXPECT_EQ(lines.length(), 3);
    EXPECT_EQ(indices(box), (std::vector<int>{1, 2})) << "marks move with their lines";
    box.remove("z");
    EXPECT_EQ(texts(box), std::vector<std::string>{"x"});
    // Removing an unknown text or an index past the end does nothing.
    box.remove("none");
    box.remove_at(5);
    EXPECT_EQ(lines.length(), 2);

    // A line the owner appended on its own is walked unmarked.
    lines.append(copy_text("w"));
    EXPECT_FALSE(box.is_marked_at(2));
    click(box, 5, line_y(2));
    EXPECT_FALSE(box.is_marked_at(2));
    box.unmark("x");
    EXPECT_TRUE(indices(box).empty());
}

TEST_F(CheckListBoxTest, the_plane_dialog_lists_its_planes_and_cancel_clears_the_marks)
{
    struct Case {
        const char* name;
        std::vector<std::string> press;
        std::vector<bool> marked;
    };
    const Case cases[] = {
        {"accept keeps the marks", {"Clear"}, {true, false, true}},
        {"F12 keeps them too", {}, {true, false, true}},
        {"CANCEL clears them", {"CANCEL"}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneDialog dialog(100, 100, 140, 140, 3, "Clear", font);
        std::vector<std::string> names;
        for (auto* node = dialog.plane_names.first(); node; node = node->next())
            names.push_back(node->item());
        EXPECT_EQ(names, (std::vector<std::string>{"Plane 0", "Plane 1", "Plane 2"}));
        auto mark_two = [this](Dialog& d) {
            for (int line : {0, 2}) {
                if (!run_step(d, mouse, 100 + 10 + 5, 100 + 10 + line_y(line), 0, target.get()))
                    return false;
                if (!run_step(d, mouse, 100 + 10 + 5, 100 + 10 + line_y(line), SDL_BUTTON_LMASK,
                              target.get()))
                    return false;
            }
            return true;
        };
        ScriptedRunner runner(mouse, {{"", {}, c.press, mark_two}});
        dialog.run();
        for (int plane = 0; plane < 3; ++plane) EXPECT_EQ(dialog.is_marked(plane), c.marked[plane]);
        // An index past the plane count is never marked.
        EXPECT_FALSE(dialog.is_marked(3));
    }
}

}  // namespace
}  // namespace qrv2::test
