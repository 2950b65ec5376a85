// A named set of rooms laid out on a grid of 16-pixel cells, with its own
// variables and script; its game file record, grid queries and overview.
#pragma once

#include "foundation/List.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <memory>

namespace qrv2 {

class Action;
class Game;
class ObjectPlacement;
class Room;
class Variable;

// A map. Owned by the game's map list; owns its name, variables, rooms and
// script. Grid positions and sizes are in cells; map pixels are 16 times
// cells.
class Map {
public:
    // Construction: no variables, no rooms, a new NONE script
    explicit Map(Game* game);
    Map(const char* name, Game* game);  // the name is copied
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // The map record: the name line, the variables, the rooms, the script.
    // The name is stored unquoted on its own line, so it holds no line end.
    // save writes the whole record and is false when the name or a variable
    // name would not read back as itself.
    bool save(std::FILE* file, const Game* game) const;
    // Reads a record into a map fresh from Map(game). The name is the rest
    // of the NAME line (line ends dropped; empty when nothing follows the
    // word). False when a keyed line, a variable, a room or the script does
    // not read; the map keeps what was read.
    bool load(std::FILE* file, Game* game);

    // Exact, case-sensitive
    bool has_name(const char* text) const;

    // Grid queries
    // Box of the placed rooms: smallest grid x, y and largest x + width,
    // y + height; all 0 when no room is placed.
    void placed_bounds(int* x0, int* y0, int* x1, int* y1) const;
    // Largest width and largest height over the unplaced rooms; 32, 24 when
    // there is none.
    void unplaced_room_size(int* width, int* height) const;
    // Largest width and height over all rooms; 0, 0 without rooms.
    void largest_room_size(int* width, int* height) const;
    // True when the cell rectangle overlaps no placed room (touching is no
    // overlap).
    bool area_free(int x, int y, int width, int height) const;
    // The first placed room whose rectangle holds the cell, both edges
    // inclusive; or null.
    Room* room_at(int x, int y) const;
    // The first ladder placement that the box (map pixels) meets, rooms in
    // list order; or null.
    ObjectPlacement* find_ladder(int x, int y, int width, int height) const;

    // Drawing: every placed room scaled by zoom, the placed bounds' corner
    // at x, y; each room's box is filled with 0 before the room is drawn.
    void draw_overview(SDL_Surface* target, int x, int y, float zoom) const;
    void draw_room_frames(SDL_Surface* target, int x, int y, float zoom) const;

    char* name = nullptr;       // owned, may be null
    Game* game;                 // the owning game, not owned
    List<Variable> variables;   // owning; scope map
    List<Room> rooms;           // owning; placed or not, in saved order
    std::unique_ptr<Action> script;  // may be null

private:
    // Where a placed room lies on an overview drawn at x, y with zoom.
    SDL_Rect overview_rect(const Room& room, int x0, int y0, int x, int y, float zoom) const;
};

}  // namespace qrv2
