/*
 * Fills an InputState's key bytes from a device source and moves them to and from replay text. The
 * SDL devices open every joystick SDL reports when they are made, while the quiet devices report a
 * set joystick count and nothing held. Each poll shifts the current bytes into the previous ones,
 * reads the keyboard into the codes below first_joystick_key, and turns each joystick's two axes
 * and up to eight buttons into its twelve codes. save and load write and read one record: the
 * counts, the non-zero keys, then the events.
 */
#include "runtime/InputState.h"

#include "foundation/text.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace qrv2 {

InputEvent::InputEvent(const SDL_keysym& key)
    : scancode(key.scancode), sym(key.sym), mod(key.mod), unicode(key.unicode)
{
}

namespace {

class SdlInputDevices final : public InputDevices {
public:
    SdlInputDevices()
    {
        // A joystick that does not open stays a null handle: it reads as
        // centred with no buttons and is not closed.
        int count = SDL_NumJoysticks();
        // A slot is kept for every device index, null or not, so joystick j is always handles[j]
        // and joystick_count equals SDL's count at construction.
        for (int j = 0; j < count; ++j) handles.push_back(SDL_JoystickOpen(j));
    }
    ~SdlInputDevices() override
    {
        for (SDL_Joystick* handle : handles)
            if (handle) SDL_JoystickClose(handle);
    }
    SdlInputDevices(const SdlInputDevices&) = delete;
    SdlInputDevices& operator=(const SdlInputDevices&) = delete;

    int joystick_count() const override { return static_cast<int>(handles.size()); }
    const std::uint8_t* keyboard(int* count) override { return SDL_GetKeyState(count); }
    void update_joysticks() override { SDL_JoystickUpdate(); }
    int axis(int joystick, int axis) override
    {
        // The index is not range checked here; poll only asks for joysticks below joystick_count.
        SDL_Joystick* handle = handles[joystick];
        return handle ? SDL_JoystickGetAxis(handle, axis) : 0;
    }
    int button_count(int joystick) override
    {
        SDL_Joystick* handle = handles[joystick];
        return handle ? SDL_JoystickNumButtons(handle) : 0;
    }
    int button(int joystick, int button) override
    {
        SDL_Joystick* handle = handles[joystick];
        return handle ? SDL_JoystickGetButton(handle, button) : 0;
    }

private:
    std::vector<SDL_Joystick*> handles;  // index j = SDL device index j; opened here
};

// Axis positions within this distance of the centre press no direction.
constexpr int dead_zone = 16000;
// Matches codes 4 to 11 of each joystick's twelve; any buttons past the eighth are ignored.
constexpr int buttons_per_joystick = 8;

}  // namespace

std::unique_ptr<InputDevices> sdl_input_devices() { return std::make_unique<SdlInputDevices>(); }

namespace {

class QuietDevices final : public InputDevices {
public:
    explicit QuietDevices(int joysticks) : joysticks(joysticks) {}
    int joystick_count() const override { return joysticks; }
    const std::uint8_t* keyboard(int* count) override
    {
        *count = 0;
        return nullptr;
    }
    void update_joysticks() override {}
    int axis(int, int) override { return 0; }
    int button_count(int) override { return 0; }
    int button(int, int) override { return 0; }

private:
    int joysticks;
};

}  // namespace

std::unique_ptr<InputDevices> quiet_input_devices(int joysticks)
{
    return std::make_unique<QuietDevices>(joysticks);
}

InputState::InputState() : InputState(sdl_input_devices()) {}

// Both arrays are sized to the first code past the last joystick: with 2 joysticks, 323 + 2 * 12 =
// 347 bytes each.
InputState::InputState(std::unique_ptr<InputDevices> source)
    : devices(std::move(source)), joystick_total(devices->joystick_count()),
      current_keys(joystick_key(joystick_total, 0), 0), previous_keys(current_keys.size(), 0)
{
    assert(joystick_total >= 0);
}

InputState::~InputState() = default;

std::uint8_t InputState::current(int code) const
{
    // Out-of-range codes, negative ones included, read as 0 instead of indexing the vector.
    return code >= 0 && code < key_count() ? current_keys[code] : 0;
}

std::uint8_t InputState::previous(int code) const
{
    return code >= 0 && code < key_count() ? previous_keys[code] : 0;
}

void InputState::set_key(int code, std::uint8_t now, std::uint8_t before)
{
    if (code < 0 || code >= key_count()) return;
    current_keys[code] = now;
    previous_keys[code] = before;
}

