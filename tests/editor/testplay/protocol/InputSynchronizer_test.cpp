#include "editor/testplay/protocol/InputSynchronizer.h"
#include "editor/testplay/protocol/replay_file.h"
#include "editor/testplay/protocol/socket_io.h"
#include "tests/editor/testplay/protocol/lock_step.h"
#include "tests/editor/testplay/protocol/testplay_game.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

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
    event.key.keysym.sym = static_cast<SDLKey>(character % SDLK_LAST);
    event.key.keysym.scancode = 30;
    event.key.keysym.unicode = static_cast<Uint16>(character);
    return event;
}

// Keys that change now and then on every computer, differently on each.
void press_pattern(LockStep<>& session, int step)
{
    for (std::size_t id = 0; id < session.keys.size(); ++id) {
        std::vector<int> held;
        if ((step / (3 + static_cast<int>(id))) % 2) held.push_back(273 + static_cast<int>(id));
        if (step % 7 == 0) held.push_back(97);
        session.keys[id]->hold(held);
        if (step % 11 == static_cast<int>(id)) session.computers[id]->queue_event(key_down(100 + step % 50));
    }
}

bool all_joined(const LockStep<>& session)
{
    for (std::size_t id = 1; id < session.computers.size(); ++id)
        if (session.computers[id]->join_state != 2) return false;
    return true;
}

