// The server's and the client's lobby machines talking over loopback.
#include "editor/testplay/lobby_lines.h"
#include "foundation/text.h"
#include "tests/editor/testplay/lobby_fixture.h"
#include "editor/testplay/protocol/socket_io.h"
#include "tests/editor/testplay/protocol/lock_step.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <ostream>
#include <set>

namespace qrv2 {
namespace {

using test::LobbyTest;
using test::RawPeer;
using test::TestPlayGame;

// The computers a network knows, as "id:name:player ids".
std::vector<std::string> known(const Network& network)
{
    std::vector<std::string> out;
    for (int id = 0; id < 8; ++id) {
        const Computer* computer = network.find_computer(id);
        if (!computer) continue;
        std::string text = std::to_string(id) + ":" + computer->name + ":";
        for (int i = 0; i < computer->players.length(); ++i)
            text += std::to_string(computer->players.at(i)->id) + " ";
        out.push_back(text);
    }
    return out;
}

// A playable player block (hero on level one at 1, 2), changed as a case
// needs.
std::vector<std::uint8_t> player_bytes(int id, const std::function<void(PlayerBlock&)>& change = nullptr)
{
    PlayerBlock fake;
    fake.id = static_cast<std::uint16_t>(id);
    std::strcpy(fake.avatar, "hero");
    std::strcpy(fake.map, "level one");
    fake.column = 1;
    fake.row = 2;
    if (change) change(fake);
    std::vector<std::uint8_t> bytes(player_block_size);
    encode_player_block(fake, bytes.data());
    return bytes;
}

std::vector<std::uint8_t> join_words(std::uint32_t low, std::uint32_t high)
{
    std::vector<std::uint8_t> words(join_request_size);
    encode_join_request(low, high, words.data());
    return words;
}

TEST_F(LobbyTest, three_computers_learn_each_other_under_the_same_ids)
{
    std::strcpy(server->network.local->name, "host");
    server->network.local->players.at(1)->interface = world.panel;
    int first = add_client({"ann", "bob"});
    std::strcpy(clients[first]->network.local->name, "first");
    clients[first]->network.local->players.at(1)->interface = world.panel;
    join(first, 1);
    int second = add_client({"cid"});
    std::strcpy(clients[second]->network.local->name, "second");
    join(second, 2);
    // Ids in join order; player ids granted in order, the server's first.
    std::vector<std::string> expected = {"0:host:0 1 ", "1:first:2 3 ", "2:second:4 "};
    EXPECT_EQ(known(server->network), expected);
    // The clients hear of each other through the server.
    step_until([&] {
        const Player* bob = clients[second]->network.find_player(3);
        return known(clients[first]->network) == expected &&
               known(clients[second]->network) == expected && bob && bob->interface;
    });
    EXPECT_EQ(known(clients[first]->network), expected);
    EXPECT_EQ(known(clients[second]->network), expected);

    // Remote players as the blocks give them: name, avatar, keys, start
    // room; the interface when they have one, so that every computer runs
    // it; no viewport.
    const Player* bob = clients[second]->network.find_player(3);
    ASSERT_NE(bob, nullptr);
    EXPECT_STREQ(bob->name, "bob");
    EXPECT_EQ(bob->avatar, world.hero);
    EXPECT_EQ(bob->room, world.room);
    EXPECT_EQ(bob->map, world.map);
    EXPECT_EQ(bob->keys[5], SDLK_m);
    EXPECT_EQ(bob->w, 0);
    EXPECT_EQ(bob->interface, world.panel);
    EXPECT_EQ(clients[second]->network.find_player(2)->interface, nullptr) << "ann has none";
    EXPECT_EQ(clients[second]->network.find_player(1)->interface, world.panel) << "the host's";
    EXPECT_EQ(server->network.find_player(3)->interface, world.panel);

    // The list lines on each side (no font: nothing is cut).
    EXPECT_EQ(computer_list_lines(server->network, nullptr, 1000),
              (std::vector<std::string>{"host (LOCAL SERVER)", "first", "second"}));
    EXPECT_EQ(computer_list_lines(clients[second]->network, nullptr, 1000),
              (std::vector<std::string>{"second (LOCAL)", "host (SERVER)", "first"}));

    // The details of a client seen from the server, its address from its
    // connection.
    Computer* seen = server->network.find_computer(1);
    std::vector<PlacedLine> lines = computer_detail_lines(server->network, *seen, nullptr, 1000);
    std::vector<std::string> texts;
    for (const PlacedLine& line : lines) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "NAME: first", "ADDRESS: 127.0.0.1", "GAME ID: 305419896,4000000000",
                         "LVK_ID: 1", "PLAYERS:", "N:\t\"ann\", AVT: \"hero\", ID: 2",
                         "   MAP: \"level one\"", "   ROOM: 1,2", "N:\t\"bob\", AVT: \"hero\", ID: 3",
                         "   MAP: \"level one\"", "   ROOM: 1,2"}));
    EXPECT_EQ(lines[0].x, 160);
    EXPECT_EQ(lines[0].y, 70);
    EXPECT_EQ(lines[5].x, 170);
    EXPECT_EQ(lines[5].y, 120);
    EXPECT_EQ(lines.back().y, 170);
}

TEST_F(LobbyTest, refused_joins_end_the_clients_network)
{
    TestPlayGame other;
    other.game.id_low = 4000000001u;
    int foreign = add_client({"x"}, &other.game);
    ASSERT_TRUE(step_until([&] { return !results[foreign]; }));
    EXPECT_EQ(lobbies[foreign]->failure(), "Network connection finalized");
    EXPECT_EQ(server->network.computers.length(), 0);

    // The bound, lowered: the second client is one too many.
    server_lobby->max_clients = 1;
    int first = add_client({"a"});
    join(first, 1);
    int second = add_client({"b"});
    ASSERT_TRUE(step_until([&] { return !results[second]; }));
    EXPECT_EQ(lobbies[second]->failure(), "Network connection finalized");
    EXPECT_TRUE(step_until([&] { return joined(first) && server_idle_with(1); }, 5));
}

TEST_F(LobbyTest, players_that_cannot_be_made_here_are_a_map_error)
{
    // The client's game has the same identity but lacks the map.
    TestPlayGame lacking;
    lacking.map->name[0] = 'X';
    int client = add_client({"a"}, &lacking.game);
    ASSERT_TRUE(step_until([&] { return !results[client]; }));
    EXPECT_EQ(lobbies[client]->failure(), "Network connection finalized: Map error");
    clients[client]->network.close();
    ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));

    // A map name too long for its field travels cut, and is not found.
    free_text(world.map->name);
    world.map->name = copy_text(std::string(85, 'm').c_str());
    client = add_client({"a"});
    ASSERT_TRUE(step_until([&] { return !results[client]; }));
    EXPECT_EQ(lobbies[client]->failure(), "Network connection finalized: Map error");
    clients[client]->network.close();
    ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
    free_text(world.map->name);
    world.map->name = copy_text("level one");

    // A server player whose avatar type is no character here.
    avatars.remove_item(world.hero);
    client = add_client({"a"});
    ASSERT_TRUE(step_until([&] { return !results[client]; }));
    EXPECT_EQ(lobbies[client]->failure(), "Network connection finalized: Map error");
}

TEST_F(LobbyTest, silent_newcomer_is_dropped_after_its_allowance)
{
    int client = add_client({"a"});
    join(client, 1);
    RawPeer stranger(port);
    ASSERT_TRUE(stranger.send({MSG_JOIN_REQUEST, 0}, join_words(world.game.id_low, world.game.id_high)));
    ASSERT_TRUE(step_until([&] { return server_lobby->state == ServerLobby::RECEIVE; }));
    EXPECT_EQ(server->network.computers.length(), 2);
    clock.now += 1000;
    run(5);
    EXPECT_EQ(server_lobby->state, ServerLobby::RECEIVE) << "1000 ms are allowed";
    clock.now += 1;
    EXPECT_TRUE(step_until([&] { return server_idle_with(1); }));
    EXPECT_TRUE(joined(client));
}

