/*
 * Tests how one frame's queued sound requests become mixer plays: take_sound_requests merges every
 * request for a sample into one SoundPlay, ordered by that sample's first request, keeps the
 * loudest level on each side after pan, distance fading and sfx_volume, and empties the queue.
 * HeardWorld builds the rooms, characters and following game window that decide which rooms are
 * heard. Later tests open a real audio device, measure the mix through a post-mix callback, and
 * run a script on SDL's disk driver to check that music and effects are written, then silence.
 */
#include "runtime/sound.h"

#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Sample.h"
#include "model/script/Action.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/SoundRequest.h"
#include "runtime/Viewport.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/script/script_world.h"
#include "tests/runtime/sound_media.h"
#include "tests/support/TempDir.h"

#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// A running application whose one viewport shows a game window following
// the listener, a player character at (0, 0) of the room; a second
// character stands at (1000, 0). Another active room, which nobody follows,
// holds a plain object.
struct HeardWorld : test::ScriptWorld {
    HeardWorld() : test::ScriptWorld(true)
    {
        ObjectType* body = type("body");
        body->kind = ObjectKind::CHARACTER;
        listener = add_object(body, 0, 0);
        ObjectInstance* far = add_object(body, 1000, 0);
        // Both characters go into the running character list; the distance cases measure from
        // whichever of them is nearer.
        running.characters.append(listener);
        running.characters.append(far);

        other_room = add_running_room(add_room(Room::unplaced, Room::unplaced));
        thing = test::join(other_room, 0, type("thing"));

        window = test::add_game_window(game, running, 2);
        window->focus.append(nullptr);
        window->focus.append(listener);
    }

    void queue(Sample* sample, int volume, int pan, RoomInstance* room = nullptr,
               bool positioned = false, int x = 0, int y = 0)
    {
        application->sounds.append(new SoundRequest{volume, pan, sample, room, positioned, x, y});
    }
    // Distances of -1 turn distance fading off, as the positioned cases show.
    std::vector<SoundPlay> take(int attenuation_min = -1, int attenuation_max = -1)
    {
        return take_sound_requests(*application, attenuation_min, attenuation_max);
    }

    ObjectInstance* listener;
    RoomInstance* other_room;
    ObjectInstance* thing;
    ObjectInstance* window;
};

struct Request {
    int volume;
    int pan;
};

TEST(SoundPass, one_play_a_sample_at_the_loudest_level_on_each_side)
{
    struct Case {
        const char* name;
        std::vector<Request> requests;  // of one sample in one frame
        int left;
        int right;
    };
    // Pan lowers only the far side: half left at 127 keeps 127 on the left and gives 42, a third,
    // on the right; separate requests combine by taking each side's maximum, as with 100 left and
    // 60 right.
    const Case cases[] = {
        {"three pans at full volume", {{127, -100}, {127, 0}, {127, 100}}, 127, 127},
        {"the louder of two in the middle", {{40, 0}, {90, 0}}, 90, 90},
        {"half left", {{127, -50}}, 127, 42},
        {"half right", {{100, 50}}, 33, 100},
        {"full right", {{127, 100}}, 0, 127},
        {"full left", {{127, -100}}, 127, 0},
        {"each side from another request", {{100, -100}, {60, 100}}, 100, 60},
        {"a negative volume is silence", {{-20, 0}}, 0, 0},
        {"levels beyond the mixer's range stop at 255", {{400, 0}}, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardWorld world;
        Sample bell;
        for (const Request& r : c.requests) world.queue(&bell, r.volume, r.pan);
        std::vector<SoundPlay> plays = world.take();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].sample, &bell);
        EXPECT_EQ(plays[0].left, c.left);
        EXPECT_EQ(plays[0].right, c.right);
        EXPECT_TRUE(world.application->sounds.is_empty());
    }
}

TEST(SoundPass, samples_play_in_the_order_of_their_first_request)
{
    HeardWorld world;
    Sample bell;
    Sample horn;
    world.queue(&horn, 50, 0);
    world.queue(&bell, 127, -100);
    world.queue(&horn, 80, 100);
    std::vector<SoundPlay> plays = world.take();
    // The horn's two requests merge into one play at its first place, its left level from the
    // first request and its right from the third.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].sample, &horn);
    EXPECT_EQ(plays[0].left, 50);
    EXPECT_EQ(plays[0].right, 80);
    EXPECT_EQ(plays[1].sample, &bell);
    // A second take finds nothing, because the first one emptied the queue.
    EXPECT_TRUE(world.take().empty());
}

