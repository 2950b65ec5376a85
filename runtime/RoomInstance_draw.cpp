// Drawing of a running room into a view: the background cache of plane 0,
// the camera that follows a game window's objects, copies of a wrapping
// room, the planes' parallax and draw orders, and the scripts' draw
// commands on top.
#include "foundation/truncate.h"
#include "model/records/Game.h"
#include "model/records/Room.h"
#include "model/records/TilePlacement.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/draw_support.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qrv2 {
namespace {

// Rooms of this many pixels or more keep no background cache.
constexpr long long cache_pixel_limit = 480000;

// Where a plane of speed percent and alignment stands when room pixel s of
// a full-speed plane is at the view's edge: 0 scrolls from the room's
// start, 1 from its centre, 2 from its end (size and view in pixels).
// Alignments beyond those scroll as 0.
int plane_scroll(int s, int speed, int alignment, int size, int view)
{
    long long centre = 0;
    if (alignment == 1)
        centre = size / 2 - view / 2;
    else if (alignment == 2)
        centre = static_cast<long long>(size) - view;
    return clamp_to_int(centre + (static_cast<long long>(s) - centre) * speed / 100);
}

// The camera along one axis, x and y alike: the view follows the followed
// objects' mean (inside the box, when there is one) and stays within the
// room unless it wraps. mean is that mean, view the view's size, size the
// room's.
int camera_axis(int camera, long long mean, int view, int size, int box_start, int box_size,
                bool has_box, bool wraps)
{
    if (size <= view) return size / 2 - view / 2;
    long long c = camera;
    if (!has_box) {
        c = mean - view / 2;
    } else {
        long long left = static_cast<long long>(box_start) * view / 100;
        long long width = static_cast<long long>(box_size) * view / 100;
        if (mean - c < left)
            c = mean - left;
        else if (mean - c > left + width)
            c = mean - (left + width);
    }
    if (!wraps) {
        if (c + view > size) c = static_cast<long long>(size) - view;
        if (c < 0) c = 0;
    }
    return clamp_to_int(c);
}

// A coordinate of the next followed object in a wrapping room: moved by one
// room size when that brings it strictly nearer the mean so far (sum over
// count), first forward, then back.
long long nearest_wrap(long long value, long long sum, long long count, int size)
{
    auto distance = [&](long long v) { return std::llabs(v * count - sum); };
    if (distance(value + size) < distance(value)) value += size;
    if (distance(value - size) < distance(value)) value -= size;
    return value;
}

// One axis of a copy's rectangle (start, length) with its copy offset s,
// cut to where the room's own size pixels land.
void cut_to_room(long long& start, long long& length, long long& s, int size)
{
    const long long edge = start - s;
    if (start < edge) {
        length -= edge - start;
        s += edge - start;
        start = edge;
    }
    if (start + length > edge + size) length = edge + size - start;
}

// A strict order of objects from a draw order's "may stay before" rule.
bool (*object_rule(int order))(const ObjectInstance*, const ObjectInstance*)
{
    switch (order) {
    case 1: return object_y_ascending;
    case 2: return object_y_descending;
    case 3: return object_x_ascending;
    case 4: return object_x_descending;
    default: return nullptr;
    }
}

bool (*tile_rule(int order))(const TilePlacement*, const TilePlacement*)
{
    switch (order) {
    case 1: return tile_placement_y_ascending;
    case 2: return tile_placement_y_descending;
    case 3: return tile_placement_x_ascending;
    case 4: return tile_placement_x_descending;
    default: return nullptr;
    }
}

}  // namespace

bool object_y_ascending(const ObjectInstance* first, const ObjectInstance* second)
{
    return first->y <= second->y;
}

bool object_y_descending(const ObjectInstance* first, const ObjectInstance* second)
{
    return first->y >= second->y;
}

bool object_x_ascending(const ObjectInstance* first, const ObjectInstance* second)
{
    return first->x <= second->x;
}

