/*
 * Answers fixed screen settings and keeps the full-screen flag that ui_restart_video inverts
 * before rebuilding the video mode.
 */
#include "editor/ui/display.h"

namespace qrv2 {

namespace {

// The editor's own settings until the program-wide ones are shared.
constexpr int screen_width = 800;
constexpr int screen_height = 600;
constexpr int screen_depth = 32;
constexpr Uint32 loop_step = 20;
bool full_screen = false;

}  // namespace

int ui_screen_width() { return screen_width; }
int ui_screen_height() { return screen_height; }
int ui_screen_depth() { return screen_depth; }
Uint32 ui_surface_flags() { return SDL_HWSURFACE; }
Uint32 ui_loop_step() { return loop_step; }
SDL_Surface* ui_screen() { return SDL_GetVideoSurface(); }
bool ui_full_screen() { return full_screen; }

bool ui_restart_video()
{
    // Inverted before the restart, so the flag stays inverted even when video does not come back.
    full_screen = !full_screen;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    // On failure returns before any mode, caption, hidden cursor or Unicode translation is set.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_Surface* screen = SDL_SetVideoMode(screen_width, screen_height, screen_depth,
                                           full_screen ? SDL_FULLSCREEN : 0);
    SDL_WM_SetCaption("Qrv2 Editor v0.93", nullptr);
    SDL_ShowCursor(0);
    // TextDialog reads keysym.unicode, which SDL 1.2 fills only while Unicode translation is
    // enabled.
    SDL_EnableUNICODE(1);
    return screen != nullptr;
}

}  // namespace qrv2
