/*
 * Keeps every computer of a session and answers id lookups across them. Lookups go through the
 * computers list, then server, then local, so no separate index is kept. Free ids are found by
 * counting up from 0 until a lookup misses. close() undoes what a session set up but keeps the
 * local computer and its players, whose ids fall back to -1.
 */
#include "editor/testplay/protocol/Network.h"

#include <cstring>

namespace qrv2 {

Computer::Computer() = default;

Computer::~Computer() = default;

Player* Computer::find_player(int wanted) const
{
    for (int i = 0; i < players.length(); i++) {
        Player* player = players.at(i);
        if (player->id == wanted) return player;
    }
    return nullptr;
}

Network::Network(Game* game_model)
    : game(game_model), local_computer(std::make_unique<Computer>())
{
    local = local_computer.get();
    // The local computer starts outside any session, with id -1 and a default name.
    local->id = -1;
    std::strcpy(local->name, "my_computer");
}

// The list owns every computer but the local one, which a client lists:
// close() takes it out before it clears the list.
Network::~Network() { close(); }

Computer* Network::set_remote_server(std::unique_ptr<Computer> computer)
{
    remote_server = std::move(computer);
    server = remote_server.get();
    return server;
}

void Network::close()
{
    // server is cleared before remote_server is freed, so it never points at a deleted computer.
    server = nullptr;
    remote_server.reset();
    computers.remove_item(local);
    computers.clear();
    // The sockets of the computers, then the set, then the network's own.
    socket_set.reset();
    socket.reset();
    // Fresh receiver and sender drop any bytes still pending on the network's own connection.
    receiver = MessageReceiver();
    sender = MessageSender();
    local->id = -1;
    for (int i = 0; i < local->players.length(); i++) local->players.at(i)->id = -1;
}

Computer* Network::find_computer(int wanted) const
{
    for (int i = 0; i < computers.length(); i++) {
        Computer* computer = computers.at(i);
        if (computer->id == wanted) return computer;
    }
    // On the server, server is local itself, and this check finds it before the local check below.
    if (server && server->id == wanted) return server;
    if (local->id == wanted) return local;
    return nullptr;
}

Player* Network::find_player(int wanted) const
{
    for (int i = 0; i < computers.length(); i++) {
        if (Player* player = computers.at(i)->find_player(wanted)) return player;
    }
    if (server) {
        if (Player* player = server->find_player(wanted)) return player;
    }
    return local->find_player(wanted);
}

int Network::free_computer_id() const
{
    // With computers 0, 1 and 3 present this returns 2. Each probe scans every computer, so the
    // cost grows with the square of their number.
    int id = 0;
    while (find_computer(id)) id++;
    return id;
}

int Network::free_player_id() const
{
    int id = 0;
    while (find_player(id)) id++;
    return id;
}

int Network::player_count() const
{
    int count = local->player_count();
    for (int i = 0; i < computers.length(); i++) {
        Computer* computer = computers.at(i);
        // local is counted first and skipped in the list, where a client holds it. server is added
        // only when it is neither local nor listed.
        if (computer != local) count += computer->player_count();
    }
    if (server && server != local && !computers.contains(server)) count += server->player_count();
    return count;
}

}  // namespace qrv2
