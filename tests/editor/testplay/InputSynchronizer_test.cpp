/*
 * Tests the synchroniser that keeps a server and its clients in lock step, exchanging sampled keys
 * and key events through a LockStep harness on a loopback network. Each computer is a Recorder,
 * which logs its cycle records, the events each computer sent and any failure. LockStep::step runs
 * one round on every running computer. Tests also call local_step and network_step directly to set
 * the order of samples and messages. Other tests write raw bytes to a server socket to check how
 * it handles malformed input.
 */
#include "editor/testplay/InputSynchronizer.h"
#include "tests/editor/testplay/lock_step.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::LockStep;
using test::Recorder;
using Bytes = std::vector<std::uint8_t>;

// A key press that names itself by its character.
SDL_Event key_down(int character)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    // The modulo keeps any character inside the SDLKey range. The unicode field carries the
    // character itself, and that number shows up in a computer's events.
    event.key.keysym.sym = static_cast<SDLKey>(character % SDLK_LAST);
    // Every event has scancode 30, so event lines in a record start with "30 ".
    event.key.keysym.scancode = 30;
    event.key.keysym.unicode = static_cast<Uint16>(character);
    return event;
}

// Keys that change now and then on every computer, differently on each.
void press_pattern(LockStep<>& session, int step)
{
    for (std::size_t id = 0; id < session.keys.size(); ++id) {
        std::vector<int> held;
        // Computer id holds key 273+id through alternate spans of 3+id steps. For id 0, step/3 is
        // odd at steps 3 to 5 and 9 to 11, so the key is held then.
        if ((step / (3 + static_cast<int>(id))) % 2) held.push_back(273 + static_cast<int>(id));
        if (step % 7 == 0) held.push_back(97);
        session.keys[id]->hold(held);
        // Each computer queues a key press on the steps where step % 11 equals its id, so
        // different computers send on different steps.
        if (step % 11 == static_cast<int>(id)) session.computers[id]->queue_event(key_down(100 + step % 50));
    }
}

bool all_joined(const LockStep<>& session)
{
    // Computer 0 is the server and is skipped. A join_state of 2 is what a client reaches once
    // welcomed.
    for (std::size_t id = 1; id < session.computers.size(); ++id)
        if (session.computers[id]->join_state != 2) return false;
    return true;
}

TEST(InputSynchronizer, computers_in_lock_step_run_the_same_records_cycle_by_cycle)
{
    for (int clients : {1, 2}) {
        // Traces the number of computers, counting the server.
        SCOPED_TRACE(clients + 1);
        LockStep<> session(clients);
        for (int step = 0; step < 620; ++step) {
            press_pattern(session, step);
            ASSERT_TRUE(session.step()) << session.computers[0]->failure();
        }
        const std::vector<std::string>& server = session.computers[0]->cycles;
        ASSERT_GE(server.size(), 600u) << "600 cycles wrap past 255";
        EXPECT_EQ(server[0].rfind("cycle 0\n", 0), 0u);
        // Cycle numbers wrap after 255, so records 0 and 256 both start at cycle 0.
        EXPECT_EQ(server[256].rfind("cycle 0\n", 0), 0u);
        for (int id = 1; id <= clients; ++id) {
            SCOPED_TRACE(id);
            const std::vector<std::string>& client = session.computers[id]->cycles;
            // Clients may trail the server by a few records, but every record they have must equal
            // the server's at the same index.
            ASSERT_GE(client.size(), 590u);
            for (std::size_t c = 0; c < client.size(); ++c) ASSERT_EQ(client[c], server[c]) << c;
        }
        // The records carried what the keys did.
        int pressed = 0;
        for (const std::string& cycle : server) pressed += cycle.find("K 97 1 0") != std::string::npos;
        EXPECT_GT(pressed, 50);
        EXPECT_GT(session.computers[0]->events[clients].size(), 40u);
    }
}

