/*
 * Tests the shell's variable panes by driving the whole Application: adding numbered variables,
 * the per-line menu that renames, sets and deletes, and the interface display-mode toggle. It also
 * covers script lines opening the script editor, adding and removing states, and the protection of
 * built-in application variable names. Clicks go through Application::cycle at pane positions
 * taken from the current view's layout. A ScriptedRunner answers each dialog that opens, in order,
 * and an empty answer list means no dialog may open. Results are read from the game model and its
 * saved text.
 */
#include "editor/shell/VariablesPane.h"

#include "editor/shell/Application.h"
#include "editor/shell/ApplicationVariablesPane.h"
#include "editor/shell/view_layout.h"
#include "foundation/font_text.h"
#include "model/records/Map.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "tests/editor/shell/shell_fixture.h"

#include <functional>

namespace qrv2::test {
namespace {

using S = PaneSlot;

// An editor that closes at once.
class ClosingDialog : public Dialog {
public:
    explicit ClosingDialog(TTF_Font* font) : Dialog(30, 30, 0, 0, font) {}
    // Returning false ends the dialog on its first step, so a test can count an editor opening
    // without driving it; the title is what the runner's answer matches.
    bool cycle(int, int) override { return false; }
    const char* dialog_title() const override { return "SCRIPT EDITOR"; }
};

class VariablesPaneTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
    }

    // A press and release of a mouse button at content point (cx, cy) of a
    // pane of the current view, through the Application's steps.
    void click(PaneSlot slot, int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        app->draw(screen);
        int px = 0, py = 0;
        // Looks up the pane's screen rectangle in the current view's layout at 800 x 600; if the
        // slot is not in this view, the click lands relative to (0, 0).
        for (const PanePlace& place : view_layout(*app, app->view, 800, 600).panes)
            if (place.slot == slot) px = place.rect.x, py = place.rect.y;
        // A pane whose content fits shows it from content x and y -1.
        mouse.x = px + cx + 1, mouse.y = py + cy + 1, mouse.buttons = 0;
        // Three cycles give released, held and released, so the pane sees a full press and release
        // at one spot.
        app->cycle();
        mouse.buttons = button;
        app->cycle();
        mouse.buttons = 0;
        app->cycle();
    }
    int line_y(int first, int i) const { return first + i * (font_height() + 2) + 2; }
    // Variable line i of the GAME pane and of the application pane.
    int game_line(int i) const { return line_y(font_height() + 27, i); }
    int app_line(int i) const
    {
        // The application pane's variable lines start below one line per state script, so adding
        // or removing states shifts every variable line.
        return line_y(25 + int(app->game->state_scripts.size()) * (font_height() + 2) + 40, i);
    }
};

std::vector<std::string> names(const List<Variable>& variables)
{
    std::vector<std::string> out;
    for (auto* node = variables.first(); node; node = node->next())
        out.push_back(node->item()->name());
    return out;
}

TEST_F(VariablesPaneTest, new_variable_fills_the_first_gap_in_the_numbered_names)
{
    struct Case {
        std::vector<std::string> before;
        std::string added;
    };
    // The third case shows name checks are case-sensitive: NEW_VARIABLE_2 does not block
    // new_variable_2, while new_variable_1 does block the _1 name.
    const Case cases[] = {
        {{}, "new_variable"},
        {{"new_variable", "new_variable_2"}, "new_variable_1"},
        {{"new_variable", "new_variable_1", "NEW_VARIABLE_2"}, "new_variable_2"},
    };
    for (bool application : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.added + (application ? " application" : " game"));
            List<Variable>& list = application ? app->game->application_variables
                                               : app->game->game_variables;
            // The built-in application variables stay; the rest goes.
            while (list.length() > (application ? 8 : 0)) delete list.pop_back();
            for (const std::string& name : c.before) list.append(new Variable(name.c_str(), 1));
            std::vector<std::string> expected = names(list);
            expected.push_back(c.added);
            // No answers are queued: adding a variable must open no dialog.
            ScriptedRunner runner(mouse, {});
            if (application)
                click(S::application_variables_pane, 50, 11);
            else
                click(S::game_variables_pane, 160, 26);
            EXPECT_EQ(names(list), expected);
            // A new variable starts as an integer.
            EXPECT_EQ(list.get(list.length() - 1)->type, ValueType::INTEGER);
        }
    }
}

