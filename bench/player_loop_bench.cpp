// The player's real loop on the demo game: SDL on its dummy drivers, three
// seconds of play per iteration (the title for 200 ms, then the game; its
// first frames build the rooms' background caches). The loop draws a frame
// after its steps and rests until the next one is due, so a second of play
// takes at most a tenth of a second of processor time (cpu_s_per_play_s at
// most 0.1) and draws the 25 frames of its steps.
#include "model/records/Game.h"
#include "model/records/game_file.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace qrv2 {
namespace {

constexpr Uint32 play_ms = 3000;

double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void BM_player_loop_demo_play(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::path kept = std::filesystem::current_path();
    std::filesystem::current_path(QRV2_DEMO_DIR);
    if (!init_sdl(player_settings, 0)) {
        state.SkipWithError("SDL does not start");
        return;
    }
    std::unique_ptr<Game> game = load_game_file("default.qv2");
    if (!game) {
        state.SkipWithError("the demo does not load");
        shutdown_sdl();
        return;
    }
    double cpu = 0, wall = 0;
    int frames = 0;  // of the last full second of each iteration
    for (auto _ : state) {
        ApplicationInstance application(game.get());
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
        bool ended = false;
        const Uint32 start = SDL_GetTicks();
        Uint8* keys = SDL_GetKeyState(nullptr);
        application.clock = [&] {
            Uint32 now = SDL_GetTicks();
            keys[SDLK_RETURN] = now - start >= 200 && now - start < 300;  // leave the title
            if (now - start >= play_ms && !ended) {
                ended = true;
                SDL_Event f12{};
                f12.type = SDL_KEYDOWN;
                f12.key.keysym.sym = SDLK_F12;
                SDL_PushEvent(&f12);
            }
            return now;
        };
        RunStatistics statistics;
        statistics.second_start = start;
        const double cpu0 = cpu_seconds();
        const Uint32 wall0 = SDL_GetTicks();
        application.run(statistics);
        cpu += cpu_seconds() - cpu0;
        wall += (SDL_GetTicks() - wall0) / 1000.0;
        frames += statistics.frames_per_second;
    }
    state.counters["cpu_s_per_play_s"] = cpu / wall;
    state.counters["target_cpu_s_per_play_s"] = 0.1;
    state.counters["waiting_share"] = 1 - cpu / wall;
    state.counters["frames_per_s"] = double(frames) / double(state.iterations());
    game.reset();  // its fonts go before the font library
    shutdown_sdl();
    std::filesystem::current_path(kept);
}
BENCHMARK(BM_player_loop_demo_play)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace qrv2
