// SDL's start-up and shutdown, shared by the editor and the player: each
// program's fixed settings and the program-wide display state that every
// loop setting a video mode reads and updates.
#pragma once

#include <SDL/SDL.h>

namespace qrv2 {

// The fixed values of one program; nothing changes them at run time.
struct ProgramSettings {
    Uint32 subsystems;     // given to SDL_Init
    const char* caption;   // the window's
    int screen_width;      // the program's own video mode, pixels
    int screen_height;
    int depth;             // bits per pixel; a running game uses it too
    bool sound_enabled;    // the mixer, the decoder, the sound pass and the music hook
    Uint32 surface_flags;  // of every off-screen surface the program makes
    int loop_step;         // ms per step of the program's own loops
};

extern const ProgramSettings editor_settings;  // video, audio, joysticks; 800 x 600
extern const ProgramSettings player_settings;  // video and audio; 640 x 480

// The display state of the program, one per program, main thread only. It
// lives as long as the program: the loops of one run hand the full-screen
// flag on to the next.
struct DisplayState {
    const ProgramSettings* settings = &player_settings;  // set by init_sdl
    bool full_screen = false;    // inverted by Alt+Return in every loop
    Uint32 base_video_flags = 0; // added to SDL_FULLSCREEN for the program's own mode
    SDL_Surface* screen = nullptr;  // owned by SDL; the current video mode's
    // Video modes set so far: a loop that drew on an earlier mode draws
    // again (SDL may hand the new screen out at the old one's address).
    Uint32 modes_set = 0;
    bool sound_open = false;     // the audio device is open (between init_sdl and shutdown_sdl)
};
DisplayState& display_state();

// Starts SDL, the audio device (when the settings enable sound), the music
// decoder and the font library, opens the program's own video mode with
// extra_flags and the base flags, and answers its surface (also stored as
// the screen). Null when SDL, the video mode or the audio device cannot be
// had, after one line on the standard error stream; whatever it had
// started is closed again then.
SDL_Surface* init_sdl(const ProgramSettings& settings, Uint32 extra_flags);
// Closes what init_sdl opened; the display state forgets the screen.
void shutdown_sdl();

// Sets a video mode, stores its surface as the screen (null when SDL gives
// none) and sets again the caption, the hidden pointer and Unicode key
// translation, which a new mode may reset.
SDL_Surface* set_video_mode(int width, int height, Uint32 flags);
// The program's own mode: its size, SDL_FULLSCREEN while the flag is set,
// plus the base flags when with_base_flags.
SDL_Surface* set_program_video_mode(bool with_base_flags);

// Whether event presses Alt+Return, which toggles full screen in every loop.
// The press's own modifiers count, not SDL_GetModState: by the time a loop
// drains its queue, the Alt of a quick tap is up again.
bool is_full_screen_toggle(const SDL_Event& event);

}  // namespace qrv2
