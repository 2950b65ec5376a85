#include "editor/testplay/protocol/ServerLobby.h"

#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/socket_io.h"
#include "foundation/clock.h"
#include "model/records/Game.h"

#include <algorithm>
#include <random>

namespace qrv2 {

namespace {

constexpr int max_accepts_per_step = 4096;

}  // namespace

ServerLobby::ServerLobby(Network* session, const List<ObjectType>* types, int seed)
    : LobbyMachine(session, types), order(seed)
{
}

int ServerLobby::unpredictable_seed()
{
    // A stranger who could foresee the draw could time a join to win it.
    std::random_device entropy;
    return static_cast<int>(entropy() & 0x7FFFFFFF);
}

ServerLobby::~ServerLobby()
{
    // Out of the set before closed; the set goes after them.
    while (!pending.empty()) close_pending(pending.size() - 1);
}

bool ServerLobby::start()
{
    if (SDLNet_Init() < 0) return false;
    if (!network->socket_set) network->socket_set.reset(SDLNet_AllocSocketSet(257));
    if (!network->socket_set) return false;
    if (!pending_set) pending_set.reset(SDLNet_AllocSocketSet(pending_limit));
    if (!pending_set) return false;
    IPaddress address;
    if (SDLNet_ResolveHost(&address, nullptr, static_cast<Uint16>(network->port)) < 0) return false;
    network->socket.reset(SDLNet_TCP_Open(&address));
    if (!network->socket) return false;
    // Connections beyond SDL_net's queue of 5 would wait on their SYNs
    // being sent again, seconds each, before the lobby could judge them.
    // Without the longer queue the lobby still works, only slower.
    widen_backlog(network->socket.get(), static_cast<Uint16>(network->port));
    if (SDLNet_TCP_AddSocket(network->socket_set.get(), network->socket.get()) < 0) return false;
    Computer* local = network->local;
    network->server = local;
    local->id = 0;
    for (int i = 0; i < local->players.length(); ++i) local->players.at(i)->id = -1;
    for (int i = 0; i < local->players.length(); ++i)
        local->players.at(i)->id = network->free_player_id();
    state = IDLE;
    return true;
}

bool ServerLobby::step()
{
    // Whatever the state, queued bytes go on, and waiting connections age
    // and have their joins read; a client whose queue failed is dropped
    // once the lobby is idle.
    for (int i = 0; i < network->computers.length(); ++i) {
        Computer* client = network->computers.at(i);
        client->sender.flush(client->socket.get());
    }
    if (state != IDLE) {
        if (network->socket_set && SDLNet_CheckSockets(network->socket_set.get(), 0) > 0)
            accept_connections();
        serve_pending(false);
    }
    switch (state) {
    case IDLE: return idle();
    case INTRODUCE: return introduce();
    case RECEIVE: return receive();
    case ANNOUNCE: return announce();
    default: return true;
    }
}

bool ServerLobby::idle()
{
    bool ready = network->socket_set && SDLNet_CheckSockets(network->socket_set.get(), 0) > 0;
    watch_clients();
    if (ready) accept_connections();
    return serve_pending(true);
}

void ServerLobby::watch_clients()
{
    // A copy: dropping a client changes the list.
    std::vector<Computer*> clients;
    for (int i = 0; i < network->computers.length(); ++i) clients.push_back(network->computers.at(i));
    for (Computer* client : clients) {
        // A session dropped it, or it does not read: now the others hear
        // that it left.
        if (!client->socket || client->sender.has_failed()) {
            drop(client, true);
            continue;
        }
        if (!keeps_to_the_lobby(client)) drop(client, true);
    }
}

bool ServerLobby::keeps_to_the_lobby(Computer* client)
{
    MessageReceiver& receiver = client->receiver;
    bool ready = SDLNet_SocketReady(client->socket.get());
    // A bounded number of messages per step: the others and the newcomers
    // get theirs however much this one sends.
    for (int handled = 0; handled < max_messages_per_step; ++handled) {
        bool buffered = receiver.has_message();
        if (!buffered && !ready) return true;
        MessageReceiver::Status status = receiver.receive(client->socket.get());
        if (!buffered)
            ready = receiver.read_was_full() &&
                    socket_ready(network->socket_set.get(), client->socket.get(), 0);
        if (status == MessageReceiver::INCOMPLETE) continue;
        if (status != MessageReceiver::COMPLETE) return false;
        last_message = receiver.header().type;
        switch (receiver.header().type) {
        // Every client ends its session view with MSG_SESSION_END, and
        // inputs and holds it sent before it read the server's end arrive
        // late.
        case MSG_SESSION_END:
        case MSG_SESSION_JOIN:
        case MSG_HOLD:
        case MSG_CYCLE_INPUT: continue;
        default: return false;  // a leave, or a message out of place
        }
    }
    return true;
}

void ServerLobby::accept_connections()
{
    if (!network->socket || !SDLNet_SocketReady(network->socket.get())) return;
    // Joins that came since the last step are read first: a full list must
    // not take one whose join is here for one that has not asked.
    read_pending();
    // Every connection the system holds for its accept is judged now: one
    // the rules turn away is closed at once, which is what empties the
    // queue under a flood. The bound is the system's usual longest queue,
    // so that a flood refilling it as fast as it empties cannot hold the
    // step; what remains waits for the next one.
    for (int accepted = 0; accepted < max_accepts_per_step; ++accepted) {
        SocketPtr connection(SDLNet_TCP_Accept(network->socket.get()));
        if (!connection) return;
        accept(std::move(connection));
    }
}

void ServerLobby::accept(SocketPtr connection)
{
    const IPaddress* peer = SDLNet_TCP_GetPeerAddress(connection.get());
    Uint32 host = peer ? peer->host : 0;
    const Uint32 now = ui_ticks();
    // An address that had nothing here for the lobby's memory starts afresh.
    auto record = served.find(host);
    if (record != served.end() && now - record->second.seen > served_memory) forget(record);
    // Back within retry_pause of a close that cost it nothing: no editor's
    // retry.
    forget_clean_closes(now);
    auto clean = clean_closes.find(host);
    if (clean != clean_closes.end()) {
        clean_closes.erase(clean);
        Served& back = served_record(host, now);
        back.time = std::max<std::uint64_t>(back.time, introduction_limit);
    }
    // An address's newest joins replace its oldest beyond its share.
    int same_address = 0;
    std::size_t oldest_there = pending.size();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].host != host) continue;
        if (same_address++ == 0) oldest_there = i;
    }
    if (same_address >= max_pending_per_address) close_pending(oldest_there);
    bool full = !pending.empty() && static_cast<int>(pending.size()) >= pending_limit;
    // Queued first, so that its place is reckoned with the others'; the set
    // takes it once there is room.
    pending.push_back(Pending{std::move(connection), MessageReceiver(), now, host});
    if (full) {
        std::size_t victim = room_victim();
        account_for_close(pending[victim], now);
        if (victim == pending.size() - 1) {
            pending.pop_back();
            return;
        }
        close_pending(victim);
    }
    if (SDLNet_TCP_AddSocket(pending_set.get(), pending.back().socket.get()) < 0) pending.pop_back();
}