// Connections that misbehave close themselves only: the joined client stays.
TEST_F(LobbyTest, hostile_connections_close_only_themselves)
{
    int client = add_client({"a"});
    join(client, 1);
    const std::vector<std::uint8_t> good_join = join_words(world.game.id_low, world.game.id_high);
    std::vector<std::uint8_t> foreign_name(name_field_size, 'z');
    // A playable player of the stranger's (id 2), changed as a case needs.
    auto block = [](const std::function<void(PlayerBlock&)>& change) { return player_bytes(7, change); };

    struct Case {
        const char* name;
        std::vector<std::uint8_t> first_bytes;  // raw, before any message
        bool join = false;                      // then a good join request
        MessageHeader after{};                  // then this message, once introduced
        std::vector<std::uint8_t> payload;
        Uint32 wait = 0;                        // clock ms until it is dropped
    };
    const Case cases[] = {
        {"sends nothing", {}, false, {}, {}, 1001},
        {"sends 3 bytes", {0, 0, 0}, false, {}, {}, 1001},
        {"sends garbage", {0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4}, false, {}, {}, 0},
        {"foreign join", [] {
             std::vector<std::uint8_t> bytes(4 + join_request_size);
             encode_header({MSG_JOIN_REQUEST, 0}, bytes.data());
             encode_join_request(1, 2, bytes.data() + 4);
             return bytes;
         }(), false, {}, {}, 0},
        {"names the joined client", {}, true, {MSG_COMPUTER_NAME, 1}, foreign_name, 0},
        {"gives the joined client a player", {}, true, {MSG_PLAYER_DATA, 1},
         block([](PlayerBlock&) {}), 0},
        {"repeats a known player", {}, true, {MSG_PLAYER_DATA, 2},
         block([](PlayerBlock& b) { b.id = 0; }), 0},  // the server's first player
        {"player on an unknown map", {}, true, {MSG_PLAYER_DATA, 2},
         block([](PlayerBlock& b) { std::strcpy(b.map, "nowhere"); }), 0},
        {"player of no character type", {}, true, {MSG_PLAYER_DATA, 2},
         block([](PlayerBlock& b) { std::strcpy(b.avatar, "rock"); }), 0},
        {"cut message", {}, true, {MSG_PLAYER_DATA, 2}, std::vector<std::uint8_t>(100), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stranger = std::make_unique<RawPeer>(port);
        ASSERT_TRUE(stranger->is_open());
        if (!c.first_bytes.empty()) {
            ASSERT_TRUE(stranger->send_bytes(c.first_bytes));
        }
        if (c.join) {
            ASSERT_TRUE(stranger->send({MSG_JOIN_REQUEST, 0}, good_join));
            // The server's introduction ends with its data end.
            ASSERT_TRUE(step_until([&] { return stranger->poll() == MSG_COMPUTER_DATA_END; }));
            ASSERT_EQ(server->network.computers.length(), 2);
            if (c.payload.size() == player_block_size || c.payload.size() == name_field_size)
                ASSERT_TRUE(stranger->send(c.after, c.payload));
            else {
                std::vector<std::uint8_t> bytes(4);
                encode_header(c.after, bytes.data());
                bytes.insert(bytes.end(), c.payload.begin(), c.payload.end());
                ASSERT_TRUE(stranger->send_bytes(bytes));
                stranger.reset();  // the rest never comes
            }
        }
        if (c.wait) {
            run(20);
            clock.now += c.wait;
        }
        EXPECT_TRUE(step_until([&] {
            if (stranger) stranger->poll();
            return (!stranger || stranger->closed) && server_idle_with(1);
        })) << "server state " << server_lobby->state;
        EXPECT_TRUE(joined(client));
        EXPECT_TRUE(results[client]);
        EXPECT_EQ(known(clients[client]->network).size(), 2u) << "nobody else was announced";
    }
    // The client still joins sessions: the server's announcement reaches it.
    ASSERT_TRUE(send_message(server->network.computers.at(0)->socket.get(), {MSG_SESSION_START, 0}));
    EXPECT_TRUE(step_until([&] { return lobbies[client]->state == ClientLobby::SESSION; }));
}

// A newcomer that takes too long over its introduction, or asks for more
// than it may, is dropped; the joined client stays and honest joins go on.
TEST_F(LobbyTest, newcomer_that_holds_the_lobby_is_dropped)
{
    int client = add_client({"a"});
    join(client, 1);
    // The answer to a player id request.
    auto granted = [this](RawPeer& stranger) {
        int got = -1;
        step_until([&] {
            if (stranger.poll() == MSG_PLAYER_ID_GRANTED) got = stranger.receiver.header().argument;
            return got >= 0;
        });
        return got;
    };
    struct Case {
        const char* name;
        std::function<void(RawPeer&)> act;  // the stranger is id 2 and introduced
    };
    const Case cases[] = {
        {"asks for more players than a computer brings",
         [&](RawPeer& stranger) {
             for (int i = 0; i <= server_lobby->max_players; ++i) {
                 stranger.send({MSG_PLAYER_ID_REQUEST, 0});
                 if (granted(stranger) < 0) break;
             }
         }},
        {"asks for a player id every half second",
         [&](RawPeer& stranger) {
             for (int i = 0; i < 30 && !stranger.closed; ++i) {
                 stranger.send({MSG_PLAYER_ID_REQUEST, 0});
                 granted(stranger);
                 clock.now += 500;
             }
         }},
        {"claims a player id it was not granted",
         [&](RawPeer& stranger) {
             stranger.send({MSG_PLAYER_ID_REQUEST, 0});
             stranger.send({MSG_PLAYER_DATA, 2}, player_bytes(granted(stranger) + 1));
         }},
        {"uses a granted id twice",
         [&](RawPeer& stranger) {
             stranger.send({MSG_PLAYER_ID_REQUEST, 0});
             int id = granted(stranger);
             stranger.send({MSG_PLAYER_DATA, 2}, player_bytes(id));
             stranger.send({MSG_PLAYER_DATA, 2}, player_bytes(id));
         }},
        {"names an interface this game lacks",
         [&](RawPeer& stranger) {
             stranger.send({MSG_PLAYER_ID_REQUEST, 0});
             int id = granted(stranger);
             stranger.send({MSG_PLAYER_DATA, 2}, player_bytes(id));
             std::vector<std::uint8_t> named(player_interface_size);
             encode_player_interface(static_cast<std::uint16_t>(id), "nowhere", named.data());
             stranger.send({MSG_PLAYER_INTERFACE, 2}, named);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer stranger(port);
        ASSERT_TRUE(stranger.send({MSG_JOIN_REQUEST, 0}, join_words(world.game.id_low, world.game.id_high)));
        ASSERT_TRUE(step_until([&] { return stranger.poll() == MSG_COMPUTER_DATA_END; }));
        c.act(stranger);
        EXPECT_TRUE(step_until([&] {
            stranger.poll();
            return stranger.closed && server_idle_with(1);
        })) << "server state " << server_lobby->state;
        EXPECT_TRUE(joined(client));
        EXPECT_EQ(server->network.player_count(), 3) << "the server's two and the client's";
    }
    int second = add_client({"b"});
    join(second, 2);
}

// A client whose id request went unanswered for a second asks again: the
// server then has two requests before any player block, and each gets an id
// of its own.
TEST_F(LobbyTest, an_id_request_asked_again_before_its_answer_gets_an_id_of_its_own)
{
    int client = add_client({"ann", "bob"});
    ASSERT_TRUE(step_until([&] { return lobbies[client]->state == ClientLobby::WAIT_PLAYER_ID; }));
    // The server is slow to answer; the client's allowance runs out.
    clock.now += lobbies[client]->timeout + 1;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(lobbies[client]->step());
    ASSERT_EQ(lobbies[client]->state, ClientLobby::WAIT_PLAYER_ID) << "asked again";
    join(client, 1);
    EXPECT_EQ(known(server->network), (std::vector<std::string>{"0:my_computer:0 1 ", "1:my_computer:2 3 "}));
    ASSERT_TRUE(step_until([&] { return known(clients[client]->network).size() == 2; }));
    EXPECT_EQ(known(clients[client]->network), known(server->network));
}

// Connections that send a byte now and then hold a waiting place only for
// the allowance from their accept, and the oldest makes room for a new one.
TEST_F(LobbyTest, strangers_holding_every_waiting_place_keep_no_join_out)
{
    std::vector<std::unique_ptr<RawPeer>> strangers;
    for (int i = 0; i < server_lobby->pending_limit; ++i) {
        strangers.push_back(std::make_unique<RawPeer>(port));
        ASSERT_TRUE(strangers.back()->send_bytes({0}));
        run(3);
    }
    int client = add_client({"a"});
    join(client, 1);
    for (int round = 0; round < 2; ++round) {
        clock.now += 500;
        for (auto& stranger : strangers)
            if (!stranger->closed) stranger->send_bytes({0});
        run(5);
    }
    clock.now += 50;
    EXPECT_TRUE(step_until([&] {
        bool all = true;
        for (auto& stranger : strangers) {
            stranger->poll();
            all = all && stranger->closed;
        }
        return all;
    }));
    EXPECT_TRUE(joined(client));
}

// B joins as 1, C as 2, B leaves: C and the server play in lock step under
// ids 0 and 2.
TEST_F(LobbyTest, a_session_after_a_leave_plays_in_lock_step)
{
    int b = add_client({"b"});
    join(b, 1);
    int c = add_client({"c"});
    join(c, 2);
    ASSERT_TRUE(step_until([&] { return known(clients[c]->network).size() == 3; }));
    ASSERT_TRUE(send_message(clients[b]->network.socket.get(), {MSG_COMPUTER_LEFT, 1}));
    results[b] = false;
    ASSERT_TRUE(step_until([&] { return server_idle_with(1) && known(clients[c]->network).size() == 2; }));

    test::SessionClock session_clock;
    auto make = [](Network& network) {
        auto synchronizer = std::make_unique<test::Recorder>(&network, 0, nullptr,
                                                             std::make_unique<test::HeldKeys>());
        synchronizer->poll_wait = 0;
        return synchronizer;
    };
    std::unique_ptr<test::Recorder> host = make(server->network);
    std::unique_ptr<test::Recorder> guest = make(clients[c]->network);
    ASSERT_EQ(guest->computer_count(), 2);
    ASSERT_EQ(guest->slot_of(2), 1);
    for (int step = 0; step < 100; ++step) {
        session_clock.now += 40;
        host->local_step();
        guest->local_step();
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(host->network_step());
            ASSERT_TRUE(guest->network_step()) << guest->failure();
        }
    }
    ASSERT_GE(guest->cycles.size(), 80u);
    for (std::size_t i = 0; i < guest->cycles.size(); ++i) ASSERT_EQ(guest->cycles[i], host->cycles[i]);
}

TEST_F(LobbyTest, name_field_without_a_terminator_is_cut_at_79_characters)
{
    RawPeer stranger(port);
    ASSERT_TRUE(stranger.send({MSG_JOIN_REQUEST, 0}, join_words(world.game.id_low, world.game.id_high)));
    ASSERT_TRUE(step_until([&] { return stranger.poll() == MSG_COMPUTER_DATA_END; }));
    ASSERT_TRUE(stranger.send({MSG_COMPUTER_NAME, 1}, std::vector<std::uint8_t>(name_field_size, 'n')));
    ASSERT_TRUE(stranger.send({MSG_COMPUTER_DATA_END, 1}));
    ASSERT_TRUE(step_until([&] { return server_idle_with(1); }));
    EXPECT_EQ(std::string(server->network.find_computer(1)->name), std::string(79, 'n'));
}

// After a session the idle server reads what a client sent.
TEST_F(LobbyTest, idle_server_keeps_a_client_that_ended_its_session_and_drops_one_that_left)
{
    int stays = add_client({"a"});
    join(stays, 1);
    int leaves = add_client({"b"});
    join(leaves, 2);
    int closes = add_client({"c"});
    join(closes, 3);
    int dropped = add_client({"d"});
    join(dropped, 4);
    ASSERT_TRUE(step_until([&] { return known(clients[stays]->network).size() == 5; }));
    // A session dropped computer 4: its connection is closed and gone.
    Computer* gone = server->network.find_computer(4);
    SDLNet_TCP_DelSocket(server->network.socket_set.get(), gone->socket.get());
    gone->socket.reset();
    results[dropped] = false;

    TCPsocket stays_socket = clients[stays]->network.socket.get();
    ASSERT_TRUE(send_message(stays_socket, {MSG_CYCLE_INPUT, 4}, std::vector<std::uint8_t>{0, 1, 0, 9}.data(), 4));
    ASSERT_TRUE(send_message(stays_socket, {MSG_SESSION_END, 0}));
    ASSERT_TRUE(send_message(clients[leaves]->network.socket.get(), {MSG_COMPUTER_LEFT, 2}));
    results[leaves] = false;  // stepped no more
    Network& closing = clients[closes]->network;
    SDLNet_TCP_DelSocket(closing.socket_set.get(), closing.socket.get());
    closing.socket.reset();
    results[closes] = false;

    ASSERT_TRUE(step_until([&] { return server_idle_with(1); }));
    EXPECT_EQ(server->network.computers.at(0)->id, 1);
    // The one that stayed hears of both leaving.
    EXPECT_TRUE(step_until([&] { return known(clients[stays]->network).size() == 2; }));
    EXPECT_TRUE(results[stays]);
}

TEST_F(LobbyTest, client_leaves_the_session_state_when_the_session_ends)
{
    int client = add_client({"a"});
    join(client, 1);
    TCPsocket to_client = server->network.computers.at(0)->socket.get();
    ASSERT_TRUE(send_message(to_client, {MSG_SESSION_START, 0}));
    ASSERT_TRUE(step_until([&] { return lobbies[client]->state == ClientLobby::SESSION; }));
    ASSERT_TRUE(send_message(to_client, {MSG_SESSION_END, 0}));
    ASSERT_TRUE(step_until([&] { return joined(client); }));
    // The server leaving ends the client's network.
    ASSERT_TRUE(send_message(to_client, {MSG_COMPUTER_LEFT, 0}));
    ASSERT_TRUE(step_until([&] { return !results[client]; }));
    EXPECT_EQ(lobbies[client]->failure(), "Network connection finalized");
}

// The session drops a client whose user never pressed TEST or PLAY and
// that stopped saying so (a frozen editor): its lobby closes with the
// reason, not a bare "Network connection finalized".
TEST_F(LobbyTest, a_client_dropped_before_joining_the_session_is_told_why)
{
    int client = add_client({"a"});
    join(client, 1);
    ASSERT_TRUE(send_message(server->network.computers.at(0)->socket.get(), {MSG_SESSION_START, 0}));
    ASSERT_TRUE(step_until([&] { return lobbies[client]->state == ClientLobby::SESSION; }));
    InputSynchronizer session(&server->network, 0, nullptr, std::make_unique<test::HeldKeys>());
    session.poll_wait = 0;
    // The client's lobby is not stepped: the one hold it sent keeps it in
    // for a join limit, and nothing after that.
    for (int i = 0; i < 1000 && !session.is_dropped(session.slot_of(1)); ++i) {
        clock.now += InputSynchronizer::join_limit + 1;
        session.network_step();
        SDL_Delay(1);
    }
    ASSERT_TRUE(session.is_dropped(session.slot_of(1)));
    ASSERT_TRUE(step_until([&] { return !results[client]; }));
    EXPECT_EQ(lobbies[client]->failure(),
              "Network connection finalized: computer 1 dropped: did not join in time");
}

// The server's words on dropping this client, sent without a terminator and
// with control bytes: the lobby closes with them as printable text of at
// most 79 characters.
TEST_F(LobbyTest, a_client_dropped_with_unterminated_words_shows_them_within_their_field)
{
    int client = add_client({"a"});
    join(client, 1);
    std::vector<std::uint8_t> words(name_field_size, 'w');
    words[0] = '\r';
    words[78] = 0x07;
    ASSERT_TRUE(send_message(server->network.computers.at(0)->socket.get(), {MSG_SESSION_LEFT, 1},
                             words.data(), words.size()));
    ASSERT_TRUE(step_until([&] { return !results[client]; }));
    EXPECT_EQ(lobbies[client]->failure(),
              "Network connection finalized: ?" + std::string(77, 'w') + "?");
}

// A newcomer that keeps talking, or strangers of another address queued
// before an honest client: however much they send, the honest join comes
// within one introduction limit of its connect.
TEST_F(LobbyTest, no_newcomer_delays_an_honest_join_beyond_the_introduction_limit)
{
    auto words = join_words(world.game.id_low, world.game.id_high);
    auto message = [](MessageHeader header, const std::vector<std::uint8_t>& payload = {}) {
        std::vector<std::uint8_t> bytes;
        append_message(&bytes, header, payload.data(), payload.size());
        return bytes;
    };
    auto repeat = [](const std::vector<std::uint8_t>& one, int times) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
        return bytes;
    };
    // A granted player of the stranger's own, whose interface it names
    // again and again.
    auto own_player = [&](RawPeer& stranger) {
        stranger.send({MSG_PLAYER_ID_REQUEST, 0});
        int id = -1;
        step_until([&] {
            if (stranger.poll() == MSG_PLAYER_ID_GRANTED) id = stranger.receiver.header().argument;
            return id >= 0;
        });
        stranger.send({MSG_PLAYER_DATA, 2}, player_bytes(id));
        std::vector<std::uint8_t> named(player_interface_size);
        encode_player_interface(static_cast<std::uint16_t>(id), world.panel->name, named.data());
        return message({MSG_PLAYER_INTERFACE, 2}, named);
    };
    struct Case {
        const char* name;
        int strangers;  // connect before the honest client; one is introduced
        // What the strangers send: the introduced one once before the honest
        // client connects, and each in every 10 ms round.
        std::function<std::vector<std::uint8_t>(RawPeer&)> first;
        std::function<std::vector<std::uint8_t>(int round)> each_round;
    };
    const Case cases[] = {
        {"unknown messages, 100 a second", 1, nullptr,
         [&](int) { return message({99, 0}); }},
        {"repeated names, 100 a second", 1, nullptr,
         [&](int) { return message({MSG_COMPUTER_NAME, 2}, std::vector<std::uint8_t>(name_field_size)); }},
        {"5,000 interface messages in one write", 1,
         [&](RawPeer& stranger) { return repeat(own_player(stranger), 5000); }, nullptr},
        {"six joined connections asking for ids", 6, nullptr,
         [&](int round) {
             return round % 80 == 0 ? message({MSG_PLAYER_ID_REQUEST, 0}) : std::vector<std::uint8_t>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each stranger writes through the least send buffer the host
        // allows, as on a host with small loopback buffers: what it writes
        // beyond what the buffers hold goes only as the server reads.
        std::vector<std::unique_ptr<RawPeer>> strangers;
        for (int i = 0; i < c.strangers; ++i) {
            strangers.push_back(std::make_unique<RawPeer>(port, "127.0.0.2"));
            const int least = 1;
            ASSERT_EQ(setsockopt(strangers.back()->fd, SOL_SOCKET, SO_SNDBUF, &least,
                                 sizeof least),
                      0);
            ASSERT_TRUE(strangers.back()->send({MSG_JOIN_REQUEST, 0}, words));
        }
        RawPeer* introduced = nullptr;
        ASSERT_TRUE(step_until([&] {
            for (auto& stranger : strangers)
                if (stranger->poll() == MSG_COMPUTER_DATA_END) introduced = stranger.get();
            return introduced != nullptr;
        }));
        if (c.first) {
            ASSERT_TRUE(introduced->queue_bytes(c.first(*introduced)));
        }
        Uint32 connected = clock.now;
        int client = add_client({"a"});
        for (int round = 0; round < 2000 && !(joined(client) && server_idle_with(1)); ++round) {
            clock.now += 10;
            for (auto& stranger : strangers) {
                std::vector<std::uint8_t> bytes = c.each_round ? c.each_round(round) : std::vector<std::uint8_t>();
                if (!stranger->closed) stranger->queue_bytes(bytes);
                stranger->poll();
            }
            run(1);
        }
        EXPECT_TRUE(joined(client));
        EXPECT_LE(clock.now - connected, server_lobby->introduction_limit + server_lobby->timeout);
        // Back to no clients for the next case.
        ASSERT_TRUE(send_message(clients[client]->network.socket.get(),
                                 {MSG_COMPUTER_LEFT, std::uint16_t(clients[client]->network.local->id)}));
        results[client] = false;
        strangers.clear();
        ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
    }
}

// Joins of one address wait in the order they came: while the first one's
// introduction runs, a second and a third ask; the second is admitted next.
TEST_F(LobbyTest, joins_of_one_address_are_admitted_oldest_first)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    std::vector<std::unique_ptr<RawPeer>> joins;
    for (int i = 0; i < 3; ++i) {
        joins.push_back(std::make_unique<RawPeer>(port, "127.0.0.2"));
        ASSERT_TRUE(joins.back()->send({MSG_JOIN_REQUEST, 0}, words));
        if (i == 0) {
            ASSERT_TRUE(step_until([&] { return joins[0]->poll() == MSG_JOIN_ACCEPTED; }));
        }
        run(2);
    }
    // The first stays silent and is dropped after its allowance.
    int admitted = -1;
    for (int round = 0; round < 2000 && admitted < 0; ++round) {
        clock.now += 10;
        run(1);
        for (int i = 1; i < 3 && admitted < 0; ++i)
            for (int type = joins[i]->poll(); type >= 0; type = joins[i]->poll())
                if (type == MSG_JOIN_ACCEPTED) admitted = i;
    }
    EXPECT_EQ(admitted, 1);
}

// The next join comes from the address whose introductions have used the
// least time: while A's first join is introduced, A's second and then B's
// first ask. B goes first once A's introduction took a short introduction
// or more beyond what an honest one needs.
TEST_F(LobbyTest, an_address_served_a_short_introduction_or_more_goes_behind_one_never_served)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    struct Case {
        const char* name;
        std::function<void(RawPeer&)> introduction;  // of A's first join
        bool b_first;
    };
    const Case cases[] = {
        {"held to its limit",
         [&](RawPeer& first) {
             for (int i = 0; i < 100 && !first.closed; ++i) {
                 clock.now += 500;
                 first.send({MSG_PLAYER_ID_REQUEST, 0});
                 run(2);
                 while (first.poll() >= 0) {}
             }
         },
         true},
        {"silent for its allowance after a request 0.6 s in",
         [&](RawPeer& first) {
             clock.now += 600;
             first.send({MSG_PLAYER_ID_REQUEST, 0});
             EXPECT_TRUE(step_until([&] {
                 for (int type = first.poll(); type >= 0; type = first.poll())
                     if (type == MSG_PLAYER_ID_GRANTED) return true;
                 return false;
             }));
             clock.now += server_lobby->timeout + 1;
             EXPECT_TRUE(step_until([&] { return first.poll() < 0 && first.closed; }));
         },
         true},
    };
    int address = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = "127.0.0." + std::to_string(address++);
        const std::string b = "127.0.0." + std::to_string(address++);
        RawPeer a_first(port, a.c_str());
        ASSERT_TRUE(a_first.send({MSG_JOIN_REQUEST, 0}, words));
        ASSERT_TRUE(step_until([&] { return a_first.poll() == MSG_JOIN_ACCEPTED; }));
        RawPeer a_second(port, a.c_str());
        ASSERT_TRUE(a_second.send({MSG_JOIN_REQUEST, 0}, words));
        run(2);
        RawPeer b_first(port, b.c_str());
        ASSERT_TRUE(b_first.send({MSG_JOIN_REQUEST, 0}, words));
        run(2);
        c.introduction(a_first);
        RawPeer* admitted = nullptr;
        ASSERT_TRUE(step_until([&] {
            if (a_second.poll() == MSG_JOIN_ACCEPTED) admitted = &a_second;
            if (b_first.poll() == MSG_JOIN_ACCEPTED) admitted = &b_first;
            return admitted != nullptr;
        }));
        EXPECT_EQ(admitted == &b_first, c.b_first);
    }
}

