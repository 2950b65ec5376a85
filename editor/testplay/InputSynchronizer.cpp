/*
 * Lock-step input of a network session, one computer's side. local_step samples the keyboard into
 * the live record latest[local_id] and queues a copy per cycle; a client also sends that copy to
 * the server. network_step polls the connections. The server queues each client's inputs and runs
 * a cycle once every computer that has not left has one queued, sending all the cycle's inputs to
 * every active client first. A client runs a cycle once the server's input for every computer has
 * arrived, using its own queued sample as its record. Cycle numbers wrap at 256, so each
 * comparison of cycles goes through wrap.
 */
#include "editor/testplay/InputSynchronizer.h"

#include "editor/testplay/Network.h"
#include "editor/testplay/replay_file.h"
#include "editor/ui/clock.h"

#include <cassert>

namespace qrv2 {

namespace {

// lead is wrap(next_cycle - last_cycle): with last_cycle 10 and next_cycle 18 the lead is 8, so
// sampling stops until the lead falls below resume_lead.
constexpr int max_lead = 8;     // sampling stops this many cycles ahead
constexpr int resume_lead = 4;  // and resumes below this lead

// Keeps a cycle number in 0..255, also after a subtraction: wrap(-1) is 255, and wrap(3 - 250) is
// 9.
int wrap(int cycle) { return cycle & 0xff; }

// Waits up to wait ms for any socket of the set, then asks about this one. A null set or socket
// gives false without waiting.
bool socket_ready(SDLNet_SocketSet set, TCPsocket socket, int wait)
{
    return set && socket && SDLNet_CheckSockets(set, static_cast<Uint32>(wait)) > 0 &&
           SDLNet_SocketReady(socket);
}

}  // namespace

// There is one slot per computer id, count in all. Only the local computer starts as active; the
// server marks the others active as their joins arrive. A last_received of 255 puts no queued
// record in use before the first sample. The header goes only to a file that could be opened.
InputSynchronizer::InputSynchronizer(Network* session, int mode, const char* replay_file_name,
                                     std::unique_ptr<InputDevices> keys)
    : replay_mode(mode), network(session),
      keyboard(keys ? std::move(keys) : sdl_input_devices()), local_id(session->local->id)
{
    int count = network->computers.length() + 1;
    assert(local_id >= 0 && local_id < count);
    for (int id = 0; id < count; ++id) {
        latest.push_back(network_record());
        latest.back()->owner_index = id;
    }
    last_received.assign(count, 255);
    queues.resize(count);
    active.assign(count, 0);
    active[local_id] = 1;
    left.assign(count, 0);
    fresh.assign(count, 0);
    receivers.resize(count);
    if (replay_mode == 2 && replay_file_name) {
        replay_file = std::fopen(replay_file_name, "w");
        if (replay_file) write_network_replay_header(replay_file, *network);
    }
}

// Only a recording that was opened gets the end mark and is closed.
InputSynchronizer::~InputSynchronizer()
{
    if (!replay_file) return;
    write_replay_end(replay_file);
    std::fclose(replay_file);
}

bool InputSynchronizer::is_server() const { return network->server == network->local; }

// The server always samples; a client samples only after its join was welcomed. The throttle has
// hysteresis: it is set when the lead reaches max_lead and cleared only once the lead drops below
// resume_lead.
bool InputSynchronizer::local_step()
{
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
    if (!is_server()) latest[local_id]->events.clear();
    // The throttle never ends the run; it only skips samples.
    return true;
}

// A key past the array the devices report, or every key when there is none, counts as up; each
// key's previous value is its old current one.
void InputSynchronizer::sample()
{
    InputState& live = *latest[local_id];
    int count = 0;
    const std::uint8_t* keys = keyboard->keyboard(&count);
    for (int k = 0; k < network_key_count; ++k)
        live.set_key(k, keys && k < count && keys[k] ? 1 : 0, live.current(k));
    // For the local id, ahead in records_for_local_cycle is then 0, so the hook sees the live
    // sample.
    last_received[local_id] = next_cycle;

    std::vector<InputState*> records;
    records_for_local_cycle(&records);
    local_cycle(records.data(), computer_count(), next_cycle);

    // The sample takes the events that fit one message; the others wait,
    // in order, for the next sample.
    std::vector<std::uint8_t> payload;
    int events = encode_input_payload(static_cast<std::uint16_t>(local_id),
                                      static_cast<std::uint16_t>(next_cycle), live, &payload);
    // The queued copy is this computer's record for the cycle. The events it takes are popped from
    // the live sample, so none goes out twice.
    std::unique_ptr<InputState> copy = network_record();
    copy->owner_index = local_id;
    for (int k = 0; k < network_key_count; ++k) copy->set_key(k, live.current(k), live.previous(k));
    for (int i = 0; i < events; ++i) copy->events.append(live.events.pop_front());
    // The server sends nothing here: its own queued record reaches the clients in
    // run_ready_server_cycles with the others.
    queues[local_id].append(copy.release());

    // A failed send shows as a broken connection in the next network step.
    if (!is_server())
        send_message(network->socket, {MSG_CYCLE_INPUT, static_cast<std::uint16_t>(payload.size())},
                     payload.data(), payload.size());
    next_cycle = wrap(next_cycle + 1);
}

// On the server, a computer whose newest input is 1 to 7 cycles ahead of next_cycle shows its
// oldest queued input. With next_cycle 5 and last_received 7, ahead is 2 and queues[id] is used.
// Any other case, and every case on a client, shows latest.
void InputSynchronizer::records_for_local_cycle(std::vector<InputState*>* records) const
{
    for (int id = 0; id < computer_count(); ++id) {
        InputState* record = latest[id].get();
        int ahead = wrap(last_received[id] - next_cycle);
        if (is_server() && ahead >= 1 && ahead <= 7 && !queues[id].is_empty())
            record = queues[id].get(0);
        records->push_back(record);
    }
}

bool InputSynchronizer::queue_event(const SDL_Event& event)
{
    // Only key-downs are kept; sample moves them into the cycle's record.
    if (event.type == SDL_KEYDOWN) latest[local_id]->events.append(new InputEvent(event.key.keysym));
    return true;
}

bool InputSynchronizer::local_cycle(InputState* const*, int, int) { return true; }

bool InputSynchronizer::run_cycle(InputState* const*, int, int) { return true; }

// The session's role decides the step: server_step on the server, client_step on a client.
bool InputSynchronizer::network_step()
{
    return is_server() ? server_step() : client_step();
}

bool InputSynchronizer::server_step()
{
    bool ok = true;
    // Each round receives at most once from every ready client. A failure stops the rounds but not
    // the cycles below.
    while (ok && network->socket_set &&
           SDLNet_CheckSockets(network->socket_set, static_cast<Uint32>(poll_wait)) > 0) {
        bool any = false;
        for (int i = 0; ok && i < network->computers.length(); ++i) {
            Computer* computer = network->computers.at(i);
            if (!computer->socket || !SDLNet_SocketReady(computer->socket)) continue;
            any = true;
            int id = id_of(computer);
            // The server's own id never has a connection of its own.
            if (id < 0 || id == local_id) {
                ok = fail("a connection of a computer outside the session");
                break;
            }
            MessageReceiver& receiver = receivers[id];
            MessageReceiver::Status status = receiver.receive(computer->socket);
            if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED)
                ok = fail("computer " + std::to_string(id) + ": " + receiver.error());
            else if (status == MessageReceiver::COMPLETE)
                ok = serve_message(computer, receiver.header(), receiver.payload());
        }
        if (!any) break;  // only the listening socket is ready
    }
    // The cycles that are ready run even when a connection failed.
    if (!run_ready_server_cycles()) ok = false;
    return ok;
}