bool object_x_descending(const ObjectInstance* first, const ObjectInstance* second)
{
    return first->x >= second->x;
}

void RoomInstance::update_view(SDL_Surface* target, int x, int y, int w, int h,
                               const ObjectRefList& followed, const HotSpotBox* hot_spots)
{
    const int room_w = width_pixels();
    const int room_h = height_pixels();
    // A room of no size shows nothing; wrapping it would never end.
    if (room_w <= 0 || room_h <= 0) return;
    refresh_background_cache(room_w, room_h);
    move_camera(room_w, room_h, w, h, followed, hot_spots);
    if (!target || w <= 0 || h <= 0) return;

    // The copies of a wrapping room cover the view: offsets from the first
    // at or left of -W to the last at or right of the view's width.
    long long sx0 = camera_x, sx1 = camera_x, sy0 = camera_y, sy1 = camera_y;
    if (definition->h_circular) {
        if (sx0 + room_w > 0) sx0 -= (sx0 + room_w + room_w - 1) / room_w * room_w;
        if (sx1 < w) sx1 += (w - sx1 + room_w - 1) / room_w * room_w;
    }
    if (definition->v_circular) {
        if (sy0 + room_h > 0) sy0 -= (sy0 + room_h + room_h - 1) / room_h * room_h;
        if (sy1 < h) sy1 += (h - sy1 + room_h - 1) / room_h * room_h;
    }
    for (long long sx = sx0; sx <= sx1; sx += room_w) {
        for (long long sy = sy0; sy <= sy1; sy += room_h) {
            // Without wrapping only the room's own pixels are drawn.
            long long rx = x, ry = y, rw = w, rh = h, cx = sx, cy = sy;
            if (!definition->h_circular) cut_to_room(rx, rw, cx, room_w);
            if (!definition->v_circular) cut_to_room(ry, rh, cy, room_h);
            if (rw <= 0 || rh <= 0) continue;
            draw_copy(target, clamp_to_int(rx), clamp_to_int(ry), clamp_to_int(rw),
                      clamp_to_int(rh), clamp_to_int(cx), clamp_to_int(cy));
        }
    }
}

void RoomInstance::draw_copy(SDL_Surface* target, int x, int y, int w, int h, int sx, int sy)
{
    SDL_Rect clip;
    if (!target || w <= 0 || h <= 0 || !cut_to_surface(target, x, y, w, h, false, &clip)) return;
    const SDL_Rect saved_clip = target->clip_rect;
    SDL_SetClipRect(target, &clip);
    const int room_w = width_pixels();
    const int room_h = height_pixels();

    for (int p = 0; p < PLANES; ++p) {
        int scroll_x = plane_scroll(sx, definition->h_speed[p], definition->h_align[p], room_w, w);
        int scroll_y = plane_scroll(sy, definition->v_speed[p], definition->v_align[p], room_h, h);
        int ox = clamp_to_int(static_cast<long long>(x) - scroll_x);
        int oy = clamp_to_int(static_cast<long long>(y) - scroll_y);
        if (p == 0 && background_cache) {
            if (!background_state.blank) blit_at(background_cache.get(), target, ox, oy);
            // The cache holds the static objects; only the others are drawn.
            for (ListNode<ObjectInstance>* n = cycled[0].first(); n; n = n->next())
                if (!n->item()->is_passive()) n->item()->draw(ox, oy, target, &clip);
        } else {
            draw_plane(p, ox, oy, target, clip);
        }
    }

    qrv2::draw_commands(draw_commands, target, clamp_to_int(static_cast<long long>(x) - sx),
                  clamp_to_int(static_cast<long long>(y) - sy),
                  game ? game->definition : nullptr);
    SDL_SetClipRect(target, &saved_clip);
}

