// The MAP view's grid of the current map's placed rooms, with the margin
// into which the room chosen in the unplaced-room list is placed, and the
// menu of a placed room.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;
class Map;

// The grid's geometry for one map under a heading of font height fh: the
// placed bounds and the margin, in tiles; the map is shown at 2 pixels per
// tile.
struct MapGridGeometry {
    MapGridGeometry(const Map& map, int fh);

    // Content position of the top left pixel of cell (gx, gy).
    int cell_left(int gx) const { return 2 * (gx - x0 + uw) + 2; }
    int cell_top(int gy) const { return fh + 9 + 2 * (gy - y0 + uh); }
    // The cell under content position (mx, my); divisions truncate toward
    // zero.
    int cell_x(int mx) const { return (mx - 2 * uw - 2) / 2 + x0; }
    int cell_y(int my) const { return (my - fh - 2 * uh - 9) / 2 + y0; }
    // The content positions whose cell a room's top left corner may take.
    bool in_placement_area(int mx, int my) const;
    // The frame's inside: 2 pixels per tile of the shown columns and rows.
    int inner_width() const { return 2 * (3 * uw + x1 - x0); }
    int inner_height() const { return 2 * (3 * uh + y1 - y0); }

    int fh;
    int x0, y0, x1, y1;  // Map::placed_bounds
    int uw, uh;          // Map::unplaced_room_size
};

// v rounded to the nearest multiple of step (> 0); exactly halfway goes
// toward zero.
int snap_to_step(int v, int step);

// Owned by the Application; the rooms belong to its current map.
class MapGrid : public Pane {
public:
    MapGrid(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    Application* app;        // not owned
    bool marker_shown = false;
    bool marker_free = false;  // the room being placed fits at the marker
    int marker_x = 0;        // the marker's top left cell, tiles
    int marker_y = 0;
    bool grid_on = true;     // drawn, and the marker snaps to it
    int grid_step = 4;       // tiles, 4 or 8

private:
    void place(const MapGridGeometry& grid);
    void room_menu(const MapGridGeometry& grid);
};

}  // namespace qrv2
