/*
 * Computes a 64-bit fingerprint of a running game's state that does not depend on memory
 * addresses, so that two runs or two machines can compare worlds. WorldWalk visits the
 * application, the game, its maps, rooms, objects and their children, and the viewports when
 * asked, in a fixed order, feeding a Hasher. The walk runs twice. The first pass only numbers
 * objects by identity serial in visit order; the second hashes the values and replaces every
 * object reference with that number. Both passes must visit the same things in the same order, or
 * the numbers will not match the references.
 */
#include "runtime/world_hash.h"

#include "model/records/Animation.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/DrawCommand.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"

#include <cstring>
#include <initializer_list>
#include <unordered_map>

namespace qrv2 {
namespace {

// FNV-1a over the values fed in, each as a fixed number of little-endian
// bytes, so that the result is the same on every machine.
class Hasher {
public:
    // Eight bytes, lowest first, whatever the sign: -1 feeds eight 0xFF bytes.
    void add(std::int64_t value)
    {
        auto bits = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // Hashed by bit pattern, so 0.0 and -0.0 differ while equal bit patterns always agree.
    void add(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(static_cast<std::int64_t>(bits));
    }
    void add(const char* text)
    {
        // Null feeds -1 where a string feeds its length first, so null and empty differ, and "ab"
        // then "c" hashes apart from "a" then "bc".
        if (!text) {
            add(std::int64_t{-1});
            return;
        }
        std::int64_t length = static_cast<std::int64_t>(std::strlen(text));
        add(length);
        for (const char* c = text; *c; ++c) byte(static_cast<std::uint8_t>(*c));
    }
    std::uint64_t value() const { return state; }

private:
    void byte(std::uint8_t b)
    {
        // FNV-1a order: xor the byte in, then multiply by the 64-bit FNV prime.
        state ^= b;
        state *= 0x100000001B3ull;
    }

    // The 64-bit FNV offset basis.
    std::uint64_t state = 0xCBF29CE484222325ull;
};

// Walks the world in its fixed order. Objects are named by their number in
// that order wherever the world refers to one (variables, characters, focus
// lists, foreign slots), found by their identity, never by their address.
class WorldWalk {
public:
    WorldWalk(const GameInstance& game, WorldHashScope scope) : game(game), scope(scope) {}

    std::uint64_t hash()
    {
        // Pass one only fills numbers, because every add is ignored then; pass two feeds the
        // hasher and can resolve references to objects met anywhere, even later in the walk.
        numbering = true;
        walk();
        numbering = false;
        walk();
        return hasher.value();
    }

private:
    void walk()
    {
        const ApplicationInstance* application = game.application;
        if (application) {
            add(application->state);
            add(application->cycles);
            add(application->stop_requested);
            add_object_ref(application->foreign.get());
            add_variables(application->variables);
        }
        add(game.stopped);
        add(game.script != nullptr);
        add_variables(game.variables);
        // Counts are fed before lists so that lists of different lengths cannot run into one
        // another.
        add(game.maps.length());
        for (ListNode<MapInstance>* m = game.maps.first(); m; m = m->next()) add_map(*m->item());

        add(game.characters.length());
        for (ListNode<ObjectInstance>* c = game.characters.first(); c; c = c->next())
            add_object_ref(c->item());
        for (ListNode<char>* n = game.player_names.first(); n; n = n->next()) add_text(n->item());

        // Only WHOLE_WORLD visits viewports; otherwise objects that live only in interfaces get no
        // number, and references to them hash as -2.
        if (scope == WorldHashScope::WHOLE_WORLD) {
            add(game.viewports.length());
            for (ListNode<Viewport>* v = game.viewports.first(); v; v = v->next())
                add_viewport(*v->item());
        }

        // The random generator's state words, so equal worlds with different pending random draws
        // differ.
        game.generator().visit_state([this](auto word) { add(static_cast<std::int64_t>(word)); });
    }

    void add_map(const MapInstance& map)
    {
        add_text(map.definition ? map.definition->name : nullptr);
        add(map.script != nullptr);
        add_variables(map.variables);
        // Active rooms come before inactive ones, each list with its own count, so moving a room
        // between the lists changes the hash.
        for (const List<RoomInstance>* rooms : {&map.active_rooms, &map.inactive_rooms}) {
            add(rooms->length());
            for (ListNode<RoomInstance>* r = rooms->first(); r; r = r->next())
                add_room(*r->item());
        }
    }

    // The camera and the viewports' draw positions are left out: drawing
    // moves them, and a run hashes the same whether it draws or not.
    void add_room(const RoomInstance& room)
    {
        const Room* definition = room.definition;
        // A room without a definition hashes as position 0, 0.
        add(definition ? definition->pos_x() : 0);
        add(definition ? definition->pos_y() : 0);
        add(room.cycle_stamp);
        add(room.script != nullptr);
        add_object_ref(room.foreign.get());
        add_variables(room.variables);
        add_draw_commands(room.draw_commands);
        add_planes(room.objects, room.admitted);
    }

    void add_viewport(const Viewport& viewport)
    {
        add(viewport.rect.x);
        add(viewport.rect.y);
        add(viewport.rect.w);
        add(viewport.rect.h);
        add_float(viewport.zoom);
        const InterfaceInstance* interface = viewport.interface.get();
        add(interface != nullptr);
        if (!interface) return;
        add(interface->focusing_x);
        add(interface->focusing_y);
        add(interface->script != nullptr);
        add_object_ref(interface->foreign.get());
        add_variables(interface->variables);
        add_draw_commands(interface->draw_commands);
        add_planes(interface->objects, interface->admitted);
    }

