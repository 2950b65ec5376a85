/*
 * Shows the selected map's rooms on a grid, places a waiting room and offers a menu for placed
 * rooms. MapGridGeometry is rebuilt from the map's placed bounds and unplaced room size wherever a
 * pane method needs it, so it always matches the current map. On each sample, cycle tests the
 * pointer against the placement area. With a room to place it moves a marker, green when the area
 * is free and red when not, and a left press places the room there. Otherwise a right press opens
 * the room menu. The GRID button steps the snap between off, 8 and 4, and FRAMES/MINIATURES
 * switches between drawing room frames and miniatures.
 */
#include "editor/level/MapGrid.h"

#include "editor/level/level_helpers.h"
#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/Map.h"
#include "model/records/Room.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qrv2 {
namespace {

enum ButtonId { GRID = 1, FRAMES_MINIATURES = 2 };

// Two pixels per tile of 16.
constexpr float grid_zoom = 1.0f / 8.0f;

}  // namespace

MapGridGeometry::MapGridGeometry(const Map& map, int fh) : fh(fh)
{
    map.placed_bounds(&x0, &y0, &x1, &y1);
    map.unplaced_room_size(&uw, &uh);
}

bool MapGridGeometry::in_placement_area(int mx, int my) const
{
    // The area is the placed bounds at 2 pixels per unit plus 2*uw or 2*uh pixels on each side,
    // past the frame and the heading row. For example, uw 10, x0 0, x1 20 accepts mx from 2 to 82.
    return mx > 1 && mx <= 4 * uw + 2 * (x1 - x0) + 2 && my > fh + 8 &&
           my <= fh + 4 * uh + 2 * (y1 - y0) + 9;
}

int snap_to_step(int v, int step)
{
    int steps = v / step;
    const int rest = v % step;
    // This rounds to the nearest multiple, with exact halves going toward zero. With step 8: 12
    // gives 8, 13 gives 16 and -13 gives -16, because the division truncates toward zero.
    if (2 * std::abs(rest) > step) steps += v < 0 ? -1 : 1;
    return steps * step;
}

MapGrid::MapGrid(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(160, 0, 100, 12, "GRID", GRID);
    add_button(270, 0, 120, 12, "FRAMES/MINIATURES", FRAMES_MINIATURES);
}

bool MapGrid::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    if (!app->selection.map) return true;
    const MapGridGeometry grid(*app->selection.map, TTF_FontHeight(font));
    const bool in_pane = mouse_x > scroll_x && mouse_x < scroll_x + w && mouse_y > scroll_y &&
                         mouse_y < scroll_y + h;
    // Leaving the area hides the marker, and repaints only if the marker was showing.
    if (!in_pane || !grid.in_placement_area(mouse_x, mouse_y)) {
        if (marker_shown) mark_dirty();
        marker_shown = false;
        return true;
    }
    if (app->map_view.room_to_place) {
        place(grid);
        return true;
    }
    if (marker_shown) mark_dirty();
    marker_shown = false;
    // The room menu is offered only when no room is waiting to be placed.
    if (is_fresh_press(mouse_right)) room_menu(grid);
    return true;
}

void MapGrid::place(const MapGridGeometry& grid)
{
    Room& room = *app->map_view.room_to_place;
    mark_dirty();
    marker_x = grid.cell_x(mouse_x);
    marker_y = grid.cell_y(mouse_y);
    marker_shown = true;
    if (grid_on) {
        marker_x = snap_to_step(marker_x, grid_step);
        marker_y = snap_to_step(marker_y, grid_step);
    }
    // The room can be placed only where the map reports the area free; a press elsewhere is
    // ignored.
    marker_free = app->selection.map->area_free(marker_x, marker_y, room.width(), room.height());
    if (is_fresh_press(mouse_left) && marker_free) {
        // The first room of a map starts the grid at its origin.
        const bool empty = grid.x0 == grid.x1 && grid.y0 == grid.y1;
        room.grid_x = empty ? 0 : marker_x;
        room.grid_y = empty ? 0 : marker_y;
        app->map_view.room_to_place = nullptr;
        marker_shown = false;
        app->mark_all_dirty();
    } else if (is_fresh_press(mouse_right)) {
        marker_shown = false;
        app->map_view.room_to_place = nullptr;
    }
}

