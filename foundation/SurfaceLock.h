// Scoped locking of an SDL surface for direct pixel access.
#pragma once

#include <SDL/SDL.h>

namespace qrv2 {

// Locks the surface (where SDL requires it) for the lifetime of the object.
// A null surface, or one that refuses the lock, gives is_locked() false and
// must not be touched.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface) : locked_surface(surface)
    {
        if (!surface) return;
        must_unlock = SDL_MUSTLOCK(surface);
        usable = !must_unlock || SDL_LockSurface(surface) == 0;
        if (!usable) must_unlock = false;
    }
    ~SurfaceLock()
    {
        if (must_unlock) SDL_UnlockSurface(locked_surface);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    bool is_locked() const { return usable; }

private:
    SDL_Surface* locked_surface;
    bool must_unlock = false;
    bool usable = false;
};

}  // namespace qrv2
