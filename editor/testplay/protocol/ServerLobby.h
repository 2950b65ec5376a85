// The server's side of the lobby: it listens for clients, admits those of
// the same game, has each newcomer tell its name and players, and makes
// every computer known to every other under one set of ids.
#pragma once

#include "editor/testplay/protocol/LobbyMachine.h"
#include "editor/testplay/protocol/SocketPtr.h"

#include <cstdint>
#include <vector>

namespace qrv2 {

// Built by the lobby dialog when this editor becomes the server; owns its
// listening socket's set of not yet admitted connections, while the network
// holds the listening socket and the admitted clients.
class ServerLobby : public LobbyMachine {
public:
    // States
    static constexpr int IDLE = 0;       // accepts joins, watches clients
    static constexpr int INTRODUCE = 1;  // the server tells the newcomer about itself
    static constexpr int RECEIVE = 2;    // the newcomer's name and players
    static constexpr int ANNOUNCE = 3;   // newcomer and earlier clients made known

    ServerLobby(Network* network, const List<ObjectType>* avatar_types);
    ~ServerLobby() override;  // closes the connections not yet admitted

    // Listens on the network's port: SDL_net, a socket set for 257 sockets
    // when the network has none, the listening socket; the local computer
    // becomes the server with id 0 and its players take ids 0, 1, 2...
    // False when a call fails (what was opened stays for the closing).
    bool start();

    bool step() override;
    bool is_waiting() const override { return state == RECEIVE; }
    // A newcomer could not join the socket set: the dialog must end.
    bool is_set_full() const { return set_full; }

    int newcomer = -1;         // index in the computer list of the client introduced
    int max_clients = 256;     // joins beyond it are refused
    int pending_limit = 16;    // connections waiting to be admitted
    int max_pending_per_address = 4;  // of those, from one address
    // Messages a step takes from one connection.
    static constexpr int max_messages_per_step = 16;
    // A newcomer brings at most this many players, and has this many
    // milliseconds from its admission to the end of its introduction.
    int max_players = 64;
    Uint32 introduction_limit = 10000;

private:
    // A connection accepted but not admitted: it has the allowance from its
    // accept on to send a whole join request, and nothing else, and waits
    // for its turn at most two introduction limits beyond that allowance.
    struct Pending {
        SocketPtr socket;  // in pending_set
        MessageReceiver receiver;
        Uint32 since;       // ui_ticks of the accept
        Uint32 host;        // the peer's address
        bool asked = false;  // its join request came
        // Its place in the queue of joins, smallest first: the count of its
        // join request, or of the end of an introduction of its address
        // that it waited through.
        std::uint64_t turn = 0;
    };

    bool idle();
    void watch_clients();
    // Reads a joined client's messages between sessions; false when it
    // must go.
    bool keeps_to_the_lobby(Computer* client);
    void accept_connections();
    void accept(SocketPtr connection);  // into the waiting ones
    // Reads and ages the pending connections and, with may_admit, admits
    // the join of the smallest turn; false when the socket set refused the
    // newcomer.
    bool serve_pending(bool may_admit);
    // The newcomer's introduction is over: the joins of its address that
    // waited go behind every join that came meanwhile.
    void requeue_introduced();
    bool admit(std::size_t index);  // of a pending connection whose join request came
    void close_pending(std::size_t index);
    bool introduce();
    bool receive();
    // One message of the newcomer's introduction; false drops it.
    bool take_introduction(Computer* client);
    bool announce();

    Computer* newcomer_computer() const;
    // Removes a client: from the list and the socket set; with tell_others
    // the remaining clients hear that it left.
    void drop(Computer* computer, bool tell_others);
    void drop_newcomer(bool tell_others);
    // The smallest player id that no player carries and that is not granted
    // to the newcomer already.
    int grantable_player_id() const;

    // The set before the connections in it, so that it goes after them.
    SocketSetPtr pending_set;     // pending_limit sockets
    std::vector<Pending> pending;  // in accept order
    bool set_full = false;
    std::vector<int> granted;        // player ids granted to the newcomer and not used yet
    int newcomer_players = 0;        // ids granted to the newcomer
    Uint32 admitted_at = 0;          // ui_ticks of the newcomer's admission
    std::uint64_t turns = 0;         // join requests and ends of introductions counted
    bool introducing = false;        // a newcomer was admitted and not yet requeued
    Uint32 introduced_host = 0;      // that newcomer's address
};

}  // namespace qrv2
