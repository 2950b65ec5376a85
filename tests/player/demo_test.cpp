// The demo game played without a window by a recorded input sequence: the
// hero reaches a gem, and two runs step the same world.
#include "model/records/Game.h"
#include "model/records/game_file.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/world_hash.h"
#include "tests/player/demo_recording.h"
#include "tests/model/records/test_media.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace qrv2 {
namespace {

const std::vector<test::Held>& recording = test::demo_recording;

struct DemoRun {
    int score = 0;       // the best score seen
    int score_cycle = -1;  // when it was first reached
    std::vector<std::uint64_t> hashes;  // every 100 cycles
    int cycles = 0;
    bool ended = false;
};

// Plays the loaded demo from its start. Both runs share one loaded game:
// placement ids count over the whole program, so a second load would number
// the same placements differently.
DemoRun play_demo(Game* game, int cycles)
{
    DemoRun run;
    ApplicationInstance application(game);
    size_t next = 0;
    std::vector<int> held;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        while (next < recording.size() && recording[next].from == cycle) held = recording[next++].keys;
        // The state polling would give: the keys held now over the ones before.
        for (int code = 0; code < SDLK_LAST; ++code) {
            bool now = false;
            for (int key : held) now = now || key == code;
            application.input.set_key(code, now, application.input.current(code));
        }
        if (!application.step(false)) {
            run.ended = true;
            break;
        }
        if (cycle % 100 == 99) run.hashes.push_back(world_hash(*application.game));
        int score = 0;
        application.game->get_variable("score", &score, nullptr, nullptr);
        if (score > run.score) {
            run.score = score;
            run.score_cycle = cycle;
        }
    }
    run.cycles = application.cycles;
    return run;
}

TEST(Demo, a_recorded_play_reaches_a_gem_and_runs_the_same_twice)
{
    test::VideoGuard video;
    test::WorkingDir here(QRV2_DEMO_DIR);
    std::unique_ptr<Game> game = load_game_file("demo.qv2");
    ASSERT_NE(game, nullptr) << "the demo does not load";
    DemoRun first = play_demo(game.get(), 3000);
    EXPECT_FALSE(first.ended);
    EXPECT_EQ(first.cycles, 3000);
    EXPECT_GE(first.score, 10);  // at least one gem
    EXPECT_GT(first.score_cycle, 40);
    DemoRun second = play_demo(game.get(), 3000);
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.score_cycle, first.score_cycle);
}

}  // namespace
}  // namespace qrv2