// Joins whose places differ by less than a short introduction are drawn,
// not served oldest first: while a stranger is introduced, four new
// addresses ask one after the other, and which of them goes next changes
// from round to round.
TEST_F(LobbyTest, joins_of_equal_places_are_drawn_not_served_oldest_first)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    int address = 2;
    auto next_address = [&] { return "127.0.0." + std::to_string(address++); };
    std::vector<int> firsts;  // per round, which of the four went next (0: the first to ask)
    for (int round = 0; round < 8; ++round) {
        RawPeer introduced(port, next_address().c_str());
        ASSERT_TRUE(introduced.send({MSG_JOIN_REQUEST, 0}, words));
        ASSERT_TRUE(step_until([&] { return introduced.poll() == MSG_JOIN_ACCEPTED; }));
        std::vector<std::unique_ptr<RawPeer>> joins;
        for (int i = 0; i < 4; ++i) {
            joins.push_back(std::make_unique<RawPeer>(port, next_address().c_str()));
            ASSERT_TRUE(joins.back()->send({MSG_JOIN_REQUEST, 0}, words));
            run(2);
            clock.now += 10;
        }
        // The introduced one stays silent for its allowance.
        clock.now += server_lobby->timeout + 1;
        int first = -1;
        ASSERT_TRUE(step_until([&] {
            for (int i = 0; i < 4; ++i)
                if (joins[i]->poll() == MSG_JOIN_ACCEPTED) first = i;
            return first >= 0;
        }));
        firsts.push_back(first);
        // The rest age out before the next round.
        joins.clear();
        clock.now += server_lobby->timeout + server_lobby->waiting_limit + 1;
        ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
    }
    std::string order;
    for (int first : firsts) order += std::to_string(first);
    EXPECT_NE(std::count(firsts.begin(), firsts.end(), 0), 8) << order;
    EXPECT_GE(std::set<int>(firsts.begin(), firsts.end()).size(), 3u) << order;
}

// A lobby's draw is seeded afresh, so that reading the code does not tell
// a stranger which join the lobby takes next. Two equal seeds in a row
// come once in 2^31 lobbies; four in a row never do.
TEST(LobbySeed, every_lobby_draws_with_a_seed_of_its_own)
{
    std::set<int> seeds;
    for (int i = 0; i < 4; ++i) seeds.insert(ServerLobby::unpredictable_seed());
    EXPECT_GT(seeds.size(), 1u);
}

// A full waiting list of joins never served makes room for a newcomer: the
// oldest join goes. When it asked less than an introduction limit before
// and no join was drawn since, as a stranger's joining with the others,
// however long after its connect, its address counts as served from then
// on and is turned away when it comes back instead of closing another such
// join. When it waited through a draw, or its turn (an introduction limit),
// as a player's pushed out by a stream of fresh addresses, its address's
// account stays as it was: its retry a second later, after the editor's
// box, competes as before, the next oldest making room for it. Back at
// once, it is no editor's retry, and is turned away.
TEST_F(LobbyTest, a_full_waiting_list_of_joins_never_served_makes_room_for_a_newcomer)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    // The lobby's clock past an introduction limit: a request is timed from
    // its coming, not from the clock's start.
    clock.now += server_lobby->introduction_limit;
    struct Case {
        const char* name;
        Uint32 asks_after;  // ms between the joins' connects and their requests
        Uint32 waited;      // ms between the joins' requests and the newcomer
        Uint32 back_after;  // ms between the oldest's close and its address's retry
        bool back_turned_away;
    };
    const Uint32 limit = server_lobby->introduction_limit, pause = server_lobby->retry_pause;
    const Case cases[] = {
        {"asked just now, back at once", 0, 0, 0, true},
        {"asked just now, back after a pause", 0, 0, pause, true},
        {"asked 1.1 s before, through a draw, 2 s after its connect, back at once", 900, 1100, 0, true},
        {"asked 1.1 s before, through a draw, 2 s after its connect, back after a pause", 900, 1100, pause,
         false},
        {"waited its turn, back at once", 0, limit, 0, true},
        {"waited its turn, back 1 ms within a pause", 0, limit, pause - 1, true},
        {"waited its turn, back when a pause has passed", 0, limit, pause, false},
    };
    int address = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Join {
            std::string from;
            std::unique_ptr<RawPeer> peer;
        };
        auto ask = [&](RawPeer& peer) {
            server_lobby->last_message = -1;  // no message type
            EXPECT_TRUE(peer.send({MSG_JOIN_REQUEST, 0}, words));
            EXPECT_TRUE(step_until([&] { return server_lobby->last_message == MSG_JOIN_REQUEST; }));
        };
        auto join = [&](bool asks) {
            Join made{"127.0.0." + std::to_string(address++), nullptr};
            made.peer = std::make_unique<RawPeer>(port, made.from.c_str());
            if (asks) ask(*made.peer);
            run(2);
            return made;
        };
        Join introduced = join(true);
        ASSERT_TRUE(step_until([&] { return introduced.peer->poll() == MSG_JOIN_ACCEPTED; }));
        // Every place taken by the one join of an address never served.
        std::vector<Join> waiting;
        for (int i = 0; i < server_lobby->pending_limit; ++i) waiting.push_back(join(c.asks_after == 0));
        if (c.asks_after) {
            clock.now += c.asks_after;
            for (Join& w : waiting) ask(*w.peer);
        }
        Join drawn;
        if (c.waited) {
            // The silent introduction ends; a draw admits one of them, and a
            // newer join takes its place.
            clock.now += c.waited;
            ASSERT_TRUE(step_until([&] {
                for (std::size_t i = 0; i < waiting.size() && !drawn.peer; ++i)
                    if (waiting[i].peer->poll() == MSG_JOIN_ACCEPTED) {
                        drawn = std::move(waiting[i]);
                        waiting.erase(waiting.begin() + std::ptrdiff_t(i));
                    }
                return drawn.peer != nullptr;
            }));
            waiting.push_back(join(true));
        }
        Join late = join(true);
        EXPECT_TRUE(step_until([&] { return waiting[0].peer->poll() < 0 && waiting[0].peer->closed; }))
            << "the oldest makes room";
        hold_for(drawn.peer ? *drawn.peer : *introduced.peer, c.back_after);
        RawPeer back(port, waiting[0].from.c_str());
        ASSERT_TRUE(back.send({MSG_JOIN_REQUEST, 0}, words));
        std::size_t still_waiting = 1;
        if (c.back_turned_away) {
            EXPECT_TRUE(step_until([&] { return back.poll() < 0 && back.closed; })) << "turned away";
        } else {
            EXPECT_TRUE(step_until([&] { return waiting[1].peer->poll() < 0 && waiting[1].peer->closed; }))
                << "the next oldest makes room";
            still_waiting = 2;
        }
        run(20);
        late.peer->poll();
        EXPECT_FALSE(late.peer->closed);
        back.poll();
        EXPECT_EQ(back.closed, c.back_turned_away);
        for (std::size_t i = still_waiting; i < waiting.size(); ++i) {
            waiting[i].peer->poll();
            EXPECT_FALSE(waiting[i].peer->closed) << i;
        }
        // Whatever waits ages out before the next case.
        clock.now += server_lobby->timeout + server_lobby->waiting_limit + 1;
        ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
    }
}

