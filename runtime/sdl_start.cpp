/*
 * Starts and stops SDL for the editor and the player, and keeps the one display state all their
 * loops share. init_sdl records the settings, starts the subsystems, sets the first mode through
 * set_video_mode and opens audio when asked, calling SDL_Quit on each failure. shutdown_sdl closes
 * them again, and every later mode change goes through set_video_mode so the screen and the mode
 * count stay current.
 */
#include "runtime/sdl_start.h"

#include "foundation/waves.h"
#include "runtime/sound.h"

#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

namespace qrv2 {
namespace {

void set_window_properties(const ProgramSettings& settings)
{
    SDL_WM_SetCaption(settings.caption, nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_EnableUNICODE(1);
}

}  // namespace

// Fields in declaration order: subsystems, caption, width, height, depth, sound, surface flags,
// loop step.
const ProgramSettings editor_settings = {
    SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK, "Qrv2 Editor v0.93", 800, 600, 32, true,
    SDL_HWSURFACE, 20};
const ProgramSettings player_settings = {
    SDL_INIT_VIDEO | SDL_INIT_AUDIO, "Qrv2 engine", 640, 480, 32, true, SDL_HWSURFACE, 20};

DisplayState& display_state()
{
    // One per program: the full-screen flag chosen in one loop holds in the next.
    static DisplayState state;
    return state;
}

// Counts every attempt, failed ones too, so a loop that compares modes_set with its own copy
// redraws after any call.
SDL_Surface* set_video_mode(int width, int height, Uint32 flags)
{
    DisplayState& display = display_state();
    display.screen = SDL_SetVideoMode(width, height, display.settings->depth, flags);
    ++display.modes_set;
    set_window_properties(*display.settings);
    return display.screen;
}

// Example: with full_screen set and base flags B, with_base_flags true asks for SDL_FULLSCREEN |
// B, and false asks for SDL_FULLSCREEN alone.
SDL_Surface* set_program_video_mode(bool with_base_flags)
{
    const DisplayState& display = display_state();
    Uint32 flags = display.full_screen ? SDL_FULLSCREEN : 0;
    if (with_base_flags) flags |= display.base_video_flags;
    return set_video_mode(display.settings->screen_width, display.settings->screen_height, flags);
}

bool is_full_screen_toggle(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RETURN &&
           (event.key.keysym.mod & KMOD_ALT) != 0;
}

SDL_Surface* init_sdl(const ProgramSettings& settings, Uint32 extra_flags)
{
    DisplayState& display = display_state();
    display.settings = &settings;
    display.screen = nullptr;
    Uint32 flags = extra_flags | display.base_video_flags;
    if (SDL_Init(settings.subsystems) < 0) {
        std::fprintf(stderr, "Unable to start SDL: %s\n", SDL_GetError());
        return nullptr;
    }
    // SDL is closed also when the program ends through exit; a second
    // SDL_Quit after shutdown_sdl does nothing.
    static bool exit_handler = false;
    // Registered at most once per program however often init_sdl runs; a failed registration is
    // tried again on the next call.
    if (!exit_handler) exit_handler = std::atexit(SDL_Quit) == 0;

    if (!set_video_mode(settings.screen_width, settings.screen_height, flags)) {
        std::fprintf(stderr, "Unable to set the video mode %dx%dx%d: %s\n", settings.screen_width,
                     settings.screen_height, settings.depth, SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    if (settings.sound_enabled) {
        if (!open_audio()) {
            // The mode was set, but SDL_Quit closes it, so the stored screen must not outlive it.
            display.screen = nullptr;
            SDL_Quit();
            return nullptr;
        }
        display.sound_open = true;
    }
    TTF_Init();
    free_wave_caches();
    return display.screen;
}

void shutdown_sdl()
{
    DisplayState& display = display_state();
    free_wave_caches();
    // Guarded by sound_open, so close_audio runs only when init_sdl opened the device.
    if (display.sound_open) close_audio();
    display.sound_open = false;
    TTF_Quit();
    SDL_Quit();
    display.screen = nullptr;
}

}  // namespace qrv2
