// One repaint of the ROOM view's canvas as the editor pays it while only the
// highlighted box moves: a 256 x 256-tile room with 10,000 tile and 1,000
// object placements over four planes, seen through the canvas's 576 x 576
// pane. The bare blit puts one screen-sized picture on the screen. Target:
// the repaint under 20 ms, one editor step.
#include "bench/font_folder.h"
#include "editor/level/RoomCanvas.h"
#include "editor/app/editor_panes.h"
#include "editor/shell/Application.h"
#include "foundation/Font.h"
#include "foundation/SurfacePtr.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace qrv2 {
namespace {

// The editor's screen on SDL's dummy driver with the free font as the
// interface font, in a temporary working folder, for one benchmark.
class EditorScreen {
public:
    EditorScreen()
    {
        display_state().settings = &editor_settings;
        screen = set_program_video_mode(false);
        font = std::make_unique<Font>("free.ttf", 10);
    }

    FontFolder folder;  // first in, last out
    SDL_Surface* screen = nullptr;
    std::unique_ptr<Font> font;
};

Tile* solid_tile(Game& game, int bank, int w, int h, Uint32 colour)
{
    SurfacePtr image(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    SDL_FillRect(image.get(), nullptr, colour);
    auto* tile = new Tile(0, 0, w, h, image.get(), nullptr);
    game.tile_banks[bank].append(tile);
    return tile;
}

// The room, current in the ROOM view, with its placements spread by a
// fixed linear congruential walk.
void fill_room(Application& app)
{
    Game& game = *app.game;
    auto* map = new Map("map", &game);
    game.maps.append(map);
    auto* room = new Room(map, 256, 256);
    room->plane_count = 4;
    map->rooms.append(room);
    Tile* tiles[4];
    for (int i = 0; i < 4; ++i) tiles[i] = solid_tile(game, 0, 16, 16, 0x204060u * Uint32(i + 1));
    auto* type = new ObjectType("sprite");
    type->frame_count = 1;
    type->frame_tiles.push_back(solid_tile(game, 1, 24, 24, 0xFF8000));
    type->hot_spot_x.push_back({});
    type->hot_spot_y.push_back({});
    type->hot_spot_count.push_back(1);
    game.object_types.append(type);
    unsigned seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(range));
    };
    const int side = 256 * Room::tile_size;
    for (int i = 0; i < 10000; ++i)
        room->tile_placements[i % 4].append(
            new TilePlacement(next(256) * 16, next(256) * 16, tiles[i % 4]));
    for (int i = 0; i < 1000; ++i)
        room->object_placements[i % 4].append(
            new ObjectPlacement(next(side), next(side), type, &game, room, nullptr));
    app.selection.map = map;
    app.selection.room = room;
    app.view = ViewMode::ROOM;
}

// Whether the canvas shows the tiles' colours anywhere: all four planes are
// ticked visible in the edit panel.
bool shows_placements(SDL_Surface* cache)
{
    const Uint32 colour = SDL_MapRGB(cache->format, 0x20, 0x40, 0x60);
    SDL_LockSurface(cache);
    bool found = false;
    for (int y = 0; y < cache->h && !found; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(cache->pixels) +
                                                          y * cache->pitch);
        for (int x = 0; x < cache->w && !found; ++x) found = row[x] == colour;
    }
    SDL_UnlockSurface(cache);
    return found;
}

void BM_room_canvas_repaint_with_a_moving_box(benchmark::State& state)
{
    EditorScreen editor;
    Application app(editor.font->ttf(), editor_pane_makers());
    fill_room(app);
    app.draw(editor.screen);  // the panel's plane list gets its four lines
    app.cycle();
    auto& canvas = *static_cast<RoomCanvas*>(app.pane(PaneSlot::room_canvas));
    canvas.draw(editor.screen, 0, 20, 576, 576);
    if (!shows_placements(canvas.cache.get())) state.SkipWithError("the planes are not drawn");
    canvas.box_w = canvas.box_h = 16;
    canvas.status = "16,16";
    int step = 0;
    for (auto _ : state) {
        canvas.box_x = canvas.box_x2 = 16 * (step % 30);
        canvas.box_y = canvas.box_y2 = 16 * (step / 30 % 30);
        ++step;
        canvas.mark_dirty();
        canvas.draw(editor.screen, 0, 20, 576, 576);
    }
}
BENCHMARK(BM_room_canvas_repaint_with_a_moving_box)->Unit(benchmark::kMillisecond);

void BM_room_canvas_bare_screen_blit(benchmark::State& state)
{
    EditorScreen editor;
    SurfacePtr picture(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    SDL_FillRect(picture.get(), nullptr, 0x336699);
    for (auto _ : state) {
        SDL_BlitSurface(picture.get(), nullptr, editor.screen, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_room_canvas_bare_screen_blit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qrv2
