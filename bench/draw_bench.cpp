// One frame of a running game at 640 x 480: a viewport, its interface and a
// game window showing a room of 10 to 1,000 sprites on 1 to 16 planes, with
// plane 0 either in the room's background cache (a 640 x 480 room) or drawn
// tile by tile (an 800 x 608 room, too large for a cache). The bare blits
// put the same pictures on the same screen with SDL_BlitSurface alone: the
// frame should cost at most 1.5 times as much.
#include "foundation/SurfacePtr.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace qrv2 {
namespace {

constexpr int screen_w = 640;
constexpr int screen_h = 480;

SurfacePtr screen_surface()
{
    return SurfacePtr(
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen_w, screen_h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
}

// A w x h tile of one opaque colour, held by bank 0 of the game.
Tile* solid_tile(Game& game, int w, int h, Uint32 colour)
{
    SurfacePtr image(
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
    SDL_SetAlpha(image.get(), 0, 255);
    SDL_FillRect(image.get(), nullptr, colour);
    auto* tile = new Tile(0, 0, w, h, image.get(), nullptr);
    game.tile_banks[0].append(tile);
    return tile;
}

// The world of one frame: a room tiled on plane 0, sprites spread over the
// view and the planes, and the viewport's interface holding the window
// that follows the first sprite.
struct Frame {
    // Static sprites are passive: in plane 0 of a cached room they are
    // drawn into the cache.
    Frame(int sprites, int planes, bool cached, bool static_sprites = false)
    {
        map = new Map("map", &game);
        game.maps.append(map);
        int w_tiles = cached ? 40 : 50, h_tiles = cached ? 30 : 38;
        room = new Room(map, w_tiles, h_tiles);
        room->grid_x = room->grid_y = 0;
        map->rooms.append(room);
        for (int r = 0; r < h_tiles; ++r)
            for (int c = 0; c < w_tiles; ++c) {
                Uint32 colour = 0xFF000000u | (c * 5 & 0xFF) << 16 | (r * 5 & 0xFF) << 8;
                Tile* tile = solid_tile(game, 16, 16, colour);
                room->tile_placements[0].append(new TilePlacement(16 * c, 16 * r, tile));
                if (16 * c < screen_w && 16 * r < screen_h) background.push_back({tile, c, r});
            }
        running_map = new MapInstance(map, &running);
        running.maps.append(running_map);
        running_room = new RoomInstance(room, running_map, &running);
        running_map->active_rooms.append(running_room);

        auto* type = new ObjectType("sprite");
        type->frame_count = 1;
        sprite = solid_tile(game, 16, 16, 0xFFFF8000);
        type->frame_tiles.assign(1, sprite);
        type->hot_spot_x.assign(1, {});
        type->hot_spot_y.assign(1, {});
        type->hot_spot_count.assign(1, 1);
        type->active = !static_sprites;
        game.object_types.append(type);
        unsigned seed = 12345;
        for (int i = 0; i < sprites; ++i) {
            seed = seed * 1103515245u + 12345u;
            int x = static_cast<int>(seed >> 8) % (screen_w - 16);
            seed = seed * 1103515245u + 12345u;
            int y = static_cast<int>(seed >> 8) % (screen_h - 16);
            auto* object = new ObjectInstance(x, y, -1, type, running_room, nullptr);
            running_room->objects[i % planes].append(object);
            if (!static_sprites) running_room->cycled[i % planes].append(object);
            positions.push_back({x, y});
            if (i == 0) followed = object;
        }

        auto* layout = new Interface("screen", &game);
        game.interfaces.append(layout);
        auto* window_type = new ObjectType("window");
        window_type->kind = ObjectKind::GWINDOW;
        window_type->gw_dx = screen_w;
        window_type->gw_dy = screen_h;
        window_type->gw_scale = 100;
        window_type->gw_min_hs_x = window_type->gw_min_hs_y = 25;
        window_type->gw_max_hs_x = window_type->gw_max_hs_y = 75;
        game.object_types.append(window_type);
        auto* viewport = new Viewport();
        viewport->rect = {0, 0, screen_w, screen_h};
        viewport->interface = std::make_unique<InterfaceInstance>(layout, &running);
        auto* window =
            new ObjectInstance(0, 0, -1, window_type, nullptr, viewport->interface.get());
        window->focus.append(followed);
        viewport->interface->objects[1].append(window);
        viewport->interface->cycled[1].append(window);
        running.viewports.append(viewport);
    }

    struct Placed {
        Tile* tile;
        int column, row;
    };
    Game game;
    Map* map;
    Room* room;
    GameInstance running{&game};
    MapInstance* running_map;
    RoomInstance* running_room;
    Tile* sprite;
    ObjectInstance* followed = nullptr;
    std::vector<Placed> background;  // the plane 0 tiles the view shows
    std::vector<std::pair<int, int>> positions;
};

void args(benchmark::internal::Benchmark* b)
{
    for (int cached : {1, 0})
        for (int planes : {1, 4, 16})
            for (int sprites : {10, 100, 1000}) b->Args({sprites, planes, cached});
}

void BM_draw_frame(benchmark::State& state)
{
    Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                state.range(2) != 0);
    SurfacePtr screen = screen_surface();
    frame.running.draw(screen.get());  // builds the cache
    for (auto _ : state) {
        frame.running.draw(screen.get());
        benchmark::DoNotOptimize(screen->pixels);
    }
    state.counters["cache"] = frame.running_room->background_cache != nullptr;
}
BENCHMARK(BM_draw_frame)->Apply(args)->Unit(benchmark::kMicrosecond);

// The same pictures with bare blits: plane 0 as one screen-sized picture
// when it is cached, tile by tile when not, then every sprite.
struct BareBlits {
    BareBlits(const Frame& frame, bool cached)
        : frame(frame), cached(cached), background(screen_surface())
    {
        for (const Frame::Placed& p : frame.background) {
            SDL_Rect at = {static_cast<Sint16>(16 * p.column), static_cast<Sint16>(16 * p.row), 0,
                           0};
            SDL_BlitSurface(p.tile->picture.get(), nullptr, background.get(), &at);
        }
    }
    void draw(SDL_Surface* screen) const
    {
        if (cached) {
            SDL_BlitSurface(background.get(), nullptr, screen, nullptr);
        } else {
            for (const Frame::Placed& p : frame.background) {
                SDL_Rect at = {static_cast<Sint16>(16 * p.column),
                               static_cast<Sint16>(16 * p.row), 0, 0};
                SDL_BlitSurface(p.tile->picture.get(), nullptr, screen, &at);
            }
        }
        for (auto [x, y] : frame.positions) {
            SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
            SDL_BlitSurface(frame.sprite->picture.get(), nullptr, screen, &at);
        }
    }
    const Frame& frame;
    bool cached;
    SurfacePtr background;
};

void BM_draw_bare_blits(benchmark::State& state)
{
    const bool cached = state.range(2) != 0;
    Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), cached);
    BareBlits bare(frame, cached);
    SurfacePtr screen = screen_surface();
    for (auto _ : state) {
        bare.draw(screen.get());
        benchmark::DoNotOptimize(screen->pixels);
    }
}
BENCHMARK(BM_draw_bare_blits)->Apply(args)->Unit(benchmark::kMicrosecond);

