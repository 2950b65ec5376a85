// The demo in a real window on a private X server, played through the
// player's own loop by recorded keys on a clock the test drives: two runs
// show the same frames. Skipped, saying why, where Xvfb or the X tools are
// missing.
#include "model/records/Game.h"
#include "model/records/game_file.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sdl_start.h"
#include "tests/player/demo_recording.h"
#include "tests/player/xvfb_display.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

constexpr int seconds = 10;
constexpr int frames_per_hash = 25;

// FNV-1a over the red, green and blue of every pixel.
std::uint64_t pixel_hash(const test::Screenshot& shot)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const test::Rgba& pixel : shot.pixels)
        for (int channel : {pixel.r, pixel.g, pixel.b}) {
            hash ^= static_cast<std::uint64_t>(channel);
            hash *= 1099511628211ull;
        }
    return hash;
}

// Runs the loaded demo for ten seconds at its 25 steps a second and answers
// the hashes of the window's pixels at every 25th frame. The clock moves by
// one step at every read, so that each pass runs one step and draws one
// frame; the recorded keys of a step are held before its pass.
std::vector<std::uint64_t> play_in_window(const test::XvfbDisplay& display,
                                          const std::string& window, Game* game)
{
    auto devices = std::make_unique<test::HeldKeys>();
    test::HeldKeys* keys = devices.get();
    ApplicationInstance application(game, std::move(devices));
    const int step = application.step_length();
    const int last_frame = seconds * 1000 / step;
    std::vector<std::uint64_t> hashes;
    int reads = 0;
    size_t next = 0;
    application.clock = [&]() -> Uint32 {
        // Read r comes after frame r - 1 and before the step of cycle r - 1.
        const int frame = reads++ - 1;
        if (frame > 0 && frame <= last_frame && frame % frames_per_hash == 0)
            hashes.push_back(pixel_hash(test::take_screenshot(display, window)));
        if (frame >= last_frame) {
            if (frame == last_frame) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            return static_cast<Uint32>(step * last_frame);  // no step after the last frame
        }
        const int cycle = frame < 0 ? 0 : frame;
        while (next < test::demo_recording.size() && test::demo_recording[next].from <= cycle)
            keys->hold(test::demo_recording[next++].keys);
        return static_cast<Uint32>(step * (frame + 1));
    };
    RunStatistics statistics;
    application.run(statistics);
    return hashes;
}

TEST(DemoWindow, ten_seconds_of_recorded_play_show_the_same_frames_in_two_runs)
{
    std::unique_ptr<test::XvfbDisplay> display;
    std::string skip = test::start_x_display(&display);
    if (!skip.empty()) GTEST_SKIP() << skip;
    // This process opens the window, on the private server.
    setenv("DISPLAY", display->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    test::WorkingDir here(QRV2_DEMO_DIR);
    testing::internal::CaptureStderr();  // the audio report
    SDL_Surface* screen = init_sdl(player_settings, 0);
    std::string report = testing::internal::GetCapturedStderr();
    ASSERT_NE(screen, nullptr) << report;
    struct Shutdown {
        ~Shutdown() { shutdown_sdl(); }
    } shutdown;
    // Mapped by now: the window's pixels are those of every flip.
    const std::string window = display->wait_for_window("Qrv2 engine");
    ASSERT_FALSE(window.empty());
    // Both runs share one loaded game, as the demo's other test explains.
    std::unique_ptr<Game> game = load_game_file("default.qv2");
    ASSERT_NE(game, nullptr) << "the demo does not load";
    std::vector<std::uint64_t> first = play_in_window(*display, window, game.get());
    std::vector<std::uint64_t> second = play_in_window(*display, window, game.get());
    EXPECT_EQ(first.size(), static_cast<size_t>(seconds));
    EXPECT_EQ(second, first);
    // The hero moves: the frames are not all alike.
    EXPECT_GE(std::set<std::uint64_t>(first.begin(), first.end()).size(), 4u);
}

}  // namespace
}  // namespace qrv2