TEST(InputSynchronizer, the_server_samples_seven_times_then_throttles_and_resumes_below_a_lead_of_four)
{
    LockStep<> session(1);
    // With the client stopped, nothing consumes the server's queue, so the server's lead grows
    // until it throttles.
    session.running[1] = false;
    Recorder& server = *session.computers[0];
    for (int step = 0; step < 10; ++step) session.step();
    EXPECT_EQ(server.queues[0].length(), 7) << "lead 1 to 7 at construction";
    EXPECT_TRUE(server.throttled);

    // The client joins and samples: each of its samples runs one cycle.
    Recorder& client = *session.computers[1];
    auto client_steps = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // One client sample, then the exchange that lets the server run one cycle on it and
            // the client hear back.
            client.local_step();
            client.network_step();
            server.network_step();
            client.network_step();
        }
    };
    client.network_step();  // join
    server.network_step();  // welcome
    client.network_step();
    ASSERT_EQ(client.join_state, 2);
    client_steps(4);
    ASSERT_EQ(server.last_cycle, 3);  // lead 7 - 3 = 4: still throttled
    server.local_step();
    EXPECT_TRUE(server.throttled);
    client_steps(1);  // lead 3
    server.local_step();
    EXPECT_FALSE(server.throttled);
    // Five cycles ran on the seven samples, leaving two. The step that lifts the throttle adds
    // none, and the next step adds one.
    EXPECT_EQ(server.queues[0].length(), 2) << "the resuming step samples nothing";
    server.local_step();
    EXPECT_EQ(server.queues[0].length(), 3);
}

TEST(InputSynchronizer, a_lost_join_is_sent_again_after_a_second_and_a_second_join_gets_no_welcome)
{
    LockStep<> session(1);
    Recorder& server = *session.computers[0];
    Recorder& client = *session.computers[1];
    client.network_step();
    ASSERT_EQ(client.join_state, 1);
    // The join never reaches the server's synchroniser.
    MessageReceiver lost;
    // Reads the join off the server's end of the client socket, so the synchroniser never sees it.
    ASSERT_EQ(test::Loopback::receive(session.networks[0]->computers.at(0)->socket, &lost),
              MessageReceiver::COMPLETE);
    EXPECT_EQ(lost.header().type, MSG_SESSION_JOIN);

    session.clock.now += 1000;
    client.network_step();
    EXPECT_EQ(client.join_state, 1) << "a second has not passed yet";
    session.clock.now += 1;
    client.network_step();
    // After more than 1000 ms with no welcome, the client drops back to state 0.
    EXPECT_EQ(client.join_state, 0);
    client.network_step();  // asks again
    server.network_step();
    client.network_step();
    ASSERT_EQ(client.join_state, 2);
    EXPECT_EQ(client.next_cycle, 0);
    // Last cycle 255 is the cycle before cycle 0 in the wrapping count.
    EXPECT_EQ(client.last_cycle, 255);

    ASSERT_TRUE(send_message(session.networks[1]->socket, {MSG_SESSION_JOIN, 0}));
    EXPECT_TRUE(server.network_step());
    SDLNet_SocketSet set = session.networks[1]->socket_set;
    // A 20 ms wait finds nothing readable on the client's sockets.
    EXPECT_EQ(SDLNet_CheckSockets(set, 20), 0) << "no second welcome";
}

TEST(InputSynchronizer, the_welcome_after_cycle_255_names_cycle_0)
{
    LockStep<> session(1);
    session.running[1] = false;
    Recorder& server = *session.computers[0];
    // The server is placed right at the wrap: its last cycle was 255.
    server.last_cycle = 255;
    server.next_cycle = 0;
    session.computers[1]->network_step();
    server.network_step();
    MessageReceiver welcome;
    ASSERT_EQ(test::Loopback::receive(session.networks[1]->socket, &welcome),
              MessageReceiver::COMPLETE);
    EXPECT_EQ(welcome.header().type, MSG_SESSION_WELCOME);
    EXPECT_EQ(welcome.header().argument, 0);
}

TEST(InputSynchronizer, a_key_pressed_and_released_between_samples_travels_as_an_event_only)
{
    LockStep<> session(1);
    while (!all_joined(session)) session.step();
    session.computers[1]->queue_event(key_down(120));
    for (int step = 0; step < 12; ++step) session.step();
    for (auto& computer : session.computers) {
        EXPECT_EQ(computer->events[1], std::vector<int>{120});
        // The key was pressed and released before any sample, so it must never appear as a held
        // key in a record.
        for (const std::string& cycle : computer->cycles)
            EXPECT_EQ(cycle.find("K 120"), std::string::npos);
    }
}

