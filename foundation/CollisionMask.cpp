#include "foundation/CollisionMask.h"

#include "foundation/SurfaceLock.h"
#include "foundation/drawing.h"
#include "foundation/pixel_loop.h"

#include <algorithm>
#include <cstring>

namespace qrv2 {

namespace {

// Sizes are stored in 16 bits.
constexpr int max_mask_side = 32767;

// The mask of the surface's size, cut to the largest side, all bits clear.
CollisionMask* clear_mask(const SDL_Surface* surface)
{
    CollisionMask* mask = new CollisionMask;
    mask->w = Sint16(std::clamp(surface->w, 0, max_mask_side));
    mask->h = Sint16(std::clamp(surface->h, 0, max_mask_side));
    const std::size_t size = std::size_t(mask->w) * std::size_t(mask->h) / 8 + 2;
    mask->bits = new Uint8[size];
    std::memset(mask->bits, 0, size);
    return mask;
}

}  // namespace

QRV2_PIXEL_LOOP CollisionMask* collision_mask_create(SDL_Surface* surface)
{
    if (!surface) return nullptr;
    CollisionMask* mask = clear_mask(surface);
    const int w = mask->w, h = mask->h;
    SurfaceLock lock(surface);
    if (!lock.is_locked()) return mask;
    Uint32 key = surface->format->colorkey;
    // Every tile of a game builds its mask on loading: the rows of a 32-bit
    // surface are read straight, other depths pixel by pixel, and the bits
    // gather in a byte that is stored once it is full (bits run on from one
    // row to the next).
    const bool direct = surface->pixels && surface->format->BytesPerPixel == 4;
    Uint8* const bits = mask->bits;
    unsigned byte = 0;
    std::size_t n = 0;
    for (int y = 0; y < h; ++y) {
        const Uint32* row = direct ? reinterpret_cast<const Uint32*>(
                                         static_cast<const Uint8*>(surface->pixels) +
                                         std::size_t(y) * surface->pitch)
                                   : nullptr;
        for (int x = 0; x < w; ++x, ++n) {
            Uint32 pixel = row ? row[x] : get_pixel(surface, x, y);
            byte |= unsigned(pixel != key) << (n % 8);
            if (n % 8 == 7) {
                bits[n / 8] = Uint8(byte);
                byte = 0;
            }
        }
    }
    if (n % 8) bits[n / 8] = Uint8(byte);
    return mask;
}

CollisionMask* collision_mask_create_uniform(SDL_Surface* surface)
{
    if (!surface) return nullptr;
    CollisionMask* mask = clear_mask(surface);
    const std::size_t pixels = std::size_t(mask->w) * std::size_t(mask->h);
    if (!pixels) return mask;
    SurfaceLock lock(surface);
    if (!lock.is_locked() || get_pixel(surface, 0, 0) == surface->format->colorkey) return mask;
    std::memset(mask->bits, 0xFF, pixels / 8);
    if (pixels % 8) mask->bits[pixels / 8] = Uint8((1u << (pixels % 8)) - 1);
    return mask;
}

void collision_mask_free(CollisionMask* mask)
{
    delete mask;
}

std::optional<MaskOverlap> collision_mask_box_test(const CollisionMask* mask1, Sint16 x1,
                                                   Sint16 y1, const CollisionMask* mask2,
                                                   Sint16 x2, Sint16 y2)
{
    if (!mask1 || !mask2) return std::nullopt;
    int w1 = mask1->w, h1 = mask1->h, w2 = mask2->w, h2 = mask2->h;
    // The box that starts first must reach the other's start. At equal rows
    // the height of the box starting further right decides (mask 1's at
    // equal columns), so that a box without rows gets the same answer in
    // either order of the masks unless both start in one column.
    bool across = x1 < x2 ? x1 + w1 > x2 : x2 + w2 > x1;
    bool down = x1 < x2 ? (y1 < y2 ? y1 + h1 > y2 : y2 + h2 > y1)
                        : (y2 < y1 ? y2 + h2 > y1 : y1 + h1 > y2);
    if (!across || !down) return std::nullopt;
    return MaskOverlap{std::max(x1, x2), std::max(y1, y2)};
}

int collision_mask_run_test(const Uint8* bytes1, const Uint8* bytes2, int start1, int start2,
                            int count)
{
    int bit1 = start1, bit2 = start2;
    for (; bit1 > 7; bit1 -= 8) ++bytes1;
    for (; bit2 > 7; bit2 -= 8) ++bytes2;
    // Eight positions at a time: the next eight bits of each side gathered
    // into one byte. A side's next byte is read only when its run reaches
    // into it.
    auto next_eight = [](const Uint8* bytes, int bit) {
        return bit ? unsigned((bytes[0] >> bit) | (bytes[1] << (8 - bit))) & 0xFFu
                   : unsigned(bytes[0]);
    };
    int done = 0;
    for (; count - done >= 8; done += 8, ++bytes1, ++bytes2) {
        unsigned both = next_eight(bytes1, bit1) & next_eight(bytes2, bit2);
        if (both) return done + __builtin_ctz(both) + 1;
    }
    for (int position = done + 1; position <= count; ++position) {
        if (bit1 > 7) {
            bit1 = 0;
            ++bytes1;
        }
        if (bit2 > 7) {
            bit2 = 0;
            ++bytes2;
        }
        if ((*bytes1 >> bit1) & (*bytes2 >> bit2) & 1) return position;
        ++bit1;
        ++bit2;
    }
    return 0;
}

int collision_mask_scan(const CollisionMask* mask1, Sint16 x1, Sint16 y1,
                        const CollisionMask* mask2, Sint16 x2, Sint16 y2, MaskOverlap overlap)
{
    if (!mask1 || !mask2 || !mask1->bits || !mask2->bits) return 0;
    int ox = overlap.x, oy = overlap.y;
    bool corner = (ox == x2 && oy == y2) || (ox == x2 && oy == y1) || (ox == x1 && oy == y1) ||
                  (ox == x1 && oy == y2);
    if (!corner) return 0;
    int w1 = mask1->w, h1 = mask1->h, w2 = mask2->w, h2 = mask2->h;
    int dx1 = ox - x1, dx2 = ox - x2;
    // An origin left of either box (not made by a box test on these
    // arguments) would read before the bits.
    if (dx1 < 0 || dx2 < 0 || oy < y1 || oy < y2) return 0;
    int run = x1 + w1 < x2 + w2 ? w1 - dx1 : w2 - dx2;
    if (run <= 0) return 0;
    for (int r = oy; r < y1 + h1 && r < y2 + h2; ++r) {
        long n1 = long(r - y1) * w1 + dx1;
        long n2 = long(r - y2) * w2 + dx2;
        if (collision_mask_run_test(mask1->bits + n1 / 8, mask2->bits + n2 / 8, int(n1 % 8),
                                    int(n2 % 8), run))
            return 1;
    }
    return 0;
}

int collision_mask_collide(const CollisionMask* mask1, Sint16 x1, Sint16 y1,
                           const CollisionMask* mask2, Sint16 x2, Sint16 y2)
{
    const std::optional<MaskOverlap> overlap =
        collision_mask_box_test(mask1, x1, y1, mask2, x2, y2);
    if (!overlap) return 0;
    if (!mask1->bits || !mask2->bits) return 1;
    return collision_mask_scan(mask1, x1, y1, mask2, x2, y2, *overlap);
}

}  // namespace qrv2