void MapGrid::room_menu(const MapGridGeometry& grid)
{
    Room* room = app->selection.map->room_at(grid.cell_x(mouse_x), grid.cell_y(mouse_y));
    if (!room) return;
    int answer = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Remove from map\nEdit room\nCopy\nDelete\n",
                        &answer, font);
        menu.run();
    }
    switch (answer) {
    case 1:
        // Both grid coordinates become Room::unplaced, which takes the room off the map.
        room->grid_x = room->grid_y = Room::unplaced;
        app->mark_all_dirty();
        break;
    case 2: open_room(*app, room); break;
    case 3:
        copy_room(*room);
        app->mark_all_dirty();
        break;
    case 4:
        delete_room(*app, room);
        mark_dirty();
        break;
    default: break;
    }
}

bool MapGrid::event(const SDL_Event& event)
{
    scroll_by_key(*this, event);
    return true;
}

void MapGrid::content_size(int* width, int* height)
{
    // The map, its name and its rooms' places and sizes change only where
    // the grid is marked dirty (or all panes are, as every view switch does).
    measure_when_dirty(width, height, [this](int* cw, int* ch) {
        Pane::content_size(cw, ch);
        if (!app->selection.map) return;
        const MapGridGeometry grid(*app->selection.map, TTF_FontHeight(font));
        const std::string heading =
            std::string("MAP NAME: ") + (app->selection.map->name ? app->selection.map->name : "");
        *cw = std::max({*cw, grid.inner_width() + 8, text_width(heading.c_str(), font) + 6});
        *ch = std::max(*ch, grid.fh + grid.inner_height() + 15);
    });
}

void MapGrid::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                           int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    if (!app->selection.map) return;
    const Map& map = *app->selection.map;
    const MapGridGeometry grid(map, TTF_FontHeight(font));
    const std::string heading = std::string("MAP NAME: ") + (map.name ? map.name : "");
    draw_text(heading.c_str(), font, 255, 255, 255, cache, 3 - origin_x, 3 - origin_y);
    draw_rect(cache, -origin_x, grid.fh + 7 - origin_y, grid.inner_width() + 4,
              grid.inner_height() + 4, 0xFFFFFF);
    if (grid_on) {
        const int g = grid_step;
        const int top = grid.fh + 9 - origin_y;
        const int left = 2 - origin_x;
        // The lines run from one unplaced room's size before the bounds to two past them, at
        // multiples of the step. Division truncates toward zero, so a negative start rounds toward
        // zero.
        for (int c = (grid.x0 - grid.uw) / g * g; c <= (grid.x1 + 2 * grid.uw) / g * g; c += g) {
            const int lx = grid.cell_left(c) - origin_x;
            draw_line(cache, lx, top, lx, top + grid.inner_height(), 0x3F3F3F);
        }
        for (int r = (grid.y0 - grid.uh) / g * g; r <= (grid.y1 + 2 * grid.uh) / g * g; r += g) {
            const int ly = grid.cell_top(r) - origin_y;
            draw_line(cache, left, ly, left + grid.inner_width(), ly, 0x3F3F3F);
        }
    }
    // This is the screen point where the map is drawn, matching the 2*uw and 2*uh margins of the
    // placement area.
    const int px = 2 * grid.uw + 2 - origin_x, py = grid.fh + 2 * grid.uh + 9 - origin_y;
    if (app->selection.show_miniatures)
        map.draw_overview(cache, px, py, grid_zoom);
    else
        map.draw_room_frames(cache, px, py, grid_zoom);
    if (marker_shown && app->map_view.room_to_place)
        draw_rect(cache, grid.cell_left(marker_x) - origin_x, grid.cell_top(marker_y) - origin_y,
                  2 * app->map_view.room_to_place->width(),
                  2 * app->map_view.room_to_place->height(), marker_free ? 0x00FF00 : 0xFF0000);
}

bool MapGrid::button(int id)
{
    // Only the grid itself changes, so only this pane repaints.
    if (id == GRID) {
        // off -> 8 -> 4 -> off
        if (!grid_on) {
            grid_on = true;
            grid_step = 8;
        } else if (grid_step == 8) {
            grid_step = 4;
        } else {
            grid_on = false;
        }
        mark_dirty();
    } else if (id == FRAMES_MINIATURES) {
        // Every pane repaints.
        app->selection.show_miniatures = !app->selection.show_miniatures;
        app->mark_all_dirty();
    }
    return true;
}

}  // namespace qrv2