TEST(InputSynchronizer, computers_in_lock_step_run_the_same_records_cycle_by_cycle)
{
    for (int clients : {1, 2}) {
        SCOPED_TRACE(clients + 1);
        LockStep<> session(clients);
        for (int step = 0; step < 620; ++step) {
            press_pattern(session, step);
            ASSERT_TRUE(session.step()) << session.computers[0]->failure();
        }
        const std::vector<std::string>& server = session.computers[0]->cycles;
        ASSERT_GE(server.size(), 600u) << "600 cycles wrap past 255";
        EXPECT_EQ(server[0].rfind("cycle 0\n", 0), 0u);
        EXPECT_EQ(server[256].rfind("cycle 0\n", 0), 0u);
        for (int id = 1; id <= clients; ++id) {
            SCOPED_TRACE(id);
            const std::vector<std::string>& client = session.computers[id]->cycles;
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
    session.running[1] = false;
    Recorder& server = *session.computers[0];
    for (int step = 0; step < 10; ++step) session.step();
    EXPECT_EQ(server.queues[0].length(), 7) << "lead 1 to 7 at construction";
    EXPECT_TRUE(server.throttled);

    // The client joins and samples: each of its samples runs one cycle.
    Recorder& client = *session.computers[1];
    auto client_steps = [&](int n) {
        for (int i = 0; i < n; ++i) {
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
    ASSERT_EQ(test::Loopback::receive(session.networks[0]->computers.at(0)->socket.get(), &lost),
              MessageReceiver::COMPLETE);
    EXPECT_EQ(lost.header().type, MSG_SESSION_JOIN);

    session.clock.now += 1000;
    client.network_step();
    EXPECT_EQ(client.join_state, 1) << "a second has not passed yet";
    session.clock.now += 1;
    client.network_step();
    EXPECT_EQ(client.join_state, 0);
    client.network_step();  // asks again
    server.network_step();
    client.network_step();
    ASSERT_EQ(client.join_state, 2);
    EXPECT_EQ(client.next_cycle, 0);
    EXPECT_EQ(client.last_cycle, 255);

    ASSERT_TRUE(send_message(session.networks[1]->socket.get(), {MSG_SESSION_JOIN, 0}));
    EXPECT_TRUE(server.network_step());
    SDLNet_SocketSet set = session.networks[1]->socket_set.get();
    EXPECT_EQ(SDLNet_CheckSockets(set, 20), 0) << "no second welcome";
}

TEST(InputSynchronizer, the_welcome_after_cycle_255_names_cycle_0)
{
    LockStep<> session(1);
    session.running[1] = false;
    Recorder& server = *session.computers[0];
    server.last_cycle = 255;
    server.next_cycle = 0;
    session.computers[1]->network_step();
    server.network_step();
    MessageReceiver welcome;
    ASSERT_EQ(test::Loopback::receive(session.networks[1]->socket.get(), &welcome),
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
        for (const std::string& cycle : computer->cycles)
            EXPECT_EQ(cycle.find("K 120"), std::string::npos);
    }
}

TEST(InputSynchronizer, the_servers_session_end_ends_every_client)
{
    LockStep<> session(2);
    for (int step = 0; step < 20; ++step) ASSERT_TRUE(session.step());
    for (int id = 1; id <= 2; ++id)
        ASSERT_TRUE(send_message(session.networks[0]->computers.at(id - 1)->socket.get(), {MSG_SESSION_END, 0}));
    for (int id = 1; id <= 2; ++id) {
        EXPECT_FALSE(session.computers[id]->network_step());
        EXPECT_EQ(session.computers[id]->failure(), "the server ended the session");
    }
}

// The player blocks of a network recording, each without its viewport line:
// the viewport is the recording computer's own (only its own players have
// one), the rest is the session's.
std::string players_but_viewports(const std::string& recording)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < recording.size()) {
        std::size_t end = recording.find('\n', at);
        lines.push_back(recording.substr(at, end - at));
        at = end + 1;
    }
    int players = std::stoi(lines.at(0));
    std::string out;
    for (int line = 1; line <= 7 * players; ++line)
        if ((line - 1) % 7 != 4) out += lines.at(static_cast<std::size_t>(line)) + "\n";
    return out;
}

TEST(InputSynchronizer, every_computer_records_the_same_replay_file)
{
    test::TempDir dir;
    test::TestPlayGame world;
    auto name = [&dir](int id) { return dir.file("computer" + std::to_string(id) + ".rpl"); };
    // Player ids as the lobby grants them (the server's first), computer 1
    // bringing two; every computer lists the others in an order of its own,
    // none of them by player id.
    const std::vector<std::vector<int>> player_ids = {{0, 1}, {3, 2}, {4}};
    auto add_players = [&](Network& network) {
        for (int id = 0; id < 3; ++id)
            for (int player_id : player_ids[id]) {
                auto* player = new Player{};
                player->id = player_id;
                player->avatar = world.hero;
                std::snprintf(player->name, sizeof player->name, "player %i", player_id);
                player->keys[0] = SDLK_LEFT;
                player->room = world.room;
                player->map = world.map;
                player->zoom = 1.0f;
                if (id == network.local->id) player->w = player->h = 100;
                network.find_computer(id)->players.append(player);
            }
    };
    {
        LockStep<> session(2, LockStep<>::synchronizers(name), &world.game, add_players);
        for (int step = 0; step < 80; ++step) {
            press_pattern(session, step);
            ASSERT_TRUE(session.step());
        }
        // The clients stop where the server stopped.
        ASSERT_EQ(session.computers[1]->cycles.size(), session.computers[0]->cycles.size());
        ASSERT_EQ(session.computers[2]->cycles.size(), session.computers[0]->cycles.size());
    }
    std::string server = test::TempDir::read(name(0));
    EXPECT_EQ(server.rfind("5 3\n\"hero\"\n\"player 0\"\n", 0), 0u) << server.substr(0, 40);
    EXPECT_EQ(server.substr(server.size() - 4), "END\n");
    // The players by id, the same on every computer.
    std::string header = players_but_viewports(server);
    std::vector<std::string> names;
    for (std::size_t at = header.find("\"player "); at != std::string::npos;
         at = header.find("\"player ", at + 1))
        names.push_back(header.substr(at + 1, 8));
    EXPECT_EQ(names, (std::vector<std::string>{"player 0", "player 1", "player 2", "player 3",
                                               "player 4"}));
    std::string cycles = server.substr(server.find("NEWCYCLE"));
    for (int id = 1; id <= 2; ++id) {
        SCOPED_TRACE(id);
        std::string client = test::TempDir::read(name(id));
        EXPECT_EQ(players_but_viewports(client), header);
        ASSERT_NE(client.find("NEWCYCLE"), std::string::npos);
        EXPECT_EQ(client.substr(client.find("NEWCYCLE")), cycles);
    }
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
    ASSERT_TRUE(send_message(session.networks[2]->socket.get(), {MSG_SESSION_END, 0}));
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
    ASSERT_GE(client.size(), server.size() - 8);
    for (std::size_t c = 0; c < client.size(); ++c) ASSERT_EQ(client[c], server[c]) << c;
}

// The lobby leaves its listening socket in the server's socket set. A
// stranger that connects while the session runs waits there for the lobby:
// the server's polls wake for its client's inputs, never for the stranger,
// so that the view's loop does not spin on it.
TEST(InputSynchronizer, a_stranger_at_the_listening_socket_does_not_wake_the_servers_polls)
{
    ASSERT_EQ(SDLNet_Init(), 0);
    SocketPtr listener;
    IPaddress address;
    for (int attempt = 0; attempt < 500 && !listener; ++attempt) {
        auto port = static_cast<Uint16>(20000 + (getpid() * 13 + 7919 + attempt) % 40000);
        if (SDLNet_ResolveHost(&address, nullptr, port) == 0)
            listener.reset(SDLNet_TCP_Open(&address));
    }
    ASSERT_NE(listener, nullptr);
    {
        LockStep<> session(1, LockStep<>::synchronizers(), nullptr, [&](Network& network) {
            if (network.local->id == 0)
                SDLNet_TCP_AddSocket(network.socket_set.get(), listener.get());
        });
        Recorder& server = *session.computers[0];
        SDLNet_ResolveHost(&address, "127.0.0.1", SDLNet_Read16(&address.port));
        SocketPtr stranger(open_connection(&address));
        ASSERT_NE(stranger, nullptr);
        SocketSetPtr listening(SDLNet_AllocSocketSet(1));
        SDLNet_TCP_AddSocket(listening.get(), listener.get());
        ASSERT_EQ(SDLNet_CheckSockets(listening.get(), 2000), 1) << "the stranger waits";

        for (int step = 0; step < 20; ++step) {
            press_pattern(session, step);
            ASSERT_TRUE(session.step());
        }
        EXPECT_GT(server.cycles.size(), 10u) << "the session plays on";
        EXPECT_GT(server.poll_wakeups, 0) << "its client's inputs woke it";
        const int woken = server.poll_wakeups;
        for (int pass = 0; pass < 50; ++pass) ASSERT_TRUE(server.network_step());
        EXPECT_EQ(server.poll_wakeups, woken) << "nothing came from the client";
        EXPECT_EQ(SDLNet_CheckSockets(listening.get(), 0), 1) << "left for the lobby";
    }
    listener.reset();
    SDLNet_Quit();
}

TEST(InputSynchronizer, a_thousand_events_of_a_throttled_server_arrive_in_order_in_bounded_messages)
{
    LockStep<> session(1);
    session.running[1] = false;
    Recorder& server = *session.computers[0];
    for (int step = 0; step < 10; ++step) session.step();
    ASSERT_TRUE(server.throttled);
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
        for (std::size_t at = cycle.find("\n30 "); at != std::string::npos; at = cycle.find("\n30 ", at + 1))
            ++events;
        EXPECT_LE(events, (max_input_payload - input_payload_head) / 9);
    }
}

// The clients' records of every agreed cycle are the server's, and the
// session ran at least `cycles` of them.
void expect_lock_step(const LockStep<>& session, std::size_t cycles)
{
    const std::vector<std::string>& server = session.computers[0]->cycles;
    EXPECT_GE(server.size(), cycles);
    for (std::size_t id = 1; id < session.computers.size(); ++id) {
        if (!session.running[id]) continue;
        SCOPED_TRACE(id);
        const std::vector<std::string>& client = session.computers[id]->cycles;
        ASSERT_GE(client.size() + InputSynchronizer::max_lead, server.size());
        for (std::size_t c = 0; c < client.size(); ++c) ASSERT_EQ(client[c], server[c]) << c;
    }
}

// An end is final: a join sent after it (by a client of another build, or
// a hostile one) is not welcomed, and the others play on without it.
TEST(InputSynchronizer, a_client_that_ended_its_session_is_not_welcomed_again)
{
    LockStep<> session(2);
    while (!all_joined(session)) ASSERT_TRUE(session.step());
    for (int step = 0; step < 10; ++step) ASSERT_TRUE(session.step());
    session.running[2] = false;
    Network& gone = *session.networks[2];
    ASSERT_TRUE(send_message(gone.socket.get(), {MSG_SESSION_END, 0}));
    for (int step = 0; step < 5; ++step) ASSERT_TRUE(session.step());
    // What the server sent until now is read; then the join.
    MessageReceiver receiver;
    auto heard = [&] {
        std::vector<int> types;
        while (receiver.has_message() || SDLNet_CheckSockets(gone.socket_set.get(), 0) > 0) {
            MessageReceiver::Status status = receiver.receive(gone.socket.get());
            if (status == MessageReceiver::COMPLETE) types.push_back(receiver.header().type);
            if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED) break;
        }
        return types;
    };
    heard();
    ASSERT_TRUE(send_message(gone.socket.get(), {MSG_SESSION_JOIN, 0}));
    std::size_t before = session.computers[0]->cycles.size();
    for (int step = 0; step < 40; ++step) ASSERT_TRUE(session.step());
    std::vector<int> after = heard();
    EXPECT_EQ(std::count(after.begin(), after.end(), MSG_SESSION_WELCOME), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), MSG_CYCLE_INPUT), 0) << "no inputs either";
    EXPECT_FALSE(session.computers[0]->active[2]);
    EXPECT_GT(session.computers[0]->cycles.size(), before + 30);
    expect_lock_step(session, before + 30);
}

