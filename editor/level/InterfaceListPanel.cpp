/*
 * Runs the interface list, plane controls, size entries and plane clipboard for the INTERFACE
 * view. interface_names is a cache of the game's interface names, rebuilt whenever it is empty.
 * Every cycle turns the list box's selected index into the Application's current interface, so
 * rename, delete, duplicate and new only clear the names to refresh the list. The plane check list
 * follows the current interface's plane_count, and the edited plane is clamped into that count.
 * Copies of object placements made for the clipboard or for a paste are owned by the interface
 * that receives them.
 */
#include "editor/level/InterfaceListPanel.h"

#include "editor/level/InterfaceCanvas.h"
#include "editor/level/level_helpers.h"
#include "editor/level/plane_views.h"
#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// These ids are given to add_button and come back to button(), which dispatches on them.
enum ButtonId { ADD = 1, SUB = 2, EDITING = 3, MODE = 4, GRID = 5, CLEAR = 6, COPY = 7, PASTE = 8, NEW = 9 };

// The most characters the rename entry accepts.
constexpr int max_interface_name = 128;
constexpr int planes = Interface::max_planes;

// The first of base, base_1, base_2, ... that no interface of the game has.
std::string free_interface_name(const Game& game, const char* base)
{
    return first_free_name(base, [&game](const char* name) {
        for (auto* node = game.interfaces.first(); node; node = node->next())
            if (node->item()->has_name(name)) return true;
        return false;
    });
}

void empty_plane(Interface& ui, int plane)
{
    ui.tile_placements[plane].clear();
    ui.object_placements[plane].clear();
}

// Copies of placements belong to the interface they are put on, so that none
// keeps pointing at an interface that may be deleted later.
ObjectPlacement* owned_copy(const ObjectPlacement& from, Interface* owner, int x, int y)
{
    // The source's fields are copied, and then position, owning interface and game are set for the
    // new holder.
    auto* copy = new ObjectPlacement(from);
    copy->x = x;
    copy->y = y;
    copy->interface = owner;
    // The owner's game is used when it has one; otherwise the copy keeps the source's game.
    copy->game = owner->game ? owner->game : copy->game;
    return copy;
}

void append_object(List<ObjectPlacement>& to, const ObjectPlacement& from, Interface* owner)
{
    to.append(owned_copy(from, owner, from.x, from.y));
}

}  // namespace

InterfaceListPanel& interface_list_panel(const Application& app)
{
    // The level makers put an InterfaceListPanel in this slot.
    return static_cast<InterfaceListPanel&>(*app.pane(PaneSlot::interface_list_panel));
}

void add_interface_panel_hooks(PaneMakers& makers)
{
    PaneHook dirty = makers.on_mark_all_dirty;
    // The earlier hook is captured by value and runs first, so chaining keeps every previously
    // added behaviour. A null earlier hook is skipped.
    makers.on_mark_all_dirty = [dirty](Application& app) {
        if (dirty) dirty(app);
        interface_list_panel(app).mark_boxes_dirty();
    };
    PaneHook replaced = makers.on_game_replaced;
    makers.on_game_replaced = [replaced](Application& app) {
        if (replaced) replaced(app);
        interface_list_panel(app).forget_game();
    };
}

InterfaceListPanel::InterfaceListPanel(int x, int y, int w, int h, Application* app,
                                       TTF_Font* font)
    : Pane(x, y, w, h, font), app(app),
      plane_box(std::make_unique<CheckListBox>(4, 4, 60, 60, &plane_names, font)),
      interface_box(std::make_unique<ListBox>(114, 24, 90, 60, &interface_names, font))
{
    // The two boxes sit at 4,4 and 114,24. cycle and draw_content use the same offsets, so moving
    // a box means changing all three places.
    add_button(70, 4, 40, 14, "ADD", ADD);
    add_button(70, 24, 40, 14, "SUB", SUB);
    add_button(4, 74, 70, 14, "EDITING", EDITING);
    add_button(4, 94, 70, 14, "MODE", MODE);
    add_button(4, 114, 70, 14, "GRID", GRID);
    add_button(4, 140, 60, 14, "CLEAR", CLEAR);
    add_button(74, 140, 60, 14, "COPY", COPY);
    add_button(144, 140, 60, 14, "PASTE", PASTE);
    add_button(114, 4, 90, 14, "NEW", NEW);
}

