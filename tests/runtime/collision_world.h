// Helpers of the collision tests: tiles whose collision bits are drawn as
// rows of text, types of a collision kind, parts and masks read as text.
#pragma once

#include "foundation/CollisionMask.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/TilePlacement.h"
#include "tests/runtime/running_rooms.h"

#include <string>
#include <vector>

namespace qrv2::test {

// A tile whose collision bits are set where rows hold '#': its picture is
// red, its collision surface white on black, as a grabbed strip has it.
inline Tile* pattern_tile(Game& game, const std::vector<std::string>& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    Surface image(SDL_CreateRGBSurface(SDL_SWSURFACE, 2 * w, h, 32, 0xFF0000, 0xFF00, 0xFF,
                                       0xFF000000));
    SDL_SetAlpha(image.get(), 0, 255);
    SDL_FillRect(image.get(), nullptr, 0xFF000000);
    SDL_Rect picture = {0, 0, Uint16(w), Uint16(h)};
    SDL_FillRect(image.get(), &picture, red);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == '#') {
                SDL_Rect pixel = {Sint16(w + x), Sint16(y), 1, 1};
                SDL_FillRect(image.get(), &pixel, 0xFFFFFFFF);
            }
    auto* tile = new Tile(0, 0, w, h, image.get(), nullptr);
    tile->set_collision_mode(TileCollisionMode::TRANSPARENCY, image.get());
    game.tile_banks[1].append(tile);
    return tile;
}

// A one-part type of the game showing tile, of a collision kind, always
// active (so cycled), with hot spot 0 at its top left corner.
inline ObjectType* kind_type(Game& game, const char* name, Tile* tile, CollisionKind kind)
{
    ObjectType* type = add_type(game, name, tile);
    type->collision_kind = kind;
    type->active = true;
    return type;
}

// Gives type a second part showing frame 1 (tile), hanging at (dx, dy) of
// part 0's frame. Both frames start shown.
inline void add_part(ObjectType* type, Tile* tile, int dx, int dy)
{
    type->frame_count = 2;
    type->frame_tiles.push_back(tile);
    type->hot_spot_x.push_back({});
    type->hot_spot_y.push_back({});
    type->hot_spot_count.push_back(1);
    type->hot_spot_x[0][1] = dx;
    type->hot_spot_y[0][1] = dy;
    type->hot_spot_count[0] = 2;
    type->part_count = 2;
    type->parents.push_back(0);
    type->parent_hot_spots.push_back(1);
    type->own_hot_spots.push_back(0);
    type->initial_frames[1] = 1;
}

// The set bits of a mask, as rows of text.
inline std::vector<std::string> mask_rows(const CollisionMask* mask)
{
    std::vector<std::string> rows;
    for (int y = 0; mask && y < mask->h; ++y) {
        std::string row;
        for (int x = 0; x < mask->w; ++x) {
            const long n = long(y) * mask->w + x;
            row += (mask->bits[n / 8] >> (n % 8)) & 1 ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace qrv2::test