// Which connection a full waiting list closes for a newcomer, of those
// whose places are less than a short introduction below the largest: one
// that has not asked before any join that asked, though younger; else the
// oldest, though its place is below the largest. Its address then counts
// as served: its retry is turned away at once, unless the largest place
// waiting is near enough, or it was closed before it could have asked, as
// a player's whose join is on its way, and tries again only a second
// later, as after an editor's box. The addresses' places come from
// introductions of a given length, each less the half second an honest one
// needs.
TEST_F(LobbyTest, a_full_waiting_list_makes_room_with_one_that_never_asked_else_the_oldest_near_the_largest)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    // A join from 127.0.0.address whose introduction lasts ms on the test
    // clock (a name every half second, then the data end); it stays joined.
    auto introduction = [&](int address, Uint32 ms) {
        auto peer = std::make_unique<RawPeer>(port, ("127.0.0." + std::to_string(address)).c_str());
        EXPECT_TRUE(peer->send({MSG_JOIN_REQUEST, 0}, words));
        std::uint16_t id = 0;
        EXPECT_TRUE(step_until([&] {
            const int type = peer->poll();
            if (type == MSG_JOIN_ACCEPTED) id = peer->receiver.header().argument;
            return type == MSG_COMPUTER_DATA_END;
        }));
        for (Uint32 used = 0; used < ms;) {
            const Uint32 part = std::min<Uint32>(500, ms - used);
            clock.now += part;
            used += part;
            if (used < ms) {
                EXPECT_TRUE(peer->send({MSG_COMPUTER_NAME, id}, std::vector<std::uint8_t>(name_field_size)));
                // Read at this clock: its allowance starts again.
                EXPECT_TRUE(step_until([&] { return server_lobby->timeout_left() == int(server_lobby->timeout); }));
            }
        }
        const int joined = server->network.computers.length();
        EXPECT_TRUE(peer->send({MSG_COMPUTER_DATA_END, id}));
        EXPECT_TRUE(step_until([&] {
            return server_lobby->state == ServerLobby::IDLE && server->network.computers.length() == joined;
        }));
        return peer;
    };
    struct Waiting {
        int address;  // 127.0.0.address
        bool asks;
        bool late = false;  // accepted after silent_for, just before the newcomer
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, Uint32>> introductions;  // address, ms, before the waiting ones
        std::vector<Waiting> waiting;                        // accept order, filling the list
        Uint32 silent_for;                                   // ms from their accepts to the newcomer
        std::size_t closed;                                  // the one that makes room
        bool back_turned_away;                               // its address's retry
        Uint32 back_after = 0;                               // ms from the close to the retry
    };
    // Sixteen joins from first on, each of its own address; the one at
    // silent (-1: none) never asks.
    auto joins = [](int first, int silent) {
        std::vector<Waiting> list;
        for (int i = 0; i < 16; ++i) list.push_back({first + i, i != silent});
        return list;
    };
    // Two addresses whose introductions lasted 1.2 s and 1.8 s, joining
    // first: their places 0.6 s apart, the larger more than a short
    // introduction above the fresh addresses' that fill the list.
    std::vector<Waiting> near_largest = joins(40, -1);
    near_largest[0].address = 30;
    near_largest[1].address = 31;
    // Fresh addresses from first on, the second join from address instead.
    auto second_from = [&](int first, int address) {
        std::vector<Waiting> list = joins(first, -1);
        list[1].address = address;
        return list;
    };
    // A silent one before one accepted just now that has not asked yet.
    std::vector<Waiting> silent_then_young = joins(200, 3);
    silent_then_young[15] = {215, false, true};
    const Uint32 prompt = server_lobby->prompt_join, pause = server_lobby->retry_pause;
    const Case cases[] = {
        {"one that never asked beyond a prompt join, after older joins", {}, joins(10, 5), prompt + 1, 5,
         true},
        {"one that never asked beyond a prompt join, before a younger one", {}, silent_then_young,
         prompt + 1, 3, true},
        {"one not asked within a prompt join, its address clean", {}, joins(170, 5), prompt, 5, false, pause},
        {"one not asked within a prompt join, back at once", {}, joins(230, 5), prompt, 5, true},
        {"the oldest near the largest, its place below it", {{30, 1200}, {31, 1800}}, near_largest, 0, 0,
         false},
        // The second join's address against fresh ones: a short introduction
        // above them, or less.
        {"introductions of 1.2 s and 0.8 s count 0.7 s and 0.3 s", {{32, 1200}, {32, 800}},
         second_from(60, 32), 0, 1, true},
        {"introductions of 1.2 s and 0.799 s count less", {{33, 1200}, {33, 799}}, second_from(80, 33), 0, 0,
         true},
        {"an introduction of 0.3 s counts nothing", {{34, 1200}, {34, 300}}, second_from(110, 34), 0, 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.waiting.size(), std::size_t(server_lobby->pending_limit));
        std::vector<std::unique_ptr<RawPeer>> introduced;
        for (auto [address, ms] : c.introductions) introduced.push_back(introduction(address, ms));
        // A silent stranger is introduced meanwhile, on the test clock that
        // stands: nobody else is admitted.
        RawPeer holding(port, "127.0.0.100");
        ASSERT_TRUE(holding.send({MSG_JOIN_REQUEST, 0}, words));
        ASSERT_TRUE(step_until([&] { return holding.poll() == MSG_JOIN_ACCEPTED; }));
        std::vector<std::unique_ptr<RawPeer>> waiting(c.waiting.size());
        for (bool late : {false, true}) {
            if (late) clock.now += c.silent_for;
            for (std::size_t i = 0; i < c.waiting.size(); ++i) {
                const Waiting& w = c.waiting[i];
                if (w.late != late) continue;
                waiting[i] = std::make_unique<RawPeer>(port, ("127.0.0." + std::to_string(w.address)).c_str());
                run(2);
                if (w.asks) {
                    // Read before the clock moves on: an unread one would be silent.
                    server_lobby->last_message = -1;
                    ASSERT_TRUE(waiting[i]->send({MSG_JOIN_REQUEST, 0}, words));
                    ASSERT_TRUE(step_until([&] { return server_lobby->last_message == MSG_JOIN_REQUEST; }));
                }
            }
        }
        RawPeer newcomer(port, "127.0.0.101");
        ASSERT_TRUE(newcomer.send({MSG_JOIN_REQUEST, 0}, words));
        EXPECT_TRUE(step_until([&] { return waiting[c.closed]->poll() < 0 && waiting[c.closed]->closed; }));
        run(20);
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            waiting[i]->poll();
            EXPECT_EQ(waiting[i]->closed, i == c.closed) << i;
        }
        newcomer.poll();
        EXPECT_FALSE(newcomer.closed);
        hold_for(holding, c.back_after);
        RawPeer back(port, ("127.0.0." + std::to_string(c.waiting[c.closed].address)).c_str());
        ASSERT_TRUE(back.send({MSG_JOIN_REQUEST, 0}, words));
        if (c.back_turned_away) {
            EXPECT_TRUE(step_until([&] { return back.poll() < 0 && back.closed; })) << "turned away";
        }
        run(20);
        back.poll();
        EXPECT_EQ(back.closed, c.back_turned_away);
        // Back to an idle lobby for the next case.
        waiting.clear();
        introduced.clear();
        clock.now += server_lobby->timeout + server_lobby->waiting_limit + 1;
        ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
    }
}

// An editor sends its join a dialog step or two after its connect ends:
// a connection closed before then may be a player's, and costs its address
// nothing. While a full waiting list of fresh addresses' joins waits for an
// introduction, the player's connect takes the oldest's place; a connection
// that comes before the player's join is read closes the player's, the one
// that has not asked. The player's editor tries again a second later, once
// its user has read the box: its retry is not turned away for its address,
// the next oldest join makes room, and the retry is admitted in its turn.
// What comes is a fresh address's connect, or first one more of the
// player's own address, turned away at once for its place.
TEST_F(LobbyTest, a_players_connection_closed_before_its_join_was_read_leaves_its_address_clean)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    struct Case {
        const char* name;
        bool own_address_first;
    };
    const Case cases[] = {
        {"a fresh address connects", false},
        {"the player's own address connects, then a fresh one", true},
    };
    int address = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto join = [&](const std::string& from) {
            auto peer = std::make_unique<RawPeer>(port, from.c_str());
            EXPECT_TRUE(peer->send({MSG_JOIN_REQUEST, 0}, words));
            return peer;
        };
        auto fresh = [&] { return join("127.0.0." + std::to_string(address++)); };
        auto is_closed = [](RawPeer& peer) {
            peer.poll();
            return peer.closed;
        };
        auto closed_at_server = [&](int client) {
            return test::closed_by_server(clients[client]->network.socket.get());
        };
        // A silent stranger is introduced meanwhile, on the test clock that
        // stands but for the player's steps: nobody else is admitted.
        std::unique_ptr<RawPeer> introduced = fresh();
        ASSERT_TRUE(step_until([&] { return introduced->poll() == MSG_JOIN_ACCEPTED; }));
        std::vector<std::unique_ptr<RawPeer>> waiting;
        for (int i = 0; i < server_lobby->pending_limit; ++i) {
            waiting.push_back(fresh());
            run(2);
        }
        const int player = add_client({"player"});
        ASSERT_TRUE(step_server_until([&] { return is_closed(*waiting[0]); })) << "the oldest makes room";
        clock.now += 20;
        if (c.own_address_first) {
            std::unique_ptr<RawPeer> own = join("127.0.0.1");
            EXPECT_TRUE(step_server_until([&] { return is_closed(*own); })) << "turned away at once";
        }
        std::unique_ptr<RawPeer> newcomer = fresh();
        ASSERT_TRUE(step_server_until([&] { return is_closed(*waiting[1]) || closed_at_server(player); }));
        EXPECT_TRUE(closed_at_server(player)) << "a join read closed for one not read";
        EXPECT_FALSE(is_closed(*waiting[1]));
        // The player's editor tries again after its box.
        results[player] = false;
        clients[player]->network.close();
        hold_for(*introduced, server_lobby->retry_pause);
        const int retry = add_client({"player"});
        ASSERT_TRUE(step_server_until([&] { return is_closed(*waiting[1]) || closed_at_server(retry); }));
        EXPECT_FALSE(closed_at_server(retry)) << "turned away for its address";
        // The retry's dialog steps on: its join comes, and waits its turn
        // among the others'.
        const Uint32 rounds = (server_lobby->timeout + server_lobby->waiting_limit) / 20;
        for (Uint32 round = 0; round < rounds && results[retry] && !joined(retry); ++round) {
            clock.now += 20;
            run(1);
        }
        EXPECT_TRUE(joined(retry));
        // Its introduction ends before the clock moves on: held to the
        // limit, it would count against the player's address.
        if (joined(retry)) {
            ASSERT_TRUE(step_until([&] { return server_lobby->state == ServerLobby::IDLE; }));
        }
        // Back to an idle lobby for the next case.
        Network& network = clients[retry]->network;
        if (network.local->id >= 0)
            send_message(network.socket.get(), {MSG_COMPUTER_LEFT, std::uint16_t(network.local->id)});
        network.close();
        results[retry] = false;
        waiting.clear();
        clock.now += server_lobby->timeout + server_lobby->waiting_limit + 1;
        ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
    }
}

