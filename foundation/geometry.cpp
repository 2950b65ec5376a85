#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>

namespace qrv2 {

void rotate_point(int x, int y, float angle, int* out_x, int* out_y)
{
    double c = std::cos(-static_cast<double>(angle));
    double s = std::sin(-static_cast<double>(angle));
    *out_x = static_cast<int>(std::trunc(x * c - y * s));
    *out_y = static_cast<int>(std::trunc(x * s + y * c));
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
    *out_w = 2 * std::max(1, static_cast<int>(std::ceil(half_w)));
    *out_h = 2 * std::max(1, static_cast<int>(std::ceil(half_h)));
}

}  // namespace qrv2
