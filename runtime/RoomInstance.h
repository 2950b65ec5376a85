// One room of a running map: its own variables and script, and plane by plane
// the running objects that live in it, with the collision grid, the
// background caches and the camera of its drawing. The script scope "room".
#pragma once

#include "foundation/List.h"
#include "foundation/SurfacePtr.h"
#include "model/script/ObjectRef.h"
#include "model/script/ValueType.h"
#include "runtime/DrawCommand.h"
#include "runtime/draw_support.h"

#include <SDL/SDL.h>

#include <memory>
#include <vector>

namespace qrv2 {

class Action;
class BackgroundMask;
class Condition;
class GameInstance;
class InputState;
class MapInstance;
class ObjectInstance;
class ObjectRefList;
class Room;
class Variable;

// The rectangle, in percent of a view, in which a game window's camera
// keeps the objects it follows.
struct HotSpotBox {
    Sint16 x = 0;
    Sint16 y = 0;
    Uint16 w = 0;
    Uint16 h = 0;
};

// What a collision test asks first of an object of a room's grid, kept in
// one array beside the grid's entries so that the walk rejects most
// candidates without reading them: the box round its own parts' collision
// masks, in map pixels (right and bottom one past), and its kind.
struct CandidateBox {
    enum Flag : unsigned char {
        BACKGROUND = 1,  // left out of the room's collision flags
        READ = 2,        // the box does not answer: the test reads the object
        EMPTY = 4,       // its own parts meet nothing
        STALE = 8,       // changed since: worked out again when next met
    };
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    unsigned char kind = 0;   // its type's CollisionKind bits
    unsigned char flags = 0;  // Flag bits
};

// The objects listed in one cell of a room's collision grid, in the order
// the grid was filled, each with its entry (slot) in the room's candidate
// boxes. The grid is filled afresh at every cycle: the entries keep their
// memory from cycle to cycle, so that once they have grown a fill
// allocates nothing, and a test reads them side by side. Not owning.
class GridCell {
public:
    void append(ObjectInstance* object, int slot)
    {
        entries.push_back(object);
        slots.push_back(slot);
    }
    void clear()
    {
        entries.clear();
        slots.clear();
    }
    void remove_item(const ObjectInstance* object);  // every entry of it; order kept
    bool contains(const ObjectInstance* object) const;
    int length() const { return static_cast<int>(entries.size()); }
    bool is_empty() const { return entries.empty(); }
    const std::vector<ObjectInstance*>& items() const { return entries; }
    const std::vector<int>& item_slots() const { return slots; }  // beside items

private:
    std::vector<ObjectInstance*> entries;
    std::vector<int> slots;
};

// A running room. A plain class, owned by its map's active or inactive room
// list. Refers to its Room record without owning it; owns its variables, its
// script copy, its background buffers, its draw commands and every object
// of its objects and admitted lists (with their children).
//
// W and H below are the Room's width and height times 16, in pixels.
class RoomInstance {
public:
    static constexpr int PLANES = 16;
    static constexpr int MAX_CELLS = 65536;  // collision grid cells at the most

    // Builds the running objects of the Room's placements (planes 0 to 15,
    // list order; a multiroom placement whose object already runs in the
    // game, or one without a type, is skipped) and copies its variables and
    // script.
    RoomInstance(Room* definition, MapInstance* map, GameInstance* game);
    // Deletes every object it owns; while it still has a game, that game
    // forgets them first (GameInstance::forget_tree).
    ~RoomInstance();
    RoomInstance(const RoomInstance&) = delete;
    RoomInstance& operator=(const RoomInstance&) = delete;