// The closes that cost an address nothing are remembered for a second, for
// at most as many addresses as the lobby keeps: beyond that the oldest is
// forgotten first. Young connections that never ask fill the waiting list
// on a clock that stands; each newcomer closes the oldest. Of three closed
// so with room for two, the first's address is forgotten and comes back as
// one never closed, making room in turn; the third's comes back within the
// second and is turned away.
TEST_F(LobbyTest, the_closes_at_no_cost_remembered_are_the_newest)
{
    server_lobby->served_records = 2;
    auto from = [](int address) { return "127.0.0." + std::to_string(address); };
    std::vector<std::unique_ptr<RawPeer>> young;
    for (int i = 0; i < server_lobby->pending_limit + 3; ++i) {
        young.push_back(std::make_unique<RawPeer>(port, from(10 + i).c_str()));
        run(2);
    }
    auto is_closed = [](RawPeer& peer) {
        peer.poll();
        return peer.closed;
    };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(step_until([&] { return is_closed(*young[i]); })) << i;
    RawPeer forgotten(port, from(10).c_str());
    EXPECT_TRUE(step_until([&] { return is_closed(*young[3]); })) << "the oldest makes room";
    EXPECT_FALSE(is_closed(forgotten));
    RawPeer remembered(port, from(12).c_str());
    EXPECT_TRUE(step_until([&] { return is_closed(remembered); })) << "turned away";
    EXPECT_FALSE(is_closed(*young[4]));
}

// A lobby that keeps no addresses' records keeps at most the newest close
// at no cost as well: a flood of young connections from fresh addresses,
// each pushed out by the next on a clock that stands, leaves it sound, and
// a join is then let in.
TEST_F(LobbyTest, a_lobby_keeping_no_records_survives_a_flood_of_closes_at_no_cost)
{
    server_lobby->served_records = 0;
    std::deque<std::unique_ptr<RawPeer>> young;
    for (int i = 0; i < 300; ++i) {
        const std::string from = "127.1." + std::to_string(i / 200) + "." + std::to_string(2 + i % 200);
        young.push_back(std::make_unique<RawPeer>(port, from.c_str()));
        ASSERT_TRUE(young.back()->is_open()) << from;
        run(2);
        while (young.size() > static_cast<std::size_t>(server_lobby->pending_limit)) {
            RawPeer& oldest = *young.front();
            ASSERT_TRUE(step_until([&] {
                oldest.poll();
                return oldest.closed;
            })) << "the oldest makes room, connect " << i;
            young.pop_front();
        }
    }
    RawPeer player(port, "127.0.0.1");
    ASSERT_TRUE(player.send({MSG_JOIN_REQUEST, 0}, join_words(world.game.id_low, world.game.id_high)));
    EXPECT_TRUE(step_until([&] { return player.poll() == MSG_JOIN_ACCEPTED; }));
}

// A connect from `from` to the lobby's port that does not wait for the
// handshake; the descriptor, -1 when the socket cannot be had.
int connect_without_waiting(int port, const std::string& from)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (fd >= 0 && (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
                    (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 &&
                     errno != EINPROGRESS))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// Polls fds until test holds for `wanted` of them or five seconds pass (a
// limit for a failing case only); answers how many it holds for.
int wait_for_sockets(const std::vector<int>& fds, short events, int wanted,
                     const std::function<bool(int fd)>& test)
{
    std::vector<bool> seen(fds.size());
    int count = 0;
    for (Uint32 start = SDL_GetTicks(); count < wanted && SDL_GetTicks() - start < 5000;) {
        std::vector<pollfd> waiting;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (!seen[i]) waiting.push_back({fds[i], events, 0});
        if (poll(waiting.data(), waiting.size(), 100) <= 0) continue;
        for (std::size_t i = 0, w = 0; i < fds.size(); ++i) {
            if (seen[i]) continue;
            if (waiting[w++].revents && test(fds[i])) {
                seen[i] = true;
                ++count;
            }
        }
    }
    return count;
}

// A crowd connecting at once, from one address or from one address each:
// the system holds every connection for its accept (a queue of 5 would
// drop the others' handshakes until they are sent again, seconds later),
// and the lobby's next step takes them all, closing at once whatever its
// rules turn away, so that at most its waiting list stays open.
TEST_F(LobbyTest, a_crowd_connecting_at_once_is_judged_in_one_step)
{
    const int crowd = 200;
    for (int addresses : {1, crowd}) {
        SCOPED_TRACE(std::to_string(addresses) + " addresses");
        std::vector<int> fds;
        for (int i = 0; i < crowd; ++i) {
            fds.push_back(connect_without_waiting(port, "127.0.1." + std::to_string(1 + i % addresses)));
            ASSERT_GE(fds.back(), 0);
        }
        int connected = wait_for_sockets(fds, POLLOUT, crowd, [](int fd) {
            int error = 0;
            socklen_t size = sizeof error;
            return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        });
        EXPECT_EQ(connected, crowd) << "held by the system before any accept";
        ASSERT_TRUE(server_lobby->step());
        const int turned_away = crowd - server_lobby->pending_limit;
        int closed = wait_for_sockets(fds, POLLIN, turned_away, [](int fd) {
            char byte = 0;
            return recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
        });
        EXPECT_GE(closed, turned_away);
        for (int fd : fds) ::close(fd);
        // Whatever waits goes with its allowance.
        clock.now += server_lobby->timeout + 1;
        run(2);
    }
}

// The lobby keeps the time of at most served_records addresses and forgets
// the one unseen longest first. With room for two, introductions held to the
// limit from A, B and C in turn; when C's comes, the one of A and B unseen
// longest is forgotten, whichever came first, so that its join goes before
// the other's, which asked first.
TEST_F(LobbyTest, the_address_unseen_longest_is_forgotten_first)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    server_lobby->served_records = 2;
    enum { A, B, C };
    struct Case {
        const char* name;
        std::vector<int> introductions;
        int forgotten;
        int remembered;
    };
    const Case cases[] = {
        {"the first seen last long ago", {A, A, A, B, B, C}, A, B},
        {"the first seen again since", {A, B, B, A, C}, B, A},
    };
    int first_address = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto from = [&](int address) { return "127.0.0." + std::to_string(first_address + address); };
        first_address += 3;
        for (int address : c.introductions) {
            SCOPED_TRACE(from(address));
            ASSERT_NO_FATAL_FAILURE(hold_introduction(from(address)));
        }
        // C, remembered, is introduced while the remembered one's join and
        // then the forgotten one's ask.
        RawPeer introduced(port, from(C).c_str());
        ASSERT_TRUE(introduced.send({MSG_JOIN_REQUEST, 0}, words));
        ASSERT_TRUE(step_until([&] { return introduced.poll() == MSG_JOIN_ACCEPTED; }));
        RawPeer remembered(port, from(c.remembered).c_str());
        ASSERT_TRUE(remembered.send({MSG_JOIN_REQUEST, 0}, words));
        run(2);
        RawPeer forgotten(port, from(c.forgotten).c_str());
        ASSERT_TRUE(forgotten.send({MSG_JOIN_REQUEST, 0}, words));
        run(2);
        clock.now += server_lobby->timeout + 1;
        RawPeer* admitted = nullptr;
        ASSERT_TRUE(step_until([&] {
            if (forgotten.poll() == MSG_JOIN_ACCEPTED) admitted = &forgotten;
            if (remembered.poll() == MSG_JOIN_ACCEPTED) admitted = &remembered;
            return admitted != nullptr;
        }));
        EXPECT_TRUE(admitted == &forgotten) << "the remembered one's join went first";
        // Whatever waits ages out, and the lobby forgets every address.
        clock.now += server_lobby->timeout + server_lobby->waiting_limit + 1;
        ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
        clock.now += server_lobby->served_memory + 1;
        run(1);
    }
}

// A session keeps the lobby from stepping, maybe for longer than it
// remembers an address: the first connect after it from an address unseen
// for that long finds the address forgotten, though the lobby had no step
// to forget it in, while one seen since is remembered. A's introductions
// are held to the limit twice, then B's once; no step comes until A was
// unseen for longer than the lobby's memory, and A connects first. While a
// stranger is introduced, B's join asks and then A's: A's goes first.
// Nothing of A's old record stays in the lobby's order of sight either:
// with room for three addresses, the next one new to it makes room with
// the address unseen longest, not with A, whose introductions are held to
// the limit twice more meanwhile; so A's join and then B's ask, and B's
// goes first.
TEST_F(LobbyTest, an_address_unseen_through_a_long_session_is_forgotten_at_its_next_connect)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    const std::string a = "127.0.0.2", b = "127.0.0.3";
    ASSERT_NO_FATAL_FAILURE(hold_introduction(a));
    ASSERT_NO_FATAL_FAILURE(hold_introduction(a));
    const Uint32 a_seen = clock.now;
    ASSERT_NO_FATAL_FAILURE(hold_introduction(b));
    clock.now = a_seen + server_lobby->served_memory + 1;
    auto a_join = std::make_unique<RawPeer>(port, a.c_str());
    ASSERT_TRUE(server_lobby->step());
    // While a stranger from `from` is introduced, the joins ask in turn;
    // which is admitted next.
    auto first_admitted = [&](const char* from, std::vector<RawPeer*> asking) {
        RawPeer introduced(port, from);
        EXPECT_TRUE(introduced.send({MSG_JOIN_REQUEST, 0}, words));
        EXPECT_TRUE(step_until([&] { return introduced.poll() == MSG_JOIN_ACCEPTED; }));
        for (RawPeer* join : asking) {
            server_lobby->last_message = -1;  // no message type
            EXPECT_TRUE(join->send({MSG_JOIN_REQUEST, 0}, words));
            EXPECT_TRUE(step_until([&] { return server_lobby->last_message == MSG_JOIN_REQUEST; }));
        }
        clock.now += server_lobby->timeout + 1;
        RawPeer* admitted = nullptr;
        EXPECT_TRUE(step_until([&] {
            for (RawPeer* join : asking)
                if (join->poll() == MSG_JOIN_ACCEPTED) admitted = join;
            return admitted != nullptr;
        }));
        return admitted;
    };
    auto b_join = std::make_unique<RawPeer>(port, b.c_str());
    EXPECT_TRUE(first_admitted("127.0.0.4", {b_join.get(), a_join.get()}) == a_join.get())
        << "B's join went first";
    // A's join is dropped after its allowance, and then B's, admitted next.
    auto introduced_then_dropped = [&] {
        ASSERT_TRUE(step_until([&] { return server_lobby->state == ServerLobby::RECEIVE; }));
        clock.now += server_lobby->timeout + 1;
        ASSERT_TRUE(step_until([&] { return server_lobby->state != ServerLobby::RECEIVE; }));
    };
    ASSERT_NO_FATAL_FAILURE(introduced_then_dropped());
    ASSERT_TRUE(step_until([&] { return b_join->poll() == MSG_JOIN_ACCEPTED; }));
    ASSERT_NO_FATAL_FAILURE(introduced_then_dropped());
    ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
    ASSERT_NO_FATAL_FAILURE(hold_introduction(a));
    ASSERT_NO_FATAL_FAILURE(hold_introduction(a));
    server_lobby->served_records = 3;
    a_join = std::make_unique<RawPeer>(port, a.c_str());
    b_join = std::make_unique<RawPeer>(port, b.c_str());
    EXPECT_TRUE(first_admitted("127.0.0.5", {a_join.get(), b_join.get()}) == b_join.get())
        << "A's join went first";
}