TEST(InputSynchronizer, a_session_whose_ids_have_a_gap_plays_in_lock_step_whoever_left)
{
    // Four computers joined the lobby; one left before the session, in
    // every position, and the ids above it stay as they were.
    for (int gone : {1, 2, 3}) {
        SCOPED_TRACE(gone);
        LockStep<> session(3, LockStep<>::synchronizers(), nullptr, nullptr, {gone});
        for (int id : {0, 1, 2, 3}) {
            if (id == gone) continue;
            EXPECT_EQ(session.computers[id]->computer_count(), 3);
            EXPECT_EQ(session.computers[id]->slot_of(gone), -1);
        }
        for (int step = 0; step < 120; ++step) {
            for (int id : {0, 1, 2, 3})
                if (id != gone) session.keys[id]->hold(std::vector<int>{273 + id});
            ASSERT_TRUE(session.step());
        }
        expect_lock_step(session, 100);
        // Three records a cycle, each computer's keys in its own, by id.
        const std::string& cycle = session.computers[0]->cycles.back();
        int slot = 0;
        for (int id : {0, 1, 2, 3}) {
            if (id == gone) continue;
            std::size_t at = cycle.find("K " + std::to_string(273 + id) + " 1 1");
            EXPECT_NE(at, std::string::npos) << id;
            ++slot;
        }
        EXPECT_EQ(slot, 3);
    }
}

