// Pieces that the drawing of rooms, interfaces, objects and viewports shares:
// off-screen surfaces, scaled copies, far-safe blits, the scripts' draw
// commands and the background caches of plane 0.
#pragma once

#include "foundation/List.h"
#include "foundation/SurfacePtr.h"
#include "runtime/DrawCommand.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace qrv2 {

class Game;
class ObjectInstance;

// The flags of every temporary and cache surface the runtime makes.
constexpr Uint32 offscreen_surface_flags = SDL_HWSURFACE;

// A w by h 32-bit off-screen surface filled with pixel value 0, without an
// alpha channel; null when a side is 0 or less or too large for SDL.
SurfacePtr blank_surface(int w, int h);

// A copy of source scaled by factor in both directions: smoothed below 2.0,
// not from 2.0 up. Null for a factor of 0 or less.
SurfacePtr scaled_copy(SDL_Surface* source, float factor);

// Blits the whole source with its top left corner at x, y of target (any
// int), cut to the target's clip rectangle before SDL's 16-bit rectangles
// see the numbers.
void blit_at(SDL_Surface* source, SDL_Surface* target, int x, int y);

// A rectangle of int corners cut to the target (and its clip rectangle when
// asked); false when nothing is left.
bool cut_to_surface(SDL_Surface* target, long long x, long long y, long long w, long long h,
                    bool with_clip, SDL_Rect* out);

// The scripts' draw commands in list order, each coordinate moved by
// (offset_x, offset_y); bitmaps come from game's tile banks. A box whose
// second corner is not right of and below the first, or a bitmap of a
// missing tile, draws nothing.
void draw_commands(const List<DrawCommand>& commands, SDL_Surface* target, int offset_x,
                   int offset_y, const Game* game);

// Brings a draw order kept from frame to frame up to date with the list it
// orders, then sorts it: members still in the list keep their places from
// the last drawing, members gone are dropped, newcomers follow in list
// order, and a stable insertion sort by in_order (true when the first may
// stay ahead of the second, equal keys included) moves what changed. Equal
// keys so keep the order they had, and an order that barely changed costs
// about one pass. Each member's draw_rank records its place for next time.
void update_draw_order(std::vector<ObjectInstance*>& order, const List<ObjectInstance>& list,
                       bool (*in_order)(const ObjectInstance*, const ObjectInstance*));

// A fingerprint of how the static (passive) objects of a plane list look:
// type, position, frames, scale, angle, drawing mode and colours, menu
// state and children, in list order. A background cache drawn from them is
// stale when it changes: a static object that a script moved, changed or
// removed must not leave its old picture behind.
std::uint64_t static_objects_look(const List<ObjectInstance>& objects);

// What a background cache was drawn from, and whether it shows anything.
struct CacheState {
    std::uint64_t look = 0;  // static_objects_look when it was built
    bool blank = false;      // wholly transparent: nothing to blit
};

// A w by h cache holding what draw puts on a transparent surface, alpha
// included. SDL's blits onto a surface with an alpha channel keep the
// target's alpha, so draw runs twice, over black and over white, and each
// pixel's alpha and colour are worked out from the two. A cache that came
// out wholly opaque has no alpha channel (a plain copy to blit); one that
// came out wholly transparent sets blank.
SurfacePtr build_cache(int w, int h, const std::function<void(SDL_Surface*)>& draw, bool* blank);

}  // namespace qrv2
