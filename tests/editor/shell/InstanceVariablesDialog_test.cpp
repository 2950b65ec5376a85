/*
 * Tests the variables dialog of one object placement. The fixture gives the type two user
 * variables, speed as integer 5 and label as text crate, and puts one placement in the first
 * placement list. open builds a fresh dialog over that placement and runs one idle step. The
 * helpers find a line's index by name, press inside a line between two idle steps, read the pane's
 * line texts, and list the placement's overrides. Cases cover the shown values, the per-line
 * action menu with its entry dialogs, overlapping lines, presses outside the lines, ACCEPT, and
 * where place_variables_dialog puts the dialog.
 */
#include "editor/shell/InstanceVariablesDialog.h"

#include "editor/ui/NumberDialog.h"
#include "editor/ui/TextDialog.h"
#include "model/records/ObjectPlacement.h"
#include "model/script/Variable.h"
#include "tests/editor/shell/shell_fixture.h"

namespace qrv2::test {
namespace {

// The dialog at (100, 100), tall enough to show every line without
// scrolling, over a placement of the fixture's type with two user variables.
class InstanceVariablesDialogTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        type->variables.append(new Variable("speed", 5));
        type->variables.append(new Variable("label", "crate"));
        // The placement goes into the first list of object placements, beside the type's two user
        // variables added above.
        placement = new ObjectPlacement(0, 0, type, app->game.get(), nullptr, ui);
        ui->object_placements[0].append(placement);
    }

    void open()
    {
        dialog = std::make_unique<InstanceVariablesDialog>(100, 100, 300, 500, placement, font);
        // One idle step at (0, 0) runs before any helper reads the pane's names.
        run_step(*dialog, mouse, 0, 0, 0, screen);
    }
    int index(const char* name) const
    {
        int i = 0;
        // Returns the position in the pane's names list; a missing name fails the test but still
        // returns 0, so callers get a line to work with.
        for (auto* node = dialog->pane->names.first(); node; node = node->next(), ++i)
            if (std::string(node->item()) == name) return i;
        ADD_FAILURE() << "no line " << name;
        return 0;
    }
    // A press at content point (cx, cy) of the pane; the dialog stays open.
    void press_pane(int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        // Pane content starts 10 pixels inside the dialog at (100, 100). The steps go release,
        // press, release, and each must keep the dialog running.
        const int sx = 100 + 10 + cx, sy = 100 + 10 + cy;
        ASSERT_TRUE(run_step(*dialog, mouse, sx, sy, 0, screen));
        ASSERT_TRUE(run_step(*dialog, mouse, sx, sy, button, screen));
        ASSERT_TRUE(run_step(*dialog, mouse, sx, sy, 0, screen));
    }
    // Below the line above, which reaches 3 pixels into this one.
    void press_line(const char* name, Uint8 button = SDL_BUTTON_LMASK)
    {
        press_pane(5, 3 + 10 * index(name) + 8, button);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (auto* node = dialog->pane->names.first(); node; node = node->next())
            out.push_back(dialog->pane->line_text(node->item()));
        return out;
    }
    std::string line(const char* name) const { return dialog->pane->line_text(name); }
    // The overrides as "name type value" words.
    std::vector<std::string> overrides() const
    {
        std::vector<std::string> out;
        for (auto* node = placement->variables.first(); node; node = node->next()) {
            const Variable& v = *node->item();
            // A text override with a null text prints as an empty value.
            out.push_back(std::string(v.name()) + (v.type == ValueType::INTEGER
                                                       ? " int " + std::to_string(v.int_value)
                                                       : " text " + std::string(v.text ? v.text : "")));
        }
        return out;
    }

    ObjectPlacement* placement = nullptr;
    std::unique_ptr<InstanceVariablesDialog> dialog;
};

