/*
 * Checks the message dialog in three ways: how it lays out one to three labelled buttons plus a
 * Cancel placed last, which answer each button writes into the caller's int, and what it paints.
 * make_dialog picks the constructor overload from the label count, so one test body can loop over
 * several label sets. ScriptedRunner drives the modal run() by naming the dialog's title and the
 * label to press, or no label to close it with F12.
 */
#include "editor/ui/MessageDialog.h"

#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "tests/editor/ui/ui_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

using MessageDialogTest = UiTest;

// Any count other than 1 or 2 takes the three-label overload and reads labels[0] to labels[2], so
// callers pass one to three labels. The geometry (300 by 50 at 100,100) and the title "Question?"
// are the same for every dialog built here.
std::unique_ptr<MessageDialog> make_dialog(const std::vector<const char*>& labels, int* result,
                                           TTF_Font* font)
{
    switch (labels.size()) {
    case 1:
        return std::make_unique<MessageDialog>(100, 100, 300, 50, "Question?", labels[0], result,
                                               font);
    case 2:
        return std::make_unique<MessageDialog>(100, 100, 300, 50, "Question?", labels[0],
                                               labels[1], result, font);
    default:
        return std::make_unique<MessageDialog>(100, 100, 300, 50, "Question?", labels[0],
                                               labels[1], labels[2], result, font);
    }
}

TEST_F(MessageDialogTest, buttons_are_laid_out_from_their_label_widths_with_cancel_last)
{
    const std::vector<std::vector<const char*>> label_sets = {
        {"Accept"}, {"Edit name", "Delete"}, {"Yes", "No", "Maybe"}};
    for (const auto& labels : label_sets) {
        SCOPED_TRACE(labels[0]);
        int result = -1;
        auto dialog = make_dialog(labels, &result, font);
        std::vector<const char*> all = labels;
        all.push_back("Cancel");
        ASSERT_EQ(dialog->buttons.length(), int(all.size()));
        // The first button starts 10 pixels in, and each later one starts 20 past the previous
        // text width. A button is its text width plus 10 wide, so neighbours are 10 apart: with
        // text widths 30 and 20, buttons sit at x 10 (width 40) and x 60 (width 30).
        int expected_x = 10;
        for (size_t i = 0; i < all.size(); ++i) {
            const Button* b = dialog->buttons.get(int(i));
            EXPECT_STREQ(b->label, all[i]);
            // Ids count from 1 in label order, and the appended Cancel is always id 0.
            EXPECT_EQ(b->id, i + 1 == all.size() ? 0 : int(i) + 1);
            EXPECT_EQ(b->x, expected_x);
            EXPECT_EQ(b->y, 30);
            EXPECT_EQ(b->width, text_width(all[i], font) + 10);
            EXPECT_EQ(b->height, 12);
            expected_x += text_width(all[i], font) + 20;
        }
    }
}

TEST_F(MessageDialogTest, each_button_closes_the_dialog_with_its_id_and_f12_leaves_the_answer)
{
    struct Case {
        const char* press;  // none: closed as F12
        int result;
    };
    // Each answer is the pressed button's id; a null press closes with F12 and leaves result at
    // its starting -1, so F12 is not the same as Cancel.
    const Case cases[] = {{"Yes", 1}, {"No", 2}, {"Maybe", 3}, {"Cancel", 0}, {nullptr, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press ? c.press : "F12");
        int result = -1;
        auto dialog = make_dialog({"Yes", "No", "Maybe"}, &result, font);
        std::vector<std::string> press;
        // An empty press list makes the runner close the dialog with F12.
        if (c.press) press.push_back(c.press);
        ScriptedRunner runner(mouse, {{"Question?", {}, press}});
        dialog->run();
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(MessageDialogTest, without_a_result_variable_any_button_closes_it)
{
    // With a null result pointer the press still ends the modal loop: the runner saw exactly one
    // dialog.
    MessageDialog dialog(0, 0, 200, 50, "Note", "Accept", nullptr, font);
    ScriptedRunner runner(mouse, {{"Note", {}, {"Accept"}}});
    dialog.run();
    EXPECT_EQ(runner.seen.size(), 1u);
}

TEST_F(MessageDialogTest, the_frame_is_a_dark_border_around_a_blue_face_with_the_buttons)
{
    MessageDialog dialog(0, 0, 200, 50, "Note", "Accept", nullptr, font);
    SurfacePtr target(create_surface(0, 300, 100, false));
    // The green backdrop lets the probes tell pixels the dialog painted from ones it left alone.
    SDL_FillRect(target.get(), nullptr, 0x00AA00);
    dialog.draw(target.get(), 20, 10, 200, 50);
    // At offset (20,10), the frame's corners and edge read 127 and one pixel in reads 255. The
    // button's outline at (30,40), which is dialog x 10, y 30 as laid out above, reads 127 and its
    // inside reads 207. One pixel outside either side stays green.
    const struct {
        int x, y;
        Uint32 pixel;
    } probes[] = {
        {20, 10, 127},   {219, 59, 127},  {120, 10, 127},  {21, 11, 255},
        {218, 58, 255},  {25, 55, 255},   {30, 40, 127},   {31, 41, 207},
        {221, 30, 0x00AA00}, {19, 30, 0x00AA00},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(get_pixel(target.get(), p.x, p.y), p.pixel);
    }
    // The message is white somewhere on the title row.
    bool white = false;
    // The title row is taken to start 8 pixels below the dialog's top; any white pixel across the
    // dialog's width counts as the message text.
    for (int px = 20; px < 220; ++px)
        for (int py = 18; py < 18 + font_height(); ++py)
            white = white || get_pixel(target.get(), px, py) == 0xFFFFFF;
    EXPECT_TRUE(white);
}

}  // namespace
}  // namespace qrv2::test
