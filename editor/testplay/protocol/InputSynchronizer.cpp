#include "editor/testplay/protocol/InputSynchronizer.h"

#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/replay_file.h"
#include "foundation/clock.h"

#include <algorithm>
#include <cassert>

namespace qrv2 {

namespace {

constexpr int resume_lead = 4;  // sampling resumes below this lead
constexpr int max_reads_per_step = 64;  // client: reads of the server's connection

int wrap(int cycle) { return cycle & 0xff; }

// MSG_SESSION_LEFT: through the connection's sender, or, with none, only
// when the connection takes it whole at once.
bool send_leave(TCPsocket socket, MessageSender* out, int id, const std::string& notice)
{
    std::uint8_t text[name_field_size];
    write_name_field(notice.c_str(), text);
    MessageHeader header{MSG_SESSION_LEFT, static_cast<std::uint16_t>(id)};
    return out ? out->send_message(socket, header, text, sizeof text)
               : send_message(socket, header, text, sizeof text);
}

// The session's computers: the list, and the server when it is not in it.
std::vector<int> session_ids(const Network& network)
{
    std::vector<int> ids;
    for (int i = 0; i < network.computers.length(); ++i) ids.push_back(network.computers.at(i)->id);
    if (network.server && !network.computers.contains(network.server))
        ids.push_back(network.server->id);
    if (!network.server && !network.computers.contains(network.local))
        ids.push_back(network.local->id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace

InputSynchronizer::InputSynchronizer(Network* session, int mode, const char* replay_file_name,
                                     std::unique_ptr<InputDevices> keys)
    : replay_mode(mode), network(session),
      keyboard(keys ? std::move(keys) : sdl_input_devices()), ids(session_ids(*session))
{
    int found = slot_of(network->local->id);
    assert(found >= 0);
    local = std::max(found, 0);
    int count = computer_count();
    for (int slot = 0; slot < count; ++slot) {
        latest.push_back(network_record());
        latest.back()->owner_index = slot;
    }
    last_received.assign(count, 255);
    queues.resize(count);
    active.assign(count, 0);
    active[local] = 1;
    left.assign(count, 0);
    fresh.assign(count, 0);
    messages.assign(count, 0);
    now = ui_ticks();
    last_heard.assign(count, now);
    message_window = now;
    drop_reasons.resize(count);
    if (is_server()) {
        client_set.reset(SDLNet_AllocSocketSet(std::max(count - 1, 1)));
        for (int slot = 0; client_set && slot < count; ++slot)
            if (Computer* client = client_of(slot); client && client->socket)
                SDLNet_TCP_AddSocket(client_set.get(), client->socket.get());
    }
    if (replay_mode == 2 && replay_file_name) {
        replay_path = replay_file_name;
        replay_file.reset(open_replay_for_writing(replay_file_name, &replay_temp));
        if (replay_file) write_network_replay_header(replay_file.get(), *network);
    }
}

InputSynchronizer::~InputSynchronizer()
{
    if (replay_file) finish_replay(replay_file.release(), replay_temp, replay_path.c_str());
}

int InputSynchronizer::slot_of(int id) const
{
    auto found = std::lower_bound(ids.begin(), ids.end(), id);
    return found != ids.end() && *found == id ? static_cast<int>(found - ids.begin()) : -1;
}

bool InputSynchronizer::is_server() const { return network->server == network->local; }

bool InputSynchronizer::paused_step()
{
    // The server's clients wait for it anyway, and it keeps what was typed
    // for its next sample; a client drops that, and tells the server, at
    // once and then about once a second, that it is paused, so that it is
    // kept.
    if (is_server()) return true;
    latest[local]->events.clear();
    Uint32 clock = ui_ticks();
    if (holding && clock - hold_ticks < hold_interval) return true;
    holding = true;
    hold_ticks = clock;
    // A failed send shows as a broken connection in the next network step.
    network->sender.send_message(network->socket.get(), {MSG_HOLD, HOLD_PAUSED});
    return true;
}

bool InputSynchronizer::local_step()
{
    holding = false;
    if (is_server() || join_state == 2) {
        int lead = wrap(next_cycle - last_cycle);
        if (!throttled && lead < max_lead) {
            sample();
            return true;
        }
        // The step that lifts the throttle samples nothing either.
        if (!throttled)
            throttled = true;
        else if (lead < resume_lead)
            throttled = false;
    }
    // A client that does not sample drops what was typed; the server keeps
    // it for its next sample.
    if (!is_server()) latest[local]->events.clear();
    return true;
}

void InputSynchronizer::sample()
{
    InputState& live = *latest[local];
    int count = 0;
    const std::uint8_t* keys = keyboard->keyboard(&count);
    for (int k = 0; k < network_key_count; ++k)
        live.set_key(k, keys && k < count && keys[k] ? 1 : 0, live.current(k));
    last_received[local] = next_cycle;

    std::vector<InputState*> records;
    records_for_local_cycle(&records);
    local_cycle(records.data(), computer_count(), next_cycle);

    // The sample takes the events that fit one message; the others wait,
    // in order, for the next sample.
    std::vector<std::uint8_t> payload;
    int events = encode_input_payload(static_cast<std::uint16_t>(ids[local]),
                                      static_cast<std::uint16_t>(next_cycle), live, &payload);
    std::unique_ptr<InputState> copy = network_record();
    copy->owner_index = local;
    for (int k = 0; k < network_key_count; ++k) copy->set_key(k, live.current(k), live.previous(k));
    for (int i = 0; i < events; ++i) copy->events.append(live.events.pop_front());
    queues[local].append(copy.release());

    // A failed send shows as a broken connection in the next network step.
    if (!is_server())
        network->sender.send_message(network->socket.get(),
                                     {MSG_CYCLE_INPUT, static_cast<std::uint16_t>(payload.size())},
                                     payload.data(), payload.size());
    next_cycle = wrap(next_cycle + 1);
}

void InputSynchronizer::records_for_local_cycle(std::vector<InputState*>* records) const
{
    for (int slot = 0; slot < computer_count(); ++slot) {
        InputState* record = latest[slot].get();
        int ahead = wrap(last_received[slot] - next_cycle);
        if (is_server() && ahead >= 1 && ahead <= 7 && !queues[slot].is_empty())
            record = queues[slot].get(0);
        records->push_back(record);
    }
}

bool InputSynchronizer::queue_event(const SDL_Event& event)
{
    if (event.type == SDL_KEYDOWN) latest[local]->events.append(new InputEvent(event.key.keysym));
    return true;
}

bool InputSynchronizer::local_cycle(InputState* const*, int, int) { return true; }

bool InputSynchronizer::run_cycle(InputState* const*, int, int) { return true; }

bool InputSynchronizer::network_step()
{
    return is_server() ? server_step() : client_step();
}

Computer* InputSynchronizer::client_of(int slot) const
{
    if (slot == local) return nullptr;
    for (int i = 0; i < network->computers.length(); ++i) {
        Computer* computer = network->computers.at(i);
        if (computer->id == ids[slot]) return computer;
    }
    return nullptr;
}

bool InputSynchronizer::server_step()
{
    // A read takes whatever a client sent and every whole message in it is
    // served; the socket set is polled again only while a read came back
    // full. Each message either runs into a bound that drops its sender or
    // is counted against one, so a flooding client cannot keep this going.
    int count = computer_count();
    now = ui_ticks();  // once per step
    if (static_cast<std::int32_t>(now - message_window) >= 1000) start_message_window();
    // What the clients have not taken yet goes on first; one that does not
    // read is dropped, and nothing here waits for it.
    for (int slot = 0; slot < count; ++slot) {
        Computer* computer = client_of(slot);
        if (computer && computer->socket && !computer->sender.flush(computer->socket.get()))
            drop_client(slot, computer->sender.error());
    }
    for (bool more = true; more;) {
        more = false;
        SDLNet_SocketSet set = client_set ? client_set.get() : network->socket_set.get();
        bool ready = set && SDLNet_CheckSockets(set, static_cast<Uint32>(poll_wait)) > 0;
        if (ready) ++poll_wakeups;
        for (int slot = 0; slot < count; ++slot) {
            Computer* computer = client_of(slot);
            if (!computer || !computer->socket) continue;
            // Messages the lobby read ahead come first.
            MessageReceiver& receiver = computer->receiver;
            bool buffered = receiver.has_message();
            if (!buffered && !(ready && SDLNet_SocketReady(computer->socket.get()))) continue;
            MessageReceiver::Status status = receiver.receive(computer->socket.get());
            more = more || (!buffered && receiver.read_was_full());
            for (;;) {
                if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED) {
                    drop_client(slot, receiver.error());
                    break;
                }
                if (status != MessageReceiver::COMPLETE) break;
                serve_message(slot, computer);
                if (!computer->socket || !receiver.has_message()) break;
                status = receiver.receive(computer->socket.get());
            }
        }
    }
    run_ready_server_cycles();
    drop_stalled_clients();
    return true;
}

void InputSynchronizer::serve_message(int slot, Computer* computer)
{
    if (++messages[slot] > max_messages_per_cycle) {
        drop_client(slot, "more than " + std::to_string(max_messages_per_cycle) +
                              " messages in one cycle");
        return;
    }
    // Only what moves the session on, or says why it is held, counts as
    // being heard from.
    const MessageHeader& header = computer->receiver.header();
    switch (header.type) {
    case MSG_SESSION_JOIN:
        if (active[slot] || left[slot]) return;  // a repeated join gets no second welcome
        active[slot] = 1;
        last_heard[slot] = now;
        if (!computer->sender.send_message(
                computer->socket.get(),
                {MSG_SESSION_WELCOME, static_cast<std::uint16_t>(wrap(last_cycle + 1))}))
            drop_client(slot, computer->sender.error());
        return;
    case MSG_HOLD: last_heard[slot] = now; return;
    case MSG_CYCLE_INPUT:
        // Only a computer that takes part sends input; anything else would
        // reach the server's records but never the clients'.
        if (active[slot]) take_client_input(slot, computer->receiver.payload());
        return;
    case MSG_SESSION_END:
        if (active[slot]) tell_leave(slot, "computer " + std::to_string(ids[slot]) + " left the session");
        end_participation(slot);
        return;
    default: return;
    }
}

void InputSynchronizer::take_client_input(int slot, const std::vector<std::uint8_t>& payload)
{
    InputPayload input;
    std::string error;
    if (!decode_input_payload(payload.data(), payload.size(), &input, &error))
        return drop_client(slot, error);
    if (input.computer_id != ids[slot])
        return drop_client(slot, "sent the input of computer " + std::to_string(input.computer_id));
    // An honest client samples no further ahead than the throttle allows.
    if (queues[slot].length() >= max_lead)
        return drop_client(slot, "more than " + std::to_string(max_lead) + " inputs ahead");
    std::unique_ptr<InputState> record = network_record();
    record->owner_index = slot;
    InputState& newest = *latest[slot];
    for (int k = 0; k < network_key_count; ++k) {
        std::uint8_t now = newest.current(k);
        record->set_key(k, now, now);
    }
    hold_keys(slot);
    last_received[slot] = wrap(input.cycle);
    last_heard[slot] = now;
    apply_input_entries(input, record.get());
    apply_input_entries(input, &newest);
    queues[slot].append(record.release());
}

void InputSynchronizer::end_participation(int slot)
{
    if (slot == local || left[slot]) return;
    bool had_joined = active[slot];
    active[slot] = 0;
    left[slot] = 1;
    if (!had_joined) return;
    // Its inputs not yet run never reach the clients, who from now on get
    // empty inputs for it: its keys stay as the last cycle that ran left them.
    if (!queues[slot].is_empty()) {
        InputState& oldest = *queues[slot].get(0);
        for (int k = 0; k < network_key_count; ++k)
            latest[slot]->set_key(k, oldest.previous(k), oldest.previous(k));
    }
    queues[slot].clear();
    hold_keys(slot);
}

void InputSynchronizer::drop_client(int slot, const std::string& why)
{
    Computer* computer = client_of(slot);
    if (!computer || !computer->socket) return;
    drop_reasons[slot] = why;
    last_dropped = slot;
    std::fprintf(stderr, "network session: computer %i dropped: %s\n", ids[slot], why.c_str());
    std::string notice = "computer " + std::to_string(ids[slot]) + " dropped: " + why;
    // Its last word from here, when its connection can take that now and
    // nothing is queued before it.
    if (computer->sender.queued() == 0 && !computer->sender.has_failed())
        send_leave(computer->socket.get(), nullptr, ids[slot], notice);
    tell_leave(slot, notice);
    end_participation(slot);
    SDLNet_TCP_DelSocket(network->socket_set.get(), computer->socket.get());
    if (client_set) SDLNet_TCP_DelSocket(client_set.get(), computer->socket.get());
    computer->socket.reset();
    computer->receiver = MessageReceiver();
    computer->sender = MessageSender();
}

void InputSynchronizer::tell_leave(int slot, const std::string& notice)
{
    notices.push_back(notice);
    // Queued behind what each has still to take; a client whose queue
    // fails so is dropped at the next step's flush.
    for (int other = 0; other < computer_count(); ++other) {
        Computer* computer = client_of(other);
        if (other != slot && computer && computer->socket && active[other])
            send_leave(computer->socket.get(), &computer->sender, ids[slot], notice);
    }
}

void InputSynchronizer::drop_stalled_clients()
{
    int count = computer_count();
    bool cycle_waits = false;  // somebody's input for the next cycle is here
    for (int slot = 0; slot < count; ++slot)
        if (!left[slot] && !queues[slot].is_empty()) cycle_waits = true;
    for (int slot = 0; slot < count; ++slot) {
        if (slot == local || left[slot]) continue;
        // A computer that has not joined holds every cycle back; one that
        // joined, only while the others have their input and it has not.
        bool holds_back = !active[slot] || (cycle_waits && queues[slot].is_empty());
        if (!holds_back) {
            last_heard[slot] = now;
            continue;
        }
        // Signed: a clock read before the last message was noted reads as
        // no time at all.
        auto waited = static_cast<std::int32_t>(now - last_heard[slot]);
        auto limit = static_cast<std::int32_t>(active[slot] ? progress_limit : join_limit);
        if (waited > limit)
            drop_client(slot, active[slot] ? "no input for too long" : "did not join in time");
    }
}

void InputSynchronizer::start_message_window()
{
    messages.assign(messages.size(), 0);
    message_window = now;
}

void InputSynchronizer::run_ready_server_cycles()
{
    int count = computer_count();
    std::vector<InputState*> records(count);
    std::vector<std::uint8_t> payload;
    for (;;) {
        for (int slot = 0; slot < count; ++slot)
            if (queues[slot].is_empty() && !left[slot]) return;
        int cycle = wrap(last_cycle + 1);
        // The cycle's messages are encoded once, the same bytes for every
        // client, and go to each in one write.
        outgoing.clear();
        for (int slot = 0; slot < count; ++slot) {
            if (left[slot]) hold_keys(slot);
            records[slot] = left[slot] ? latest[slot].get() : queues[slot].get(0);
            // Every queued record was cut to one message when it arrived.
            int events = encode_input_payload(static_cast<std::uint16_t>(ids[slot]),
                                              static_cast<std::uint16_t>(cycle), *records[slot],
                                              &payload);
            assert(events == records[slot]->events.length());
            (void)events;
            append_message(&outgoing, {MSG_CYCLE_INPUT, static_cast<std::uint16_t>(payload.size())},
                           payload.data(), payload.size());
        }
        // A client that cannot take the cycle leaves after it: its records
        // are the cycle's until it ran.
        std::vector<int> failed;
        for (int slot = 0; slot < count; ++slot) {
            Computer* computer = client_of(slot);
            if (!computer || !active[slot] || !computer->socket) continue;
            if (!computer->sender.send_bytes(computer->socket.get(), outgoing)) failed.push_back(slot);
        }
        run_cycle(records.data(), count, cycle);
        record_cycle(records.data(), count);
        for (int slot = 0; slot < count; ++slot)
            if (!left[slot]) delete queues[slot].pop_front();
        start_message_window();
        last_cycle = cycle;
        for (int slot : failed) drop_client(slot, client_of(slot)->sender.error());
    }
}

bool InputSynchronizer::client_step()
{
    TCPsocket server = network->socket.get();
    if (!server) return fail("no connection to the server");
    if (!network->sender.flush(server)) return fail("server: " + network->sender.error());
    MessageReceiver& receiver = network->receiver;
    // Whole messages already read come first; the socket is polled again
    // only after a read that came back full, and a server that never stops
    // sending gets a bounded number of reads per step.
    bool poll = true;
    int reads = 0;
    auto ready = [&] {
        if (receiver.has_message()) return true;
        if (!poll || reads >= max_reads_per_step) return false;
        poll = false;
        return socket_ready(network->socket_set.get(), server, poll_wait);
    };
    auto read = [&] {
        bool buffered = receiver.has_message();
        MessageReceiver::Status status = receiver.receive(server);
        if (!buffered) {
            poll = receiver.read_was_full();
            ++reads;
        }
        return status;
    };
    if (join_state == 0) {
        if (!network->sender.send_message(server, {MSG_SESSION_JOIN, 0}))
            return fail("server: " + network->sender.error());
        join_ticks = ui_ticks();
        join_timeout = 1000;
        join_state = 1;
        return true;
    }
    while (join_state == 1) {
        if (ui_ticks() - join_ticks > join_timeout) {
            join_state = 0;  // asked again in the next step
            return true;
        }
        if (!ready()) return true;
        MessageReceiver::Status status = read();
        if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED)
            return fail("server: " + receiver.error());
        if (status != MessageReceiver::COMPLETE) continue;
        if (receiver.header().type == MSG_SESSION_END) return end_by_server();
        if (receiver.header().type == MSG_SESSION_LEFT && !take_leave(receiver)) return false;
        if (is_dropped_by_server(receiver.header())) return fail("the server dropped this computer");
        if (receiver.header().type == MSG_SESSION_WELCOME) {
            next_cycle = wrap(receiver.header().argument);
            last_cycle = wrap(receiver.header().argument - 1);
            join_state = 2;
        }
    }
    poll = true;
    while (ready()) {
        MessageReceiver::Status status = read();
        if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED)
            return fail("server: " + receiver.error());
        if (status != MessageReceiver::COMPLETE) continue;
        if (receiver.header().type == MSG_SESSION_END) return end_by_server();
        if (receiver.header().type == MSG_SESSION_LEFT && !take_leave(receiver)) return false;
        if (is_dropped_by_server(receiver.header())) return fail("the server dropped this computer");
        if (receiver.header().type == MSG_CYCLE_INPUT && !take_server_input(receiver.payload()))
            return false;
    }
    return true;
}

bool InputSynchronizer::is_dropped_by_server(const MessageHeader& header) const
{
    return header.type == MSG_COMPUTER_LEFT && header.argument == ids[local];
}

bool InputSynchronizer::take_server_input(const std::vector<std::uint8_t>& payload)
{
    InputPayload input;
    std::string error;
    if (!decode_input_payload(payload.data(), payload.size(), &input, &error))
        return fail("server: " + error);
    int slot = slot_of(input.computer_id);
    if (slot < 0)
        return fail("server: input of computer " + std::to_string(input.computer_id) +
                    " outside the session");
    if (fresh[slot]) return fail("server: two inputs of computer " +
                                 std::to_string(input.computer_id) + " in one cycle");
    // This computer's own input comes back too; its record is the sample it
    // queued, and its live sample must not be overwritten by an older one.
    if (slot != local) {
        hold_keys(slot);
        apply_input_entries(input, latest[slot].get());
    }
    last_received[slot] = wrap(input.cycle);
    fresh[slot] = 1;
    for (std::uint8_t arrived : fresh)
        if (!arrived) return true;
    return run_client_cycle();
}

bool InputSynchronizer::take_leave(const MessageReceiver& receiver)
{
    std::string notice = read_notice_field(receiver.payload().data());
    if (receiver.header().argument == ids[local]) return fail(notice);
    // A server that talks on holds only the newest in memory.
    if (notices.size() >= max_notices) notices.erase(notices.begin());
    notices.push_back(notice);
    return true;
}

bool InputSynchronizer::end_by_server()
{
    server_ended = true;
    return fail("the server ended the session");
}

bool InputSynchronizer::run_client_cycle()
{
    if (queues[local].is_empty()) return fail("server: a cycle this computer has not sampled");
    int count = computer_count();
    std::vector<InputState*> records(count);
    for (int slot = 0; slot < count; ++slot) records[slot] = latest[slot].get();
    records[local] = queues[local].get(0);
    int cycle = wrap(last_cycle + 1);
    run_cycle(records.data(), count, cycle);
    record_cycle(records.data(), count);
    delete queues[local].pop_front();
    last_cycle = cycle;
    fresh.assign(count, 0);
    return true;
}

bool InputSynchronizer::fail(const std::string& why)
{
    reason = why;
    return false;
}

void InputSynchronizer::record_cycle(InputState* const* records, int count)
{
    if (replay_mode == 2 && replay_file) write_replay_cycle(replay_file.get(), records, count);
}

void InputSynchronizer::hold_keys(int slot)
{
    InputState& state = *latest[slot];
    for (int k = 0; k < network_key_count; ++k) {
        std::uint8_t now = state.current(k);
        state.set_key(k, now, now);
    }
    state.events.clear();
}

}  // namespace qrv2
