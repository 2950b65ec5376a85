/*
 * Shows the current object type's bitmap slots as columns from left to right, each with a BITMAP
 * label, its tile in a frame and two white ticks that mark the slot's first hot spot. column_x
 * sums the widths of the columns before a slot, and drawing, sizing and hit tests all use it, so
 * they stay in step. A left press on a slot chooses it, and a right press opens a menu to unassign
 * it, choose it or open its link dialog. ADD and SUB change the slot count, and PARTS opens the
 * parts dialog; place_link_dialog fits the link dialog to the screen.
 */
#include "editor/level/ObjectPartsPane.h"

#include "editor/level/PartLinksDialog.h"
#include "editor/level/PartsDialog.h"
#include "editor/level/object_type_edits.h"
#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/SurfaceLock.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <string>

namespace qrv2 {
namespace {

enum ButtonId { ADD = 1, SUB = 2, PARTS = 3 };
enum MenuChoice { UNASSIGN = 1, ASSIGN = 2, SET_LINKS = 3 };

std::string slot_label(int slot) { return "BITMAP " + std::to_string(slot); }

}  // namespace

// The zoom starts at 4 and drops while the dialog would exceed 640 by 480: a 200 by 100 tile gives
// 900 wide at zoom 4, 700 at 3, and 500 by 220 at 2, so zoom 2 is used. The width is then capped
// at the screen width, and the height is capped at the screen height and then raised to at least
// 160. The dialog is centred on the mouse x and opens at the mouse y, held on the screen.
LinkDialogPlace place_link_dialog(int tile_w, int tile_h, int mouse_x, int mouse_y)
{
    const ProgramSettings& screen = *display_state().settings;
    LinkDialogPlace place{0, 0, 0, 0, 4};
    auto measure = [&] {
        place.w = tile_w * place.zoom + 100;
        place.h = tile_h * place.zoom + 20;
    };
    // Zoom 1 is kept even when the dialog still exceeds 640 by 480.
    for (measure(); place.zoom > 1 && (place.w > 640 || place.h > 480); measure()) --place.zoom;
    place.w = std::min(place.w, screen.screen_width);
    place.h = std::max(std::min(place.h, screen.screen_height), 160);
    place.x = std::max(std::min(mouse_x - place.w / 2, screen.screen_width - place.w), 0);
    place.y = std::max(std::min(mouse_y, screen.screen_height - place.h), 0);
    return place;
}

ObjectPartsPane::ObjectPartsPane(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(4, 20, 40, 12, "ADD", ADD);
    add_button(4, 40, 40, 12, "SUB", SUB);
    add_button(4, 60, 40, 12, "PARTS", PARTS);
}

ObjectType* ObjectPartsPane::type() const { return app->object_view.object_type; }

// Both sizes stay 0 for a slot with no picture, so an empty slot gets a narrow column and an empty
// frame.
void ObjectPartsPane::tile_size(int slot, int* tw, int* th) const
{
    *tw = *th = 0;
    if (!type()->has_picture(slot)) return;
    *tw = type()->frame_tiles[size_t(slot)]->width();
    *th = type()->frame_tiles[size_t(slot)]->height();
}

int ObjectPartsPane::column_width(int slot) const
{
    int tw = 0, th = 0;
    tile_size(slot, &tw, &th);
    // A column is as wide as the tile with its 2-pixel frame margin on each side, or as its label,
    // whichever is wider.
    return std::max(tw + 4, text_width(slot_label(slot).c_str(), font));
}

int ObjectPartsPane::column_x(int slot) const
{
    int x0 = 50;
    // Each earlier column adds its width plus a 10-pixel gap; slot 0 starts at x 50, right of the
    // buttons.
    for (int i = 0; i < slot; ++i) x0 += column_width(i) + 10;
    return x0;
}

bool ObjectPartsPane::is_over_slot(int slot) const
{
    const int x0 = column_x(slot), fh = TTF_FontHeight(font);
    int tw = 0, th = 0;
    tile_size(slot, &tw, &th);
    const int label_width = text_width(slot_label(slot).c_str(), font);
    // The label area runs from y 16 down one font height, and the picture area is the framed tile
    // starting at fh + 22.
    const bool on_label =
        mouse_x >= x0 && mouse_x <= x0 + label_width && mouse_y >= 16 && mouse_y <= 16 + fh;
    const bool on_picture = mouse_x >= x0 && mouse_x < x0 + tw + 4 && mouse_y >= fh + 22 &&
                            mouse_y < fh + 26 + th;
    return on_label || on_picture;
}

bool ObjectPartsPane::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    if (!type() || !is_mouse_in_view()) return true;
    if (is_fresh_press(mouse_left)) {
        for (int i = 0; i < type()->frame_count; ++i)
            if (is_over_slot(i)) {
                // A left press on a slot makes it the chosen slot, and the repaint draws its frame
                // in red.
                app->object_view.object_bitmap = i;
                mark_dirty();
            }
    }
    if (is_fresh_press(mouse_right)) {
        int hit = -1;
        for (int i = 0; i < type()->frame_count; ++i)
            if (is_over_slot(i)) hit = i;
        if (hit >= 0) slot_menu(hit);
    }
    return true;
}

