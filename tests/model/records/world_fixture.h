// Helpers of the placement, room, map, interface and game file tests:
// coloured surfaces and tiles, one-frame object types, and records written to
// and read from in-memory files.
#pragma once

#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "tests/model/script/script_fixture.h"

#include <SDL/SDL.h>

#include <memory>
#include <string>

namespace qrv2::test {

using Surface = SurfacePtr;

// Opaque colours of the 32-bit layout (alpha in the top byte).
constexpr Uint32 red = 0xFFFF0000;
constexpr Uint32 blue = 0xFF0000FF;
constexpr Uint32 white = 0xFFFFFF;

// A screen-like target without alpha, filled with fill.
inline Surface make_target(int w, int h, Uint32 fill = 0)
{
    Surface surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    SDL_FillRect(surface.get(), nullptr, fill);
    return surface;
}

// The colour at x, y without alpha.
inline Uint32 colour_at(const Surface& surface, int x, int y)
{
    return get_pixel(surface.get(), x, y) & 0xFFFFFF;
}

// A w by h tile of one colour, cut from an image of that colour.
inline Tile* make_tile(int w, int h, Uint32 colour)
{
    Surface image(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0, 0, 0, 0xFF000000));
    SDL_SetAlpha(image.get(), 0, 255);
    SDL_FillRect(image.get(), nullptr, colour);
    return new Tile(0, 0, w, h, image.get(), nullptr);
}

inline Tile* add_tile(Game& game, int bank, int w = 16, int h = 16, Uint32 colour = red)
{
    Tile* tile = make_tile(w, h, colour);
    game.tile_banks[bank].append(tile);
    return tile;
}

// A type of one part showing one frame (tile) whose hot spot 0 is hx, hy.
inline ObjectType* make_type(const char* name, Tile* tile, int hx = 0, int hy = 0)
{
    auto* type = new ObjectType(name);
    type->frame_count = 1;
    type->frame_tiles.assign(1, tile);
    type->hot_spot_x.assign(1, {});
    type->hot_spot_y.assign(1, {});
    type->hot_spot_x[0][0] = hx;
    type->hot_spot_y[0][0] = hy;
    type->hot_spot_count.assign(1, tile ? 1 : 0);
    return type;
}

inline ObjectType* add_type(Game& game, const char* name, Tile* tile, int hx = 0, int hy = 0)
{
    ObjectType* type = make_type(name, tile, hx, hy);
    game.object_types.append(type);
    return type;
}

// A type of collision kind LADDER whose one frame is 16 by 32 pixels.
inline ObjectType* add_ladder_type(Game& game)
{
    ObjectType* ladder = add_type(game, "ladder", add_tile(game, 0, 16, 32));
    ladder->collision_kind = CollisionKind::LADDER;
    return ladder;
}

// What a record writer prints, with the game for writers that take one.
template <class Record>
std::string saved(const Record& record, const Game* game)
{
    TextSink sink;
    record.save(sink.get(), game);
    return sink.text();
}

}  // namespace qrv2::test
