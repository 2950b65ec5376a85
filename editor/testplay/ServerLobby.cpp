/*
 * The server side of the lobby: it listens for connections, lets one newcomer at a time join the
 * running network, and tells everyone else about it. start opens the listening socket, and step
 * then runs one piece of the state machine per call. In IDLE it reads messages from joined
 * clients, accepts connections into the pending list and waits there for a join request. admit
 * checks the request and moves the socket into the network, and then INTRODUCE, RECEIVE and
 * ANNOUNCE trade computer and player data with the newcomer, whose index in network->computers is
 * held in newcomer until it is joined or dropped. Each joined client has a MessageReceiver in
 * receivers, keyed by its computer id.
 */
#include "editor/testplay/ServerLobby.h"

#include "editor/testplay/Network.h"
#include "editor/ui/clock.h"
#include "model/records/Game.h"

namespace qrv2 {

ServerLobby::ServerLobby(Network* session, const List<ObjectType>* types)
    : LobbyMachine(session, types)
{
}

// Closing from the back means each erase leaves the indexes still to be closed in place.
ServerLobby::~ServerLobby()
{
    while (!pending.empty()) close_pending(pending.size() - 1);
    if (pending_set) SDLNet_FreeSocketSet(pending_set);
}

bool ServerLobby::start()
{
    if (SDLNet_Init() < 0) return false;
    // The network's socket set is allocated once and kept on later starts.
    if (!network->socket_set) network->socket_set = SDLNet_AllocSocketSet(257);
    if (!network->socket_set) return false;
    if (!pending_set) pending_set = SDLNet_AllocSocketSet(pending_limit);
    if (!pending_set) return false;
    IPaddress address;
    // A null host resolves to an address for listening on, not for connecting to.
    if (SDLNet_ResolveHost(&address, nullptr, static_cast<Uint16>(network->port)) < 0) return false;
    network->socket = SDLNet_TCP_Open(&address);
    if (!network->socket) return false;
    if (SDLNet_TCP_AddSocket(network->socket_set, network->socket) < 0) return false;
    Computer* local = network->local;
    // The local computer becomes the server and always takes computer id 0.
    network->server = local;
    local->id = 0;
    // Every local player's old id is cleared first, so none is still held while new ids are given
    // out from free_player_id in list order.
    for (int i = 0; i < local->players.length(); ++i) local->players.at(i)->id = -1;
    for (int i = 0; i < local->players.length(); ++i)
        local->players.at(i)->id = network->free_player_id();
    state = IDLE;
    return true;
}

bool ServerLobby::step()
{
    switch (state) {
    case IDLE: return idle();
    case INTRODUCE: return introduce();
    case RECEIVE: return receive();
    case ANNOUNCE: return announce();
    // States this switch does not handle do nothing and keep the lobby running.
    default: return true;
    }
}

bool ServerLobby::idle()
{
    // The poll does not wait. serve_pending runs even when nothing is ready, so silent pending
    // connections still time out.
    if (network->socket_set && SDLNet_CheckSockets(network->socket_set, 0) > 0) {
        watch_clients();
        accept_connections();
    }
    return serve_pending();
}

void ServerLobby::watch_clients()
{
    // A copy: dropping a client changes the list.
    std::vector<Computer*> clients;
    for (int i = 0; i < network->computers.length(); ++i) clients.push_back(network->computers.at(i));
    for (Computer* client : clients) {
        if (!client->socket || !SDLNet_SocketReady(client->socket)) continue;
        MessageReceiver& receiver = receivers[client->id];
        MessageReceiver::Status status = receiver.receive(client->socket);
        // A partial message stays in the client's receiver and goes on at the next ready read.
        if (status == MessageReceiver::INCOMPLETE) continue;
        if (status == MessageReceiver::COMPLETE) {
            last_message = receiver.header().type;
            switch (receiver.header().type) {
            // Every client ends its session view with MSG_SESSION_END, and
            // inputs it sent before it read the server's end arrive late.
            case MSG_SESSION_END:
            case MSG_SESSION_JOIN:
            case MSG_CYCLE_INPUT: continue;
            default: break;  // a leave, or a message out of place
            }
        }
        // Reached for a broken or malformed read and for any complete message not passed over
        // above; the other clients are told it left.
        drop(client, true);
    }
}

void ServerLobby::accept_connections()
{
    if (!network->socket || !SDLNet_SocketReady(network->socket)) return;
    TCPsocket connection = SDLNet_TCP_Accept(network->socket);
    if (!connection) return;
    // A connection over the limit, or one the pending set cannot hold, is closed at once without a
    // reply.
    if (static_cast<int>(pending.size()) >= pending_limit ||
        SDLNet_TCP_AddSocket(pending_set, connection) < 0) {
        SDLNet_TCP_Close(connection);
        return;
    }
    // since starts at the time of acceptance and is the base of the silence timeout.
    pending.push_back(Pending{connection, MessageReceiver(), ui_ticks()});
}

bool ServerLobby::serve_pending()
{
    if (pending.empty()) return true;
    // Readiness is checked once for all pending sockets. When none is ready, the loop only checks
    // timeouts.
    bool ready = SDLNet_CheckSockets(pending_set, 0) > 0;
    // i moves on only when nothing was erased, because close_pending shifts the later entries
    // down.
    for (std::size_t i = 0; i < pending.size();) {
        Pending& connection = pending[i];
        if (ready && SDLNet_SocketReady(connection.socket)) {
            MessageReceiver::Status status = connection.receiver.receive(connection.socket);
            // since is stamped at every read, so the timeout measures silence since the last
            // bytes, not the whole wait for a join request.
            connection.since = ui_ticks();
            if (status == MessageReceiver::COMPLETE) {
                last_message = connection.receiver.header().type;
                // The first join request found ends this pass. Pending connections after it are
                // served at a later step, and none is read while the newcomer is introduced,
                // though their silence still counts.
                if (connection.receiver.header().type == MSG_JOIN_REQUEST) return admit(connection);
            }
            if (status != MessageReceiver::INCOMPLETE) {
                close_pending(i);  // broken, or a first message that is no join
                continue;
            }
        } else if (ui_ticks() - connection.since > timeout) {
            close_pending(i);  // silent, or stuck in the middle of a message
            continue;
        }
        ++i;
    }
    return true;
}

bool ServerLobby::admit(Pending& connection)
{
    // The index is worked out before anything is erased, because connection refers into pending
    // and stops being valid once its entry goes.
    std::size_t index = static_cast<std::size_t>(&connection - pending.data());
    std::uint32_t id_low = 0, id_high = 0;
    decode_join_request(connection.receiver.payload().data(), &id_low, &id_high);
    const Game& game = *network->game;
    bool same_game = id_low == game.id_low && id_high == game.id_high;
    if (!same_game || network->computers.length() >= max_clients) {
        // The refusal's send result is ignored: the connection is closed either way.
        send_plain(connection.socket, MSG_JOIN_REFUSED, 0);
        close_pending(index);
        return true;
    }
    // The socket is copied out because the erase on the next lines destroys the Pending entry, but
    // the socket stays open and moves to the network.
    TCPsocket socket = connection.socket;
    SDLNet_TCP_DelSocket(pending_set, socket);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
    int id = network->free_computer_id();
    if (!send_plain(socket, MSG_JOIN_ACCEPTED, id)) {
        SDLNet_TCP_Close(socket);  // gone already: only itself is lost
        return true;
    }
    auto* computer = new Computer;
    computer->id = id;
    computer->socket = socket;
    if (SDLNet_TCP_AddSocket(network->socket_set, socket) < 0) {
        delete computer;
        // A network set that cannot take another socket ends the whole lobby and marks it full.
        set_full = true;
        return fail(network_finalized);
    }
    network->computers.append(computer);
    // A fresh receiver replaces anything left under this id.
    receivers[id] = MessageReceiver();
    // The computer just appended is the last one in the list.
    newcomer = network->computers.length() - 1;
    state = INTRODUCE;
    return true;
}

void ServerLobby::close_pending(std::size_t index)
{
    SDLNet_TCP_DelSocket(pending_set, pending[index].socket);
    SDLNet_TCP_Close(pending[index].socket);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
}

bool ServerLobby::introduce()
{
    // The newcomer is told the server's name and id, each local player, and then the end of the
    // server's data, all under the server's id.
    Computer* client = newcomer_computer();
    const Computer& local = *network->local;
    bool sent = send_name(client->socket, MSG_SERVER_INTRO, local.id, local.name);
    for (int i = 0; sent && i < local.players.length(); ++i)
        sent = send_player(client->socket, local.id, *local.players.at(i));
    if (sent) sent = send_plain(client->socket, MSG_COMPUTER_DATA_END, local.id);
    if (!sent) {
        // The others were never told of this newcomer, so it is dropped without a leave message.
        drop_newcomer(false);
        return true;
    }
    state = RECEIVE;
    // The newcomer's time to answer counts from the end of the introduction.
    restart_allowance();
    return true;
}

bool ServerLobby::receive()
{
    Computer* client = newcomer_computer();
    MessageReceiver& receiver = receivers[client->id];
    if (SDLNet_CheckSockets(network->socket_set, 0) > 0 && SDLNet_SocketReady(client->socket)) {
        MessageReceiver::Status status = receiver.receive(client->socket);
        if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED) {
            drop_newcomer(false);
            return true;
        }
        if (status == MessageReceiver::COMPLETE) {
            const MessageHeader& header = receiver.header();
            last_message = header.type;
            // The newcomer speaks for itself only: whatever names another
            // computer, repeats a player or is not playable here drops it.
            bool own = header.argument == client->id;
            switch (header.type) {
            case MSG_COMPUTER_NAME:
                if (!own) break;
                read_name_field(receiver.payload().data(), client->name);
                restart_allowance();
                return true;
            case MSG_PLAYER_ID_REQUEST:
                // Each request is granted a new id from free_player_id. A failed send drops the
                // newcomer.
                if (!send_plain(client->socket, MSG_PLAYER_ID_GRANTED, network->free_player_id()))
                    break;
                restart_allowance();
                return true;
            case MSG_PLAYER_DATA:
                // Accepted player data does not restart the allowance, unlike a name or an id
                // request.
                if (!own || take_player(client->id, receiver.payload(), false) != PlayerFault::NONE)
                    break;
                return true;
            case MSG_COMPUTER_DATA_END:
                state = ANNOUNCE;
                restart_allowance();
                return true;
            case MSG_COMPUTER_LEFT: break;
            default: return true;  // not part of the introduction: passed over
            }
            drop_newcomer(false);
            return true;
        }
    }
    // Runs whenever no complete message was handled this step, including while a message is only
    // partly read.
    if (allowance_over()) drop_newcomer(false);
    return true;
}

