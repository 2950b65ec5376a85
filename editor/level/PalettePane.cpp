/*
 * Lists either the game's object types that pass the listed filter or the tiles of the selected
 * bank. A left click picks an entry into the shared PlaneEditing choice, and a right click opens a
 * menu to rename or delete it. The header buttons switch between the two lists and step through
 * the banks. The drawing and click code lay rows out alike from first_row_y: fh + 2 per listed
 * type and tile height + 6 per tile, so a layout change must be made in each. Deletions are
 * collected during a click walk and carried out after it, so the list is never changed under the
 * node being visited.
 */
#include "editor/level/PalettePane.h"

#include "editor/level/object_type_edits.h"
#include "editor/shell/Application.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

enum ButtonId { OBJECTS_OR_BITMAPS = 1, NEXT_BANK = 2, PREVIOUS_BANK = 3 };

// The longest name the rename entry lets be typed.
constexpr int max_type_name = 40;

// A null name is shown and measured as empty.
const char* name_of(const ObjectType& type) { return type.name ? type.name : ""; }

}  // namespace

// listed picks which object types appear, and rename_width sets the width of the rename entry.
PalettePane::PalettePane(int x, int y, int w, int h, Application* app, TTF_Font* font,
                         PlaneEditing* choice, bool (*listed)(const ObjectType& type),
                         int rename_width)
    : Pane(x, y, w, h, font), app(app), choice(choice), listed(listed), rename_width(rename_width)
{
    add_button(0, 0, 120, 12, "OBJECTS/BITMAPS", OBJECTS_OR_BITMAPS);
    add_button(178, 0, 20, 12, "+", NEXT_BANK);
    add_button(134, 0, 20, 12, "-", PREVIOUS_BANK);
}

// Rows start one font height plus 25 pixels down, below the header buttons and the list title
// drawn at y 17.
int PalettePane::first_row_y() const { return TTF_FontHeight(font) + 25; }

bool PalettePane::button(int id)
{
    switch (id) {
    case OBJECTS_OR_BITMAPS: choice->palette_objects = !choice->palette_objects; break;
    case NEXT_BANK:
        // Bank steps wrap around. "-" adds bank_count - 1 rather than subtracting 1, so bank 0
        // goes to the last bank without a negative remainder.
        app->selection.tile_bank = (app->selection.tile_bank + 1) % Game::bank_count;
        break;
    case PREVIOUS_BANK:
        app->selection.tile_bank =
            (app->selection.tile_bank + Game::bank_count - 1) % Game::bank_count;
        break;
    // Unknown ids are still consumed and return true, without marking the pane dirty.
    default: return true;
    }
    mark_dirty();
    return true;
}

// The base cycle handles the header buttons first. After that, only a fresh left or right press
// inside the view reaches the list.
bool PalettePane::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    const bool left = is_fresh_press(mouse_left);
    if (!(left || is_fresh_press(mouse_right)) || !is_mouse_in_view()) return true;
    if (choice->palette_objects)
        click_types(left);
    else
        click_bitmaps(left);
    return true;
}

// A listed type's row runs from top to top + fh, and from x 0 to its name's width, both ends
// included. Unlisted types take no row here.
void PalettePane::click_types(bool left)
{
    const int fh = TTF_FontHeight(font);
    std::vector<ObjectType*> doomed;
    int top = first_row_y();
    for (auto* node = app->game->object_types.first(); node; node = node->next()) {
        ObjectType& type = *node->item();
        if (!listed(type)) continue;
        const int row = top;
        top += fh + 2;
        if (mouse_y < row || mouse_y > row + fh || mouse_x < 0 ||
            mouse_x > text_width(name_of(type), font))
            continue;
        if (left) {
            choice->palette_type = &type;
            mark_dirty();
            continue;
        }
        int answer = 0;
        {
            int mx = 0, my = 0;
            place_at_mouse(200, 50, &mx, &my);
            MessageDialog menu(mx, my, 200, 50, "Choose action:", "Edit name", "Delete", &answer,
                               font);
            menu.run();
        }
        // Answer 1 is "Edit name" and answer 2 is "Delete"; any other answer does nothing.
        if (answer == 1) {
            rename(type);
            mark_dirty();
        } else if (answer == 2) {
            // The choice goes even when the Application refuses the deletion.
            if (choice->palette_type == &type) choice->palette_type = nullptr;
            // The type is deleted only after the walk, so the node being visited stays valid.
            doomed.push_back(&type);
            mark_dirty();
        }
    }
    for (ObjectType* type : doomed) app->delete_object(type);
}

void PalettePane::rename(ObjectType& type)
{
    // A name read from a file may be of any length; the entry cuts it to
    // what may be typed at its first key.
    std::string buffer = name_of(type);
    int x = 0, y = 0;
    place_at_mouse(320, 60, &x, &y);
    // The entry is placed as if it were 320 wide but is drawn rename_width wide.
    TextDialog dialog(x, y, rename_width, 60, "Enter object name:", &buffer, max_type_name, " ",
                      font);
    dialog.run();
    rename_object_type(type, buffer);
}

