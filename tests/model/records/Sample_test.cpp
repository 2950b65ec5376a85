/*
 * Checks Sample, a named sound record. Its constructor and load find the sound file through a path
 * whose case and slashes may differ from the disk. load reads a quoted name and a quoted path,
 * save writes them back, and a file that fails to load is reported on standard error. The fixture
 * writes a valid WAV into a temporary folder and requires an open mixer. Tests that read files
 * move the working directory there. A FIFO at snd/pipe.wav shows that a path which is not a
 * regular file is never opened.
 */
#include "model/records/Sample.h"

#include "foundation/paths.h"

#include "tests/model/records/test_media.h"
#include "tests/support/TempDir.h"
#include "tests/support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::TempDir;
using test::WorkingDir;

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fails the fixture at once if the mixer did not open, since the loading checks need it.
        ASSERT_TRUE(audio.opened) << Mix_GetError();
        dir.write("snd/boom.wav", test::wav_bytes());
    }

    TempDir dir;
    test::AudioGuard audio;
};

TEST_F(SampleTest, construction_loads_the_sound_also_from_a_path_in_another_case)
{
    WorkingDir cwd(dir.path());
    struct Case {
        const char* path;
        bool loads;
    };
    // A path with capitals and backslashes still finds snd/boom.wav, while the stored path stays
    // exactly as given.
    const Case cases[] = {
        {"snd/boom.wav", true},
        {"SND\\Boom.WAV", true},
        {"snd/none.wav", false},
        {"snd/pipe.wav", false},  // a FIFO, never waited on
        {nullptr, false},
    };
    test::WatchedFifo fifo(dir.file("snd/pipe.wav"));
    ASSERT_TRUE(fifo.is_made());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        Sample sample("boom", c.path);
        EXPECT_STREQ(sample.name, "boom");
        if (c.path) EXPECT_STREQ(sample.path, c.path);
        else EXPECT_EQ(sample.path, nullptr);
        EXPECT_EQ(sample.sound != nullptr, c.loads);
    }
    EXPECT_FALSE(fifo.was_opened());
}

