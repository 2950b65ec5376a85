#include "foundation/geometry.h"

#include "foundation/truncate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qrv2 {

// Scales and hot spots come from the game, so results beyond int saturate
// instead of wrapping.

void rotate_point(int x, int y, float angle, int* out_x, int* out_y)
{
    double c = std::cos(-static_cast<double>(angle));
    double s = std::sin(-static_cast<double>(angle));
    *out_x = truncate_to_int(x * c - y * s);
    *out_y = truncate_to_int(x * s + y * c);
}

void rotated_size(int w, int h, double angle, double scale, int* out_w, int* out_h)
{
    double s = std::sin(angle) * scale;
    double c = std::cos(angle) * scale;
    double hw = w / 2, hh = h / 2;
    double cx = c * hw, cy = c * hh, sx = s * hw, sy = s * hh;
    double half_w = std::max({std::fabs(cx + sy), std::fabs(cx - sy), std::fabs(-cx + sy),
                              std::fabs(-cx - sy)});
    double half_h = std::max({std::fabs(sx + cy), std::fabs(sx - cy), std::fabs(-sx + cy),
                              std::fabs(-sx - cy)});
    // Halves are kept small enough that the doubled size is still an int.
    const int largest_half = std::numeric_limits<int>::max() / 2;
    *out_w = 2 * std::clamp(truncate_to_int(std::ceil(half_w)), 1, largest_half);
    *out_h = 2 * std::clamp(truncate_to_int(std::ceil(half_h)), 1, largest_half);
}

}  // namespace qrv2
