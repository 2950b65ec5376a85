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

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

extern char** environ;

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

// The large game saved to a file, removed with the object.
class LargeGameFile {
public:
    LargeGameFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qrv2-bench-XXXXXX").string();
        int fd = mkstemp(pattern.data());
        if (fd < 0) return;
        const std::string text = save_text(*make_large_game());
        bytes = text.size();
        ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = close(fd) == 0 && ok;
        path = pattern;
    }
    ~LargeGameFile()
    {
        if (!path.empty()) std::filesystem::remove(path);
    }

    std::string path;
    size_t bytes = 0;
    bool ok = false;
};

// Runs the load-once program on path in a new process; its wall time in
// seconds, or -1 when it cannot run. exit_code and the first line that it
// printed are handed back, and the minor page faults that it took.
double spawn_load_once(const char* path, int* exit_code, std::string* line, double* faults)
{
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(QRV2_LOAD_ONCE), const_cast<char*>(path), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    int spawned = posix_spawn(&child, QRV2_LOAD_ONCE, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    int status = 0;
    struct rusage usage {};
    bool ok = spawned == 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status);
    const auto end = std::chrono::steady_clock::now();
    char text[64] = {};
    if (read(out[0], text, sizeof text - 1) < 0) text[0] = 0;
    close(out[0]);
    if (!ok) return -1;
    *exit_code = WEXITSTATUS(status);
    *line = text;
    *faults = static_cast<double>(usage.ru_minflt);
    return std::chrono::duration<double>(end - start).count();
}

// A first load as the player and the editor make it: a fresh process that
// opens the file, loads it once and ends, timed whole (start, page faults of
// a new heap, load, deletion of the game, exit). The child reports the
// most memory that the load took at any moment (memory_per_file, set against
// the file's size: a load that holds more than the game while it builds it
// shows there, where the memory of the loaded game alone would not), and the
// time of the load and the deletion alone (load_MB_per_s): the start of a
// process linked with SDL and its 90 libraries is of the same order as the
// load. Each run is paired with one of the same program on a missing file,
// which shows what starting and ending a process costs on this machine at
// that time.
void BM_FirstLoadLargeGame(benchmark::State& state)
{
    LargeGameFile file;
    if (!file.ok) {
        state.SkipWithError("the large game cannot be written");
        return;
    }
    const std::string missing = file.path + ".missing";
    double faults = 0, start_seconds = 0, load_seconds = 0;
    size_t memory = 0;
    for (auto _ : state) {
        int code = -1;
        std::string line;
        double run_faults = 0;
        const double seconds = spawn_load_once(file.path.c_str(), &code, &line, &run_faults);
        if (seconds < 0 || code != 0) {
            state.SkipWithError("the child does not load the game or cannot measure its memory");
            return;
        }
        state.SetIterationTime(seconds);
        faults += run_faults;
        char* rest = nullptr;
        memory = std::strtoull(line.c_str(), &rest, 10);
        load_seconds += std::strtod(rest, nullptr);
        double unused = 0;
        start_seconds += spawn_load_once(missing.c_str(), &code, &line, &unused);
    }
    const double n = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
    state.counters["file_MB"] = static_cast<double>(file.bytes) / 1e6;
    state.counters["memory_per_file"] = static_cast<double>(memory) / static_cast<double>(file.bytes);
    state.counters["page_faults"] = faults / n;
    state.counters["bare_process_ms"] = start_seconds / n * 1000;
    state.counters["load_ms"] = load_seconds / n * 1000;
    state.counters["load_MB_per_s"] = static_cast<double>(file.bytes) / 1e6 / (load_seconds / n);
}
BENCHMARK(BM_FirstLoadLargeGame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
