/*
 * The client side of the lobby: it connects to a server and joins its network, then follows the
 * network's changes until and through a session. start launches a Connector, and step polls it
 * until it ends. The join then goes through sending the join request, the server's introduction,
 * this computer's name, and each local player in turn (an id request followed by that player's
 * data), until the state reaches JOINED. Outgoing data goes through network->sender, which is
 * flushed at each step, and incoming data goes through network->receiver. Every error returns
 * through fail with a message for the user.
 */
#include "editor/testplay/protocol/ClientLobby.h"

#include "editor/testplay/protocol/Network.h"
#include "foundation/clock.h"
#include "model/records/Game.h"

namespace qrv2 {

ClientLobby::ClientLobby(Network* session, const List<ObjectType>* types)
    : LobbyMachine(session, types)
{
}

bool ClientLobby::start(const char* address)
{
    if (SDLNet_Init() < 0) return false;
    if (!network->socket_set) network->socket_set.reset(SDLNet_AllocSocketSet(257));
    if (!network->socket_set) return false;
    connector = std::make_unique<Connector>(address, static_cast<Uint16>(network->port));
    connect_start = ui_ticks();
    // The state is set now, but step stays in connect for as long as the connector exists.
    state = SEND_JOIN;
    return true;
}

bool ClientLobby::connect()
{
    if (!connector->has_ended()) {
        // Within connect_limit the lobby just keeps waiting for the connection attempt.
        if (ui_ticks() - connect_start <= connect_limit) return true;
        connector.reset();  // its thread closes whatever comes later
        return fail(network_finalized);
    }
    // The socket the connector made is taken over by the network, and the connector is released at
    // once.
    network->socket = connector->take();
    connector.reset();
    if (!network->socket || SDLNet_TCP_AddSocket(network->socket_set.get(), network->socket.get()) < 0)
        return fail(network_not_initialized);
    return true;
}

bool ClientLobby::read(bool* got)
{
    *got = false;
    MessageReceiver& receiver = network->receiver;
    // Reads only when the receiver reports a message on hand or the socket is ready, and never
    // waits.
    if (!receiver.has_message() &&
        !socket_ready(network->socket_set.get(), network->socket.get(), 0))
        return true;
    MessageReceiver::Status status = receiver.receive(network->socket.get());
    if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED)
        return fail(network_finalized);
    if (status == MessageReceiver::COMPLETE) {
        last_message = receiver.header().type;
        *got = true;
    }
    return true;
}

bool ClientLobby::step()
{
    if (connector) return connect();
    Computer* local = network->local;
    TCPsocket server = network->socket.get();
    MessageSender& out = network->sender;
    // Output left queued from earlier steps is flushed before anything new is sent.
    if (!out.flush(server)) return fail(network_finalized);
    // Until its user starts too, the server's session hears that this
    // computer is still there.
    if (state == SESSION && ui_ticks() - hold_ticks >= hold_interval && !send_hold())
        return fail(network_finalized);
    switch (state) {
    case SEND_JOIN: {
        std::uint8_t words[join_request_size];
        // The join request carries the game's identity, which the server compares with its own
        // before accepting.
        encode_join_request(network->game->id_low, network->game->id_high, words);
        if (!out.send_message(server, {MSG_JOIN_REQUEST, 0}, words, sizeof words))
            return fail(network_finalized);
        state = WAIT_ANSWER;
        restart_allowance();
        return true;
    }
    case SEND_NAME:
        if (!send_name(server, out, MSG_COMPUTER_NAME, local->id, local->name))
            return fail(network_finalized);
        player_index = 0;
        state = NEXT_PLAYER;
        restart_allowance();
        return true;
    case NEXT_PLAYER:
        // Players join one at a time: an id request, then WAIT_PLAYER_ID, then that player's data,
        // then back here for the next one.
        if (player_index < local->players.length()) {
            if (!send_plain(server, out, MSG_PLAYER_ID_REQUEST, 0)) return fail(network_finalized);
            state = WAIT_PLAYER_ID;
            restart_allowance();
            return true;
        }
        if (!send_plain(server, out, MSG_COMPUTER_DATA_END, local->id))
            return fail(network_finalized);
        state = JOINED;
        return true;
    default: break;
    }

    bool got = false;
    if (!read(&got)) return false;
    const MessageHeader& header = network->receiver.header();
    // Once joined, every complete message goes to handle_joined, and no allowance applies.
    if (state == JOINED || state == SESSION) return !got || handle_joined(header);
    if (got) return handle_waiting(header);
    // When the allowance runs out, a missing player id is asked for again, and a missing answer or
    // server introduction starts over from the join request.
    if (allowance_over()) state = state == WAIT_PLAYER_ID ? NEXT_PLAYER : SEND_JOIN;
    return true;
}

