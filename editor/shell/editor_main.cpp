#include "editor/shell/editor_main.h"

#include "editor/shell/Application.h"
#include "foundation/clock.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <memory>

namespace qrv2 {
namespace {

const char* const program = "Qrv2Editor";
const char* const interface_font = "fonts/lucon.ttf";

struct FontClose {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

bool is_key_press(const SDL_Event& event, SDLKey key)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == key;
}

int lost_screen()
{
    std::fprintf(stderr, "%s: no screen to draw on: %s\n", program, SDL_GetError());
    return 1;
}

}  // namespace

int run_editor_loop(Application& app)
{
    const int step = display_state().settings->loop_step;
    RunStatistics& stats = app.statistics;
    Uint32 last = ui_ticks();
    bool quit = false;
    while (!quit) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (is_key_press(event, SDLK_F12)) {
                quit = true;
            } else if (is_key_press(event, SDLK_RETURN)) {
                // Return is the loop's own: panes see it only inside dialogs.
                if (SDL_GetModState() & KMOD_ALT) {
                    display_state().full_screen = !display_state().full_screen;
                    if (!set_program_video_mode(true)) return lost_screen();
                }
            } else {
                if (event.type == SDL_QUIT) quit = true;
                if (!app.event(event)) quit = true;
            }
        }
        const Uint32 now = ui_ticks();
        if (now - last >= Uint32(step)) {
            stats.count_step(now);
            last += step;
            if (now - last > Uint32(8 * step)) last = now;
            if (!app.cycle()) quit = true;
        }
        if (quit) break;
        // A run or dialog inside the step may have lost the mode.
        SDL_Surface* screen = display_state().screen;
        if (!screen) return lost_screen();
        stats.count_frame();
        app.draw(screen);
        SDL_Flip(screen);
    }
    return 0;
}

int editor_main(const PaneMakers& makers)
{
    if (!init_sdl(editor_settings, display_state().full_screen ? SDL_FULLSCREEN : 0)) return 1;
    const Uint32 started = ui_ticks();
    std::unique_ptr<TTF_Font, FontClose> font(TTF_OpenFont(interface_font, 10));
    if (!font) {
        std::fprintf(stderr, "%s: cannot open the interface font %s: %s\n", program,
                     interface_font, TTF_GetError());
        shutdown_sdl();
        return 1;
    }
    int status;
    {
        Application app(font.get(), makers);
        app.statistics.second_start = started;
        status = run_editor_loop(app);
    }
    font.reset();
    shutdown_sdl();
    return status;
}

}  // namespace qrv2