    void add_planes(const List<ObjectInstance>* objects, const List<ObjectInstance>* admitted)
    {
        // All planes of objects, then all planes of admitted, with each plane counted.
        for (const List<ObjectInstance>* planes : {objects, admitted}) {
            for (int p = 0; p < RoomInstance::PLANES; ++p) {
                add(planes[p].length());
                for (ListNode<ObjectInstance>* o = planes[p].first(); o; o = o->next())
                    add_object(*o->item());
            }
        }
    }

    void add_object(const ObjectInstance& object)
    {
        // emplace keeps the first number if a serial repeats, and objects without a registry are
        // not numbered. Numbering before recursing into children matches the order of the second
        // pass.
        if (numbering && object.identity.registry)
            numbers.emplace(object.identity.serial, static_cast<int>(numbers.size()));
        add_text(object.type ? object.type->name : nullptr);
        // Placement ids are counted per game, so two loads of a game agree.
        for (int value : std::initializer_list<int>{object.placement_id, object.input_index, object.x, object.y,
                          object.previous_x, object.previous_y, object.remainder_x,
                          object.remainder_y, object.wrap_x, object.wrap_y, object.state,
                          object.previous_state, object.state_timer, object.energy,
                          object.damage, object.scale, object.angle, object.object_plane,
                          object.relative_precedence, object.object_precedence,
                          object.glue_part, object.glue_hot_spot})
            add(value);
        for (bool flag : {object.terminated, object.state_restart, object.state_requested,
                          object.user_script_done})
            add(flag);
        int parts = object.type ? object.type->part_count : 0;
        // Limited both by the type's part count and by MAX_PARTS; an object without a type feeds
        // no parts.
        for (int p = 0; p < parts && p < ObjectInstance::MAX_PARTS; ++p) {
            add(object.frames[p]);
            add(object.previous_frames[p]);
            add(object.part_precedence[p]);
            for (const Animation* animation : object.state_animations[p]) add_animation(animation);
            for (const auto& animation : object.user_state_animations[p])
                add_animation(animation.get());
            for (const auto& animation : object.special_state_animations[p])
                add_animation(animation.get());
        }
        for (bool active : object.special_active) add(active);
        for (const ObjectRef& slot : object.foreign_slots) add_object_ref(slot.get());
        add_variables(object.variables);
        add_text(object.text_text.get());
        add(object.menu_selected);
        add(object.menu_active);
        add(object.dm_drawing_mode);
        add(object.dm_factor);
        add(object.focus.length());
        for (const ObjectRef& entry : object.focus) add_object_ref(entry.get());

        // Children recurse through add_object, so each is numbered and hashed right after its
        // parent and its parent's fields.
        for (const List<ObjectInstance>* children :
             {&object.glued_children, &object.independent_children}) {
            add(children->length());
            for (ListNode<ObjectInstance>* c = children->first(); c; c = c->next())
                add_object(*c->item());
        }
    }

    void add_animation(const Animation* animation)
    {
        add(animation != nullptr);
        if (!animation) return;
        add(animation->shown_tile);
        add(animation->last_tile);
        add(animation->counter);
        // The current frame and child are fed by their position in the lists, not by address.
        add(animation->frames.index_of(animation->frames.current()));
        add(animation->children.index_of(animation->children.current()));
        for (ListNode<Animation>* c = animation->children.first(); c; c = c->next())
            add_animation(c->item());
    }

    void add_variables(const List<Variable>& variables)
    {
        add(variables.length());
        for (ListNode<Variable>* v = variables.first(); v; v = v->next()) {
            const Variable* variable = v->item();
            add_text(variable->name());
            add(static_cast<int>(variable->type));
            // Each variable feeds its type tag; only integer, string and object types add a value
            // after it.
            switch (variable->type) {
            case ValueType::INTEGER: add(variable->int_value); break;
            case ValueType::STRING: add_text(variable->text); break;
            case ValueType::OBJECT: add_object_ref(variable->object.get()); break;
            default: break;
            }
        }
    }

    void add_draw_commands(const List<DrawCommand>& commands)
    {
        add(commands.length());
        for (ListNode<DrawCommand>* n = commands.first(); n; n = n->next()) {
            const DrawCommand& c = *n->item();
            for (int value : {static_cast<int>(c.kind), c.x1, c.y1, c.x2, c.y2, c.r, c.g, c.b, c.a})
                add(value);
        }
    }

    // An object held elsewhere, as the references hand it out (null once
    // it has gone): its number in the walk; -1 for none, -2 for one that
    // the walk does not reach.
    void add_object_ref(const ObjectInstance* object)
    {
        // Pass one skips references, because the objects they name may not be numbered yet.
        if (numbering) return;
        if (!object) {
            add(-1);
            return;
        }
        auto found = object->identity.registry ? numbers.find(object->identity.serial)
                                                : numbers.end();
        // Example: the third object reached in the walk gives 2; an object never reached, or one
        // without a registry, gives -2.
        add(found == numbers.end() ? -2 : found->second);
    }

    void add(std::int64_t value)
    {
        if (!numbering) hasher.add(value);
    }
    void add_text(const char* text)
    {
        if (!numbering) hasher.add(text);
    }
    void add_float(float value)
    {
        if (!numbering) hasher.add(value);
    }

    const GameInstance& game;
    WorldHashScope scope;
    bool numbering = false;  // the first pass only numbers the objects
    std::unordered_map<std::uint64_t, int> numbers;  // identity serial -> number in the walk
    Hasher hasher;
};

}  // namespace

// A fresh walk is made per call, because numbers and the hasher only accumulate.
std::uint64_t world_hash(const GameInstance& game, WorldHashScope scope)
{
    return WorldWalk(game, scope).hash();
}

}  // namespace qrv2
