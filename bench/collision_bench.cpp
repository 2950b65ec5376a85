// Moving objects check every move against the collision tests: with the
// room's grid, 1,000 colliding objects must step within a few milliseconds
// and cost about ten times what 100 cost, not the hundred times of testing
// every pair; other running rooms must add little.
#include "bench/script_nodes.h"
#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace qrv2 {
namespace {

// An 8 by 8 tile that collides on every pixel.
std::unique_ptr<Tile> block_tile()
{
    SurfacePtr image(create_surface(SDL_SWSURFACE, 16, 8, true));
    SDL_FillRect(image.get(), nullptr, 0xFFFFFFFF);
    auto tile = std::make_unique<Tile>(0, 0, 8, 8, image.get(), "bench");
    tile->set_collision_mode(TileCollisionMode::FULL, image.get());
    return tile;
}

// A map of rooms of 64 by 64 tiles side by side (larger, with as many more
// grid cells, when the lattice below needs it); the first holds count
// SOLID objects that test collisions and move by their own speed every
// cycle, on a jittered lattice well inside the room, so that neighbours
// meet now and then; every other room holds ten still ones, the first of
// them, with roamers, of a multiroom type: the kind of object that every
// test meets wherever it stands. All types are always active in rooms that
// wrap round, so every room keeps running.
struct CollidingRooms {
    Game game;
    Map* map = new Map("map", &game);
    GameInstance running{&game};
    MapInstance* running_map = new MapInstance(map, &running);
    std::unique_ptr<Tile> tile = block_tile();
    ObjectType* mover = new ObjectType("mover");
    ObjectType* still = new ObjectType("still");
    ObjectType* roamer = new ObjectType("roamer");
    RoomInstance* first_room = nullptr;

    // testing false: the movers move without testing collisions, the rest
    // of their step unchanged.
    CollidingRooms(int count, int grid_cells, int rooms, bool roamers, bool testing = true)
    {
        game.maps.append(map);
        running.maps.append(running_map);
        // Without roamers the game has no multiroom type at all.
        roamer->multiroom = roamers;
        for (ObjectType* type : {mover, still, roamer}) {
            game.object_types.append(type);
            type->frame_count = 1;
            type->frame_tiles.assign(1, tile.get());
            type->hot_spot_x.assign(1, {});
            type->hot_spot_y.assign(1, {});
            type->hot_spot_count.assign(1, 1);
            type->collision_kind = CollisionKind::SOLID;
            type->active = true;
        }
        mover->test_collision = testing;
        mover->variables.append(new Variable("dx", 0));
        mover->variables.append(new Variable("dy", 0));
        for (int p = 0; p < ObjectType::MAX_PARTS; ++p)
            mover->user_state_animations[p].push_back(nullptr);
        mover->user_state_scripts.push_back(read_node<Action>(
            "WHILE ( TRUE ) { MOVE ( VARIABLE 0 dx , VARIABLE 0 dy ) }"));
        mover->user_state_names.push_back(nullptr);
        mover->user_state_count = 1;

        // The lattice of the first room, 26 pixels apart, with a margin of 96
        // pixels round it; grid cells keep their size in a larger room.
        int lattice = 1;
        while (lattice * lattice < count) ++lattice;
        const int tiles = std::max(64, ((lattice - 1) * 26 + 192 + 15) / 16);
        std::mt19937 random(7);
        auto number = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (int r = 0; r < rooms; ++r) {
            auto* room = new Room(map, tiles, tiles);
            room->grid_x = tiles * (r % 10);
            room->grid_y = tiles * (r / 10);
            room->h_circular = room->v_circular = true;
            room->collision_columns = room->collision_rows =
                grid_cells == 1 ? 1 : grid_cells * tiles / 64;
            map->rooms.append(room);
            RoomInstance* running_room = running_map->room_instance(room);
            const int objects = r == 0 ? count : 10;
            int side = 1;  // a square lattice, 26 pixels apart
            while (side * side < objects) ++side;
            for (int i = 0; i < objects; ++i) {
                const int x = 96 + (i % side) * 26 + number(-4, 4);
                const int y = 96 + (i / side) * 26 + number(-4, 4);
                ObjectType* type = r == 0 ? mover : i == 0 ? roamer : still;
                auto* object = new ObjectInstance(x, y, -1, type, running_room, nullptr);
                object->set_int_variable("dx", number(-150, 150));
                object->set_int_variable("dy", number(-150, 150));
                running_room->objects[0].append(object);
                running_room->cycled[0].append(object);
            }
            if (r == 0) first_room = running_room;
        }
    }

    // Sends every mover back the way it came.
    void turn_round()
    {
        for (ListNode<ObjectInstance>* n = first_room->objects[0].first(); n; n = n->next()) {
            int dx = 0, dy = 0;
            n->item()->get_variable("dx", &dx, nullptr, nullptr);
            n->item()->get_variable("dy", &dy, nullptr, nullptr);
            n->item()->set_int_variable("dx", -dx);
            n->item()->set_int_variable("dy", -dy);
        }
    }
};

void run_steps(benchmark::State& state, bool testing)
{
    CollidingRooms world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)), state.range(3) != 0, testing);
    const CollisionCounters& statistics = world.running.collision_counters;
    const Uint64 comparisons = statistics.mask_comparisons;
    const Uint64 tests = statistics.collision_tests;
    long steps = 0;
    for (auto _ : state) {
        world.running.cycle(nullptr, 0);
        if (++steps % 32 == 0) world.turn_round();
    }
    const double per_step = steps ? 1.0 / steps : 0;
    state.counters["mask_comparisons_per_step"] =
        double(statistics.mask_comparisons - comparisons) * per_step;
    state.counters["objects_tested_per_step"] = double(statistics.collision_tests - tests) * per_step;
    state.counters["rooms_running"] = world.running_map->active_rooms.length();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One game step: arguments are the moving objects, the grid's cells per
// side (16: the room's grid; 1: none), the running rooms and whether the
// other rooms hold roaming objects.
void BM_collision_step(benchmark::State& state) { run_steps(state, true); }
BENCHMARK(BM_collision_step)
    ->ArgNames({"objects", "grid", "rooms", "roamers"})
    ->ArgsProduct({{10, 100, 1000}, {16, 1}, {1}, {0}})
    ->Args({3000, 16, 1, 0})
    ->ArgsProduct({{1000}, {16}, {9, 100}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same world stepped a fixed number of times: under callgrind, two
// builds compare by instructions on the very same run of the world.
BENCHMARK(BM_collision_step)
    ->ArgNames({"objects", "grid", "rooms", "roamers"})
    ->ArgsProduct({{100, 1000, 3000}, {16}, {1}, {0}})
    ->Iterations(64)
    ->Unit(benchmark::kMicrosecond);

// The same step with the movers' tests off: the part of a step that is not
// collision, whose growth from 100 to 1,000 objects bounds how flat the
// whole step can grow.
void BM_step_without_collision_tests(benchmark::State& state) { run_steps(state, false); }
BENCHMARK(BM_step_without_collision_tests)
    ->ArgNames({"objects", "grid", "rooms", "roamers"})
    ->ArgsProduct({{100, 1000, 3000}, {16}, {1}, {0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qrv2
