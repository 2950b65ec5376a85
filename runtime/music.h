// Music streaming: the hook that SDL_mixer calls on its audio thread to decode
// the running application's play list, and what it uses.
#pragma once

#include <SDL/SDL.h>

struct Sound_Sample;

namespace qrv2 {

class ApplicationInstance;

// Frees the current music stream and the name of the track being played;
// the play list stays. Main thread.
void stop_music(ApplicationInstance* application);
// True when the file exists and is not empty; false when it does not open.
// A file that opens but is empty ends the program with status 1.
bool file_check(const char* path);
// The music stream of a track of sound/ (.WAV, .OGG, .MP3 in either case),
// or null when there is none.
Sound_Sample* Sound_create_stream(const char* track_name);
// The music hook (Mix_HookMusic), data being the application: fills length
// bytes of signed 16-bit stereo at 44100 Hz from the play list.
void myMusicPlayer(void* application, Uint8* buffer, int length);

}  // namespace qrv2
