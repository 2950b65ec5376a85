// The running interface of a viewport: its variables and script and, plane by
// plane, its running objects (game windows, menus, texts). The script scope
// "interface".
#pragma once

#include "foundation/List.h"
#include "foundation/SurfacePtr.h"
#include "model/script/ObjectRef.h"
#include "model/script/ValueType.h"
#include "runtime/DrawCommand.h"
#include "runtime/draw_support.h"

#include <SDL/SDL.h>

#include <memory>

namespace qrv2 {

class Action;
class GameInstance;
class InputState;
class Interface;
class ObjectInstance;
class Variable;

// A running interface. A plain class, owned by its viewport. Owns its
// objects, variables, script copy, background cache and draw commands;
// refers to its Interface record and its game without owning them.
class InterfaceInstance {
public:
    static constexpr int PLANES = 16;

    // Copies the Interface's variables and script and builds the running
    // objects of its placements, except static ones of plane 0 (drawn into
    // the background cache from the record), multiroom ones whose object
    // already runs in the game, and placements without a type.
    InterfaceInstance(Interface* definition, GameInstance* game);
    // Deletes every object it owns; its game forgets them first
    // (GameInstance::forget_tree).
    ~InterfaceInstance();
    InterfaceInstance(const InterfaceInstance&) = delete;
    InterfaceInstance& operator=(const InterfaceInstance&) = delete;

    // One cycle: draw commands cleared, script, objects, removals,
    // admissions and plane changes. Always true; runs while the game is
    // stopped too.
    bool cycle(InputState* const* inputs, int input_count);
    // Draws the interface into the area of target by its display mode.
    void draw(SDL_Surface* target, SDL_Rect area);
    // Variables by name: "interf_focusing_x" and "interf_focusing_y" are the
    // focusing point (unclamped); any other name the first interface
    // variable of that name; unknown names read as NONE and are ignored by
    // the setters.
    ValueType get_variable(const char* name, int* int_out, const char** text_out,
                           ObjectInstance** object_out);
    void set_int_variable(const char* name, int value);
    void set_string_variable(const char* name, const char* text);  // copied
    void set_object_variable(const char* name, ObjectInstance* object);

private:
    void admit_objects();  // admitted joins objects (and cycled) plane by plane
    // Moves each object of plane_changes to the end of the lists of the
    // plane its object_plane names.
    void change_planes();
    int* focusing_field(const char* name);  // the focusing coordinate of a built-in name, or null
    // The cache of plane 0 built afresh when missing, of another size, or
    // when the static objects of plane 0 look different.
    void refresh_background_cache(int width, int height);

public:
    List<Variable> variables;  // owned: a copy of the Interface's
    Interface* definition;     // the model's, not owned
    GameInstance* game;        // not owned
    std::unique_ptr<Action> script;  // running copy; null once it finished or without one
    ObjectRef foreign;  // the script's foreign slot; not owned
    SurfacePtr background_cache;  // plane 0's static content; null until built
    CacheState background_state;  // what the cache was drawn from; blank ones are not blitted
    int focusing_x = 0;  // interface pixels kept in the middle by the SCROLL mode
    int focusing_y = 0;
    List<ObjectInstance> objects[PLANES];   // owned: the top-level objects
    List<ObjectInstance> admitted[PLANES];  // owned: created this cycle; join at its end
    List<ObjectInstance> plane_changes{not_owning};
    List<DrawCommand> draw_commands;        // owned: drawn until the next cycle
    List<ObjectInstance> cycled[PLANES];    // not owned: the objects that are not passive
};

}  // namespace qrv2
