// One-bit collision masks: pixel-exact overlap tests between two images
// placed at two positions.
#pragma once

#include <SDL/SDL.h>

#include <optional>

namespace qrv2 {

// One bit per pixel of an image. Pixel (x, y) is bit n = y * w + x, held in
// byte n / 8 at bit n % 8 (least significant first); rows follow each other
// without padding. The array has w * h / 8 + 2 bytes, the bytes past the last
// pixel zero. A mask without bits counts as its full box. The mask owns its
// bits; whoever made the mask owns it.
struct CollisionMask {
    CollisionMask() = default;
    ~CollisionMask() { delete[] bits; }
    CollisionMask(const CollisionMask&) = delete;
    CollisionMask& operator=(const CollisionMask&) = delete;

    Uint8* bits = nullptr;  // owned, or null
    Sint16 w = 0;           // pixels
    Sint16 h = 0;
};

// What the collision tests use
// A new mask of the surface, owned by the caller: a bit is set for every pixel
// whose value differs from the surface's colour key (0 without one). Null
// for a null surface. A surface larger than 32767 pixels in a direction is
// cut to 32767.
CollisionMask* collision_mask_create(SDL_Surface* surface);
// The same mask of a surface whose pixels all hold one value (one just
// cleared or filled): only the first pixel is read, so that a large
// surface's memory is not walked, nor, when fresh, mapped in.
CollisionMask* collision_mask_create_uniform(SDL_Surface* surface);
// Frees the mask and its bits; null is allowed.
void collision_mask_free(CollisionMask* mask);
// 1 when some pixel set in both masks overlaps with mask 1 at (x1, y1) and
// mask 2 at (x2, y2) (their top left pixels); boxes that only touch do not
// collide; a mask without bits collides wherever its box overlaps. Null
// masks never collide.
int collision_mask_collide(const CollisionMask* mask1, Sint16 x1, Sint16 y1,
                           const CollisionMask* mask2, Sint16 x2, Sint16 y2);

// The steps of collision_mask_collide
// The top left corner of two boxes' overlap: (max(x1, x2), max(y1, y2)).
struct MaskOverlap {
    Sint16 x = 0;
    Sint16 y = 0;
};
// The overlap when the boxes overlap; none when they do not (boxes that only
// touch do not).
std::optional<MaskOverlap> collision_mask_box_test(const CollisionMask* mask1, Sint16 x1,
                                                   Sint16 y1, const CollisionMask* mask2,
                                                   Sint16 x2, Sint16 y2);
// Walks count bit pairs from bit start1 of *bytes1 and bit start2 of
// *bytes2 (0 to 7); the 1-based position of the first pair set on both sides,
// else 0.
int collision_mask_run_test(const Uint8* bytes1, const Uint8* bytes2, int start1, int start2,
                            int count);
// 1 when some pixel of the overlap is set in both masks; overlap is what a
// box test on the same arguments answered (any other origin finds nothing).
// 0 when either has no bits.
int collision_mask_scan(const CollisionMask* mask1, Sint16 x1, Sint16 y1,
                        const CollisionMask* mask2, Sint16 x2, Sint16 y2, MaskOverlap overlap);

}  // namespace qrv2
