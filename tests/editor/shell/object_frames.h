// Test support for the editors of object types: coloured tiles, bitmap
// slots appended to a type in code, and the type's record as the game file
// holds it.
#pragma once

#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "foundation/SurfacePtr.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <string>

namespace qrv2 {
class Game;
}

namespace qrv2::test {

// A w by h tile of one colour (0xRRGGBB), owned by the caller.
inline Tile* coloured_tile(int w, int h, Uint32 colour)
{
    SurfacePtr image(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    SDL_FillRect(image.get(), nullptr, colour);
    return new Tile(0, 0, w, h, image.get(), nullptr);
}

// Appends a bitmap slot showing tile (null for an empty one) with hot spot
// 0 at hx, hy; the index of the new slot.
inline int add_frame(ObjectType& type, Tile* tile, int hx = 0, int hy = 0)
{
    type.frame_tiles.push_back(tile);
    type.hot_spot_x.push_back({});
    type.hot_spot_y.push_back({});
    type.hot_spot_x.back()[0] = hx;
    type.hot_spot_y.back()[0] = hy;
    type.hot_spot_count.push_back(1);
    return type.frame_count++;
}

// The model's own save of the type.
inline std::string type_record(const ObjectType& type, const Game* game)
{
    std::FILE* file = std::tmpfile();
    type.save(file, game);
    std::fflush(file);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(char(c));
    std::fclose(file);
    return text;
}

}  // namespace qrv2::test
