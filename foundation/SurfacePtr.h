// The one owner type of SDL surfaces: whatever holds a surface of its own
// holds it in a SurfacePtr, so that no early return leaks it.
#pragma once

#include <SDL/SDL.h>

#include <memory>

namespace qrv2 {

// Frees an owned surface through SDL.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// An owned surface (null: none); freed when the owner goes or resets it.
// Hand a surface on to a caller who owns it with release().
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace qrv2
