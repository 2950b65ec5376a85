/*
 * Lets the user pick one of an object type's bitmap slots, answering through an integer the caller
 * owns. BitmapDialog draws the NONE and CANCEL buttons and hosts a BitmapChooserPane at (10, 20),
 * and the two share the same result pointer. The chooser stacks the slots, each a label line with
 * its picture one font height lower. A press on a picture writes that slot's index and makes the
 * chooser's cycle return false, and the dialog passes that false on so its loop ends. NONE writes
 * -1, CANCEL writes -2.
 */
#include "editor/shell/BitmapDialog.h"

#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {
namespace {

// Start at 1.
enum ButtonId { NONE = 1, CANCEL = 2 };

// What the chooser measures a slot by: a slot without a picture is 0 by 0.
const Tile* slot_tile(const ObjectType& type, int slot)
{
    // has_picture is checked before frame_tiles is indexed, so a slot without a picture yields
    // null and measures 0 by 0.
    return type.has_picture(slot) ? type.frame_tiles[size_t(slot)] : nullptr;
}

}  // namespace

BitmapChooserPane::BitmapChooserPane(int x, int y, int w, int h, ObjectType* object_type,
                                     int* result, TTF_Font* font)
    : Dialog(x, y, w, h, font), object_type(object_type), result(result)
{
}

int BitmapChooserPane::slot_width(int slot) const
{
    const Tile* tile = slot_tile(*object_type, slot);
    return tile ? tile->width() : 0;
}

int BitmapChooserPane::slot_height(int slot) const
{
    const Tile* tile = slot_tile(*object_type, slot);
    return tile ? tile->height() : 0;
}

int BitmapChooserPane::label_y(int slot) const
{
    int y = 2;
    // Each earlier slot takes its picture height plus two font heights (label line and gap), e.g.
    // font height 10, slot 0 picture 32 high, slot 1 empty: label_y(2) = 2 + 52 + 20 = 74.
    for (int i = 0; i < slot; ++i) y += slot_height(i) + 2 * TTF_FontHeight(font);
    return y;
}

bool BitmapChooserPane::cycle(int screen_x, int screen_y)
{
    if (!Pane::cycle(screen_x, screen_y)) return false;
    // Only a new left press inside the view is tested; everything else keeps the pane running.
    if (!is_fresh_press(mouse_left) || !is_mouse_in_view()) return true;
    const int label_width = text_width("BITMAP 99", font);
    int y = 2;
    for (int i = 0; i < object_type->frame_count; ++i) {
        const int height = slot_height(i);
        // The box runs from the slot's label y for the picture's height, so an empty slot (height
        // 0) can never be hit.
        if (mouse_x > 1 && mouse_x < slot_width(i) + label_width + 2 && mouse_y >= y &&
            mouse_y < y + height) {
            *result = i;
            // False ends the chooser; BitmapDialog::cycle turns it into the end of the dialog.
            return false;
        }
        y += height + 2 * TTF_FontHeight(font);
    }
    return true;
}

void BitmapChooserPane::content_size(int* width, int* height)
{
    const int label_width = text_width("BITMAP 99", font);
    *width = w;
    *height = std::max(h, label_y(object_type->frame_count));
    for (int i = 0; i < object_type->frame_count; ++i)
        *width = std::max(*width, label_width + slot_width(i));
}

void BitmapChooserPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int width,
                                     int height)
{
    // The whole cache is filled first; the inner fill then leaves a one-pixel border in that
    // value.
    SDL_FillRect(cache, nullptr, 127);
    // Guards the Uint16 casts, which would wrap for widths or heights of 2 or less.
    if (width > 2 && height > 2) {
        SDL_Rect inside{Sint16(1 - origin_x), Sint16(1 - origin_y), Uint16(width - 2),
                        Uint16(height - 2)};
        SDL_FillRect(cache, &inside, 0);
    }
    const int fh = TTF_FontHeight(font);
    int y = 2;
    for (int i = 0; i < object_type->frame_count; ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "BITMAP %.3i", i);
        draw_text(label, font, 255, 255, 255, cache, 2 - origin_x, y - origin_y);
        if (const Tile* tile = slot_tile(*object_type, i))
            tile->draw(32 - origin_x, y + fh - origin_y, cache);
        y += slot_height(i) + 2 * fh;
    }
}

BitmapDialog::BitmapDialog(int x, int y, int w, int h, ObjectType* object_type, int* result,
                           TTF_Font* font)
    : Dialog(x, y, w, h, font), object_type(object_type), result(result),
      chooser(std::make_unique<BitmapChooserPane>(10, 20, w - 20, h - 30, object_type, result,
                                                  font))
{
    add_button(10, 4, text_width("NONE", font) + 10, 12, "NONE", NONE);
    add_button(text_width("NONE", font) + 30, 4, text_width("CANCEL", font) + 10, 12, "CANCEL",
               CANCEL);
}

bool BitmapDialog::cycle(int screen_x, int screen_y)
{
    if (!Pane::cycle(screen_x, screen_y)) return false;
    // Screen coordinates are shifted by the chooser's offset; a chosen slot ends the dialog.
    if (!chooser->cycle(screen_x + 10, screen_y + 20)) return false;
    if (chooser->is_dirty()) mark_dirty();
    return true;
}

void BitmapDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int width,
                                int height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, width, height, nullptr);
    chooser->draw(cache, 10 - origin_x, 20 - origin_y, width - 20, height - 30);
}

bool BitmapDialog::button(int id)
{
    // Every button ends the dialog; ids other than NONE and CANCEL leave the result as it was.
    if (id == NONE) *result = -1;
    if (id == CANCEL) *result = -2;
    return false;
}

}  // namespace qrv2
