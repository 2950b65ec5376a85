// Player characters run through their controller every game step: walking,
// jumping, falling, landing and climbing all ask the map's collision tests.
// One step of a room with 1 to 500 characters must stay under 20 us per
// character.
#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InputState.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "tests/support/HeldKeys.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace qrv2 {
namespace {

// A 1024 by 256 room: a floor, walls at both ends, solid-surface platforms,
// short upper floors with ladders through them, and count characters spread
// over the floor, all driven by one input.
struct PlatformLevel {
    Game game;
    Map* map = new Map("map", &game);
    Room* room = new Room(map, 64, 16);
    std::vector<SurfacePtr> images;
    GameInstance running{&game};
    MapInstance* running_map = nullptr;
    RoomInstance* running_room = nullptr;
    test::HeldKeys* keys = nullptr;  // owned by input
    std::unique_ptr<InputState> input;
    int cycle = 0;

    explicit PlatformLevel(int count)
    {
        game.maps.append(map);
        map->rooms.append(room);
        ObjectType* hero = type(16, 16, CollisionKind::CHARACTER);
        hero->kind = ObjectKind::CHARACTER;
        hero->hot_spot_x[0][0] = 8;
        hero->hot_spot_y[0][0] = 16;
        hero->test_collision = true;
        hero->jump_on = true;
        hero->ladder_on = true;
        hero->jump_key = -5;  // FIRE1, so that UP climbs
        place(type(1024, 16, CollisionKind::SOLID), 0, 240);
        ObjectType* wall = type(8, 240, CollisionKind::SOLID);
        place(wall, 0, 0);
        place(wall, 1016, 0);
        ObjectType* platform = type(48, 8, CollisionKind::SOLID_SFC);
        for (int i = 0; i < 8; ++i) place(platform, 64 + 128 * i, 192);
        ObjectType* upper = type(96, 16, CollisionKind::SOLID);
        ObjectType* ladder = type(16, 144, CollisionKind::LADDER);
        for (int i = 0; i < 4; ++i) {
            place(upper, 160 + 256 * i, 144);
            place(ladder, 200 + 256 * i, 96);
        }

        running.maps.append(running_map = new MapInstance(map, &running));
        running_room = new RoomInstance(room, running_map, &running);
        running_map->active_rooms.append(running_room);
        auto devices = std::make_unique<test::HeldKeys>();
        keys = devices.get();
        input = std::make_unique<InputState>(std::move(devices));
        for (int i = 0; i < count; ++i) {
            auto* character =
                new ObjectInstance(16 + (i * 997) % 992, 240, -1, hero, running_room, nullptr);
            character->input_index = 0;
            running_room->objects[0].append(character);
            running_room->cycled[0].append(character);
        }
    }

    // A one-frame type whose w by h picture collides everywhere.
    ObjectType* type(int w, int h, CollisionKind kind)
    {
        images.emplace_back(create_surface(SDL_SWSURFACE, w, h, false));
        SDL_FillRect(images.back().get(), nullptr, 0xFF0000);
        auto* tile = new Tile(0, 0, w, h, images.back().get(), "bench");
        tile->set_collision_mode(TileCollisionMode::FULL, images.back().get());
        game.tile_banks[0].append(tile);
        auto* made = new ObjectType("block");
        made->frame_count = 1;
        made->frame_tiles.assign(1, tile);
        made->hot_spot_x.assign(1, {});
        made->hot_spot_y.assign(1, {});
        made->hot_spot_count.assign(1, 1);
        made->collision_kind = kind;
        game.object_types.append(made);
        return made;
    }
    void place(ObjectType* placed, int x, int y)
    {
        room->object_placements[0].append(new ObjectPlacement(x, y, placed, &game, room, nullptr));
    }

    // One game step: the keys of this cycle, then the room's cycle. The keys
    // run right, then left, for 60 cycles each, with the jump key pressed
    // every 12 cycles and UP or DOWN held in every other run.
    void step()
    {
        const int phase = cycle / 60 % 4;
        std::vector<int> held = {phase % 2 ? SDLK_LEFT : SDLK_RIGHT};
        if (phase == 2) held.push_back(SDLK_UP);
        if (phase == 3) held.push_back(SDLK_DOWN);
        if (cycle % 12 < 6) held.push_back(SDLK_SPACE);
        keys->hold(held);
        ++cycle;
        input->poll();
        InputState* inputs[] = {input.get()};
        running_room->cycle(inputs, 1);
    }
};

void BM_character_step(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    PlatformLevel level(count);
    for (int i = 0; i < 240; ++i) level.step();  // spread them over every kind of move
    const CollisionCounters& counters = level.running.collision_counters;
    const CollisionCounters before = counters;
    for (auto _ : state) level.step();
    state.SetItemsProcessed(state.iterations() * count);
    // Collision work per character and step: object-to-object pixel tests
    // and tests against the room's background mask.
    const double character_steps = static_cast<double>(state.iterations()) * count;
    state.counters["object_tests"] =
        static_cast<double>(counters.collision_tests - before.collision_tests) /
        character_steps;
    state.counters["mask_tests"] =
        static_cast<double>(counters.mask_comparisons - before.mask_comparisons) /
        character_steps;
    // Seconds per character and step.
    state.counters["per_character"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_character_step)->Arg(1)->Arg(10)->Arg(100)->Arg(500);

}  // namespace
}  // namespace qrv2
