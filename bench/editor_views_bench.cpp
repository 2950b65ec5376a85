// Frames of the editor's GAME and MAP views on a large generated game: 50
// maps, one of them with 1,000 placed rooms. A frame that repaints every
// pane is set against a frame with nothing changed, and both against a bare
// blit of a screen-sized surface measured in the same run: with working
// pane caches, the panes of a frame with nothing changed cost about one such
// blit (the shell adds black where no pane paints, its separator lines,
// the pointer and its frame-rate text).
#include "editor/app/editor_panes.h"
#include "editor/shell/Application.h"
#include "editor/shell/view_layout.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace qrv2 {
namespace {

using Clock = std::chrono::steady_clock;

// Map 0 has 40 by 25 rooms of 8 by 6 tiles; the other 49 have four rooms.
void fill_game(Game& game)
{
    for (int m = 0; m < 50; ++m) {
        Map* map = new Map(("map_" + std::to_string(m)).c_str(), &game);
        game.maps.append(map);
        const int columns = m == 0 ? 40 : 2, rows = m == 0 ? 25 : 2;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                Room* room = new Room(map, 8, 6);
                room->grid_x = c * 8;
                room->grid_y = r * 6;
                map->rooms.append(room);
            }
    }
}

// Nanoseconds per blit of a screen-sized surface onto the screen. The
// source is filled, and blitted once, before the timing: untouched pages
// read as one shared page of zeros, which made the blit's cost, and every
// ratio divided by it, swing from one run to the next.
double blit_ns(SDL_Surface* screen)
{
    SDL_Surface* copy = SDL_CreateRGBSurface(0, screen->w, screen->h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int y = 0; y < copy->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < copy->w; ++x)
            row[x] = SDL_MapRGB(copy->format, Uint8(x), Uint8(y), Uint8(x ^ y));
    }
    SDL_BlitSurface(copy, nullptr, screen, nullptr);
    const int count = 200;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) SDL_BlitSurface(copy, nullptr, screen, nullptr);
    const auto end = Clock::now();
    SDL_FreeSurface(copy);
    return std::chrono::duration<double, std::nano>(end - start).count() / count;
}

// The editor on SDL's dummy drivers, in a folder without default.qv2.
class EditorRun {
public:
    EditorRun()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        kept = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / "qrv2_editor_views_bench";
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        screen = init_sdl(editor_settings, 0);
        if (!screen) return;
        font = TTF_OpenFont(QRV2_FREE_FONT, 10);
        if (!font) return;
        app = std::make_unique<Application>(font, editor_pane_makers());
        fill_game(*app->game);
        app->selection.map = app->game->maps.first()->item();
    }
    ~EditorRun()
    {
        app.reset();
        if (font) TTF_CloseFont(font);
        if (screen) shutdown_sdl();
        std::filesystem::current_path(kept);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path kept, dir;
    SDL_Surface* screen = nullptr;
    TTF_Font* font = nullptr;
    std::unique_ptr<Application> app;
};

// range(0): the view (0 GAME, 1 MAP); range(1): 1 repaints every pane.
void BM_editor_view_frame(benchmark::State& state)
{
    EditorRun run;
    if (!run.app) {
        state.SkipWithError("the editor does not start");
        return;
    }
    Application& app = *run.app;
    app.view = state.range(0) == 0 ? ViewMode::GAME : ViewMode::MAP;
    const bool repaint = state.range(1) != 0;
    app.draw(run.screen);
    double frame_ns = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (repaint) app.mark_all_dirty();
        app.draw(run.screen);
        frame_ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    frame_ns /= double(state.iterations());
    // The view's panes alone, without the shell's clearing of the screen,
    // separator lines, pointer and frame-rate line.
    const ViewLayout layout = view_layout(app, app.view, run.screen->w, run.screen->h);
    const int pane_frames = 200;
    const auto panes_start = Clock::now();
    for (int i = 0; i < pane_frames; ++i) {
        if (repaint) app.mark_all_dirty();
        for (const PanePlace& place : layout.panes)
            app.pane(place.slot)->draw(run.screen, place.rect.x, place.rect.y, place.rect.w,
                                       place.rect.h);
    }
    const double panes_ns =
        std::chrono::duration<double, std::nano>(Clock::now() - panes_start).count() / pane_frames;
    const double blit = blit_ns(run.screen);
    state.counters["panes_per_blit"] = panes_ns / blit;
    state.counters["frame_us"] = frame_ns / 1000;
    state.counters["blit_us"] = blit / 1000;
    state.counters["frame_per_blit"] = frame_ns / blit;
}
BENCHMARK(BM_editor_view_frame)
    ->ArgNames({"map_view", "repaint"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qrv2
