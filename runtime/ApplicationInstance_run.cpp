// The running application's own loop: events, fixed steps at the game's
// rate and a frame after them, resting while no step is due.
#include "runtime/ApplicationInstance.h"

#include "runtime/GameInstance.h"
#include "runtime/sdl_start.h"
#include "runtime/sound.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {
namespace {

// More owed steps than this after a step are forgotten.
constexpr Uint32 max_backlog = 8;
// The longest rest at a time (ms), so that F12, closing the window and
// Alt+Return are taken promptly even at a few steps per second.
constexpr Uint32 max_rest = 10;

bool is_key_press(const SDL_Event& event, SDLKey key)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == key;
}

}  // namespace

bool ApplicationInstance::run(RunStatistics& statistics)
{
    DisplayState& display = display_state();
    const Uint32 step = static_cast<Uint32>(step_length());
    // The game's own size and hardware flag; the program's base flags are not used.
    auto set_game_video_mode = [&] {
        Uint32 flags = hw_render ? SDL_HWSURFACE | SDL_DOUBLEBUF : 0;
        if (display.full_screen) flags |= SDL_FULLSCREEN;
        SDL_Surface* screen = set_video_mode(screen_x, screen_y, flags);
        if (!screen)
            std::fprintf(stderr, "Unable to set the game's video mode %dx%d: %s\n", screen_x,
                         screen_y, SDL_GetError());
        return screen;
    };

    bool video_ok = set_game_video_mode() != nullptr;
    bool quit = !video_ok;
    const bool sound = !quit && display.sound_open;
    if (sound) install_music_hook(this);

    Uint32 last = quit ? 0 : clock();
    // The picture changes only with a step, a new video mode or an exposed
    // window; drawing it again in between would show the same frame.
    bool frame_due = true;
    while (!quit) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (is_key_press(event, SDLK_F12) || event.type == SDL_QUIT) {
                quit = true;
            } else if (is_full_screen_toggle(event)) {
                display.full_screen = !display.full_screen;
                if (!set_game_video_mode()) {
                    video_ok = false;
                    quit = true;
                }
                frame_due = true;
            } else if (event.type == SDL_VIDEOEXPOSE) {
                frame_due = true;
            } else if (!on_event(event)) {
                quit = true;
            }
        }

        // Every due step runs, quit or not; time is read once per pass.
        const Uint32 now = clock();
        while (now - last >= step) {
            statistics.count_step(now);
            last += step;
            if (now - last > max_backlog * step) last = now;
            if (!this->step()) quit = true;
            frame_due = true;
        }
        if (quit) break;

        if (frame_due) {
            frame_due = false;
            statistics.count_frame();
            SDL_FillRect(display.screen, nullptr, 0);
            if (game) game->draw(display.screen);
            play_sounds(sfx_atenuation_min, sfx_atenuation_max);
            SDL_Flip(display.screen);
            if (sound) check_music_fault(this);
        } else {
            rest(std::min(step - (now - last), max_rest));
        }
    }

    if (sound) remove_music_hook(this);
    set_program_video_mode(false);
    return video_ok;
}

}  // namespace qrv2
