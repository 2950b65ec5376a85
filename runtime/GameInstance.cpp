/*
 * Runs the game scope: the constructor and reset give the variables and script a fresh start from
 * the Game model, add_player builds a character with its own viewport, and each cycle runs the
 * game script, then every map, then every viewport's interface. After a map's cycle, follow_copies
 * replaces characters and game-window focus entries with whichever linked copy now lies inside its
 * own room. Before an object is deleted, forget_tree removes it from every game window's focus
 * list and from characters, together with the name at the same position. A reset asked for while
 * the script or maps cycle is held back by the cycling and reset_requested flags until they are
 * through.
 */
#include "runtime/GameInstance.h"

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/SoundRequest.h"
#include "runtime/script/world_actions.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qrv2 {
namespace {

// The one name answered from the application's step count instead of the variables list;
// settable_variable refuses it, so scripts can read it but never set it.
constexpr const char* cycle_name = "game_cycle";

// Two nulls compare equal, and one null never equals a string. The loop stops at the first end,
// and the final check needs both ends to meet, so "Hero" against "hero2" is false.
bool same_without_case(const char* a, const char* b)
{
    if (!a || !b) return a == b;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// Inside the room's own rectangle, where a linked copy is the real object.
bool inside_own_room(const ObjectInstance* object)
{
    // An object with no running room, or with a negative coordinate, counts as outside. The bounds
    // are exclusive at the room's pixel size: in a room w tiles wide, x from 0 to tile_size * w -
    // 1 is inside.
    const Room* room = object->room ? object->room->definition : nullptr;
    return room && object->x >= 0 && object->x < Room::tile_size * room->width() &&
           object->y >= 0 && object->y < Room::tile_size * room->height();
}

// Calls visit (focus entry) for every entry of the focus list of every game
// window in the viewports' interfaces.
template <class Visit>
void for_each_focus_entry(const List<Viewport>& viewports, Visit visit)
{
    for (ListNode<Viewport>* v = viewports.first(); v; v = v->next()) {
        InterfaceInstance* interface = v->item()->interface.get();
        if (!interface) continue;
        for (const List<ObjectInstance>& plane : interface->objects) {
            for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next()) {
                ObjectInstance* window = o->item();
                if (window->type->kind != ObjectKind::GWINDOW) continue;
                // entry is a reference into the window's focus list, so a visit that assigns to it
                // retargets that window in place without changing the list's length.
                for (ObjectRef& entry : window->focus) visit(entry);
            }
        }
    }
}

}  // namespace

// application stays null here, so cycle_count, queue_sound and generator use their fallbacks until
// the owner sets it. Without a game script in the model, script stays null and cycle skips it.
GameInstance::GameInstance(Game* game) : definition(game)
{
    variables.assign(definition->game_variables);
    if (definition->game_script) script = running_copy(*definition->game_script);
}

// characters does not own its entries, so clearing it first only drops the pointers; the rooms
// that own the characters go with the maps below.
GameInstance::~GameInstance()
{
    characters.clear();
    script.reset();
    // One at a time, so that the objects deleted with each are forgotten by
    // what is still there and never by what is half gone.
    while (Viewport* viewport = viewports.pop_front()) delete viewport;
    while (MapInstance* map = maps.pop_front()) delete map;
    player_names.clear();
    variables.clear();
}

// Returns null when the room is null or the game has no CHARACTER type. room_instance runs before
// the type check, so a room's map may already have been opened and activated by then.
ObjectInstance* GameInstance::add_player(Interface* interface, Room* room, const char* type_name,
                                         const char* player_name, SDL_Rect rect, float zoom,
                                         int input_index)
{
    RoomInstance* start = room_instance(room);
    ObjectType* type = character_type(type_name);
    if (!type || !start) return nullptr;

    auto* viewport = new Viewport();
    viewport->rect = rect;
    // The character is placed by find_start_position before it goes into any plane list.
    auto* character = new ObjectInstance(0, 0, -1, type, start, nullptr);
    start->find_start_position(character);
    // A plane outside the room's 16 lists would index past them.
    int plane = std::clamp(player_plane(), 0, RoomInstance::PLANES - 1);
    // With a player_plane of 20 the character lands in plane 15; with -3 it lands in plane 0.
    start->objects[plane].append(character);
    start->cycled[plane].append(character);
    if (interface) viewport->interface = std::make_unique<InterfaceInstance>(interface, this);
    viewport->zoom = zoom;
    character->input_index = input_index;

    // The viewport, the character and the name are appended together. follow_copies and
    // forget_object later remove a character and its name but leave its viewport.
    viewports.append(viewport);
    characters.append(character);
    player_names.append(copy_text(player_name));
    return character;
}