bool InterfaceListPanel::is_plane_shown(int plane) const { return plane_box->is_marked_at(plane); }

void InterfaceListPanel::forget_game()
{
    interface_names.clear();
    // With no selection, the next cycle sets the current interface to null instead of indexing the
    // new game's list with an old index.
    interface_box->select(-1);
    mark_dirty();
}

void InterfaceListPanel::mark_boxes_dirty()
{
    plane_box->mark_dirty();
    interface_box->mark_dirty();
}

void InterfaceListPanel::rebuild_names()
{
    // This runs only when the list is empty, so names are never appended twice. A null name is
    // listed as an empty line.
    for (auto* node = app->game->interfaces.first(); node; node = node->next())
        interface_names.append(copy_text(node->item()->name ? node->item()->name : ""));
    // The selection keeps its index, so after a deletion the next interface
    // is the current one; an index past the end is dropped, so that a later
    // interface never becomes current unasked.
    if (interface_box->selected >= interface_names.length()) interface_box->select(-1);
    interface_box->mark_dirty();
}

bool InterfaceListPanel::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // An empty cache, whether after an edit or after forget_game, is refilled here before the box
    // is cycled.
    if (interface_names.is_empty()) rebuild_names();
    // The box receives its own screen position: the panel's position plus the box offset, less the
    // scroll.
    interface_box->cycle(screen_x + 114 - scroll_x, screen_y + 24 - scroll_y);
    if (interface_box->is_dirty()) app->mark_all_dirty();
    const int line = interface_box->selected_index();
    // The selection decides the current interface on every cycle, and no selection means none.
    app->interface_view.interface = line >= 0 ? app->game->interfaces.get(line) : nullptr;
    int right_clicked = -1;
    interface_box->clicked(nullptr, &right_clicked);
    if (right_clicked >= 0) interface_menu(right_clicked);
    // This drops a current interface that is no longer in the game's list.
    if (app->interface_view.interface &&
        !app->game->interfaces.contains(app->interface_view.interface))
        app->interface_view.interface = nullptr;
    Interface* ui = app->interface_view.interface;
    if (!ui) return true;
    follow_plane_count(*plane_box, plane_names, ui->plane_count);
    // The edited plane stays among the counted ones, as the ROOM view's
    // does: the interface chosen may have fewer planes than the last, and
    // the canvas edits no plane outside the count.
    int& plane = app->interface_view.interface_editing.plane;
    // For example, a plane count of 3 clamps plane 7 to 2. A count of 0 gives an upper bound of
    // max(-1, 0) = 0, so the plane becomes 0.
    plane = std::clamp(plane, 0, std::max(std::min(ui->plane_count, planes) - 1, 0));
    plane_box->cycle(screen_x + 4 - scroll_x, screen_y + 4 - scroll_y);
    if (plane_box->is_dirty()) app->mark_all_dirty();
    // Only a fresh left or right press inside the panel can open the width or height entry.
    if ((is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) && is_mouse_in_view())
        size_entries();
    return true;
}

