// The lobby over loopback in one test process: a server and clients, each
// with its own Network over one test game, stepped in turn on a test clock;
// each fixture listens on a port of its own, so that test processes run in
// parallel. Raw connections stand for strangers and hostile peers.
#pragma once

#include "editor/testplay/protocol/ClientLobby.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/ServerLobby.h"
#include "editor/testplay/protocol/socket_io.h"
#include "foundation/clock.h"
#include "tests/editor/testplay/protocol/testplay_game.h"

#include <SDL/SDL_net.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2::test {

// The ticks the lobby reads: set by the test, plus auto_step at every read
// (so that a wait on the clock ends).
struct LobbyClock {
    LobbyClock()
    {
        set_tick_source([this] {
            now += auto_step;
            return now;
        });
    }
    ~LobbyClock() { set_tick_source(nullptr); }
    LobbyClock(const LobbyClock&) = delete;
    LobbyClock& operator=(const LobbyClock&) = delete;
    Uint32 now = 1000;
    Uint32 auto_step = 0;
};

// A port that no test of this process used, spread by process id.
inline int next_test_port(int attempt)
{
    static int used = 0;
    ++used;
    return 20000 + static_cast<int>((getpid() * 7 + 257 * used + attempt) % 40000);
}

// One editor of the session: its network and players over the shared game.
struct Editor {
    Editor(Game* game, const List<ObjectType>* avatars) : network(game), avatars(avatars) {}

    Player* add_player(TestPlayGame& world, const char* name)
    {
        auto* player = new Player{};
        player->id = -1;
        player->avatar = world.hero;
        std::snprintf(player->name, sizeof player->name, "%s", name);
        const int keys[8] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_m, 0, 0};
        std::copy(keys, keys + 8, player->keys);
        player->room = world.room;
        player->map = world.map;
        player->w = 200;
        player->h = 150;
        player->zoom = 1.0f;
        network.local->players.append(player);
        return player;
    }

    Network network;
    const List<ObjectType>* avatars;
};

