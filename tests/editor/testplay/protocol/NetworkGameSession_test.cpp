#include "editor/testplay/protocol/NetworkGameSession.h"
#include "model/records/Interface.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/Viewport.h"
#include "runtime/world_hash.h"
#include "tests/editor/testplay/protocol/lock_step.h"
#include "tests/model/script/script_fixture.h"
#include "tests/runtime/character_level.h"
#include "tests/runtime/running_world.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrv2 {
namespace {

// A level with a floor, the hero type the players walk with their arrow
// keys, and a wanderer that a script moves by random numbers.
struct NetworkLevel : test::CharacterLevel {
    NetworkLevel()
    {
        wall(0, 160, 320, 32);
        ObjectType* wanderer = test::add_type(game, "wanderer", nullptr);
        wanderer->active = true;
        test::add_user_state(wanderer, {},
                             "WHILE ( TRUE ) { SEQ ( MOVE ( RANDOM ( INTEGER -300 , INTEGER 300 ) , "
                             "RANDOM ( INTEGER -100 , INTEGER 100 ) ) , PAUSE ( INTEGER 1 ) ) }");
        room->object_placements[0].append(new ObjectPlacement(160, 80, wanderer, &game, room, nullptr));
        // An interface whose script draws random numbers into the game.
        probe = new Interface("probe", &game);
        probe->script = test::tree<Action>(
            "WHILE ( TRUE ) { SEQ ( SET VARIABLE 3 luck = RANDOM ( INTEGER 0 , INTEGER 100000 ) , "
            "PAUSE ( INTEGER 1 ) ) }");
        game.interfaces.append(probe);
        game.game_variables.append(new Variable("luck", 0));
    }

    // One player per computer, id = computer id; the local one with a
    // viewport, the others as the lobby makes them.
    void add_players(Network& network, int computers, ObjectType* avatar_of_last)
    {
        for (int id = 0; id < computers; ++id) {
            Computer* computer = network.find_computer(id);
            auto* player = new Player{};
            player->id = id;
            player->avatar = id == computers - 1 ? avatar_of_last : hero;
            std::snprintf(player->name, sizeof player->name, "player %i", id);
            const int keys[8] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, 0, 0, 0};
            std::copy(keys, keys + 8, player->keys);
            player->room = room;
            player->map = map;
            player->zoom = 1.0f;
            if (computer == network.local) {
                player->w = 320;
                player->h = 240;
            }
            // As the lobby leaves them: every computer knows every player's
            // interface.
            if (id % 2 == 1) player->interface = probe;
            computer->players.append(player);
        }
    }

    Interface* probe;
};

using Session = test::LockStep<NetworkGameSession>;

std::unique_ptr<Session> start_session(NetworkLevel& level, int clients, const test::TempDir& dir,
                                       ObjectType* avatar_of_last)
{
    auto make = [&dir](Network* network, int id, std::unique_ptr<InputDevices> keys) {
        auto session = std::make_unique<NetworkGameSession>(network, 0, nullptr, std::move(keys));
        session->log_hashes(dir.file("hashes" + std::to_string(id)).c_str());
        return session;
    };
    return std::make_unique<Session>(
        clients, make, &level.game,
        [&](Network& network) { level.add_players(network, clients + 1, avatar_of_last); });
}

TEST(NetworkGameSession, every_computer_logs_the_same_world_over_a_thousand_cycles)
{
    for (int clients : {1, 2}) {
        SCOPED_TRACE(clients + 1);
        NetworkLevel level;
        test::TempDir dir;
        {
            std::unique_ptr<Session> session = start_session(level, clients, dir, level.hero);
            for (auto& computer : session->computers) ASSERT_TRUE(computer->is_started());
            for (int step = 0; step < 1010; ++step) {
                for (int id = 0; id <= clients; ++id) {
                    std::vector<int> held;
                    if ((step / (20 + 7 * id)) % 2) held.push_back(SDLK_RIGHT);
                    if ((step / (13 + id)) % 3 == 0) held.push_back(SDLK_LEFT);
                    if (step % (30 + id) == 0) held.push_back(SDLK_UP);
                    session->keys[id]->hold(held);
                }
                ASSERT_TRUE(session->step()) << session->computers[0]->failure();
            }
            // The players did move, each its own way.
            GameInstance& world = *session->computers[0]->game_instance;
            ASSERT_EQ(world.characters.length(), clients + 1);
            EXPECT_NE(world.characters.get(0)->x, world.characters.get(1)->x);
            // The probe's script drew its numbers into the game.
            int luck = 0;
            world.get_variable("luck", &luck, nullptr, nullptr);
            EXPECT_NE(luck, 0);
            // Each computer shows its own player only: in the probe's
            // viewport (odd ids), or in a game window of its own.
            for (int id = 0; id <= clients; ++id) {
                SCOPED_TRACE(id);
                NetworkGameSession& computer = *session->computers[id];
                int shown = 0;
                for (int v = 0; v < computer.game_instance->viewports.length(); ++v) {
                    Viewport* viewport = computer.game_instance->viewports.at(v);
                    if (viewport->rect.w == 0) continue;
                    ++shown;
                    ASSERT_TRUE(viewport->interface);
                    EXPECT_EQ(viewport->interface->definition == level.probe, id % 2 == 1);
                }
                EXPECT_EQ(shown, 1);
                EXPECT_EQ(computer.windows.count(), id % 2 == 0 ? 1 : 0);
            }
        }
        std::string server = test::TempDir::read(dir.file("hashes0"));
        EXPECT_GE(std::count(server.begin(), server.end(), '\n'), 1000);
        for (int id = 1; id <= clients; ++id) {
            std::string client = test::TempDir::read(dir.file("hashes" + std::to_string(id)));
            // A client may stop a few cycles short of the server.
            ASSERT_GE(client.size(), server.size() - 8 * 21);
            EXPECT_EQ(client, server.substr(0, client.size()));
        }
    }
}

TEST(NetworkGameSession, a_player_without_an_avatar_type_here_stops_the_start)
{
    NetworkLevel level;
    test::TempDir dir;
    std::unique_ptr<Session> session = start_session(level, 1, dir, nullptr);
    for (auto& computer : session->computers) {
        EXPECT_FALSE(computer->is_started());
        EXPECT_NE(computer->error().find("player 1"), std::string::npos) << computer->error();
    }
    // The lock step goes on harmlessly, but no game cycle runs.
    GameInstance& world = *session->computers[0]->game_instance;
    std::uint64_t before = world_hash(world);
    for (int step = 0; step < 20; ++step) session->step();
    EXPECT_GE(session->computers[0]->last_cycle, 5) << "cycles were agreed";
    EXPECT_EQ(world_hash(world), before);
}

}  // namespace
}  // namespace qrv2
