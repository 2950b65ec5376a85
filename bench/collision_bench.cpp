// Moving objects check every move against the collision tests: with the
// room's grid, 1,000 colliding objects must step within a few milliseconds
// and cost about ten times what 100 cost, not the hundred times of testing
// every pair; other running rooms must add little.
#include "bench/script_nodes.h"
#include "foundation/SurfacePtr.h"
#include "foundation/cell_pool.h"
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
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// Bytes the program's records hold: the general allocator's in use and the
// pool's cells and large blocks out (list nodes, script copies, variables
// and the rest that the allocator's count does not see).
std::size_t held_bytes() { return mallinfo2().uordblks + cell_pool::taken_bytes(); }

// An 8 by 8 tile that collides on every pixel.
std::unique_ptr<Tile> block_tile()
{
    SurfacePtr image(create_surface(SDL_SWSURFACE, 16, 8, true));
    SDL_FillRect(image.get(), nullptr, 0xFFFFFFFF);
    auto tile = std::make_unique<Tile>(0, 0, 8, 8, image.get(), "bench");
    tile->set_collision_mode(TileCollisionMode::FULL, image.get());
    return tile;
}

// Where the first room's lattice lies: well inside a room that wraps
// round; well inside a room that does not; or over the whole of a room that
// wraps round, as many objects per pixel across its seams as anywhere else.
enum class Lattice { INSIDE, INSIDE_OPEN, WRAPPED };