// A hostile server: whatever it sends, the client reads in range and ends
// its session with a reason.
TEST(InputSynchronizer, a_client_refuses_what_no_honest_server_sends)
{
    auto input = [](std::uint16_t id) {
        Bytes bytes;
        Bytes payload = {std::uint8_t(id >> 8), std::uint8_t(id), 0, 0};
        append_message(&bytes, {MSG_CYCLE_INPUT, 4}, payload.data(), payload.size());
        return bytes;
    };
    auto both = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"input of computer 2", input(2), "outside the session"},
        {"input of computer 65535", input(65535), "outside the session"},
        {"two inputs of computer 0 in one cycle", both(input(0), input(0)), "two inputs"},
        {"argument 3000", {0, MSG_CYCLE_INPUT, 0x0b, 0xb8}, "3000 payload bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockStep<> session(1);
        session.running[0] = false;
        Recorder& client = *session.computers[1];
        while (client.join_state != 2) {
            client.network_step();
            session.computers[0]->network_step();
        }
        client.local_step();
        TCPsocket server = session.networks[0]->computers.at(0)->socket.get();
        ASSERT_TRUE(send_bytes(server, c.bytes));
        bool ok = true;
        for (int i = 0; i < 100 && ok; ++i) ok = client.network_step();
        EXPECT_FALSE(ok);
        EXPECT_NE(client.failure().find(c.reason), std::string::npos) << client.failure();
        EXPECT_TRUE(client.cycles.empty());
    }
}

