// Every running object goes through its cycle once per game step: 1,000
// scripted objects must fit in a fraction of a 20 ms step, at a cost per
// object that does not grow with their number. Scripts that reach other
// objects through object variables ask each time whether the object still
// exists; that check must not grow with the world either.
#include "bench/script_nodes.h"
#include "foundation/List.h"
#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace qrv2 {
namespace {

// A room of a running game holding count objects of one scripted type: a
// looping two-frame animation, a script that moves the object every cycle
// and reads a variable, and an event whose condition is tested every cycle.
struct ScriptedRoom {
    Game game;
    Map* map = new Map("map", &game);
    Room* room = new Room(map, 64, 64);
    ObjectType* type = new ObjectType("walker");
    GameInstance running{&game};
    MapInstance* running_map = new MapInstance(map, &running);
    RoomInstance* running_room = nullptr;

    explicit ScriptedRoom(int count)
    {
        game.maps.append(map);
        map->rooms.append(room);
        game.object_types.append(type);
        running.maps.append(running_map);
        running_room = new RoomInstance(room, running_map, &running);
        running_map->active_rooms.append(running_room);

        type->frame_count = 2;
        type->frame_tiles.assign(2, nullptr);
        type->hot_spot_x.assign(2, {});
        type->hot_spot_y.assign(2, {});
        type->hot_spot_count.assign(2, 1);
        type->variables.append(new Variable("speed", 10));
        auto* walk = new Animation;
        walk->kind = AnimationKind::LOOP;
        walk->period = 4;
        for (int tile : {0, 1}) {
            auto* frame = new AnimationFrame;
            frame->tile = tile;
            walk->frames.append(frame);
        }
        for (int p = 0; p < ObjectType::MAX_PARTS; ++p)
            type->user_state_animations[p].push_back(p == 0 ? walk : nullptr);
        type->user_state_scripts.push_back(read_node<Action>(
            "WHILE ( TRUE ) { MOVE ( VARIABLE 0 speed , INTEGER 0 ) }"));
        type->user_state_names.push_back(nullptr);
        type->user_state_count = 1;
        for (int p = 0; p < ObjectType::MAX_PARTS; ++p)
            type->special_state_animations[p].push_back(nullptr);
        type->special_state_scripts.push_back(read_node<Action>("NONE"));
        type->special_state_conditions.push_back(
            read_node<Condition>("TEST VARIABLE 0 x > INTEGER 100000000"));
        type->special_state_exclusive.push_back(true);
        type->special_state_priorities.push_back(1);
        type->special_state_names.push_back(nullptr);
        type->special_state_count = 1;

        for (int i = 0; i < count; ++i) {
            auto* object = new ObjectInstance(i % 1024, i / 1024, -1, type, running_room, nullptr);
            running_room->objects[0].append(object);
        }
    }
};

// One object cycle of every object of the room, as the room runs it.
void BM_object_cycle(benchmark::State& state)
{
    ScriptedRoom world(static_cast<int>(state.range(0)));
    List<ObjectInstance>& objects = world.running_room->objects[0];
    for (auto _ : state) {
        for (ListNode<ObjectInstance>* n = objects.first(); n; n = n->next()) n->item()->begin_cycle();
        for (ListNode<ObjectInstance>* n = objects.first(); n; n = n->next())
            n->item()->cycle(nullptr, 0);
        for (ListNode<ObjectInstance>* n = objects.first(); n; n = n->next()) n->item()->end_cycle();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_object_cycle)->Arg(10)->Arg(100)->Arg(1000);

// Making and deleting one CHARACTER object of range(0) parts, as a room that
// starts or a script that creates objects does: each part brings its own
// running copies of the 23 built-in states' animations (here loops of two
// frames).
void BM_make_character(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    ScriptedRoom world(0);
    ObjectType* type = world.type;
    type->kind = ObjectKind::CHARACTER;
    type->part_count = parts;
    type->parents.assign(parts, 0);
    type->parents[0] = -1;
    type->parent_hot_spots.assign(parts, 0);
    type->own_hot_spots.assign(parts, 0);
    for (int p = 0; p < parts; ++p) {
        for (int s = 0; s < ObjectType::STATE_COUNT; ++s) {
            Animation& animation = *type->state_animations[p][s];
            animation.kind = AnimationKind::LOOP;
            animation.period = 4;
            for (int tile : {0, 1}) {
                auto* frame = new AnimationFrame;
                frame->tile = tile;
                animation.frames.append(frame);
            }
        }
    }
    for (auto _ : state) {
        auto object = std::make_unique<ObjectInstance>(0, 0, -1, type, world.running_room, nullptr);
        benchmark::DoNotOptimize(object.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_make_character)->Arg(1)->Arg(4);

// Keeps the room cycled by the game: the type always active in a room that
// wraps round, every object cycled, standing still well inside the room.
void keep_cycled(ScriptedRoom& world)
{
    world.type->active = 1;
    world.room->h_circular = 1;
    world.room->v_circular = 1;
    List<ObjectInstance>& objects = world.running_room->objects[0];
    int i = 0;
    for (ListNode<ObjectInstance>* n = objects.first(); n; n = n->next(), ++i) {
        n->item()->set_int_variable("speed", 0);
        n->item()->set_position(256 + i % 512, 256 + i / 512);  // well inside the 1024-pixel room
        world.running_room->cycled[0].append(n->item());
    }
}

// One whole game step (game script, map, room with its grid, admissions and
// removals, every object) over the same scripted objects. The type is always
// active in a room that wraps round, so the room stays cycled; the objects
// stand still (speed 0, the script still runs), since objects that leave
// their room are a later concern; the objects left at the end are counted
// to show none went away.
void BM_game_step(benchmark::State& state)
{
    // Real 16 x 16 pictures, so that every object has a box and the room's
    // collision grid lists it in its cells each step; they outlive the world.
    SurfacePtr image(create_surface(SDL_SWSURFACE, 16, 16, true));
    Tile picture(0, 0, 16, 16, image.get(), "bench");
    ScriptedRoom world(static_cast<int>(state.range(0)));
    world.type->frame_tiles.assign(2, &picture);
    keep_cycled(world);
    for (auto _ : state) world.running.cycle(nullptr, 0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["objects_left"] = world.running_room->objects[0].length();
}
BENCHMARK(BM_game_step)->Arg(10)->Arg(100)->Arg(1000);

// Every object of the scripted room, kept cycled, holds the one before it
// (the first the last) in the object variable "pal" and runs, instead of
// its own script, one that moves it by its pal's "speed" while the pal
// exists.
void hold_pals(ScriptedRoom& world)
{
    keep_cycled(world);
    std::unique_ptr<Action> script(read_node<Action>(
        "WHILE ( TRUE ) { IF ( VALID_OBJECT ( VARIABLE 0 pal ) ) "
        "MOVE ( DOT ( VARIABLE 0 pal , STRING \"speed\" ) , INTEGER 0 ) ELSE NONE }"));
    List<ObjectInstance>& objects = world.running_room->objects[0];
    ObjectInstance* pal = objects.get(objects.length() - 1);
    for (ListNode<ObjectInstance>* n = objects.first(); n; n = n->next()) {
        ObjectInstance* object = n->item();
        object->variables.append(new Variable("pal", 0));
        object->set_object_variable("pal", pal);
        object->user_state_scripts[0] = running_copy(*script);
        pal = object;
    }
}

// One game step of objects that each read an object through a variable.
void BM_step_of_objects_reading_object_variables(benchmark::State& state)
{
    ScriptedRoom world(static_cast<int>(state.range(0)));
    hold_pals(world);
    for (auto _ : state) world.running.cycle(nullptr, 0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_step_of_objects_reading_object_variables)->Arg(10)->Arg(100)->Arg(1000);

// One check that the object an object variable holds exists, in worlds of
// growing size; the object asked about is the last one built.
void BM_liveness_check(benchmark::State& state)
{
    ScriptedRoom world(static_cast<int>(state.range(0)));
    hold_pals(world);
    ExecutionContext context;
    context.object = world.running_room->objects[0].get(0);
    context.room = world.running_room;
    context.map = world.running_map;
    context.game = &world.running;
    std::unique_ptr<Condition> exists(read_node<Condition>("VALID_OBJECT ( VARIABLE 0 pal )"));
    for (auto _ : state) benchmark::DoNotOptimize(exists->evaluate(context));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_liveness_check)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// Scripts read built-in and own variables by name many times a step.
void BM_variable_by_name(benchmark::State& state)
{
    ScriptedRoom world(1);
    ObjectInstance* object = world.running_room->objects[0].get(0);
    const char* names[] = {"x", "menu_selected", "text_r", "speed", "unknown"};
    int value = 0;
    for (auto _ : state) {
        for (const char* name : names) {
            object->get_variable(name, &value, nullptr, nullptr);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_variable_by_name);

}  // namespace
}  // namespace qrv2