TEST(SoundPass, positioned_sounds_fade_between_the_attenuation_distances)
{
    struct Case {
        const char* name;
        int min;
        int max;
        int x;  // the sound's point (x, y) in the room
        int y;
        int level;
    };
    // Example: (120, 160) lies 200 from the listener at (0, 0), half way from 100 to 300, so 127
    // fades to 63; the sound at 900 is 100 from the character at 1000, so it stays full.
    const Case cases[] = {
        {"off by default", -1, -1, 5000, 0, 127},
        {"off with either distance -1", -1, 300, 5000, 0, 127},
        {"off when min exceeds max", 300, 100, 5000, 0, 127},
        {"inside min", 100, 300, 50, 0, 127},
        {"at min", 100, 300, 100, 0, 127},
        {"half way, a straight-line distance", 100, 300, 120, 160, 63},
        {"at max", 100, 300, 300, 0, 0},
        {"beyond max", 100, 300, 600, 0, 0},
        {"the nearer character counts", 100, 300, 900, 0, 127},
        {"min and max equal", 100, 100, 100, 0, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardWorld world;
        Sample bell;
        world.queue(&bell, 127, 0, world.running_room, true, c.x, c.y);
        std::vector<SoundPlay> plays = world.take(c.min, c.max);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].left, c.level);
        EXPECT_EQ(plays[0].right, c.level);
    }

    // Without a character in its room a positioned sound is silent, an
    // unpositioned one of that room is not.
    HeardWorld world;
    // Following the thing makes the other room heard, but it holds no character, so the positioned
    // bell is silent while the unpositioned horn keeps 127 on each side, 254 in all.
    world.window->focus.append(world.thing);
    Sample bell;
    Sample horn;
    world.queue(&bell, 127, 0, world.other_room, true, 0, 0);
    world.queue(&horn, 127, 0, world.other_room, false);
    std::vector<SoundPlay> plays = world.take(100, 300);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].left + plays[0].right, 0);
    EXPECT_EQ(plays[1].left + plays[1].right, 254);
}

TEST(SoundPass, the_effect_volume_scales_within_the_mixers_range)
{
    struct Case {
        int sfx_volume;
        int volume;
        int left;  // of pan -50
        int right;
    };
    // sfx_volume acts as a percentage of each side: at 50 the 127 and 42 of pan -50 become 63 and
    // 21; at 300 the left's 381 stops at 255; zero and below are silent; in the last case 400
    // first stops at 255, so the left is 127.
    const Case cases[] = {
        {100, 127, 127, 42}, {50, 127, 63, 21},   {200, 127, 254, 84}, {300, 127, 255, 126},
        {0, 127, 0, 0},      {-50, 127, 0, 0},    {2000000000, 127, 255, 255},
        // Limited to 255 before the effect volume applies.
        {50, 400, 127, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sfx_volume);
        HeardWorld world;
        world.application->set_int_variable("sfx_volume", c.sfx_volume);
        Sample bell;
        world.queue(&bell, c.volume, -50);
        std::vector<SoundPlay> plays = world.take();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].left, c.left);
        EXPECT_EQ(plays[0].right, c.right);
    }
}

