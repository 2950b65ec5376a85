#include "runtime/music.h"

#include "model/records/Game.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sound.h"
#include "tests/runtime/sound_media.h"
#include "tests/runtime/vorbis_file.h"
#include "tests/support/TempDir.h"
#include "tests/support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qrv2 {
namespace {

using test::constant_frames;
using test::stereo_wav;

struct PlayListCase {
    const char* text;
    std::vector<std::string> tracks;
    const char* letters;
};

TEST(Music, play_list_text_gives_tracks_and_letters)
{
    const std::string long_name(300, 'n');
    const PlayListCase cases[] = {
        {"", {}, "S"},
        {"a", {"a"}, "S"},
        {"a#Sb", {"a", "b"}, "SS"},
        {"a#E", {"a"}, "SE"},
        {"a#G1b", {"a", "b"}, "SG1"},
        {"#Sa", {"a"}, "S"},
        // Every character after a # is a command, never part of a name.
        {"a#b#S", {"a"}, "S"},
        {"a#Xb", {"a", "b"}, "S"},
        {"a##Sb", {"a", "Sb"}, "S"},
        // G takes the next character too: a digit, or S as S.
        {"a#GSb", {"a", "b"}, "SS"},
        {"#GSb", {"b"}, "S"},
        {"a#Gxb", {"a", "b"}, "S"},
        {"a#G12", {"a", "2"}, "SG1"},
        // A # or a G after a # at the very end ends the reading.
        {"a#", {"a"}, "S"},
        {"a#G", {"a"}, "S"},
        {"one two#Sthree#E", {"one two", "three"}, "SSE"},
    };
    for (const PlayListCase& c : cases) {
        SCOPED_TRACE(c.text);
        PlayList list = read_play_list(c.text);
        EXPECT_EQ(list.tracks, c.tracks);
        EXPECT_EQ(list.letters, c.letters);
    }
    EXPECT_EQ(read_play_list(nullptr).letters, "S");
}

TEST(Music, play_list_keeps_names_and_letters_within_their_size)
{
    PlayList list = read_play_list((std::string(300, 'n') + "#E").c_str());
    ASSERT_EQ(list.tracks.size(), 1u);
    EXPECT_EQ(list.tracks[0], std::string(PlayList::max_track_name, 'n'));

    std::string many = "a";
    for (int i = 0; i < 200; ++i) many += "#G1";
    list = read_play_list(many.c_str());
    EXPECT_LE(list.letters.size(), PlayList::max_play_list);
    EXPECT_EQ(list.letters.substr(0, 5), "SG1G1");
}

TEST(Music, play_music_obeys_only_an_equal_or_higher_priority)
{
    Game game;
    ApplicationInstance application(&game);
    EXPECT_EQ(application.music_priority(), 0);
    EXPECT_EQ(application.music_volume(), 100);

    application.play_music("a#Sb", 70, 5);
    EXPECT_EQ(application.music_priority(), 5);
    EXPECT_EQ(application.music_volume(), 70);

    application.play_music("c", 20, 4);  // lower: ignored
    EXPECT_EQ(application.music_priority(), 5);
    EXPECT_EQ(application.music_volume(), 70);

    application.play_music("c", 150, 5);  // equal: obeyed, the volume unclamped
    EXPECT_EQ(application.music_volume(), 150);

    application.clear_playlist();
    EXPECT_EQ(application.music_priority(), 0);
    EXPECT_EQ(application.music_volume(), 150);  // STOP_MUSIC keeps the volume
    application.play_music("c", 10, 0);
    EXPECT_EQ(application.music_priority(), 0);
    EXPECT_EQ(application.music_volume(), 10);
}

TEST(Music, setters_and_the_playing_name)
{
    Game game;
    ApplicationInstance application(&game);
    application.set_music_volume(-3);
    application.set_music_priority(9);
    EXPECT_EQ(application.music_volume(), -3);
    EXPECT_EQ(application.music_priority(), 9);
    // Nothing plays before the music hook opens a track.
    EXPECT_EQ(application.music_playing_text(), nullptr);
    stop_music(&application);
    stop_music(nullptr);
    EXPECT_EQ(application.music_playing_text(), nullptr);
}

// A running application whose working folder holds the tracks of sound/
// the test writes; the test calls the music hook itself.
struct MusicWorld {
    // A track file sound/<file> of samples.
    void track(const std::string& file, const std::vector<Sint16>& samples)
    {
        dir.write("sound/" + file, stereo_wav(samples));
    }
    // What the hook writes into a buffer of that many frames.
    std::vector<Sint16> hear(int frames)
    {
        std::vector<Sint16> buffer(static_cast<size_t>(frames) * 2, 0x5555);
        myMusicPlayer(&application, reinterpret_cast<Uint8*>(buffer.data()), frames * 4);
        return buffer;
    }
    std::string playing()
    {
        const char* name = application.music_playing_text();
        return name ? name : "<none>";
    }

