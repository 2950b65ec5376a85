// A screen layout of the game: a named rectangle of pixels with up to sixteen
// planes of tile and object placements, its variables and script, and how it
// is fitted into a player's viewport.
#pragma once

#include "foundation/List.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <memory>

namespace qrv2 {

class Action;
class Game;
class ObjectPlacement;
class ObjectType;
class TilePlacement;
class Variable;

// How the runtime fits an interface into a viewport (the editor's words);
// stored as its number. The model only keeps it.
enum class InterfaceMode : int {
    TOPLEFT = 0,
    CENTERED = 1,
    SCALE = 2,
    SCALE_UP = 3,
    SCALE_DOWN = 4,
    SCROLL = 5,
};

// An interface. Owned by the game's interface list (or by whoever built a
// game-window interface); owns its name, variables, script and placements.
class Interface {
public:
    static constexpr int max_planes = 16;

    // Construction
    Interface();  // no game, no name, defaults; the game reader's start
    Interface(const char* name, Game* game);  // the name is copied
    // A copy of other under a copy of name: own variables and script, every
    // placement copied (object placements get new ids, no variables, and
    // this interface as theirs).
    Interface(const char* name, const Interface& other);
    // The game-window interface of test play: one plane holding one object
    // placement at 0, 0 of a new GWINDOW type of width by height, handed to
    // the caller through type_out (the caller deletes it; no game has it).
    Interface(int width, int height, ObjectType** type_out);
    ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // The interface record; planes at or above plane_count are not saved.
    bool save(std::FILE* file, const Game* game) const;  // false: a variable name would not read back
    // Takes game as the interface's game and reads a record. False on a
    // missing word, name or number, a plane count below 0 or above 16, or a
    // variable, placement or script that does not read; the interface keeps
    // what was read.
    bool load(std::FILE* file, Game* game);

    // Names: exact, case-sensitive
    bool has_name(const char* text) const;
    bool same_name(const Interface& other) const;

    // Draws planes 0 to plane_count - 1 at x, y (exactly 1.0: unscaled
    // operations, otherwise the scaled ones); visible_planes[p] == 0 hides
    // plane p, null shows all.
    void draw(SDL_Surface* target, int x, int y, float zoom, const Uint8* visible_planes) const;

    Game* game = nullptr;       // the owning game, not owned
    char* name = nullptr;       // owned, may be null
    List<Variable> variables;   // owning; scope interface
    int plane_count = 2;        // planes in use, at most 16
    int width = 640;            // pixels
    int height = 480;
    std::unique_ptr<Action> script;  // may be null
    int display_mode = 0;       // an InterfaceMode
    List<TilePlacement> tile_placements[max_planes];      // owning, per plane
    List<ObjectPlacement> object_placements[max_planes];  // owning, per plane
};

}  // namespace qrv2
