// What the server's and the client's lobby share: the network they fill,
// the allowance of a waiting state, the messages that name computers and
// players, and turning a received player block into a player of this game.
#pragma once

#include "editor/testplay/protocol/net_messages.h"
#include "foundation/List.h"

#include <SDL/SDL.h>
#include <SDL/SDL_net.h>

#include <string>

namespace qrv2 {

class Computer;
class Game;
class Network;
class ObjectType;
struct Player;

// The texts a lobby failure shows once the network is closed.
extern const char* const network_finalized;            // "Network connection finalized"
extern const char* const network_finalized_map_error;  // "...: Map error"
extern const char* const network_not_initialized;      // "Cannot initialize network"

// The block that carries a player: its name, its avatar type's and start
// map's names (each cut to 79 characters), keys and start room position.
PlayerBlock player_block_of(const Player& player);

// Why a received player block was not taken.
enum class PlayerFault {
    NONE,
    UNKNOWN_COMPUTER,  // the owning computer is not in the network
    DUPLICATE,         // a player of that id exists already
    MAP_ERROR,         // no such map, room on it, or CHARACTER type of that name
};

// One lobby machine on a running network; the dialog steps it once per
// cycle and closes the network when a step fails. Refers to the network
// and the avatar types without owning them.
class LobbyMachine {
public:
    // avatar_types: the game's object types of collision kind CHARACTER.
    LobbyMachine(Network* network, const List<ObjectType>* avatar_types);
    virtual ~LobbyMachine() = default;
    LobbyMachine(const LobbyMachine&) = delete;
    LobbyMachine& operator=(const LobbyMachine&) = delete;

    // One step of the conversation, polling without waiting. False when
    // the network must close; failure() then says what to show.
    virtual bool step() = 0;
    // The state shows its allowance (the dialog prints it).
    virtual bool is_waiting() const = 0;

    const std::string& failure() const { return reason; }
    // Milliseconds left of the current allowance (negative once it ran out).
    int timeout_left() const;

    int state = 0;             // by machine; 0 at the start
    int last_message = 0;      // type of the last header read
    Uint32 timeout = 1000;     // allowance of a waiting state, milliseconds
    Uint32 timeout_start = 0;  // ui_ticks when the allowance began

protected:
    void restart_allowance();
    bool allowance_over() const;
    bool fail(const char* text);

    // Messages of the introduction: a name, a player, the end of a computer,
    // each queued on the connection's sender (false: the connection failed).
    static bool send_name(TCPsocket socket, MessageSender& out, MessageType type, int id,
                          const char* name);
    // A player's block, and its interface when it has one.
    static bool send_player(TCPsocket socket, MessageSender& out, int owner_id, const Player& player);
    // name, players, end
    static bool send_computer(TCPsocket socket, MessageSender& out, const Computer& computer);
    static bool send_plain(TCPsocket socket, MessageSender& out, MessageType type, int argument);

    // Takes the player of a received block for computer owner_id. With
    // update_known, a player of a known id takes the block's fields;
    // otherwise that is a DUPLICATE. The new player is appended to the
    // owner.
    PlayerFault take_player(int owner_id, const std::vector<std::uint8_t>& block,
                            bool update_known);
    // Gives a player of computer owner_id the interface a received
    // MSG_PLAYER_INTERFACE names: UNKNOWN_COMPUTER when the owner has no
    // such player, MAP_ERROR when this game has no such interface.
    PlayerFault take_interface(int owner_id, const std::vector<std::uint8_t>& payload);

    Network* network;                       // not owned
    const List<ObjectType>* avatar_types;   // not owned

private:
    std::string reason;
};

}  // namespace qrv2