// A client's connection made by hand, which says what the test wants; from
// another loopback address (127.0.0.2 and on) where a test needs strangers
// of more than one address. A plain socket, since SDL_net cannot choose the
// address it connects from.
struct RawPeer {
    explicit RawPeer(int port, const char* from = "127.0.0.1")
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close_socket();
            return;
        }
        int result = 0;
        do
            result = ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server);
        while (result != 0 && errno == EINTR);
        if (result != 0) close_socket();
    }
    ~RawPeer() { close_socket(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool is_open() const { return fd >= 0; }
    bool send_bytes(const std::vector<std::uint8_t>& bytes)
    {
        std::size_t sent = 0;
        while (fd >= 0 && sent < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return fd >= 0;
    }
    bool send(MessageHeader header, const std::vector<std::uint8_t>& payload = {})
    {
        std::vector<std::uint8_t> bytes;
        append_message(&bytes, header, payload.data(), payload.size());
        return send_bytes(bytes);
    }
    // Bytes that go out as the connection takes them, without waiting: a
    // writer ahead of a server stepped by this same thread would wait for
    // ever once the buffers between them are full. What does not fit now
    // waits for flush. False when the connection broke.
    bool queue_bytes(const std::vector<std::uint8_t>& bytes)
    {
        unsent.insert(unsent.end(), bytes.begin(), bytes.end());
        return flush();
    }
    // Sends what the connection takes now of the queued bytes; false when
    // it broke.
    bool flush()
    {
        if (fd < 0) return false;
        ssize_t written = 0;
        if (sent < unsent.size()) {
            do
                written = ::send(fd, unsent.data() + sent, unsent.size() - sent,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
            while (written < 0 && errno == EINTR);
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) written = 0;
            if (written < 0) return false;
        }
        sent += static_cast<std::size_t>(written);
        if (sent == unsent.size()) unsent.clear(), sent = 0;
        return true;
    }
    // A whole message when one is there now; its type, -1 for none.
    int poll()
    {
        std::uint8_t bytes[4096];
        while (fd >= 0 && !closed) {
            std::size_t wanted = std::min(receiver.wanted(), sizeof bytes);
            ssize_t n = ::recv(fd, bytes, wanted, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
            if (n <= 0) {
                closed = true;
                return -1;
            }
            if (receiver.take(bytes, static_cast<std::size_t>(n)) == MessageReceiver::COMPLETE)
                return receiver.header().type;
        }
        return -1;
    }

    int fd = -1;
    MessageReceiver receiver;
    bool closed = false;  // the other end closed
    std::vector<std::uint8_t> unsent;  // queued bytes, sent up to sent
    std::size_t sent = 0;

private:
    void close_socket()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Whether the server closed this end's connection, without reading from it.
inline bool closed_by_server(TCPsocket socket)
{
    char byte = 0;
    return recv(socket_descriptor(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// A listener at 127.0.0.1:port that never accepts, its queue full: the
// system drops every further handshake, so that a connect to it waits for
// as long as the system lets it, its SYN sent again and again.
struct FullListener {
    explicit FullListener(int port) : port(port)
    {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        // A queue of length 0 holds one connection.
        if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 0) != 0)
            return;
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        int result = 0;
        do
            result = ::connect(filler, reinterpret_cast<sockaddr*>(&at), sizeof at);
        while (result != 0 && errno == EINTR);
        full = result == 0;
    }
    ~FullListener()
    {
        for (int open : {accepted, filler, fd})
            if (open >= 0) ::close(open);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    // Whether a connect to it waits on its handshake now, as the system's
    // table of connections shows (state SYN_SENT); polls for five seconds.
    bool has_waiting_connect() const
    {
        char remote[16];
        std::snprintf(remote, sizeof remote, "0100007F:%04X", port);
        for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < 5000; SDL_Delay(1)) {
            std::FILE* table = std::fopen("/proc/net/tcp", "r");
            if (!table) return false;
            char line[512];
            bool found = false;
            while (!found && std::fgets(line, sizeof line, table)) {
                char to[64] = "", state[8] = "";
                found = std::sscanf(line, "%*s %*s %63s %7s", to, state) == 2 &&
                        std::strcmp(to, remote) == 0 && std::strcmp(state, "02") == 0;
            }
            std::fclose(table);
            if (found) return true;
        }
        return false;
    }
    // Takes the connection that fills the queue, which lets the next
    // handshake in when its SYN comes again; then the connection that came
    // so, within 10 seconds, into accepted. False when none came.
    bool accept_next()
    {
        int first = ::accept(fd, nullptr, nullptr);
        if (first >= 0) ::close(first);
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 10000) <= 0) return false;
        accepted = ::accept(fd, nullptr, nullptr);
        return accepted >= 0;
    }

    int port;
    int fd = -1;
    int filler = -1;    // the connection in the queue
    bool full = false;  // the filler is in
    int accepted = -1;  // by accept_next
};

class LobbyTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDLNet_Init(), 0);
        avatars.append(world.hero);
        server = std::make_unique<Editor>(&world.game, &avatars);
        server->add_player(world, "host one");
        server->add_player(world, "host two");
        start_server(1);
    }
    // A server lobby drawing with seed, listening on a port of its own; the
    // one before closes first, with its waiting connections.
    void start_server(int seed)
    {
        server_lobby.reset();
        server->network.close();
        server_lobby = std::make_unique<ServerLobby>(&server->network, &avatars, seed);
        for (int attempt = 0; attempt < 200; ++attempt) {
            server->network.port = next_test_port(attempt);
            if (server_lobby->start()) break;
            server->network.socket_set.reset();
        }
        ASSERT_NE(server->network.socket, nullptr);
        port = server->network.port;
    }
    void TearDown() override
    {
        clients.clear();
        lobbies.clear();
        server_lobby.reset();
        server->network.close();
        server.reset();
        for (auto& editor : editors) editor->network.close();
        editors.clear();
        SDLNet_Quit();
    }

    // A client editor with players named names, its lobby connected.
    int add_client(std::vector<const char*> names, Game* game = nullptr)
    {
        editors.push_back(std::make_unique<Editor>(game ? game : &world.game, &avatars));
        Editor& editor = *editors.back();
        for (const char* name : names) editor.add_player(world, name);
        editor.network.port = port;
        lobbies.push_back(std::make_unique<ClientLobby>(&editor.network, &avatars));
        bool started = lobbies.back()->start("127.0.0.1");
        EXPECT_TRUE(started);
        // Connected before the next client starts, so that the server
        // accepts them in the order the test added them.
        for (int wait = 0; started && lobbies.back()->is_connecting() && wait < 5000; ++wait) {
            started = lobbies.back()->step();
            SDL_Delay(wait < 20 ? 0 : 1);
        }
        EXPECT_FALSE(lobbies.back()->is_connecting());
        clients.push_back(&editor);
        results.push_back(started);
        return int(lobbies.size()) - 1;
    }

    // Steps the server and every client lobby that has not failed, until
    // done or rounds pass; false when done never held.
    bool step_until(const std::function<bool()>& done, int rounds = 2000)
    {
        for (int round = 0; round < rounds; ++round) {
            if (done()) return true;
            EXPECT_TRUE(server_lobby->step()) << server_lobby->failure();
            for (std::size_t i = 0; i < lobbies.size(); ++i)
                if (results[i]) results[i] = lobbies[i]->step();
            SDL_Delay(round < 20 ? 0 : 1);
        }
        return done();
    }
    void run(int rounds) { step_until([] { return false; }, rounds); }
    // Steps the server alone, the clients' lobbies waiting as an editor's
    // does between two steps of its dialog; false when done never held.
    bool step_server_until(const std::function<bool()>& done, int rounds = 2000)
    {
        for (int round = 0; round < rounds; ++round) {
            if (done()) return true;
            EXPECT_TRUE(server_lobby->step()) << server_lobby->failure();
            SDL_Delay(round < 20 ? 0 : 1);
        }
        return done();
    }
    // A join from `from` that holds its introduction to the limit, asking
    // for a player id every half second of the test clock, and is dropped.
    void hold_introduction(const std::string& from)
    {
        std::vector<std::uint8_t> words(join_request_size);
        encode_join_request(world.game.id_low, world.game.id_high, words.data());
        RawPeer peer(port, from.c_str());
        ASSERT_TRUE(peer.send({MSG_JOIN_REQUEST, 0}, words));
        ASSERT_TRUE(step_until([&] { return peer.poll() == MSG_JOIN_ACCEPTED; }));
        for (int i = 0; i < 100 && !peer.closed; ++i) {
            clock.now += 500;
            peer.send({MSG_PLAYER_ID_REQUEST, 0});
            run(2);
            while (peer.poll() >= 0) {}
        }
        ASSERT_TRUE(peer.closed);
    }
    // Moves the test clock on by ms while the newcomer being introduced
    // asks for a player id every quarter second: its introduction goes on,
    // so that no draw makes room in the waiting list meanwhile.
    void hold_for(RawPeer& introduced, Uint32 ms)
    {
        for (Uint32 held = 0; held < ms;) {
            const Uint32 step = std::min<Uint32>(250, ms - held);
            clock.now += step;
            held += step;
            EXPECT_TRUE(introduced.send({MSG_PLAYER_ID_REQUEST, 0}));
            run(2);
        }
    }
    bool joined(int client) { return lobbies[client]->state == ClientLobby::JOINED; }
    bool server_idle_with(int clients_joined)
    {
        return server_lobby->state == ServerLobby::IDLE &&
               server->network.computers.length() == clients_joined;
    }
    // Steps until the client is joined and the server idle with n clients.
    void join(int client, int n)
    {
        ASSERT_TRUE(step_until([&] { return joined(client) && server_idle_with(n); }))
            << "client state " << lobbies[client]->state << ", server state "
            << server_lobby->state;
    }

    LobbyClock clock;
    TestPlayGame world;
    List<ObjectType> avatars{not_owning};
    std::unique_ptr<Editor> server;
    std::unique_ptr<ServerLobby> server_lobby;
    int port = 0;
    std::vector<std::unique_ptr<Editor>> editors;
    std::vector<Editor*> clients;
    std::vector<std::unique_ptr<ClientLobby>> lobbies;
    std::vector<bool> results;  // per client: its last step's answer
};

}  // namespace qrv2::test
