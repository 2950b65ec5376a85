/*
 * Lays out, draws and handles clicks on the current tile bank's bitmaps, one row per bitmap. Hit
 * tests, content size and drawing all take row positions from bitmap_rows, so they agree. A press
 * on a row goes to left_click or right_click, and deletions gathered during the row walk are
 * carried out by the Application only after the walk ends. open_grabber loads a chosen image into
 * the Application's grabber fields and switches the view to GRABBER, where the bitmap is cut out.
 */
#include "editor/level/BitmapList.h"

#include "editor/level/tile_masks.h"
#include "editor/shell/Application.h"
#include "editor/ui/FileDialog.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/paths.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"

#include <algorithm>
#include <string>

namespace qrv2 {
namespace {

enum ButtonId { NEW_BITMAP = 1, NEXT_BANK = 2, PREVIOUS_BANK = 3 };

}  // namespace

// A bank outside 0 to Game::bank_count - 1 gives no rows. The first bitmap's top lies at fh + 25,
// under the heading, and each next one 6 pixels below the previous bitmap's bottom: with fh 14 and
// bitmaps 16 and 32 high, the tops are 39 and 61.
std::vector<BitmapRow> bitmap_rows(const Game& game, int bank, int fh)
{
    std::vector<BitmapRow> rows;
    if (bank < 0 || bank >= Game::bank_count) return rows;
    int y = fh + 25;
    for (auto* node = game.tile_banks[bank].first(); node; node = node->next()) {
        rows.push_back({node->item(), y});
        y += node->item()->height() + 6;
    }
    return rows;
}

BitmapList::BitmapList(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(4, 0, 100, 12, "NEW BITMAP", NEW_BITMAP);
    add_button(158, 0, 20, 12, "+", NEXT_BANK);
    add_button(114, 0, 20, 12, "-", PREVIOUS_BANK);
}

bool BitmapList::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // Only a fresh press of either button inside the view is handled; anything else leaves the
    // list untouched.
    const bool left = is_fresh_press(mouse_left);
    if ((!left && !is_fresh_press(mouse_right)) || !is_mouse_in_view()) return true;
    // Tiles chosen for deletion are gathered here and deleted only after the row walk, so no tile
    // is removed while the walk still uses it.
    std::vector<Tile*> doomed;
    for (const BitmapRow& row :
         bitmap_rows(*app->game, app->selection.tile_bank, TTF_FontHeight(font))) {
        // Rows come in rising y, so once the mouse lies above a row's top, no later row can hold
        // it.
        if (mouse_y < row.y) break;
        Tile& tile = *row.tile;
        // The hit box runs from x 0 to the bitmap's width plus 4 and from its top to its height
        // plus 4. Only the first column counts, not the collision or alpha copies drawn to its
        // right.
        if (mouse_y >= row.y + tile.height() + 4 || mouse_x < 0 || mouse_x >= tile.width() + 4)
            continue;
        if (left)
            left_click(tile);
        else
            right_click(tile, doomed);
    }
    for (Tile* tile : doomed) app->delete_tile(tile);
    return true;
}

void BitmapList::left_click(Tile& tile)
{
    // Nothing happens without an object type or with a frame slot outside frame_tiles; otherwise
    // the slot points at this bitmap and every pane is marked dirty.
    ObjectType* type = app->object_view.object_type;
    const int slot = app->object_view.object_bitmap;
    if (!type || slot < 0 || slot >= int(type->frame_tiles.size())) return;
    type->frame_tiles[size_t(slot)] = &tile;
    app->mark_all_dirty();
}

void BitmapList::right_click(Tile& tile, std::vector<Tile*>& doomed)
{
    // answer stays 0 unless the menu sets it, and 0 falls to default and does nothing. The menu
    // lives in its own block, so it is gone before any action runs.
    int answer = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose action:",
                        "Delete\nAssign Mask\nAssign Collision Mask\nRegrab\n", &answer, font);
        menu.run();
    }
    switch (answer) {
    case 1:
        doomed.push_back(&tile);
        app->mark_all_dirty();
        break;
    case 2:
        assign_transparency(tile, ask_mask(transparency_options, font),
                            tile_source_image(*app->game, tile));
        mark_dirty();
        break;
    case 3:
        assign_collision(tile, ask_mask(collision_options, font),
                         tile_source_image(*app->game, tile));
        mark_dirty();
        break;
    // Passing the tile itself makes the later grab overwrite this bitmap instead of adding a new
    // one.
    case 4: open_grabber(&tile); break;
    default: break;
    }
}

