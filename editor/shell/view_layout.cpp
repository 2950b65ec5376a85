/*
 * Places each view's panes and divider lines in a W by H window, using the split positions stored
 * in the Application's view state, and gives the orders in which a view's panes are stepped and
 * offered events. Pane rectangles stay 4 pixels clear of each divider and mostly start at y 20,
 * below a title bar 16 high. In the OBJECT view, object_view.bitmaps_shown chooses between the
 * bitmap list and the samples pane, and the layout and both orders agree on that choice.
 */
#include "editor/shell/view_layout.h"

#include "editor/shell/Application.h"

namespace qrv2 {
namespace {

using S = PaneSlot;

PanePlace place(PaneSlot slot, int x, int y, int w, int h)
{
    // Negative sizes clamp to 0: with W 640 and gx 650, the game variables pane's width W-gx-4 =
    // -14 becomes 0.
    return {slot, {Sint16(x), Sint16(y), Uint16(w < 0 ? 0 : w), Uint16(h < 0 ? 0 : h)}};
}

PaneSlot object_list_shown(const Application& app)
{
    return app.object_view.bitmaps_shown ? S::bitmap_list : S::samples_pane;
}

}  // namespace

ViewLayout view_layout(const Application& app, ViewMode view, int W, int H)
{
    ViewLayout out;
    switch (view) {
    case ViewMode::GAME: {
        const int gx = app.game_view.game_split_x, gy = app.game_view.game_split_y;
        out.lines_first = true;
        // With W 640, H 480, gx 200 and gy 240: a vertical line at x 200 from 20 to 476; variables
        // at (204,20) 436x220; the application pane at (204,244) 436x236; the map list at (0,20)
        // 196x460.
        out.lines = {{gx, 20, gx, H - 4}, {gx + 4, gy, W - 4, gy}};
        out.panes = {place(S::game_variables_pane, gx + 4, 20, W - gx - 4, gy - 20),
                     place(S::application_variables_pane, gx + 4, gy + 4, W - gx - 4, H - gy - 4),
                     place(S::map_list, 0, 20, gx - 4, H - 20),
                     place(S::game_title_bar, 0, 0, W, 16)};
        break;
    }
    case ViewMode::MAP: {
        const int mx = app.map_view.map_split_x, my = app.map_view.map_split_y;
        out.lines_first = true;
        // The horizontal line spans only the left side, between the map grid above and the room
        // list below.
        out.lines = {{mx, 20, mx, H - 4}, {4, my, mx - 4, my}};
        out.panes = {place(S::map_title_bar, 0, 0, W, 16),
                     place(S::map_variables_pane, mx + 4, 20, W - mx - 4, H - 20),
                     place(S::room_list, 0, my + 4, mx - 4, H - my - 4),
                     place(S::map_grid, 0, 20, mx - 4, my - 24)};
        break;
    }
    case ViewMode::ROOM: {
        const int rx = app.room_view.room_split_x, ry1 = app.room_view.room_split_y1,
                  ry2 = app.room_view.room_split_y2;
        out.lines = {{rx, 20, rx, H - 4}, {rx + 4, ry1, W - 4, ry1}, {rx + 4, ry2, W - 4, ry2}};
        out.panes = {place(S::room_title_bar, 0, 0, W, 16),
                     place(S::room_variables_pane, rx + 4, ry2 + 4, W - rx - 4, H - ry2 - 4),
                     place(S::room_palette, rx + 4, ry1 + 4, W - rx - 4, ry2 - ry1 - 8),
                     place(S::room_canvas, 0, 20, rx - 4, H - 24),
                     place(S::room_edit_panel, rx + 4, 20, W - rx - 4, ry1 - 24)};
        break;
    }
    case ViewMode::OBJECT: {
        const int ox1 = app.object_view.object_split_x1, ox2 = app.object_view.object_split_x2,
                  oy = app.object_view.object_split_y;
        out.has_tabs = true;
        out.lines = {{ox1, 20, ox1, H - 4}, {ox2, 20, ox2, H - 4}, {ox2 + 4, oy, W - 4, oy}};
        out.panes = {place(S::object_title_bar, 0, 0, W, 16),
                     place(object_list_shown(app), 0, 40, ox1 - 4, H - 40),
                     place(S::object_list, ox1 + 4, 20, ox2 - ox1 - 8, H - 20),
                     place(S::object_parts_pane, ox2 + 4, 20, W - ox2 - 4, oy - 24),
                     place(S::object_properties_pane, ox2 + 4, oy + 4, W - ox2 - 4, H - oy - 4)};
        break;
    }
    case ViewMode::GRABBER:
        out.panes = {place(S::grabber_title_bar, 0, 0, W, 16),
                     // Below the whole bar, so that no row of the image lies under it.
                     place(S::grabber_canvas, 0, 50, W, H - 50),
                     place(S::grabber_grid_bar, 0, 20, W, 30)};
        break;
    case ViewMode::INTERFACE: {
        const int ix = app.interface_view.interface_split_x,
                  iy1 = app.interface_view.interface_split_y1,
                  iy2 = app.interface_view.interface_split_y2;
        out.lines = {{ix, 20, ix, H - 4}, {ix + 4, iy1, W - 4, iy1}, {ix + 4, iy2, W - 4, iy2}};
        out.panes = {place(S::interface_title_bar, 0, 0, W, 16),
                     place(S::interface_variables_pane, ix + 4, iy2 + 4, W - ix - 4, H - iy2 - 4),
                     place(S::interface_palette, ix + 4, iy1 + 4, W - ix - 4, iy2 - iy1 - 8),
                     place(S::interface_canvas, 0, 20, ix - 4, H - 24),
                     place(S::interface_list_panel, ix + 4, 20, W - ix - 4, iy1 - 24)};
        break;
    }
    }
    return out;
}

std::vector<PaneSlot> step_order(const Application& app, ViewMode view)
{
    switch (view) {
    // The GAME view steps its title bar last, though the title bar takes events first.
    case ViewMode::GAME:
        return {S::game_variables_pane, S::application_variables_pane, S::map_list,
                S::game_title_bar};
    case ViewMode::OBJECT:
        // The tabs are read between the title bar and the lists.
        return {S::object_title_bar, object_list_shown(app), S::object_list,
                S::object_parts_pane, S::object_properties_pane};
    default:
        // The MAP, ROOM, GRABBER and INTERFACE views step in event order.
        return event_order(app, view);
    }
}

std::vector<PaneSlot> event_order(const Application& app, ViewMode view)
{
    switch (view) {
    case ViewMode::GAME:
        return {S::game_title_bar, S::game_variables_pane, S::application_variables_pane,
                S::map_list};
    case ViewMode::MAP:
        return {S::map_title_bar, S::map_variables_pane, S::room_list, S::map_grid};
    case ViewMode::ROOM:
        return {S::room_title_bar, S::room_variables_pane, S::room_palette, S::room_canvas,
                S::room_edit_panel};
    case ViewMode::OBJECT:
        return {S::object_title_bar, object_list_shown(app), S::object_list,
                S::object_parts_pane, S::object_properties_pane};
    case ViewMode::GRABBER:
        return {S::grabber_title_bar, S::grabber_canvas, S::grabber_grid_bar};
    case ViewMode::INTERFACE:
        return {S::interface_title_bar, S::interface_variables_pane, S::interface_palette,
                S::interface_canvas, S::interface_list_panel};
    }
    // Reached only for a value outside the six views, which gives no panes, as view_layout then
    // gives an empty ViewLayout.
    return {};
}

}  // namespace qrv2
