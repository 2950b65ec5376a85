// What the ROOM and INTERFACE views' canvases and panels share: the drawing
// of the edited record and its highlight, the placed-object variables
// dialog, the moves of a dragged object and the panels' plane list, plane
// chooser and paste menus.
#pragma once

#include "foundation/List.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

namespace qrv2 {

class CheckListBox;
class Game;
class Interface;
class ObjectPlacement;
class ObjectType;
class Room;
class Tile;
class TilePlacement;
struct PlaneEditing;

// A box in record pixels.
struct PixelBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Whether the box holds the point, both edges included.
bool box_holds(const PixelBox& box, int x, int y);

// The tile of a type's first bitmap, which gives its placements their size;
// null without one: a first slot left empty counts as no bitmap.
const Tile* first_frame(const ObjectType* type);

// Which placements a canvas picks: the ROOM view's modes all alike; the
// INTERFACE view's also MENU types without bitmaps, and in its DRAG no MENU
// type with bitmaps.
enum class PickRule { ROOM, ERASE, MODIFY, DRAG };

// The box by which a placement is picked: types with a first bitmap (not
// TEXT or GWINDOW) by that bitmap at the placement, TEXT types without one
// by their text box, GWINDOW and (in the INTERFACE view) MENU types without
// one by their window or menu size at the placement. False for the others,
// which are never picked.
bool placement_box(const ObjectPlacement& placement, PickRule rule, PixelBox* box);

// Grid index 0 to 5 to its size in pixels (1 to 32); 1 outside.
int grid_size(int grid);
// The grid point that centres an item of that size on the mouse.
int snap(int mouse, int grid, int item_size);

// A REGION rectangle: the anchor cell, the far cell that follows the snapped
// mouse (sx, sy) in whole w by h cells, and the cell counts across and down.
struct RegionCells {
    int x = 0, y = 0;    // anchor cell, record pixels
    int x2 = 0, y2 = 0;  // far cell
    int columns = 1;
    int rows = 1;
};
RegionCells region_cells(int anchor_x, int anchor_y, int sx, int sy, int w, int h);

// A canvas's highlight in record pixels: the box at (x, y), or the REGION
// rectangle of w by h cells from (x, y) to the far cell (x2, y2).
struct PlaneMark {
    int x = -1, y = -1;  // -1 for none
    int x2 = 0, y2 = 0;
    int w = 0, h = 0;    // one cell; 0 for none
};

// Whether a REGION rectangle lies before the right and bottom edges of a
// record of width by height pixels (no lower bound is tested).
bool is_region_inside(const PlaneMark& region, int width, int height);
// The read-out of a REGION rectangle: "x,y [columns x rows]".
std::string region_readout(const PlaneMark& region);

// Where REGION puts its copies: one plane's lists of the edited record and
// that record, a room or an interface, to which object copies belong.
struct PlaneTarget {
    List<TilePlacement>& tiles;
    List<ObjectPlacement>& objects;
    Game* game;
    Room* room;            // one of the two
    Interface* interface;
};

// REGION's fill: a copy of the palette's choice in every w by h cell of the
// rectangle between the mark's corners, column by column, appended over the
// plane's placements; every copy is moved by (-offset_x, -offset_y), which
// lands a TEXT type's text box rather than its position on the cell.
void fill_region(const PlaneEditing& editing, const PlaneTarget& target, const PlaneMark& region,
                 int offset_x, int offset_y);

// The record of w by h pixels drawn by draw at content (2, 2), clipped to
// its area, inside a white one-pixel frame at content (0, 0); the content
// origin is subtracted. draw gets the surface position of the record's
// corner.
void draw_plane_record(SDL_Surface* cache, int origin_x, int origin_y, int w, int h,
                       const std::function<void(int x, int y)>& draw);
// The mark's white outline and, when not empty, text under it; nothing for
// no mark.
void draw_plane_mark(SDL_Surface* cache, TTF_Font* font, int origin_x, int origin_y,
                     const PlaneMark& mark, const std::string& text);

// MODIFY: the placed-object variables dialog of object, 200 by 300 near the
// mouse, run to its end.
void open_placement_variables(ObjectPlacement* object, TTF_Font* font);
// DRAG's pick: object (null for none) becomes the dragged placement.
void pick_dragged(PlaneEditing& editing, ObjectPlacement* object);
// The dragged placement while it still lies in objects and is the one
// picked, its id unchanged: a placement made after the dragged one was
// deleted can get its address. Otherwise the dragged placement is dropped
// and null is returned.
ObjectPlacement* dragged_in(PlaneEditing& editing, const List<ObjectPlacement>& objects);
// The end of a DRAG: the object's position becomes the grid point (x, y),
// for a TEXT object the corner of its text box.
void move_dragged(ObjectPlacement& object, int x, int y);

// The plane list follows the record's plane count (0 to 16): lines past it
// go, new lines "Plane %i" come marked, so that a new plane starts visible.
void follow_plane_count(CheckListBox& box, const List<char>& names, int count);
// The planes below count (0 to 16) that the plane chooser marks, accepted
// by accept_label; none when it is cancelled.
std::vector<bool> choose_planes(int count, const char* accept_label, TTF_Font* font);

// "Paste pattern" of a clipboard's 16 planes into a record of width by
// height pixels: copies repeated from the record's corner with the period
// of the box of the clipboard's tiles and of its objects that have a first
// bitmap (the others ride along, but alone paste nothing), dropping copies
// whose corner falls at or past the right or bottom edge. copy_object makes
// an object copy at (x, y) that belongs to the record.
using ObjectCopier = std::function<ObjectPlacement*(const ObjectPlacement& source, int x, int y)>;
void paste_pattern_planes(List<TilePlacement>* tiles, List<ObjectPlacement>* objects, int width,
                          int height, const List<TilePlacement>* clip_tiles,
                          const List<ObjectPlacement>* clip_objects,
                          const ObjectCopier& copy_object);

// The two menus of PASTE.
enum class PasteForm { NONE, SINGLE, PATTERN };
// First "Paste over" or "Paste replacing", which runs clear_all at once,
// then "Paste single" or "Paste pattern"; NONE when either is cancelled.
PasteForm choose_paste(TTF_Font* font, const std::function<void()>& clear_all);

}  // namespace qrv2
