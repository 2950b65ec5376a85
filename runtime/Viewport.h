// One player's area of the screen with the running interface shown in it.
#pragma once

#include <SDL/SDL.h>

#include <memory>

namespace qrv2 {

class InterfaceInstance;

// Owned by the game's viewports list; owns its interface.
class Viewport {
public:
    Viewport();  // an empty rectangle, zoom 1, no interface
    ~Viewport();
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    SDL_Rect rect;  // screen pixels
    // Where the interface's image was last put on the screen (the scaled
    // image's top left corner when zoom is not 1); the debugger turns mouse
    // positions into interface positions with it.
    int draw_x = 0;
    int draw_y = 0;
    float zoom = 1.0f;                             // scale of the interface's image
    std::unique_ptr<InterfaceInstance> interface;  // may be null
};

}  // namespace qrv2
