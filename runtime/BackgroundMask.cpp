/*
 * Builds a room's solid background as a grid of 256-pixel collision-mask chunks and tests masks
 * against it. solid_drawings gathers each tile and static SOLID object placement of the full-speed
 * planes with its box in room pixels; the constructor pairs each clipped box with the chunks it
 * covers, sorts the pairs by chunk, draws each chunk's surface once from its drawings in their
 * original order, and keeps only masks with a set bit. collides clips a mask's box to the room and
 * checks each chunk it covers through masks_collide, which compares only the difference of the two
 * positions.
 */
#include "runtime/BackgroundMask.h"

#include "foundation/CollisionMask.h"
#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "runtime/CollisionCounters.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace qrv2 {
namespace {

// One placement that draws into the mask, with its box in room pixels.
struct Drawing {
    // Wide so that a position plus a surface size cannot overflow int.
    long long left, top, right, bottom;  // right and bottom one past
    std::function<void(int ox, int oy, SDL_Surface* target)> draw;
};

// What the room's full-speed planes draw: tiles, then static SOLID objects,
// plane by plane.
std::vector<Drawing> solid_drawings(const Room& room)
{
    std::vector<Drawing> drawings;
    for (int p = 0; p < Room::max_planes; ++p) {
        // Only planes scrolling at 100 in both directions contribute.
        if (room.h_speed[p] != 100 || room.v_speed[p] != 100) continue;
        for (ListNode<TilePlacement>* n = room.tile_placements[p].first(); n; n = n->next()) {
            const TilePlacement* tile = n->item();
            if (!tile || !tile->tile || !tile->tile->collision_surface) continue;
            const SDL_Surface* surface = tile->tile->collision_surface.get();
            drawings.push_back({tile->x, tile->y, (long long)tile->x + surface->w,
                                (long long)tile->y + surface->h,
                                [tile](int ox, int oy, SDL_Surface* target) {
                                    tile->draw_collision(ox, oy, target);
                                }});
        }
        for (ListNode<ObjectPlacement>* n = room.object_placements[p].first(); n; n = n->next()) {
            const ObjectPlacement* object = n->item();
            if (!object || !object->type || !object->type->is_static() ||
                object->type->collision_kind != CollisionKind::SOLID)
                continue;
            int hx = 0, hy = 0;
            object->hot_spot(&hx, &hy);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // The box starts at the placement's position moved by its hot spot, sized by the
            // type's initial frames.
            object->type->bounding_box(object->x + hx, object->y + hy,
                                       object->type->initial_frames, &x0, &y0, &x1, &y1);
            drawings.push_back({x0, y0, x1, y1, [object](int ox, int oy, SDL_Surface* target) {
                                    object->draw_collision(ox, oy, target);
                                }});
        }
    }
    return drawings;
}

// Callers pass only non-negative pixels, so the division rounds down: 255 maps to chunk 0, 256 to
// chunk 1.
int chunk_of(long long pixel) { return static_cast<int>(pixel / BackgroundMask::CHUNK_SIDE); }

}  // namespace