TEST(SoundPass, only_rooms_a_game_window_follows_are_heard)
{
    struct Case {
        const char* name;
        void (*change)(HeardWorld&);
        bool room_heard;        // the listener's room
        bool other_room_heard;  // active, its object followed or not
    };
    // A room is heard when a viewport's interface shows a game window whose focus holds an object
    // of that room; requests with no room are heard in every case.
    const Case cases[] = {
        {"as built", [](HeardWorld&) {}, true, false},
        {"the other room's object followed too",
         [](HeardWorld& w) { w.window->focus.append(w.thing); }, true, true},
        {"nothing followed", [](HeardWorld& w) { w.window->focus.clear(); }, false, false},
        {"the follower no game window",
         [](HeardWorld& w) { w.window->type->kind = ObjectKind::STANDARD; }, false, false},
        {"the viewport without its interface",
         [](HeardWorld& w) { w.running.viewports.get(0)->interface.reset(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardWorld world;
        c.change(world);
        Sample near;
        Sample away;
        Sample everywhere;
        world.queue(&near, 100, 0, world.running_room);
        world.queue(&away, 100, 0, world.other_room);
        world.queue(&everywhere, 100, 0);
        std::vector<Sample*> heard;
        for (const SoundPlay& play : world.take()) heard.push_back(play.sample);
        std::vector<Sample*> expected;
        if (c.room_heard) expected.push_back(&near);
        if (c.other_room_heard) expected.push_back(&away);
        expected.push_back(&everywhere);
        EXPECT_EQ(heard, expected);
        EXPECT_TRUE(world.application->sounds.is_empty());
    }
}

// The loudest sample on each side of everything the mixer put out.
struct Loudest {
    int left = 0;
    int right = 0;
};

// Post-mix callback, run on the audio thread: length counts bytes, so length / 2 is the number of
// 16-bit samples, read in pairs as left and right; the i + 1 bound skips a lone trailing sample.
void measure(void* data, Uint8* buffer, int length)
{
    auto* loudest = static_cast<Loudest*>(data);
    const auto* samples = reinterpret_cast<const Sint16*>(buffer);
    for (int i = 0; i + 1 < length / 2; i += 2) {
        loudest->left = std::max(loudest->left, std::abs(static_cast<int>(samples[i])));
        loudest->right = std::max(loudest->right, std::abs(static_cast<int>(samples[i + 1])));
    }
}

// Waits up to two seconds for the mixer's channels to fall quiet.
void wait_for_quiet()
{
    // Polls every 10 ms and gives up after 2000 ms, so a channel that never stops cannot hang the
    // test.
    for (int waited = 0; Mix_Playing(-1) > 0 && waited < 2000; waited += 10) SDL_Delay(10);
}

TEST(SoundPass, the_frames_requests_reach_the_mixer_with_their_levels)
{
    test::TempDir dir;
    std::string path = dir.write("beep.wav", test::stereo_wav(test::constant_frames(4410, 8000)));
    {
        // No mixer: the requests just go.
        HeardWorld world;
        Sample beep("beep", path.c_str());
        world.queue(&beep, 127, 0);
        // With no device open, play_sounds still empties the queue.
        world.application->play_sounds(-1, -1);
        EXPECT_TRUE(world.application->sounds.is_empty());
    }

    test::OpenAudio audio;
    ASSERT_TRUE(audio.opened);
    HeardWorld world;
    Sample beep("beep", path.c_str());
    Sample boop("boop", path.c_str());
    Sample mute;
    ASSERT_NE(beep.sound, nullptr);
    Loudest loudest;
    // measure writes into loudest from the audio thread until the callback is removed at the end,
    // so loudest must outlive that.
    Mix_SetPostMix(measure, &loudest);
    world.queue(&beep, 127, 100);
    // The two beep requests merge into one play at 127 fully right, and mute has no loaded sound,
    // so exactly one channel plays.
    world.queue(&beep, 60, 100);
    world.queue(&mute, 127, 0);  // no sound loaded: not heard
    world.application->play_sounds(-1, -1);
    EXPECT_TRUE(world.application->sounds.is_empty());
    EXPECT_EQ(Mix_Playing(-1), 1);
    wait_for_quiet();
    {
        // The lock keeps the callback from writing while the levels are read.
        AudioLock audio_lock;
        std::lock_guard<AudioLock> hold(audio_lock);
        // Full right, nothing left, from the first buffer on.
        EXPECT_EQ(loudest.left, 0);
        // The mixer's side levels run to 255, so 8000 at level 127 comes out near 8000 * 127 /
        // 255, about 3984.
        EXPECT_NEAR(loudest.right, 8000 * 127 / 255, 2);
    }

    world.queue(&beep, 127, 0);
    // Two samples loaded from one file are still separate plays on separate channels.
    world.queue(&boop, 127, 0);
    world.application->play_sounds(-1, -1);
    EXPECT_EQ(Mix_Playing(-1), 2);
    wait_for_quiet();
    Mix_SetPostMix(nullptr, nullptr);
}

// Sets an environment variable for the guard's life.
class Environment {
public:
    // name is kept only as a pointer, so its string must outlive the guard; the old value is
    // copied because a later setenv can overwrite getenv's storage.
    Environment(const char* name, const std::string& value) : name(name)
    {
        const char* old = std::getenv(name);
        had = old != nullptr;
        if (had) previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~Environment()
    {
        // A variable that was unset beforehand is removed again rather than left empty.
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name;
    bool had = false;
    std::string previous;
};

TEST(SoundPass, a_run_on_the_disk_driver_writes_music_and_effects_then_silence)
{
    test::TempDir dir;
    test::WorkingDir here(dir.path());
    dir.write("sound/song.wav", test::stereo_wav(test::constant_frames(4 * 44100, 1000)));
    std::string beep = dir.write("beep.wav", test::stereo_wav(test::constant_frames(4410, 8000)));
    std::string out = dir.file("out.raw");
    // SDL's disk driver writes the mixed output to SDL_DISKAUDIOFILE instead of a device; all
    // three variables must be set before the audio guard opens it.
    Environment driver("SDL_AUDIODRIVER", "disk");
    Environment file("SDL_DISKAUDIOFILE", out);
    Environment delay("SDL_DISKAUDIODELAY", "5");
    bool stopped = false;
    std::uintmax_t stopped_at = 0;  // bytes written when STOP_MUSIC had run
    bool ran = true;
    {
        test::OpenAudio audio;
        ASSERT_TRUE(audio.opened);
        // Declared after the audio guard, so its samples load with the mixer open and are freed
        // before it closes.
        Game game;  // its effect loads for the open mixer
        game.samples.append(new Sample("beep", beep.c_str()));
        // The script starts the music and the beep, pauses, stops the music, then loops forever so
        // that each step keeps returning true.
        game.state_scripts[0] = test::tree<Action>(
            "SEQ ( PLAY_MUSIC ( STRING \"song\" , INTEGER 100 , INTEGER 1 ) , "
            "PLAY_SAMPLE ( STRING \"beep\" , INTEGER 100 ) , PAUSE ( INTEGER 10 ) , STOP_MUSIC , "
            "WHILE ( TRUE ) { PAUSE ( INTEGER 1 ) } )");
        ApplicationInstance application(&game);
        install_music_hook(&application);
        // At most 25 steps about 20 ms apart; each one also hands queued effects to the mixer and
        // checks for a music fault.
        for (int step = 0; step < 25 && ran; ++step) {
            ran = application.step(false);
            application.play_sounds(application.sfx_atenuation_min, application.sfx_atenuation_max);
            check_music_fault(&application);
            // music_priority() reaching 0 marks the stop; the file size is read under the audio
            // lock so that no buffer is mid-write when it is taken.
            if (!stopped && application.music_priority() == 0) {
                // Nothing mixed after this point plays music.
                AudioLock audio_lock;
                std::lock_guard<AudioLock> hold(audio_lock);
                stopped = true;
                stopped_at = std::filesystem::file_size(out);
            }
            SDL_Delay(20);
        }
        remove_music_hook(&application);
    }
    EXPECT_TRUE(ran);
    ASSERT_TRUE(stopped);
    std::string raw = test::TempDir::read(out);
    const auto* samples = reinterpret_cast<const Sint16*>(raw.data());
    size_t count = raw.size() / 2;
    // A buffer mixed before the stop may be written after it, and the
    // writer's own buffer may hold back as much again.
    size_t silent_from = (stopped_at + 2 * 2048 * 4) / 2;
    // At least four more buffers must follow, so the silence check covers real output.
    ASSERT_GT(count, silent_from + 4 * 2048 * 2);
    size_t before = stopped_at / 2;
    EXPECT_NE(std::find(samples, samples + before, 1000), samples + before);  // music alone
    // Music alone gives 1000, so a sample above 4000 shows that the beep was mixed in.
    EXPECT_NE(std::find_if(samples, samples + before, [](Sint16 s) { return s > 4000; }),
              samples + before);  // music and the effect
    // Every sample from silent_from to the end must be zero.
    EXPECT_EQ(std::count(samples + silent_from, samples + count, 0),
              static_cast<long>(count - silent_from));
}

}  // namespace
}  // namespace qrv2