    test::TempDir dir;
    test::WorkingDir here{dir.path()};
    test::MusicDecoder decoder;
    Game game;
    ApplicationInstance application{&game};
};

// Tracks of 100 frames, each of one value on both sides.
constexpr int track_frames = 100;
const std::map<Sint16, std::string> track_values = {
    {1000, "a"}, {2000, "b"}, {3000, "c"}, {4000, "intro"}, {5000, "loop"}};

// The heard buffer as the tracks it plays, one name per whole track and "."
// for a stretch of silence; "?" for anything else.
std::string tracks_heard(const std::vector<Sint16>& samples)
{
    std::ostringstream heard;
    size_t i = 0;
    while (i < samples.size()) {
        size_t run = i;
        while (run < samples.size() && samples[run] == samples[i]) ++run;
        auto named = track_values.find(samples[i]);
        int count = samples[i] == 0 ? 1 : static_cast<int>((run - i) / 2 / track_frames);
        for (int k = 0; k < count; ++k) {
            if (heard.tellp() > 0) heard << ' ';
            heard << (samples[i] == 0 ? "." : named != track_values.end() ? named->second : "?");
        }
        i = run;
    }
    return heard.str();
}

// The first count words of pattern repeated.
std::string repeated(const std::string& pattern, int count)
{
    std::istringstream words(pattern);
    std::vector<std::string> cycle;
    for (std::string word; words >> word;) cycle.push_back(word);
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? " " : "") + cycle[i % cycle.size()];
    return out;
}

