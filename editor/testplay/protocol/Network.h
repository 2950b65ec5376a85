// The session model of every test run, local or networked: the computers that
// take part and the players each contributes. Replay headers, the game views,
// the lobby and the input synchroniser all read it.
#pragma once

#include "editor/testplay/protocol/SocketPtr.h"
#include "editor/testplay/protocol/net_messages.h"
#include "foundation/List.h"

#include <cstdint>
#include <memory>

namespace qrv2 {

class Game;
class Interface;
class Map;
class ObjectType;
class Room;

// One player of a computer: a plain record whose creator fills every field.
// Owned by its computer; the model records it points at belong to the game.
struct Player {
    int id;                  // -1 until a running network grants one
    ObjectType* avatar;      // the character's type (kind CHARACTER), or null
    char name[80];           // handed to the runtime as the character's player name
    int keys[8];             // key codes in KeySlot order
    Room* room;              // start room
    Map* map;                // start map, the one holding room
    Interface* interface;    // shown in the player's viewport, or null
    std::int16_t x, y;       // top left of the viewport in the run's window
    std::uint16_t w, h;      // viewport size; a player has a viewport while w != 0
    float zoom;              // 1.0 is one pixel per pixel
};

// One computer of a session. Owns its players and its socket.
class Computer {
public:
    Computer();  // no players, empty name and address, no socket; id set by the creator
    ~Computer();  // closes the socket, then deletes the players (member order)
    Computer(const Computer&) = delete;
    Computer& operator=(const Computer&) = delete;

    // The first player with that id; null when none
    Player* find_player(int id) const;
    int player_count() const { return players.length(); }

    List<Player> players;        // in the order added; owned
    int id = -1;                 // "LVK_ID"; -1 while no network runs
    char name[80] = {};          // at most 40 characters as edited
    char address[80] = {};       // peer address as "%i.%i.%i.%i"
    SocketPtr socket;            // the server's connection to this client
    MessageReceiver receiver;    // what arrived on socket, for the lobby and the session
    MessageSender sender;        // what socket has still to take, for the lobby and the session
};

// Every computer of one session. Owns the local computer, the `computers`
// list, on a client its record of the server, the socket set and the
// socket; `local` and `server` only point at computers. Lives as long as
// the test-play launcher.
class Network {
public:
    explicit Network(Game* game);
    ~Network();  // closes as close() does
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Finds: the list first, then `server`, then `local`; null when none matches
    Computer* find_computer(int id) const;
    Player* find_player(int id) const;

    // The smallest id from 0 up that nothing carries (-1 never blocks one)
    int free_computer_id() const;
    int free_player_id() const;

    // A client's record of its server: the network keeps it and points
    // `server` at it (replacing a separate server it held).
    Computer* set_remote_server(std::unique_ptr<Computer> computer);

    // Ends a session: deletes the remote computers and a separate server,
    // frees the socket set, closes the socket and sets the local computer's
    // and its players' ids back to -1. The local players stay.
    void close();

    // Counts; every computer counted once, in the list or not
    int local_player_count() const { return local->player_count(); }
    int player_count() const;

    Game* game;                             // not owned
    int port = 32123;
    SocketSetPtr socket_set;                // 257 sockets while a network runs
    SocketPtr socket;                       // server: listening; client: to the server
    MessageReceiver receiver;               // client: what arrived from the server
    MessageSender sender;                   // client: what the server has still to take
    List<Computer> computers;               // remote ones; on a client also `local`
    Computer* server = nullptr;             // `local` on the server, `remote_server` on a client
    Computer* local;                        // local_computer's; never null
    int hardware_render = 0;                // asks for a hardware double-buffered screen
    int width = 640, height = 480;          // the run's window

private:
    std::unique_ptr<Computer> local_computer;  // never null
    std::unique_ptr<Computer> remote_server;   // a client's server; null elsewhere
};

}  // namespace qrv2