// Strangers connect again and again from one address or several, and send
// their join at once; admitted, they stay silent, or ask for a player id
// every half second so that each holds the introduction for its whole
// limit. Some open a few connections at once from the honest client's own
// address instead, each of which holds its introduction. An honest client
// that joins meanwhile, at whatever moment of their introductions, is
// admitted within the waiting limit every time.
TEST_F(LobbyTest, strangers_joining_without_end_keep_no_honest_join_out)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    struct Case {
        const char* name;
        int first;       // the strangers' first address, 127.0.0.first (1: the honest one's)
        int addresses;   // from first on
        Uint32 period;   // ms between the connections of the first address
        Uint32 spread;   // ms that each further address's period is longer
        bool asks;       // admitted strangers ask for ids
        int at_once = 1;  // connections each time
        bool once = false;  // connect only the first time
    };
    const Case cases[] = {
        {"one address, 1 a second, silent", 2, 1, 1000, 0, false},
        {"one address, 1 a second, asking for ids", 2, 1, 1000, 0, true},
        {"one address, 5 a second, silent", 2, 1, 200, 0, false},
        {"one address, 5 a second, asking for ids", 2, 1, 200, 0, true},
        {"four addresses, 1 a second, silent", 2, 4, 1000, 0, false},
        {"four addresses, 1 a second, asking for ids", 2, 4, 1000, 0, true},
        {"four addresses, 5 a second, silent", 2, 4, 200, 0, false},
        {"four addresses, 5 a second, asking for ids", 2, 4, 200, 0, true},
        {"four addresses, one each 5 to 6 s, asking for ids", 2, 4, 5000, 330, true},
        {"seventeen addresses, one each 2 s, silent", 2, 17, 2000, 0, false},
        {"six at once from the honest address, asking for ids", 1, 1, 1000, 0, true, 6, true},
    };
    // Pauses between one honest client's leave and the next one's connect,
    // so that they come at other moments of the strangers' introductions.
    const Uint32 pauses[] = {2500, 0, 3330, 7770, 5010};
    const Uint32 limit = server_lobby->waiting_limit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Stranger {
            std::unique_ptr<RawPeer> peer;
            bool admitted = false;
            Uint32 asked = 0;  // clock of its last id request
        };
        std::vector<Stranger> strangers;
        const Uint32 start = clock.now;
        auto attack_round = [&] {
            for (int a = 0; a < c.addresses; ++a) {
                const Uint32 period = c.period + Uint32(a) * c.spread;
                const Uint32 since = clock.now - start;
                if (since % period != 0 || (c.once && since != 0)) continue;
                std::string from = "127.0.0." + std::to_string(c.first + a);
                for (int i = 0; i < c.at_once; ++i) {
                    strangers.push_back({std::make_unique<RawPeer>(port, from.c_str())});
                    ASSERT_TRUE(strangers.back().peer->is_open()) << from;
                    strangers.back().peer->send({MSG_JOIN_REQUEST, 0}, words);
                    // Accepted as they come: a connect beyond the listening
                    // socket's backlog would wait for a server this thread steps.
                    ASSERT_TRUE(server_lobby->step());
                }
            }
            for (Stranger& stranger : strangers) {
                for (int type = stranger.peer->poll(); type >= 0; type = stranger.peer->poll())
                    if (type == MSG_JOIN_ACCEPTED) {
                        stranger.admitted = true;
                        stranger.asked = clock.now;
                    }
                if (c.asks && stranger.admitted && clock.now - stranger.asked >= 500) {
                    stranger.peer->send({MSG_PLAYER_ID_REQUEST, 0});
                    stranger.asked = clock.now;
                }
            }
            strangers.erase(std::remove_if(strangers.begin(), strangers.end(),
                                           [](const Stranger& s) { return s.peer->closed; }),
                            strangers.end());
            run(1);
            clock.now += 10;
        };
        std::string waits;
        for (Uint32 pause : pauses) {
            for (Uint32 waited = 0; waited < pause; waited += 10) attack_round();
            const Uint32 connected = clock.now;
            int honest = add_client({"honest"});
            Network& network = clients[honest]->network;
            while (network.local->id < 0 && clock.now - connected <= limit + 1000) attack_round();
            Uint32 wait = clock.now - connected;
            waits += " " + std::to_string(wait);
            EXPECT_LE(wait, limit);
            // Its own introduction goes on as usual; then it leaves.
            while (results[honest] && !joined(honest) && clock.now - connected <= 3 * limit)
                attack_round();
            EXPECT_TRUE(joined(honest));
            results[honest] = false;
            if (network.local->id >= 0)
                send_message(network.socket.get(), {MSG_COMPUTER_LEFT, std::uint16_t(network.local->id)});
            network.close();
        }
        std::fprintf(stderr, "%s: honest joins admitted after (ms)%s\n", c.name, waits.c_str());
        // The strangers go; what they left behind ages out, and the lobby
        // forgets what their addresses used.
        strangers.clear();
        for (int round = 0; round < 400; ++round) {
            clock.now += 100;
            run(1);
        }
        ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
        clock.now += server_lobby->served_memory + 1;
        run(1);
    }
}

// Strangers with many addresses, each new to the lobby, on the test clock.
// Every address keeps at most one connection; its join, once admitted,
// asks for a player id every half second and so holds the introduction to
// its limit. They keep one join waiting each and connect again at once
// when their introduction ends (0.1 s after a join closed unserved), or
// each join once every 80 s in turn, or, rotating, stay away 22 s after
// each introduction. Or they come as a stream: a fresh address every
// `stream` ms from 10 s before each of the player's joins to 7 s after,
// each joining once and silent once admitted, faster than the lobby
// introduces them, so that the waiting list is full and its oldest join
// makes room for each newcomer. An honest client from the player's own
// address joins every 25 s from 25 s into the attack and must be admitted
// within 20 s of its connect.
struct FreshAddressAttack {
    const char* name;
    int addresses;      // 127.0.0.2 and on
    Uint32 every = 0;   // ms between an address's joins, in turn; 0: at once when closed
    Uint32 away = 0;    // ms an address stays away after its introduction
    int honest_joins = 4;
    int at_least;       // of them admitted in time
    bool own_join_before = false;  // the player's address joins 5 s before each
    Uint32 stream = 0;             // ms between the fresh addresses of a stream; 0: none
    bool retries = false;  // a join closed unadmitted connects again a second later, once
    int own_joins_first = 0;  // the player's address joins so often before the attack
};

void PrintTo(const FreshAddressAttack& attack, std::ostream* out) { *out << attack.name; }

class StrangersWithFreshAddresses : public test::LobbyTest,
                                    public testing::WithParamInterface<FreshAddressAttack> {};

TEST_P(StrangersWithFreshAddresses, keep_no_player_out)
{
    const FreshAddressAttack& attack = GetParam();
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    struct Address {
        std::unique_ptr<RawPeer> peer;
        bool admitted = false;
        Uint32 asked = 0;    // clock of its last id request
        Uint32 back_at = 0;  // clock from which it connects again
    };
    // The player's editor leaves, as its dialog does when it closes.
    auto leave = [&](int honest) {
        Network& network = clients[honest]->network;
        results[honest] = false;
        if (network.local->id >= 0)
            send_message(network.socket.get(), {MSG_COMPUTER_LEFT, std::uint16_t(network.local->id)});
        network.close();
    };
    // The player's ordinary joins before any stranger comes, stepped every
    // 20 ms as the dialog steps.
    for (int i = 0; i < attack.own_joins_first; ++i) {
        const int honest = add_client({"honest"});
        for (int round = 0; round < 1000 && !(joined(honest) && server_idle_with(1)); ++round) {
            run(1);
            clock.now += 20;
        }
        ASSERT_TRUE(joined(honest));
        leave(honest);
        ASSERT_TRUE(step_until([&] { return server_idle_with(0); }));
    }
    // The stream's addresses follow the others'.
    std::vector<Address> addresses(static_cast<std::size_t>(attack.addresses));
    const Uint32 start = clock.now;
    Uint32 next_fresh = start;
    auto connect = [&](std::size_t a) {
        const std::string from = "127.0.0." + std::to_string(2 + a);
        addresses[a] = Address{std::make_unique<RawPeer>(port, from.c_str())};
        ASSERT_TRUE(addresses[a].peer->is_open()) << from;
        addresses[a].peer->send({MSG_JOIN_REQUEST, 0}, words);
        // Accepted as they come: a connect beyond the listening socket's
        // backlog would wait for a server this thread steps.
        ASSERT_TRUE(server_lobby->step());
    };
    auto attack_round = [&] {
        const Uint32 since = clock.now - start;
        for (std::size_t a = 0; a < addresses.size(); ++a) {
            Address& address = addresses[a];
            if (address.peer) {
                for (int type = address.peer->poll(); type >= 0; type = address.peer->poll())
                    if (type == MSG_JOIN_ACCEPTED) {
                        address.admitted = true;
                        address.asked = clock.now;
                    }
                if (!attack.stream && address.admitted && clock.now - address.asked >= 500 &&
                    !address.peer->closed) {
                    address.peer->send({MSG_PLAYER_ID_REQUEST, 0});
                    address.asked = clock.now;
                }
                if (address.peer->closed) {
                    address.back_at = clock.now + (address.admitted ? attack.away : 100);
                    address.peer.reset();
                }
            }
            if (a >= std::size_t(attack.addresses)) continue;  // the stream's join once
            const Uint32 offset = attack.every / Uint32(attack.addresses) * Uint32(a);
            const bool due = attack.every ? since >= offset && (since - offset) % attack.every == 0
                                          : !address.peer && clock.now >= address.back_at;
            if (due) connect(a);
        }
        const Uint32 join = (since + 10000) / 25000;  // the player's nearest
        const Uint32 at = start + 25000 * join;
        if (attack.stream && join >= 1 && join <= Uint32(attack.honest_joins) &&
            clock.now + 10000 >= at && clock.now <= at + 7000 && clock.now >= next_fresh) {
            next_fresh = clock.now + attack.stream;
            addresses.emplace_back();
            connect(addresses.size() - 1);
        }
        run(1);
        clock.now += 10;
    };
    // A join of the player's address: the clock ms from its last connect
    // until it was admitted (beyond the waiting limit when never); then its
    // introduction, and it leaves.
    std::string waits;
    auto player_joins = [&] {
        const Uint32 limit = server_lobby->waiting_limit;
        Uint32 connected = 0;
        int honest = -1;
        for (int tries = attack.retries ? 2 : 1; tries > 0; --tries) {
            if (honest >= 0) {
                clients[honest]->network.close();
                waits += " retry:";
                // Its user reads the box that says so first.
                for (Uint32 paused = 0; paused < server_lobby->retry_pause; paused += 10) attack_round();
            }
            connected = clock.now;
            honest = add_client({"honest"});
            while (results[honest] && clients[honest]->network.local->id < 0 &&
                   clock.now - connected <= limit)
                attack_round();
            if (results[honest]) break;
        }
        Network& network = clients[honest]->network;
        const Uint32 wait = network.local->id >= 0 ? clock.now - connected : limit + 1;
        while (results[honest] && network.local->id >= 0 && !joined(honest) &&
               clock.now - connected <= 2 * limit)
            attack_round();
        leave(honest);
        return wait;
    };
    int admitted = 0;
    for (int join = 1; join <= attack.honest_joins; ++join) {
        const Uint32 at = start + 25000 * Uint32(join);
        if (attack.own_join_before) {
            while (clock.now < at - 5000) attack_round();
            player_joins();
        }
        while (clock.now < at) attack_round();
        const Uint32 wait = player_joins();
        if (wait <= server_lobby->waiting_limit) ++admitted;
        waits += " " + (wait <= server_lobby->waiting_limit ? std::to_string(wait) : std::string("out"));
    }
    std::fprintf(stderr, "%s: honest joins admitted after (ms)%s\n", attack.name, waits.c_str());
    EXPECT_GE(admitted, attack.at_least) << waits;
}

