// The solid background of a running room for its collision tests: one bit
// per room pixel, kept in square chunks so that a room of any size gets an
// exact mask without one surface or mask of its full size.
#pragma once

#include <memory>
#include <vector>

namespace qrv2 {

class Room;
struct CollisionCounters;
struct CollisionMask;

// The background mask of one room, built once from its Room record and
// owned by its running room. Pixel (x, y) of the room is set where a
// collision surface of a full-speed plane's tile placement, or of a static
// SOLID object placement there, is not black. Chunks without a set pixel
// are not kept.
class BackgroundMask {
public:
    static constexpr int CHUNK_SIDE = 256;  // pixels
    // Rooms needing more chunks than this (a side beyond 32767 pixels when
    // square) are refused: their background mask holds no pixel.
    static constexpr long long MAX_CHUNKS = 128 * 128;

    // The mask of a room of w by h pixels. A room too large for it gets an
    // empty mask and a line on the standard error stream.
    BackgroundMask(const Room& room, int w, int h);
    ~BackgroundMask();
    BackgroundMask(const BackgroundMask&) = delete;
    BackgroundMask& operator=(const BackgroundMask&) = delete;

    // True when some bit of mask, its top left pixel at (x, y) in the room's
    // pixels, lies on a set pixel of the background. Counts its mask
    // comparisons in counters.
    bool collides(const CollisionMask* mask, long long x, long long y,
                  CollisionCounters& counters) const;
    bool is_set(int x, int y) const;  // false outside the room
    bool is_refused() const { return refused; }

private:
    const CollisionMask* chunk(int column, int row) const;

    int width = 0;    // pixels
    int height = 0;
    int columns = 0;  // chunks
    int rows = 0;
    bool refused = false;
    std::vector<std::unique_ptr<CollisionMask>> chunks;  // row by row; null when empty
};

// Whether two masks placed at two positions (their top left pixels) share a
// set pixel, as collision_mask_collide, at any distance: only the positions'
// difference reaches the 16-bit comparison. Null masks never collide.
// Counts the comparison in counters.
bool masks_collide(const CollisionMask* first, long long x1, long long y1,
                   const CollisionMask* second, long long x2, long long y2,
                   CollisionCounters& counters);

}  // namespace qrv2