void InterfaceListPanel::interface_menu(int line)
{
    Interface* ui = app->game->interfaces.get(line);
    if (!ui) return;
    int answer = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Edit name\nDelete\nDuplicate\n",
                        &answer, font);
        menu.run();
    }
    // Answers 1 to 3 follow the menu's lines. Any other answer changes nothing and skips the
    // rebuild below.
    if (answer == 1) {
        std::string name = ui->name ? ui->name : "";
        const int width = int(0.8 * display_state().settings->screen_width);
        int mx = 0, my = 0;
        place_at_mouse(width, 60, &mx, &my);
        TextDialog entry(mx, my, width, 60, "Enter interface name:", &name, max_interface_name,
                         " ", font);
        entry.run();
        replace_text(&ui->name, name.c_str());
    } else if (answer == 2) {
        // The current interface is cleared before deletion, so the Application never keeps a
        // pointer to the freed interface.
        if (app->interface_view.interface == ui) app->interface_view.interface = nullptr;
        app->game->interfaces.remove_item(ui);
        delete ui;
    } else if (answer == 3) {
        const std::string name = free_interface_name(*app->game, "interf copy");
        // The duplicate is appended at the end of the list under the first free "interf copy"
        // name.
        app->game->interfaces.append(new Interface(name.c_str(), *ui));
    } else {
        return;
    }
    // Emptying the names makes the next cycle rebuild the list.
    interface_names.clear();
    mark_dirty();
}

void InterfaceListPanel::size_entries()
{
    const int fh = TTF_FontHeight(font);
    // Only the column under the DX and DY read-outs reacts, from x 160 to the width of a six-digit
    // read-out.
    if (mouse_x < 160 || mouse_x >= 160 + text_width("DX: 999999", font)) return;
    // The two rows overlap where the font is taller than 10 pixels: a press
    // there opens both entries, the width first.
    const struct {
        int top;
        int* value;
        const char* title;
    } rows[] = {{94, &app->interface_view.interface->width, "Enter interface width:"},
                {104, &app->interface_view.interface->height, "Enter interface height:"}};
    for (const auto& row : rows) {
        // The rows match where draw_content writes "DX:" (y 94) and "DY:" (y 104), each one font
        // height tall.
        if (mouse_y < row.top || mouse_y >= row.top + fh) continue;
        int mx = 0, my = 0;
        place_at_mouse(160, 60, &mx, &my);
        // The dialog edits the interface's width or height in place.
        NumberDialog entry(mx, my, 160, 60, row.title, row.value, 4, font);
        entry.run();
        // A new size changes the canvas's content size, so every pane repaints.
        app->mark_all_dirty();
    }
}

bool InterfaceListPanel::button(int id)
{
    Interface* ui = app->interface_view.interface;
    // MODE, GRID and NEW work without a current interface; the other buttons need one.
    switch (id) {
    case MODE:
        app->interface_view.interface_editing.step_edit_mode(false);
        app->mark_all_dirty();
        return false;
    case GRID:
        app->interface_view.interface_editing.step_grid();
        app->mark_all_dirty();
        return false;
    case NEW:
        new_interface();
        return false;
    default:
        break;
    }
    if (!ui) return false;
    switch (id) {
    case ADD:
        // The plane count never exceeds max_planes.
        ui->plane_count = std::min(ui->plane_count + 1, planes);
        break;
    case SUB:
        if (ui->plane_count > 0) {
            --ui->plane_count;
            // The plane dropped from the count is emptied.
            empty_plane(*ui, ui->plane_count);
        }
        // The edited plane stays one that is shown and saved.
        if (app->interface_view.interface_editing.plane >= ui->plane_count)
            app->interface_view.interface_editing.plane = std::max(ui->plane_count - 1, 0);
        break;
    case EDITING:
        // The plane wraps past the count: with 3 planes it steps 0, 1, 2, 0. With none it stays 0.
        ++app->interface_view.interface_editing.plane;
        if (app->interface_view.interface_editing.plane >= ui->plane_count)
            app->interface_view.interface_editing.plane = 0;
        break;
    case CLEAR:
        clear_planes();
        break;
    case COPY:
        copy_planes();
        // Copying changes only the clipboard, so no repaint is needed.
        return false;
    case PASTE:
        paste();
        break;
    default:
        return false;
    }
    app->mark_all_dirty();
    return false;
}

void InterfaceListPanel::new_interface()
{
    const std::string name = free_interface_name(*app->game, "new_interf");
    app->game->interfaces.append(new Interface(name.c_str(), app->game.get()));
    interface_names.clear();
    // Selecting nothing stops the list from picking an interface by an index that no longer
    // matches.
    interface_box->select(-1);
    mark_dirty();
}