void RoomInstance::draw_plane(int p, int ox, int oy, SDL_Surface* target, const SDL_Rect& clip)
{
    List<TilePlacement>& tiles = definition->tile_placements[p];
    const int order = definition->draw_order;
    if (order == 0) {
        for (ListNode<TilePlacement>* n = tiles.first(); n; n = n->next())
            n->item()->draw_clipped(ox, oy, target, clip);
        for (ListNode<ObjectInstance>* n = objects[p].first(); n; n = n->next())
            n->item()->draw(ox, oy, target, &clip);
        return;
    }
    auto object_before = object_rule(order);
    auto tile_before = tile_rule(order);
    if (!object_before || !tile_before) return;

    // The tile list keeps its sorted order (a list in order costs one pass
    // next time). The objects list keeps the order the cycle walks them in;
    // their draw order is kept apart, from frame to frame.
    tiles.sort(tile_before);
    update_draw_order(draw_orders[p], objects[p], object_before);
    const std::vector<ObjectInstance*>& sorted = draw_orders[p];
    const bool by_y = order == 1 || order == 2;
    const bool ascending = order == 1 || order == 3;
    auto strictly_first = [&](const ObjectInstance* object, const TilePlacement* tile) {
        int object_key = by_y ? object->y : object->x;
        int tile_key = by_y ? tile->y : tile->x;
        return ascending ? object_key < tile_key : object_key > tile_key;
    };
    // Ties draw the tile first.
    ListNode<TilePlacement>* tile = tiles.first();
    for (ObjectInstance* object : sorted) {
        while (tile && !strictly_first(object, tile->item())) {
            tile->item()->draw_clipped(ox, oy, target, clip);
            tile = tile->next();
        }
        object->draw(ox, oy, target, &clip);
    }
    for (; tile; tile = tile->next()) tile->item()->draw_clipped(ox, oy, target, clip);
}

void RoomInstance::refresh_background_cache(int room_w, int room_h)
{
    if (definition->draw_order != 0 ||
        static_cast<long long>(room_w) * room_h >= cache_pixel_limit) {
        background_cache.reset();
        return;
    }
    std::uint64_t look = static_objects_look(objects[0]);
    if (background_cache && background_cache->w == room_w && background_cache->h == room_h &&
        look == background_state.look)
        return;
    // Every placement of the room runs as an object, so the static ones are
    // drawn from their running objects only: once (no doubled soft edges),
    // and wherever a script has since put them.
    background_cache = build_cache(room_w, room_h, [&](SDL_Surface* surface) {
        SDL_Rect all = {0, 0, static_cast<Uint16>(room_w), static_cast<Uint16>(room_h)};
        for (ListNode<TilePlacement>* n = definition->tile_placements[0].first(); n;
             n = n->next())
            n->item()->draw(0, 0, surface);
        for (ListNode<ObjectInstance>* n = objects[0].first(); n; n = n->next())
            if (n->item()->is_passive()) n->item()->draw(0, 0, surface, &all);
    }, &background_state.blank);
    background_state.look = look;
}

void RoomInstance::move_camera(int room_w, int room_h, int view_w, int view_h,
                               const ObjectRefList& followed, const HotSpotBox* hot_spots)
{
    long long sum_x = 0, sum_y = 0, count = 0;
    for (const ObjectRef& entry : followed) {
        const ObjectInstance* object = entry.get();
        if (!object || object->room != this) continue;
        long long ox = object->x, oy = object->y;
        if (count > 0 && definition->h_circular) ox = nearest_wrap(ox, sum_x, count, room_w);
        if (count > 0 && definition->v_circular) oy = nearest_wrap(oy, sum_y, count, room_h);
        sum_x += ox;
        sum_y += oy;
        ++count;
    }
    if (count == 0) {
        camera_x = camera_y = 0;
        return;
    }
    const bool box = hot_spots != nullptr;
    camera_x = camera_axis(camera_x, sum_x / count, view_w, room_w, box ? hot_spots->x : 0,
                           box ? hot_spots->w : 0, box, definition->h_circular);
    camera_y = camera_axis(camera_y, sum_y / count, view_h, room_h, box ? hot_spots->y : 0,
                           box ? hot_spots->h : 0, box, definition->v_circular);
}

}  // namespace qrv2