TEST(MusicHook, the_play_list_orders_the_tracks_without_gaps)
{
    struct Case {
        const char* text;
        std::string heard;  // 16 tracks' worth of one buffer
    };
    const Case cases[] = {
        {"a#Sb#Sc", repeated("a b c", 16)},
        {"a", repeated("a", 16)},
        {"intro#Sloop#G1", repeated("intro loop loop", 16)},
        {"a#G1b", repeated("a b", 16)},
        {"intro#Eloop", "intro ."},
        {"a#E", "a ."},
        // The missing track's error line; the rest of the buffer is silent.
        {"a#Smissing#Sb", "a ."},
        // A track that decodes to nothing is passed over; a list of nothing
        // else cannot hold the hook: the rest of the buffer is silent.
        {"hollow", "."},
        {"a#Shollow#Sb", repeated("a b", 16)},
        {"", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MusicWorld world;
        for (const auto& [value, name] : track_values)
            world.track(name + ".wav", constant_frames(track_frames, value));
        world.track("hollow.wav", {});
        world.application.play_music(c.text, 100, 1);
        EXPECT_EQ(tracks_heard(world.hear(16 * track_frames)), c.heard);
    }
}

// A tone of frames frames around level, never near silence even after a
// lossy encoding.
std::vector<Sint16> tone(int frames, int level)
{
    std::vector<Sint16> samples;
    for (int i = 0; i < frames; ++i) {
        Sint16 value = static_cast<Sint16>(level + 3000 * std::sin(i * 0.05));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

// Two tracks played through the hook as SDL_mixer asks for them, in calls of
// 2,048 frames: every change of track, also the one back to the first,
// lies within a buffer and leaves no silent frame. The OGG decoder ends its
// streams with an empty decode, the WAV one when a track fills the buffers
// exactly.
TEST(MusicHook, track_changes_leave_no_silence_in_wav_and_ogg)
{
    struct Case {
        const char* name;
        const char* extension;
        int frames;  // of each track
    };
    const Case cases[] = {
        {"OGG", ".ogg", 3000},
        {"OGG of whole buffers", ".ogg", 4096},
        {"WAV", ".wav", 3000},
        {"WAV of whole buffers", ".wav", 4096},
    };
    constexpr int call_frames = 2048;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicWorld world;
        const bool ogg = std::string(c.extension) == ".ogg";
        for (auto [name, level] : {std::pair("a", 10000), std::pair("b", -10000)}) {
            std::vector<Sint16> samples = tone(c.frames, level);
            world.dir.write(std::string("sound/") + name + c.extension,
                            ogg ? test::stereo_ogg(samples) : stereo_wav(samples));
        }
        world.application.play_music("a#Sb", 100, 1);
        std::string order;  // the tracks in the order heard, as a and b
        int silent = 0;
        for (int call = 0; call < 4 * c.frames / call_frames + 1; ++call) {
            std::vector<Sint16> heard = world.hear(call_frames);
            for (size_t i = 0; i + 1 < heard.size(); i += 2) {
                if (heard[i] == 0 && heard[i + 1] == 0) ++silent;
                char track = heard[i] > 0 ? 'a' : 'b';
                if (order.empty() || order.back() != track) order += track;
            }
        }
        EXPECT_EQ(silent, 0);
        EXPECT_EQ(order, "ababa");  // into the fifth track
    }
}

TEST(MusicHook, a_list_that_ends_clears_the_music_fields_and_falls_silent)
{
    MusicWorld world;
    world.track("a.wav", constant_frames(track_frames, 1000));
    world.application.play_music("a#E", 100, 7);
    EXPECT_EQ(world.hear(track_frames / 2), constant_frames(track_frames / 2, 1000));
    EXPECT_EQ(world.playing(), "a");
    EXPECT_EQ(world.application.music_priority(), 7);

    // The other half, then the list ends within the buffer.
    std::vector<Sint16> end = constant_frames(track_frames / 2, 1000);
    std::vector<Sint16> silence = constant_frames(track_frames / 2, 0);
    end.insert(end.end(), silence.begin(), silence.end());
    EXPECT_EQ(world.hear(track_frames), end);
    EXPECT_EQ(world.playing(), "<none>");
    EXPECT_EQ(world.application.music_priority(), 0);
    EXPECT_EQ(world.hear(track_frames), constant_frames(track_frames, 0));
}

TEST(MusicHook, priorities_and_stop_music_decide_what_the_hook_plays)
{
    MusicWorld world;
    world.track("a.wav", constant_frames(track_frames, 1000));
    world.track("b.wav", constant_frames(track_frames, 2000));
    world.application.play_music("a", 100, 5);
    EXPECT_EQ(tracks_heard(world.hear(track_frames)), "a");
    world.application.play_music("b", 100, 4);  // lower: a plays on
    EXPECT_EQ(tracks_heard(world.hear(track_frames)), "a");
    world.application.play_music("b", 100, 5);
    EXPECT_EQ(tracks_heard(world.hear(2 * track_frames)), "b b");
    EXPECT_EQ(world.playing(), "b");

    world.application.clear_playlist();  // STOP_MUSIC: silence from the next buffer on
    std::vector<Sint16> stopped = world.hear(track_frames);
    EXPECT_EQ(stopped, std::vector<Sint16>(stopped.size(), 0));
    EXPECT_EQ(world.playing(), "<none>");
    world.application.play_music("a", 100, 0);  // any priority plays once stopped
    EXPECT_EQ(tracks_heard(world.hear(track_frames)), "a");
}

TEST(MusicHook, music_volume_scales_each_sample_and_clips_above_100)
{
    const std::vector<Sint16> track = {0, 1, -1, 3, -3, 101, -101, 12345, 20000, -20000, 32767, -32768};
    struct Case {
        int volume;
        std::vector<Sint16> expected;
    };
    const Case cases[] = {
        {100, track},
        {50, {0, 0, 0, 1, -1, 50, -50, 6172, 10000, -10000, 16383, -16384}},
        {150, {0, 1, -1, 4, -4, 151, -151, 18517, 30000, -30000, 32767, -32768}},
        {0, std::vector<Sint16>(track.size(), 0)},
        {-100, {0, -1, 1, -3, 3, -101, 101, -12345, -20000, 20000, -32767, 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        MusicWorld world;
        world.track("v.wav", track);
        world.application.play_music("v", c.volume, 0);
        // Twice round the track in one buffer: the repeat is scaled alike.
        std::vector<Sint16> heard = world.hear(static_cast<int>(track.size()));
        std::vector<Sint16> twice = c.expected;
        twice.insert(twice.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(heard, twice);
    }
}

TEST(MusicHook, tracks_resolve_in_the_sound_folder_whatever_the_case)
{
    struct Case {
        const char* name;
        bool opens;
        const char* corrupted;  // the empty file met, or ""
    };
    const Case cases[] = {
        {"intro", true, ""},        // sound/Intro.WAV
        {"INTRO", true, ""},
        {"sub/inner", true, ""},    // sound/Sub/inner.wav
        {"a..b", true, ""},         // dots inside a name are no climb
        {"missing", false, ""},
        {"../outside", false, ""},  // exists beside sound/
        {"sub/../../outside", false, ""},
        {"/outside", false, ""},
        {"\\outside", false, ""},
        {"empty", false, "sound/empty.WAV"},
        {"pipe", false, ""},  // a FIFO, never waited on
    };
    MusicWorld world;
    world.track("Intro.WAV", constant_frames(4, 1));
    world.track("Sub/inner.wav", constant_frames(4, 1));
    world.track("a..b.wav", constant_frames(4, 1));
    world.dir.write("outside.wav", stereo_wav(constant_frames(4, 1)));
    world.dir.write("sound/empty.wav", "");
    test::WatchedFifo fifo(world.dir.file("sound/pipe.wav"));
    ASSERT_TRUE(fifo.is_made());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string corrupted;
        testing::internal::CaptureStderr();
        MusicStream stream = Sound_create_stream(c.name, &corrupted);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stream != nullptr, c.opens);
        EXPECT_EQ(corrupted, c.corrupted);
        bool refused = !c.opens && !*c.corrupted;
        EXPECT_EQ(errors.find("ERROR in Sound_create_stream(): Could not load sound file: " +
                              std::string(c.name) + ".(wav|ogg|mp3)\n") != std::string::npos,
                  refused)
            << errors;
    }
    EXPECT_FALSE(fifo.was_opened());
    // An absolute name that exists is refused too.
    std::string corrupted;
    EXPECT_EQ(Sound_create_stream(world.dir.file("outside").c_str(), &corrupted), nullptr);
}

TEST(MusicHook, file_check_tells_missing_from_empty)
{
    test::TempDir dir;
    std::string full = dir.write("full.wav", "x");
    std::string empty = dir.write("empty.wav", "");
    struct Case {
        std::string path;
        bool exists;
        bool corrupted;
    };
    for (const Case& c : {Case{full, true, false}, Case{dir.file("FULL.WAV"), true, false},
                          Case{empty, false, true}, Case{dir.file("none.wav"), false, false}}) {
        SCOPED_TRACE(c.path);
        bool corrupted = !c.corrupted;
        EXPECT_EQ(file_check(c.path.c_str(), &corrupted), c.exists);
        EXPECT_EQ(corrupted, c.corrupted);
    }
}

TEST(MusicHook, a_null_buffer_is_reported_and_left_alone)
{
    Game game;
    ApplicationInstance application(&game);
    testing::internal::CaptureStderr();
    myMusicPlayer(&application, nullptr, 64);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR in myMusicPlayer(): null music stream!!\n");
}

// A run of the music on the audio device in this process, its main thread
// checking for faults every 10 ms as a run's loop does after each frame,
// until ms have passed; then the run ends as usual.
void run_music(const char* text, int ms)
{
    test::OpenAudio audio;
    if (!audio.opened) std::exit(3);
    Game game;
    ApplicationInstance application(&game);
    install_music_hook(&application);
    application.play_music(text, 100, 0);
    for (int waited = 0; waited < ms; waited += 10) {
        SDL_Delay(10);
        check_music_fault(&application);
    }
    remove_music_hook(&application);
}

TEST(MusicHookDeathTest, missing_and_empty_tracks_end_as_the_program_expects)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    test::TempDir dir;
    test::WorkingDir here(dir.path());
    dir.write("sound/empty.wav", "");
    // A missing track is reported and silent; the run goes on to its end.
    EXPECT_EXIT(
        {
            run_music("nothere", 300);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "ERROR in Sound_create_stream\\(\\): Could not load sound file: nothere\\.\\(wav\\|ogg\\|mp3\\)");
    // An empty one ends the program from the main thread with status 1,
    // also when only the last buffer met it.
    EXPECT_EXIT(run_music("empty", 5000), testing::ExitedWithCode(1),
                "ERROR in file_check\\(\\): the file sound/empty\\.WAV is corrupted\\.\n");
    EXPECT_EXIT(
        {
            test::OpenAudio audio;
            Game game;
            ApplicationInstance application(&game);
            install_music_hook(&application);
            application.play_music("empty", 100, 0);
            SDL_Delay(200);
            remove_music_hook(&application);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "the file sound/empty\\.WAV is corrupted");
}

}  // namespace
}  // namespace qrv2