// A tile's clickable area is its height + 4 by its width + 4, and rows are height + 6 apart,
// leaving a 2-pixel gap that hits nothing. The loop stops once a row's top lies below the mouse.
// Example: top 40 with a 32-high tile gives a clickable range of 40 to 75, and the next row starts
// at 78.
void PalettePane::click_bitmaps(bool left)
{
    std::vector<Tile*> doomed;
    int top = first_row_y();
    for (auto* node = app->game->tile_banks[app->selection.tile_bank].first();
         node && mouse_y >= top; node = node->next()) {
        Tile& tile = *node->item();
        const int row = top;
        top += tile.height() + 6;
        if (mouse_y >= row + tile.height() + 4 || mouse_x < 0 || mouse_x >= tile.width() + 4)
            continue;
        if (left) {
            choice->palette_tile = &tile;
            mark_dirty();
            continue;
        }
        // The menu stays inside the palette's lower right part.
        int answer = 0;
        {
            // The menu sits 110 pixels left of the mouse, pulled left so that 220 pixels fit
            // before x + w, but never past 0. Vertically it goes no lower than 60 pixels above the
            // pane's bottom.
            const int mx = std::max(0, std::min(current_mouse.x - 110, x + w - 220));
            const int my = std::min(current_mouse.y, y + h - 60);
            MessageDialog menu(mx, my, 200, 50, "Choose action:", "Delete", &answer, font);
            menu.run();
        }
        if (answer == 1) {
            if (choice->palette_tile == &tile) choice->palette_tile = nullptr;
            doomed.push_back(&tile);
        }
        // The pane is marked dirty after any right click on a tile, even when the menu is
        // cancelled.
        mark_dirty();
    }
    for (Tile* tile : doomed) app->delete_tile(tile);
}

// The height counts every type, listed or not, so the area can be taller than the drawn list. The
// width is the widest listed name, and for bitmaps at least the width of the title.
void PalettePane::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    const int fh = TTF_FontHeight(font);
    int list_w = 0, list_h = first_row_y();
    if (choice->palette_objects) {
        for (auto* node = app->game->object_types.first(); node; node = node->next()) {
            // Every type takes height, the unlisted ones too.
            list_h += fh + 2;
            if (listed(*node->item()))
                list_w = std::max(list_w, text_width(name_of(*node->item()), font));
        }
    } else {
        list_w = text_width("BITMAPS:", font);
        for (auto* node = app->game->tile_banks[app->selection.tile_bank].first(); node;
             node = node->next()) {
            list_w = std::max(list_w, node->item()->width() + 4);
            list_h += node->item()->height() + 6;
        }
    }
    *width = std::max(*width, list_w);
    *height = std::max(*height, list_h);
}

void PalettePane::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                               int content_width, int content_height)
{
    // The cache is cleared to 0 first, and the base class then draws the buttons over it.
    SDL_FillRect(cache, nullptr, 0);
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    const int fh = TTF_FontHeight(font);
    const Uint32 red = SDL_MapRGB(cache->format, 255, 0, 0);
    const Uint32 white = SDL_MapRGB(cache->format, 255, 255, 255);
    // The bank number is drawn at x 160, between the "-" and "+" buttons.
    draw_text(std::to_string(app->selection.tile_bank).c_str(), font, 255, 255, 255, cache,
              160 - origin_x, 3 - origin_y);
    int top = first_row_y();
    if (choice->palette_objects) {
        draw_text("OBJECTS:", font, 255, 255, 255, cache, -origin_x, 17 - origin_y);
        for (auto* node = app->game->object_types.first(); node; node = node->next()) {
            const ObjectType& type = *node->item();
            if (!listed(type)) continue;
            // The selected type gets a red box, the size of its name, behind the text.
            if (&type == choice->palette_type) {
                SDL_Rect mark{Sint16(-origin_x), Sint16(top - origin_y),
                              Uint16(text_width(name_of(type), font)), Uint16(fh)};
                SDL_FillRect(cache, &mark, red);
            }
            draw_text(name_of(type), font, 255, 255, 255, cache, -origin_x, top - origin_y);
            top += fh + 2;
        }
        return;
    }
    draw_text("BITMAPS:", font, 255, 255, 255, cache, -origin_x, 17 - origin_y);
    for (auto* node = app->game->tile_banks[app->selection.tile_bank].first(); node;
         node = node->next()) {
        const Tile& tile = *node->item();
        // The frame starts 2 pixels above the tile and is 3 pixels larger in each direction; it is
        // red for the selected tile and white otherwise. The tile itself is drawn at x 2.
        draw_rect(cache, -origin_x, top - 2 - origin_y, tile.width() + 3, tile.height() + 3,
                  &tile == choice->palette_tile ? red : white);
        tile.draw(2 - origin_x, top - origin_y, cache);
        top += tile.height() + 6;
    }
}

}  // namespace qrv2
