/*
 * Tests DrawingModeDialog on the fixture's object type: clicks on the value areas open numeric
 * prompts, typed numbers are brought into each field's range, and the buttons cycle the drawing
 * mode, accept or cancel. The run helper scripts one session. Its first answer belongs to the
 * dialog itself and presses the given content points, the answers after it serve the prompts those
 * presses open, and the listed buttons follow. It returns the titles of every dialog shown, in
 * order, so a test can check which prompt a point opened.
 */
#include "editor/level/DrawingModeDialog.h"

#include "tests/editor/level/object_view_fixture.h"

#include <functional>

namespace qrv2::test {
namespace {

class DrawingModeDialogTest : public ObjectViewTest {
public:
    void SetUp() override
    {
        // Every edited field starts at 10, so a result of -1 or a wrapped angle can only come from
        // the typed value.
        ObjectViewTest::SetUp();
        // Positive starting values, so that a typed minus makes a negative.
        for (int* field : {&type->dm_factor, &type->dm_color1_r, &type->dm_color1_g,
                           &type->dm_color1_b, &type->dm_color1_a, &type->dm_color2_r,
                           &type->dm_color2_g, &type->dm_color2_b, &type->dm_color2_a,
                           &type->scale, &type->angle})
            *field = 10;
    }

    // Runs the dialog at (100, 50), 200 by 200: a press at each content
    // point, the answers to what they open, then the dialog's buttons.
    std::vector<std::string> run(std::vector<std::pair<int, int>> presses,
                                 std::vector<DialogAnswer> then,
                                 std::vector<std::string> buttons = {"ACCEPT"})
    {
        // The dialog's own answer has an empty title. Its action presses each point in turn and
        // stops at the first press that fails.
        std::vector<DialogAnswer> answers{DialogAnswer("", {}, buttons, [=](Dialog& d) {
            for (auto [cx, cy] : presses)
                if (!press_in(d, cx, cy)) return false;
            return true;
        })};
        answers.insert(answers.end(), then.begin(), then.end());
        ScriptedRunner runner(mouse, answers);
        // The dialog's content coordinates are relative to its origin at (100, 50).
        DrawingModeDialog dialog(100, 50, 200, 200, type, font);
        dialog.run();
        // The first title is always "" for the drawing mode dialog, followed by the title of each
        // prompt opened.
        return titles(runner);
    }
};

TEST_F(DrawingModeDialogTest, typed_values_are_brought_into_their_ranges)
{
    struct Case {
        const char* name;
        int cx, cy;  // inside the value's area, below the row above it
        const char* title;
        std::string typed;
        int ObjectType::*field;
        int shown;
    };
    // Adding low to a row's y moves the point past the part of the row above that reaches down
    // into it.
    const int low = font_height() - 10;  // below the reach of the row above
    // Factors are clamped to 0–100, colours to -1–255, and scale to at most 6400. Angles are
    // wrapped modulo 360 (-30 becomes 330, 700 becomes 340, 360 becomes 0).
    const Case cases[] = {
        {"factor over", 75, 40, "Enter factor value:", "150", &ObjectType::dm_factor, 100},
        {"factor under", 75, 40, "Enter factor value:", "-5", &ObjectType::dm_factor, 0},
        {"colour over", 55, 70, "Enter Red value:", "300", &ObjectType::dm_color1_r, 255},
        {"colour under", 55, 90 + low, "Enter Blue value:", "-3", &ObjectType::dm_color1_b, -1},
        {"colour 2 by its label", 125, 100 + low, "Enter Alpha value:", "-30",
         &ObjectType::dm_color2_a, -1},
        {"scale", 85, 120, "Enter Scale value:", "9999", &ObjectType::scale, 6400},
        {"angle under", 85, 130 + low, "Enter Angle value:", "-30", &ObjectType::angle, 330},
        {"angle over", 85, 130 + low, "Enter Angle value:", "700", &ObjectType::angle, 340},
        {"angle of a whole turn", 85, 130 + low, "Enter Angle value:", "360", &ObjectType::angle,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the dialog and the one expected prompt may appear, which proves the point opened
        // that field's prompt and no other.
        EXPECT_EQ(run({{c.cx, c.cy}}, {DialogAnswer(c.title, retyped(c.typed))}),
                  (std::vector<std::string>{"", c.title}));
        EXPECT_EQ(type->*c.field, c.shown);
    }
}

TEST_F(DrawingModeDialogTest, a_press_opens_the_first_area_it_lies_in_only)
{
    // The red row's area reaches into the green row's: the red one opens.
    ASSERT_GT(font_height(), 11);
    // (55, 81) lies in both the red and the green areas. The red area comes first, so only the red
    // prompt opens and green keeps its 10.
    EXPECT_EQ(run({{55, 81}}, {DialogAnswer("Enter Red value:", retyped("7"))}),
              (std::vector<std::string>{"", "Enter Red value:"}));
    EXPECT_EQ(type->dm_color1_r, 7);
    EXPECT_EQ(type->dm_color1_g, 10);
}

TEST_F(DrawingModeDialogTest, colour_2_values_open_nothing_and_their_labels_do)
{
    // Points on colour 2's values open no prompt, so only the dialog's own title is seen.
    EXPECT_EQ(run({{150, 72}, {160, 72}}, {}), std::vector<std::string>{""});
    // The label at x 120 on the same row opens colour 2's red prompt.
    EXPECT_EQ(run({{120, 72}}, {DialogAnswer("Enter Red value:", retyped("5"))}),
              (std::vector<std::string>{"", "Enter Red value:"}));
    EXPECT_EQ(type->dm_color2_r, 5);
}

TEST_F(DrawingModeDialogTest, cancel_and_f12_write_nothing_and_accept_writes_all)
{
    // The whole type record is kept, so cancel and F12 must leave every field as it was, the typed
    // factor included.
    const std::string before = record();
    // Five presses of DRAWING MODE come back to the start; a sixth moves on.
    const std::vector<std::string> five(5, "DRAWING MODE");
    std::vector<std::string> with_cancel = five;
    with_cancel.push_back("DRAWING MODE");
    with_cancel.push_back("CANCEL");
    // Six mode presses then CANCEL: the mode change and the factor of 50 are both thrown away.
    run({{75, 40}}, {DialogAnswer("Enter factor value:", retyped("50"))}, with_cancel);
    EXPECT_EQ(record(), before);
    // No buttons at all: the script runs out and the dialog is closed by F12.
    run({{75, 40}}, {DialogAnswer("Enter factor value:", retyped("50"))}, {});
    EXPECT_EQ(record(), before);  // closed by F12

    std::vector<std::string> with_accept = five;
    with_accept.push_back("ACCEPT");
    run({{75, 40}}, {DialogAnswer("Enter factor value:", retyped("50"))}, with_accept);
    // After five presses the mode is back at its start of 0, and ACCEPT writes it together with
    // the factor.
    EXPECT_EQ(type->dm_drawing_mode, 0);
    EXPECT_EQ(type->dm_factor, 50);
    // Two presses from 0 then ACCEPT give mode 2.
    run({}, {}, {"DRAWING MODE", "DRAWING MODE", "ACCEPT"});
    EXPECT_EQ(type->dm_drawing_mode, 2);
}

}  // namespace
}  // namespace qrv2::test