bool InputSynchronizer::serve_message(Computer* computer, const MessageHeader& header,
                                      const std::vector<std::uint8_t>& payload)
{
    int id = id_of(computer);
    switch (header.type) {
    case MSG_SESSION_JOIN:
        // A computer that ended its session is no longer active, so it can join again; left is
        // cleared then.
        if (active[id]) return true;  // a repeated join gets no second welcome
        active[id] = 1;
        left[id] = 0;
        // The welcome's argument is the next cycle the server will run; the client starts sampling
        // and running there.
        if (!send_message(computer->socket,
                          {MSG_SESSION_WELCOME, static_cast<std::uint16_t>(wrap(last_cycle + 1))}))
            return fail("computer " + std::to_string(id) + ": the welcome was not sent");
        return true;
    case MSG_CYCLE_INPUT:
        // Only a computer that takes part sends input; anything else would
        // reach the server's records but never the clients'.
        return active[id] ? take_client_input(id, payload) : true;
    case MSG_SESSION_END:
        end_participation(id);
        return true;
    default:
        // Other message types are ignored without failing.
        return true;
    }
}

// The queued record starts with both key values at the newest known ones, so the entries then
// applied mark only real changes. The same entries go to latest[id], which keeps the newest state
// of the computer.
bool InputSynchronizer::take_client_input(int id, const std::vector<std::uint8_t>& payload)
{
    InputPayload input;
    std::string error;
    if (!decode_input_payload(payload.data(), payload.size(), &input, &error))
        return fail("computer " + std::to_string(id) + ": " + error);
    if (input.computer_id != id)
        return fail("computer " + std::to_string(id) + " sent the input of computer " +
                    std::to_string(input.computer_id));
    std::unique_ptr<InputState> record = network_record();
    record->owner_index = id;
    InputState& newest = *latest[id];
    for (int k = 0; k < network_key_count; ++k) {
        std::uint8_t now = newest.current(k);
        record->set_key(k, now, now);
    }
    hold_keys(id);
    last_received[id] = wrap(input.cycle);
    apply_input_entries(input, record.get());
    apply_input_entries(input, &newest);
    queues[id].append(record.release());
    return true;
}

