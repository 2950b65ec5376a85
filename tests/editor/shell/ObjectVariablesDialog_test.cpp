/*
 * Tests the object variables dialog, which edits the type set in the app's object view.
 * object_lines runs the dialog for one cycle and collects the object section's line texts. run
 * drives an optional press at a point of the list, then scripted answers for any dialogs that
 * press opens, then the dialog's own buttons, ACCEPT by default, and returns the titles the runner
 * saw. Cases cover the built-in lines for each kind and collision kind, built-in lines that open
 * their entry at once, the names ADD gives, the menu of a user variable, and reference lines of
 * rooms and maps that change nothing saved.
 */
#include "editor/shell/ObjectVariablesDialog.h"

#include "model/records/Map.h"
#include "model/records/Room.h"
#include "model/script/Variable.h"
#include "tests/editor/shell/object_frames.h"
#include "tests/editor/shell/shell_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

constexpr int dialog_x = 100, dialog_y = 50;

class ObjectVariablesDialogTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        // The dialog gets only the app, so the type it shows and edits comes through the object
        // view.
        app->object_view.object_type = type;
    }

    // The object section's lines as the dialog shows them after a cycle.
    std::vector<std::string> object_lines()
    {
        std::vector<std::string> lines;
        // One idle step lays out the pane before its object lines are read.
        ScriptedRunner runner(mouse, {DialogAnswer("", {}, {}, [&](Dialog& d) {
            run_step(d, mouse, 0, 0, 0, screen);
            auto& pane = *static_cast<ObjectVariablesDialog&>(d).pane;
            for (auto* node = pane.object_names.first(); node; node = node->next())
                lines.push_back(pane.object_line(node->item()));
            return true;
        })});
        ObjectVariablesDialog dialog(dialog_x, dialog_y, 200, 300, app.get(), font);
        dialog.run();
        return lines;
    }

    // Runs the dialog: a press of `held` at content point (cx, cy) of the
    // list (none when held is 0), answered by then, and the dialog's own
    // buttons of press; answers the runner's log of titles.
    std::vector<std::string> run(int cx, int cy, Uint8 held, std::vector<DialogAnswer> then,
                                 std::vector<std::string> press = {"ACCEPT"})
    {
        // The list-press answer goes first; the then answers follow, in order, for the dialogs
        // that press opens.
        std::vector<DialogAnswer> answers{DialogAnswer("", {}, press, [=](Dialog& d) {
            // The list sits at (10, 10).
            const int sx = d.x + 10 + cx, sy = d.y + 10 + cy;
            run_step(d, mouse, sx, sy, 0, screen);
            // A press that closes the dialog stops the step here and reports it closed.
            if (held && !run_step(d, mouse, sx, sy, held, screen)) return false;
            return run_step(d, mouse, sx, sy, 0, screen);
        })};
        answers.insert(answers.end(), then.begin(), then.end());
        std::vector<std::string> titles;
        {
            ScriptedRunner runner(mouse, answers);
            ObjectVariablesDialog dialog(dialog_x, dialog_y, 200, 300, app.get(), font);
            dialog.run();
            // The titles are read while the runner still exists; the first is the list dialog's
            // own empty title.
            for (const SeenDialog& seen : runner.seen) titles.push_back(seen.title);
        }
        return titles;
    }
    // Content y of a point inside line i of the object section, below the
    // reach of the line above (the font is taller than the lines' pitch).
    int object_line_y(int i) const { return 3 + 10 + 10 * i + font_height() - 10; }
};

// Names in list order, for comparing whole variable lists.
std::vector<std::string> names_of(const List<Variable>& variables)
{
    std::vector<std::string> out;
    for (auto* node = variables.first(); node; node = node->next())
        out.push_back(node->item()->name());
    return out;
}

TEST_F(ObjectVariablesDialogTest, the_object_section_lists_the_builtins_of_kind_and_collision)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        ObjectKind kind;
        CollisionKind collision;
        Lines lines;
    };
    const Case cases[] = {
        {"STANDARD NONE", ObjectKind::STANDARD, CollisionKind::NONE,
         {"state: 0", "energy: 100", "experience: 0"}},
        {"CHARACTER WEAPON", ObjectKind::CHARACTER, CollisionKind::WEAPON,
         {"state: 0", "energy: 100", "experience: 0", "damage: 0", "damage_type: -",
          "jumping_ctnt: 8", "gravity_ctnt: 8", "walking_speed: 200", "ladder_up_speed: 100",
          "ladder_down_speed: 100"}},
        {"GWINDOW SOLID", ObjectKind::GWINDOW, CollisionKind::SOLID,
         {"state: 0", "energy: 100", "experience: 0", "gw_dx: 320", "gw_dy: 240",
          "gw_scale: 100", "gw_min_hs_x: 25", "gw_min_hs_y: 25", "gw_max_hs_x: 75",
          "gw_max_hs_y: 75"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type->kind = c.kind;
        type->collision_kind = c.collision;
        Lines shown = object_lines();
        // The starting values are the model's; the names and order are the
        // dialog's.
        ASSERT_EQ(shown.size(), c.lines.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].substr(0, shown[i].find(':')), c.lines[i].substr(0, c.lines[i].find(':')));
        EXPECT_EQ(shown[0], "state: 0");
        if (c.collision == CollisionKind::WEAPON) {
            EXPECT_EQ(shown[4], "damage_type: -");
        }
    }
    // Menu objects add 24 built-in lines after the 3 common ones, with user variables last: 3 + 24
    // + 1 = 28 lines, with menu_title at index 5 and text_frame_r1 at index 18.
    type->kind = ObjectKind::MENU;
    type->collision_kind = CollisionKind::NONE;
    type->variables.append(new Variable("label", "go"));
    Lines menu = object_lines();
    ASSERT_EQ(menu.size(), 3u + 24u + 1u);
    EXPECT_EQ(menu[3 + 2].substr(0, 11), "menu_title:");
    EXPECT_EQ(menu[3 + 15].substr(0, 14), "text_frame_r1:");
    EXPECT_EQ(menu.back(), "label: go");
}

