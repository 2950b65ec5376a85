// Music streaming: the hook that SDL_mixer calls on its audio thread to decode
// the running application's play list, the state it shares with the main
// thread, and what it uses.
#pragma once

#include "foundation/List.h"
#include "foundation/text.h"

#include <SDL/SDL.h>
#include <SDL/SDL_sound.h>

#include <memory>
#include <string>
#include <vector>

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

// SDL's audio lock as a lockable: the audio thread runs the music hook while
// holding it, so the main thread holds it to touch what the hook uses. Does
// nothing while no audio device is open (no hook runs then), and nests.
class AudioLock {
public:
    void lock() { SDL_LockAudio(); }
    void unlock() { SDL_UnlockAudio(); }
};

// A music stream: an SDL_sound sample decoding a track, freed with
// Sound_FreeSample.
struct SoundSampleFree {
    void operator()(Sound_Sample* stream) const;
};
using MusicStream = std::unique_ptr<Sound_Sample, SoundSampleFree>;

// The music fields of a running application, which the hook shares with the
// main thread: touched only while the application's music_lock is held.
struct MusicState {
    int music_priority = 0;
    TextPtr music_playing;   // the track being played; null when none
    int music_volume = 100;  // percent
    List<char> tracks;       // owned track names of the play list
    TextPtr playlist;        // the play list's letters; null when none
    int playlist_pos = 0;    // next letter of playlist
    int track = 0;           // index into tracks of the current track
    MusicStream stream;      // decoding the current track; null when none
    // The path of an empty track file the hook met; the hook then plays
    // silence and the main thread ends the program (check_music_fault).
    std::string corrupted;

    // The play list emptied: music priority 0, no track playing, no tracks,
    // no letters. The stream stays for the hook to drop.
    void clear_play_list();
};

// Frees the current music stream and the name of the track being played;
// the play list stays. Main thread.
void stop_music(ApplicationInstance* application);
// True when the file (a path for the case-insensitive helper) exists and is
// not empty; false when it does not open. A file that opens but whose size
// is 0 or unknown is false with *corrupted set to true: the program must end
// with status 1, which the caller arranges, as this runs on the audio thread.
bool file_check(const char* path, bool* corrupted);
// The music stream of a track of sound/ (name + .WAV, .OGG, .MP3, .wav,
// .ogg, .mp3, the first that file_check finds, whatever the case of the
// file's name), or null, with the error line written when none exists.
// Names that climb out of sound/ ("..") or are absolute open nothing. An
// empty file found on the way gives null with *corrupted set to its path.
MusicStream Sound_create_stream(const char* track_name, std::string* corrupted);
// The music hook (Mix_HookMusic), data being the application: fills length
// bytes of signed 16-bit stereo at 44100 Hz from the play list, holding the
// application's music_lock. Plays silence once an empty track was met.
void myMusicPlayer(void* application, Uint8* buffer, int length);

}  // namespace qrv2