void InputSynchronizer::end_participation(int id)
{
    // A second end for the same computer does nothing.
    if (!active[id]) return;
    active[id] = 0;
    left[id] = 1;
    // Its inputs not yet run never reach the clients, who from now on get
    // empty inputs for it: its keys stay as the last cycle that ran left them.
    if (!queues[id].is_empty()) {
        InputState& oldest = *queues[id].get(0);
        // The previous values of the oldest unrun record are the keys as the last run cycle left
        // them.
        for (int k = 0; k < network_key_count; ++k)
            latest[id]->set_key(k, oldest.previous(k), oldest.previous(k));
    }
    queues[id].clear();
    hold_keys(id);
}

// Runs as many cycles as are ready. It stops at the first computer that has not left and has
// nothing queued, including one that has not joined yet. With three computers, two queued for the
// server, one for client 1, and client 2 gone, one cycle runs.
bool InputSynchronizer::run_ready_server_cycles()
{
    int count = computer_count();
    std::vector<InputState*> records(count);
    std::vector<std::vector<std::uint8_t>> payloads(count);
    bool ok = true;
    for (;;) {
        for (int id = 0; id < count; ++id)
            if (queues[id].is_empty() && !left[id]) return ok;
        int cycle = wrap(last_cycle + 1);
        for (int id = 0; id < count; ++id) {
            // A computer that left sends held keys and no events from then on.
            if (left[id]) hold_keys(id);
            records[id] = left[id] ? latest[id].get() : queues[id].get(0);
            // Every queued record was cut to one message when it arrived.
            int events = encode_input_payload(static_cast<std::uint16_t>(id),
                                              static_cast<std::uint16_t>(cycle), *records[id],
                                              &payloads[id]);
            assert(events == records[id]->events.length());
            (void)events;
        }
        // Each active client gets the payloads of all computers for the cycle, in id order. A
        // failed send stops sending to that client only; the cycle still runs here.
        for (int i = 0; i < network->computers.length(); ++i) {
            Computer* computer = network->computers.at(i);
            int id = id_of(computer);
            if (id < 0 || !active[id] || !computer->socket) continue;
            for (const std::vector<std::uint8_t>& payload : payloads) {
                if (!send_message(computer->socket,
                                  {MSG_CYCLE_INPUT, static_cast<std::uint16_t>(payload.size())},
                                  payload.data(), payload.size())) {
                    ok = fail("computer " + std::to_string(id) + ": an input was not sent");
                    break;
                }
            }
        }
        run_cycle(records.data(), count, cycle);
        record_cycle(records.data(), count);
        for (int id = 0; id < count; ++id)
            if (!left[id]) delete queues[id].pop_front();
        last_cycle = cycle;
    }
}

