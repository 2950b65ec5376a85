// Setting a video mode again after the video subsystem was restarted (test
// runs, network views, the full-screen switch), kept on the video driver
// that SDL started with, through one replaceable function.
#pragma once

#include <SDL/SDL.h>

#include <functional>

namespace qrv2 {

// Restarts the video subsystem and sets a width by height mode with the
// flags; answers the screen, or null. Stores the screen as the display's.
using VideoModeRestart = std::function<SDL_Surface*(int width, int height, Uint32 flags)>;
// Installs a restart; an empty one puts SDL's back.
void set_video_mode_restart(VideoModeRestart restart);

// How many times a mode is asked for before the screen counts as lost.
constexpr int video_mode_tries = 4;

// The mode through the installed restart, tried up to video_mode_tries
// times. SDL's restart pins the driver that was running when video was
// first restarted, so that SDL never falls back to another one (a driver
// that shows nothing, say). Null, and no screen in the display state, when
// every try failed.
SDL_Surface* restart_video_mode(int width, int height, Uint32 flags);
// The editor's own mode through restart_video_mode: the settings' size,
// full screen while the display's flag says so.
SDL_Surface* restart_editor_video_mode();
// Alt+Return in every editor loop: the full-screen flag inverted, then the
// editor's own mode through restart_editor_video_mode.
SDL_Surface* switch_editor_full_screen();

}  // namespace qrv2