// A map of rooms of 64 by 64 tiles side by side (larger, with as many more
// grid cells, when the lattice below needs it); the first holds count
// SOLID objects that test collisions and move by their own speed every
// cycle, on a jittered lattice well inside the room, so that neighbours
// meet now and then; every other room holds ten still ones, the first of
// them, with roamers, of a multiroom type: the kind of object that every
// test meets wherever it stands. All types are always active in rooms that
// wrap round, so every room keeps running; an open first room is made
// active again after each step, as a player in it would keep it.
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
    int movers = 0;  // in the first room
    // The memory that making one of them took, of the general heap and of
    // the pool: the object with everything it owns and its places in the
    // room's lists.
    double bytes_per_mover = 0;

    // testing false: the movers move without testing collisions, the rest
    // of their step unchanged.
    CollidingRooms(int count, int grid_cells, int rooms, bool roamers, bool testing = true,
                   Lattice lattice_kind = Lattice::INSIDE)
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
        // A wrapped lattice has a side of a multiple of 8, 208 pixels (13
        // tiles) each, and count is taken up to its square.
        const bool wrapped = lattice_kind == Lattice::WRAPPED;
        if (wrapped) {
            lattice = (lattice + 7) / 8 * 8;
            count = lattice * lattice;
        }
        const int margin = wrapped ? 0 : 96;
        const int tiles = wrapped ? lattice * 26 / 16
                                  : std::max(64, ((lattice - 1) * 26 + 192 + 15) / 16);
        std::mt19937 random(7);
        auto number = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (int r = 0; r < rooms; ++r) {
            auto* room = new Room(map, tiles, tiles);
            room->grid_x = tiles * (r % 10);
            room->grid_y = tiles * (r / 10);
            room->h_circular = room->v_circular = r > 0 || lattice_kind != Lattice::INSIDE_OPEN;
            room->collision_columns = room->collision_rows =
                grid_cells == 1 ? 1 : grid_cells * tiles / 64;
            map->rooms.append(room);
            RoomInstance* running_room = running_map->room_instance(room);
            const int objects = r == 0 ? count : 10;
            const std::size_t held_before = held_bytes();
            int side = 1;  // a square lattice, 26 pixels apart
            while (side * side < objects) ++side;
            for (int i = 0; i < objects; ++i) {
                const int x = margin + (i % side) * 26 + number(-4, 4);
                const int y = margin + (i / side) * 26 + number(-4, 4);
                ObjectType* type = r == 0 ? mover : i == 0 ? roamer : still;
                auto* object = new ObjectInstance(x, y, -1, type, running_room, nullptr);
                object->set_int_variable("dx", number(-150, 150));
                object->set_int_variable("dy", number(-150, 150));
                running_room->objects[0].append(object);
                running_room->cycled[0].append(object);
            }
            if (r == 0) {
                first_room = running_room;
                bytes_per_mover = double(held_bytes() - held_before) / objects;
            }
        }
        movers = count;
    }

    long steps_taken = 0;

    // One game step, after which the first room is active; every 32nd sends
    // the movers back the way they came.
    void step()
    {
        running.cycle(nullptr, 0);
        if (running_map->inactive_rooms.remove_item(first_room))
            running_map->active_rooms.append(first_room);
        if (++steps_taken % 32 == 0) turn_round();
    }

    // Steps the world until the movers have met and spread out: a fresh
    // lattice's first hundreds of steps test up to half as many candidates
    // again as later ones, so worlds compared at different ages would
    // measure their age, not their size.
    void settle()
    {
        for (int i = 0; i < 320; ++i) step();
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
    for (auto _ : state) world.step();
    const long steps = world.steps_taken;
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
// collision, whose growth from 100 to 1,000 and 10,000 objects bounds how
// flat the whole step can grow.
void BM_step_without_collision_tests(benchmark::State& state) { run_steps(state, false); }
BENCHMARK(BM_step_without_collision_tests)
    ->ArgNames({"objects", "grid", "rooms", "roamers"})
    ->ArgsProduct({{100, 1000, 3000, 10000}, {16}, {1}, {0}})
    ->Unit(benchmark::kMicrosecond);

// The lattice at constant density, 26 pixels apart, in ever larger rooms:
// the cost and the candidate tests per object must stay flat from 1,000 to
// 10,000 objects, in a room that does not wrap round and in one that does
// (1,024, 4,096 and 10,816 objects there).
void BM_collision_step_at_constant_density(benchmark::State& state)
{
    const Lattice lattice = state.range(1) ? Lattice::WRAPPED : Lattice::INSIDE_OPEN;
    CollidingRooms world(static_cast<int>(state.range(0)), 16, 1, false, true, lattice);
    world.settle();
    const Uint64& tests = world.running.collision_counters.collision_tests;
    const Uint64 tests_before = tests;
    const long settled = world.steps_taken;
    for (auto _ : state) world.step();
    const long steps = world.steps_taken - settled;
    const double objects = world.movers;
    state.counters["objects"] = objects;
    state.counters["bytes_per_object"] = world.bytes_per_mover;
    state.counters["of_which_the_object"] = sizeof(ObjectInstance);
    state.counters["tests_per_object"] = steps ? double(tests - tests_before) / steps / objects : 0;
    state.counters["time_per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_collision_step_at_constant_density)
    ->ArgNames({"objects", "wraps"})
    ->ArgsProduct({{1000, 4000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same worlds stepped in alternating rounds in one process, so that a
// busy machine slows both alike: the median over the rounds of the cost per
// object at the larger count against that at 1,000.
void BM_collision_step_growth(benchmark::State& state)
{
    const Lattice lattice = state.range(1) ? Lattice::WRAPPED : Lattice::INSIDE_OPEN;
    CollidingRooms small(1000, 16, 1, false, true, lattice);
    CollidingRooms large(static_cast<int>(state.range(0)), 16, 1, false, true, lattice);
    small.settle();
    large.settle();
    const Uint64 small_tests = small.running.collision_counters.collision_tests;
    const Uint64 large_tests = large.running.collision_counters.collision_tests;
    const long settled = small.steps_taken;  // the large world's too
    auto tests_per_object = [settled](const CollidingRooms& world, Uint64 before) {
        const long steps = world.steps_taken - settled;
        return steps ? double(world.running.collision_counters.collision_tests - before) / steps /
                           world.movers
                     : 0.0;
    };
    // Per object, one round of each world: as many steps of the small one
    // as make about the same work.
    const int small_steps = std::max(1, large.movers / small.movers);
    std::vector<double> ratios;
    auto time_steps = [](CollidingRooms& world, int count) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) world.step();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        return spent.count() / count / world.movers;
    };
    for (auto _ : state) {
        const double per_small = time_steps(small, small_steps);
        const double per_large = time_steps(large, 1);
        ratios.push_back(per_large / per_small);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["objects"] = large.movers;
    state.counters["tests_against_1000"] =
        tests_per_object(large, large_tests) / tests_per_object(small, small_tests);
    state.counters["against_1000"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_collision_step_growth)
    ->ArgNames({"objects", "wraps"})
    ->ArgsProduct({{4000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qrv2
