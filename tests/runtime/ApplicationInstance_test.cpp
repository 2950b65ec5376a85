#include "runtime/ApplicationInstance.h"

#include "model/records/Game.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"

#include <gtest/gtest.h>

namespace qrv2 {
namespace {

TEST(ApplicationInstance, takes_the_games_settings_out_of_its_variables)
{
    Game game;
    first_variable(game.application_variables, "fps")->set_int(50);
    first_variable(game.application_variables, "player_plane")->set_int(3);
    game.application_variables.append(new Variable("volume", 7));
    ApplicationInstance application(&game);

    EXPECT_EQ(application.fps, 50);
    EXPECT_EQ(application.player_plane, 3);
    EXPECT_EQ(application.screen_x, 640);
    EXPECT_EQ(application.screen_y, 480);
    EXPECT_EQ(application.sfx_atenuation_min, -1);
    EXPECT_EQ(application.state, 0);
    ASSERT_EQ(application.variables.length(), 1);
    EXPECT_TRUE(application.variables.get(0)->has_name("volume"));
    EXPECT_EQ(game.application_variables.length(), 9);  // the game keeps its own

    ASSERT_EQ(application.state_count(), 1);
    EXPECT_NE(application.state_scripts[0].get(), game.state_scripts[0].get());
    EXPECT_EQ(application.input_count, 1);
    EXPECT_EQ(application.input_states[0], &application.input);

    ASSERT_NE(application.game.get(), nullptr);
    EXPECT_EQ(application.game->application, &application);
    EXPECT_EQ(&application.game->generator(), &application.generator);
    EXPECT_EQ(&application.game->step_texts(), &application.step_texts);
    application.cycles = 4;
    EXPECT_EQ(application.game->cycle_count(), 4);
}

}  // namespace
}  // namespace qrv2
