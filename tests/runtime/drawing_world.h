// Helpers of the drawing tests: a running game with one room of a chosen
// size, planes tiled with cells whose colour names their column and row (so
// that any drawn pixel tells which room or interface pixel it shows), and
// targets to draw on.
#pragma once

#include "model/records/Interface.h"
#include "model/records/TilePlacement.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/Viewport.h"
#include "tests/runtime/running_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace qrv2::test {

// The colour of cell (column, row): red 2 x column, green 2 x row, blue 100.
inline Uint32 cell_colour(int column, int row)
{
    return 0xFF000000u | static_cast<Uint32>(2 * column) << 16 |
           static_cast<Uint32>(2 * row) << 8 | 100u;
}

// The cell whose colour the pixel shows, or (-1, -1) for any other colour.
inline std::pair<int, int> cell_at(const Surface& surface, int x, int y)
{
    Uint32 c = colour_at(surface, x, y);
    if ((c & 0xFF) != 100 || ((c >> 16) & 1) || ((c >> 8) & 1)) return {-1, -1};
    return {static_cast<int>((c >> 16) & 0xFF) / 2, static_cast<int>((c >> 8) & 0xFF) / 2};
}

// Which cell of 16-pixel cells a pixel position lies in (floor division).
inline std::pair<int, int> cell_of(int x, int y)
{
    auto cell = [](int v) { return v >= 0 ? v / 16 : -((15 - v) / 16); };
    return {cell(x), cell(y)};
}

// Lays columns x rows 16-pixel cells of their own colour on a plane list.
inline void tile_cells(Game& game, List<TilePlacement>& plane, int columns, int rows)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            plane.append(new TilePlacement(16 * c, 16 * r,
                                           add_tile(game, 1, 16, 16, cell_colour(c, r))));
}

// A running game of one map with one active room of w by h tiles at grid
// (0, 0), so that room and map pixels agree.
struct DrawingWorld : RunningWorld {
    DrawingWorld(int w_tiles, int h_tiles)
        : RunningWorld(WorldOptions().room_size(w_tiles, h_tiles).at_grid(0, 0))
    {
    }

    // An active (cycled) type of one w by h tile of colour.
    ObjectType* sprite(const char* name, Uint32 colour, int w = 8, int h = 8)
    {
        ObjectType* type = add_type(game, name, add_tile(game, 2, w, h, colour));
        type->active = true;
        return type;
    }

    // A viewport of rect showing a new interface of w by h pixels in mode.
    InterfaceInstance* add_viewport(SDL_Rect rect, int w, int h, int mode, float zoom = 1.0f)
    {
        auto* layout = new Interface("hud", &game);
        layout->width = w;
        layout->height = h;
        layout->display_mode = mode;
        game.interfaces.append(layout);
        auto* viewport = new Viewport();
        viewport->rect = rect;
        viewport->zoom = zoom;
        viewport->interface = std::make_unique<InterfaceInstance>(layout, &running);
        running.viewports.append(viewport);
        return viewport->interface.get();
    }

};

}  // namespace qrv2::test
