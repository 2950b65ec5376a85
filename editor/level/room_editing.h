// The ROOM view's editing arithmetic that the canvas, the edit panel and
// their tests share: grid snapping, REGION rectangles, hit tests of
// placements and the two paste forms of the plane clipboard.
#pragma once

#include "editor/level/plane_views.h"
#include "foundation/List.h"

namespace qrv2 {

class Application;
class ObjectPlacement;
class ObjectType;
class Room;
class TilePlacement;

// The grid index 0 to 5 in pixels: 1, 2, 4, 8, 16, 32 (others held at the ends).
int grid_pixels(int grid);

// The top left corner on the grid of a w by h box centred as near the room
// point (px, py) as the grid allows. Divisions truncate toward zero, so a
// point just left of or above the room snaps to 0.
void grid_snap(int px, int py, int w, int h, int grid, int* sx, int* sy);

// The placement under the room point, the later in the list winning, and
// its box (placement_box with PickRule::ROOM), edges included. Null when
// none matches.
ObjectPlacement* object_at(const List<ObjectPlacement>& objects, int px, int py, PixelBox* box);
TilePlacement* tile_at(const List<TilePlacement>& tiles, int px, int py, PixelBox* box);

// Pastes of the plane clipboard into the room, all 16 planes: once at the
// copied positions (objects, then tiles), or as a pattern repeated from the
// room's corner with the period of the copied placements' bounding box,
// dropping copies whose corner falls past the room's right or bottom edge.
// Object copies get new ids and the room as theirs.
void paste_single(Room& room, const Room& clipboard);
void paste_pattern(Room& room, const Room& clipboard);

// Deletes the placements of one plane.
void clear_plane(Room& room, int plane);

// The current room's plane that edits go to: Application::room_editing.plane, first
// held below the room's plane count (0 without planes). -1 without a room or
// in a room without planes.
int editing_plane(Application& app);

}  // namespace qrv2