BackgroundMask::BackgroundMask(const Room& room, int w, int h) : width(std::max(0, w)),
                                                                 height(std::max(0, h))
{
    // Rounded up: a width of 600 gives 3 columns, the last 88 pixels wide.
    columns = (width + CHUNK_SIDE - 1) / CHUNK_SIDE;
    rows = (height + CHUNK_SIDE - 1) / CHUNK_SIDE;
    // The product is taken in long long; 40000 by 40000 pixels needs 157 by 157 = 24649 chunks,
    // over 16384, and is refused.
    if ((long long)columns * rows > MAX_CHUNKS) {
        std::fprintf(stderr,
                     "Room at %d, %d is too large for a collision mask (%d x %d pixels): its "
                     "background blocks nothing\n",
                     room.pos_x(), room.pos_y(), width, height);
        refused = true;
        columns = rows = 0;
        return;
    }
    chunks.resize(std::size_t(columns) * rows);

    // Each chunk is drawn from the placements that reach into it, in their
    // drawing order; chunks that nothing reaches stay empty.
    const std::vector<Drawing> drawings = solid_drawings(room);
    std::vector<std::pair<int, int>> reach;  // chunk index, drawing index
    for (int i = 0; i < int(drawings.size()); ++i) {
        const Drawing& d = drawings[i];
        if (d.right <= 0 || d.bottom <= 0 || d.left >= width || d.top >= height) continue;
        if (d.right <= d.left || d.bottom <= d.top) continue;
        const int c0 = chunk_of(std::max(0LL, d.left));
        // Right is exclusive, hence the minus one: a box from 250 to 300 in a 600-wide room covers
        // columns 0 and 1.
        const int c1 = chunk_of(std::min<long long>(width, d.right) - 1);
        const int r0 = chunk_of(std::max(0LL, d.top));
        const int r1 = chunk_of(std::min<long long>(height, d.bottom) - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) reach.emplace_back(r * columns + c, i);
    }
    // Pairs sort by chunk, then by drawing index, so each chunk's drawings run in the order
    // solid_drawings made them.
    std::sort(reach.begin(), reach.end());
    for (std::size_t k = 0; k < reach.size();) {
        const int index = reach[k].first;
        // With 3 columns, index 4 is the chunk at (256, 256).
        const int cx = index % columns * CHUNK_SIDE;
        const int cy = index / columns * CHUNK_SIDE;
        SurfacePtr surface(create_surface(SDL_HWSURFACE, std::min(CHUNK_SIDE, width - cx),
                                          std::min(CHUNK_SIDE, height - cy), true));
        if (surface) {
            // Cleared to 0 so pixels no drawing reaches stay unset.
            SDL_SetAlpha(surface.get(), SDL_SRCALPHA, 255);
            SDL_FillRect(surface.get(), nullptr, 0);
        }
        // Every pair of the chunk is consumed even when the surface failed, so k moves on to the
        // next chunk.
        for (; k < reach.size() && reach[k].first == index; ++k)
            if (surface) drawings[reach[k].second].draw(-cx, -cy, surface.get());
        if (!surface) continue;
        std::unique_ptr<CollisionMask> mask(collision_mask_create(surface.get()));
        // Any non-zero byte among the first w * h / 8 + 2 keeps the chunk; otherwise it stays null
        // and lookups skip it.
        const std::size_t bytes = std::size_t(mask->w) * mask->h / 8 + 2;
        if (std::any_of(mask->bits, mask->bits + bytes, [](Uint8 b) { return b != 0; }))
            chunks[index] = std::move(mask);
    }
}

BackgroundMask::~BackgroundMask() = default;

// Row-major and unchecked: callers pass in-range coordinates only.
const CollisionMask* BackgroundMask::chunk(int column, int row) const
{
    return chunks[std::size_t(row) * columns + column].get();
}

bool BackgroundMask::collides(const CollisionMask* mask, long long x, long long y,
                              CollisionCounters& counters) const
{
    // A refused or empty room blocks nothing.
    if (!mask || columns == 0 || rows == 0) return false;
    const long long right = x + mask->w, bottom = y + mask->h;
    if (right <= 0 || bottom <= 0 || x >= width || y >= height) return false;
    const int c0 = chunk_of(std::max(0LL, x));
    const int c1 = chunk_of(std::min<long long>(width, right) - 1);
    const int r0 = chunk_of(std::max(0LL, y));
    const int r1 = chunk_of(std::min<long long>(height, bottom) - 1);
    // Stops at the first chunk that collides; null chunks are rejected by masks_collide before it
    // counts.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (masks_collide(mask, x, y, chunk(c, r), (long long)c * CHUNK_SIDE,
                              (long long)r * CHUNK_SIDE, counters))
                return true;
    return false;
}

bool BackgroundMask::is_set(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height || columns == 0) return false;
    const CollisionMask* mask = chunk(x / CHUNK_SIDE, y / CHUNK_SIDE);
    if (!mask) return false;
    // Bits run row by row within a chunk, least significant first: (300, 10) in a 256-wide chunk
    // gives bit 2604, byte 325, bit 4.
    const long long n = (long long)(y % CHUNK_SIDE) * mask->w + x % CHUNK_SIDE;
    return (mask->bits[n / 8] >> (n % 8)) & 1;
}

bool masks_collide(const CollisionMask* first, long long x1, long long y1,
                   const CollisionMask* second, long long x2, long long y2,
                   CollisionCounters& counters)
{
    // Null masks return before the comparison is counted.
    if (!first || !second) return false;
    ++counters.mask_comparisons;
    // Masks are at most 32767 pixels a side, so masks further apart than
    // that cannot meet, and nearer ones compare the same from the origin.
    const long long dx = x2 - x1, dy = y2 - y1;
    if (dx < -32767 || dx > 32767 || dy < -32767 || dy > 32767) return false;
    // The first mask sits at the origin and the second at the difference, which now fits Sint16.
    return collision_mask_collide(first, 0, 0, second, Sint16(dx), Sint16(dy)) != 0;
}

}  // namespace qrv2
