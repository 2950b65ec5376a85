// A sound effect requested during a step and played once after the next
// drawn frame.
#pragma once

namespace qrv2 {

class RoomInstance;
class Sample;

// Owned by the application's sounds list from the moment it is queued
// (GameInstance::queue_sound) until the sound pass plays and deletes it.
struct SoundRequest {
    int volume = 0;                // 0 to 127 (a percentage times 127 / 100)
    int pan = 0;                   // -100 full left, 0 centre, 100 full right
    Sample* sample = nullptr;      // the game's, not owned; its chunk is played
    RoomInstance* room = nullptr;  // where the sound comes from; null: heard everywhere
    bool positioned = false;       // attenuated by the distance from (x, y)
    int x = 0;                     // room pixels
    int y = 0;
};

}  // namespace qrv2