// What the server told a computer of its own leaving, read up to the end
// of its connection; empty when it told nothing.
std::string last_word(Network& computer)
{
    MessageReceiver receiver;
    std::string notice;
    while (receiver.has_message() || SDLNet_CheckSockets(computer.socket_set.get(), 100) > 0) {
        MessageReceiver::Status status = receiver.receive(computer.socket.get());
        if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED) break;
        if (status == MessageReceiver::COMPLETE && receiver.header().type == MSG_SESSION_LEFT &&
            receiver.header().argument == computer.local->id) {
            char text[name_field_size];
            read_name_field(receiver.payload().data(), text);
            notice = text;
        }
    }
    return notice;
}

// A server that tells of leaves without end: the client plays on and keeps
// the newest few.
TEST(InputSynchronizer, a_client_keeps_only_the_newest_leave_notices)
{
    LockStep<> session(1);
    session.running[0] = false;
    Recorder& client = *session.computers[1];
    Bytes flood;
    for (int i = 0; i < 1000; ++i) {
        std::uint8_t text[name_field_size];
        write_name_field(("computer 7 dropped: " + std::to_string(i)).c_str(), text);
        append_message(&flood, {MSG_SESSION_LEFT, 7}, text, sizeof text);
    }
    ASSERT_TRUE(send_bytes(session.networks[0]->computers.at(0)->socket.get(), flood));
    for (int i = 0; i < 200 && (client.notices.empty() || client.notices.back() != "computer 7 dropped: 999");
         ++i)
        ASSERT_TRUE(client.network_step()) << client.failure();
    EXPECT_EQ(client.notices.size(), InputSynchronizer::max_notices);
    EXPECT_EQ(client.notices.back(), "computer 7 dropped: 999");
}

