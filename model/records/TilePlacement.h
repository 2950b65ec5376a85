// One tile of the game's tile banks laid at a pixel position of a room or an
// interface plane, with its game file record and its drawing.
#pragma once

#include "foundation/cell_pool.h"

#include <SDL/SDL.h>

#include <cstdio>

namespace qrv2 {

class Game;
class Tile;

// A tile placement. Owned by the plane list of its room or interface; the
// tile belongs to the game's tile banks and is never freed here.
class TilePlacement : public PoolAllocated {
public:
    // Construction
    TilePlacement();  // 0, 0, no tile
    TilePlacement(int x, int y, Tile* tile);
    TilePlacement(const TilePlacement& other);
    TilePlacement& operator=(const TilePlacement&) = delete;

    // The record: one line "x y bank index". A tile that no bank holds (or
    // none) is written as bank 255, index -1.
    bool save(std::FILE* file, const Game* game) const;  // always true
    // False when the four numbers do not read. The tile is the bank's entry
    // at the index; a bank outside 0 to 255 or an index outside the bank
    // (the marker above included) gives no tile.
    bool load(std::FILE* file, const Game* game);

    // Drawing at the placement's position moved by (ox, oy); nothing
    // without a tile.
    void draw(int ox, int oy, SDL_Surface* target) const;
    void draw(SDL_Surface* target) const;  // at the placement's own position
    void draw_collision(int ox, int oy, SDL_Surface* target) const;
    // Position and size scaled by zoom (coordinates truncated toward zero).
    void draw_scaled(int ox, int oy, SDL_Surface* target, float zoom) const;
    // Drawn whole when the tile's box overlaps clip, else not at all.
    void draw_clipped(int ox, int oy, SDL_Surface* target, const SDL_Rect& clip) const;
    void draw_collision(int ox, int oy, SDL_Surface* target, const SDL_Rect& clip) const;

    int x = 0;             // left edge, pixels from the plane's origin
    int y = 0;             // top edge, pixels
    Tile* tile = nullptr;  // the game's, may be null
};

// The List::sort rules of the draw orders TOPDOWN, BOTTOMUP, LEFTRIGHT and
// RIGHTLEFT, used by the room drawing of the editor and of the runtime: true
// when a may stay ahead of b, equal keys included, so that the sort keeps
// the list order of placements with equal keys.
bool tile_placement_y_ascending(const TilePlacement* a, const TilePlacement* b);
bool tile_placement_y_descending(const TilePlacement* a, const TilePlacement* b);
bool tile_placement_x_ascending(const TilePlacement* a, const TilePlacement* b);
bool tile_placement_x_descending(const TilePlacement* a, const TilePlacement* b);

}  // namespace qrv2