void InterfaceListPanel::clear_planes()
{
    Interface& ui = *app->interface_view.interface;
    const std::vector<bool> marks = choose_planes(ui.plane_count, "Clear", font);
    // Planes marked in the dialog are emptied, and the others are left as they are.
    for (size_t p = 0; p < marks.size(); ++p)
        if (marks[p]) empty_plane(ui, int(p));
}

void InterfaceListPanel::copy_planes()
{
    Interface& ui = *app->interface_view.interface;
    Interface& clip = app->interface_view.interface_clipboard;
    const std::vector<bool> marks = choose_planes(ui.plane_count, "Copy", font);
    for (size_t i = 0; i < marks.size(); ++i) {
        const int p = int(i);
        // Each plane index the dialog returns is emptied in the clipboard first. The clipboard
        // therefore holds only the planes marked this time.
        empty_plane(clip, p);
        if (!marks[i]) continue;
        clip.tile_placements[p].assign(ui.tile_placements[p]);
        for (auto* node = ui.object_placements[p].first(); node; node = node->next())
            append_object(clip.object_placements[p], *node->item(), &clip);
    }
}

void InterfaceListPanel::paste()
{
    Interface& ui = *app->interface_view.interface;
    const Interface& clip = app->interface_view.interface_clipboard;
    const PasteForm kind = choose_paste(font, [&ui] {
        for (int p = 0; p < planes; ++p) empty_plane(ui, p);
    });
    // SINGLE appends each clipboard plane onto the same plane of the current interface, at the
    // same positions.
    if (kind == PasteForm::SINGLE) {
        for (int p = 0; p < planes; ++p) {
            ui.tile_placements[p].append_copies(clip.tile_placements[p]);
            for (auto* node = clip.object_placements[p].first(); node; node = node->next())
                append_object(ui.object_placements[p], *node->item(), &ui);
        }
        return;
    }
    if (kind != PasteForm::PATTERN) return;
    // PATTERN is handed the interface's size and lists, and each object copy it makes is owned by
    // the current interface.
    paste_pattern_planes(ui.tile_placements, ui.object_placements, ui.width, ui.height,
                         clip.tile_placements, clip.object_placements,
                         [&ui](const ObjectPlacement& source, int x, int y) {
                             return owned_copy(source, &ui, x, y);
                         });
}

void InterfaceListPanel::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    int least = app->interface_view.interface ? 160 + text_width("DX: 0000", font) : 0;
    // Any width under 206 is raised to 214, which includes the case of no interface.
    if (least < 206) least = 214;
    *width = std::max(*width, least);
}

void InterfaceListPanel::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                      int content_width, int content_height)
{
    SDL_FillRect(cache, nullptr, 0);
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    // The frames lie 2 pixels outside the plane box and the interface box.
    draw_rect(cache, 2 - origin_x, 2 - origin_y, 63, 63, 0xFFFFFF);
    draw_rect(cache, 112 - origin_x, 22 - origin_y, 93, 63, 0xFFFFFF);
    interface_box->draw(cache, 114 - origin_x, 24 - origin_y, 90, 60);
    auto text = [&](const std::string& line, int tx, int ty) {
        draw_text(line.c_str(), font, 255, 255, 255, cache, tx - origin_x, ty - origin_y);
    };
    text(edit_mode_label(app->interface_view.interface_editing.edit_mode), 82, 98);
    text(grid_label(app->interface_view.interface_editing.grid), 82, 118);
    const Interface* ui = app->interface_view.interface;
    // The mode and grid labels are always drawn. The plane list, sizes and plane number are drawn
    // only with a current interface.
    if (!ui) return;
    plane_box->draw(cache, 4 - origin_x, 4 - origin_y, 60, 60);
    text("DX: " + std::to_string(ui->width), 160, 94);
    text("DY: " + std::to_string(ui->height), 160, 104);
    text("PL " + std::to_string(app->interface_view.interface_editing.plane), 82, 78);
}

}  // namespace qrv2