// Every CHARACTER type met is remembered, and a name match stops the walk, so without a match the
// last CHARACTER type is returned. Example: with CHARACTER types A and B, "a" gives A and "z"
// gives B.
ObjectType* GameInstance::character_type(const char* type_name) const
{
    if (!definition) return nullptr;
    ObjectType* candidate = nullptr;
    for (ListNode<ObjectType>* t = definition->object_types.first(); t; t = t->next()) {
        ObjectType* type = t->item();
        if (!type || type->collision_kind != CollisionKind::CHARACTER) continue;
        candidate = type;
        if (same_without_case(type->name, type_name)) break;
    }
    return candidate;
}

MapInstance* GameInstance::map_instance(const Map* map) const
{
    // A linear search that compares the model pointer; the first running map of that map wins.
    for (ListNode<MapInstance>* m = maps.first(); m; m = m->next())
        if (m->item()->definition == map) return m->item();
    return nullptr;
}

void GameInstance::open_map(Map* map)
{
    // An existing running map is reused, so a second open only activates it again; activate runs
    // in both cases.
    MapInstance* running = map_instance(map);
    if (!running) {
        running = new MapInstance(map, this);
        maps.append(running);
    }
    running->activate(map);
}

RoomInstance* GameInstance::room_instance(Room* room)
{
    if (!room) return nullptr;
    MapInstance* running = map_instance(room->map);
    // Unlike open_map, an existing running map is not activated again here; only a newly made one
    // is.
    if (!running) {
        running = new MapInstance(room->map, this);
        maps.append(running);
        running->activate(room->map);
    }
    return running->room_instance(room);
}

int GameInstance::player_plane() const
{
    // The application's plane wins even when the game defines the variable. The value is not
    // clamped here; add_player clamps it.
    if (application) return application->player_plane;
    const Variable* variable =
        definition ? first_variable(definition->application_variables, "player_plane") : nullptr;
    int plane = 0;
    if (variable) variable->get(&plane, nullptr, nullptr);
    return plane;
}

// The order matters: the game script first, then each map, then a deferred reset, then the
// interfaces, and last the retiring viewports.
bool GameInstance::cycle(InputState* const* inputs, int input_count)
{
    cycling = true;
    if (!stopped) {
        if (script) {
            ExecutionContext context;
            context.game = this;
            context.application = application;
            context.owner_scope = VariableScope::GAME;
            context.input_states = inputs;
            context.input_count = input_count;
            // Once execute reports the script finished, script becomes null and later cycles skip
            // it until reset makes a new copy.
            if (script->execute(context)) script.reset();
        }
        for (ListNode<MapInstance>* m = maps.first(); m; m = m->next()) {
            MapInstance* map = m->item();
            // Cleared before each map, so that a removal in one map does not make follow_copies
            // run for the next one.
            object_removed = false;
            map->cycle(inputs, input_count);
            // follow_copies walks the characters and every focus list, so it runs only when
            // character_overhung is set or a room removed an object.
            if (map->character_overhung || object_removed) follow_copies(map);
        }
    }
    // The interfaces outlive a reset, so from here on it happens at once.
    cycling = false;
    // reset is called here with cycling already false, so it acts at once instead of being
    // deferred again.
    if (reset_requested) {
        reset_requested = false;
        reset();
    }
    for (ListNode<Viewport>* v = viewports.first(); v; v = v->next())
        if (InterfaceInstance* interface = v->item()->interface.get())
            interface->cycle(inputs, input_count);
    // Viewports deleted by scripts during the walk go now that it is over.
    delete_retiring_viewports(*this);
    return true;
}

