/*
 * A pane of buttons and a checked list of plane names, which each cycle brings in step with the
 * selected room's plane count. A press on the DX or DY readout opens a number entry for the room's
 * size. In button, MODE and GRID work without a room and the other buttons need one. Plane copies
 * go into app->room_view.room_clipboard, and PASTE reads them back in one of two forms. Changes
 * mark every pane dirty, because the canvas and the other panes show the same state.
 */
#include "editor/level/RoomEditPanel.h"

#include "editor/level/PlaneSettingsDialog.h"
#include "editor/level/RoomMoveDialog.h"
#include "editor/level/plane_views.h"
#include "editor/level/room_editing.h"
#include "editor/shell/Application.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/records/TilePlacement.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// Each id is handed to add_button and comes back to button(); no button has the id 0.
enum ButtonId {
    ADD = 1,
    SUB = 2,
    EDITING = 3,
    MODE = 4,
    GRID = 5,
    CLEAR = 6,
    COPY = 7,
    PASTE = 8,
    PREVIEW = 9,
    MOVE = 10,
    OPTIONS = 11,
};

}  // namespace

RoomEditPanel::RoomEditPanel(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    // Positions are content pixels. The readouts drawn at (160, 4) and (160, 14) must match the
    // hit rows tested in cycle.
    add_button(100, 4, 50, 14, "ADD", ADD);
    add_button(100, 24, 50, 14, "SUB", SUB);
    add_button(90, 44, 70, 14, "OPTIONS", OPTIONS);
    add_button(4, 74, 80, 14, "EDITING", EDITING);
    add_button(4, 94, 80, 14, "MODE", MODE);
    add_button(4, 114, 80, 14, "GRID", GRID);
    add_button(4, 140, 60, 14, "CLEAR", CLEAR);
    add_button(74, 140, 60, 14, "COPY", COPY);
    add_button(144, 140, 60, 14, "PASTE", PASTE);
    add_button(144, 94, 60, 34, "PREVIEW", PREVIEW);
    add_button(155, 28, 50, 14, "MOVE", MOVE);
    plane_list = std::make_unique<CheckListBox>(4, 4, 80, 60, &plane_names, font);
}

bool RoomEditPanel::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    if (!app->selection.room) return true;
    // Keeps the list's lines equal to the room's plane count before the list is cycled or read.
    follow_plane_count(*plane_list, plane_names, app->selection.room->plane_count);
    editing_plane(*app);
    // The list sits at content (4, 4), so it gets the screen origin moved by the same offset.
    plane_list->cycle(screen_x + 4, screen_y + 4);
    // A tick changes which planes the canvas draws, so every pane is redrawn, not only this one.
    if (plane_list->is_dirty()) app->mark_all_dirty();
    if (!is_fresh_press(mouse_left) && !is_fresh_press(mouse_right)) return true;
    const int tw = text_width("X: 999999", font), fh = TTF_FontHeight(font);
    // The hit column is as wide as the text "X: 999999" and starts at x = 160, where the DX and DY
    // readouts are drawn.
    if (mouse_x < 160 || mouse_x >= 160 + tw) return true;
    // The rows overlap where the font is taller than their pitch: a press
    // there opens both entries in turn.
    if (mouse_y >= 4 && mouse_y < fh + 4)
        enter_size("Enter room width:", &app->selection.room->width_tiles);
    if (mouse_y >= 14 && mouse_y < fh + 14)
        enter_size("Enter room height:", &app->selection.room->height_tiles);
    return true;
}

// The entry edits a copy, so a value below 1 leaves the room's size unchanged. The entry allows 4
// digits.
void RoomEditPanel::enter_size(const char* title, int* size)
{
    int ex = 0, ey = 0;
    // place_at_mouse gives a position near the mouse for a 140 by 60 entry.
    place_at_mouse(140, 60, &ex, &ey);
    int entered = *size;
    NumberDialog entry(ex, ey, 140, 60, title, &entered, 4, font);
    entry.run();
    // A room of no area cannot be drawn, and the running room divides by
    // its size.
    if (entered >= 1) *size = entered;
    app->mark_all_dirty();
}

