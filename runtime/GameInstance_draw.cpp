// One frame of the running game: every viewport shows its interface, zoomed
// when its zoom is not 1.
#include "foundation/truncate.h"
#include "model/records/Interface.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/draw_support.h"

#include <algorithm>

namespace qrv2 {

// Each viewport is clipped to its rect. At zoom 1 the interface draws straight onto the target at
// the rect's corner; otherwise it draws into a blank surface, which is scaled and centred in the
// rect. The clip is cleared at the end.
void GameInstance::draw(SDL_Surface* target)
{
    if (!target) return;
    for (ListNode<Viewport>* n = viewports.first(); n; n = n->next()) {
        Viewport& viewport = *n->item();
        const SDL_Rect& rect = viewport.rect;
        // An empty rect skips drawing and leaves draw_x and draw_y as they were.
        if (rect.w == 0 || rect.h == 0) continue;
        SDL_SetClipRect(target, &viewport.rect);
        InterfaceInstance* interface = viewport.interface.get();
        if (viewport.zoom == 1.0f) {
            viewport.draw_x = rect.x;
            viewport.draw_y = rect.y;
            if (interface) interface->draw(target, rect);
            continue;
        }
        // A zoom of 0 or less shows nothing rather than dividing by it.
        if (!interface || !(viewport.zoom > 0)) continue;
        // The offscreen size is the rect divided by the zoom, capped at the interface's size: a
        // 640-wide rect at zoom 2 gives 320, cut to 256 for a 256-wide interface.
        const int w = std::min(truncate_to_int(rect.w / viewport.zoom),
                               interface->definition->width);
        const int h = std::min(truncate_to_int(rect.h / viewport.zoom),
                               interface->definition->height);
        SurfacePtr view = blank_surface(w, h);
        if (!view) continue;
        interface->draw(view.get(), {0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)});
        SurfacePtr scaled = scaled_copy(view.get(), viewport.zoom);
        if (!scaled) continue;
        // Centring: a 512-wide scaled view in a 640-wide rect at x 0 is drawn from 320 - 256 = 64.
        viewport.draw_x = rect.x + rect.w / 2 - scaled->w / 2;
        viewport.draw_y = rect.y + rect.h / 2 - scaled->h / 2;
        blit_at(scaled.get(), target, viewport.draw_x, viewport.draw_y);
    }
    SDL_SetClipRect(target, nullptr);
}

}  // namespace qrv2