void GameInstance::follow_copies(MapInstance* map)
{
    // Characters that left the map's rooms go after the pass, each with the
    // name at its own position.
    List<ObjectInstance> lost{not_owning};
    for (ListNode<ObjectInstance>* c = characters.first(); c; c = c->next()) {
        ObjectInstance* character = c->item();
        // Characters of other maps are left alone. A character that the map no longer holds, or
        // that has no copy inside its own room, is lost.
        if (character->map_instance() != map) continue;
        if (ObjectInstance* real = resolve_copy(character, map))
            c->set_item(real);
        else
            lost.append(character);
    }
    while (ObjectInstance* character = lost.pop_front()) {
        // index_of is looked up again for each lost character because every removal shifts the
        // positions after it. The name at the same index is freed and removed, so the two lists
        // stay parallel.
        int index = characters.index_of(character);
        characters.remove_at(index);
        free_text(player_names.get(index));
        player_names.remove_at(index);
    }

    for_each_focus_entry(viewports, [this](ObjectRef& entry) {
        ObjectInstance* followed = entry.get();
        // Entries without an object, or whose object has no room (as an interface's object), are
        // left as they are; every other entry is set to the reference_to of resolve_copy's result.
        if (followed && followed->room)
            entry = reference_to(resolve_copy(followed, followed->map_instance()));
    });
}

void GameInstance::hand_over(const ObjectInstance* object, ObjectInstance* successor)
{
    // Compares pointers only: every entry pointing at object, in every game window of every
    // viewport's interface, is replaced.
    for_each_focus_entry(viewports, [=](ObjectRef& entry) {
        if (entry.get() == object) entry = reference_to(successor);
    });
}

void GameInstance::reset()
{
    // Deferred while cycling: cycle calls reset again once the script and maps are through.
    if (cycling) {
        reset_requested = true;
        return;
    }
    variables.assign(definition->game_variables);
    script.reset();
    if (definition->game_script) script = running_copy(*definition->game_script);
    // characters and player_names are emptied together, so the parallel lists stay the same
    // length.
    characters.clear();
    player_names.clear();
    // Each map's rooms make the game forget their objects as they go, so no
    // game window keeps following one.
    while (MapInstance* map = maps.pop_front()) delete map;
}

ObjectInstance* GameInstance::resolve_copy(ObjectInstance* object, MapInstance* map)
{
    // Only the map's own check decides membership: an object that map does not hold gives null
    // even if one of its copies lies in its own room.
    if (!object || !map || !map->contains_object(object)) return nullptr;
    return copy_in_own_room(object);
}

ObjectInstance* GameInstance::copy_in_own_room(ObjectInstance* object)
{
    // The object itself wins over its copies; among the copies, the first in list order that lies
    // inside its own room is taken.
    if (inside_own_room(object)) return object;
    for (ListNode<ObjectInstance>* c = object->copies.first(); c; c = c->next())
        if (inside_own_room(c->item())) return c->item();
    return nullptr;
}

void GameInstance::forget_object(const ObjectInstance* object)
{
    for (ListNode<Viewport>* v = viewports.first(); v; v = v->next()) {
        InterfaceInstance* interface = v->item()->interface.get();
        if (!interface) continue;
        for (const List<ObjectInstance>& plane : interface->objects) {
            for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next()) {
                ObjectInstance* window = o->item();
                if (window->type->kind != ObjectKind::GWINDOW) continue;
                // remove_item is repeated until it fails, so an object listed several times in one
                // focus list is removed from every place.
                while (window->focus.remove_item(object)) {
                }
            }
        }
    }
    // Only the first occurrence in characters is removed, together with the name at that index; a
    // negative index means the object is no character.
    int index = characters.index_of(object);
    if (index >= 0) {
        characters.remove_at(index);
        free_text(player_names.get(index));
        player_names.remove_at(index);
    }
}