bool RoomEditPanel::button(int id)
{
    Room* room = app->selection.room;
    switch (id) {
    // MODE and GRID change only the editing state, so they are handled before the check for a
    // room.
    case MODE:
        app->room_view.room_editing.step_edit_mode(true);
        app->mark_all_dirty();
        return false;
    case GRID:
        app->room_view.room_editing.step_grid();
        app->mark_all_dirty();
        return false;
    default:
        break;
    }
    if (!room) return false;
    switch (id) {
    case ADD:
        // The count stops at max_planes; a press at the limit changes nothing.
        room->plane_count = std::min(room->plane_count + 1, int(Room::max_planes));
        app->mark_all_dirty();
        break;
    case SUB:
        if (room->plane_count > 0) {
            // The dropped plane is emptied, so a later ADD brings it back empty. With 3 planes,
            // the count becomes 2 and plane 2 is cleared.
            room->plane_count = std::min(room->plane_count - 1, int(Room::max_planes) - 1);
            clear_plane(*room, room->plane_count);
        }
        // Runs again now that the count may have fallen.
        editing_plane(*app);
        app->mark_all_dirty();
        break;
    case EDITING:
        // Wraps at the count, and from anywhere past it.
        app->room_view.room_editing.plane =
            app->room_view.room_editing.plane + 1 >= room->plane_count
                ? 0
                : app->room_view.room_editing.plane + 1;
        app->mark_all_dirty();
        break;
    case CLEAR: {
        // One flag per plane, true where the user chose it; every chosen plane is emptied.
        std::vector<bool> chosen = choose_planes(room->plane_count, "Clear", font);
        for (size_t p = 0; p < chosen.size(); ++p)
            if (chosen[p]) clear_plane(*room, int(p));
        app->mark_all_dirty();
        break;
    }
    case COPY: {
        std::vector<bool> chosen = choose_planes(room->plane_count, "Copy", font);
        Room& clipboard = app->room_view.room_clipboard;
        for (size_t p = 0; p < chosen.size(); ++p) {
            // Every plane in the chosen range is emptied in the clipboard first, so planes that
            // were not chosen come out empty rather than keeping an older copy.
            clear_plane(clipboard, int(p));
            if (!chosen[p]) continue;
            clipboard.tile_placements[p].assign(room->tile_placements[p]);
            clipboard.object_placements[p].assign(room->object_placements[p]);
            // The clipboard outlives the room it was copied from.
            for (auto* node = clipboard.object_placements[p].first(); node; node = node->next())
                node->item()->room = nullptr;
        }
        break;
    }
    case PASTE:
        paste();
        app->mark_all_dirty();
        break;
    case PREVIEW: {
        // Runs a test play of this room.
        app->make_test_play(room)->run();
        break;
    }
    case MOVE: {
        // Opens at a fixed spot rather than at the mouse, as the number entries and OPTIONS do.
        RoomMoveDialog dialog(40, 40, 200, 100, room, font);
        dialog.run();
        app->mark_all_dirty();
        break;
    }
    case OPTIONS: {
        int dx = 0, dy = 0;
        place_at_mouse(260, 170, &dx, &dy);
        // The dialog edits its own copy of the settings, which reaches the room only on its
        // ACCEPT.
        PlaneSettingsDialog dialog(dx, dy, 260, 170, room, font);
        dialog.run();
        app->mark_all_dirty();
        break;
    }
    default:
        break;
    }
    return false;
}

void RoomEditPanel::paste()
{
    Room& room = *app->selection.room;
    // choose_paste gets a callback that empties all max_planes planes of the room. Forms other
    // than SINGLE and PATTERN paste nothing.
    const PasteForm form = choose_paste(font, [&room] {
        for (int p = 0; p < Room::max_planes; ++p) clear_plane(room, p);
    });
    if (form == PasteForm::SINGLE) paste_single(room, app->room_view.room_clipboard);
    if (form == PasteForm::PATTERN) paste_pattern(room, app->room_view.room_clipboard);
}

void RoomEditPanel::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    // Wide enough for the size readouts at x = 160.
    if (app->selection.room) *width = std::max(*width, 160 + text_width("DX: 0000", font));
}

void RoomEditPanel::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                 int content_width, int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    plane_list->draw(cache, 4 - origin_x, 4 - origin_y, 80, 60);
    // An empty label draws nothing.
    if (const char* mode = edit_mode_label(app->room_view.room_editing.edit_mode); *mode)
        draw_text(mode, font, 255, 255, 255, cache, 92 - origin_x, 98 - origin_y);
    if (const char* grid = grid_label(app->room_view.room_editing.grid); *grid)
        draw_text(grid, font, 255, 255, 255, cache, 92 - origin_x, 118 - origin_y);
    if (!app->selection.room) return;
    // A white frame around the plane list, drawn only when a room is selected.
    draw_rect(cache, 2 - origin_x, 2 - origin_y, 83, 63, SDL_MapRGB(cache->format, 255, 255, 255));
    char line[32];
    std::snprintf(line, sizeof line, "DX: %i", app->selection.room->width());
    draw_text(line, font, 255, 255, 255, cache, 160 - origin_x, 4 - origin_y);
    std::snprintf(line, sizeof line, "DY: %i", app->selection.room->height());
    draw_text(line, font, 255, 255, 255, cache, 160 - origin_x, 14 - origin_y);
    std::snprintf(line, sizeof line, "PLANE %i", app->room_view.room_editing.plane);
    draw_text(line, font, 255, 255, 255, cache, 92 - origin_x, 78 - origin_y);
}

}  // namespace qrv2
