// One object type placed at a pixel position of a room or an interface plane,
// with the placement's own starting values for some of the type's variables.
#pragma once

#include "foundation/List.h"
#include "foundation/cell_pool.h"

#include <SDL/SDL.h>

#include <cstdio>

namespace qrv2 {

class Game;
class Interface;
class ObjectType;
class Room;
class Variable;

// An object placement. Owned by the plane list of its room or interface; it
// owns its variables only (type, game, room and interface are not owned).
//
// The placement's position is the top left corner of the picture of the
// type's initial frames; the object itself stands at that position plus hot
// spot 0 of the first part's initial frame.
//
// Every placement of a game takes a new id from that game's counter, when it
// is built (copies included) or, built empty, when it is first read; ids
// are never saved or reused, and each game counts from 0, so two loads of
// one game file number their placements alike. A placement of no game (none
// named, nor through its room or interface) has id -1. The runtime finds
// the running object made from a placement by this id.
class ObjectPlacement : public PoolAllocated {
public:
    // Construction. The copy takes a new id and the source's position, type,
    // game, room and interface, but none of its variables. The empty one
    // has id -1 until load gives it one.
    ObjectPlacement();
    ObjectPlacement(int x, int y, ObjectType* type, Game* game, Room* room, Interface* interface);
    ObjectPlacement(const ObjectPlacement& other);
    ~ObjectPlacement();
    ObjectPlacement& operator=(const ObjectPlacement&) = delete;

    // The record: "x y type-index", the variable count, the variables. The
    // index is the type's place in the game's list (-1 when not there).
    bool save(std::FILE* file, const Game* game) const;  // false: a variable name would not read back
    // Reads the record and takes game, room and interface from the
    // arguments. An index outside the list (-1 included) gives no type.
    // False when a number or a variable does not read.
    bool load(std::FILE* file, Game* game, Room* room, Interface* interface);

    // Drawing at the placement's position moved by (ox, oy); nothing without
    // a type. TEXT objects draw their text block, GWINDOW and MENU objects
    // their placeholder outline, the others their parts.
    void draw(int ox, int oy, SDL_Surface* target) const;
    // At the placement's own position, the parts of every kind but TEXT
    // and GWINDOW (which draw nothing here).
    void draw(SDL_Surface* target) const;
    // Every kind as its parts, scaled by zoom: at (ox + zoom (x + hx),
    // oy + zoom (y + hy)), truncated toward zero.
    void draw_scaled(int ox, int oy, SDL_Surface* target, float zoom) const;
    void draw_collision(int ox, int oy, SDL_Surface* target) const;

    // Measuring, for the type's initial frames (0 without a type)
    int width() const;
    int height() const;
    // The type's hot spot 0 of the first part's initial frame.
    void hot_spot(int* hx, int* hy) const;
    // x0, y0 at the placement; x1, y1 one past the box.
    void gwindow_bounds(int* x0, int* y0, int* x1, int* y1) const;
    void menu_bounds(int* x0, int* y0, int* x1, int* y1) const;

    // TEXT objects: the type's text settings with the placement's variables
    // of the same names laid over them (a later variable wins; a variable of
    // the other value type changes nothing). The box uses the font of the
    // game of the placement's room or interface; an empty box at the
    // placement without a font.
    void text_bounds(int* x0, int* y0, int* x1, int* y1) const;
    // Draws the text block in the type's drawing mode (0 to 3; any other
    // draws nothing) with the font of the given game.
    void draw_text(int ox, int oy, SDL_Surface* target, Game* game) const;

    int id;                        // see above; not saved; -1 for none
    int x = 0;                     // pixels from the plane's origin
    int y = 0;
    ObjectType* type = nullptr;    // the game's, may be null
    Game* game = nullptr;          // whose type list the record refers to
    Room* room = nullptr;          // the room that holds the placement, or null
    Interface* interface = nullptr;  // the interface that holds it, or null
    List<Variable> variables;      // owning: starting values over the type's
};

}  // namespace qrv2
