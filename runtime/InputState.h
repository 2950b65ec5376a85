// What the scripts and the character controller see of one input source: the
// keys of the keyboard and the joysticks at this poll and the one before, the
// cycle's key presses, and the text form that replay files hold per cycle.
#pragma once

#include "foundation/List.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace qrv2 {

// One key press as SDL's key record gives it.
struct InputEvent {
    std::uint8_t scancode = 0;
    std::int32_t sym = 0;       // an SDL key symbol
    std::int32_t mod = 0;       // SDL's modifier bits at the press
    std::uint16_t unicode = 0;  // the character the key types; 0 when none
};

// The key picture and key presses of one input source. The running
// application owns one; test play and network play keep one per player.
// Owns its joysticks (closed on destruction), its key bytes and its events.
class InputState {
public:
    // Key codes: 0 to 322 are SDL key symbols, then each joystick has
    // keys_per_joystick codes: left, right, up, down, buttons 1 to 8.
    static constexpr int first_joystick_key = 323;
    static constexpr int keys_per_joystick = 12;

    // Opens every joystick SDL knows of (none while its joystick subsystem
    // is not started); every key byte 0, no events.
    InputState();
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    int joystick_count() const { return static_cast<int>(joysticks.size()); }
    int key_count() const { return static_cast<int>(current_keys.size()); }

    // Keys by code; a code outside 0 to key_count - 1 reads as 0 and is not
    // stored, so that readers never leave the arrays.
    std::uint8_t current(int code) const;   // at the last poll; non-zero while held
    std::uint8_t previous(int code) const;  // at the poll before
    void set_key(int code, std::uint8_t now, std::uint8_t before);

    // The current bytes become the previous ones and the devices give the
    // current ones; joystick axes beyond +-16000 press a direction.
    void poll();
    // Takes the other's owner index, the bytes of the key codes both have,
    // and appends copies of its events to these.
    void copy(const InputState& other);

    // The text form of one state: the four counts, a "K code current
    // previous" line per key with a non-zero byte, the event count and one
    // line per event (scancode, sym, unicode, mod). save is always true; load
    // is false at a missing or malformed part, keeping what was read, and
    // never writes outside this machine's key arrays.
    bool save(std::FILE* file) const;
    bool load(std::FILE* file);

    int owner_index = 0;      // the player the state belongs to; set by test and network play
    List<InputEvent> events;  // owned: the cycle's key presses, oldest first

private:
    std::vector<SDL_Joystick*> joysticks;     // opened here, closed by the destructor
    std::vector<std::uint8_t> current_keys;   // key_count bytes
    std::vector<std::uint8_t> previous_keys;  // key_count bytes
};

}  // namespace qrv2
