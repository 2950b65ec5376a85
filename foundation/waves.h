// The water effects: a wavy mirror image of what is drawn above a water line
// and a wavy view of what is drawn behind. Both read the surface being drawn
// on and fill a separate effect surface of the same 32-bit pixel format.
#pragma once

#include <SDL/SDL.h>

namespace qrv2 {

// Fills every pixel of output with a reflection of the source's rows 0 to
// y - 1 (y at least 1). kh, kv are wave scales, oh, ov wave offsets in the
// same units, wave_height 0 means 100; the centre is in source pixels. The
// per-pixel geometry is cached while the output and source sizes and the
// centre stay the same (the cache keeps the y of the call that built it).
// Pixels whose geometry has no value are black. Nothing happens unless both
// surfaces have 4 bytes per pixel.
void draw_reflection(SDL_Surface* source, int y, SDL_Surface* output, float kh, float kv, float oh,
                     float ov, float wave_height, int centre_x, int centre_y);

// Fills every pixel of output with the source seen through a wave: output
// pixel (i, j) shows the source near (area.x + i, area.y + j), displaced by
// the wave's slope times distance and clamped to the source. kh and kv are
// wavelengths in pixels (0: no wave in that direction), wave_height 0 means
// 100. Nothing happens unless both surfaces have 4 bytes per pixel.
void draw_refraction(SDL_Surface* source, const SDL_Rect& area, SDL_Surface* output, float distance,
                     float kh, float kv, float oh, float ov, float wave_height);

// Frees the reflection's cached tables (safe when there are none); the
// program's SDL start-up and shutdown call it.
void free_wave_caches();

}  // namespace qrv2
