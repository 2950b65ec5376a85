#include "editor/ui/video_restart.h"

#include "runtime/sdl_start.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace qrv2 {
namespace {

// The program's one restart; tests replace it.
VideoModeRestart& installed_restart()
{
    static VideoModeRestart restart;
    return restart;
}

// The driver SDL chose at start, once video was first restarted: every
// later start of the video subsystem keeps to it.
std::string& pinned_driver()
{
    static std::string name;
    return name;
}

SDL_Surface* sdl_restart(int width, int height, Uint32 flags)
{
    char name[64] = {};
    if (pinned_driver().empty() && SDL_WasInit(SDL_INIT_VIDEO) &&
        SDL_VideoDriverName(name, sizeof name))
        pinned_driver() = name;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL 1.2 starts only the driver this names; without it, it tries its
    // whole list and may take one that shows nothing.
    if (!pinned_driver().empty()) setenv("SDL_VIDEODRIVER", pinned_driver().c_str(), 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0 || !SDL_WasInit(SDL_INIT_VIDEO)) {
        display_state().screen = nullptr;
        return nullptr;
    }
    return set_video_mode(width, height, flags);
}

}  // namespace

void set_video_mode_restart(VideoModeRestart restart) { installed_restart() = std::move(restart); }

SDL_Surface* restart_video_mode(int width, int height, Uint32 flags)
{
    for (int attempt = 1; attempt <= video_mode_tries; ++attempt) {
        // A display server that is resetting may take a moment to come back.
        if (attempt > 1 && !installed_restart()) SDL_Delay(Uint32(250 * (attempt - 1)));
        SDL_Surface* screen = installed_restart() ? installed_restart()(width, height, flags)
                                                  : sdl_restart(width, height, flags);
        if (screen) return screen;
        std::fprintf(stderr, "Video mode %dx%d, try %d of %d, failed: %s\n", width, height,
                     attempt, video_mode_tries, SDL_GetError());
    }
    display_state().screen = nullptr;
    return nullptr;
}

SDL_Surface* restart_editor_video_mode()
{
    const DisplayState& display = display_state();
    return restart_video_mode(display.settings->screen_width, display.settings->screen_height,
                              display.full_screen ? SDL_FULLSCREEN : 0);
}

SDL_Surface* switch_editor_full_screen()
{
    DisplayState& display = display_state();
    display.full_screen = !display.full_screen;
    return restart_editor_video_mode();
}

}  // namespace qrv2
