/*
 * Tests InputState on hand-filled FakeDevices. A poll copies keyboard and joystick readings into
 * an array of current and previous bytes: 323 keyboard codes, then 12 per joystick, four axis
 * directions followed by eight buttons. A state saves as a header of counts, one K line per
 * non-zero key, an event count and the events. Load reads such records one after another from a
 * file, keeping this machine's counts. Rig hands the devices over to the state but keeps a raw
 * pointer, so tests can change readings between polls.
 */
#include "runtime/InputState.h"

#include "tests/model/script/script_fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::TextFile;
using test::TextSink;

// Hand-filled keyboard and joysticks. The test keeps a plain pointer to the
// devices that the state owns and changes them between polls.
class FakeDevices final : public InputDevices {
public:
    // Axis 0 reads x and any other axis reads y; the length of buttons is the button count
    // reported.
    struct Joystick {
        int x = 0, y = 0;
        std::vector<int> buttons;  // one entry per button the joystick has
    };

    FakeDevices(int joystick_count, bool* destroyed = nullptr)
        : joysticks(joystick_count), destroyed(destroyed)
    {
    }
    // The flag lets a test see exactly when the owning state frees its devices.
    ~FakeDevices() override
    {
        if (destroyed) *destroyed = true;
    }

    int joystick_count() const override { return static_cast<int>(joysticks.size()); }
    // The snapshot is the keys vector itself and the count is its size, SDLK_LAST by default; a
    // test can shrink the vector to report fewer keys.
    const std::uint8_t* keyboard(int* count) override
    {
        *count = static_cast<int>(keys.size());
        return keys.data();
    }
    // Counting calls lets tests check that joysticks are updated once per poll, and never when
    // none are open.
    void update_joysticks() override { ++updates; }
    int axis(int joystick, int axis) override
    {
        // at() throws for a joystick past the opened count, so a state reading too far fails the
        // test instead of reading stray memory.
        return axis == 0 ? joysticks.at(joystick).x : joysticks.at(joystick).y;
    }
    int button_count(int joystick) override
    {
        return static_cast<int>(joysticks.at(joystick).buttons.size());
    }
    int button(int joystick, int button) override { return joysticks.at(joystick).buttons.at(button); }

    // One byte per SDLK code, all up at the start.
    std::vector<std::uint8_t> keys = std::vector<std::uint8_t>(SDLK_LAST, 0);
    std::vector<Joystick> joysticks;
    int updates = 0;
    bool* destroyed;
};

// A state on fake devices, with the devices left reachable for the test.
struct Rig {
    // The state owns the devices from here on; devices is a borrowed pointer, valid only while
    // state lives.
    explicit Rig(int joystick_count, bool* destroyed = nullptr)
    {
        auto owned = std::make_unique<FakeDevices>(joystick_count, destroyed);
        devices = owned.get();
        state = std::make_unique<InputState>(std::move(owned));
    }
    FakeDevices* devices;
    std::unique_ptr<InputState> state;
};

struct Key {
    int code, current, previous;
};

// scancode is narrowed to 8 bits and unicode to 16 before they are stored.
InputEvent event_of(int scancode, int sym, int mod, int unicode)
{
    InputEvent event;
    event.scancode = static_cast<std::uint8_t>(scancode);
    event.sym = sym;
    event.mod = mod;
    event.unicode = static_cast<std::uint16_t>(unicode);
    return event;
}

// Fields are printed as scancode, sym, mod, unicode; the saved form puts unicode before mod
// instead.
std::string text_of(const InputEvent& e)
{
    return std::to_string(e.scancode) + " " + std::to_string(e.sym) + " " + std::to_string(e.mod) + " " +
           std::to_string(e.unicode);
}

std::vector<std::string> events_of(InputState& state)
{
    std::vector<std::string> out;
    List<InputEvent> walk(state.events);
    InputEvent* event;
    while (walk.next_item(&event)) out.push_back(text_of(*event));
    return out;
}

