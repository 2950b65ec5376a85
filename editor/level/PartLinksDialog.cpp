/*
 * Edits the hot spots of one bitmap slot of an object type. The constructor copies up to 16 of the
 * slot's hot spots, and the buttons add, remove, step through and reset them. A left press over
 * the magnified tile places the selected one, and ACCEPT copies the set back. The tile sits at
 * content pixel (90, 10) scaled by zoom, inside a black back 2 pixels wider on each side, and
 * presses map back through the same offset and zoom. Each change marks the dialog dirty so that
 * draw_content repaints it.
 */
#include "editor/level/PartLinksDialog.h"

#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"

#include <algorithm>
#include <string>

namespace qrv2 {
namespace {

// The ids that add_button registers and that button switches over.
enum ButtonId { RESET = 1, ACCEPT = 2, CANCEL = 3, ADD = 4, REMOVE = 5, NEXT = 6, PREVIOUS = 7 };

}  // namespace

PartLinksDialog::PartLinksDialog(int x, int y, int w, int h, ObjectType* object_type,
                                 int bitmap_slot, int zoom, TTF_Font* font)
    : Dialog(x, y, w, h, font), object_type(object_type), bitmap_slot(bitmap_slot),
      hot_spot_count(0), selected_hot_spot(-1), zoom(zoom)
{
    // The has_frame check keeps the slot index inside the type's hot spot arrays before they are
    // read.
    if (object_type->has_frame(bitmap_slot)) {
        const size_t s = size_t(bitmap_slot);
        // A negative count reads as 0 and a count above 16 as 16, so the copy fits the 16-entry
        // arrays; a slot with 20 hot spots gives 16.
        hot_spot_count = std::min(std::max(object_type->hot_spot_count[s], 0), 16);
        for (int i = 0; i < hot_spot_count; ++i) {
            hot_spot_x[i] = object_type->hot_spot_x[s][size_t(i)];
            hot_spot_y[i] = object_type->hot_spot_y[s][size_t(i)];
        }
    }
    // With no hot spots the selection stays -1, which shows "--" and makes RESET, NEXT and presses
    // on the tile do nothing.
    if (hot_spot_count > 0) selected_hot_spot = 0;
    // Each button is its label's width plus 10 pixels wide and 12 high.
    auto button = [&](int bx, int by, const char* label, int id) {
        add_button(bx, by, text_width(label, font) + 10, 12, label, id);
    };
    button(20, 20, "RESET", RESET);
    button(10, 60, "+", ADD);
    button(30, 60, "-", REMOVE);
    button(10, 80, "<", PREVIOUS);
    button(30, 80, ">", NEXT);
    button(20, 120, "ACCEPT", ACCEPT);
    button(20, 140, "CANCEL", CANCEL);
}

int PartLinksDialog::tile_width() const
{
    // A slot without a picture measures 0, which leaves no area on the tile that reacts to presses
    // and makes the black back 4 by 4.
    return object_type->has_picture(bitmap_slot)
               ? object_type->frame_tiles[size_t(bitmap_slot)]->width()
               : 0;
}

int PartLinksDialog::tile_height() const
{
    return object_type->has_picture(bitmap_slot)
               ? object_type->frame_tiles[size_t(bitmap_slot)]->height()
               : 0;
}

bool PartLinksDialog::button(int id)
{
    switch (id) {
    case RESET:
        // RESET moves the selected hot spot to the tile's top-left pixel.
        if (selected_hot_spot >= 0) hot_spot_x[selected_hot_spot] = hot_spot_y[selected_hot_spot] = 0;
        break;
    case ADD:
        // ADD appends a hot spot at 0, 0. It selects the first hot spot only when none was
        // selected, so an existing selection stays where it was.
        if (hot_spot_count < 16) {
            hot_spot_x[hot_spot_count] = hot_spot_y[hot_spot_count] = 0;
            ++hot_spot_count;
            if (selected_hot_spot < 0) selected_hot_spot = 0;
        }
        break;
    case REMOVE:
        // REMOVE drops the last hot spot, not the selected one, and pulls the selection back onto
        // the new last. With a count of 3 and selection 2 it gives a count of 2 and selection 1,
        // and removing the only hot spot leaves -1.
        if (hot_spot_count > 0) {
            --hot_spot_count;
            if (selected_hot_spot >= hot_spot_count) selected_hot_spot = hot_spot_count - 1;
        }
        break;
    case NEXT:
        // With none selected the count is 0, and -1 < -1 fails, so nothing is selected.
        if (selected_hot_spot < hot_spot_count - 1) ++selected_hot_spot;
        break;
    case PREVIOUS:
        if (selected_hot_spot > 0) --selected_hot_spot;
        break;
    case ACCEPT:
        // Only the first hot_spot_count entries are written; the type's entries past them stay as
        // they were.
        if (object_type->has_frame(bitmap_slot)) {
            const size_t s = size_t(bitmap_slot);
            object_type->hot_spot_count[s] = hot_spot_count;
            for (int i = 0; i < hot_spot_count; ++i) {
                object_type->hot_spot_x[s][size_t(i)] = hot_spot_x[i];
                object_type->hot_spot_y[s][size_t(i)] = hot_spot_y[i];
            }
        }
        return false;
    case CANCEL: return false;
    default: break;
    }
    // Every other id reaches this point, including presses that changed nothing.
    mark_dirty();
    return true;
}

bool PartLinksDialog::cycle(int screen_x, int screen_y)
{
    if (!Pane::cycle(screen_x, screen_y)) return false;
    // A content pixel maps to a tile pixel by subtracting the tile's corner and dividing by zoom,
    // rounding down. At zoom 3, mouse_x 100 gives (100 - 90) / 3 = 3.
    if (is_fresh_press(mouse_left) && is_mouse_in_view() && selected_hot_spot >= 0 &&
        mouse_x >= 90 && mouse_x < 90 + tile_width() * zoom && mouse_y >= 10 &&
        mouse_y < 10 + tile_height() * zoom) {
        hot_spot_x[selected_hot_spot] = (mouse_x - 90) / zoom;
        hot_spot_y[selected_hot_spot] = (mouse_y - 10) / zoom;
        mark_dirty();
    }
    return true;
}

// The tile starts at x 90 with a 10-pixel margin after it; the dialog never shrinks below its own
// size.
void PartLinksDialog::content_size(int* width, int* height)
{
    *width = std::max(w, tile_width() * zoom + 100);
    *height = std::max(h, tile_height() * zoom + 20);
}

void PartLinksDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int width,
                                   int height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, width, height, nullptr);
    // The count sits beside the + and - row (y 60) and the selected index beside the < and > row
    // (y 80).
    draw_text(std::to_string(hot_spot_count).c_str(), font, 255, 255, 255, cache, 60 - origin_x,
              64 - origin_y);
    const std::string selected =
        selected_hot_spot >= 0 ? std::to_string(selected_hot_spot) : std::string("--");
    draw_text(selected.c_str(), font, 255, 255, 255, cache, 60 - origin_x, 84 - origin_y);

    const int zw = tile_width() * zoom, zh = tile_height() * zoom;
    // The black back reaches 2 pixels past the magnified tile on every side.
    SDL_Rect back{Sint16(88 - origin_x), Sint16(8 - origin_y), Uint16(zw + 4), Uint16(zh + 4)};
    SDL_FillRect(cache, &back, 0);
    if (object_type->has_picture(bitmap_slot)) {
        const Tile* tile = object_type->frame_tiles[size_t(bitmap_slot)];
        // At zoom 1 the tile is drawn as it is; otherwise it is scaled by zoom with no rotation.
        if (zoom == 1)
            tile->draw(90 - origin_x, 10 - origin_y, cache);
        else
            tile->draw_rotated(90 - origin_x, 10 - origin_y, cache, float(zoom), 0.0f);
    }
    // The lines cross at the middle of the magnified pixel; the selected
    // pair goes on top.
    auto cross = [&](int i, Uint32 colour) {
        // At zoom 4, hot spot x 2 gives 90 + 8 + 1 = 99, the middle of the magnified pixel's
        // columns 98 to 101.
        const int ly = 10 + hot_spot_y[i] * zoom + (zoom - 1) / 2;
        const int lx = 90 + hot_spot_x[i] * zoom + (zoom - 1) / 2;
        draw_line(cache, 88 - origin_x, ly - origin_y, 88 + zw + 4 - origin_x, ly - origin_y,
                  colour);
        draw_line(cache, lx - origin_x, 8 - origin_y, lx - origin_x, 8 + zh + 4 - origin_y,
                  colour);
    };
    // The unselected hot spots are drawn first in white, then the selected one last in red.
    for (int i = 0; i < hot_spot_count; ++i)
        if (i != selected_hot_spot) cross(i, 0xFFFFFF);
    if (selected_hot_spot >= 0) cross(selected_hot_spot, 0xFF0000);
}

}  // namespace qrv2
