// The running game: the script scope "game", owner of the running maps and of
// the players' viewports, with the player characters and their names.
#pragma once

#include "foundation/List.h"
#include "foundation/RandomGenerator.h"
#include "model/script/ObjectRef.h"
#include "model/script/ValueType.h"
#include "runtime/CollisionCounters.h"
#include "runtime/Viewport.h"

#include <SDL/SDL.h>

#include <memory>

namespace qrv2 {

class Action;
class ApplicationInstance;
class Game;
class InputState;
class Interface;
class Map;
class MapInstance;
class ObjectInstance;
class ObjectType;
class Room;
class RoomInstance;
class Variable;
struct SoundRequest;

// A running game. Built by the running application, which owns it, or by
// network play without an application. Owns its maps (and through them the
// rooms and objects), its viewports (with their interfaces), the players'
// names, its variables and its script copy; the characters belong to their
// rooms. Refers to the Game without owning it.
class GameInstance {
public:
    explicit GameInstance(Game* definition);  // application null; the application sets it
    // Unlinks the characters, then deletes the script, the viewports, the
    // maps, the names and the variables.
    ~GameInstance();
    GameInstance(const GameInstance&) = delete;
    GameInstance& operator=(const GameInstance&) = delete;

    // Players and the world
    // Builds a character of the CHARACTER type named type_name (compared
    // without case; else the last CHARACTER type) at a start position of
    // the room, in the player plane, with a new viewport of rect and zoom
    // showing a running copy of interface (none when null). Null, and no
    // viewport, when the game has no CHARACTER type.
    ObjectInstance* add_player(Interface* interface, Room* room, const char* type_name,
                               const char* player_name, SDL_Rect rect, float zoom,
                               int input_index);
    void open_map(Map* map);  // a running map of it exists and is activated
    // The running room of a room of the game model, its map opened and the
    // room built and made active when needed; null for no room.
    RoomInstance* room_instance(Room* room);
    // The player plane: the application's, or without one the game's
    // application variable "player_plane" (0 without it). Callers keep it
    // within 0 to 15 before they index plane lists with it.
    int player_plane() const;

    // Cycle and frame
    bool cycle(InputState* const* inputs, int input_count);  // one game cycle; always true
    void draw(SDL_Surface* target);  // every viewport with its interface
    // Variables and script afresh, no players, no maps; viewports stay.
    // Asked for while the game's script or maps cycle (by a script that
    // cycle runs), it takes effect once they are through, so that nothing
    // still running is deleted under it; the interfaces' scripts, which a
    // reset leaves running, have it at once.
    void reset();

    // Objects
    // Of an object and its linked copies, the one that lies inside its own
    // room; null when map's active rooms do not hold the object or none does.
    ObjectInstance* resolve_copy(ObjectInstance* object, MapInstance* map);
    // The same for an object known to be in one of its map's active rooms.
    static ObjectInstance* copy_in_own_room(ObjectInstance* object);
    // Removes the object from every game window's focus list and its first
    // entry from characters, with the name at the same position.
    void forget_object(const ObjectInstance* object);
    // Game windows that follow the object follow successor instead: the
    // linked copy that lives on where the object goes away.
    void hand_over(const ObjectInstance* object, ObjectInstance* successor);
    // forget_object on the object and every descendant: called for every
    // object before it is deleted (see delete_object).
    void forget_tree(const ObjectInstance* object);
    // forget_tree on every object of the 16 objects and 16 admitted plane
    // lists of a room or an interface, before it deletes them.
    void forget_planes(const List<ObjectInstance>* objects, const List<ObjectInstance>* admitted);
    bool is_character(const ObjectInstance* object) const;
    // A character or part of one, in an active room of a map, or in a
    // viewport's interface (objects made this cycle count once they have
    // joined): the object takes part in the running world. Scripts and the
    // debugger ask it alike. Without a walk of the world (the parents, the
    // copy holding a copied child and the characters only), for a live
    // object only: whether a kept reference's object is still alive is its
    // identity's to tell (ObjectRef).
    bool contains_object(const ObjectInstance* object) const;
    ObjectInstance* find_by_placement_id(int id) const;  // over the maps in order
    ObjectType* find_object_type(const char* name) const;  // null without a definition

    // Services of the run
    int cycle_count() const;  // the application's steps; 0 without one
    // Hands a sound request to the application's sounds, which owns it from
    // then on; without an application it is dropped.
    void queue_sound(std::unique_ptr<SoundRequest> request);
    // The run's random generator and the step's texts: the application's, or
    // the game's own when it runs without one (seeded with 0; its texts live
    // until whoever steps the game empties them, at the latest until the
    // game goes).
    RandomGenerator& generator();
    const RandomGenerator& generator() const;
    List<char>& step_texts();

    // Variables by name: "game_cycle" (read only) gives cycle_count; any
    // other name the first game variable of that name; unknown names read
    // as NONE and are ignored by the setters.
    ValueType get_variable(const char* name, int* int_out, const char** text_out,
                           ObjectInstance** object_out);
    void set_int_variable(const char* name, int value);
    void set_string_variable(const char* name, const char* text);  // copied
    void set_object_variable(const char* name, ObjectInstance* object);

    // The identities of the game's objects: first, so that it goes after
    // every object.
    ObjectRegistry identities;
    ApplicationInstance* application = nullptr;  // not owned; null without one
    List<Variable> variables;                    // owned
    Game* definition;                            // the model's, not owned
    bool stopped = false;  // STOP_GAME: no game script and no maps; interfaces still run
    List<ObjectInstance> characters{not_owning};  // the players' characters, in order
    List<char> player_names;  // owned, parallel to characters; an entry may be null
    bool object_removed = false;  // a room removed an object during the current map's cycle
    List<MapInstance> maps;       // owned, in the order they were opened
    List<Viewport> viewports;     // owned, in drawing order
    // DELETE_VIEWPORT's viewports, still listed in viewports: deleted once
    // the walk over the viewports ends (delete_retiring_viewports).
    List<Viewport> retiring_viewports{not_owning};
    std::unique_ptr<Action> script;  // running copy; null once it finished or without one
    CollisionCounters collision_counters;

private:
    // The CHARACTER type a new player gets (see add_player); null when the
    // game has none.
    ObjectType* character_type(const char* type_name) const;
    MapInstance* map_instance(const Map* map) const;  // the running map of map, or null
    // After a map's cycle moved objects across room borders or removed
    // some: characters and followed objects become their copies that now lie
    // inside their own rooms; characters without one leave the game.
    void follow_copies(MapInstance* map);
    Variable* settable_variable(const char* name);  // null for "game_cycle" and unknown names

    bool cycling = false;          // cycling the game's script and maps
    bool reset_requested = false;  // reset asked for while cycling
    RandomGenerator own_generator{0};  // used only without an application
    List<char> own_step_texts;         // owned; used only without an application
};

}  // namespace qrv2
