// One area of a map: a rectangle of 16-pixel tiles on the map's grid with its
// variables, script, up to sixteen planes of tile and object placements, the
// planes' parallax settings and the collision grid the runtime lays over it.
#pragma once

#include "foundation/List.h"
#include "foundation/cell_pool.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <memory>

namespace qrv2 {

class Action;
class Game;
class Map;
class ObjectPlacement;
class TilePlacement;
class Variable;

// How the tiles and objects of one plane are ordered when drawn; stored in
// the room record as its number.
enum class DrawOrder : int {
    NONE = 0,       // tiles in list order, then objects in list order
    TOPDOWN = 1,    // ascending y
    BOTTOMUP = 2,   // descending y
    LEFTRIGHT = 3,  // ascending x
    RIGHTLEFT = 4,  // descending x
};

// A room. Owned by its map's room list; owns its variables, script and
// placements. The game runtime and the editor read the fields directly.
class Room : public PoolAllocated {
public:
    static constexpr int max_planes = 16;
    static constexpr int unplaced = -999999;  // grid x or y of a room not on the map
    static constexpr int tile_size = 16;      // pixels per grid cell

    // Construction: every field at its default, not placed
    explicit Room(Map* map);
    Room(Map* map, int width, int height);
    // Deep copy: own variables and script, every placement copied (object
    // placements get new ids, no variables, and this room as their room).
    Room(const Room& other);
    ~Room();
    Room& operator=(const Room&) = delete;

    // The room record. Planes at or above plane_count are not saved, except
    // their speeds and alignments, which are saved for all sixteen.
    bool save(std::FILE* file, const Game* game) const;  // false: a variable name would not read back
    // Reads a record into a room fresh from Room(map). False on a missing
    // word or number, a plane count below 0 or above 16, or a variable,
    // placement or script that does not read; the room keeps what was read.
    bool load(std::FILE* file, Game* game);

    // Grid position (unplaced when not on the map) and size, in cells
    int pos_x() const { return grid_x; }
    int pos_y() const { return grid_y; }
    int width() const { return width_tiles; }
    int height() const { return height_tiles; }
    bool is_placed() const { return grid_x != unplaced && grid_y != unplaced; }

    // Drawing at x, y of target, scaled by zoom (exactly 1.0: the unscaled
    // operations). visible_planes[p] == 0 hides plane p; null shows all.
    // Draw orders 1 to 4 sort the plane's lists in place, and that order
    // stays (and is saved).
    void draw(SDL_Surface* target, int x, int y, float zoom, const Uint8* visible_planes);
    // The outline box for the map overview: light border, darker inside.
    void draw_frame(SDL_Surface* target, int x, int y, float zoom) const;

    // The first placement, plane 0 up, whose type's collision kind is
    // exactly LADDER, that the box (room pixels) lies within horizontally
    // (widened by 8 pixels each side) and overlaps vertically; or null.
    ObjectPlacement* find_ladder(int x, int y, int w, int h) const;

    List<Variable> variables;           // owning; scope room
    Map* map;                           // the owning map, not owned
    int grid_x = unplaced;              // top left cell on the map grid
    int grid_y = unplaced;
    int width_tiles = 0;                // size in cells
    int height_tiles = 0;
    std::unique_ptr<Action> script;     // may be null
    int draw_order = 0;                 // a DrawOrder; other values draw nothing
    bool h_circular = false;            // the room wraps around left to right
    bool v_circular = false;
    int collision_columns = 16;
    int collision_rows = 16;
    int collision_tolerance = 8;        // pixels
    int plane_count = 2;                // planes in use, at most 16
    int h_speed[max_planes];            // percent of the horizontal scroll
    int v_speed[max_planes];            // percent of the vertical scroll
    int h_align[max_planes];            // 0 left, 1 centre, 2 right
    int v_align[max_planes];            // 0 top, 1 centre, 2 bottom
    List<TilePlacement> tile_placements[max_planes];      // owning, per plane
    List<ObjectPlacement> object_placements[max_planes];  // owning, per plane

private:
    void init_planes();
};

}  // namespace qrv2