    // One cycle: grid, room script, the objects plane by plane, removals,
    // admissions and plane changes. Always true. It walks objects and cycled
    // with their own cursors, which step over an object taken out meanwhile;
    // other walks over them go node by node and leave the cursors alone.
    bool cycle(InputState* const* inputs, int input_count);
    // The grid cells (first column, first row, last column, last row, each
    // clamped into the grid) that a box in room pixels covers once widened
    // by the grid margin.
    void cells_of(int x0, int y0, int x1, int y1, int* c0, int* r0, int* c1, int* r1) const;
    // More than one cell: the collision tests visit cells instead of
    // scanning the cycled lists.
    bool has_grid() const { return grid_columns > 1 || grid_rows > 1; }
    // W and H; 0 for a size of 0 or below, INT_MAX at the most.
    int width_pixels() const;
    int height_pixels() const;
    // Some object of objects (any plane) is the object or holds it.
    bool contains_object(const ObjectInstance* object) const;
    // Takes the object out of objects and cycled of every plane, out of
    // plane_changes and out of every grid cell, without deleting it: the
    // caller owns it afterwards. admitted is not searched.
    void remove_object(ObjectInstance* object);

    // Variables by name: the first of that name in variables; an unknown
    // name reads as NONE (nothing stored) and is ignored by the setters.
    ValueType get_variable(const char* name, int* int_out, const char** text_out,
                           ObjectInstance** object_out);
    void set_int_variable(const char* name, int value);
    void set_string_variable(const char* name, const char* text);  // copied
    void set_object_variable(const char* name, ObjectInstance* object);

    // Collision, in room pixels of this room (an object of another room is
    // tested at the same map point). Results are CollisionKind bits: SOLID
    // (2) blocked, SOLID_SFC (64) on a solid surface, 0 neither.
    void build_collision_mask();  // once; nothing when it exists
    int collision_flags(ObjectInstance* object, int x, int y, bool with_children);
    // The first object of one of the kinds (CollisionKind bits) that the
    // object placed at x, y touches and for which condition holds with it in
    // foreign_slot; null when none.
    ObjectInstance* first_collision(ObjectInstance* object, int x, int y, int kinds,
                                    Condition* condition, ObjectRef* foreign_slot,
                                    bool with_children);
    bool touches_character(ObjectInstance* object, int x, int y);
    // Moves the object to a free position of the room with ground below.
    void find_start_position(ObjectInstance* object);
    // The object of a slot of the candidate boxes changed: its box is
    // worked out again when a test next meets it. A slot out of range is
    // ignored.
    void candidate_changed(int slot)
    {
        if (slot >= 0 && slot < static_cast<int>(candidate_boxes.size()))
            candidate_boxes[slot].flags |= CandidateBox::STALE;
    }
    // The object of a slot moved by dx, dy: its box moves along.
    void candidate_moved(int slot, long long dx, long long dy);
    // The candidate box of an object of the grid, worked out afresh.
    CandidateBox candidate_box(ObjectInstance& object) const;

    // Drawing into a rectangle of target (screen pixels): update_view moves
    // the camera after the followed objects (the first lies in this room)
    // and draws; draw_copy draws one copy of the planes with room pixel
    // (sx, sy) of a full-speed plane at the rectangle's top left corner.
    void update_view(SDL_Surface* target, int x, int y, int w, int h,
                     const ObjectRefList& followed, const HotSpotBox* hot_spots);
    void draw_copy(SDL_Surface* target, int x, int y, int w, int h, int sx, int sy);

private:
    // Steps of the cycle
    // The cells afresh from the full-speed planes' objects; with
    // begin_cycles, the same walk runs begin_cycle on every cycled object.
    void fill_grid(bool begin_cycles = false);
    // The cell (c, r) of the array that lists an object whose cells start
    // at column c0 and row r0.
    GridCell& cell_of(int c, int r, int c0, int r0) const
    {
        GridCell* cells = r > r0 ? (c > c0 ? inner_cells : left_cells).get()
                                 : (c > c0 ? top_cells : origin_cells).get();
        return cells[r * grid_columns + c];
    }
    void run_script(InputState* const* inputs, int input_count);
    // Takes a terminated object out of the room, has the game forget it and
    // deletes it; nothing when plane's objects no longer hold it.
    void remove_terminated(ObjectInstance* object, int plane);
    void admit_created();  // admitted joins objects (and cycled unless passive)
    // Carries out plane_changes, each object to its object_plane (kept in
    // 0 to 15); an entry that is not a top-level object of the room (a
    // child, one taken out) is dropped untouched.
    void move_planes();

