// libFuzzer target of the conversations behind the network messages: the
// server's and the client's lobby machines and the synchroniser on either
// side, each talking over loopback to fake peers whose bytes, and the time
// that passes between them, the fuzzer chooses. Whatever the peers send,
// nothing reads out of range, the server's session never fails and its
// lobby and queues keep their bounds.
//
// Input: byte 0 picks the machine (low two bits) and the number of fake
// peers of a server (1 to 3); then chunks of [peer, length, clock step, bytes...], each
// sent by that peer before the machine takes a few steps.
#include "editor/testplay/protocol/ClientLobby.h"
#include "editor/testplay/protocol/InputSynchronizer.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/ServerLobby.h"
#include "editor/testplay/protocol/socket_io.h"
#include "foundation/clock.h"
#include "fuzz/fuzz_text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "tests/editor/testplay/protocol/lock_step.h"

#include <SDL/SDL.h>
#include <SDL/SDL_net.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace qrv2;

using fuzz::check;

struct PeerGame {
    PeerGame()
    {
        game.id_high = 1;
        game.id_low = 2;
        auto* map = new Map("level", &game);
        game.maps.append(map);
        auto* room = new Room(map, 20, 12);
        room->grid_x = 0;
        room->grid_y = 0;
        map->rooms.append(room);
        auto* hero = new ObjectType("hero");
        hero->kind = ObjectKind::CHARACTER;
        hero->collision_kind = CollisionKind::CHARACTER;
        game.object_types.append(hero);
        avatars.append(hero);
        game.interfaces.append(new Interface("panel", &game));
    }
    Game game;
    List<ObjectType> avatars{not_owning};
};

Uint32 fuzz_now = 0;

// A connection that stands for a peer, made or accepted on loopback.
TCPsocket connect_to(int port)
{
    IPaddress address;
    SDLNet_ResolveHost(&address, "127.0.0.1", static_cast<Uint16>(port));
    return open_connection(&address);
}

TCPsocket accept_from(TCPsocket listener)
{
    TCPsocket socket = nullptr;
    for (int wait = 0; wait < 2000 && !socket; ++wait) {
        socket = SDLNet_TCP_Accept(listener);
        if (!socket) SDL_Delay(1);
    }
    return socket;
}

// Sends one chunk's bytes; a peer whose connection the machine closed
// sends nothing more.
void send_chunk(TCPsocket socket, const std::uint8_t* bytes, std::size_t size)
{
    if (socket && size) SDLNet_TCP_Send(socket, bytes, static_cast<int>(size));
}

struct Chunk {
    int peer;
    Uint32 clock_step;
    const std::uint8_t* bytes;
    std::size_t size;
};

std::vector<Chunk> chunks_of(const std::uint8_t* data, std::size_t size, int peers)
{
    std::vector<Chunk> chunks;
    std::size_t at = 1;
    while (at + 3 <= size && chunks.size() < 64) {
        Chunk chunk{data[at] % peers, static_cast<Uint32>(data[at + 2]) * 40u, data + at + 3, 0};
        chunk.size = std::min<std::size_t>(data[at + 1], size - at - 3);
        at += 3 + chunk.size;
        chunks.push_back(chunk);
    }
    return chunks;
}

int listening_port(TCPsocket* listener)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        int port = 20000 + static_cast<int>((getpid() * 11 + attempt) % 40000);
        IPaddress address;
        SDLNet_ResolveHost(&address, nullptr, static_cast<Uint16>(port));
        if ((*listener = SDLNet_TCP_Open(&address))) return port;
    }
    std::abort();
}

void fuzz_server_lobby(PeerGame& world, const std::vector<Chunk>& chunks, int peers)
{
    Network network(&world.game);
    ServerLobby lobby(&network, &world.avatars, 1);
    TCPsocket probe = nullptr;
    network.port = listening_port(&probe);
    SDLNet_TCP_Close(probe);
    if (!lobby.start()) {
        network.close();
        return;
    }
    std::vector<TCPsocket> sockets;
    for (int i = 0; i < peers; ++i) sockets.push_back(connect_to(network.port));
    for (const Chunk& chunk : chunks) {
        send_chunk(sockets[chunk.peer], chunk.bytes, chunk.size);
        fuzz_now += chunk.clock_step;
        for (int step = 0; step < 4; ++step) {
            if (!lobby.step()) break;
            check(network.computers.length() <= lobby.max_clients, "more clients than allowed");
            for (int i = 0; i < network.computers.length(); ++i)
                check(network.computers.at(i)->player_count() <= lobby.max_players,
                      "more players than a computer brings");
        }
    }
    for (TCPsocket socket : sockets)
        if (socket) SDLNet_TCP_Close(socket);
    network.close();
}