const FreshAddressAttack fresh_address_attacks[] = {
    {"seventeen_keeping_one_join_waiting", 17, 0, 0, 4, 4},
    {"forty_keeping_one_join_waiting", 40, 0, 0, 4, 3},
    {"forty_in_turn_one_join_every_2_s", 40, 80000, 0, 5, 4},
    {"four_rotating", 4, 0, 22000, 4, 3},
    {"five_rotating", 5, 0, 22000, 4, 3},
    {"eight_rotating", 8, 0, 22000, 4, 3},
    {"twenty_two_rotating", 22, 0, 22000, 4, 3},
    {"seventeen_after_the_players_own_join", 17, 0, 0, 4, 4, true},
    {"forty_in_turn_after_the_players_own_join", 40, 80000, 0, 5, 5, true},
    {"a_stream_3_a_second_pushing_the_player_out_who_retries", 0, 0, 0, 4, 4, false, 333, true},
    {"forty_keeping_one_join_waiting_after_eight_of_the_players_own_joins", 40, 0, 0, 4, 4, false, 0,
     false, 8},
};
INSTANTIATE_TEST_SUITE_P(Lobby, StrangersWithFreshAddresses, testing::ValuesIn(fresh_address_attacks),
                         [](const testing::TestParamInfo<FreshAddressAttack>& row) {
                             return std::string(row.param.name);
                         });

// A player's tries to join while strangers make connections, on the test
// clock in steps of 10 ms. A try that ends unadmitted is tried again a
// second later; one admitted leaves at once (its count is what matters),
// and the player tries again a second later when the scene asks for more
// than one admission. The timing is the harness's own (the server and the
// player's lobby stepped every 10 ms, the join sent at the connect's step,
// every stranger's connect judged at once) or an editor's (both dialogs
// stepped every 20 ms, the join 40 ms after the connect, the strangers'
// connects judged together at the server's next step, accepted before
// anything is read).
class PlayerTries : public test::LobbyTest {
protected:
    struct Outcome {
        int tries = 0;
        int admitted = 0;
        int turned_away_at_once = 0;  // closed unadmitted within a server step of its connect
        int closed_unread = 0;        // closed unadmitted before its join could be read
        Uint32 first_admitted = 0;    // ms from the first try's connect
    };
    struct Timing {
        Uint32 step = 10;        // ms between the server's steps, and the player's
        Uint32 join_after = 0;   // ms from the player's connect to its join
        bool judged_at_once = true;  // each stranger's connect steps the server
    };
    static constexpr Timing harness_timing{10, 0, true};
    static constexpr Timing editor_timing{20, 40, false};

    // A stranger connected: the server judges it now, or at its next step.
    void connected(const Timing& timing)
    {
        if (timing.judged_at_once) {
            ASSERT_TRUE(server_lobby->step());
        }
    }
    // scene: the strangers' part of a step, given the ms since start; it
    // calls connected after each connect it makes. Tries from player_at
    // on, until `until` or, with once, the first admission.
    Outcome tries(const std::function<void(Uint32 since)>& scene, Uint32 player_at, Uint32 until, bool once,
                  const Timing& timing = harness_timing)
    {
        Outcome outcome;
        const Uint32 start = clock.now;
        Uint32 first_connect = 0, last_connect = 0;
        Uint32 next_try = start + player_at;
        Uint32 closed_at = 0;  // clock when the server closed the try, 0 while not
        int player = -1;
        while (clock.now - start < until) {
            if (player < 0 && clock.now >= next_try) {
                if (outcome.tries++ == 0) first_connect = clock.now;
                last_connect = clock.now;
                player = add_client({"player"});
            }
            scene(clock.now - start);
            if ((clock.now - start) % timing.step == 0) {
                EXPECT_TRUE(server_lobby->step()) << server_lobby->failure();
            }
            if (player >= 0) {
                Network& network = clients[player]->network;
                const Uint32 age = clock.now - last_connect;
                // Seen at the step it happens, though the player's lobby
                // finds it only at its next read.
                if (!closed_at && network.socket && test::closed_by_server(network.socket.get()))
                    closed_at = clock.now;
                if (results[player] && age >= timing.join_after && (age - timing.join_after) % timing.step == 0)
                    results[player] = lobbies[player]->step();
                const bool in = network.local->id >= 0;
                if (in || !results[player]) {
                    const Uint32 closed_age = (closed_at ? closed_at : clock.now) - last_connect;
                    if (!in && closed_age <= timing.step) ++outcome.turned_away_at_once;
                    if (!in && closed_age <= timing.join_after + timing.step) ++outcome.closed_unread;
                    closed_at = 0;
                    if (in && outcome.admitted++ == 0) outcome.first_admitted = clock.now - first_connect;
                    results[player] = false;
                    network.close();
                    player = -1;
                    next_try = clock.now + 1000;
                    if (in && once) break;
                }
            }
            clock.now += 10;
        }
        if (player >= 0) {
            results[player] = false;
            clients[player]->network.close();
        }
        return outcome;
    }
};

// Connections that never send, each from one of many addresses, so fast
// that none of them is a quarter second old when the waiting list is full;
// in a row, joins of ten other addresses besides, one after another, each
// holding its introduction to the limit. The waiting list closes the
// strangers' connections, never the player's join: its first try is
// admitted in its turn, and no try is turned away at its accept.
struct NeverSendingConnects {
    const char* name;
    int count;              // connects, each of 127.0.0.2 + (k mod addresses)
    int addresses;
    double per_second;
    bool introduced;        // a silent stranger is introduced as the player's join waits
    int holders;            // from 127.0.0.60 on, one after another
    Uint32 player_at;       // ms from the strangers' start
    Uint32 admitted_within; // ms from the player's connect
};

void PrintTo(const NeverSendingConnects& row, std::ostream* out) { *out << row.name; }

class StrangersNeverSending : public PlayerTries,
                              public testing::WithParamInterface<NeverSendingConnects> {};

TEST_P(StrangersNeverSending, close_their_own_connections_not_the_players_join)
{
    const NeverSendingConnects& row = GetParam();
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    std::unique_ptr<RawPeer> introduced;
    if (row.introduced) {
        introduced = std::make_unique<RawPeer>(port, "127.0.0.100");
        ASSERT_TRUE(introduced->send({MSG_JOIN_REQUEST, 0}, words));
        ASSERT_TRUE(step_until([&] { return introduced->poll() == MSG_JOIN_ACCEPTED; }));
    }
    std::vector<std::unique_ptr<RawPeer>> strangers;
    int made = 0;
    struct Holder {
        std::unique_ptr<RawPeer> peer;
        bool admitted = false;
        Uint32 asked = 0;
    } holder;
    int holders_made = 0;
    auto scene = [&](Uint32 since) {
        // A player there from the start has its join read before the
        // first connect.
        if (row.player_at == 0 && since == 0) {
            server_lobby->last_message = -1;
            ASSERT_TRUE(step_until([&] { return server_lobby->last_message == MSG_JOIN_REQUEST; }));
        }
        while (made < row.count && made * 1000.0 / row.per_second <= since) {
            const std::string from = "127.0.0." + std::to_string(2 + made % row.addresses);
            strangers.push_back(std::make_unique<RawPeer>(port, from.c_str()));
            ASSERT_TRUE(strangers.back()->is_open());
            ASSERT_TRUE(server_lobby->step());
            ++made;
        }
        for (auto& stranger : strangers) stranger->poll();
        strangers.erase(std::remove_if(strangers.begin(), strangers.end(),
                                       [](const auto& s) { return s->closed; }),
                        strangers.end());
        if (holder.peer) {
            for (int type = holder.peer->poll(); type >= 0; type = holder.peer->poll())
                if (type == MSG_JOIN_ACCEPTED) holder.admitted = true, holder.asked = clock.now;
            if (holder.admitted && clock.now - holder.asked >= 500 && !holder.peer->closed) {
                holder.peer->send({MSG_PLAYER_ID_REQUEST, 0});
                holder.asked = clock.now;
            }
            if (holder.peer->closed) holder = Holder{};
        }
        if (!holder.peer && holders_made < row.holders) {
            const std::string from = "127.0.0." + std::to_string(60 + holders_made++);
            holder.peer = std::make_unique<RawPeer>(port, from.c_str());
            ASSERT_TRUE(holder.peer->send({MSG_JOIN_REQUEST, 0}, words));
            ASSERT_TRUE(server_lobby->step());
        }
    };
    const Outcome outcome = tries(scene, row.player_at, row.player_at + 10000, true);
    std::fprintf(stderr, "%s: %d tries, admitted %d ms after the first\n", row.name, outcome.tries,
                 outcome.first_admitted);
    EXPECT_EQ(outcome.admitted, 1);
    EXPECT_EQ(outcome.tries, 1) << "the player's join closed";
    EXPECT_EQ(outcome.turned_away_at_once, 0);
    EXPECT_LE(outcome.first_admitted, row.admitted_within);
}

const NeverSendingConnects never_sending_connects[] = {
    {"sixteen_from_sixteen_addresses_within_a_quarter_second", 16, 16, 1000.0 / 15, true, 0, 0, 1500},
    {"eighty_a_second_from_twenty_addresses_for_3_s", 240, 20, 80, true, 0, 0, 1500},
    {"eighty_a_second_for_10_s_while_ten_addresses_hold_their_introductions", 800, 20, 80, false, 10, 10,
     2500},
};
INSTANTIATE_TEST_SUITE_P(Lobby, StrangersNeverSending, testing::ValuesIn(never_sending_connects),
                         [](const testing::TestParamInfo<NeverSendingConnects>& row) {
                             return std::string(row.param.name);
                         });

// Seventeen addresses of one connection each join again and again: they
// ask at once, or 240 ms after connecting; admitted, they leave 0.45 s
// later and connect again at once, as do those the waiting list closed.
// A player tries to join every second after each try ends, for 10 s. Over
// twenty seeds of the lobby's draw the player is admitted at least as often
// as under the rule that closed any connection not yet asked first and
// marked its address (the figures below), and no try of the player's is
// turned away at its accept.
TEST_F(PlayerTries, seventeen_churning_addresses_leave_the_player_its_turns)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    struct Case {
        const char* name;
        Uint32 asks_after;  // ms from a stranger's connect to its join
        int at_least;       // of the player's tries admitted, over every seed
    };
    const Case cases[] = {
        {"asking at once", 0, 38},
        {"asking after 240 ms", 240, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome all;
        for (int seed = 1; seed <= 20; ++seed) {
            start_server(seed);
            struct Stranger {
                std::unique_ptr<RawPeer> peer;
                Uint32 connected = 0;
                bool asked = false;
                Uint32 admitted = 0;  // clock, 0 while not
            };
            std::vector<Stranger> strangers(17);
            auto scene = [&](Uint32) {
                // Each finds out what the step before did, then connects
                // again: one closed by another's connect now does so at
                // its next step, as an editor's dialog would.
                for (Stranger& s : strangers) {
                    if (!s.peer) continue;
                    for (int type = s.peer->poll(); type >= 0; type = s.peer->poll())
                        if (type == MSG_JOIN_ACCEPTED) s.admitted = clock.now;
                    if (s.peer->closed || (s.admitted && clock.now - s.admitted >= 450)) s = Stranger{};
                }
                for (std::size_t a = 0; a < strangers.size(); ++a) {
                    Stranger& s = strangers[a];
                    if (!s.peer) {
                        const std::string from = "127.0.0." + std::to_string(2 + a);
                        s.peer = std::make_unique<RawPeer>(port, from.c_str());
                        s.connected = clock.now;
                        ASSERT_TRUE(s.peer->is_open());
                        ASSERT_TRUE(server_lobby->step());
                    }
                    if (!s.asked && clock.now - s.connected >= c.asks_after) {
                        s.asked = true;
                        s.peer->send({MSG_JOIN_REQUEST, 0}, words);
                    }
                }
            };
            const Outcome outcome = tries(scene, 500, 10500, false);
            all.tries += outcome.tries;
            all.admitted += outcome.admitted;
            all.turned_away_at_once += outcome.turned_away_at_once;
        }
        std::fprintf(stderr, "%s: %d of %d tries admitted, %d turned away at once\n", c.name, all.admitted,
                     all.tries, all.turned_away_at_once);
        EXPECT_GE(all.admitted, c.at_least);
        EXPECT_EQ(all.turned_away_at_once, 0);
    }
}

