// The music fields shared by the main thread and the audio thread. Also
// built alone with ThreadSanitizer (make test), which fails the run on any
// access of the two threads that the audio lock does not order.
#include "runtime/music.h"

#include "model/records/Game.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sound.h"
#include "tests/runtime/sound_media.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

TEST(MusicThreads, scripts_play_switch_and_stop_music_while_the_hook_decodes)
{
    test::TempDir dir;
    test::WorkingDir here(dir.path());
    // Tracks shorter than a mixer buffer, so that the hook switches
    // tracks within its calls too.
    dir.write("sound/a.wav", test::stereo_wav(test::constant_frames(700, 1000)));
    dir.write("sound/b.wav", test::stereo_wav(test::constant_frames(1500, -2000)));
    test::OpenAudio audio;
    ASSERT_TRUE(audio.opened);
    Game game;
    ApplicationInstance application(&game);
    install_music_hook(&application);

    const std::vector<std::function<void()>> changes = {
        [&] { application.play_music("a#Sb", 80, 1); },
        [&] { application.set_int_variable("music_volume", 130); },
        [&] { application.play_music("b#Ea", 100, 1); },
        // Ignored while b#Ea plays, obeyed once its list has ended.
        [&] { application.play_music("a", 100, 0); },
        [&] { application.clear_playlist(); },
        [&] { application.play_music("b#G0", 100, 2); },
        [&] { stop_music(&application); },
        [&] { application.set_int_variable("music_priority", 0); },
    };
    std::set<std::string> heard;
    for (int round = 0; round < 3; ++round) {
        for (const std::function<void()>& change : changes) {
            change();
            // Each change stands for about a mixer buffer and a half,
            // read all the while as scripts read it.
            for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < 70;) {
                const char* playing = nullptr;
                application.get_variable("music_playing", nullptr, &playing, nullptr);
                if (playing) heard.insert(playing);
                application.get_variable("music_volume", nullptr, nullptr, nullptr);
                application.step_texts.clear();
                SDL_Delay(2);
            }
        }
    }
    remove_music_hook(&application);
    EXPECT_EQ(heard, (std::set<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace qrv2