TEST(InputSynchronizer, the_servers_session_end_ends_every_client)
{
    LockStep<> session(2);
    for (int step = 0; step < 20; ++step) ASSERT_TRUE(session.step());
    for (int id = 1; id <= 2; ++id)
        ASSERT_TRUE(send_message(session.networks[0]->computers.at(id - 1)->socket, {MSG_SESSION_END, 0}));
    for (int id = 1; id <= 2; ++id) {
        EXPECT_FALSE(session.computers[id]->network_step());
        EXPECT_EQ(session.computers[id]->failure(), "the server ended the session");
    }
}

TEST(InputSynchronizer, every_computer_records_the_same_replay_file)
{
    test::TempDir dir;
    auto name = [&dir](int id) { return dir.file("computer" + std::to_string(id) + ".rpl"); };
    {
        // Each computer gets its own file name by id. The session ends at the end of this scope,
        // before the files are read.
        LockStep<> session(2, name);
        for (int step = 0; step < 80; ++step) {
            press_pattern(session, step);
            ASSERT_TRUE(session.step());
        }
        // The clients stop where the server stopped.
        ASSERT_EQ(session.computers[1]->cycles.size(), session.computers[0]->cycles.size());
        ASSERT_EQ(session.computers[2]->cycles.size(), session.computers[0]->cycles.size());
    }
    std::string server = test::TempDir::read(name(0));
    // The file starts with the line "0 3", followed directly by the first record.
    EXPECT_EQ(server.rfind("0 3\nNEWCYCLE\n", 0), 0u) << server.substr(0, 40);
    EXPECT_EQ(server.substr(server.size() - 4), "END\n");
    EXPECT_EQ(test::TempDir::read(name(1)), server);
    EXPECT_EQ(test::TempDir::read(name(2)), server);
}

TEST(InputSynchronizer, a_client_that_ends_its_session_no_longer_holds_the_others_back)
{
    LockStep<> session(2);
    for (int step = 0; step < 30; ++step) {
        press_pattern(session, step);
        ASSERT_TRUE(session.step());
    }
    // Client 2 holds a key, then leaves as its view would.
    session.keys[2]->hold(std::array<int, 1>{50});
    session.step();
    ASSERT_TRUE(send_message(session.networks[2]->socket, {MSG_SESSION_END, 0}));
    session.running[2] = false;
    std::size_t before = session.computers[0]->cycles.size();
    for (int step = 30; step < 100; ++step) {
        press_pattern(session, step);
        session.keys[2]->hold(std::array<int, 0>{});
        ASSERT_TRUE(session.step()) << session.computers[0]->failure();
    }
    const std::vector<std::string>& server = session.computers[0]->cycles;
    const std::vector<std::string>& client = session.computers[1]->cycles;
    EXPECT_GT(server.size(), before + 60);
    // Client 1 may trail by up to eight records, and every record it has must match the server's.
    ASSERT_GE(client.size(), server.size() - 8);
    for (std::size_t c = 0; c < client.size(); ++c) ASSERT_EQ(client[c], server[c]) << c;
}

TEST(InputSynchronizer, a_thousand_events_of_a_throttled_server_arrive_in_order_in_bounded_messages)
{
    LockStep<> session(1);
    session.running[1] = false;
    Recorder& server = *session.computers[0];
    for (int step = 0; step < 10; ++step) session.step();
    ASSERT_TRUE(server.throttled);
    // A thousand events queue up while the server waits on the stopped client.
    for (int i = 0; i < 1000; ++i) server.queue_event(key_down(i));
    session.running[1] = true;
    for (int step = 0; step < 60; ++step) ASSERT_TRUE(session.step());
    std::vector<int> expected(1000);
    for (int i = 0; i < 1000; ++i) expected[i] = i;
    EXPECT_EQ(session.computers[1]->events[0], expected);
    EXPECT_EQ(server.events[0], expected);
    // No record carried more than one message holds.
    for (const std::string& cycle : server.cycles) {
        std::size_t events = 0;
        // Counts the event lines, which start with scancode 30.
        for (std::size_t at = cycle.find("\n30 "); at != std::string::npos; at = cycle.find("\n30 ", at + 1))
            ++events;
        // However many events are queued, one record must carry no more than one input message's
        // payload can hold.
        EXPECT_LE(events, (max_input_payload - input_payload_head) / 9);
    }
}

