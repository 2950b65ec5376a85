// Cost of one frame of the script editor's tree view, which redraws its
// whole visible content on every frame so that the white outline follows
// the mouse. A frame should stay well under 10 ms and should not grow with
// the part of the tree that lies outside the pane.
#include "bench/font_folder.h"
#include "bench/script_nodes.h"
#include "editor/script/ScriptView.h"
#include "editor/shell/Application.h"
#include "editor/ui/mouse.h"
#include "foundation/Font.h"
#include "model/script/Action.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The editor's settings (its 800 by 600 screen, the flags of pane caches)
// for the life of one benchmark.
class EditorSettings {
public:
    EditorSettings() : saved(qrv2::display_state())
    {
        qrv2::display_state().settings = &qrv2::editor_settings;
    }
    ~EditorSettings() { qrv2::display_state() = saved; }

private:
    qrv2::DisplayState saved;
};

// Arguments: nodes, and 0 for the top of the tree or 1 for its middle.
void BM_script_view_frame(benchmark::State& state)
{
    qrv2::FontFolder folder;
    EditorSettings settings;
    qrv2::Font font("free.ttf", 10);
    auto script = qrv2::generated_script(int(state.range(0)));
    qrv2::ScriptView view(10, 10, 620, 420, script.get(), nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, qrv2::ScriptContext::GAME,
                          font.ttf());
    SDL_Surface* screen = SDL_CreateRGBSurface(0, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    qrv2::current_mouse.x = 300;
    qrv2::current_mouse.y = 200;
    view.draw(screen, 10, 10, 620, 420);
    int content_w = 0, content_h = 0;
    view.content_size(&content_w, &content_h);
    if (state.range(1)) view.scroll_y = content_h / 2;
    view.cycle(10, 10);
    for (auto _ : state) {
        view.draw(screen, 10, 10, 620, 420);  // the view keeps itself dirty
        benchmark::DoNotOptimize(view.hovered_action);
    }
    SDL_FreeSurface(screen);
    qrv2::current_mouse = {};
}
BENCHMARK(BM_script_view_frame)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
