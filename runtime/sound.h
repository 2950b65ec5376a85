// The sound of a run: opening and closing the audio device, the music hook's
// installation and its fault check on the main thread, and what the sound
// pass after each frame (ApplicationInstance::play_sounds) plays.
#pragma once

#include <vector>

namespace qrv2 {

class ApplicationInstance;
class Sample;

// The audio device at start-up and shutdown, main thread, SDL's audio
// subsystem started. open_audio writes "Initializing SDL_mixer." and opens
// the mixer at 44100 Hz, signed 16-bit little-endian stereo with chunks of
// 2048; it then reports the device ("    opened ...") and the SDL_mixer
// versions on the standard error stream and starts the music decoder. False,
// after "Unable to open audio: ..." there, when the device does not open.
// close_audio stops the decoder and closes the mixer.
bool open_audio();
void close_audio();

// The music of a run. install_music_hook frees any stream of an earlier run
// (stop_music) and hooks the application's play list into the mixer;
// remove_music_hook unhooks it, frees the stream again and, as the last
// buffer may have met one, makes the fault check.
void install_music_hook(ApplicationInstance* application);
void remove_music_hook(ApplicationInstance* application);
// Called by the main thread after every frame of a run: once the hook has
// met an empty track file, writes "ERROR in file_check(): the file %s is
// corrupted." with its path to the standard error stream and ends the
// program with status 1. The hook itself never ends the program.
void check_music_fault(ApplicationInstance* application);

// One sample as the sound pass plays it: on each side the level of the
// loudest request for that side, 0 to 255.
struct SoundPlay {
    Sample* sample = nullptr;  // the game's, not owned
    int left = 0;
    int right = 0;
};
// Takes every pending request out of the application's sounds (deleting
// them) and answers what the frame plays, in the order of each sample's
// first request: requests of rooms that no game window follows are
// dropped, the others grouped by sample, panned, attenuated between
// attenuation_min and attenuation_max pixels from the nearest player
// character in their room (off unless 0 <= min <= max) and scaled by
// sfx_volume percent (below 0 silence).
std::vector<SoundPlay> take_sound_requests(ApplicationInstance& application,
                                           int attenuation_min, int attenuation_max);

}  // namespace qrv2
