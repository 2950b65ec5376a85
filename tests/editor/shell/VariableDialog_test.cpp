/*
 * Tests the variable picker dialog: which names each scope button lists for a given mix of object
 * type, room, map and interface, and how list presses select or clear a name. It also checks how
 * ACCEPT, CANCEL and scope buttons end or reset a choice, and how the selection is drawn. The
 * fixture builds a game with names repeated across rooms, maps, interfaces and object types. Each
 * case opens a fresh dialog, drives it one loop step at a time with a fake mouse, and reads the
 * pane's scope, names and selected text directly.
 */
#include "editor/shell/VariableDialog.h"

#include "foundation/drawing.h"
#include "model/script/Variable.h"
#include "tests/editor/shell/shell_fixture.h"

#include <cstring>

namespace qrv2::test {
namespace {

// Copies a list of names into strings in list order, so a whole list compares with one EXPECT_EQ
// and prints readably when it fails.
std::vector<std::string> texts(const List<char>& list)
{
    std::vector<std::string> out;
    for (auto* node = list.first(); node; node = node->next()) out.push_back(node->item());
    return out;
}

// Each name becomes a new variable with value 1, appended at the end; a repeated name gives
// repeated entries, which several cases rely on.
void add_variables(List<Variable>& list, std::initializer_list<const char*> names)
{
    for (const char* name : names) list.append(new Variable(name, 1));
}

// The picker at (100, 100), 300 x 300, driven step by step as its modal
// loop drives it, over a game of two maps of rooms, two interfaces and two
// object types.
class VariableDialogTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        Game& game = *app->game;
        add_variables(map->variables, {"m1"});
        // "shared" sits in this room and in the second room of the same map, and r3 sits in a room
        // of the other map, so ROOM listings show whether repeats and other maps' rooms are
        // included.
        add_variables(room->variables, {"r1", "shared"});
        Room* second_room = new Room(map, 4, 4);
        map->rooms.append(second_room);
        add_variables(second_room->variables, {"shared"});
        other_map = new Map("other", &game);
        game.maps.append(other_map);
        add_variables(other_map->variables, {"m2"});
        Room* far_room = new Room(other_map, 4, 4);
        other_map->rooms.append(far_room);
        add_variables(far_room->variables, {"r3"});
        add_variables(ui->variables, {"score", "lives"});
        menu = new Interface("menu", &game);
        game.interfaces.append(menu);
        // menu holds "score" twice while ui holds it once, which tells "repeats kept" apart from
        // "shared names once".
        add_variables(menu->variables, {"score", "score"});
        // crate_v is on both object types, so the FOREIGN list must show it only once.
        add_variables(type->variables, {"energy", "crate_v"});
        ObjectType* ball = new ObjectType("ball");
        game.object_types.append(ball);
        add_variables(ball->variables, {"crate_v", "ball_v"});
    }

    void open(ObjectType* t, Room* r, Map* m, Interface* i)
    {
        // The position and size match what press_list and the pixel checks assume: the list
        // content starts 85 right of and 10 below the dialog's corner.
        dialog = std::make_unique<VariableDialog>(100, 100, 300, 300, app.get(), t, r, m,
                                                  app->game.get(), i, font);
        // Runs one idle loop step, so cases that press nothing still check the dialog after a step
        // of its loop.
        step(0, 0, 0);
    }
    // One step of the dialog's loop with the mouse at screen (mx, my).
    bool step(int mx, int my, Uint8 held)
    {
        return run_step(*dialog, mouse, mx, my, held, screen);
    }
    // A press and release; false when the dialog closed.
    bool press(int mx, int my, Uint8 button = SDL_BUTTON_LMASK)
    {
        // The && stops at the first step that returns false, so once a press closes the dialog no
        // further step runs on it.
        return step(mx, my, 0) && step(mx, my, button) && step(mx, my, 0);
    }
    // A press at content point (cx, cy) of the list, which fits its area.
    bool press_list(int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        // Content point (20, 17) lands at screen (205, 127); row_y(0) is 17 and row_y(3) is 47,
        // each 4 below its row's top at 13 + 10 * row, past a heading 13 tall.
        return press(100 + 85 + cx, 100 + 10 + cy, button);
    }
    bool press_button(const char* label)
    {
        for (auto* node = dialog->buttons.first(); node; node = node->next())
            if (std::strcmp(node->item()->label, label) == 0)
                return press(100 + node->item()->x + 5, 100 + node->item()->y + 5);
        // An unknown label fails the test and returns false, which callers wrapped in ASSERT_TRUE
        // turn into a stop.
        ADD_FAILURE() << "no button " << label;
        return false;
    }
    std::string selected() const
    {
        const char* text = dialog->pane->selected;
        // A null selection maps to "(none)", so cases can compare against a plain string.
        return text ? text : "(none)";
    }
    // The content y of a name's row.
    static int row_y(int row) { return 13 + 10 * row + 4; }