TEST_F(VariablesPaneTest, the_line_menu_renames_sets_and_deletes_after_the_walk)
{
    struct Case {
        const char* name;
        Uint8 button;
        std::function<void(Variable&)> start;
        std::vector<DialogAnswer> answers;
        const char* saved;  // the variable's record afterwards, or "" when deleted
    };
    // The helpers build the runner's expected dialogs: the action menu answered with one choice,
    // and the value entry answered with typed keys, where \b erases one character of the shown
    // text and \n confirms.
    auto menu = [](const char* choice) {
        return DialogAnswer("Choose action:", {}, {choice});
    };
    auto entry = [](const std::string& keys) {
        return DialogAnswer("Enter initial value:", typed(keys));
    };
    // Worked cases: "\b42\n" on 7 erases the 7 and gives 42, and "c d" typed after "ab" gives "abc
    // d". Seven backspaces clear "counter", and "speed x" is saved as speedx without the space. A
    // name left empty keeps counter.
    const Case cases[] = {
        {"Integer value of a string starts at 0", SDL_BUTTON_LMASK,
         [](Variable& v) { v.set_string("abc"); },
         {menu("Integer value"), entry("")}, "NAME counter\nINTEGER 0\n"},
        {"Integer value typed", SDL_BUTTON_RMASK, [](Variable&) {},
         {menu("Integer value"), entry("\b42\n")}, "NAME counter\nINTEGER 42\n"},
        {"String value of an integer starts empty", SDL_BUTTON_RMASK, [](Variable&) {},
         {menu("String value"), entry("")}, "NAME counter\nSTRING \"\"\n"},
        {"String value of a string goes on from it", SDL_BUTTON_LMASK,
         [](Variable& v) { v.set_string("ab"); },
         {menu("String value"), entry("c d\n")}, "NAME counter\nSTRING \"abc d\"\n"},
        {"Edit name", SDL_BUTTON_LMASK, [](Variable&) {},
         {menu("Edit name"), {"Enter variable name:", typed("\b\b\b\b\b\b\bspeed x\n")}},
         "NAME speedx\nINTEGER 7\n"},
        {"Edit name left empty keeps the name", SDL_BUTTON_LMASK, [](Variable&) {},
         {menu("Edit name"), {"Enter variable name:", typed("\b\b\b\b\b\b\b\n")}},
         "NAME counter\nINTEGER 7\n"},
        {"Delete by a right click", SDL_BUTTON_RMASK, [](Variable&) {}, {menu("Delete")}, ""},
        {"CANCEL", SDL_BUTTON_LMASK, [](Variable&) {}, {menu("CANCEL")},
         "NAME counter\nINTEGER 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<Variable>& list = app->game->game_variables;
        list.clear();
        list.append(new Variable("counter", 7));
        list.append(new Variable("after", 1));
        // Each case sets counter's starting value before the click, since the entry dialog starts
        // from the variable's current value and type.
        c.start(*list.get(0));
        {
            ScriptedRunner runner(mouse, c.answers);
            // Left and right buttons both open the same line menu, as the cases' mixed buttons
            // show.
            click(S::game_variables_pane, 10, game_line(0), c.button);
        }
        std::string saved;
        // When "after" is first, counter was deleted and saved stays empty; otherwise counter's
        // record is written to a temporary file and read back.
        if (first_variable(list, "after") != list.get(0)) {
            std::FILE* file = std::tmpfile();
            list.get(0)->save(file);
            std::rewind(file);
            for (int ch; (ch = std::fgetc(file)) != EOF;) saved.push_back(char(ch));
            std::fclose(file);
        }
        EXPECT_EQ(saved, c.saved);
        // The line after it is still there, untouched.
        ASSERT_NE(first_variable(list, "after"), nullptr);
        EXPECT_EQ(first_variable(list, "after")->int_value, 1);
    }
}

TEST_F(VariablesPaneTest, clicks_beside_the_lines_open_nothing)
{
    app->game->game_variables.append(new Variable("counter", 7));
    const int value_right = 180 + text_width("7", font);
    // No answers are queued, so none of these clicks may open a dialog.
    ScriptedRunner runner(mouse, {});
    click(S::game_variables_pane, value_right + 2, game_line(0));
    click(S::game_variables_pane, 10, game_line(1));
    click(S::game_variables_pane, 10, 3 + font_height() + 1);  // under the script line
}

TEST_F(VariablesPaneTest, display_steps_through_the_modes_and_past_an_unknown_one)
{
    app->view = ViewMode::INTERFACE;
    app->interface_view.interface = ui;
    // Each click steps display_mode by one and wraps 5 back to 0; 7, above the range, also goes to
    // 0, while -3 just becomes -2.
    const std::pair<int, int> cases[] = {{0, 1}, {4, 5}, {5, 0}, {7, 0}, {-3, -2}};
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        ui->display_mode = before;
        ScriptedRunner runner(mouse, {});
        click(S::interface_variables_pane, 40, 6);
        EXPECT_EQ(ui->display_mode, after);
    }
    // Mode 6, one past the last mode, has no label.
    EXPECT_STREQ(display_mode_label(3), "SCALE UP");
    EXPECT_EQ(display_mode_label(6), nullptr);
}

TEST_F(VariablesPaneTest, the_interface_pane_without_an_interface_ignores_everything)
{
    app->view = ViewMode::INTERFACE;
    // Comparing the saved text before and after shows that no click changed the game, and no
    // dialog may open either.
    const std::string before = saved_text(*app->game, 0);
    ScriptedRunner runner(mouse, {});  // no dialog may open
    for (auto [cx, cy] : {std::pair{160, 46}, {40, 6}, {10, 25}, {10, font_height() + 49}})
        click(S::interface_variables_pane, cx, cy);
    EXPECT_EQ(saved_text(*app->game, 0), before);
}

