// Speed of the game file: writing and reading a large generated game (50
// maps, 1,000 rooms, 200,000 placements), reported in bytes per second.
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "model/script/Variable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int map_count = 50;
constexpr int rooms_per_map = 20;
constexpr int placements_per_room = 200;  // half tiles, half objects

// A game of the size above; tiles without a tile source keep it free of
// image files.
std::unique_ptr<qrv2::Game> make_large_game()
{
    using namespace qrv2;
    auto game = std::make_unique<Game>();
    for (int i = 0; i < 64; ++i) game->tile_banks[i % 4].append(new Tile(0, 0, 16, 16, nullptr, nullptr));
    for (int i = 0; i < 16; ++i) {
        std::string name = "type_" + std::to_string(i);
        auto* type = new ObjectType(name.c_str());
        type->variables.append(new Variable("energy", i));
        game->object_types.append(type);
    }
    for (int m = 0; m < map_count; ++m) {
        std::string name = "Map " + std::to_string(m);
        auto* map = new Map(name.c_str(), game.get());
        for (int r = 0; r < rooms_per_map; ++r) {
            auto* room = new Room(map, 40, 30);
            room->grid_x = r * 40;
            room->grid_y = 0;
            room->plane_count = 4;
            for (int i = 0; i < placements_per_room / 2; ++i) {
                int plane = i % 4;
                Tile* tile = game->tile_banks[i % 4].get(i % 16);
                room->tile_placements[plane].append(new TilePlacement(i * 16 % 640, i * 7 % 480, tile));
                auto* object = new ObjectPlacement(i * 13 % 640, i * 5 % 480,
                                                   game->object_types.get(i % 16), game.get(), room,
                                                   nullptr);
                if (i % 10 == 0) object->variables.append(new Variable("energy", i));
                room->object_placements[plane].append(object);
            }
            map->rooms.append(room);
        }
        game->maps.append(map);
    }
    game->interfaces.append(new Interface("HUD", game.get()));
    return game;
}

std::string save_text(const qrv2::Game& game)
{
    char* data = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    game.save(file);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

void BM_SaveLargeGame(benchmark::State& state)
{
    std::unique_ptr<qrv2::Game> game = make_large_game();
    // The game is written into a buffer of its size: glibc's open_memstream
    // grows its buffer at a cost of the same order as the whole writer,
    // which would be measured instead of it.
    std::string buffer(save_text(*game).size() + 1, '\0');
    size_t bytes = 0;
    for (auto _ : state) {
        std::FILE* file = fmemopen(&buffer[0], buffer.size(), "w");
        game->save(file, 0);
        bytes = static_cast<size_t>(std::ftell(file));
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SaveLargeGame)->Unit(benchmark::kMillisecond);

void BM_LoadLargeGame(benchmark::State& state)
{
    std::string text = save_text(*make_large_game());
    for (auto _ : state) {
        std::FILE* file = fmemopen(&text[0], text.size(), "r");
        qrv2::Game game;
        bool ok = game.load(file);
        std::fclose(file);
        if (!ok) state.SkipWithError("the generated game does not load");
        benchmark::DoNotOptimize(game.maps.first());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_LoadLargeGame)->Unit(benchmark::kMillisecond);

}  // namespace