void GameInstance::forget_tree(const ObjectInstance* object)
{
    if (!object) return;
    // Depth first: the object, then each glued child's whole subtree, then each independent
    // child's whole subtree.
    forget_object(object);
    for (ListNode<ObjectInstance>* c = object->glued_children.first(); c; c = c->next())
        forget_tree(c->item());
    for (ListNode<ObjectInstance>* c = object->independent_children.first(); c; c = c->next())
        forget_tree(c->item());
}

void GameInstance::forget_planes(const List<ObjectInstance>* objects,
                                 const List<ObjectInstance>* admitted)
{
    // objects and admitted each point to an array of 16 plane lists; the objects array is walked
    // before the admitted one.
    for (const List<ObjectInstance>* planes : {objects, admitted})
        for (int p = 0; p < 16; ++p)
            for (ListNode<ObjectInstance>* n = planes[p].first(); n; n = n->next())
                forget_tree(n->item());
}

bool GameInstance::is_character(const ObjectInstance* object) const
{
    return characters.contains(object);
}

bool GameInstance::contains_object(const ObjectInstance* object) const
{
    if (!object) return false;
    // Up the parents to the top-level object, any of them a character. A
    // linked copy's child has no parent: it lives where the copy holding it
    // does, whatever room it shares with its source.
    const ObjectInstance* top = object;
    for (;;) {
        if (is_character(top)) return true;
        const ObjectInstance* up = top->parent ? top->parent : top->holder;
        if (!up) break;
        top = up;
    }
    // An object still waiting for admission is not part of the world yet, even when its room is
    // active.
    if (top->awaiting_admission) return false;
    // A room of another game, or a room that is not active, leaves the object out.
    if (top->room) return top->room->game == this && top->room->active;
    // An interface lives as long as its viewport.
    return top->interface && top->interface->game == this;
}

ObjectInstance* GameInstance::find_by_placement_id(int id) const
{
    // When several maps hold the same placement id, the one opened first wins.
    for (ListNode<MapInstance>* m = maps.first(); m; m = m->next())
        if (ObjectInstance* object = m->item()->find_by_placement_id(id)) return object;
    return nullptr;
}

ObjectType* GameInstance::find_object_type(const char* name) const
{
    return definition ? definition->find_object_type(name) : nullptr;
}

int GameInstance::cycle_count() const { return application ? application->cycles : 0; }

void GameInstance::queue_sound(std::unique_ptr<SoundRequest> request)
{
    // Without an application the request is not released, so the unique_ptr frees it on return.
    if (application) application->sounds.append(request.release());
}

RandomGenerator& GameInstance::generator()
{
    return application ? application->generator : own_generator;
}

const RandomGenerator& GameInstance::generator() const
{
    return application ? application->generator : own_generator;
}

List<char>& GameInstance::step_texts()
{
    return application ? application->step_texts : own_step_texts;
}

ValueType GameInstance::get_variable(const char* name, int* int_out, const char** text_out,
                                     ObjectInstance** object_out)
{
    // game_cycle is checked before the list, so a game variable of that name can be neither read
    // nor set by name.
    if (name && std::strcmp(name, cycle_name) == 0) {
        if (int_out) *int_out = cycle_count();
        return ValueType::INTEGER;
    }
    const Variable* variable = first_variable(variables, name);
    return variable ? variable->get(int_out, text_out, object_out) : ValueType::NONE;
}

Variable* GameInstance::settable_variable(const char* name)
{
    if (name && std::strcmp(name, cycle_name) == 0) return nullptr;  // read only
    return first_variable(variables, name);
}

void GameInstance::set_int_variable(const char* name, int value)
{
    if (Variable* variable = settable_variable(name)) variable->set_int(value);
}

void GameInstance::set_string_variable(const char* name, const char* text)
{
    if (Variable* variable = settable_variable(name)) variable->set_string(text);
}

void GameInstance::set_object_variable(const char* name, ObjectInstance* object)
{
    // The object is stored as a reference_to it, not as a raw pointer.
    if (Variable* variable = settable_variable(name))
        variable->set_object(reference_to(object));
}

}  // namespace qrv2