    Map* other_map = nullptr;
    Interface* menu = nullptr;
    std::unique_ptr<VariableDialog> dialog;
};

TEST_F(VariableDialogTest, each_scope_lists_its_names_for_the_context)
{
    // The built-in object names, 86 of them according to the checks at the end, begin the FOREIGN
    // list.
    std::vector<std::string> builtins(builtin_object_names,
                                      builtin_object_names + builtin_object_name_count);
    std::vector<std::string> foreign = builtins;
    foreign.insert(foreign.end(), {"crate_v", "ball_v"});
    // APPLICATION lists these four fixed names first, then every application variable of the game
    // in list order.
    std::vector<std::string> application = {"music_volume", "sfx_volume", "music_priority",
                                            "music_playing"};
    for (auto* node = app->game->application_variables.first(); node; node = node->next())
        application.push_back(node->item()->name());
    List<char> crate_names;
    // The OBJECT list for a type is whatever the type itself reports, so the case expects exactly
    // that list.
    type->variable_names(crate_names);

    struct Case {
        const char* name;
        const char* scope;  // the button pressed, or null for the list it opens on
        bool with_type, with_room, with_map, with_interface;
        // Expected shown_scope values: 0 OBJECT, 1 ROOM, 2 MAP, 3 GAME, 4 FOREIGN, 5 INTERFACE, 6
        // APPLICATION.
        int shown;
        std::vector<std::string> names;
    };
    // The context arguments decide each list. With a type, ROOM lists every room's names ("shared"
    // twice, then r3 from the other map); with only a room it lists that room's; with neither it
    // lists nothing. With a room, MAP lists every map; with a map alone, only that map.
    const Case cases[] = {
        {"opens on OBJECT, nothing without a type", nullptr, false, true, true, true, 0, {}},
        {"OBJECT of a type: its names, user ones last", nullptr, true, false, false, false, 0,
         texts(crate_names)},
        {"ROOM with a type: every room, repeats kept", "ROOM", true, true, true, false, 1,
         {"r1", "shared", "shared", "r3"}},
        {"ROOM with a room: that room's", "ROOM", false, true, true, false, 1, {"r1", "shared"}},
        {"ROOM without context", "ROOM", false, false, true, false, 1, {}},
        {"MAP with a room: every map", "MAP", false, true, true, false, 2, {"m1", "m2"}},
        {"MAP with a map alone: that map's", "MAP", false, false, true, false, 2, {"m1"}},
        {"MAP without context", "MAP", false, false, false, false, 2, {}},
        {"GAME without game variables", "GAME", false, false, false, false, 3, {"game_cycle"}},
        {"INTERFACE without one: shared names once", "INTERFACE", false, false, false, false, 5,
         {"score", "lives", "interf_focusing_x", "interf_focusing_y"}},
        {"INTERFACE with one: its names, repeats kept", "INTERFACE", false, false, false, true,
         5, {"score", "score", "interf_focusing_x", "interf_focusing_y"}},
        {"FOREIGN: built-ins, then user names once", "FOREIGN", false, false, false, false, 4,
         foreign},
        {"APPLICATION", "APPLICATION", true, true, true, true, 6, application},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh dialog that replaces the previous one, so no selection or scope
        // carries over.
        open(c.with_type ? type : nullptr, c.with_room ? room : nullptr, c.with_map ? map : nullptr,
             c.with_interface ? menu : nullptr);
        if (c.scope) {
            ASSERT_TRUE(press_button(c.scope));
        }
        EXPECT_EQ(dialog->pane->shown_scope, c.shown);
        EXPECT_EQ(texts(dialog->pane->names), c.names);
    }
    // These pin the built-in table's size and both ends, so FOREIGN's expected list is checked
    // against a known table.
    EXPECT_EQ(builtins.size(), 86u);
    EXPECT_EQ(builtins.front(), "state");
    EXPECT_EQ(builtins.back(), "menu_selected");
}

