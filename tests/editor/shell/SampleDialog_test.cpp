/*
 * Runs the sample picker against a scripted runner that can press one list line and then named
 * buttons, and checks which Sample pointer the dialog leaves in the caller's variable. Each call
 * to pick builds a new SampleDialog over the samples that add has appended to the application's
 * game. The caller's variable always starts at the fixture's own kept sample, so a result equal to
 * &kept means the dialog left it alone. One case has no samples; the other has two samples with
 * the same name.
 */
#include "editor/shell/SampleDialog.h"

#include "editor/ui/text_lines.h"
#include "model/records/Sample.h"
#include "tests/editor/shell/shell_fixture.h"

namespace qrv2::test {
namespace {

class SampleDialogTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
    }

    // Runs the picker at (100, 80), 200 by 200: a left press on list line
    // `line` (none for -1), then the buttons of press; the caller's
    // variable starts at `kept`.
    Sample* pick(int line, std::vector<std::string> press)
    {
        // Starting at &kept lets a case tell "left unchanged" (&kept) apart from "cleared"
        // (nullptr) and from a picked sample.
        Sample* result = &kept;
        ScriptedRunner runner(
            mouse, {DialogAnswer("", {}, std::move(press), [this, line](Dialog& d) {
                // With line -1 the act presses nothing, so only the buttons in press reach the
                // dialog.
                if (line < 0) return true;
                // The list box sits at (10, 10).
                int sx = d.x + 10 + 5;
                int sy = d.y + 10 + 2 + line * line_step(font) + 3;
                // A step with the mouse up over the line, then one with the left button down, so
                // the dialog sees the button go down at that spot.
                run_step(d, mouse, sx, sy, 0, screen);
                return run_step(d, mouse, sx, sy, SDL_BUTTON_LMASK, screen);
            })});
        SampleDialog dialog(100, 80, 200, 200, app.get(), &result, font);
        dialog.run();
        return result;
    }

    Sample* add(const char* name)
    {
        // Each call makes a new record even for a name already used, so two samples can share a
        // name.
        auto* sample = new Sample(name, "missing.wav");
        app->game->samples.append(sample);
        return sample;
    }

    // Its address stands for whatever the caller held before the dialog ran.
    Sample kept;  // what the caller's variable holds before
};

TEST_F(SampleDialogTest, a_game_without_samples_hands_back_the_old_value_or_none)
{
    EXPECT_EQ(pick(-1, {"ACCEPT"}), &kept);
    EXPECT_EQ(pick(-1, {"CANCEL"}), nullptr);
}

TEST_F(SampleDialogTest, accept_hands_back_the_selected_name_and_the_later_of_two)
{
    Sample* step = add("step");
    Sample* jump = add("jump");
    // A second "step": selecting either step line hands back this later one, never the first.
    Sample* step_again = add("step");
    struct Case {
        const char* name;
        int line;
        std::vector<std::string> press;
        Sample* expected;
    };
    // With no button pressed (the F12 case) the old value stays, while CANCEL gives nullptr even
    // after a selection.
    const Case cases[] = {
        {"nothing selected", -1, {"ACCEPT"}, &kept},
        {"the only jump", 1, {"ACCEPT"}, jump},
        {"first step line gives the later step", 0, {"ACCEPT"}, step_again},
        {"second step line", 2, {"ACCEPT"}, step_again},
        {"cancel after a selection", 1, {"CANCEL"}, nullptr},
        {"closed by F12 after a selection", 1, {}, &kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick(c.line, c.press), c.expected);
    }
    // Guards the table: if both adds gave the same record, the duplicate-name cases would prove
    // nothing.
    EXPECT_NE(step, step_again);
}

}  // namespace
}  // namespace qrv2::test