std::size_t ServerLobby::room_victim() const
{
    std::vector<std::uint64_t> places = queue_places();
    const std::size_t newest = pending.size() - 1;
    std::uint64_t largest = 0;
    for (std::size_t i = 0; i < newest; ++i) largest = std::max(largest, places[i]);
    // Of the places within a short introduction of the largest, the oldest
    // that has not asked yet, else the oldest join: a join read is never
    // closed for one that may never ask, and the new connection had no time
    // to ask. Connections wait in accept order, so the oldest that has not
    // asked is a silent one whenever there is one.
    std::size_t victim = newest;
    for (std::size_t i = 0; i < newest; ++i) {
        if (places[i] + short_introduction <= largest) continue;
        if (victim == newest || (!pending[i].asked && pending[victim].asked)) victim = i;
    }
    return places[newest] >= places[victim] + short_introduction ? newest : victim;
}

void ServerLobby::account_for_close(const Pending& closed, Uint32 now)
{
    const bool asked_just_now =
        closed.asked && now - closed.asked_at < introduction_limit && draws == closed.draws_before;
    if (is_silent(closed, now) || asked_just_now) {
        Served& record = served_record(closed.host, now);
        record.time = std::max<std::uint64_t>(record.time, introduction_limit);
        return;
    }
    // With no records kept (a setting of 0), the newest close alone is.
    if (!clean_close_order.empty() && clean_close_order.size() >= served_records)
        forget_oldest_clean_close();
    clean_closes[closed.host] = now;
    clean_close_order.emplace_back(now, closed.host);
}

void ServerLobby::forget_clean_closes(Uint32 now)
{
    while (!clean_close_order.empty() && now - clean_close_order.front().first >= retry_pause)
        forget_oldest_clean_close();
}