// Frame and bare blits in turn within each iteration, so that a busy
// machine slows both alike: the counter "ratio" is frame time over bare
// blit time, the figure the target is about.
void BM_draw_frame_over_bare(benchmark::State& state)
{
    const bool cached = state.range(2) != 0;
    Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), cached);
    BareBlits bare(frame, cached);
    SurfacePtr screen = screen_surface();
    frame.running.draw(screen.get());
    using Clock = std::chrono::steady_clock;
    Clock::duration framed{}, blitted{};
    for (auto _ : state) {
        auto start = Clock::now();
        frame.running.draw(screen.get());
        auto middle = Clock::now();
        bare.draw(screen.get());
        auto end = Clock::now();
        framed += middle - start;
        blitted += end - middle;
        benchmark::DoNotOptimize(screen->pixels);
    }
    using Micro = std::chrono::duration<double, std::micro>;
    double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = Micro(framed).count() / n;
    state.counters["bare_us"] = Micro(blitted).count() / n;
    state.counters["ratio"] = Micro(framed).count() / Micro(blitted).count();
}
BENCHMARK(BM_draw_frame_over_bare)->Apply(args)->Unit(benchmark::kMicrosecond);

// 1,000 static sprites in plane 0 of a cached room: one blit of the cache,
// plus the check that none of them moved since it was drawn.
void BM_draw_frame_static_plane_zero(benchmark::State& state)
{
    Frame frame(1000, 1, true, true);
    SurfacePtr screen = screen_surface();
    frame.running.draw(screen.get());
    for (auto _ : state) {
        frame.running.draw(screen.get());
        benchmark::DoNotOptimize(screen->pixels);
    }
}
BENCHMARK(BM_draw_frame_static_plane_zero)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qrv2
