/*
 * Exercises the interface list panel through scripted mouse presses and dialog answers. It covers
 * the interface list and its right-press menu for duplicating, deleting and renaming; the NEW,
 * plane, MODE and GRID buttons; and the size entries. It also covers the clipboard flow, in which
 * COPY and CLEAR go through a plane dialog and PASTE asks two menus in turn. Each ScriptedRunner
 * supplies its answers in order to the dialogs opened while it lives, so its scope bounds the
 * interaction it scripts. Many changes show in the panel or the current interface only after a
 * further sample step, which the tests take explicitly.
 */
#include "editor/level/InterfaceListPanel.h"

#include "editor/shell/Application.h"
#include "editor/ui/PlaneDialog.h"
#include "model/script/Variable.h"
#include "tests/editor/level/interface_view_fixture.h"

#include <set>

namespace qrv2::test {
namespace {

// The panel's slot in the shell, used for every press and step below.
constexpr PaneSlot panel_slot = PaneSlot::interface_list_panel;

// What an interface's planes hold: one word per placement, plane by plane.
std::vector<std::string> placements(const Interface& ui, int planes = 16)
{
    std::vector<std::string> out;
    for (int p = 0; p < planes; ++p) {
        for (auto* n = ui.tile_placements[p].first(); n; n = n->next())
            out.push_back(std::to_string(p) + " tile " + std::to_string(n->item()->x) + "," +
                          std::to_string(n->item()->y));
        for (auto* n = ui.object_placements[p].first(); n; n = n->next())
            out.push_back(std::to_string(p) + " " + n->item()->type->name + " " +
                          std::to_string(n->item()->x) + "," + std::to_string(n->item()->y));
    }
    return out;
}

class InterfaceListPanelTest : public InterfaceViewTest {
public:
    InterfaceListPanel& panel() { return interface_list_panel(*app); }
    // A press on line i of the interface list.
    void press_line(int i, Uint8 button = SDL_BUTTON_LMASK)
    {
        click(panel_slot, 114 + 5, 24 + 2 + i * (font_height() + 2) + 2, button);
    }
    void choose(int i)
    {
        press_line(i);
        // Fails the test at once if the press did not make line i's interface current.
        ASSERT_EQ(app->interface_view.interface, app->game->interfaces.get(i));
    }
    Interface* add_interface(const char* name)
    {
        auto* made = new Interface(name, app->game.get());
        app->game->interfaces.append(made);
        return made;
    }
    // The plane dialog's answer: marks the planes, then presses label.
    static DialogAnswer planes(std::vector<int> marked, const char* label)
    {
        // The callback marks the given check-list lines before the labelled button is pressed, so
        // only those planes take part.
        return DialogAnswer("", {}, {label}, [marked](Dialog& d) {
            for (int p : marked) static_cast<PlaneDialog&>(d).check_list->mark_at(p);
            return true;
        });
    }
    static DialogAnswer menu(const char* choice)
    {
        // Answers an action menu titled "Choose action:" by choosing the given entry.
        return DialogAnswer("Choose action:", {}, {choice});
    }
};

TEST_F(InterfaceListPanelTest, new_makes_numbered_interfaces_and_leaves_none_current)
{
    // An interface is current beforehand, so the test shows that NEW clears it.
    choose(0);
    press_button(panel_slot, "NEW");
    EXPECT_EQ(app->interface_view.interface, nullptr);
    EXPECT_EQ(panel().interface_box->selected_index(), -1);
    // The second name gets a _1 suffix because the first is taken.
    press_button(panel_slot, "NEW");
    EXPECT_EQ(interface_names(*app->game),
              (std::vector<std::string>{"hud", "new_interf", "new_interf_1"}));
    const Interface& made = *app->game->interfaces.get(2);
    // A new interface is 640 x 480 with two planes.
    EXPECT_EQ(made.width, 640);
    EXPECT_EQ(made.height, 480);
    EXPECT_EQ(made.plane_count, 2);
    EXPECT_EQ(app->interface_view.interface, nullptr);
    // After both presses, the panel's name list mirrors the game's.
    EXPECT_EQ(texts_of(panel().interface_names), interface_names(*app->game));
}

TEST_F(InterfaceListPanelTest, duplicate_makes_numbered_deep_copies)
{
    Tile* green = new_tile(8, 8);
    place(ui, 0, green, 3, 4);
    ObjectPlacement* original = place(ui, 1, type, 5, 6);
    // The source has a tile, an object on another plane and a variable, so each copied part can be
    // checked.
    ui->variables.append(new Variable("score", 7));
    for (int round = 0; round < 2; ++round) {
        ScriptedRunner runner(mouse, {menu("Duplicate")});
        press_line(0, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(interface_names(*app->game),
              (std::vector<std::string>{"hud", "interf copy", "interf copy_1"}));
    for (int i = 1; i <= 2; ++i) {
        Interface& copy = *app->game->interfaces.get(i);
        EXPECT_EQ(placements(copy), placements(*ui));
        const ObjectPlacement& object = *copy.object_placements[1].get(0);
        // Each copy's object is a new one, with its own id and pointing back to its copy, and the
        // variable list holds new entries.
        EXPECT_NE(&object, original);
        EXPECT_NE(object.id, original->id);
        EXPECT_EQ(object.interface, &copy);
        EXPECT_NE(copy.variables.get(0), ui->variables.get(0));
    }
    EXPECT_EQ(app->interface_view.interface, nullptr) << "a right press selects nothing";
}

TEST_F(InterfaceListPanelTest, deleting_the_current_interface_makes_the_next_one_current)
{
    Interface* second = add_interface("second");
    Interface* third = add_interface("third");
    // The second interface is made current, then deleted through its own line.
    choose(1);
    {
        ScriptedRunner runner(mouse, {menu("Delete")});
        press_line(1, SDL_BUTTON_RMASK);
    }
    // A step lets the panel see the deletion and make the next line current.
    sample(panel_slot, 0, 0, 0);
    EXPECT_EQ(interface_names(*app->game), (std::vector<std::string>{"hud", "third"}));
    EXPECT_EQ(app->interface_view.interface, third);
    EXPECT_EQ(panel().interface_box->selected_text(), std::string("third"));
    (void)second;
    // The last one: none is current, and none becomes current when the
    // list grows again.
    {
        ScriptedRunner runner(mouse, {menu("Delete"), menu("Duplicate")});
        press_line(1, SDL_BUTTON_RMASK);
        sample(panel_slot, 0, 0, 0);
        // With nothing after it, deleting the last line leaves no interface current.
        EXPECT_EQ(app->interface_view.interface, nullptr);
        press_line(0, SDL_BUTTON_RMASK);
    }
    sample(panel_slot, 0, 0, 0);
    EXPECT_EQ(interface_names(*app->game), (std::vector<std::string>{"hud", "interf copy"}));
    EXPECT_EQ(app->interface_view.interface, nullptr);
    // The duplicate becomes neither current nor selected.
    EXPECT_EQ(panel().interface_box->selected_index(), -1);
}

TEST_F(InterfaceListPanelTest, edit_name_renames_the_line_pressed)
{
    add_interface("second");
    // A 200-character name, longer than the name entry keeps once edited.
    const std::string long_name(200, 'q');
    replace_text(&ui->name, long_name.c_str());
    struct Case {
        int line;
        std::string keys;
        std::string after;
    };
    // Six backspaces erase "second" before "menu" is typed. Enter alone keeps the long name whole,
    // while typing x leaves only the first 128 characters and no x.
    const Case cases[] = {{1, "\b\b\b\b\b\bmenu\n", "menu"},
                          {0, "\n", long_name},
                          {0, "x\n", std::string(128, 'q')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        {
            ScriptedRunner runner(
                mouse, {menu("Edit name"), DialogAnswer("Enter interface name:", typed(c.keys))});
            press_line(c.line, SDL_BUTTON_RMASK);
        }
        sample(panel_slot, 0, 0, 0);
        EXPECT_EQ(std::string(app->game->interfaces.get(c.line)->name), c.after);
        // The panel's copy of the name is refreshed too.
        EXPECT_EQ(std::string(panel().interface_names.get(c.line)), c.after);
    }
}

TEST_F(InterfaceListPanelTest, plane_buttons_keep_the_count_and_the_edited_plane_in_range)
{
    Tile* green = new_tile(8, 8);
    struct Case {
        const char* name;
        int count, plane;
        const char* button;
        int count_after, plane_after;
    };
    // Each row gives the count and edited plane before, the button, and both after. ADD stops at
    // 16. SUB drops the top plane and pulls the edited plane below the new count, never under 0.
    // EDITING steps to the next plane, wraps to 0, and stays 0 with no planes.
    const Case cases[] = {
        {"ADD", 2, 0, "ADD", 3, 0},
        {"ADD stops at 16", 16, 3, "ADD", 16, 3},
        {"SUB of the edited plane pulls it back", 2, 1, "SUB", 1, 0},
        {"SUB below the edited plane", 4, 1, "SUB", 3, 1},
        {"SUB of the last plane", 1, 0, "SUB", 0, 0},
        {"SUB of none", 0, 0, "SUB", 0, 0},
        {"EDITING", 3, 0, "EDITING", 3, 1},
        {"EDITING wraps", 3, 2, "EDITING", 3, 0},
        {"EDITING without planes", 0, 0, "EDITING", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->plane_count = c.count;
        app->interface_view.interface_editing.plane = c.plane;
        // Every one of the sixteen planes gets a tile and an object, including planes above the
        // count, so the checks show which plane SUB empties.
        for (int p = 0; p < 16; ++p) {
            ui->tile_placements[p].clear();
            ui->object_placements[p].clear();
            place(ui, p, green, p, p);
            place(ui, p, type, p, p);
        }
        choose(0);
        press_button(panel_slot, c.button);
        EXPECT_EQ(ui->plane_count, c.count_after);
        EXPECT_EQ(app->interface_view.interface_editing.plane, c.plane_after);
        // SUB empties the plane it drops; nothing else changes.
        for (int p = 0; p < 16; ++p) {
            // Only SUB with at least one plane drops anything, and then only the plane at index
            // count − 1.
            const bool dropped = std::string(c.button) == "SUB" && c.count > 0 && p == c.count - 1;
            EXPECT_EQ(ui->tile_placements[p].length(), dropped ? 0 : 1) << p;
            EXPECT_EQ(ui->object_placements[p].length(), dropped ? 0 : 1) << p;
        }
        // The check list follows the count, every line marked.
        sample(panel_slot, 0, 0, 0);
        EXPECT_EQ(panel().plane_names.length(), c.count_after);
        for (int p = 0; p < c.count_after; ++p) EXPECT_TRUE(panel().is_plane_shown(p)) << p;
    }
}

TEST_F(InterfaceListPanelTest, the_edited_plane_stays_within_the_count_of_the_interface_chosen)
{
    Interface* small = add_interface("small");
    small->plane_count = 2;
    // The first interface has four planes and the second two, so an edited plane of 3 does not fit
    // the second.
    ui->plane_count = 4;
    choose(0);
    app->interface_view.interface_editing.plane = 3;
    choose(1);
    // Choosing the smaller interface clamps the edited plane to its last, 1.
    EXPECT_EQ(app->interface_view.interface_editing.plane, 1);
    // The canvas edits that plane: an ERASE press takes its object.
    place(small, 1, new_type("box", ObjectKind::STANDARD, new_tile(8, 8)), 10, 10);
    app->interface_view.interface_editing.edit_mode = EditMode::ERASE;
    // Interface point 12,12 on the canvas, inside the 8 x 8 box placed at 10,10.
    click(PaneSlot::interface_canvas, 2 + 12, 2 + 12);
    EXPECT_EQ(small->object_placements[1].length(), 0);
    small->plane_count = 0;
    sample(panel_slot, 0, 0, 0);
    // With no planes left, a step clamps the edited plane to 0.
    EXPECT_EQ(app->interface_view.interface_editing.plane, 0);
}

TEST_F(InterfaceListPanelTest, mode_and_grid_step_around_without_an_interface)
{
    using M = EditMode;
    // MODE cycles through the four modes and back to ERASE.
    const std::pair<M, M> modes[] = {
        {M::ERASE, M::REGION}, {M::REGION, M::MODIFY}, {M::MODIFY, M::DRAG}, {M::DRAG, M::ERASE}};
    for (auto [before, after] : modes) {
        app->interface_view.interface_editing.edit_mode = before;
        press_button(panel_slot, "MODE");
        EXPECT_EQ(app->interface_view.interface_editing.edit_mode, after);
    }
    // GRID steps through 0..5 and wraps to 0 after 5.
    const std::pair<int, int> grids[] = {{0, 1}, {4, 5}, {5, 0}};
    for (auto [before, after] : grids) {
        app->interface_view.interface_editing.grid = before;
        press_button(panel_slot, "GRID");
        EXPECT_EQ(app->interface_view.interface_editing.grid, after);
    }
    // Values outside the four modes, like grid 6 below, get empty labels.
    const std::pair<M, const char*> mode_labels[] = {
        {M(0), ""},        {M::ERASE, "ERASE"}, {M::REGION, "REGION"}, {M::MODIFY, "MODIFY"},
        {M::DRAG, "DRAG"}, {M(6), ""}};
    for (auto [mode, label] : mode_labels) EXPECT_STREQ(edit_mode_label(mode), label);
    const char* const grid_labels[] = {"1x1", "2x2", "4x4", "8x8", "16x16", "32x32", ""};
    for (int grid = 0; grid <= 6; ++grid) EXPECT_STREQ(grid_label(grid), grid_labels[grid]);
}

TEST_F(InterfaceListPanelTest, a_press_on_the_size_rows_opens_each_entry_it_lies_in)
{
    // The DY row starts font_height() below y 94, so with a font taller than 10 pixels, y 104
    // falls in both rows.
    ASSERT_GT(font_height(), 10);  // the DX and DY rows overlap
    choose(0);
    // Three backspaces remove the digits of 640 or 480 before 320 is typed.
    const DialogAnswer width("Enter interface width:", typed("\b\b\b320\n"));
    const DialogAnswer height("Enter interface height:", typed("\b\b\b320\n"));
    struct Case {
        const char* name;
        int y;
        std::vector<DialogAnswer> entries;
        int width, height;
    };
    const Case cases[] = {
        {"DX", 95, {width}, 320, 480},
        {"where both rows lie, the upper first", 104, {width, height}, 320, 320},
        {"DY", 94 + font_height(), {height}, 640, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->width = 640;
        ui->height = 480;
        {
            ScriptedRunner runner(mouse, c.entries);
            click(panel_slot, 165, c.y);
            // As many dialogs were shown as were scripted, so no other entry opened.
            EXPECT_EQ(runner.seen.size(), c.entries.size());
        }
        EXPECT_EQ(ui->width, c.width);
        EXPECT_EQ(ui->height, c.height);
    }
    ScriptedRunner runner(mouse, {});
    // A press right of the widest DX text opens nothing; the runner has no answers to give.
    click(panel_slot, 160 + text_width("DX: 999999", font) + 1, 100);
}

TEST_F(InterfaceListPanelTest, copy_then_paste_replacing_single_leaves_exactly_the_copies)
{
    Tile* green = new_tile(8, 8);
    Interface* target = add_interface("target");
    place(ui, 0, green, 1, 2);
    place(ui, 1, type, 3, 4);
    place(ui, 1, green, 5, 6);
    place(target, 0, type, 50, 50);
    place(target, 5, green, 60, 60);  // above the count: emptied too
    choose(0);
    {
        // Marks planes 0 and 1 in the plane dialog and copies them.
        ScriptedRunner runner(mouse, {planes({0, 1}, "Copy")});
        press_button(panel_slot, "COPY");
    }
    choose(1);
    {
        // The first menu picks replacing and the second a single paste.
        ScriptedRunner runner(mouse, {menu("Paste replacing"), menu("Paste single")});
        press_button(panel_slot, "PASTE");
    }
    // The target is emptied on every plane, then holds exactly the copies.
    EXPECT_EQ(placements(*target), placements(*ui));
    const ObjectPlacement& pasted = *target->object_placements[1].get(0);
    // Pasted objects are new: they have their own ids and point to the target.
    EXPECT_NE(pasted.id, ui->object_placements[1].get(0)->id);
    EXPECT_EQ(pasted.interface, target);
    // PASTE leaves the clipboard as it was: pasting over adds the same again.
    {
        ScriptedRunner runner(mouse, {menu("Paste over"), menu("Paste single")});
        press_button(panel_slot, "PASTE");
    }
    // Three placements from the first paste plus three more from pasting over.
    EXPECT_EQ(placements(*target).size(), 6u);
}

TEST_F(InterfaceListPanelTest, copy_of_unmarked_planes_empties_the_clipboard_planes_below_the_count)
{
    Tile* green = new_tile(8, 8);
    place(ui, 0, green, 1, 1);
    place(ui, 1, green, 2, 2);
    place(&app->interface_view.interface_clipboard, 0, green, 9, 9);
    place(&app->interface_view.interface_clipboard, 7, green, 7, 7);  // above the count: kept
    choose(0);
    {
        // Only plane 1 is marked in the plane dialog.
        ScriptedRunner runner(mouse, {planes({1}, "Copy")});
        press_button(panel_slot, "COPY");
    }
    // Plane 0 is below the interface's count but unmarked, so it is emptied; plane 1 holds the
    // copy.
    EXPECT_EQ(placements(app->interface_view.interface_clipboard),
              (std::vector<std::string>{"1 tile 2,2", "7 tile 7,7"}));
}

TEST_F(InterfaceListPanelTest, paste_pattern_tiles_the_interface_with_the_clipboard_box)
{
    Tile* wide = new_tile(32, 16);
    // The clipboard's only item is a 32 x 16 tile at 10,10, so the box it spans is 32 x 16.
    place(&app->interface_view.interface_clipboard, 0, wide, 10, 10);
    choose(0);
    {
        ScriptedRunner runner(mouse, {menu("Paste over"), menu("Paste pattern")});
        press_button(panel_slot, "PASTE");
    }
    std::set<std::pair<int, int>> at;
    for (auto* n = ui->tile_placements[0].first(); n; n = n->next())
        at.insert({n->item()->x, n->item()->y});
    // 600 copies fill 20 columns of 32 and 30 rows of 16, all at distinct spots. They start at 0,0
    // rather than the box's 10,10 and end at 608,464.
    EXPECT_EQ(ui->tile_placements[0].length(), 600);
    EXPECT_EQ(at.size(), 600u);
    EXPECT_EQ(*at.begin(), std::make_pair(0, 0));
    EXPECT_EQ(*at.rbegin(), std::make_pair(608, 464));
    EXPECT_TRUE(at.count({32, 16}));
}

TEST_F(InterfaceListPanelTest, paste_pattern_pastes_nothing_without_a_measurable_box)
{
    struct Case {
        const char* name;
        std::function<void(InterfaceListPanelTest&)> fill;
    };
    // Three clipboards with no box to repeat: only frameless TEXT objects, a type with an empty
    // first slot, or nothing at all.
    const Case cases[] = {
        {"frameless TEXT objects",
         [](InterfaceListPanelTest& t) {
             ObjectType* text = t.new_frameless_type("label", ObjectKind::TEXT);
             t.place(&t.app->interface_view.interface_clipboard, 0, text, 0, 0);
             t.place(&t.app->interface_view.interface_clipboard, 1, text, 40, 40);
         }},
        {"a type whose first slot is empty",
         [](InterfaceListPanelTest& t) {
             t.place(&t.app->interface_view.interface_clipboard, 0,
                     t.new_type("hollow", ObjectKind::STANDARD, nullptr), 0, 0);
         }},
        {"an empty clipboard", [](InterfaceListPanelTest&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the clipboard's objects between rows; the rows place no tiles.
        for (int p = 0; p < 16; ++p)
            app->interface_view.interface_clipboard.object_placements[p].clear();
        c.fill(*this);
        choose(0);
        {
            ScriptedRunner runner(mouse, {menu("Paste over"), menu("Paste pattern")});
            press_button(panel_slot, "PASTE");
        }
        // The interface stays empty in each case.
        EXPECT_TRUE(placements(*ui).empty());
    }
}

TEST_F(InterfaceListPanelTest, clipboard_survives_the_deletion_of_what_it_copied)
{
    Tile* green = new_tile(8, 8);
    ObjectType* text = new_frameless_type("label", ObjectKind::TEXT);
    Interface* source = add_interface("source");
    place(source, 0, green, 1, 1);
    place(source, 0, text, 2, 2);
    choose(1);
    {
        // Copies plane 0 of the source, then clears plane 0 there.
        ScriptedRunner runner(mouse, {planes({0}, "Copy"), planes({0}, "Clear")});
        press_button(panel_slot, "COPY");
        press_button(panel_slot, "CLEAR");
    }
    EXPECT_TRUE(placements(*source).empty());
    app->delete_tile(green);  // no longer placed: deleted, and dropped from the clipboard
    {
        ScriptedRunner runner(mouse, {menu("Delete")});
        press_line(1, SDL_BUTTON_RMASK);  // the source interface goes too
    }
    choose(0);
    {
        ScriptedRunner runner(mouse, {menu("Paste over"), menu("Paste single")});
        press_button(panel_slot, "PASTE");
    }
    // Only the text object is left in the clipboard, and it is pasted at its copied position.
    ASSERT_EQ(placements(*ui), (std::vector<std::string>{"0 label 2,2"}));
    const ObjectPlacement& pasted = *ui->object_placements[0].get(0);
    EXPECT_EQ(pasted.interface, ui);
    int x0, y0, x1, y1;
    pasted.text_bounds(&x0, &y0, &x1, &y1);  // reads its interface's game
    // Drawing reaches the pasted object too, after its source interface and tile are gone.
    app->draw(screen);
}

TEST_F(InterfaceListPanelTest, cancelled_menus_paste_nothing_but_replacing_has_emptied)
{
    Tile* green = new_tile(8, 8);
    place(&app->interface_view.interface_clipboard, 0, green, 1, 1);
    place(ui, 0, green, 5, 5);
    choose(0);
    {
        ScriptedRunner runner(mouse, {menu("CANCEL")});
        press_button(panel_slot, "PASTE");
    }
    // Cancelling the first menu leaves the interface as it was.
    EXPECT_EQ(placements(*ui), (std::vector<std::string>{"0 tile 5,5"}));
    {
        ScriptedRunner runner(mouse, {menu("Paste replacing"), menu("CANCEL")});
        press_button(panel_slot, "PASTE");
    }
    // Replacing empties the interface as soon as it is chosen, so cancelling the second menu
    // leaves it empty.
    EXPECT_TRUE(placements(*ui).empty());
}

TEST_F(InterfaceListPanelTest, a_loaded_game_leaves_no_interface_current)
{
    choose(0);
    auto loaded = std::make_unique<Game>();
    loaded->interfaces.append(new Interface("other", loaded.get()));
    // A new game with one interface replaces the application's game while an interface is current.
    app->replace_game(std::move(loaded));
    app->view = ViewMode::INTERFACE;
    // A step in interface view lets the panel see the new game.
    sample(panel_slot, 0, 0, 0);
    EXPECT_EQ(app->interface_view.interface, nullptr);
    EXPECT_EQ(texts_of(panel().interface_names), (std::vector<std::string>{"other"}));
    // Choosing from the new list works, as choose's own assertion checks.
    choose(0);
}

}  // namespace
}  // namespace qrv2::test
