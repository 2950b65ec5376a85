// Music streaming: the hook that SDL_mixer calls on its audio thread to decode
// the running application's play list, and what it uses.
#pragma once

#include <SDL/SDL.h>

#include <string>
#include <vector>

struct Sound_Sample;

namespace qrv2 {

class ApplicationInstance;

// What PLAY_MUSIC makes of its text ("name#Xname..."): the track names and
// the play list's letters, which start with S. The character after a # is a
// command: E, S (only after a name), G with a digit (or an S, as S); any
// other is dropped. Names keep at most max_track_name characters and the
// letters at most max_play_list.
struct PlayList {
    static constexpr size_t max_track_name = 255;
    static constexpr size_t max_play_list = 255;
    std::vector<std::string> tracks;
    std::string letters;
};
PlayList read_play_list(const char* text);  // null reads as the empty text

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
