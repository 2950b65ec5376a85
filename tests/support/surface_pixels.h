// Whole-surface pixel dumps, for tests that compare frames drawn two ways.
#pragma once

#include "foundation/drawing.h"

#include <SDL/SDL.h>

#include <vector>

namespace qrv2::test {

// Every pixel of the surface, row by row.
inline std::vector<Uint32> surface_pixels(SDL_Surface* surface)
{
    std::vector<Uint32> out;
    for (int py = 0; py < surface->h; ++py)
        for (int px = 0; px < surface->w; ++px) out.push_back(get_pixel(surface, px, py));
    return out;
}

}  // namespace qrv2::test
