#include "editor/level/InterfacePalette.h"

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

constexpr Uint32 white = 0xFFFFFF;
constexpr Uint32 red = 0xFF0000;
constexpr int max_type_name = 40;

}  // namespace

InterfacePalette::InterfacePalette(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(0, 0, 120, 12, "OBJECTS/BITMAPS", OBJECTS_OR_BITMAPS);
    add_button(178, 0, 20, 12, "+", NEXT_BANK);
    add_button(134, 0, 20, 12, "-", PREVIOUS_BANK);
}

int InterfacePalette::first_row_y() const { return TTF_FontHeight(font) + 25; }

bool InterfacePalette::button(int id)
{
    switch (id) {
    case OBJECTS_OR_BITMAPS:
        app->interface_palette_objects = !app->interface_palette_objects;
        break;
    case NEXT_BANK:
        app->tile_bank = app->tile_bank >= Game::bank_count - 1 ? 0 : app->tile_bank + 1;
        break;
    case PREVIOUS_BANK:
        app->tile_bank = app->tile_bank <= 0 ? Game::bank_count - 1 : app->tile_bank - 1;
        break;
    default:
        return true;
    }
    mark_dirty();
    return true;
}

void InterfacePalette::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    const int fh = TTF_FontHeight(font);
    if (app->interface_palette_objects) {
        int rows = 0;
        for (auto* node = app->game->object_types.first(); node; node = node->next(), ++rows)
            *width = std::max(*width, text_width(node->item()->name, font));
        *height = std::max(*height, fh + rows * (fh + 2) + 25);
        return;
    }
    int bottom = fh + 25;
    *width = std::max(*width, text_width("BITMAPS:", font));
    for (auto* node = app->game->tile_banks[app->tile_bank].first(); node; node = node->next()) {
        *width = std::max(*width, node->item()->width() + 4);
        bottom += node->item()->height() + 6;
    }
    *height = std::max(*height, bottom);
}

void InterfacePalette::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                    int content_width, int content_height)
{
    SDL_FillRect(cache, nullptr, 0);
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    draw_text(std::to_string(app->tile_bank).c_str(), font, 255, 255, 255, cache, 160 - origin_x,
              3 - origin_y);
    const int fh = TTF_FontHeight(font);
    int y = first_row_y();
    if (app->interface_palette_objects) {
        draw_text("OBJECTS:", font, 255, 255, 255, cache, -origin_x, 17 - origin_y);
        for (auto* node = app->game->object_types.first(); node; node = node->next(), y += fh + 2) {
            const ObjectType* type = node->item();
            if (type == app->interface_palette_type) {
                SDL_Rect bar{Sint16(-origin_x), Sint16(y - origin_y),
                             Uint16(text_width(type->name, font)), Uint16(fh)};
                SDL_FillRect(cache, &bar, red);
            }
            draw_text(type->name, font, 255, 255, 255, cache, -origin_x, y - origin_y);
        }
        return;
    }
    draw_text("BITMAPS:", font, 255, 255, 255, cache, -origin_x, 17 - origin_y);
    for (auto* node = app->game->tile_banks[app->tile_bank].first(); node; node = node->next()) {
        Tile* tile = node->item();
        draw_rect(cache, -origin_x, y - 2 - origin_y, tile->width() + 3, tile->height() + 3,
                  tile == app->interface_palette_tile ? red : white);
        tile->draw(2 - origin_x, y - origin_y, cache);
        y += tile->height() + 6;
    }
}

bool InterfacePalette::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    const bool left = is_fresh_press(mouse_left);
    const bool right = is_fresh_press(mouse_right);
    if (!(left || right) || !is_mouse_in_view()) return true;
    if (app->interface_palette_objects)
        click_types(left);
    else
        click_bitmaps(left);
    return true;
}

void InterfacePalette::click_types(bool left)
{
    const int fh = TTF_FontHeight(font);
    std::vector<ObjectType*> doomed;
    int row = first_row_y();
    for (auto* node = app->game->object_types.first(); node; node = node->next(), row += fh + 2) {
        ObjectType* type = node->item();
        if (mouse_y < row || mouse_y > row + fh || mouse_x < 0 ||
            mouse_x > text_width(type->name, font))
            continue;
        if (left) {
            app->interface_palette_type = type;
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
        if (answer == 1) {
            // Names from a game file may be longer than the entry allows;
            // the entry cuts them at the first key.
            std::string name = type->name ? type->name : "";
            int mx = 0, my = 0;
            place_at_mouse(320, 60, &mx, &my);
            TextDialog entry(mx, my, 220, 60, "Enter object name:", &name, max_type_name, " ",
                             font);
            entry.run();
            replace_text(&type->name, name.c_str());
            mark_dirty();
        } else if (answer == 2) {
            if (app->interface_palette_type == type) app->interface_palette_type = nullptr;
            doomed.push_back(type);
            mark_dirty();
        }
    }
    for (ObjectType* type : doomed) app->delete_object(type);
}

void InterfacePalette::click_bitmaps(bool left)
{
    std::vector<Tile*> doomed;
    int row = first_row_y();
    for (auto* node = app->game->tile_banks[app->tile_bank].first(); node && mouse_y >= row;
         node = node->next()) {
        Tile* tile = node->item();
        const int top = row;
        row += tile->height() + 6;
        if (mouse_y >= top + tile->height() + 4 || mouse_x < 0 || mouse_x >= tile->width() + 4)
            continue;
        if (left) {
            app->interface_palette_tile = tile;
            mark_dirty();
            continue;
        }
        int answer = 0;
        {
            const int mx = std::max(0, std::min(current_mouse.x - 110, x + w - 220));
            const int my = std::min(current_mouse.y, y + h - 60);
            MessageDialog menu(mx, my, 200, 50, "Choose action:", "Delete", &answer, font);
            menu.run();
        }
        if (answer == 1) {
            if (app->interface_palette_tile == tile) app->interface_palette_tile = nullptr;
            doomed.push_back(tile);
            mark_dirty();
        }
    }
    for (Tile* tile : doomed) app->delete_tile(tile);
}

}  // namespace qrv2
