// The client's side of the lobby: it joins the server, learns the server
// and the other computers with their players, introduces its own players
// under ids the server grants, and waits for a session to be announced.
#pragma once

#include "editor/testplay/protocol/Connector.h"
#include "editor/testplay/protocol/LobbyMachine.h"

#include <memory>

namespace qrv2 {

// Built by the lobby dialog when this editor becomes a client; the network
// holds the connection to the server.
class ClientLobby : public LobbyMachine {
public:
    // States
    static constexpr int SEND_JOIN = 0;
    static constexpr int WAIT_ANSWER = 1;
    static constexpr int RECEIVE_SERVER = 2;  // the server's introduction
    static constexpr int SEND_NAME = 3;
    static constexpr int NEXT_PLAYER = 4;     // introduce the next own player, or finish
    static constexpr int WAIT_PLAYER_ID = 5;
    static constexpr int JOINED = 6;
    static constexpr int SESSION = 7;         // a session was announced

    ClientLobby(Network* network, const List<ObjectType>* avatar_types);

    // Connects to address at the network's port: SDL_net, a socket set for
    // 257 sockets when the network has none, and the connect, which runs
    // behind the lobby's steps (is_connecting). False when a call fails
    // (what was opened stays for the closing).
    bool start(const char* address);
    // The connect has not ended: the steps wait for it, for at most
    // connect_limit ms of ui_ticks from the start. A connect that fails
    // closes the network with "Cannot initialize network", as a start that
    // fails does; one that takes longer, with "Network connection finalized".
    bool is_connecting() const { return connector != nullptr; }

    bool step() override;
    bool is_waiting() const override
    {
        return state == WAIT_ANSWER || state == RECEIVE_SERVER || state == WAIT_PLAYER_ID;
    }
    // After a session view: back to the joined state.
    void end_session() { state = JOINED; }

    int player_index = 0;  // the next own player to introduce
    Uint32 hold_ticks = 0;  // ui_ticks of the last MSG_HOLD sent while a session waits
    Uint32 connect_limit = 10000;  // ms

private:
    // A step while connecting: the connection, once it came, joins the
    // network.
    bool connect();
    // The message read in this step, or false with the network to close.
    // *got is false while none is whole yet.
    bool read(bool* got);
    bool handle_waiting(const MessageHeader& header);
    bool handle_joined(const MessageHeader& header);
    // A player's block or interface.
    bool take(const MessageHeader& header, bool update_known);
    // Tells the server's session that this computer's user has not started.
    bool send_hold();

    std::unique_ptr<Connector> connector;  // while connecting
    Uint32 connect_start = 0;              // ui_ticks of the start
};

}  // namespace qrv2