void ServerLobby::forget_oldest_clean_close()
{
    const auto [ticks, host] = clean_close_order.front();
    clean_close_order.pop_front();
    // A later close of the same address keeps its own entry.
    auto clean = clean_closes.find(host);
    if (clean != clean_closes.end() && clean->second == ticks) clean_closes.erase(clean);
}

bool ServerLobby::is_silent(const Pending& connection, Uint32 now) const
{
    return !connection.asked && now - connection.since > prompt_join;
}

void ServerLobby::read_pending()
{
    if (pending.empty()) return;
    bool ready = SDLNet_CheckSockets(pending_set.get(), 0) > 0;
    Uint32 now = ui_ticks();
    for (std::size_t i = 0; i < pending.size();) {
        Pending& connection = pending[i];
        // Its age counts from the accept, whatever it sent: a whole join
        // within the allowance, and its turn within the waiting limit after.
        Uint32 age = now - connection.since;
        if (age > timeout + waiting_limit || (!connection.asked && age > timeout)) {
            close_pending(i);
            continue;
        }
        if (!connection.asked && ready && SDLNet_SocketReady(connection.socket.get())) {
            MessageReceiver::Status status = connection.receiver.receive(connection.socket.get());
            if (status == MessageReceiver::COMPLETE) {
                last_message = connection.receiver.header().type;
                connection.asked = connection.receiver.header().type == MSG_JOIN_REQUEST;
                connection.asked_at = now;
                connection.draws_before = draws;
            }
            if (status != MessageReceiver::INCOMPLETE && !connection.asked) {
                close_pending(i);  // broken, or a first message that is no join
                continue;
            }
        }
        ++i;
    }
}

bool ServerLobby::serve_pending(bool may_admit)
{
    refresh_served();
    read_pending();
    if (!may_admit || pending.empty()) return true;
    // Drawn from the places less than a short introduction above the
    // smallest: whoever joined first, or whenever, wins nothing by it.
    std::vector<std::uint64_t> places = queue_places();
    std::vector<std::size_t> asked;
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i].asked) asked.push_back(i);
    if (asked.empty()) return true;
    std::uint64_t smallest = places[asked.front()];
    for (std::size_t i : asked) smallest = std::min(smallest, places[i]);
    std::vector<std::size_t> equal;
    for (std::size_t i : asked)
        if (places[i] < smallest + short_introduction) equal.push_back(i);
    std::size_t next = equal.front();
    if (equal.size() > 1) next = equal[static_cast<std::size_t>(order.irandom(0, int(equal.size()) - 1))];
    ++draws;
    return admit(next);
}

std::vector<std::uint64_t> ServerLobby::queue_places() const
{
    std::vector<std::uint64_t> places(pending.size());
    std::vector<bool> placed(pending.size());
    for (std::size_t first = 0; first < pending.size(); ++first) {
        if (placed[first]) continue;
        Uint32 host = pending[first].host;
        auto record = served.find(host);
        bool known = record != served.end();
        // The address's joins in the order it is served (the oldest first,
        // the newest after an introduction held to the limit), then its
        // connections that have not asked yet.
        std::vector<std::size_t> order;
        for (std::size_t i = first; i < pending.size(); ++i)
            if (pending[i].host == host && pending[i].asked) order.push_back(i);
        if (known && record->second.held) std::reverse(order.begin(), order.end());
        for (std::size_t i = first; i < pending.size(); ++i)
            if (pending[i].host == host && !pending[i].asked) order.push_back(i);
        // Every other connection the address keeps waiting, and each one
        // ahead, counts as the most an introduction may use.
        const std::uint64_t used = known ? record->second.time : 0;
        for (std::size_t rank = 0; rank < order.size(); ++rank) {
            places[order[rank]] = used + (order.size() - 1 + rank) * std::uint64_t{introduction_limit};
            placed[order[rank]] = true;
        }
    }
    return places;
}

void ServerLobby::end_introduction(bool held)
{
    if (!introducing) return;
    introducing = false;
    Uint32 now = ui_ticks();
    Served& record = served_record(introduced_host, now);
    // What an honest one needs costs its address nothing: a player's own
    // rejoins must not put it behind strangers.
    Uint32 used = now - admitted_at;
    record.time += used > honest_introduction ? used - honest_introduction : 0;
    record.held = held;
}