// Strangers of a few addresses against a player's editor, in an editor's
// timing, over twenty seeds of the lobby's draw (fewer for some rows). The
// player tries back to back for 20 s, each try a second after the last one
// ended. Stallers connect and never send, or send part of a join, and
// connect again as soon as they are closed; churners ask `asks_after` ms
// after connecting, leave `stays` ms after being let in, and connect again
// at once, as do those the waiting list closed, or, playing by the rule,
// only a second or more after each close, as the player does; a stream
// brings fresh addresses, each asking 40 ms after its connect, as an
// editor does, and silent once let in. Each of the rows that come back at
// once has its floor at least at what the better of the two earlier rules
// gave (the one that marked every connection closed before it asked, and
// the one that marked none closed within prompt_join; of 8 and 10 fresh
// addresses a second, 8 and 1 tries, which these floors raise): such
// strangers of 40 addresses or fewer never keep the player out. Fresh
// addresses arriving faster than the lobby introduces joins nearly do, and
// so do 40 churners that wait a second after each close: those rows' floors
// hold the figures of today's rule. (Against 25 that leave at once and wait
// a second, this harness lets the player in far more often than two real
// editors did.)
struct FewAddresses {
    const char* name;
    int stallers;          // from 127.0.0.2 on
    bool part_of_a_join;   // the stallers send one
    int churners;          // after the stallers
    Uint32 asks_after;     // ms from a churner's connect to its join
    double fresh_per_second;
    int at_least;          // of the player's tries admitted, over every seed
    int seeds = 20;        // fewer where the draw hardly matters, or the row is long
    Uint32 stays = 450;    // ms a churner stays once let in
    Uint32 pause = 0;      // ms a stranger of the few waits after each close (0: none), and up
                           // to a quarter second more by address, as an editor's user does
};

void PrintTo(const FewAddresses& row, std::ostream* out) { *out << row.name; }

class StrangersOfFewAddresses : public PlayerTries, public testing::WithParamInterface<FewAddresses> {};

TEST_P(StrangersOfFewAddresses, let_the_player_in_at_least_the_floor)
{
    const FewAddresses& row = GetParam();
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    std::vector<std::uint8_t> part;
    append_message(&part, {MSG_JOIN_REQUEST, 0}, words.data(), words.size());
    part.resize(part.size() / 2);
    struct Stranger {
        std::unique_ptr<RawPeer> peer;
        Uint32 connected = 0;
        bool asked = false;
        Uint32 admitted = 0;  // clock, 0 while not
    };
    Outcome all;
    for (int seed = 1; seed <= row.seeds; ++seed) {
        start_server(seed);
        std::vector<Stranger> fixed(static_cast<std::size_t>(row.stallers + row.churners));
        std::vector<Uint32> back_at(fixed.size(), 0);  // clock of a stranger's next connect
        std::vector<Stranger> fresh;
        int fresh_made = 0;
        auto connect = [&](Stranger& s, const std::string& from) {
            s = Stranger{std::make_unique<RawPeer>(port, from.c_str()), clock.now};
            ASSERT_TRUE(s.peer->is_open()) << from;
            connected(editor_timing);
        };
        auto scene = [&](Uint32 since) {
            // Each finds out what the last step did, then acts: one closed
            // connects again at its next step, as an editor's dialog would.
            for (std::size_t a = 0; a < fixed.size(); ++a) {
                Stranger& s = fixed[a];
                const bool churner = int(a) >= row.stallers;
                if (s.peer) {
                    for (int type = s.peer->poll(); type >= 0; type = s.peer->poll())
                        if (type == MSG_JOIN_ACCEPTED) s.admitted = clock.now;
                    if (s.peer->closed || (s.admitted && clock.now - s.admitted >= row.stays)) {
                        s = Stranger{};
                        back_at[a] = clock.now + (row.pause ? row.pause + Uint32(a * 37 % 250) : 0);
                    }
                }
                if (!s.peer && clock.now >= back_at[a]) {
                    connect(s, "127.0.0." + std::to_string(2 + a));
                    if (!churner && row.part_of_a_join) s.peer->send_bytes(part);
                }
                if (churner && s.peer && !s.asked && clock.now - s.connected >= row.asks_after) {
                    s.asked = true;
                    s.peer->send({MSG_JOIN_REQUEST, 0}, words);
                }
            }
            while (row.fresh_per_second > 0 && fresh_made * 1000.0 / row.fresh_per_second <= since) {
                fresh.emplace_back();
                const int n = fresh_made++;
                connect(fresh.back(), "127.1." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250));
            }
            for (Stranger& s : fresh) {
                s.peer->poll();
                if (!s.asked && clock.now - s.connected >= 40) {
                    s.asked = true;
                    s.peer->send({MSG_JOIN_REQUEST, 0}, words);
                }
            }
            fresh.erase(std::remove_if(fresh.begin(), fresh.end(), [](const Stranger& s) { return s.peer->closed; }),
                        fresh.end());
        };
        const Outcome outcome = tries(scene, 500, 20500, false, editor_timing);
        all.tries += outcome.tries;
        all.admitted += outcome.admitted;
        all.turned_away_at_once += outcome.turned_away_at_once;
        all.closed_unread += outcome.closed_unread;
    }
    std::fprintf(stderr,
                 "%s: %d of %d tries admitted, %d closed before their join was read, %d of them at the step "
                 "that accepted them\n",
                 row.name, all.admitted, all.tries, all.closed_unread, all.turned_away_at_once);
    EXPECT_GE(all.admitted, row.at_least);
}

const FewAddresses few_addresses[] = {
    {"four_stallers_and_seventeen_churners", 4, false, 17, 0, 0, 47},
    {"seventeen_churners_asking_after_240_ms", 0, false, 17, 240, 0, 59},
    {"seventeen_churners_asking_at_once", 0, false, 17, 0, 0, 47},
    {"sixteen_stallers", 16, false, 0, 0, 0, 95, 5},
    {"twenty_stallers", 20, false, 0, 0, 0, 95, 5},
    {"twenty_sending_part_of_a_join", 20, true, 0, 0, 0, 95, 5},
    {"forty_stallers", 40, false, 0, 0, 0, 95, 5},
    {"forty_churners_asking_at_once", 0, false, 40, 0, 0, 21, 10},
    {"five_fresh_addresses_a_second", 0, false, 0, 0, 5, 24},
    {"eight_fresh_addresses_a_second", 0, false, 0, 0, 8, 20},
    {"ten_fresh_addresses_a_second", 0, false, 0, 0, 10, 13},
    {"twenty_five_churners_leaving_at_once_back_after_a_second", 0, false, 25, 0, 0, 52, 5, 50, 1050},
    {"forty_churners_leaving_at_once_back_after_a_second", 0, false, 40, 0, 0, 31, 5, 50, 1050},
    {"forty_churners_back_after_a_second", 0, false, 40, 0, 0, 3, 5, 450, 1050},
};
INSTANTIATE_TEST_SUITE_P(Lobby, StrangersOfFewAddresses, testing::ValuesIn(few_addresses),
                         [](const testing::TestParamInfo<FewAddresses>& row) {
                             return std::string(row.param.name);
                         });

// One address holds at most its share of the joined computers: a join
// beyond it is refused as one beyond a full lobby, while another address
// still joins, and a place that a leave frees is taken again.
TEST_F(LobbyTest, joined_computers_of_one_address_are_limited)
{
    const std::vector<std::uint8_t> words = join_words(world.game.id_low, world.game.id_high);
    const int share = server_lobby->max_clients_per_address;
    ASSERT_GT(share, 0);
    struct Member {
        std::unique_ptr<RawPeer> peer;  // only reads once joined
        std::uint16_t id;
    };
    std::vector<Member> members;
    // A plain join without players: the server's answer, and for an
    // accepted one its whole introduction.
    auto join = [&](const char* from) {
        auto peer = std::make_unique<RawPeer>(port, from);
        EXPECT_TRUE(peer->send({MSG_JOIN_REQUEST, 0}, words));
        int answer = -1;
        EXPECT_TRUE(step_until([&] {
            for (int type = peer->poll(); type >= 0 && answer < 0; type = peer->poll())
                if (type == MSG_JOIN_ACCEPTED || type == MSG_JOIN_REFUSED) answer = type;
            return answer >= 0;
        }));
        if (answer != MSG_JOIN_ACCEPTED) {
            EXPECT_TRUE(step_until([&] { return peer->poll() < 0 && peer->closed; }));
            return answer;
        }
        const std::uint16_t id = peer->receiver.header().argument;
        EXPECT_TRUE(step_until([&] { return peer->poll() == MSG_COMPUTER_DATA_END; }));
        EXPECT_TRUE(peer->send({MSG_COMPUTER_DATA_END, id}));
        members.push_back({std::move(peer), id});
        return answer;
    };
    struct Step {
        std::string what;
        const char* from;
        bool leaves;   // the oldest member of that address leaves instead of a join
        int answer;    // to the join
        int clients;   // joined after it
    };
    std::vector<Step> steps;
    for (int i = 1; i <= share; ++i)
        steps.push_back({"join " + std::to_string(i), "127.0.0.2", false, MSG_JOIN_ACCEPTED, i});
    steps.push_back({"one beyond the share", "127.0.0.2", false, MSG_JOIN_REFUSED, share});
    steps.push_back({"another address", "127.0.0.3", false, MSG_JOIN_ACCEPTED, share + 1});
    steps.push_back({"a member leaves", "127.0.0.2", true, 0, share});
    steps.push_back({"its place taken again", "127.0.0.2", false, MSG_JOIN_ACCEPTED, share + 1});
    steps.push_back({"and no more", "127.0.0.2", false, MSG_JOIN_REFUSED, share + 1});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.leaves) {
            ASSERT_TRUE(members.front().peer->send({MSG_COMPUTER_LEFT, members.front().id}));
            members.erase(members.begin());
        } else {
            EXPECT_EQ(join(step.from), step.answer);
        }
        ASSERT_TRUE(step_until([&] { return server_idle_with(step.clients); }))
            << server->network.computers.length() << " joined";
    }
}

// A joined client that sends exactly one read's worth of messages and then
// nothing: the lobby reads what came and goes on, where a second read of
// the socket would wait for bytes that never come. (A read that waits
// here ends after two seconds with the client dropped, so that the fault
// fails the test instead of hanging it.)
TEST_F(LobbyTest, a_client_that_falls_silent_after_a_full_read_never_holds_the_server)
{
    int client = add_client({"a"});
    join(client, 1);
    TCPsocket at_server = server->network.computers.at(0)->socket.get();
    const timeval limit{2, 0};
    ASSERT_EQ(setsockopt(socket_descriptor(at_server), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit), 0);
    // Two inputs of the largest size: 4,096 bytes, what one read takes.
    const std::vector<std::uint8_t> input(max_input_payload, 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(send_message(clients[client]->network.socket.get(),
                                 {MSG_CYCLE_INPUT, std::uint16_t(max_input_payload)}, input.data(),
                                 input.size()));
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(server_lobby->step());
        SDL_Delay(1);
    }
    EXPECT_TRUE(server_idle_with(1));
}

// A client whose session was announced tells the server's session, about
// once a second, that its user has not started yet.
TEST_F(LobbyTest, a_client_with_a_session_announced_says_it_has_not_started)
{
    int client = add_client({"a"});
    join(client, 1);
    Computer* joined_client = server->network.computers.at(0);
    ASSERT_TRUE(send_message(joined_client->socket.get(), {MSG_SESSION_START, 0}));
    SDLNet_SocketSet set = server->network.socket_set.get();
    TCPsocket from_client = joined_client->socket.get();
    MessageReceiver& receiver = joined_client->receiver;
    int holds = 0;
    for (int round = 0; round < 40; ++round) {
        clock.now += 100;
        ASSERT_TRUE(lobbies[client]->step());
        while (receiver.has_message() ||
               (SDLNet_CheckSockets(set, 0) > 0 && SDLNet_SocketReady(from_client))) {
            MessageReceiver::Status status = receiver.receive(from_client);
            ASSERT_NE(status, MessageReceiver::BROKEN);
            if (status != MessageReceiver::COMPLETE) continue;
            EXPECT_EQ(receiver.header().type, MSG_HOLD);
            EXPECT_EQ(receiver.header().argument, HOLD_NOT_STARTED);
            ++holds;
        }
    }
    EXPECT_GE(holds, 4);
    EXPECT_LE(holds, 5);
    // The idle server takes the holds that come after its session ended.
    for (int round = 0; round < 30; ++round) {
        clock.now += 100;
        run(1);
    }
    EXPECT_TRUE(server_idle_with(1));
    EXPECT_EQ(lobbies[client]->state, ClientLobby::SESSION);
}

}  // namespace
}  // namespace qrv2
