// What the scripts and the character controller see of one input source: the
// keys of the keyboard and the joysticks at this poll and the one before, the
// cycle's key presses, and the text form that replay files hold per cycle.
#pragma once

#include "foundation/List.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace qrv2 {

// One key press as SDL's key record gives it. The SDL enum types are not used
// for sym and mod: a replay file may hold any int there.
struct InputEvent {
    InputEvent() = default;
    explicit InputEvent(const SDL_keysym& key);

    std::uint8_t scancode = 0;
    std::int32_t sym = 0;       // an SDL key symbol
    std::int32_t mod = 0;       // SDL's modifier bits at the press
    std::uint16_t unicode = 0;  // the character the key types; 0 when none
};

// Where polling reads the keys from: SDL's keyboard and this machine's
// joysticks by default (sdl_input_devices); tests hand in their own. The
// devices open their joysticks when made and close those, and only those,
// when destroyed.
class InputDevices {
public:
    virtual ~InputDevices() = default;

    // Number of joysticks opened; fixed for the devices' lifetime.
    virtual int joystick_count() const = 0;
    // The keyboard state, one byte per SDL key symbol (non-zero while held);
    // *count receives the number of bytes. Valid until the next call.
    virtual const std::uint8_t* keyboard(int* count) = 0;
    // Takes in the joysticks' latest state before the reads below.
    virtual void update_joysticks() = 0;
    // Joystick j (0 <= j < joystick_count) read as SDL does: axis position
    // -32768..32767, number of buttons, button state 0 or 1.
    virtual int axis(int joystick, int axis) = 0;
    virtual int button_count(int joystick) = 0;
    virtual int button(int joystick, int button) = 0;
};

// SDL's keyboard and every joystick SDL knows of now (none when its joystick
// subsystem is not started).
std::unique_ptr<InputDevices> sdl_input_devices();
// Devices with the given number of joysticks and nothing held on any of them
// or on the keyboard: a record whose keys come from elsewhere (a peer's
// messages, a test's set_key) polls these.
std::unique_ptr<InputDevices> quiet_input_devices(int joysticks = 0);

// The key picture and key presses of one input source. The running
// application owns one; test play and network play keep one per player. Owns
// its devices, its key bytes and its events.
class InputState {
public:
    // Key codes: 0 to 322 are SDL key symbols, then each joystick has
    // keys_per_joystick codes from joystick_key(j, 0).
    static constexpr int first_joystick_key = SDLK_LAST;  // 323
    static constexpr int keys_per_joystick = 12;
    // Key k of joystick j: 0 left, 1 right, 2 up, 3 down, 4 to 11 buttons 1 to 8.
    static int joystick_key(int joystick, int key)
    {
        return first_joystick_key + keys_per_joystick * joystick + key;
    }

    // Construction: the key bytes all 0, no events
    InputState();  // on sdl_input_devices()
    explicit InputState(std::unique_ptr<InputDevices> devices);
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // Counts of this machine, fixed at construction
    int joystick_count() const { return joystick_total; }
    int key_count() const { return static_cast<int>(current_keys.size()); }

    // Keys by code. Every reader goes through these: a code outside 0 to
    // key_count - 1 (a negative one too) reads as 0 and is not stored.
    std::uint8_t current(int code) const;   // at the last poll
    std::uint8_t previous(int code) const;  // at the poll before
    bool is_down(int code) const { return current(code) != 0; }
    bool was_down(int code) const { return previous(code) != 0; }
    void set_key(int code, std::uint8_t now, std::uint8_t before);

    // Polling: the current bytes become the previous ones and the devices
    // give the current ones; joystick axes beyond +-16000 press a direction.
    void poll();

    // Takes the other's owner index, the bytes of the key codes both have,
    // and appends copies of its events to these.
    void copy(const InputState& other);

    // The text form, one record of a replay file: a line of the four counts,
    // a "K code current previous" line for every key with a non-zero byte,
    // the event count and a line per event (scancode, sym, unicode, mod).
    bool save(std::FILE* file) const;  // always true
    // Reads one record. The header's counts are read but this machine's are
    // kept: keys outside them are skipped. False at a missing or malformed
    // part, with what was read before it kept; the file is left right after
    // the record, so records that follow one another read in turn.
    bool load(std::FILE* file);

    int owner_index = 0;  // the player the state belongs to; set by test and network play
    List<InputEvent> events;  // the cycle's key presses, oldest first; owned

private:
    std::unique_ptr<InputDevices> devices;  // never null
    int joystick_total;                     // devices->joystick_count() at construction
    std::vector<std::uint8_t> current_keys;   // key_count bytes, non-zero while held
    std::vector<std::uint8_t> previous_keys;  // key_count bytes
};

}  // namespace qrv2