TEST_F(VariablesPaneTest, script_lines_open_the_script_editor_on_their_slot_and_context)
{
    app->selection.map = map;
    app->selection.room = room;
    app->interface_view.interface = ui;
    Game& game = *app->game;
    game.state_scripts.push_back(std::make_unique<Action>());
    struct Case {
        const char* name;
        ViewMode view;
        PaneSlot slot;
        int cy;
        std::unique_ptr<Action>* script;
        ScriptContext context;
    };
    const int second_state = 25 + font_height() + 2 + 2;
    const Case cases[] = {
        {"game", ViewMode::GAME, S::game_variables_pane, 5, &game.game_script,
         ScriptContext::GAME},
        {"map", ViewMode::MAP, S::map_variables_pane, 5, &map->script, ScriptContext::MAP},
        {"room", ViewMode::ROOM, S::room_variables_pane, 5, &room->script, ScriptContext::ROOM},
        {"interface", ViewMode::INTERFACE, S::interface_variables_pane, 25, &ui->script,
         ScriptContext::INTERFACE},
        {"state 01", ViewMode::GAME, S::application_variables_pane, second_state,
         &game.state_scripts[1], ScriptContext::APPLICATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->view = c.view;
        const std::string before = saved_text(game, 0);
        int opened = 0;
        // Replaces the editor factory to check the request each line sends (its action slot, no
        // condition or value, its context and its owner) and to count openings.
        app->script_editor = [&](Application* owner, const ScriptEditorRequest& request,
                                 TTF_Font* f) {
            EXPECT_EQ(request.action, c.script);
            EXPECT_EQ(request.condition, nullptr);
            EXPECT_EQ(request.value, nullptr);
            EXPECT_EQ(request.context, c.context);
            EXPECT_EQ(owner, app.get());
            ++opened;
            return std::make_unique<ClosingDialog>(f);
        };
        {
            // The runner answers the closing editor by its title, and the inner scope ends the
            // runner before the checks.
            ScriptedRunner runner(mouse, {DialogAnswer("SCRIPT EDITOR", {}, {})});
            click(c.slot, 10, c.cy);
        }
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(saved_text(game, 0), before);  // this editor changes nothing
    }
}

TEST_F(VariablesPaneTest, add_and_sub_state_keep_the_other_scripts)
{
    auto& states = app->game->state_scripts;
    Action* first = states[0].get();
    ScriptedRunner runner(mouse, {});
    // SUB STATE at one state leaves one, so the list never drops to zero; after that, two ADDs
    // make three and a SUB takes the last away.
    click(S::application_variables_pane, 190, 11);  // SUB STATE at one state
    ASSERT_EQ(states.size(), 1u);
    click(S::application_variables_pane, 140, 11);  // ADD STATE
    Action* second = states.at(1).get();
    click(S::application_variables_pane, 140, 11);
    ASSERT_EQ(states.size(), 3u);
    click(S::application_variables_pane, 190, 11);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].get(), first);
    // The remaining states are the same objects as before, so removing a state does not rebuild
    // the others; the kept new state is empty (ActionKind::NONE).
    EXPECT_EQ(states[1].get(), second);
    EXPECT_EQ(states[1]->kind, ActionKind::NONE);
}

TEST_F(VariablesPaneTest, built_in_application_variables_keep_their_names)
{
    List<Variable>& list = app->game->application_variables;
    list.append(new Variable("mine", 1));
    // The eight built-ins come first with fps at index 2, so the user's "mine" is at index 8.
    const int fps = 2, mine = 8;
    ASSERT_TRUE(list.get(fps)->has_name("fps"));
    struct Case {
        const char* name;
        int line;
        std::vector<DialogAnswer> answers;
    };
    // Built-ins refuse renaming and deletion with a message but accept a new value: "\b\b50\n"
    // erases two characters and gives 50. Renaming "mine" to "state" (four backspaces clear it)
    // makes it protected, so its deletion is refused.
    const Case cases[] = {
        {"rename fps", fps,
         {{"Choose action:", {}, {"Edit name"}},
          {"Cannot rename this variable", {}, {"Accept"}}}},
        {"delete fps", fps,
         {{"Choose action:", {}, {"Delete"}}, {"Cannot delete this variable", {}, {"Accept"}}}},
        {"set fps", fps,
         {{"Choose action:", {}, {"Integer value"}}, {"Enter initial value:", typed("\b\b50\n")}}},
        // A user variable given a built-in name is protected from then on.
        {"rename mine to state", mine,
         {{"Choose action:", {}, {"Edit name"}}, {"Enter variable name:", typed("\b\b\b\bstate\n")}}},
        {"delete it", mine,
         {{"Choose action:", {}, {"Delete"}}, {"Cannot delete this variable", {}, {"Accept"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRunner runner(mouse, c.answers);
        click(S::application_variables_pane, 10, app_line(c.line));
    }
    // Nine variables remain, so nothing was deleted.
    EXPECT_EQ(list.length(), 9);
    EXPECT_EQ(list.get(fps)->int_value, 50);
    EXPECT_TRUE(list.get(fps)->has_name("fps"));
    EXPECT_TRUE(list.get(mine)->has_name("state"));
}

}  // namespace
}  // namespace qrv2::test