void ObjectPartsPane::slot_menu(int slot)
{
    int choice = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Unassign\nAssign\nSet LINKS\n", &choice,
                        font);
        menu.run();
    }
    switch (choice) {
    // UNASSIGN clears the slot's tile, while ASSIGN only makes the slot the chosen one.
    case UNASSIGN: type()->frame_tiles[size_t(slot)] = nullptr; break;
    case ASSIGN: app->object_view.object_bitmap = slot; break;
    case SET_LINKS: open_links(slot); break;
    // A dismissed menu changes nothing and skips the repaint.
    default: return;
    }
    mark_dirty();
}

void ObjectPartsPane::open_links(int slot)
{
    // Links are set on a tile, so a slot without one shows a message instead of the dialog.
    if (!type()->has_picture(slot)) {
        MessageDialog message(240, 40, 200, 50, "Assign a bitmap first", "Accept", nullptr, font);
        message.run();
        return;
    }
    int tw = 0, th = 0;
    tile_size(slot, &tw, &th);
    LinkDialogPlace place = place_link_dialog(tw, th, current_mouse.x, current_mouse.y);
    PartLinksDialog links(place.x, place.y, place.w, place.h, type(), slot, place.zoom, font);
    links.run();
}

void ObjectPartsPane::open_parts()
{
    if (type()->frame_count <= 0) {
        MessageDialog message(240, 40, 320, 50, "Please add some bitmaps to the object first",
                              "Accept", nullptr, font);
        message.run();
        return;
    }
    const ProgramSettings& screen = *display_state().settings;
    // The 512 by 384 dialog is centred on the mouse x and opens at the mouse y, held on the
    // screen; on a 640-wide screen with the mouse at x 600, x becomes min(344, 128) = 128.
    const int px = std::max(std::min(current_mouse.x - 256, screen.screen_width - 512), 0);
    const int py = std::max(std::min(current_mouse.y, screen.screen_height - 384), 0);
    {
        PartsDialog parts(px, py, 512, 384, type(), 4, font);
        parts.run();
    }
    // After the dialog closes, every pane repaints, not only this one.
    app->mark_all_dirty();
}

bool ObjectPartsPane::button(int id)
{
    // Without a current type the buttons do nothing beyond the return.
    if (!type()) return true;
    switch (id) {
    case ADD:
        add_bitmap_slot(*type());
        // The chosen slot is cleared after a slot is added or removed, so it never names a slot
        // that SUB has removed.
        app->object_view.object_bitmap = -1;
        break;
    case SUB:
        remove_last_bitmap_slot(*type());
        app->object_view.object_bitmap = -1;
        break;
    case PARTS: open_parts(); break;
    default: break;
    }
    mark_dirty();
    return true;
}

void ObjectPartsPane::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    if (!type()) return;
    const int fh = TTF_FontHeight(font);
    *width = std::max({*width, text_width("OBJECT BITMAPS:", font) + 4,
                       column_x(type()->frame_count)});
    for (int i = 0; i < type()->frame_count; ++i) {
        int tw = 0, th = 0;
        tile_size(i, &tw, &th);
        *height = std::max(*height, fh + th + 24);
    }
}

void ObjectPartsPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                   int content_width, int content_height)
{
    // The cache is cleared first, so the pane shows blank when no type is chosen.
    SDL_FillRect(cache, nullptr, 0);
    if (!type()) return;
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    draw_text("OBJECT BITMAPS:", font, 255, 255, 255, cache, 4 - origin_x, 4 - origin_y);
    const int fh = TTF_FontHeight(font);
    for (int i = 0, x0 = 50; i < type()->frame_count; x0 += column_width(i) + 10, ++i) {
        draw_text(slot_label(i).c_str(), font, 255, 255, 255, cache, x0 - origin_x,
                  16 - origin_y);
        int tw = 0, th = 0;
        tile_size(i, &tw, &th);
        if (type()->has_picture(i)) {
            type()->frame_tiles[size_t(i)]->draw(x0 + 2 - origin_x, fh + 22 - origin_y, cache);
            int hx = 0, hy = 0;
            // Without a first hot spot, the ticks mark (0, 0), the tile's top left corner.
            if (type()->frame_has_hot_spot(i, 0)) {
                hx = type()->hot_spot_x[size_t(i)][0];
                hy = type()->hot_spot_y[size_t(i)][0];
            }
            // The lock covers put_pixel's direct pixel writes and is released at the end of the if
            // block.
            SurfaceLock lock(cache);
            // One tick sits left of the frame at the hot spot's y, and one sits above the frame at
            // its x.
            put_pixel(cache, x0 - 2 - origin_x, fh + 22 + hy - origin_y, 0xFFFFFF);
            put_pixel(cache, x0 + 2 + hx - origin_x, fh + 18 - origin_y, 0xFFFFFF);
        }
        // The chosen slot's frame is red and all the others are white.
        const Uint32 frame = i == app->object_view.object_bitmap ? 0xFF0000 : 0xFFFFFF;
        draw_rect(cache, x0 - origin_x, fh + 20 - origin_y, tw + 3, th + 3, frame);
    }
}

}  // namespace qrv2