void BitmapList::open_grabber(Tile* regrab)
{
    // The dialog starts from the pattern *.* and writes the chosen path back into path; an empty
    // path ends here.
    std::string path = "*.*";
    {
        FileDialog dialog(30, 30, 200, 200, "Choose a file from where to grab", "Select", &path,
                          font);
        dialog.run();
    }
    if (path.empty()) return;
    // The tile source is found by this path: the one the list stores.
    path = path_below_working_directory(path);
    // A FIFO put in the chosen file's place is never waited on.
    SurfacePtr loaded(load_regular_image(path.c_str()));
    if (!loaded) {
        MessageDialog message(40, 40, 200, 50, "Cannot open file", "Accept", nullptr, font);
        message.run();
        return;
    }
    // The loaded picture is blitted onto a new surface of the same size whose surface alpha is
    // switched off, and a failed create_surface ends quietly.
    SurfacePtr image(create_surface(SDL_HWSURFACE, loaded->w, loaded->h, true));
    if (!image) return;
    SDL_SetAlpha(image.get(), 0, 255);
    SDL_BlitSurface(loaded.get(), nullptr, image.get(), nullptr);
    // All four grabber fields are set before the view changes. A null regrab_tile makes the grab
    // add a new bitmap, and grab_step 0 waits for the first corner.
    app->grabber_view.regrab_tile = regrab;
    app->grabber_view.grab_image = std::move(image);
    app->grabber_view.grab_file_name = path;
    app->grabber_view.grab_step = 0;
    app->view = ViewMode::GRABBER;
    if (regrab)
        app->mark_all_dirty();
    else
        mark_dirty();
}

bool BitmapList::button(int id)
{
    switch (id) {
    case NEW_BITMAP: open_grabber(nullptr); break;
    case NEXT_BANK:
        // Banks wrap from 255 to 0 and back; a bank at or past Game::bank_count just shows no
        // rows.
        app->selection.tile_bank =
            app->selection.tile_bank >= 255 ? 0 : app->selection.tile_bank + 1;
        mark_dirty();
        break;
    case PREVIOUS_BANK:
        app->selection.tile_bank =
            app->selection.tile_bank <= 0 ? 255 : app->selection.tile_bank - 1;
        mark_dirty();
        break;
    default: break;
    }
    return true;
}

// Wide enough for the heading and for each row's columns (3w + 28, so 76 for a 16-pixel bitmap),
// and tall enough to reach the last row's bottom plus its 6-pixel gap.
void BitmapList::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    const int fh = TTF_FontHeight(font);
    *width = std::max(*width, text_width("AVAILABLE BITMAPS:", font));
    int bottom = fh + 25;
    for (const BitmapRow& row : bitmap_rows(*app->game, app->selection.tile_bank, fh)) {
        *width = std::max(*width, 3 * row.tile->width() + 28);
        bottom = row.y + row.tile->height() + 6;
    }
    *height = std::max(*height, bottom);
}

void BitmapList::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                              int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    draw_text("AVAILABLE BITMAPS:", font, 255, 255, 255, cache, -origin_x, 17 - origin_y);
    draw_text(std::to_string(app->selection.tile_bank).c_str(), font, 255, 255, 255, cache,
              140 - origin_x, 2 - origin_y);
    for (const BitmapRow& row :
         bitmap_rows(*app->game, app->selection.tile_bank, TTF_FontHeight(font))) {
        Tile& tile = *row.tile;
        const int w = tile.width(), h = tile.height();
        const int top = row.y - origin_y;
        // Each row has up to three columns, each in a white outline starting 2 pixels left of and
        // above it: the bitmap at x 2, its collision mask at w + 10 and, for a tile that is not
        // opaque, its alpha at 2w + 18. With w 16 these start at 2, 26 and 50.
        draw_rect(cache, -origin_x, top - 2, w + 3, h + 3, 0xFFFFFF);
        tile.draw(2 - origin_x, top, cache);
        draw_rect(cache, w + 8 - origin_x, top - 2, w + 3, h + 3, 0xFFFFFF);
        tile.draw_collision(w + 10 - origin_x, top, cache);
        if (tile.transparency != TileTransparency::OPAQUE) {
            draw_rect(cache, 2 * w + 16 - origin_x, top - 2, w + 3, h + 3, 0xFFFFFF);
            tile.draw_alpha(2 * w + 18 - origin_x, top, cache);
        }
    }
}

}  // namespace qrv2