// A raw socket poses as client 1 of a server synchroniser; client 2 is a
// well-behaved raw peer that has joined and sent its first input.
TEST(InputSynchronizer, a_hostile_client_ends_the_servers_session_cleanly)
{
    auto input = [](std::uint16_t argument, Bytes payload) {
        // A raw input message: a zero byte, the type, then the argument high byte first. The
        // argument is the payload's byte count, as in input(3, {0, 1, 0}).
        Bytes bytes = {0, MSG_CYCLE_INPUT, static_cast<std::uint8_t>(argument >> 8),
                       static_cast<std::uint8_t>(argument)};
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;  // part of the failure; null when accepted
        bool close_after = false;
        bool one_by_one = false;
        bool accepted = false;
    };
    // The payload's second byte names the sending computer. The peer is computer 1, so ids 99 and
    // 2 are refused.
    const Case cases[] = {
        {"argument 3000", input(3000, {0, 1, 0, 0}), "3000 payload bytes"},
        {"payload id 99", input(4, {0, 99, 0, 0}), "the input of computer 99"},
        {"another computer's id", input(4, {0, 2, 0, 0}), "the input of computer 2"},
        {"key code 60000", input(7, {0, 1, 0, 0, 0, 0xea, 0x60}), "key code 60000"},
        {"3-byte payload", input(3, {0, 1, 0}), "shorter than 4"},
        {"event entry cut short", input(8, {0, 1, 0, 0, 2, 0, 1, 0}), "cut short"},
        {"closed mid-payload", input(7, {0, 1, 0}), "closed", true},
        {"one byte at a time", input(7, {0, 1, 0, 0, 0, 0x01, 0x14}), nullptr, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionClock clock;
        test::Loopback net(2);
        std::unique_ptr<Network> network = test::lobby_network(net, 2, 0, nullptr);
        Recorder server(network.get(), 0, nullptr, std::make_unique<test::HeldKeys>());
        // With no poll wait, each network_step only handles what has already arrived.
        server.poll_wait = 0;
        server.local_step();
        TCPsocket peer = net.client(1);
        TCPsocket good = net.client(2);
        ASSERT_TRUE(send_message(good, {MSG_SESSION_JOIN, 0}));
        Bytes empty = input(4, {0, 2, 0, 0});
        // Computer 2 joins and sends its empty first input: 4 header bytes plus 4 payload bytes, 8
        // in all.
        ASSERT_EQ(SDLNet_TCP_Send(good, empty.data(), 8), 8);
        ASSERT_TRUE(send_message(peer, {MSG_SESSION_JOIN, 0}));
        ASSERT_TRUE(server.network_step());

        bool ok = true;
        if (c.one_by_one) {
            for (std::uint8_t byte : c.bytes) {
                ASSERT_EQ(SDLNet_TCP_Send(peer, &byte, 1), 1);
                // Once a step fails, later steps are skipped, but every byte is still sent.
                ok = ok && server.network_step();
            }
        } else {
            ASSERT_EQ(SDLNet_TCP_Send(peer, c.bytes.data(), static_cast<int>(c.bytes.size())),
                      static_cast<int>(c.bytes.size()));
            if (c.close_after) net.close_client(1);
            // Up to 50 rounds give the server time to read the whole message and fail on it.
            for (int round = 0; round < 50 && ok; ++round) ok = server.network_step();
        }
        if (c.accepted) {
            EXPECT_TRUE(ok) << server.failure();
            ASSERT_EQ(server.cycles.size(), 1u) << "the lock step goes on";
            // Only the accepted case runs a cycle, and its record carries the peer's key.
            EXPECT_NE(server.cycles[0].find("K 276 1 0"), std::string::npos);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_FALSE(server.failure().empty());
            EXPECT_NE(server.failure().find(c.reason), std::string::npos) << server.failure();
            // A refused input ends the session before any cycle runs.
            EXPECT_TRUE(server.cycles.empty());
        }
        network->close();
    }
}

}  // namespace
}  // namespace qrv2
