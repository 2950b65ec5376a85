// Every visible object is drawn in every frame: an object outside the
// visible area must cost one bounding box, and a composed object of sixteen
// parts one sort and sixteen blits.
#include "foundation/SurfacePtr.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

namespace qrv2 {
namespace {

// Sixteen 8 x 8 parts in a chain, each glued 4 pixels right of its parent.
struct ChainType {
    SurfacePtr image{SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0, 0, 0, 0)};
    Tile tile{0, 0, 8, 8, image.get(), nullptr};
    ObjectType type{"chain"};
    int frames[ObjectType::MAX_PARTS] = {};

    ChainType()
    {
        SDL_FillRect(image.get(), nullptr, SDL_MapRGB(image->format, 200, 100, 50));
        type.frame_count = 1;
        type.frame_tiles.push_back(&tile);
        type.hot_spot_x.push_back({0, 4});
        type.hot_spot_y.push_back({0, 0});
        type.hot_spot_count.push_back(2);
        type.part_count = ObjectType::MAX_PARTS;
        type.parents.clear();
        for (int p = 0; p < ObjectType::MAX_PARTS; ++p) {
            type.parents.push_back(p - 1);
            type.precedences[p] = ObjectType::MAX_PARTS - p;  // the sort has work to do
        }
        type.parent_hot_spots.assign(ObjectType::MAX_PARTS, 1);
        type.own_hot_spots.assign(ObjectType::MAX_PARTS, 0);
    }
};

void BM_draw_outside_the_clip(benchmark::State& state)
{
    ChainType chain;
    SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32, 0, 0, 0, 0);
    SDL_Rect clip = {0, 0, 320, 240};
    for (auto _ : state) chain.type.draw(1000, 1000, chain.frames, nullptr, target, &clip);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_draw_outside_the_clip);

void BM_draw_sixteen_parts(benchmark::State& state)
{
    ChainType chain;
    SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32, 0, 0, 0, 0);
    SDL_Rect clip = {0, 0, 320, 240};
    for (auto _ : state) chain.type.draw(100, 100, chain.frames, nullptr, target, &clip);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_draw_sixteen_parts);

}  // namespace
}  // namespace qrv2
