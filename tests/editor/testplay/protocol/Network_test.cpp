/*
 * Tests the bookkeeping of a Network: what a fresh one holds, which computer and player ids it
 * hands out, how it finds and counts computers and players as a server and as a client, what
 * close() leaves behind, and that destroying it breaks its connections. Most tests build the
 * network by hand: a server points `server` at `local`, while a client gets its server through
 * set_remote_server and appends `local` to `computers` as the lobby does. The last test uses real
 * loopback sockets from lobby_network instead.
 */
#include "editor/testplay/protocol/Network.h"
#include "tests/editor/testplay/protocol/lock_step.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qrv2 {
namespace {

// Appends a bare player with only its id set; the pointer is returned so tests can compare it with
// what the lookups find.
Player* add_player(Computer* computer, int id)
{
    Player* player = new Player{};
    player->id = id;
    computer->players.append(player);
    return player;
}

// A computer holding `players` players numbered on from players_from; for example new_computer(2,
// 3, 3) holds players 3, 4 and 5.
Computer* new_computer(int id, int players_from, int players)
{
    Computer* computer = new Computer;
    computer->id = id;
    for (int i = 0; i < players; i++) add_player(computer, players_from + i);
    return computer;
}

TEST(Network, starts_with_the_local_computer_alone)
{
    Network network(nullptr);
    EXPECT_EQ(network.local->id, -1);
    EXPECT_STREQ(network.local->name, "my_computer");
    EXPECT_STREQ(network.local->address, "");
    EXPECT_TRUE(network.computers.is_empty());
    EXPECT_EQ(network.server, nullptr);
    EXPECT_EQ(network.port, 32123);
    EXPECT_EQ(network.hardware_render, 0);
    EXPECT_EQ(network.width, 640);
    EXPECT_EQ(network.height, 480);
    EXPECT_EQ(network.player_count(), 0);
    EXPECT_EQ(network.local_player_count(), 0);
    EXPECT_EQ(network.free_computer_id(), 0);
    EXPECT_EQ(network.free_player_id(), 0);
}

TEST(Network, hands_out_the_lowest_free_ids)
{
    struct Case {
        const char* name;
        std::vector<int> player_ids;
        int free_player;
    };
    // Order in the list does not matter ("dense" is 1, 0, 2 and gives 3), and players still at -1
    // leave 0 free.
    const Case cases[] = {
        {"none", {}, 0},
        {"gap at 2", {0, 1, 3}, 2},
        {"unnumbered players block nothing", {-1, -1}, 0},
        {"dense", {1, 0, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Network network(nullptr);
        for (int id : c.player_ids) add_player(network.local, id);
        EXPECT_EQ(network.free_player_id(), c.free_player);
    }

    // The server is counted through `server` even though it is not in `computers`: with 0 there
    // and 2 in the list, 1 is the lowest free computer id.
    Network network(nullptr);
    network.local->id = 0;
    network.server = network.local;
    network.computers.append(new_computer(2, 0, 0));
    EXPECT_EQ(network.free_computer_id(), 1);
}

TEST(Network, finds_the_server_itself_through_server)
{
    Network network(nullptr);
    network.local->id = 0;
    network.server = network.local;
    // One client, id 1, holding player 2, while the server itself holds players 0 and 1, so three
    // players in all.
    Computer* client = new_computer(1, 2, 1);
    network.computers.append(client);
    add_player(network.local, 0);
    add_player(network.local, 1);

    EXPECT_EQ(network.find_computer(0), network.local);
    EXPECT_EQ(network.find_computer(1), client);
    EXPECT_EQ(network.find_computer(2), nullptr);
    EXPECT_EQ(network.find_player(2), client->players.at(0));
    EXPECT_EQ(network.find_player(1), network.local->players.at(1));
    EXPECT_EQ(network.player_count(), 3);
}

TEST(Network, client_finds_and_counts_itself_once_through_the_list)
{
    Network network(nullptr);
    // On a client the server is a remote Computer holding players 0 and 1, and `local` appears in
    // `computers` as well.
    network.set_remote_server(std::unique_ptr<Computer>(new_computer(0, 0, 2)));
    network.local->id = 1;
    add_player(network.local, 2);
    network.computers.append(network.local);
    network.computers.append(new_computer(2, 3, 3));

    EXPECT_EQ(network.find_computer(1), network.local);
    EXPECT_EQ(network.find_computer(0), network.server);
    // 2 on the server, 1 local and 3 on computer 2 make 6: `local` counts once although it is
    // reachable both as `local` and through the list.
    EXPECT_EQ(network.player_count(), 6);
    EXPECT_EQ(network.local_player_count(), 1);
    // Computer ids 0, 1 and 2 and player ids 0 to 5 are taken, so the next free ones are 3 and 6.
    EXPECT_EQ(network.free_computer_id(), 3);
    EXPECT_EQ(network.free_player_id(), 6);
}

TEST(Network, closing_leaves_the_local_players_unnumbered)
{
    Network network(nullptr);
    network.set_remote_server(std::unique_ptr<Computer>(new_computer(0, 0, 1)));
    network.local->id = 1;
    add_player(network.local, 1);
    add_player(network.local, 2);
    network.computers.append(network.local);
    network.computers.append(new_computer(2, 3, 1));

    network.close();

    // After close the local players stay and are still counted, but they are renumbered to -1, so
    // they block no id and player id 0 is free again.
    EXPECT_EQ(network.local->id, -1);
    EXPECT_EQ(network.server, nullptr);
    EXPECT_TRUE(network.computers.is_empty());
    ASSERT_EQ(network.local_player_count(), 2);
    EXPECT_EQ(network.local->players.at(0)->id, -1);
    EXPECT_EQ(network.local->players.at(1)->id, -1);
    EXPECT_EQ(network.player_count(), 2);
    EXPECT_EQ(network.find_computer(1), nullptr);
    EXPECT_EQ(network.free_player_id(), 0);
}

// Going without close() closes as close() does: the other ends see their
// connections end, a client's to its server as well as the server's own.
TEST(Network, a_network_that_goes_closes_its_connections)
{
    test::Loopback net(2);
    auto server = test::lobby_network(net, 2, 0, nullptr);
    auto leaving = test::lobby_network(net, 2, 1, nullptr);
    auto staying = test::lobby_network(net, 2, 2, nullptr);
    MessageReceiver at_server, at_client;

    // The leaving client's Network is destroyed without close(); the server's end of that
    // connection must read as broken.
    leaving.reset();
    EXPECT_EQ(test::Loopback::receive(server->find_computer(1)->socket.get(), &at_server),
              MessageReceiver::BROKEN);
    server.reset();
    EXPECT_EQ(test::Loopback::receive(staying->socket.get(), &at_client), MessageReceiver::BROKEN);
}

}  // namespace
}  // namespace qrv2