    // Steps of the drawing
    // The cache of plane 0 built afresh when missing, of another size, or
    // when its static objects look different; none where the room keeps
    // none (draw order other than 0, 480000 pixels or more).
    void refresh_background_cache(int room_w, int room_h);
    void move_camera(int room_w, int room_h, int view_w, int view_h,
                     const ObjectRefList& followed, const HotSpotBox* hot_spots);
    // Plane p's tiles and objects in the draw order, at offset (ox, oy).
    void draw_plane(int p, int ox, int oy, SDL_Surface* target, const SDL_Rect& clip);

public:
    List<Variable> variables;     // owned: a copy of the Room's
    Room* definition;             // the model's, not owned
    MapInstance* map;             // the owning map, not owned
    GameInstance* game;           // not owned
    int camera_x = 0;             // room pixel at the view's top left corner
    int camera_y = 0;
    int cycle_stamp = 0;          // the game's cycle count when built or last cycled
    bool active = false;          // listed among its map's active rooms
    // The map's stamp of the last ranking of the cycled lists (0 never),
    // and the sequence number the next object joining them takes.
    long long rank_stamp = 0;
    long long next_rank = 0;
    std::unique_ptr<Action> script;  // running copy; null once it finished or without one
    ObjectRef foreign;  // the room script's foreign slot; not owned
    SurfacePtr background_cache;  // plane 0 pre-drawn; null until built
    CacheState background_state;  // what the cache was drawn from; blank ones are not blitted
    std::unique_ptr<BackgroundMask> background_mask;  // solid background, W x H; null until built
    List<ObjectInstance> objects[PLANES];   // owned: the top-level objects, in joining order
    List<ObjectInstance> admitted[PLANES];  // owned: created this cycle; join at its end
    List<ObjectInstance> plane_changes{not_owning};  // their object_plane holds the new plane
    List<DrawCommand> draw_commands;        // owned: drawn over the room until the next cycle
    List<ObjectInstance> cycled[PLANES];    // not owned: the objects of objects that are cycled
    // Drawing's own, for draw orders 1 to 4: each plane's objects in the
    // order of their last drawing. Not owned; the cycle never reads them.
    // Sorting objects itself would make the logic's walks (GET_CHILD, the
    // collision candidates) follow the last frame drawn, which a replay or
    // a peer drawing at another rate does not share; so objects keeps the
    // join order and the sort lives here.
    std::vector<ObjectInstance*> draw_orders[PLANES];
    // The collision grid, grid_columns x grid_rows cells over the room;
    // cell (c, r) is index r * grid_columns + c. An object is listed in
    // each cell its widened box covers: in origin_cells at its first column
    // and row, top_cells further along its first row, left_cells further
    // down its first column, inner_cells elsewhere.
    std::unique_ptr<GridCell[]> origin_cells;
    std::unique_ptr<GridCell[]> top_cells;
    std::unique_ptr<GridCell[]> left_cells;
    std::unique_ptr<GridCell[]> inner_cells;
    // One entry per object entered at the grid's filling, in that order.
    std::vector<CandidateBox> candidate_boxes;
    long long grid_fills = 0;  // fillings so far; the last one's entries are current
    int cell_count = 0;  // entries of each cell array: grid_columns x grid_rows
    bool grid_filled = false;  // the cells have been filled at a cycle's start
    // The Room's column and row counts kept within 1 to W (H), and to at
    // most MAX_CELLS cells, so that no count from a file divides by zero,
    // makes cells thinner than a pixel or exhausts memory.
    int grid_columns = 1;
    int grid_rows = 1;

private:
    // cells_of's cell size in pixels and the room size it holds for.
    struct CellSize {
        int width = -1, height = -1;
        int cell_w = 1, cell_h = 1;
    };
    mutable CellSize cell_size;
};

}  // namespace qrv2
