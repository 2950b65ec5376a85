#include "editor/level/room_editing.h"

#include "editor/level/plane_views.h"
#include "editor/shell/Application.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qrv2 {

int grid_pixels(int grid) { return 1 << std::clamp(grid, 0, 5); }

void grid_snap(int px, int py, int w, int h, int grid, int* sx, int* sy)
{
    const int g = grid_pixels(grid);
    *sx = snap(px, g, w);
    *sy = snap(py, g, h);
}

bool first_bitmap_size(const ObjectType& type, int* w, int* h)
{
    *w = *h = 0;
    if (type.frame_count < 1) return false;
    if (const Tile* tile = type.frame_tiles[0]) {
        *w = tile->width();
        *h = tile->height();
    }
    return true;
}

bool placement_box(const ObjectPlacement& placement, PixelBox* box)
{
    if (!placement.type) return false;
    const ObjectType& type = *placement.type;
    int w = 0, h = 0;
    const bool has_bitmap = first_bitmap_size(type, &w, &h);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (has_bitmap) {
        if (type.kind == ObjectKind::TEXT || type.kind == ObjectKind::GWINDOW) return false;
        *box = {placement.x, placement.y, w, h};
        return true;
    }
    if (type.kind == ObjectKind::TEXT) {
        placement.text_bounds(&x1, &y1, &x2, &y2);
        *box = {x1, y1, x2 - x1, y2 - y1};
        return true;
    }
    if (type.kind == ObjectKind::GWINDOW) {
        placement.gwindow_bounds(&x1, &y1, &x2, &y2);
        *box = {placement.x, placement.y, x2 - x1, y2 - y1};
        return true;
    }
    return false;
}

namespace {

bool holds(const PixelBox& area, int px, int py)
{
    return area.x <= px && px <= area.x + area.w && area.y <= py && py <= area.y + area.h;
}

}  // namespace

ObjectPlacement* object_at(const List<ObjectPlacement>& objects, int px, int py, PixelBox* box)
{
    ObjectPlacement* found = nullptr;
    for (auto* node = objects.first(); node; node = node->next()) {
        PixelBox candidate;
        if (!placement_box(*node->item(), &candidate) || !holds(candidate, px, py)) continue;
        found = node->item();
        *box = candidate;
    }
    return found;
}

TilePlacement* tile_at(const List<TilePlacement>& tiles, int px, int py, PixelBox* box)
{
    TilePlacement* found = nullptr;
    for (auto* node = tiles.first(); node; node = node->next()) {
        const TilePlacement& placement = *node->item();
        if (!placement.tile) continue;
        PixelBox area{placement.x, placement.y, placement.tile->width(), placement.tile->height()};
        if (!holds(area, px, py)) continue;
        found = node->item();
        *box = area;
    }
    return found;
}

namespace {

ObjectPlacement* copy_into(const ObjectPlacement& source, Room& room, int dx, int dy)
{
    auto* copy = new ObjectPlacement(source);
    copy->room = &room;
    copy->x += dx;
    copy->y += dy;
    return copy;
}

TilePlacement* copy_into(const TilePlacement& source, Room&, int dx, int dy)
{
    auto* copy = new TilePlacement(source);
    copy->x += dx;
    copy->y += dy;
    return copy;
}

// Appends the copy when its corner lies left of the room's right edge and
// above its bottom edge; deletes it otherwise.
template <class T>
void keep_inside(List<T>& plane, T* copy, int right, int bottom)
{
    if (copy->x < right && copy->y < bottom)
        plane.append(copy);
    else
        delete copy;
}

}  // namespace

void paste_single(Room& room, const Room& clipboard)
{
    for (int p = 0; p < Room::max_planes; ++p) {
        for (auto* node = clipboard.object_placements[p].first(); node; node = node->next())
            room.object_placements[p].append(copy_into(*node->item(), room, 0, 0));
        for (auto* node = clipboard.tile_placements[p].first(); node; node = node->next())
            room.tile_placements[p].append(copy_into(*node->item(), room, 0, 0));
    }
}

void paste_pattern(Room& room, const Room& clipboard)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    auto widen = [&](int x, int y, int w, int h) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    };
    for (int p = 0; p < Room::max_planes; ++p) {
        for (auto* node = clipboard.tile_placements[p].first(); node; node = node->next()) {
            const TilePlacement& t = *node->item();
            widen(t.x, t.y, t.tile ? t.tile->width() : 0, t.tile ? t.tile->height() : 0);
        }
        for (auto* node = clipboard.object_placements[p].first(); node; node = node->next()) {
            const ObjectPlacement& o = *node->item();
            int w = 0, h = 0;
            if (o.type && first_bitmap_size(*o.type, &w, &h)) widen(o.x, o.y, w, h);
        }
    }
    if (left > right || top > bottom) return;  // nothing widened the box
    const long long period_x = (long long)right - left, period_y = (long long)bottom - top;
    if (period_x <= 0 || period_y <= 0) return;
    const int room_right = room.width() * Room::tile_size;
    const int room_bottom = room.height() * Room::tile_size;
    for (long long ox = 0; ox < room_right; ox += period_x)
        for (long long oy = 0; oy < room_bottom; oy += period_y)
            for (int p = 0; p < Room::max_planes; ++p) {
                const int dx = int(ox - left), dy = int(oy - top);
                for (auto* node = clipboard.tile_placements[p].first(); node; node = node->next())
                    keep_inside(room.tile_placements[p], copy_into(*node->item(), room, dx, dy),
                                room_right, room_bottom);
                for (auto* node = clipboard.object_placements[p].first(); node;
                     node = node->next())
                    keep_inside(room.object_placements[p],
                                copy_into(*node->item(), room, dx, dy), room_right, room_bottom);
            }
}

void clear_plane(Room& room, int plane)
{
    if (plane < 0 || plane >= Room::max_planes) return;
    room.tile_placements[plane].clear();
    room.object_placements[plane].clear();
}

int editing_plane(Application& app)
{
    if (!app.selection.room) return -1;
    const int count = std::min(app.selection.room->plane_count, int(Room::max_planes));
    app.room_view.room_editing.plane =
        std::clamp(app.room_view.room_editing.plane, 0, std::max(count - 1, 0));
    return count > 0 ? app.room_view.room_editing.plane : -1;
}

}  // namespace qrv2