TEST_F(ObjectVariablesDialogTest, a_builtin_line_opens_its_entry_at_once)
{
    type->collision_kind = CollisionKind::WEAPON;
    // A copy under the same name that gets the same two changes, so the record comparison at the
    // end catches any other change.
    ObjectType expected("crate", *type);
    expected.state = 5;
    expected.set_string_variable("damage_type", "fire");
    // A press in the state line where the font reaches into the energy line
    // opens one entry, the state's.
    ASSERT_GT(font_height(), 11);
    // The state line starts at y 13 and energy at 23, so y 24 is one row into energy yet still
    // inside the state line's rows when font_height exceeds 11.
    run(12, 3 + 10 + 11, SDL_BUTTON_LMASK,
        {DialogAnswer("Enter initial value:", typed("5\n"))});
    EXPECT_EQ(type->state, 5);
    run(12, object_line_y(4), SDL_BUTTON_RMASK,
        {DialogAnswer("Enter initial value:", typed("fire\n"))});
    ASSERT_NE(type->damage_type, nullptr);
    EXPECT_STREQ(type->damage_type, "fire");
    EXPECT_EQ(object_lines()[4], "damage_type: fire");
    // Nothing but those two starting values changed.
    EXPECT_EQ(type_record(*type, app->game.get()), type_record(expected, app->game.get()));
}

TEST_F(ObjectVariablesDialogTest, add_twice_appends_integer_variables_with_free_names)
{
    // No list press, only the buttons ADD, ADD and ACCEPT.
    run(0, 0, 0, {}, {"ADD", "ADD", "ACCEPT"});
    // The second ADD finds new_variable taken and appends _1.
    EXPECT_EQ(names_of(type->variables),
              (std::vector<std::string>{"new_variable", "new_variable_1"}));
    std::vector<std::string> lines = object_lines();
    // The three common built-in lines plus the two new variables at 0.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "new_variable: 0");
    EXPECT_EQ(lines[4], "new_variable_1: 0");
}

TEST_F(ObjectVariablesDialogTest, the_menu_of_a_user_variable)
{
    auto menu = [](const char* choice) { return DialogAnswer("Choose action:", {}, {choice}); };
    struct Case {
        const char* name;
        std::vector<DialogAnswer> answers;
        std::vector<std::string> names;  // the user variables afterwards
        std::string line;                // the line of the first one, if any
    };
    // The backspaces clear the five letters of count first. The space in "hits x" does not survive
    // the rename, and an empty name leaves count as it was.
    const Case cases[] = {
        {"Delete", {menu("Delete")}, {"other"}, "other: 2"},
        {"CANCEL", {menu("CANCEL")}, {"count", "other"}, "count: 1"},
        {"Integer Value", {menu("Integer Value"), {"Enter initial value:", typed("\b42\n")}},
         {"count", "other"}, "count: 42"},
        {"String Value of an integer",
         {menu("String Value"), {"Enter initial value:", typed("on\n")}},
         {"count", "other"}, "count: on"},
        {"Rename", {menu("Rename"), {"Enter variable name:", typed("\b\b\b\b\bhits x\n")}},
         {"hitsx", "other"}, "hitsx: 1"},
        {"empty rename keeps the name",
         {menu("Rename"), {"Enter variable name:", typed("\b\b\b\b\b\n")}},
         {"count", "other"}, "count: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from count 1 and other 2.
        type->variables.clear();
        type->variables.append(new Variable("count", 1));
        type->variables.append(new Variable("other", 2));
        run(12, object_line_y(3), SDL_BUTTON_LMASK, c.answers);
        EXPECT_EQ(names_of(type->variables), c.names);
        EXPECT_EQ(object_lines()[3], c.line);
    }
}

TEST_F(ObjectVariablesDialogTest, reference_lines_of_rooms_maps_and_game_change_nothing)
{
    room->variables.append(new Variable("state", 3));
    map->variables.append(new Variable("level", 1));
    // The saved text of the game before the run, for the check at the end.
    const std::string before = saved_text(*app->game, 1);
    // Headings and object lines come first: the room section's first line
    // is 3 + 3 object lines later.
    const int room_line = 3 + 10 + 3 * 10 + 10 + 10 + font_height() - 10;
    // Only the list dialog's own empty title appears, so the press on a room line opens no other
    // dialog.
    EXPECT_EQ(run(12, room_line, SDL_BUTTON_LMASK, {}), std::vector<std::string>{""});
    EXPECT_EQ(saved_text(*app->game, 1), before);
}

}  // namespace
}  // namespace qrv2::test