void fuzz_client_lobby(PeerGame& world, const std::vector<Chunk>& chunks)
{
    TCPsocket listener = nullptr;
    Network network(&world.game);
    network.port = listening_port(&listener);
    ClientLobby lobby(&network, &world.avatars);
    auto* player = new Player{};
    player->id = -1;
    player->avatar = world.avatars.at(0);
    player->room = world.game.maps.at(0)->rooms.at(0);
    player->map = world.game.maps.at(0);
    player->zoom = 1.0f;
    network.local->players.append(player);
    TCPsocket server = nullptr;
    bool started = lobby.start("127.0.0.1");
    // Connected before the chunks come, so that a run plays them all to the
    // lobby whatever the connect's thread took.
    while (started && lobby.is_connecting()) {
        started = lobby.step();
        SDL_Delay(1);
    }
    if (started) server = accept_from(listener);
    for (const Chunk& chunk : chunks) {
        if (!server) break;
        send_chunk(server, chunk.bytes, chunk.size);
        fuzz_now += chunk.clock_step;
        bool ok = true;
        for (int step = 0; step < 4 && ok; ++step) ok = lobby.step();
        if (!ok) break;
    }
    if (server) SDLNet_TCP_Close(server);
    SDLNet_TCP_Close(listener);
    network.close();
}

// A session of the synchroniser under test (computer `tested`) with
// `peers` fake computers; the fake ones are raw sockets.
void fuzz_session(const std::vector<Chunk>& chunks, int peers, bool server_side)
{
    test::Loopback net(peers);
    int tested = server_side ? 0 : 1;
    std::unique_ptr<Network> network = test::lobby_network(net, peers, tested, nullptr);
    InputSynchronizer synchronizer(network.get(), 0, nullptr, std::make_unique<test::HeldKeys>());
    synchronizer.poll_wait = 0;
    // The fake peers: the clients' ends on the server side, or the
    // server's end (peer 0) on the client side.
    std::vector<TCPsocket> sockets;
    for (int i = 0; i < peers; ++i)
        sockets.push_back(server_side ? net.client(i + 1) : (i == 0 ? net.server_side(1) : nullptr));
    for (const Chunk& chunk : chunks) {
        send_chunk(sockets[chunk.peer], chunk.bytes, chunk.size);
        bool ok = true;
        for (int step = 0; step < 4 && ok; ++step) {
            fuzz_now += chunk.clock_step / 4 + 10;
            // An odd clock step stands for a paused computer.
            if (chunk.clock_step % 80)
                synchronizer.paused_step();
            else
                synchronizer.local_step();
            ok = synchronizer.network_step();
            if (server_side) {
                check(ok, "the server's session failed");
                for (int slot = 0; slot < synchronizer.computer_count(); ++slot)
                    check(synchronizer.queues[slot].length() <= InputSynchronizer::max_lead,
                          "a queue beyond the throttle's lead");
            }
        }
        if (!ok) break;
    }
    network->close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        SDL_Init(0);
        SDLNet_Init();
        set_tick_source([] { return fuzz_now; });
        return true;
    }();
    (void)started;
    static PeerGame world;
    if (size < 1) return 0;
    // A client has one peer, its server.
    int machine = data[0] & 3;
    int peers = machine == 1 || machine == 3 ? 1 : (data[0] >> 2) % 3 + 1;
    std::vector<Chunk> chunks = chunks_of(data, size, peers);
    switch (machine) {
    case 0: fuzz_server_lobby(world, chunks, peers); break;
    case 1: fuzz_client_lobby(world, chunks); break;
    case 2: fuzz_session(chunks, peers, true); break;
    default: fuzz_session(chunks, 1, false); break;
    }
    return 0;
}
