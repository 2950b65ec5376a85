/*
 * Grid snapping, hit tests, pastes and plane bookkeeping for the ROOM view, all working on a
 * Room's per-plane tile and object lists. The hit tests scan a list to its end, the pastes copy a
 * clipboard room's planes into the edited room, and editing_plane both reads and writes the
 * application's stored plane.
 */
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

// Shifting by the clamped index gives powers of two: grid 3 is 8 pixels, grid 9 is held at 32 and
// grid -1 at 1.
int grid_pixels(int grid) { return 1 << std::clamp(grid, 0, 5); }

void grid_snap(int px, int py, int w, int h, int grid, int* sx, int* sy)
{
    // The index becomes pixels before snap, and each axis is snapped separately with the item's
    // own width or height.
    const int g = grid_pixels(grid);
    *sx = snap(px, g, w);
    *sy = snap(py, g, h);
}

ObjectPlacement* object_at(const List<ObjectPlacement>& objects, int px, int py, PixelBox* box)
{
    ObjectPlacement* found = nullptr;
    // No break: each match overwrites found and box, and when nothing matches box is left as the
    // caller passed it.
    for (auto* node = objects.first(); node; node = node->next()) {
        PixelBox candidate;
        if (!placement_box(*node->item(), PickRule::ROOM, &candidate) ||
            !box_holds(candidate, px, py))
            continue;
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
        // A placement without a tile has no size and is never hit.
        if (!placement.tile) continue;
        PixelBox area{placement.x, placement.y, placement.tile->width(), placement.tile->height()};
        if (!box_holds(area, px, py)) continue;
        found = node->item();
        *box = area;
    }
    return found;
}

void paste_single(Room& room, const Room& clipboard)
{
    for (int p = 0; p < Room::max_planes; ++p) {
        for (auto* node = clipboard.object_placements[p].first(); node; node = node->next()) {
            // Objects are copied one by one so that each copy can be given this room; tiles are
            // appended as copies directly.
            auto* copy = new ObjectPlacement(*node->item());
            copy->room = &room;
            room.object_placements[p].append(copy);
        }
        room.tile_placements[p].append_copies(clipboard.tile_placements[p]);
    }
}

void paste_pattern(Room& room, const Room& clipboard)
{
    paste_pattern_planes(room.tile_placements, room.object_placements,
                         room.width() * Room::tile_size, room.height() * Room::tile_size,
                         clipboard.tile_placements, clipboard.object_placements,
                         [&room](const ObjectPlacement& source, int x, int y) {
                             auto* copy = new ObjectPlacement(source);
                             copy->room = &room;
                             copy->x = x;
                             copy->y = y;
                             return copy;
                         });
}

void clear_plane(Room& room, int plane)
{
    // Out-of-range planes are ignored rather than indexing past the plane arrays.
    if (plane < 0 || plane >= Room::max_planes) return;
    room.tile_placements[plane].clear();
    room.object_placements[plane].clear();
}

int editing_plane(Application& app)
{
    if (!app.selection.room) return -1;
    const int count = std::min(app.selection.room->plane_count, int(Room::max_planes));
    // A stored plane past the count is pulled back and written to the application state: with 3
    // planes a stored 5 becomes 2; with none it becomes 0 and -1 is returned.
    app.room_view.room_editing.plane =
        std::clamp(app.room_view.room_editing.plane, 0, std::max(count - 1, 0));
    return count > 0 ? app.room_view.room_editing.plane : -1;
}

}  // namespace qrv2