bool ClientLobby::handle_waiting(const MessageHeader& header)
{
    Computer* local = network->local;
    switch (state) {
    case WAIT_ANSWER:
        if (header.type == MSG_JOIN_REFUSED) return fail(network_finalized);
        // Other messages are passed over while the answer is awaited.
        if (header.type != MSG_JOIN_ACCEPTED) return true;
        local->id = header.argument;
        // A join asked again after a lost answer must not list it twice.
        if (!network->computers.contains(local)) network->computers.append(local);
        state = RECEIVE_SERVER;
        restart_allowance();
        return true;
    case RECEIVE_SERVER:
        // A server that names itself as this computer would make two
        // computers of one id.
        if (header.type == MSG_SERVER_INTRO && header.argument == local->id)
            return fail(network_finalized);
        // Only the first introduction creates the server, and a repeat of it is passed over.
        if (header.type == MSG_SERVER_INTRO && !network->server) {
            Computer* server = network->set_remote_server(std::make_unique<Computer>());
            server->id = header.argument;
            read_name_field(network->receiver.payload().data(), server->name);
            restart_allowance();
        } else if (header.type == MSG_PLAYER_DATA || header.type == MSG_PLAYER_INTERFACE) {
            return take(header, false);
        } else if (header.type == MSG_COMPUTER_DATA_END) {
            state = SEND_NAME;
            restart_allowance();
        }
        return true;
    case WAIT_PLAYER_ID: {
        // Any other message while an id is awaited ends the lobby.
        if (header.type != MSG_PLAYER_ID_GRANTED) return fail(network_finalized);
        Player* player = local->players.at(player_index);
        player->id = header.argument;
        if (!send_player(network->socket.get(), network->sender, local->id, *player))
            return fail(network_finalized);
        ++player_index;
        state = NEXT_PLAYER;
        return true;
    }
    default: return true;
    }
}

bool ClientLobby::handle_joined(const MessageHeader& header)
{
    switch (header.type) {
    case MSG_COMPUTER_LEFT: {
        int id = header.argument;
        // The server's own departure, or this computer's, ends the lobby.
        if ((network->server && id == network->server->id) || id == network->local->id)
            return fail(network_finalized);
        Computer* gone = network->find_computer(id);
        // The computer is deleted only when it was found in the list.
        if (gone && network->computers.remove_item(gone)) delete gone;
        return true;
    }
    case MSG_COMPUTER_NAME: {
        Computer* named = network->find_computer(header.argument);
        // A name with an unknown id brings in a new computer with that id.
        if (!named) {
            named = new Computer;
            named->id = header.argument;
            network->computers.append(named);
        }
        read_name_field(network->receiver.payload().data(), named->name);
        return true;
    }
    case MSG_PLAYER_DATA:
    case MSG_PLAYER_INTERFACE: return take(header, true);
    case MSG_SESSION_START:
        // A session start counts only from JOINED. A hold is sent at once, and a failed send ends
        // the lobby.
        if (state != JOINED) return true;
        state = SESSION;
        return send_hold() || fail(network_finalized);
    case MSG_SESSION_END:
        // Back to JOINED, where holds are no longer sent.
        if (state == SESSION) state = JOINED;
        return true;
    case MSG_SESSION_LEFT: {
        // A session dropped this computer before its user joined it: the
        // server closes the connection next, and the user learns why.
        if (header.argument != network->local->id) return true;
        std::string why = read_notice_field(network->receiver.payload().data());
        return fail((std::string(network_finalized) + ": " + why).c_str());
    }
    default: return true;  // the data ends, and inputs left from a session
    }
}

bool ClientLobby::send_hold()
{
    // The time is stamped before the send, so the next hold is due one interval after this attempt
    // even if it fails.
    hold_ticks = ui_ticks();
    return send_plain(network->socket.get(), network->sender, MSG_HOLD, HOLD_NOT_STARTED);
}

bool ClientLobby::take(const MessageHeader& header, bool update_known)
{
    const std::vector<std::uint8_t>& payload = network->receiver.payload();
    // Interface data and player data are read by different takers. A map error gets its own
    // message, and every other fault gets the general one.
    PlayerFault fault = header.type == MSG_PLAYER_INTERFACE
                            ? take_interface(header.argument, payload)
                            : take_player(header.argument, payload, update_known);
    switch (fault) {
    case PlayerFault::NONE: return true;
    case PlayerFault::MAP_ERROR: return fail(network_finalized_map_error);
    default: return fail(network_finalized);
    }
}

}  // namespace qrv2