TEST_F(InstanceVariablesDialogTest, lines_show_the_type_defaults_a_dash_and_user_variables_last)
{
    // A set energy shows its value, while this, x, y and a weapon's missing damage type have no
    // value and show a dash.
    type->energy = 12;
    type->collision_kind = CollisionKind::WEAPON;  // without a damage type
    open();
    const std::vector<std::string> shown = lines();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[0], "state: " + std::to_string(type->state));
    EXPECT_EQ(line("this"), "this: -");
    EXPECT_EQ(line("x"), "x: -");
    EXPECT_EQ(line("y"), "y: -");
    EXPECT_EQ(line("energy"), "energy: 12");
    EXPECT_EQ(line("damage_type"), "damage_type: -");
    EXPECT_EQ(shown[shown.size() - 2], "speed: 5");
    EXPECT_EQ(shown.back(), "label: crate");
}

TEST_F(InstanceVariablesDialogTest, overrides_show_over_the_defaults)
{
    // x, whose default shows a dash, takes a text override here; label keeps its type default.
    placement->variables.append(new Variable("speed", 9));
    placement->variables.append(new Variable("x", "far"));
    open();
    EXPECT_EQ(line("speed"), "speed: 9");
    EXPECT_EQ(line("x"), "x: far");
    EXPECT_EQ(line("label"), "label: crate");
}