// Every key code with a non-zero byte, in ascending order.
std::vector<std::string> keys_of(const InputState& state)
{
    std::vector<std::string> out;
    for (int k = 0; k < state.key_count(); ++k)
        if (state.current(k) || state.previous(k))
            out.push_back(std::to_string(k) + ":" + std::to_string(state.current(k)) + "/" +
                          std::to_string(state.previous(k)));
    return out;
}

// Entries are printed in the given order, so expectations must list codes in ascending order to
// match the state's form.
std::vector<std::string> keys_of(const std::vector<Key>& keys)
{
    std::vector<std::string> out;
    for (const Key& k : keys)
        out.push_back(std::to_string(k.code) + ":" + std::to_string(k.current) + "/" +
                      std::to_string(k.previous));
    return out;
}

// save has to succeed; the text it wrote is returned for comparison.
std::string saved(const InputState& state)
{
    TextSink sink;
    EXPECT_TRUE(state.save(sink.get()));
    return sink.text();
}

// For 0, 1 and 8 fake joysticks, the key count is 323 plus 12 per joystick, so 8 give 419. Nothing
// is held or queued at the start. joystick_key(2, 5) gives 323 + 24 + 5 = 352.
TEST(InputState, key_arrays_follow_the_joysticks_opened_and_start_up)
{
    for (int joysticks : {0, 1, 8}) {
        SCOPED_TRACE(joysticks);
        Rig rig(joysticks);
        EXPECT_EQ(rig.state->joystick_count(), joysticks);
        EXPECT_EQ(rig.state->key_count(), 323 + 12 * joysticks);
        EXPECT_TRUE(keys_of(*rig.state).empty());
        EXPECT_TRUE(rig.state->events.is_empty());
    }
    EXPECT_EQ(InputState::joystick_key(2, 5), 323 + 24 + 5);

    // SDL's devices: the dummy drivers have no joystick, so the keyboard only.
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0);
    {
        // The default state opens SDL's own devices, so it must live between SDL_Init and
        // SDL_Quit; the inner block ends it first.
        InputState state;
        EXPECT_EQ(state.joystick_count(), SDL_NumJoysticks());
        EXPECT_EQ(state.key_count(), 323 + 12 * SDL_NumJoysticks());
        state.poll();
        EXPECT_TRUE(keys_of(state).empty());
    }
    SDL_Quit();
}

// Each poll moves current bytes to previous and reads new ones. A key held through two polls is
// both down and was down, and a release shows as 0/1. The save lists held keys in ascending code.
TEST(InputState, poll_keeps_the_previous_picture_of_the_keyboard)
{
    Rig rig(0);
    InputState& state = *rig.state;
    rig.devices->keys[SDLK_SPACE] = 1;
    state.poll();
    EXPECT_EQ(keys_of(state), keys_of({{SDLK_SPACE, 1, 0}}));
    state.poll();  // held through two polls
    EXPECT_TRUE(state.is_down(SDLK_SPACE));
    EXPECT_TRUE(state.was_down(SDLK_SPACE));
    rig.devices->keys[SDLK_SPACE] = 0;
    rig.devices->keys[SDLK_LAST - 1] = 1;
    state.poll();  // released
    EXPECT_EQ(keys_of(state), keys_of({{SDLK_SPACE, 0, 1}, {SDLK_LAST - 1, 1, 0}}));
    EXPECT_EQ(saved(state), "0 323 323 12\nK 32 0 1\nK 322 1 0\n0\n");
    EXPECT_EQ(rig.devices->updates, 0);  // no joystick, no joystick reads

    // A keyboard source of fewer keys leaves the others up.
    rig.devices->keys.assign(10, 1);
    // With a 10-key snapshot, codes 0 to 9 read 1 and every later code reads up, so code 322
    // becomes 0/1 although the source no longer reports it.
    state.poll();
    EXPECT_EQ(keys_of(state), keys_of({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0},
                                       {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {8, 1, 0}, {9, 1, 0},
                                       {SDLK_LAST - 1, 0, 1}}));
}

