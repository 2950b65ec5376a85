// Plane geometry for pictures drawn scaled and rotated (angles in radians).
#pragma once

namespace qrv2 {

// Rotates (x, y) by angle; a positive angle turns counter-clockwise on the
// screen. Results are truncated towards zero and held to the range of int.
void rotate_point(int x, int y, float angle, int* out_x, int* out_y);

// The even size (at least 2 by 2, at most INT_MAX - 1) of the box holding a
// w by h picture scaled and rotated.
void rotated_size(int w, int h, double angle, double scale, int* out_w, int* out_h);

}  // namespace qrv2