TEST_F(InstanceVariablesDialogTest, the_line_menu_resets_or_sets_an_override_in_place)
{
    auto menu = [](const char* choice) { return DialogAnswer("Choose action:", {}, {choice}); };
    // The entry dialogs, after checking what they start from.
    auto number = [](const std::string& keys, std::string starts) {
        // Typing "\b7\n" erases the starting 0, types 7 and confirms.
        return DialogAnswer("Enter initial value:", typed(keys), {}, [starts](Dialog& d) {
            EXPECT_EQ(std::to_string(*static_cast<NumberDialog&>(d).value), starts);
            return true;
        });
    };
    auto text = [](const std::string& keys, std::string starts) {
        return DialogAnswer("Enter initial value:", typed(keys), {}, [starts](Dialog& d) {
            EXPECT_EQ(*static_cast<TextDialog&>(d).buffer, starts);
            return true;
        });
    };
    struct Case {
        const char* name;
        std::vector<std::string> before;  // "speed 3" makes an integer override
        const char* line;
        Uint8 button;
        std::vector<DialogAnswer> answers;
        // The placement's overrides after the run, in list order, as overrides() writes them.
        std::vector<std::string> after;
        std::string shown;
    };
    // Entry dialogs start from 0 or empty text, never from the line's default: speed starts at 0
    // though its default is 5, and label starts empty though its default is crate. A second String
    // Value on label starts from the x the first one stored, so typing y gives xy.
    const Case cases[] = {
        {"Integer Value starts at 0, not the default", {}, "speed", SDL_BUTTON_LMASK,
         {menu("Integer Value"), number("\b7\n", "0")}, {"speed int 7"}, "speed: 7"},
        {"Integer Value left alone keeps 0", {}, "speed", SDL_BUTTON_RMASK,
         {menu("Integer Value"), number("", "0")}, {"speed int 0"}, "speed: 0"},
        {"Integer Value of a built-in", {}, "x", SDL_BUTTON_LMASK,
         {menu("Integer Value"), number("\b42\n", "0")}, {"x int 42"}, "x: 42"},
        {"String Value over an integer override starts empty", {"speed 3"}, "speed",
         SDL_BUTTON_LMASK, {menu("String Value"), text("ab\n", "")}, {"speed text ab"},
         "speed: ab"},
        {"String Value goes on from a text", {}, "label", SDL_BUTTON_LMASK,
         {menu("String Value"), text("x\n", ""), menu("String Value"), text("y\n", "x")},
         {"label text xy"}, "label: xy"},
        {"Reset brings the default back", {"speed 3"}, "speed", SDL_BUTTON_LMASK,
         {menu("Reset")}, {}, "speed: 5"},
        {"Reset only drops that line's override", {"x 1", "speed 3"}, "speed", SDL_BUTTON_LMASK,
         {menu("Reset")}, {"x int 1"}, "speed: 5"},
        {"Reset without an override", {}, "speed", SDL_BUTTON_LMASK, {menu("Reset")}, {},
         "speed: 5"},
        {"CANCEL", {"speed 3"}, "speed", SDL_BUTTON_LMASK, {menu("CANCEL")}, {"speed int 3"},
         "speed: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from only its own overrides.
        placement->variables.clear();
        for (const std::string& word : c.before) {
            const size_t blank = word.find(' ');
            // A before word such as "speed 3" becomes an integer override named speed with value
            // 3.
            placement->variables.append(new Variable(word.substr(0, blank).c_str(),
                                                     std::stoi(word.substr(blank + 1))));
        }
        // A fresh dialog, so the pane reads the overrides just set.
        open();
        {
            // The runner lives only for the presses; the checks below run after it is gone.
            ScriptedRunner runner(mouse, c.answers);
            press_line(c.line, c.button);
            // A second round for the cases with a second menu.
            if (c.answers.size() > 2) press_line(c.line, c.button);
        }
        EXPECT_EQ(overrides(), c.after);
        EXPECT_EQ(line(c.line), c.shown);
    }
}

TEST_F(InstanceVariablesDialogTest, one_press_opens_one_menu_where_two_lines_overlap)
{
    // Lines sit 10 apart, so a font taller than 10 makes each line's glyphs reach into the next.
    ASSERT_GT(font_height(), 10);
    open();
    // Only one menu answer is scripted, for the single press below.
    ScriptedRunner runner(mouse, {DialogAnswer("Choose action:", {}, {"Reset"})});
    // Line 0 reaches from y 3 to 3 + font height, line 1 starts at 13.
    press_pane(5, 13);
}

TEST_F(InstanceVariablesDialogTest, presses_beside_the_lines_open_nothing)
{
    open();
    // No answers are scripted, because neither press below should open a dialog.
    ScriptedRunner runner(mouse, {});
    press_pane(2, 5);  // the box starts right of x 2
    // This is 15 rows below the top of the last line.
    press_pane(5, 3 + 10 * dialog->pane->names.length() + 5);
}

TEST_F(InstanceVariablesDialogTest, accept_closes_the_dialog)
{
    open();
    const Button& accept = *dialog->buttons.first()->item();
    EXPECT_STREQ(accept.label, "ACCEPT");
    // ACCEPT is the first button, 20 pixels above the bottom of the 500 high dialog.
    EXPECT_EQ(accept.y, 480);
    const int mx = 100 + accept.x + 3, my = 100 + accept.y + 3;
    ASSERT_TRUE(run_step(*dialog, mouse, mx, my, 0, screen));
    // The press on ACCEPT ends the run, so this step reports the dialog closed.
    EXPECT_FALSE(run_step(*dialog, mouse, mx, my, SDL_BUTTON_LMASK, screen));
}

TEST(PlaceVariablesDialog, opens_left_of_the_mouse_and_stays_on_the_screen)
{
    struct Case {
        int mx, my, x, y;
    };
    // The cases fit x = mx - 150 and y = my, each then pulled inside the 800 by 600 screen. Mouse
    // x 790 gives 640, which the 200 wide dialog moves back to 600, and mouse y 590 with height
    // 300 gives y 300.
    const Case cases[] = {
        {400, 200, 250, 200}, {790, 10, 600, 10}, {100, 590, 0, 300}, {10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        place_variables_dialog(c.mx, c.my, 200, 300, 800, 600, &x, &y);
        EXPECT_EQ(x, c.x) << c.mx << "," << c.my;
        EXPECT_EQ(y, c.y) << c.mx << "," << c.my;
    }
}

}  // namespace
}  // namespace qrv2::test