// Values within ±16000 give no direction. Beyond that, negative x sets the joystick's key 0,
// positive x key 1, negative y key 2 and positive y key 3; at the extremes both axes count at
// once.
TEST(InputState, poll_turns_joystick_axes_into_directions_beyond_the_dead_zone)
{
    struct Case {
        int x, y;
        std::vector<Key> keys;  // of joystick 1, counted from its key 0
    } cases[] = {
        {0, 0, {}},
        {-16000, 16000, {}},
        {-16001, 0, {{0, 1, 0}}},
        {16001, 0, {{1, 1, 0}}},
        {0, -16001, {{2, 1, 0}}},
        {0, 16001, {{3, 1, 0}}},
        {-32768, 32767, {{0, 1, 0}, {3, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Rig rig(2);
        rig.devices->joysticks[1].x = c.x;
        rig.devices->joysticks[1].y = c.y;
        rig.state->poll();
        std::vector<Key> expected = c.keys;
        // Expectations are written from joystick 1's key 0 and shifted here to absolute codes.
        // Joystick 0 stays at rest and adds nothing.
        for (Key& key : expected) key.code += InputState::joystick_key(1, 0);
        EXPECT_EQ(keys_of(*rig.state), keys_of(expected));
        EXPECT_EQ(rig.devices->updates, 1);
    }
}

// Button i sets joystick key 4 + i, for as many buttons as the joystick reports, up to eight.
// Joystick 0's buttons 0, 2 and 3 give b0+4, b0+6 and b0+7, and its x of -20000 gives b0+0.
// Joystick 1's twelve buttons give only b1+4 to b1+11.
TEST(InputState, poll_reads_the_buttons_a_joystick_has_up_to_eight)
{
    Rig rig(2);
    rig.devices->joysticks[0].buttons = {1, 0, 1, 1};
    rig.devices->joysticks[1].buttons = std::vector<int>(12, 1);  // only 8 have key codes
    rig.devices->joysticks[0].x = -20000;
    rig.state->poll();
    int b0 = InputState::joystick_key(0, 0), b1 = InputState::joystick_key(1, 0);
    std::vector<Key> expected = {{b0, 1, 0}, {b0 + 4, 1, 0}, {b0 + 6, 1, 0}, {b0 + 7, 1, 0}};
    for (int i = 4; i < 12; ++i) expected.push_back({b1 + i, 1, 0});
    EXPECT_EQ(keys_of(*rig.state), keys_of(expected));

    rig.devices->joysticks[0].x = 0;
    rig.devices->joysticks[0].buttons.assign(4, 0);
    rig.devices->joysticks[1].buttons.assign(12, 0);
    rig.state->poll();
    // With everything released, each of those keys reads 0/1, which is the earlier picture with
    // its bytes swapped.
    for (Key& key : expected) std::swap(key.current, key.previous);
    EXPECT_EQ(keys_of(*rig.state), keys_of(expected));
}

// Every reader and writer of keys by code goes through the same bounds.
TEST(InputState, key_codes_outside_the_key_count_read_up_and_are_not_stored)
{
    // set_key ignores codes below 0 or at or past key_count, including INT_MIN and INT_MAX, and
    // such codes read 0 and not down. Codes 0 and key_count - 1 are still stored.
    Rig rig(1);
    InputState& state = *rig.state;
    int last = state.key_count() - 1;
    state.set_key(0, 1, 2);
    state.set_key(last, 3, 4);
    for (int code : {-1, -9, last + 1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(code);
        state.set_key(code, 9, 9);
        EXPECT_EQ(state.current(code), 0);
        EXPECT_EQ(state.previous(code), 0);
        EXPECT_FALSE(state.is_down(code));
        EXPECT_FALSE(state.was_down(code));
    }
    EXPECT_EQ(keys_of(state), keys_of({{0, 1, 2}, {last, 3, 4}}));
}

// The header holds the joystick count, the key count, 323 and 12. K lines follow in ascending
// code, each with its current byte then its previous byte, and then come the event count and one
// line per event. With two joysticks the key count is 347, and the last key, 346, is saved with
// byte 255.
TEST(InputState, save_writes_counts_held_keys_and_events)
{
    Rig keyboard(0);
    EXPECT_EQ(saved(*keyboard.state), "0 323 323 12\n0\n");

    // Left arrow held since the previous cycle, space just pressed.
    keyboard.state->set_key(SDLK_LEFT, 1, 1);
    keyboard.state->set_key(SDLK_SPACE, 1, 0);
    keyboard.state->events.append(new InputEvent(event_of(57, SDLK_SPACE, 0, ' ')));
    EXPECT_EQ(saved(*keyboard.state), "0 323 323 12\nK 32 1 0\nK 276 1 1\n1\n57 32 32 0\n");

    // Unicode is written before the modifiers.
    Rig joysticks(2);
    joysticks.state->set_key(InputState::joystick_key(1, 11), 255, 0);
    joysticks.state->events.append(new InputEvent(event_of(1, 2, 3, 4)));
    joysticks.state->events.append(new InputEvent(event_of(5, 6, 7, 8)));
    EXPECT_EQ(saved(*joysticks.state), "2 347 323 12\nK 346 255 0\n2\n1 2 4 3\n5 6 8 7\n");
}

// Two records written back to back are read by successive loads from one file. Each load replaces
// the keys and events that were set beforehand. After both, only the last line end is left, and a
// third load fails. Extremes such as an INT_MIN sym, unicode 65535 and byte 255 survive the trip.
TEST(InputState, text_form_round_trips_and_records_read_in_turn)
{
    Rig a(2), b(2);
    a.state->set_key(0, 1, 0);
    a.state->set_key(SDLK_LEFT, 1, 1);
    a.state->set_key(SDLK_UP, 0, 1);
    a.state->set_key(InputState::joystick_key(0, 0), 255, 128);
    a.state->set_key(a.state->key_count() - 1, 1, 1);
    for (const InputEvent& e : {event_of(255, INT_MIN, INT_MAX, 65535), event_of(0, -1, -1, 0),
                                event_of(57, SDLK_SPACE, KMOD_LSHIFT, 'A')})
        a.state->events.append(new InputEvent(e));
    b.state->events.append(new InputEvent(event_of(1, 2, 3, 4)));

    std::string text = saved(*a.state) + saved(*b.state);
    TextFile file(text);
    for (Rig* source : {&a, &b}) {
        Rig read(2);
        read.state->set_key(7, 7, 7);  // cleared by the load
        // The old event has to be replaced by the record's events, not kept in front of them.
        read.state->events.append(new InputEvent(event_of(9, 9, 9, 9)));
        ASSERT_TRUE(read.state->load(file.get()));
        EXPECT_EQ(keys_of(*read.state), keys_of(*source->state));
        EXPECT_EQ(events_of(*read.state), events_of(*source->state));
        EXPECT_EQ(saved(*read.state), saved(*source->state));
    }
    EXPECT_EQ(file.rest(), "\n");
    Rig after(2);
    EXPECT_FALSE(after.state->load(file.get()));
}

// What load makes of a record: whether it reads, the keys and events the
// state then holds, and what it leaves unread. The state is keyboard-only and
// holds key 10 (7/7) and one event (1 2 3 4) before the load.
TEST(InputState, load_takes_well_formed_records_and_stops_at_malformed_ones)
{
    const std::string before_event = "1 2 3 4";
    // A hundred thousand digits exceed any int, so reading them as the event count fails instead
    // of wrapping.
    const std::string long_digits(100000, '9');
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::vector<Key> keys;
        std::vector<std::string> events;
        std::string rest;
    } cases[] = {
        {"the example", "0 323 323 12\nK 32 1 0\nK 276 1 1\n1\n57 32 32 0\n", true,
         {{32, 1, 0}, {276, 1, 1}}, {"57 32 0 32"}, "\n"},
        {"no keys, no events", "0 323 323 12\n0\n", true, {}, {}, "\n"},
        {"blanks and line ends alike", "0\n323 323\n12 K\n5 1\n1 0", true, {{5, 1, 1}}, {}, ""},
        {"hexadecimal and octal", "0 0x143 0503 014 K 0x20 1 0 01 071 0x20 040 0", true,
         {{32, 1, 0}}, {"57 32 0 32"}, ""},
        {"the next record stays unread", "0 323 323 12 0 NEWCYCLE", true, {}, {}, " NEWCYCLE"},
        {"bytes keep their low 8 bits", "0 323 323 12 K 5 257 -1 0", true, {{5, 1, 255}}, {}, ""},
        {"scancode and unicode keep their width", "0 323 323 12 1 300 -5 70000 -7", true, {},
         {"44 -5 -7 4464"}, ""},
        {"a negative event count reads none", "0 323 323 12 -3", true, {}, {}, ""},
        // Keys beyond this machine's counts are skipped, whatever the header says.
        {"a record of a machine with joysticks", "2 347 323 12 K 340 1 0 K 3 1 1 0", true,
         {{3, 1, 1}}, {}, ""},
        {"a negative key code", "0 323 323 12 K -1 1 1 K -9 1 1 0", true, {}, {}, ""},
        {"the first key code past the keyboard", "0 323 323 12 K 323 1 1 0", true, {}, {}, ""},
        {"the largest key code", "0 323 323 12 K 2147483647 1 1 0", true, {}, {}, ""},
        // Failures before the counts leave the state as it was.
        {"nothing", "", false, {{10, 7, 7}}, {before_event}, ""},
        {"three counts", "0 323 323", false, {{10, 7, 7}}, {before_event}, ""},
        {"a word for a count", "0 323 323 twelve 0", false, {{10, 7, 7}}, {before_event}, "twelve 0"},
        // Later failures keep what was read up to them.
        {"the counts only", "0 323 323 12\n", false, {}, {}, ""},
        {"keys without an event count", "0 323 323 12 K 5 1 0", false, {{5, 1, 0}}, {}, ""},
        {"a key line short of a number", "0 323 323 12 K 5 1", false, {}, {}, ""},
        {"a key line with a word", "0 323 323 12 K 5 one 0 0", false, {}, {}, "one 0 0"},
        {"K glued to its code", "0 323 323 12 K5 1 1 0", false, {}, {}, " 1 1 0"},
        {"lower-case k", "0 323 323 12 k 5 1 1 0", false, {}, {}, " 5 1 1 0"},
        {"an event count with a tail", "0 323 323 12 1x 1 2 3 4", false, {}, {}, " 1 2 3 4"},
        {"a key code beyond int", "0 323 323 12 K 99999999999 1 1 0", false, {}, {}, " 1 1 0"},
        {"fewer events than counted", "0 323 323 12 2 1 2 3 4", false, {}, {"1 2 4 3"}, ""},
        {"an event short of a number", "0 323 323 12 1 1 2 3", false, {}, {}, ""},
        {"a long word", "0 323 323 12 K 1 1 1 " + std::string(100000, 'K'), false, {{1, 1, 1}}, {},
         ""},
        {"a long number for the event count", "0 323 323 12 " + long_digits + " 0", false, {}, {},
         " 0"},
    };
    // Numbers read in any C base: 0x143 and 0503 both give 323, and 071 gives 57. Key bytes keep
    // their low 8 bits, so 257 gives 1 and -1 gives 255. An event's scancode 300 keeps 8 bits as
    // 44, and unicode 70000 keeps 16 bits as 4464.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(0);
        // Key 10 and one event are set before each load, so each case shows whether a failure came
        // before or after the state was cleared.
        rig.state->set_key(10, 7, 7);
        rig.state->events.append(new InputEvent(event_of(1, 2, 3, 4)));
        TextFile file(c.text);
        EXPECT_EQ(rig.state->load(file.get()), c.ok);
        EXPECT_EQ(keys_of(*rig.state), keys_of(c.keys));
        EXPECT_EQ(events_of(*rig.state), c.events);
        EXPECT_EQ(file.rest(), c.rest);
        // Whatever header the record carries, key_count stays at this machine's 323.
        EXPECT_EQ(rig.state->key_count(), 323);
    }
}

// A record from a machine with eight joysticks loads into a one-joystick state. The counts stay 1
// and 335, key 334 is kept, and key 335 lies past the end and is dropped. Saving then writes this
// machine's header. The devices are not replaced by the load; the flag shows they are freed only
// together with the state.
TEST(InputState, load_keeps_this_machines_counts_and_devices)
{
    bool destroyed = false;
    {
        Rig rig(1, &destroyed);
        TextFile file("8 419 400 20 K 334 1 1 K 335 1 1 0\n");
        ASSERT_TRUE(rig.state->load(file.get()));
        EXPECT_EQ(rig.state->joystick_count(), 1);
        EXPECT_EQ(rig.state->key_count(), 335);
        EXPECT_EQ(keys_of(*rig.state), keys_of({{334, 1, 1}}));
        EXPECT_EQ(saved(*rig.state), "1 335 323 12\nK 334 1 1\n0\n");
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);  // the devices it was given, closed once with the state
}

// copy takes owner_index and overwrites the key bytes for every code both states have. It appends
// the source's events after the state's own and leaves the source's events in place.
TEST(InputState, copy_takes_the_common_keys_and_appends_the_events)
{
    Rig wide(2), narrow(0);
    wide.state->owner_index = 3;
    wide.state->set_key(SDLK_a, 1, 0);
    wide.state->set_key(InputState::joystick_key(0, 4), 1, 1);
    wide.state->events.append(new InputEvent(event_of(1, 2, 3, 4)));
    narrow.state->events.append(new InputEvent(event_of(5, 6, 7, 8)));

    narrow.state->copy(*wide.state);
    EXPECT_EQ(narrow.state->owner_index, 3);
    EXPECT_EQ(keys_of(*narrow.state), keys_of({{SDLK_a, 1, 0}}));
    narrow.state->copy(*wide.state);  // events again, after the state's own
    EXPECT_EQ(events_of(*narrow.state), (std::vector<std::string>{"5 6 7 8", "1 2 3 4", "1 2 3 4"}));
    EXPECT_EQ(events_of(*wide.state), (std::vector<std::string>{"1 2 3 4"}));

    // From fewer keys: the keys the other lacks keep their bytes.
    narrow.state->set_key(SDLK_a, 0, 0);
    narrow.state->set_key(SDLK_b, 2, 2);
    // Copying from the keyboard-only state keeps the joystick key the source lacks, while SDLK_a
    // and SDLK_b take the source's bytes.
    wide.state->copy(*narrow.state);
    EXPECT_EQ(keys_of(*wide.state),
              keys_of({{SDLK_b, 2, 2}, {InputState::joystick_key(0, 4), 1, 1}}));
}

// The fuzzer's seeds and every input it found at fault: the records of each
// file read in turn until one fails, and every record that reads writes a
// text that reads back to the same text. Seeds read whole.
TEST(InputState, fuzz_inputs_load_or_fail_cleanly)
{
    // seeds counts the corpus files read, so a missing or empty corpus folder fails the final
    // check.
    int seeds = 0;
    for (const char* folder : {"corpus/input_state", "regressions/input_state"}) {
        std::filesystem::path path = std::filesystem::path(QRV2_FUZZ_DIR) / folder;
        if (!std::filesystem::exists(path)) continue;
        // Only files under corpus are seeds; files under regressions need only stop cleanly.
        bool seed = std::string(folder).rfind("corpus", 0) == 0;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            SCOPED_TRACE(entry.path().string());
            TextFile file(test::TempDir::read(entry.path().string()));
            int records = 0;
            // One state reads the file's records in turn until a load fails. Each record that
            // reads is saved, loaded into a fresh state and saved again, and the two texts must
            // match.
            for (Rig rig(1); rig.state->load(file.get()); ++records) {
                Rig again(1);
                TextFile text(saved(*rig.state));
                ASSERT_TRUE(again.state->load(text.get()));
                EXPECT_EQ(saved(*again.state), saved(*rig.state));
            }
            // A seed must hold at least one record and be read to its very end.
            if (seed) {
                EXPECT_GT(records, 0);
                EXPECT_EQ(file.rest(), "");
                ++seeds;
            }
        }
    }
    EXPECT_GE(seeds, 2);
}

}  // namespace
}  // namespace qrv2