TEST_F(VariableDialogTest, game_lists_the_game_variables_before_game_cycle)
{
    // Repeated game variables stay repeated and come before the fixed game_cycle entry.
    add_variables(app->game->game_variables, {"level", "level"});
    open(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(press_button("GAME"));
    EXPECT_EQ(texts(dialog->pane->names),
              (std::vector<std::string>{"level", "level", "game_cycle"}));
}

TEST_F(VariableDialogTest, presses_select_names_and_the_buttons_close_with_or_without_them)
{
    struct Case {
        const char* name;
        std::function<bool(VariableDialogTest&)> act;  // false: the dialog closed
        bool open;
        std::string selected;
    };
    // Every case starts on the ROOM list r1, shared, shared, r3 at rows 0 to 3. Row 4 at y 57 is
    // past the last name, and x 12 versus x 13 marks the left edge of a name's hit area.
    const Case cases[] = {
        {"a left press selects its row",
         [](VariableDialogTest& t) { return t.press_list(20, row_y(3)); }, true, "r3"},
        {"a right press too",
         [](VariableDialogTest& t) { return t.press_list(20, row_y(1), SDL_BUTTON_RMASK); },
         true, "shared"},
        {"the heading stands for the first row",
         [](VariableDialogTest& t) { return t.press_list(20, 1); }, true, "r1"},
        {"ACCEPT keeps the name",
         [](VariableDialogTest& t) { return t.press_list(20, row_y(3)) && t.press_button("ACCEPT"); },
         false, "r3"},
        {"CANCEL drops it",
         [](VariableDialogTest& t) { return t.press_list(20, row_y(3)) && t.press_button("CANCEL"); },
         false, "(none)"},
        {"a scope button clears it",
         [](VariableDialogTest& t) { return t.press_list(20, row_y(0)) && t.press_button("ROOM"); },
         true, "(none)"},
        {"a press below the last name clears it",
         [](VariableDialogTest& t) { return t.press_list(20, row_y(0)) && t.press_list(20, row_y(4)); },
         true, "(none)"},
        {"a press left of x 13 clears it",
         [](VariableDialogTest& t) { return t.press_list(20, row_y(0)) && t.press_list(12, row_y(0)); },
         true, "(none)"},
        {"x 13 is on the name",
         [](VariableDialogTest& t) { return t.press_list(13, row_y(0)); }, true, "r1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(type, room, map, nullptr);
        ASSERT_TRUE(press_button("ROOM"));  // r1, shared, shared, r3
        // act returns false only when a press closed the dialog; ACCEPT and CANCEL close it, and
        // selected() then shows whether the name survived.
        EXPECT_EQ(c.act(*this), c.open);
        EXPECT_EQ(selected(), c.selected);
        // The scope stays ROOM in every case, whether the dialog closed or ROOM was pressed again.
        EXPECT_EQ(dialog->pane->shown_scope, 1);
    }
}

TEST_F(VariableDialogTest, every_row_of_the_selected_text_gets_the_red_bar)
{
    open(type, nullptr, nullptr, nullptr);
    ASSERT_TRUE(press_button("ROOM"));
    // The selection is a text, so selecting one "shared" row should bar both rows that hold that
    // text.
    ASSERT_TRUE(press_list(20, row_y(1)));  // the first "shared"
    // The screen is cleared to black first, so any pixel the draw leaves untouched reads 0.
    SDL_FillRect(screen, nullptr, 0);
    dialog->draw(screen, dialog->x, dialog->y, dialog->w, dialog->h);
    // Maps list content points to screen points with the same 85, 10 offset that press_list uses.
    auto pixel = [&](int cx, int cy) { return get_pixel(screen, 100 + 85 + cx, 100 + 10 + cy); };
    // The bar starts at x 0 of the list, left of the text at x 10.
    ASSERT_LE(font_height(), 13);
    EXPECT_EQ(pixel(1, 14), 0u);         // r1: no bar
    EXPECT_EQ(pixel(1, 24), 0xFF0000u);  // shared
    EXPECT_EQ(pixel(1, 40), 0xFF0000u);  // shared again
    EXPECT_EQ(pixel(1, 53), 0u);         // r3
    // The frame around the black list area.
    EXPECT_EQ(get_pixel(screen, 100, 100), 127u);
    EXPECT_EQ(get_pixel(screen, 100 + 50, 100 + 200), 255u);
    EXPECT_EQ(get_pixel(screen, 100 + 250, 100 + 200), 0u);
}

}  // namespace
}  // namespace qrv2::test
