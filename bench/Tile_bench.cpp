// The collision tests of a running game ask a tile for the mask of the same
// transform many times per step, and text drawing asks the game for its font
// on every frame: both must be answered from their caches.
#include "foundation/CollisionMask.h"
#include "model/records/Game.h"
#include "model/records/Tile.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qrv2 {
namespace {

SDL_Surface* solid_image(int w, int h)
{
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0, 0, 0, 0);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 200, 100, 50));
    return image;
}

void BM_mask_for_same_transform(benchmark::State& state)
{
    SDL_Surface* image = solid_image(64, 64);
    Tile tile(0, 0, 64, 64, image, nullptr);
    tile.set_collision_mode(TileCollisionMode::FULL, image);
    for (auto _ : state) benchmark::DoNotOptimize(tile.mask_for(1.5f, 0.3f));
    SDL_FreeSurface(image);
}
BENCHMARK(BM_mask_for_same_transform);

// For comparison: what every call would cost without the cache.
void BM_mask_for_alternating_transforms(benchmark::State& state)
{
    SDL_Surface* image = solid_image(64, 64);
    Tile tile(0, 0, 64, 64, image, nullptr);
    tile.set_collision_mode(TileCollisionMode::FULL, image);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tile.mask_for(1.5f, flip ? 0.3f : 0.4f));
        flip = !flip;
    }
    SDL_FreeSurface(image);
}
BENCHMARK(BM_mask_for_alternating_transforms);

void BM_get_font_cached(benchmark::State& state)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("qrv2-bench-fonts-" + std::to_string(getpid()));
    fs::create_directories(dir / "fonts");
    fs::copy_file(QRV2_FREE_FONT, dir / "fonts/mono.ttf", fs::copy_options::overwrite_existing);
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    TTF_Init();
    {
        Game game;
        game.get_font("mono.ttf", 10);
        game.get_font("mono.ttf", 12);
        for (auto _ : state) benchmark::DoNotOptimize(game.get_font("mono.ttf", 12));
    }
    TTF_Quit();
    fs::current_path(previous);
    fs::remove_all(dir);
}
BENCHMARK(BM_get_font_cached);

}  // namespace
}  // namespace qrv2