bool ServerLobby::announce()
{
    Computer* client = newcomer_computer();
    for (int i = 0; i < network->computers.length(); ++i) {
        Computer* other = network->computers.at(i);
        // The newcomer is sent to every earlier client, and a failed send to any of them ends the
        // lobby.
        if (other != client && !send_computer(other->socket, *client)) return fail(network_finalized);
    }
    // The newcomer learns the earlier clients only now that it is joined:
    // before, it would take their players for a broken conversation.
    for (int i = 0; i < network->computers.length(); ++i) {
        Computer* other = network->computers.at(i);
        if (other != client && !send_computer(client->socket, *other)) {
            // The earlier clients already know the newcomer now, so its drop is announced to them.
            drop_newcomer(true);
            return true;
        }
    }
    newcomer = -1;
    state = IDLE;
    return true;
}

// Only valid while newcomer indexes a computer, that is from admit until the newcomer is joined or
// dropped.
Computer* ServerLobby::newcomer_computer() const { return network->computers.at(newcomer); }

void ServerLobby::drop(Computer* computer, bool tell_others)
{
    // The computer is removed first, so the leave message goes only to the remaining clients.
    // Their send results are ignored.
    network->computers.remove_item(computer);
    if (tell_others)
        for (int i = 0; i < network->computers.length(); ++i)
            send_plain(network->computers.at(i)->socket, MSG_COMPUTER_LEFT, computer->id);
    SDLNet_TCP_DelSocket(network->socket_set, computer->socket);
    receivers.erase(computer->id);
    // The computer's id is read above before the delete, which ends its lifetime.
    delete computer;
}

void ServerLobby::drop_newcomer(bool tell_others)
{
    drop(newcomer_computer(), tell_others);
    newcomer = -1;
    state = IDLE;
}

}  // namespace qrv2