TEST_F(SampleTest, load_reads_the_two_quoted_lines)
{
    WorkingDir cwd(dir.path());
    struct Case {
        const char* name;
        const char* text;
        bool result;
        const char* sample_name;  // null: none
        const char* path;
        bool sound;
    };
    const Case cases[] = {
        {"plain", "\"boom\"\n\"snd/boom.wav\"\n", true, "boom", "snd/boom.wav", true},
        {"backslashes and capitals", "\"Boom\"\n\"SND\\\\Boom.wav\"\n", true, "Boom",
         "SND\\Boom.wav", true},
        {"empty path", "\"a\"\n\"\"\n", true, "a", "", false},
        {"blanks and quotes", "\"big \\\"bang\\\"\"\n\"snd/no such.wav\"\n", true,
         "big \"bang\"", "snd/no such.wav", false},
        {"no path", "\"a\"\n", false, "a", nullptr, false},
        {"nothing", "\n", false, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* in = std::fopen(dir.write("record.txt", c.text).c_str(), "rb");
        Sample sample;
        EXPECT_EQ(sample.load(in), c.result);
        std::fclose(in);
        if (c.sample_name) EXPECT_STREQ(sample.name, c.sample_name);
        else EXPECT_EQ(sample.name, nullptr);
        if (c.path) EXPECT_STREQ(sample.path, c.path);
        else EXPECT_EQ(sample.path, nullptr);
        EXPECT_EQ(sample.sound != nullptr, c.sound);
    }
}

// A game file's load hands its listing on: the sound is looked for in it
// alone, and a listing that does not hold the file leaves the sample silent
// though the disk has it.
TEST_F(SampleTest, load_finds_the_sound_through_the_listing_it_is_given)
{
    WorkingDir cwd(dir.path());
    struct Case {
        const char* name;
        std::map<std::string, std::vector<std::string>> folders;
        bool sound;
    };
    // Keys are folders relative to the working directory, with "" as its root, each mapped to its
    // entries. load succeeds in every case; only whether a sound is found differs.
    const Case cases[] = {
        {"holds the file", {{"", {"snd"}}, {"snd", {"boom.wav"}}}, true},
        {"holds the folder only", {{"", {"snd"}}, {"snd", {}}}, false},
        {"holds nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderListing listing(c.folders);
        const std::string record = dir.write("record.txt", "\"boom\"\n\"snd/boom.wav\"\n");
        std::FILE* in = std::fopen(record.c_str(), "rb");
        Sample sample;
        EXPECT_TRUE(sample.load(in, &listing));
        std::fclose(in);
        EXPECT_EQ(sample.sound != nullptr, c.sound);
    }
}

TEST_F(SampleTest, save_writes_what_load_reads_back)
{
    WorkingDir cwd(dir.path());
    Sample original("big \"bang\" \\ 2", "SND\\Boom.wav");
    Sample nameless;
    std::FILE* out = std::fopen(dir.file("saved.txt").c_str(), "wb");
    EXPECT_TRUE(original.save(out));
    EXPECT_TRUE(nameless.save(out));
    std::fclose(out);
    // Quotes and backslashes are escaped on save, and a default sample saves as two empty quoted
    // lines.
    EXPECT_EQ(TempDir::read(dir.file("saved.txt")),
              "\"big \\\"bang\\\" \\\\ 2\"\n\"SND\\\\Boom.wav\"\n\"\"\n\"\"\n");

    std::FILE* in = std::fopen(dir.file("saved.txt").c_str(), "rb");
    Sample first, second;
    // Two records written back to back read back in order from the same stream.
    EXPECT_TRUE(first.load(in));
    EXPECT_TRUE(second.load(in));
    std::fclose(in);
    EXPECT_STREQ(first.name, original.name);
    EXPECT_STREQ(first.path, original.path);
    EXPECT_NE(first.sound, nullptr);
    EXPECT_STREQ(second.name, "");
    EXPECT_STREQ(second.path, "");
}

TEST_F(SampleTest, names_are_found_exactly_and_can_be_changed)
{
    Sample sample("Jump", nullptr);
    EXPECT_TRUE(sample.has_name("Jump"));
    EXPECT_FALSE(sample.has_name("jump"));
    EXPECT_FALSE(sample.has_name(nullptr));
    sample.rename(sample.name);  // renaming to its own text is safe
    EXPECT_STREQ(sample.name, "Jump");
    sample.rename("Land");
    EXPECT_TRUE(sample.has_name("Land"));
    // A default sample has no name, so even the empty string does not match it.
    EXPECT_FALSE(Sample().has_name(""));
}

// A sound that does not load is named once on the standard error stream,
// as the game writes it and as it was looked for; one that loads, a sample
// without a file and a mixer that is not open say nothing.
TEST_F(SampleTest, a_sound_that_does_not_load_is_named_as_written_and_as_looked_for)
{
    WorkingDir cwd(dir.path());
    dir.write("snd/broken.wav", "not a sound");
    test::WatchedFifo fifo(dir.file("snd/pipe.wav"));
    ASSERT_TRUE(fifo.is_made());
    struct Case {
        const char* name;
        const char* record;  // of the game file; none: the editor's form of the path
        const char* path;
        const char* said;
    };
    // The first path in each message is the record's text and the second is the file actually
    // tried. A name found on disk in another case shows its disk spelling. A name not found stays
    // as written, backslashes included. A control byte prints as '?' in both.
    const Case cases[] = {
        {"missing", "\"a\"\n\"Snd\\\\None.WAV\"\n", nullptr,
         "The sound file Snd\\None.WAV does not load (looked for Snd\\None.WAV).\n"},
        {"not a sound", "\"a\"\n\"SND/Broken.wav\"\n", nullptr,
         "The sound file SND/Broken.wav does not load (looked for snd/broken.wav).\n"},
        {"a FIFO, never waited on", "\"a\"\n\"snd/pipe.wav\"\n", nullptr,
         "The sound file snd/pipe.wav does not load (looked for snd/pipe.wav).\n"},
        {"a control byte in its name", "\"a\"\n\"snd/g\x01one.wav\"\n", nullptr,
         "The sound file snd/g?one.wav does not load (looked for snd/g?one.wav).\n"},
        {"missing, in the editor", nullptr, "snd/gone.wav",
         "The sound file snd/gone.wav does not load (looked for snd/gone.wav).\n"},
        {"loads", "\"a\"\n\"Snd\\\\Boom.wav\"\n", nullptr, ""},
        {"no file named", "\"a\"\n\"\"\n", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        if (c.record) {
            std::FILE* in = std::fopen(dir.write("record.txt", c.record).c_str(), "rb");
            Sample sample;
            EXPECT_TRUE(sample.load(in));
            std::fclose(in);
        } else {
            Sample sample("a", c.path);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
    EXPECT_FALSE(fifo.was_opened());

    // With the mixer closed, a sample whose file is missing writes nothing to standard error.
    Mix_CloseAudio();
    testing::internal::CaptureStderr();
    { Sample unheard("a", "snd/gone.wav"); }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Reopens the mixer so that the state SetUp asserted holds again.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 512), 0);
}

}  // namespace
}  // namespace qrv2