// Leave notices as a hostile server may send them: without a terminator,
// with control bytes. The client keeps them as printable text of at most
// 79 characters, and reads the messages after them as they came.
TEST(InputSynchronizer, a_client_reads_unterminated_leave_notices_within_their_field)
{
    LockStep<> session(1);
    session.running[0] = false;
    Recorder& client = *session.computers[1];
    std::vector<std::uint8_t> raw(name_field_size, 'x');
    raw[3] = '\n';
    raw[4] = 0x1b;
    raw[5] = 0xba;
    std::string shown = std::string(79, 'x').replace(3, 3, "???");
    Bytes bytes;
    append_message(&bytes, {MSG_SESSION_LEFT, 7}, raw.data(), raw.size());
    std::uint8_t text[name_field_size];
    write_name_field("computer 8 left the session", text);
    append_message(&bytes, {MSG_SESSION_LEFT, 8}, text, sizeof text);
    // The last names this client: its session ends with those words.
    append_message(&bytes, {MSG_SESSION_LEFT, 1}, raw.data(), raw.size());
    ASSERT_TRUE(send_bytes(session.networks[0]->computers.at(0)->socket.get(), bytes));
    bool running = true;
    for (int i = 0; i < 2000 && running; ++i) {
        running = client.network_step();
        SDL_Delay(i < 20 ? 0 : 1);
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(client.notices, (std::vector<std::string>{shown, "computer 8 left the session"}));
    EXPECT_EQ(client.failure(), shown);
}

// Four computers in lock step, of which computer 3 is a raw socket that the
// test speaks through.
struct HostileSession {
    HostileSession() { session.running[3] = false; }
    LockStep<> session{3};
    TCPsocket hostile = session.networks[3]->socket.get();
    Recorder& server = *session.computers[0];
};

// A message of that type whose argument is its payload's size, as bytes.
Bytes message(MessageType type, const Bytes& payload)
{
    Bytes bytes;
    append_message(&bytes, {type, static_cast<std::uint16_t>(payload.size())}, payload.data(),
                   payload.size());
    return bytes;
}

// Computer 3 is a raw socket that does what a case says; the server and
// the honest clients 1 and 2 must play on in lock step without it.
TEST(InputSynchronizer, a_hostile_client_is_dropped_and_the_others_play_on_in_lock_step)
{
    auto input = [&](Bytes payload) { return message(MSG_CYCLE_INPUT, std::move(payload)); };
    auto join = [&] { return message(MSG_SESSION_JOIN, {}); };
    auto repeat = [](Bytes one, int times) {
        Bytes bytes;
        for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
        return bytes;
    };
    auto joined = [&](Bytes then) {
        Bytes bytes = join();
        bytes.insert(bytes.end(), then.begin(), then.end());
        return bytes;
    };
    Bytes huge = {0, MSG_CYCLE_INPUT, 0x0b, 0xb8, 0, 3, 0, 0};  // argument 3000
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;  // part of the drop's reason; null: not dropped but gone
        bool close_after = false;
    };
    const Case cases[] = {
        {"argument 3000", joined(huge), "3000 payload bytes"},
        {"input of computer 1", joined(input({0, 1, 0, 0})), "input of computer 1"},
        {"input of computer 99", joined(input({0, 99, 0, 0})), "input of computer 99"},
        {"key code 323", joined(input({0, 3, 0, 0, 0, 0x01, 0x43})), "key code 323"},
        {"key code 60000", joined(input({0, 3, 0, 0, 0, 0xea, 0x60})), "key code 60000"},
        {"3-byte payload", joined(input({0, 3, 0})), "shorter than 4"},
        {"event entry cut short", joined(input({0, 3, 0, 0, 2, 0, 1, 0})), "cut short"},
        {"closed mid-payload", joined({0, MSG_CYCLE_INPUT, 0, 7, 0, 3}), "closed", true},
        {"closed before joining", {}, "closed", true},
        {"a thousand inputs at once", joined(repeat(input({0, 3, 0, 0}), 1000)), "inputs ahead"},
        {"a thousand joins", repeat(join(), 1000), "messages in one cycle"},
        {"unknown messages", joined(repeat(message(MessageType(99), {}), 300)),
         "messages in one cycle"},
        {"joined and silent", join(), "no input for too long"},
        {"never joins", {}, "did not join"},
        {"never joins but talks", repeat(message(MSG_CYCLE_INPUT, {0, 3, 0, 0}), 3), "did not join"},
        {"joins and ends its session", joined(message(MSG_SESSION_END, {})), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileSession table;
        LockStep<>& session = table.session;
        TCPsocket hostile = table.hostile;
        Recorder& server = table.server;
        for (int step = 0; step < 5; ++step) ASSERT_TRUE(session.step());
        if (!c.bytes.empty()) {
            ASSERT_EQ(SDLNet_TCP_Send(hostile, c.bytes.data(), static_cast<int>(c.bytes.size())),
                      static_cast<int>(c.bytes.size()));
        }
        if (c.close_after) {
            SDLNet_TCP_DelSocket(session.networks[3]->socket_set.get(), hostile);
            session.networks[3]->socket.reset();
        }
        // A pause longer than any allowance, with steps before and after.
        for (int step = 0; step < 310; ++step) {
            if (step == 10) session.clock.now += InputSynchronizer::join_limit;
            press_pattern(session, step);
            session.keys[3]->hold(std::vector<int>{});
            ASSERT_TRUE(session.step()) << step;
        }
        int slot = server.slot_of(3);
        std::string notice = "computer 3 left the session";
        if (c.reason) {
            ASSERT_TRUE(server.is_dropped(slot));
            EXPECT_NE(server.drop_reason(slot).find(c.reason), std::string::npos)
                << server.drop_reason(slot);
            EXPECT_EQ(session.networks[0]->find_computer(3)->socket, nullptr);
            notice = "computer 3 dropped: " + server.drop_reason(slot);
        } else {
            EXPECT_FALSE(server.is_dropped(slot));
        }
        expect_lock_step(session, 280);
        // Every computer says which computer left and why, in the words of
        // the server's stderr; the one dropped heard it last.
        for (int id : {0, 1, 2})
            EXPECT_EQ(session.computers[id]->notices, std::vector<std::string>{notice}) << id;
        if (c.reason && !c.close_after) {
            EXPECT_EQ(last_word(*session.networks[3]), notice);
        }
    }
}

TEST(InputSynchronizer, a_dropped_client_keeps_the_keys_of_the_last_cycle_that_ran)
{
    LockStep<> session(2);
    for (int step = 0; step < 20; ++step) ASSERT_TRUE(session.step());
    // Client 2 holds right arrow, then starts to send garbage.
    session.keys[2]->hold(std::vector<int>{SDLK_RIGHT});
    for (int step = 0; step < 20; ++step) ASSERT_TRUE(session.step());
    session.running[2] = false;
    Bytes garbage = {0, MSG_CYCLE_INPUT, 0, 3, 0, 2, 0};
    ASSERT_EQ(SDLNet_TCP_Send(session.networks[2]->socket.get(), garbage.data(), 7), 7);
    for (int step = 0; step < 60; ++step) ASSERT_TRUE(session.step());
    Recorder& server = *session.computers[0];
    ASSERT_TRUE(server.is_dropped(2));
    expect_lock_step(session, 90);
    // Still held, as in the last cycle that ran before the drop.
    EXPECT_NE(server.cycles.back().find("K 275 1 1"), std::string::npos) << server.cycles.back();
}


// Shrinks the buffers of both ends of a loopback connection, so that a
// peer that does not read fills them after a few kilobytes.
void shrink_buffers(TCPsocket sending, TCPsocket receiving)
{
    int size = 1;  // the system's least
    ASSERT_EQ(setsockopt(socket_descriptor(sending), SOL_SOCKET, SO_SNDBUF, &size, sizeof size), 0);
    ASSERT_EQ(setsockopt(socket_descriptor(receiving), SOL_SOCKET, SO_RCVBUF, &size, sizeof size), 0);
}

// Events that fill most of an input message.
void type_a_lot(InputSynchronizer& computer, int step)
{
    for (int i = 0; i < 200; ++i) computer.queue_event(key_down(1000 + step + i));
}

// A paused client, and one whose user has not started yet, say so once a
// second: the server keeps them however long, and the session goes on
// in lock step once they play.
TEST(InputSynchronizer, a_client_that_says_it_holds_the_session_is_kept_and_then_plays_on_in_lock_step)
{
    for (bool started : {true, false}) {
        SCOPED_TRACE(started ? "paused" : "not started yet");
        LockStep<> session(2);
        Recorder& server = *session.computers[0];
        if (started) {
            for (int step = 0; step < 20; ++step) {
                press_pattern(session, step);
                ASSERT_TRUE(session.step());
            }
            session.paused[2] = true;
        } else {
            session.running[2] = false;
        }
        std::size_t before = server.cycles.size();
        for (int step = 0; step < 30 * 25; ++step) {
            if (!started && step % 25 == 0) {
                ASSERT_TRUE(send_message(session.networks[2]->socket.get(), {MSG_HOLD, HOLD_NOT_STARTED}));
            }
            press_pattern(session, step);
            ASSERT_TRUE(session.step()) << step;
        }
        EXPECT_FALSE(server.is_dropped(server.slot_of(2))) << server.drop_reason(server.slot_of(2));
        EXPECT_LE(server.cycles.size(), before + InputSynchronizer::max_lead) << "held back";
        session.paused[2] = false;
        session.running[2] = true;
        for (int step = 0; step < 120; ++step) {
            press_pattern(session, step);
            ASSERT_TRUE(session.step()) << session.computers[2]->failure();
        }
        expect_lock_step(session, before + 100);
        EXPECT_EQ(server.last_dropped_slot(), -1);
        EXPECT_EQ(server.last_drop_reason(), "");
    }
}

// Computer 3 is a raw socket that joins and then keeps the others waiting
// without saying it is paused: it is dropped within the limit of its last
// input or join, and the others go on at full pace.
TEST(InputSynchronizer, a_member_that_holds_the_others_back_without_pausing_is_dropped_within_the_limit)
{
    struct Case {
        const char* name;
        Bytes every;     // sent every `period` steps from the join on
        int period;
    };
    const Case cases[] = {
        {"an empty input every 4.8 s", message(MSG_CYCLE_INPUT, {0, 3, 0, 0}), 120},
        {"an unknown message every 4.8 s", message(MessageType(99), {}), 120},
        {"a join every second", message(MSG_SESSION_JOIN, {}), 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileSession table;
        LockStep<>& session = table.session;
        Recorder& server = table.server;
        int slot = server.slot_of(3);
        Bytes join = message(MSG_SESSION_JOIN, {});
        ASSERT_TRUE(send_bytes(table.hostile, join));
        Uint32 joined = session.clock.now;
        Uint32 dropped_at = 0;
        for (int step = 0; step < 200 && !server.is_dropped(slot); ++step) {
            if (step % c.period == 0) {
                ASSERT_TRUE(send_bytes(table.hostile, c.every));
            }
            press_pattern(session, step);
            ASSERT_TRUE(session.step());
            dropped_at = session.clock.now;
        }
        ASSERT_TRUE(server.is_dropped(slot));
        EXPECT_EQ(server.drop_reason(slot), "no input for too long");
        EXPECT_EQ(server.last_dropped_slot(), slot);
        EXPECT_EQ(server.last_drop_reason(), "no input for too long");
        EXPECT_LE(dropped_at - joined, InputSynchronizer::progress_limit + 200);
        // Ten seconds of test clock at 25 steps a second: at least 20 cycles
        // a second.
        std::size_t before = server.cycles.size();
        for (int step = 0; step < 250; ++step) {
            press_pattern(session, step);
            ASSERT_TRUE(session.step());
        }
        EXPECT_GE(server.cycles.size(), before + 200);
        expect_lock_step(session, before + 200);
    }
}

// Computer 3 keeps up but never reads: what the server cannot write to it
// waits in its queue, nobody waits for it, and it is dropped once the
// queue passes its limit.
TEST(InputSynchronizer, a_member_that_does_not_read_is_dropped_at_its_queue_limit_and_the_others_play_on)
{
    HostileSession table;
    LockStep<>& session = table.session;
    TCPsocket hostile = table.hostile;
    Computer& towards = *session.networks[0]->find_computer(3);
    shrink_buffers(towards.socket.get(), hostile);
    Recorder& server = table.server;
    int slot = server.slot_of(3);
    Bytes join;
    append_message(&join, {MSG_SESSION_JOIN, 0});
    ASSERT_TRUE(send_bytes(hostile, join));
    std::size_t largest = 0;
    int step = 0;
    for (; step < 200 && !server.is_dropped(slot); ++step) {
        Bytes input;
        Bytes payload = {0, 3, 0, static_cast<std::uint8_t>(step)};
        append_message(&input, {MSG_CYCLE_INPUT, 4}, payload.data(), payload.size());
        ASSERT_TRUE(send_bytes(hostile, input));
        for (int id = 0; id < 3; ++id) type_a_lot(*session.computers[id], step);
        ASSERT_TRUE(session.step());
        largest = std::max(largest, towards.sender.queued());
    }
    ASSERT_TRUE(server.is_dropped(slot));
    EXPECT_NE(server.drop_reason(slot).find("256 KiB waiting to be read"), std::string::npos)
        << server.drop_reason(slot);
    EXPECT_GT(largest, 128u * 1024) << "it was queued, not waited for";
    EXPECT_GE(server.cycles.size(), static_cast<std::size_t>(step) - 10) << "nobody waited";
    std::size_t before = server.cycles.size();
    for (int more = 0; more < 100; ++more) ASSERT_TRUE(session.step());
    expect_lock_step(session, before + 90);
}

// A dropped client hears so, and why, when its connection can take it.
TEST(InputSynchronizer, a_dropped_client_ends_its_session_saying_it_was_dropped)
{
    LockStep<> session(1);
    while (!all_joined(session)) ASSERT_TRUE(session.step());
    session.running[1] = false;
    Recorder& server = *session.computers[0];
    for (int step = 0; step < 100 && !server.is_dropped(1); ++step) ASSERT_TRUE(session.step());
    ASSERT_TRUE(server.is_dropped(1));
    Recorder& client = *session.computers[1];
    bool ok = true;
    for (int i = 0; i < 100 && ok; ++i) ok = client.network_step();
    EXPECT_FALSE(ok);
    EXPECT_EQ(client.failure(), "computer 1 dropped: no input for too long");
}

}  // namespace
}  // namespace qrv2