void InputState::poll()
{
    int count = 0;
    const std::uint8_t* keyboard = devices->keyboard(&count);
    for (int k = 0; k < first_joystick_key; ++k) {
        previous_keys[k] = current_keys[k];
        // Codes at or past count read 0, so a shorter keyboard array leaves the upper key codes
        // up.
        current_keys[k] = keyboard && k < count ? keyboard[k] : 0;
    }
    if (joystick_total < 1) return;
    devices->update_joysticks();
    for (int j = 0; j < joystick_total; ++j) {
        int base = joystick_key(j, 0);
        // The joystick's twelve previous bytes are taken before any current byte is overwritten.
        std::copy_n(current_keys.begin() + base, keys_per_joystick, previous_keys.begin() + base);
        int x = devices->axis(j, 0);
        // Example: an x of -20000 sets left to 1 and right to 0; an x of 10000, or exactly -16000,
        // lies in the dead zone and sets neither.
        current_keys[base] = x < -dead_zone;
        current_keys[base + 1] = x > dead_zone;
        int y = devices->axis(j, 1);
        current_keys[base + 2] = y < -dead_zone;
        current_keys[base + 3] = y > dead_zone;
        // Buttons the joystick lacks keep their 0.
        int buttons = std::min(devices->button_count(j), buttons_per_joystick);
        for (int i = 0; i < buttons; ++i)
            current_keys[base + 4 + i] = static_cast<std::uint8_t>(devices->button(j, i));
    }
}

void InputState::copy(const InputState& other)
{
    // Appending a list's copies to itself would never reach its end.
    assert(&other != this);
    owner_index = other.owner_index;
    // Only the codes both states have are copied: a state with fewer joysticks takes the shared
    // prefix, and the rest of a longer one keeps its bytes.
    int common = std::min(key_count(), other.key_count());
    std::copy_n(other.current_keys.begin(), common, current_keys.begin());
    std::copy_n(other.previous_keys.begin(), common, previous_keys.begin());
    // Events are appended, not replaced, so copying the same state twice holds its events twice.
    events.append_copies(other.events);
}

bool InputState::save(std::FILE* file) const
{
    std::fprintf(file, "%i %i %i %i\n", joystick_total, key_count(), first_joystick_key,
                 keys_per_joystick);
    for (int k = 0; k < key_count(); ++k)
        if (current_keys[k] || previous_keys[k])
            std::fprintf(file, "K %i %i %i\n", k, current_keys[k], previous_keys[k]);
    std::fprintf(file, "%i\n", events.length());
    List<InputEvent> walk(events);
    InputEvent* event;
    while (walk.next_item(&event))
        std::fprintf(file, "%i %i %i %i\n", event->scancode, event->sym, event->unicode, event->mod);
    return true;
}

bool InputState::load(std::FILE* file)
{
    // The header tells the writer's machine; the arrays stay this machine's,
    // so its counts are only read past.
    int header[4];
    // A missing header number fails before anything is cleared, leaving the state as it was.
    for (int& count : header)
        if (!read_int(file, &count)) return false;
    // Emptied before reading, so every key the record does not list reads 0 afterwards.
    std::fill(current_keys.begin(), current_keys.end(), 0);
    std::fill(previous_keys.begin(), previous_keys.end(), 0);
    events.clear();

    std::string token;
    for (;;) {
        if (!read_word(file, token)) return false;
        // The first word that is not "K" ends the key lines and has to be the event count.
        if (token != "K") break;
        int code, now, before;
        if (!read_int(file, &code) || !read_int(file, &now) || !read_int(file, &before))
            return false;
        // set_key drops codes outside this machine's range, so a record from a machine with more
        // joysticks loads only the keys both share.
        set_key(code, static_cast<std::uint8_t>(now), static_cast<std::uint8_t>(before));
    }
    int count;
    if (!parse_int(token, &count)) return false;
    for (int i = 0; i < count; ++i) {
        int scancode, sym, unicode, mod;
        if (!read_int(file, &scancode) || !read_int(file, &sym) || !read_int(file, &unicode) ||
            !read_int(file, &mod))
            return false;
        auto* event = new InputEvent;
        // Each value is narrowed to its field's width: a scancode of 300 is stored as 44.
        event->scancode = static_cast<std::uint8_t>(scancode);
        event->sym = sym;
        event->unicode = static_cast<std::uint16_t>(unicode);
        event->mod = mod;
        events.append(event);
    }
    return true;
}

}  // namespace qrv2
