#include "runtime/music.h"

#include "model/records/Game.h"
#include "runtime/ApplicationInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrv2 {
namespace {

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

}  // namespace
}  // namespace qrv2
