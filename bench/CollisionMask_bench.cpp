// Cost of the pixel-exact collision test that runs on every collision check
// of a running game.
#include "foundation/CollisionMask.h"

#include "foundation/drawing.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

namespace qrv2 {
namespace {

// A side by side mask whose set pixels form a ring one pixel wide, so that
// two overlapping rings can share a box without sharing a pixel.
CollisionMask* ring_mask(int side)
{
    SDL_Surface* s = SDL_CreateRGBSurface(0, side, side, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, 0);
    for (int i = 0; i < side; ++i) {
        put_pixel(s, i, 0, 1);
        put_pixel(s, i, side - 1, 1);
        put_pixel(s, 0, i, 1);
        put_pixel(s, side - 1, i, 1);
    }
    CollisionMask* mask = collision_mask_create(s);
    SDL_FreeSurface(s);
    return mask;
}

// A ring of the benchmark's size against a ring of second_side placed dx, dy
// from it.
void run_collide(benchmark::State& state, int second_side, int dx, int dy)
{
    CollisionMask* a = ring_mask(int(state.range(0)));
    CollisionMask* b = ring_mask(second_side);
    for (auto _ : state)
        benchmark::DoNotOptimize(collision_mask_collide(a, 100, 100, b, Sint16(100 + dx),
                                                        Sint16(100 + dy)));
    collision_mask_free(a);
    collision_mask_free(b);
}

// Boxes apart: rejected without reading a bit.
void BM_CollisionMask_boxes_apart(benchmark::State& state)
{
    int side = int(state.range(0));
    run_collide(state, side, side + 5, 0);
}
BENCHMARK(BM_CollisionMask_boxes_apart)->Arg(32)->Arg(128);

// A ring nested inside the other: the whole overlap is scanned and no pixel
// is shared, the worst case.
void BM_CollisionMask_overlap_without_contact(benchmark::State& state)
{
    run_collide(state, int(state.range(0)) - 4, 2, 2);
}
BENCHMARK(BM_CollisionMask_overlap_without_contact)->Arg(32)->Arg(128);

// Rings half across each other: the first row of the overlap already meets.
void BM_CollisionMask_contact(benchmark::State& state)
{
    int side = int(state.range(0));
    run_collide(state, side, side / 2, 0);
}
BENCHMARK(BM_CollisionMask_contact)->Arg(32)->Arg(128);

}  // namespace
}  // namespace qrv2