bool InputSynchronizer::client_step()
{
    TCPsocket server = network->socket;
    if (!server) return fail("no connection to the server");
    MessageReceiver& receiver = receivers[0];
    // join_state 0 sends the join, 1 waits up to join_timeout ms for the welcome, 2 takes the
    // inputs of cycles.
    if (join_state == 0) {
        if (!send_message(server, {MSG_SESSION_JOIN, 0}))
            return fail("the join was not sent");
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
        if (!socket_ready(network->socket_set, server, poll_wait)) return true;
        MessageReceiver::Status status = receiver.receive(server);
        if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED)
            return fail("server: " + receiver.error());
        if (status == MessageReceiver::COMPLETE && receiver.header().type == MSG_SESSION_WELCOME) {
            // The first cycle sampled is the one the server runs next; last_cycle is one before
            // it, so the lead starts at 1.
            next_cycle = wrap(receiver.header().argument);
            last_cycle = wrap(receiver.header().argument - 1);
            join_state = 2;
        }
    }
    // Any message but a cycle input or the session's end is read and ignored.
    while (socket_ready(network->socket_set, server, poll_wait)) {
        MessageReceiver::Status status = receiver.receive(server);
        if (status == MessageReceiver::BROKEN || status == MessageReceiver::MALFORMED)
            return fail("server: " + receiver.error());
        if (status != MessageReceiver::COMPLETE) continue;
        if (receiver.header().type == MSG_SESSION_END) return fail("the server ended the session");
        if (receiver.header().type == MSG_CYCLE_INPUT && !take_server_input(receiver.payload()))
            return false;
    }
    return true;
}

bool InputSynchronizer::take_server_input(const std::vector<std::uint8_t>& payload)
{
    InputPayload input;
    std::string error;
    if (!decode_input_payload(payload.data(), payload.size(), &input, &error))
        return fail("server: " + error);
    // The input carries its computer id; the check below rejects only ids past the last computer.
    int id = input.computer_id;
    if (id >= computer_count())
        return fail("server: input of computer " + std::to_string(id) + " outside the session");
    // This computer's own input comes back too; its record is the sample it
    // queued, and its live sample must not be overwritten by an older one.
    if (id != local_id) {
        hold_keys(id);
        apply_input_entries(input, latest[id].get());
    }
    last_received[id] = wrap(input.cycle);
    // A cycle runs once every computer's input has arrived, fresh marking those that have.
    fresh[id] = 1;
    for (std::uint8_t arrived : fresh)
        if (!arrived) return true;
    return run_client_cycle();
}

bool InputSynchronizer::run_client_cycle()
{
    // The server cannot run a cycle that this computer never sampled and sent, so an empty queue
    // means the two disagree.
    if (queues[local_id].is_empty()) return fail("server: a cycle this computer has not sampled");
    int count = computer_count();
    std::vector<InputState*> records(count);
    for (int id = 0; id < count; ++id) records[id] = latest[id].get();
    records[local_id] = queues[local_id].get(0);
    int cycle = wrap(last_cycle + 1);
    run_cycle(records.data(), count, cycle);
    record_cycle(records.data(), count);
    delete queues[local_id].pop_front();
    last_cycle = cycle;
    // The marks start over for the next cycle.
    fresh.assign(count, 0);
    return true;
}

// Stores the reason for failure() and returns false, so a caller can return it at once.
bool InputSynchronizer::fail(const std::string& why)
{
    reason = why;
    return false;
}

void InputSynchronizer::record_cycle(InputState* const* records, int count)
{
    // Only mode 2 with an opened file records.
    if (replay_mode == 2 && replay_file) write_replay_cycle(replay_file, records, count);
}

// With previous equal to current no key shows a press or a release.
void InputSynchronizer::hold_keys(int id)
{
    InputState& state = *latest[id];
    for (int k = 0; k < network_key_count; ++k) {
        std::uint8_t now = state.current(k);
        state.set_key(k, now, now);
    }
    state.events.clear();
}

int InputSynchronizer::id_of(const Computer* computer) const
{
    // An id outside 0 to computer_count() - 1 gives -1, which every caller rejects or skips.
    return computer->id >= 0 && computer->id < computer_count() ? computer->id : -1;
}

}  // namespace qrv2