void ServerLobby::refresh_served()
{
    Uint32 now = ui_ticks();
    for (const Pending& connection : pending) {
        auto record = served.find(connection.host);
        if (record != served.end()) see(record->second, now);
    }
    // Only the ones unseen longest can have aged out.
    while (!by_sight.empty()) {
        auto oldest = served.find(by_sight.front());
        if (now - oldest->second.seen <= served_memory) break;
        forget(oldest);
    }
}

ServerLobby::Served& ServerLobby::served_record(Uint32 host, Uint32 now)
{
    auto record = served.find(host);
    if (record == served.end()) {
        if (!by_sight.empty() && served.size() >= served_records) forget(served.find(by_sight.front()));
        record = served.emplace(host, Served{}).first;
        record->second.in_sight = by_sight.insert(by_sight.end(), host);
    }
    see(record->second, now);
    return record->second;
}

void ServerLobby::see(Served& record, Uint32 now)
{
    record.seen = now;
    by_sight.splice(by_sight.end(), by_sight, record.in_sight);
}

void ServerLobby::forget(std::map<Uint32, Served>::iterator record)
{
    by_sight.erase(record->second.in_sight);
    served.erase(record);
}

int ServerLobby::clients_from(Uint32 host) const
{
    int count = 0;
    for (int i = 0; i < network->computers.length(); ++i) {
        const Computer* client = network->computers.at(i);
        const IPaddress* peer = client->socket ? SDLNet_TCP_GetPeerAddress(client->socket.get()) : nullptr;
        if (peer && peer->host == host) ++count;
    }
    return count;
}

bool ServerLobby::admit(std::size_t index)
{
    Pending& connection = pending[index];
    std::uint32_t id_low = 0, id_high = 0;
    decode_join_request(connection.receiver.payload().data(), &id_low, &id_high);
    const Game& game = *network->game;
    bool same_game = id_low == game.id_low && id_high == game.id_high;
    if (!same_game || network->computers.length() >= max_clients ||
        clients_from(connection.host) >= max_clients_per_address) {
        send_message(connection.socket.get(), {MSG_JOIN_REFUSED, 0});
        close_pending(index);
        return true;
    }
    SDLNet_TCP_DelSocket(pending_set.get(), connection.socket.get());
    Uint32 host = connection.host;
    SocketPtr socket = std::move(connection.socket);
    MessageReceiver receiver = std::move(connection.receiver);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
    int id = network->free_computer_id();
    auto computer = std::make_unique<Computer>();
    // Gone already: only itself is lost, closed on the return.
    if (!send_plain(socket.get(), computer->sender, MSG_JOIN_ACCEPTED, id)) return true;
    computer->id = id;
    computer->socket = std::move(socket);
    computer->receiver = std::move(receiver);  // with whatever came after the join request
    if (SDLNet_TCP_AddSocket(network->socket_set.get(), computer->socket.get()) < 0) {
        set_full = true;
        return fail(network_finalized);
    }
    network->computers.append(computer.release());
    newcomer = network->computers.length() - 1;
    introducing = true;
    introduced_host = host;
    granted.clear();
    newcomer_players = 0;
    admitted_at = ui_ticks();
    state = INTRODUCE;
    return true;
}

void ServerLobby::close_pending(std::size_t index)
{
    SDLNet_TCP_DelSocket(pending_set.get(), pending[index].socket.get());
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
}

bool ServerLobby::introduce()
{
    Computer* client = newcomer_computer();
    const Computer& local = *network->local;
    TCPsocket socket = client->socket.get();
    bool sent = send_name(socket, client->sender, MSG_SERVER_INTRO, local.id, local.name);
    for (int i = 0; sent && i < local.players.length(); ++i)
        sent = send_player(socket, client->sender, local.id, *local.players.at(i));
    if (sent) sent = send_plain(socket, client->sender, MSG_COMPUTER_DATA_END, local.id);
    if (!sent) {
        drop_newcomer(false);
        return true;
    }
    state = RECEIVE;
    restart_allowance();
    return true;
}

