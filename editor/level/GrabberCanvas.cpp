/*
 * Lets the user pick a rectangle on the grab image with two left presses snapped to the grid, then
 * cuts that rectangle into a tile. cycle snaps the mouse into cursor_x and cursor_y, and the
 * Application's grab_step tells the first corner from the second. The second corner calls grab,
 * which finds or adds the TileSource for the grabbed file, then appends a new tile to the current
 * bank or overwrites regrab_tile. draw_content shows cross hairs before the first corner and the
 * growing rectangle after it.
 */
#include "editor/level/GrabberCanvas.h"

#include "editor/level/tile_masks.h"
#include "editor/shell/Application.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "model/records/Game.h"
#include "model/records/Tile.h"
#include "model/records/TileSource.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace qrv2 {

// Grid index 3 gives 1 << 3 = 8 pixels each way. Any index outside 0 to 5 uses the custom sizes,
// each raised to at least 1 so snapping never divides by zero.
void grab_grid_size(const Application& app, int* width, int* height)
{
    if (app.grabber_view.grab_grid >= 0 && app.grabber_view.grab_grid <= 5) {
        *width = *height = 1 << app.grabber_view.grab_grid;
        return;
    }
    *width = std::max(app.grabber_view.grab_grid_w, 1);
    *height = std::max(app.grabber_view.grab_grid_h, 1);
}

GrabberCanvas::GrabberCanvas(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
}

bool GrabberCanvas::is_cursor_on_image() const
{
    const SDL_Surface* image = app->grabber_view.grab_image.get();
    // The edges are tested with <=, so a cursor snapped one past the last pixel still counts: on a
    // 64-wide image, x 64 counts and 65 does not.
    return image && cursor_x >= 0 && cursor_y >= 0 && cursor_x <= image->w &&
           cursor_y <= image->h;
}

bool GrabberCanvas::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    int gw = 1, gh = 1;
    grab_grid_size(*app, &gw, &gh);
    // The image sits inside a 1-pixel outline, so image pixels are content pixels minus 1.
    cursor_x = mouse_x - 1;
    cursor_y = mouse_y - 1;
    // Over a scroll bar the mouse points at the bar, not at the image under
    // it: a press there only scrolls.
    if (is_mouse_in_view() && is_cursor_on_image()) {
        // The nearest grid line, which may lie half a step past the image.
        cursor_x = gw * ((cursor_x + gw / 2) / gw);
        cursor_y = gh * ((cursor_y + gh / 2) / gh);
        app->mark_all_dirty();
    } else if (cursor_x != -1) {
        cursor_x = cursor_y = -1;
        app->mark_all_dirty();
    }
    if (!is_fresh_press(mouse_left) || !is_cursor_on_image()) return true;
    // The first press stores a corner and moves to step 1. The second grabs and returns to step 0,
    // even when grab makes nothing from an empty rectangle.
    if (app->grabber_view.grab_step == 0) {
        first_x = cursor_x;
        first_y = cursor_y;
        app->grabber_view.grab_step = 1;
        return true;
    }
    grab();
    app->grabber_view.grab_step = 0;
    return true;
}

void GrabberCanvas::grab()
{
    // The corners may be clicked in either order; min and max turn them into the rectangle's
    // sides.
    const int left = std::min(first_x, cursor_x), right = std::max(first_x, cursor_x);
    const int top = std::min(first_y, cursor_y), bottom = std::max(first_y, cursor_y);
    // A rectangle without an inside makes no bitmap.
    if (left == right || top == bottom) return;
    Game& game = *app->game;
    TileSource* source = nullptr;
    // Tile sources are shared by file name: an existing source for grab_file_name is reused, or
    // else a new one is made and appended to the game's list.
    for (auto* node = game.tile_sources.first(); node && !source; node = node->next())
        if (node->item()->has_name(app->grabber_view.grab_file_name.c_str())) source = node->item();
    if (!source) {
        source = new TileSource(app->grabber_view.grab_file_name.c_str());
        game.tile_sources.append(source);
    }
    auto cut = std::make_unique<Tile>(left, top, right - left, bottom - top, source->image.get(),
                                      source->path);
    Tile* tile = cut.get();
    // For a regrab, the new tile's contents are moved into the existing tile and the moved-from
    // one is freed when cut goes out of scope; otherwise the bank takes the tile from release.
    if (app->grabber_view.regrab_tile) {
        // The bitmap keeps its identity, so every frame and placement that
        // shows it shows the new picture.
        tile = app->grabber_view.regrab_tile;
        *tile = std::move(*cut);
    } else {
        game.tile_banks[app->selection.tile_bank].append(cut.release());
    }
    // The transparency mask is asked for in both cases and built from the source's image.
    assign_transparency(*tile, ask_mask(transparency_options, font), source->image.get());
    app->mark_all_dirty();
}

void GrabberCanvas::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    if (const SDL_Surface* image = app->grabber_view.grab_image.get()) {
        *width = std::max(*width, image->w + 2);
        *height = std::max(*height, image->h + 2);
    }
}

void GrabberCanvas::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                 int content_width, int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    SDL_Surface* image = app->grabber_view.grab_image.get();
    if (!image) return;
    // The image is blitted 1 pixel in, inside a white outline one pixel larger than it each way.
    SDL_Rect to{Sint16(1 - origin_x), Sint16(1 - origin_y), 0, 0};
    SDL_BlitSurface(image, nullptr, cache, &to);
    draw_rect(cache, -origin_x, -origin_y, image->w + 1, image->h + 1, 0xFFFFFF);
    if (!is_cursor_on_image()) return;
    if (app->grabber_view.grab_step == 0) {
        draw_line(cache, cursor_x + 1 - origin_x, 1 - origin_y, cursor_x + 1 - origin_x,
                  image->h + 1 - origin_y, 0xFFFFFF);
        draw_line(cache, 1 - origin_x, cursor_y + 1 - origin_y, image->w + 1 - origin_x,
                  cursor_y + 1 - origin_y, 0xFFFFFF);
    } else {
        // After the first corner, the outline spans from that corner to the cursor, shifted by the
        // same 1-pixel offset.
        draw_rect(cache, std::min(first_x, cursor_x) + 1 - origin_x,
                  std::min(first_y, cursor_y) + 1 - origin_y, std::abs(cursor_x - first_x),
                  std::abs(cursor_y - first_y), 0xFFFFFF);
    }
}

}  // namespace qrv2
