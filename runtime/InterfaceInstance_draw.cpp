// Drawing of a running interface into a viewport's area by its display
// mode: the background cache of plane 0, the objects and tiles of the
// planes, and the scripts' draw commands on top.
#include "foundation/truncate.h"
#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/TilePlacement.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/draw_support.h"

#include <algorithm>

namespace qrv2 {
namespace {

// The interface pixel at the area's top left corner (dx, dy) and the scale
// of the display mode.
struct Placing {
    int dx = 0;
    int dy = 0;
    float scale = 1;
};

Placing placing(int mode, int width, int height, int area_w, int area_h, int focusing_x,
                int focusing_y)
{
    Placing result;
    auto centre = [&] {
        result.dx = (width - area_w) / 2;
        result.dy = (height - area_h) / 2;
    };
    const float fit = std::min(static_cast<float>(area_w) / width,
                               static_cast<float>(area_h) / height);
    switch (mode) {
    case 1: centre(); break;
    case 2: result.scale = fit; break;
    case 3:
        if (fit > 1)
            result.scale = fit;
        else
            centre();
        break;
    case 4:
        if (fit < 1)
            result.scale = fit;
        else
            centre();
        break;
    case 5: {
        auto scroll = [](int size, int area, int focusing) {
            if (size < area) return (size - area) / 2;
            long long d = static_cast<long long>(focusing) - area / 2;
            return clamp_to_int(std::clamp<long long>(d, 0, static_cast<long long>(size) - area));
        };
        result.dx = scroll(width, area_w, focusing_x);
        result.dy = scroll(height, area_h, focusing_y);
        break;
    }
    default: break;
    }
    return result;
}

}  // namespace

void InterfaceInstance::draw(SDL_Surface* target, SDL_Rect area)
{
    const int width = definition->width;
    const int height = definition->height;
    // An interface or an area of no size shows nothing (and SCALE would
    // divide by zero).
    if (!target || width <= 0 || height <= 0 || area.w == 0 || area.h == 0) return;
    refresh_background_cache(width, height);

    const Placing at = placing(definition->display_mode, width, height, area.w, area.h,
                               focusing_x, focusing_y);
    if (!(at.scale > 0)) return;
    SurfacePtr scaled_target;
    SDL_Surface* drawn = target;
    SDL_Rect place = area;
    if (at.scale != 1.0f) {
        scaled_target = blank_surface(width, height);
        if (!scaled_target) return;
        drawn = scaled_target.get();
        place = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    }

    // The clip: the target rectangle where the whole interface lies.
    const long long ox = static_cast<long long>(place.x) - at.dx;
    const long long oy = static_cast<long long>(place.y) - at.dy;
    const long long x0 = std::max<long long>(place.x, ox);
    const long long y0 = std::max<long long>(place.y, oy);
    const long long x1 = std::min<long long>(place.x + place.w, ox + width);
    const long long y1 = std::min<long long>(place.y + place.h, oy + height);
    SDL_Rect clip;
    if (x0 >= x1 || y0 >= y1 || !cut_to_surface(drawn, x0, y0, x1 - x0, y1 - y0, false, &clip))
        return;
    const SDL_Rect saved_clip = drawn->clip_rect;
    SDL_SetClipRect(drawn, &clip);
    const int offset_x = clamp_to_int(ox);
    const int offset_y = clamp_to_int(oy);

    if (!background_state.blank) blit_at(background_cache.get(), drawn, offset_x, offset_y);
    for (ListNode<ObjectInstance>* n = cycled[0].first(); n; n = n->next())
        n->item()->draw(offset_x, offset_y, drawn, &place);
    for (int p = 1; p < PLANES; ++p) {
        for (ListNode<TilePlacement>* n = definition->tile_placements[p].first(); n;
             n = n->next())
            n->item()->draw_clipped(offset_x, offset_y, drawn, place);
        for (ListNode<ObjectInstance>* n = objects[p].first(); n; n = n->next())
            n->item()->draw(offset_x, offset_y, drawn, &place);
    }
    qrv2::draw_commands(draw_commands, drawn, offset_x, offset_y,
                  game ? game->definition : nullptr);
    SDL_SetClipRect(drawn, &saved_clip);

    if (scaled_target) {
        SurfacePtr scaled = scaled_copy(scaled_target.get(), at.scale);
        if (scaled)
            blit_at(scaled.get(), target, area.x + (area.w - scaled->w) / 2,
                    area.y + (area.h - scaled->h) / 2);
    }
}

void InterfaceInstance::refresh_background_cache(int width, int height)
{
    std::uint64_t look = static_objects_look(objects[0]);
    if (background_cache && background_cache->w == width && background_cache->h == height &&
        look == background_state.look)
        return;
    // Plane 0's static placements have no running objects here (they are
    // drawn from the record); the static objects that joined plane 0 later
    // are drawn where they are now.
    background_cache = build_cache(width, height, [&](SDL_Surface* surface) {
        SDL_Rect all = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
        for (ListNode<TilePlacement>* n = definition->tile_placements[0].first(); n;
             n = n->next())
            n->item()->draw(0, 0, surface);
        for (ListNode<ObjectPlacement>* n = definition->object_placements[0].first(); n;
             n = n->next())
            if (n->item()->type && n->item()->type->is_static()) n->item()->draw(surface);
        for (ListNode<ObjectInstance>* n = objects[0].first(); n; n = n->next())
            if (n->item()->is_passive()) n->item()->draw(0, 0, surface, &all);
    }, &background_state.blank);
    background_state.look = look;
}

}  // namespace qrv2
