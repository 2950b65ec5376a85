// One running map: its variables and script, and its running rooms, which it
// activates, cycles, links across their borders and lets expire.
#pragma once

#include "foundation/List.h"
#include "model/script/ValueType.h"

#include <memory>
#include <vector>

namespace qrv2 {

class Action;
class Condition;
class GameInstance;
class InputState;
class Map;
class ObjectInstance;
class ObjectRef;
class Room;
class RoomInstance;
class Variable;

// A running map. A plain class, owned by the game's maps list. Owns its
// rooms (and through them their objects), its variables and its script
// copy; refers to its Map record without owning it.
class MapInstance {
public:
    // No rooms and no variables yet (activate copies them); the script copy
    // is made here.
    MapInstance(Map* definition, GameInstance* game);
    ~MapInstance();  // deletes both room lists with their objects
    MapInstance(const MapInstance&) = delete;
    MapInstance& operator=(const MapInstance&) = delete;

    // Takes the definition, a fresh copy of its variables, and opens every
    // room holding a placement of an always-active type.
    void activate(Map* map);
    // The first active instance of the room, built and made active when
    // there is none (inactive rooms are not searched).
    RoomInstance* room_instance(Room* room);
    // One cycle: script, rooms, overhanging objects and linked copies,
    // objects that left their room, deactivation and expiry. Always true.
    bool cycle(InputState* const* inputs, int input_count);
    // Appends every Room of the map (in map order, once each) that the
    // rectangle in map pixels reaches, a wrapping room counting one room
    // size further on each side. rooms is a non-owning list.
    void rooms_in_rect(int x, int y, int w, int h, List<Room>& rooms) const;
    // The first top-level object of the active rooms (in order, planes 0 to
    // 15) with that placement id; null for -1 or when none has it.
    ObjectInstance* find_by_placement_id(int id) const;
    bool contains_object(const ObjectInstance* object) const;  // in some active room
    // Drops every entry of the object from overhanging, with its room list.
    void forget_object(const ObjectInstance* object);
    // The members of object's linked group (itself included) that room's
    // cycled lists hold, in the order of those lists, plane 0 first; only
    // the first when all is false. They are found from the group's copies
    // lists and put in order by ranks that one walk over the room's cycled
    // lists gives them; the ranks hold until forget_ranks (the linking of
    // overhanging objects starts with it), so the lists may change only by
    // the linking's own copies in between.
    void linked_members(RoomInstance& room, ObjectInstance& object, bool all,
                        std::vector<ObjectInstance*>& members);
    void forget_ranks() { ranks_before = rank_stamps; }

    // Variables by name, as the room's.
    ValueType get_variable(const char* name, int* int_out, const char** text_out,
                           ObjectInstance** object_out);
    void set_int_variable(const char* name, int value);
    void set_string_variable(const char* name, const char* text);  // copied
    void set_object_variable(const char* name, ObjectInstance* object);

    // Collision across room borders, at map pixels; results as the room's.
    int collision_flags(ObjectInstance* object, int map_x, int map_y, bool with_children);
    int collides_here(ObjectInstance* object, bool with_children);  // at its own map position
    ObjectInstance* first_collision(ObjectInstance* object, int map_x, int map_y, int kinds,
                                    Condition* condition, ObjectRef* foreign_slot,
                                    bool with_children);

private:
    // Steps of the cycle
    void run_script(InputState* const* inputs, int input_count);
    // Lists in overhanging the objects of the room's cycled lists that stick
    // out of it (multiroom objects, and every object of a wrapping room),
    // each with the rooms it reaches. True when an always-active one of
    // them keeps the room alive.
    bool find_overhanging(RoomInstance& room);
    // Empties overhanging: every room an entry reaches runs and is active,
    // and holds a member of the object's linked group (in a wrapping room,
    // one beyond each edge it crosses). Reached rooms leave idle.
    void link_overhanging(std::vector<RoomInstance*>& idle);
    // Deletes the objects of the active rooms' cycled lists whose box with
    // multiroom children lies wholly outside their room; never a character.
    void remove_departed();
    // Deletes the inactive rooms not cycled for more than 16 game cycles,
    // after every object of the map's rooms dropped its children there.
    void expire_rooms();

public:
    List<Variable> variables;       // owned
    List<RoomInstance> active_rooms;    // owned: cycled, in cycling order
    List<RoomInstance> inactive_rooms;  // owned: kept without being cycled
    Map* definition;                // the model's, not owned
    List<ObjectInstance> overhanging{not_owning};  // sticking out of their room this cycle
    // Owned lists, one per entry of overhanging at the same index, each a
    // non-owning list of the Rooms that object reaches.
    List<List<Room>> overhang_rooms;
    GameInstance* game;             // not owned
    std::unique_ptr<Action> script;  // running copy; null once it finished or without one
    bool character_overhung = false;  // a player character stuck out of its room this cycle
    // How many of the game's types are both always active and multiroom: the
    // objects every collision test meets in the other running rooms. The
    // types do not change while a game runs; -1 until first counted.
    int roaming_types = -1;
    // Ranks of the rooms' cycled lists (see linked_members): every walk
    // over a room takes the next stamp; stamps up to ranks_before are out
    // of date.
    long long rank_stamps = 0;
    long long ranks_before = 0;
    // How many of the game's types have the "pushable object" flag: without
    // one, no platform has a rider to look for. -1 until first counted.
    int pushable_types = -1;
};

}  // namespace qrv2