bool ServerLobby::receive()
{
    Computer* client = newcomer_computer();
    MessageReceiver& receiver = client->receiver;
    bool ready = SDLNet_CheckSockets(network->socket_set.get(), 0) > 0 &&
                 SDLNet_SocketReady(client->socket.get());
    for (int handled = 0; handled < max_messages_per_step && state == RECEIVE; ++handled) {
        bool buffered = receiver.has_message();
        if (!buffered && !ready) break;
        MessageReceiver::Status status = receiver.receive(client->socket.get());
        if (!buffered)
            ready = receiver.read_was_full() &&
                    socket_ready(network->socket_set.get(), client->socket.get(), 0);
        if (status == MessageReceiver::INCOMPLETE) continue;
        if (status != MessageReceiver::COMPLETE || !take_introduction(client)) {
            drop_newcomer(false);
            return true;
        }
    }
    // Each message restarts the allowance, but the whole introduction has
    // a limit of its own, checked in every step however many messages
    // came, so that neither a trickle nor a flood can hold the lobby.
    bool held = ui_ticks() - admitted_at > introduction_limit;
    if (state == RECEIVE && (allowance_over() || held)) {
        end_introduction(held);
        drop_newcomer(false);
    }
    return true;
}

bool ServerLobby::take_introduction(Computer* client)
{
    MessageReceiver& receiver = client->receiver;
    const MessageHeader& header = receiver.header();
    last_message = header.type;
    // The newcomer speaks for itself only: whatever names another
    // computer, repeats a player or is not playable here drops it.
    bool own = header.argument == client->id;
    switch (header.type) {
    case MSG_COMPUTER_NAME:
        if (!own) return false;
        read_name_field(receiver.payload().data(), client->name);
        restart_allowance();
        return true;
    case MSG_PLAYER_ID_REQUEST: {
        if (newcomer_players >= max_players) return false;
        int id = grantable_player_id();
        if (!send_plain(client->socket.get(), client->sender, MSG_PLAYER_ID_GRANTED, id))
            return false;
        granted.push_back(id);
        ++newcomer_players;
        restart_allowance();
        return true;
    }
    case MSG_PLAYER_DATA: {
        // Only an id granted to it, each once.
        int id = decode_player_block(receiver.payload().data()).id;
        auto grant = std::find(granted.begin(), granted.end(), id);
        if (!own || grant == granted.end() ||
            take_player(client->id, receiver.payload(), false) != PlayerFault::NONE)
            return false;
        granted.erase(grant);
        return true;
    }
    case MSG_PLAYER_INTERFACE:
        return own && take_interface(client->id, receiver.payload()) == PlayerFault::NONE;
    case MSG_COMPUTER_DATA_END:
        state = ANNOUNCE;
        restart_allowance();
        return true;
    case MSG_COMPUTER_LEFT: return false;
    default: return true;  // not part of the introduction: passed over
    }
}

int ServerLobby::grantable_player_id() const
{
    int id = 0;
    while (network->find_player(id) || std::find(granted.begin(), granted.end(), id) != granted.end())
        ++id;
    return id;
}

bool ServerLobby::announce()
{
    Computer* client = newcomer_computer();
    // A client that cannot take the news any more leaves after it, so that
    // the newcomer's place in the list holds meanwhile.
    std::vector<Computer*> failed;
    for (int i = 0; i < network->computers.length(); ++i) {
        Computer* other = network->computers.at(i);
        if (other != client && !send_computer(other->socket.get(), other->sender, *client))
            failed.push_back(other);
    }
    // The newcomer learns the earlier clients only now that it is joined:
    // before, it would take their players for a broken conversation.
    bool newcomer_failed = false;
    for (int i = 0; i < network->computers.length() && !newcomer_failed; ++i) {
        Computer* other = network->computers.at(i);
        if (other == client || std::find(failed.begin(), failed.end(), other) != failed.end())
            continue;
        newcomer_failed = !send_computer(client->socket.get(), client->sender, *other);
    }
    newcomer = -1;
    state = IDLE;
    end_introduction(false);
    if (newcomer_failed) failed.push_back(client);
    for (Computer* gone : failed) drop(gone, true);
    return true;
}

Computer* ServerLobby::newcomer_computer() const { return network->computers.at(newcomer); }

void ServerLobby::drop(Computer* computer, bool tell_others)
{
    network->computers.remove_item(computer);
    if (tell_others)
        for (int i = 0; i < network->computers.length(); ++i)
            send_plain(network->computers.at(i)->socket.get(), network->computers.at(i)->sender,
                       MSG_COMPUTER_LEFT, computer->id);
    if (computer->socket) SDLNet_TCP_DelSocket(network->socket_set.get(), computer->socket.get());
    delete computer;
}

void ServerLobby::drop_newcomer(bool tell_others)
{
    drop(newcomer_computer(), tell_others);
    newcomer = -1;
    state = IDLE;
    end_introduction(false);
}

}  // namespace qrv2
