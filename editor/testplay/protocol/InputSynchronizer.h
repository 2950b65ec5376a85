// Lock-step input of a network session: every computer samples its keyboard
// every 40 ms, the server gathers every computer's samples, runs the cycles
// for which it has them all and sends each cycle's inputs to the clients,
// which run the same cycles with the same records.
#pragma once

#include "editor/testplay/protocol/SocketPtr.h"
#include "editor/testplay/protocol/net_messages.h"
#include "foundation/FilePtr.h"
#include "foundation/List.h"
#include "runtime/InputState.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

class Computer;
class Network;

// One computer's side of a running session. Built when a session starts
// from the lobby, deleted when its view closes; refers to the Network
// without owning it. The computers of the network at construction take part,
// whatever their ids (a computer that left the lobby leaves a gap); every
// per-computer array is indexed by slot, the computer's place among them in
// ascending id order, and records[i] belongs to slot i. The connections are
// open and in the network's socket set.
//
// The server drops a client that breaks the protocol, floods it, does not
// read what it is sent, or holds the session back without saying it is
// paused: its connection closes and the session goes on with its keys held
// as the last cycle that ran left them. A paused client holds the others
// for as long as it keeps saying so.
class InputSynchronizer {
public:
    // A client may run this many cycles ahead of the last agreed one, and
    // the server queues no more of its inputs.
    static constexpr int max_lead = 8;
    // Messages a client may send between two cycles the server runs, or
    // in a second while none runs.
    static constexpr int max_messages_per_cycle = 4 * max_lead;
    // Milliseconds a client that joined may hold back a cycle for which
    // the others have their input, and that one which has not joined may
    // take to join, each from its last input, join or MSG_HOLD.
    static constexpr Uint32 progress_limit = 3000;
    static constexpr Uint32 join_limit = 15000;
    // Leave notices a client keeps, the newest.
    static constexpr std::size_t max_notices = 16;

    // replay_mode 2 records the session to the file (network variant);
    // keys is the keyboard sampled (SDL's when null).
    InputSynchronizer(Network* network, int replay_mode, const char* replay_file_name,
                      std::unique_ptr<InputDevices> keys = nullptr);
    // Writes "END" to a recording and puts it in its place; queued inputs
    // go with the synchroniser.
    virtual ~InputSynchronizer();
    InputSynchronizer(const InputSynchronizer&) = delete;
    InputSynchronizer& operator=(const InputSynchronizer&) = delete;

    // Steps
    // One 40 ms sample of the local keyboard, paused while this computer
    // is 8 or more cycles ahead of the last agreed one; always true.
    bool local_step();
    // The step of a paused computer instead: no sample, and a client tells
    // the server, about once a second, that it is paused; always true.
    bool paused_step();
    // One poll of the session's connections, running every cycle that
    // became ready. False ends the session: on a client, the connection
    // broke, the server broke the protocol or ended the session. The
    // server's answer is always true: a client that fails only drops.
    bool network_step();
    // A key-down event joins the local computer's next sample; always true.
    bool queue_event(const SDL_Event& event);

    // Hooks, records[i] belonging to slot i, count = the number of slots
    // After every local sample.
    virtual bool local_cycle(InputState* const* records, int count, int cycle);
    // Once per agreed cycle, on every computer with the same records.
    virtual bool run_cycle(InputState* const* records, int count, int cycle);

    int computer_count() const { return static_cast<int>(ids.size()); }
    // The slot of a computer id; -1 for an id outside the session.
    int slot_of(int id) const;
    int id_of_slot(int slot) const { return ids[static_cast<std::size_t>(slot)]; }
    int local_slot() const { return local; }
    bool is_server() const;
    // Why the last network_step failed; empty while none did.
    const std::string& failure() const { return reason; }
    // Client: the last network_step failed because the server ended the
    // session, as it does when its user closes its view.
    bool ended_by_server() const { return server_ended; }
    // Server: the slot's client was dropped (see above), and why, in the
    // words stderr has.
    bool is_dropped(int slot) const { return !drop_reasons[static_cast<std::size_t>(slot)].empty(); }
    const std::string& drop_reason(int slot) const { return drop_reasons[static_cast<std::size_t>(slot)]; }
    // Server: the slot of the client dropped last, -1 while none was; and
    // its reason (empty while none).
    int last_dropped_slot() const { return last_dropped; }
    std::string last_drop_reason() const
    {
        return last_dropped < 0 ? std::string() : drop_reasons[static_cast<std::size_t>(last_dropped)];
    }

    int replay_mode;
    FilePtr replay_file;               // open while recording (mode 2)
    Network* network;                  // not owned
    int next_cycle = 0;                // 0..255: the cycle sampled next
    int last_cycle = -1;               // 0..255 once a cycle ran
    std::vector<std::unique_ptr<InputState>> latest;  // per slot; the local one is the live sample
    std::vector<int> last_received;    // per slot: cycle of the newest input; 255 at first
    std::vector<List<InputState>> queues;  // per slot: inputs not yet run, oldest first
    bool throttled = false;
    Uint32 join_ticks = 0;             // client: when the last join was sent (clock seam)
    Uint32 join_timeout = 1000;        // client, milliseconds
    int join_state = 0;                // client: 0 not joined, 1 requested, 2 joined
    std::vector<std::uint8_t> active;  // server, per slot: takes part
    // The computers that left the session and why, oldest first, in the
    // words of the server's stderr ("computer 2 dropped: ..."): the
    // server's own, and on a client those the server told of.
    std::vector<std::string> notices;
    int poll_wait = 1;                 // milliseconds a socket poll waits
    // Server: polls that woke because a connection of the session had
    // something to read, rather than after their wait.
    int poll_wakeups = 0;
    bool holding = false;              // client: paused since its last sample
    Uint32 hold_ticks = 0;             // client: clock of its last MSG_HOLD

private:
    // Sampling
    void sample();
    void records_for_local_cycle(std::vector<InputState*>* records) const;

    // Server
    bool server_step();
    void serve_message(int slot, Computer* computer);
    void take_client_input(int slot, const std::vector<std::uint8_t>& payload);
    void end_participation(int slot);
    // Closes the client's connection; the session goes on without it.
    void drop_client(int slot, const std::string& why);
    void drop_stalled_clients();
    void start_message_window();  // the message counts start again
    // The other clients that take part hear that the slot's computer left
    // and why; so does the server's user.
    void tell_leave(int slot, const std::string& notice);
    void run_ready_server_cycles();

    // Client
    bool client_step();
    bool take_server_input(const std::vector<std::uint8_t>& payload);
    // MSG_SESSION_LEFT: noted, or the end of the session when it names
    // this computer.
    bool take_leave(const MessageReceiver& receiver);
    bool end_by_server();
    bool run_client_cycle();
    bool is_dropped_by_server(const MessageHeader& header) const;

    // Both
    bool fail(const std::string& why);
    void record_cycle(InputState* const* records, int count);
    void hold_keys(int slot);  // latest[slot]: previous = current, no events
    Computer* client_of(int slot) const;  // server: the slot's computer, null for its own

    std::unique_ptr<InputDevices> keyboard;  // sampled by local_step
    // Server: the clients' connections, without the listening socket that
    // shares the network's set, so that strangers who connect during the
    // session wait for the lobby without waking every poll.
    SocketSetPtr client_set;
    std::vector<int> ids;             // per slot: the computer id, ascending
    int local = 0;                    // the local computer's slot
    std::vector<std::uint8_t> left;   // server, per slot: holds no cycle back any more (ended or dropped)
    std::vector<std::uint8_t> fresh;  // client, per slot: input arrived since the last cycle
    std::vector<int> messages;        // server, per slot: messages in the current window
    Uint32 message_window = 0;        // server: clock when the window began (a cycle ran, or a second passed)
    // Server, per slot: clock of its last input, join or MSG_HOLD, or of
    // the last step in which it held nothing back.
    std::vector<Uint32> last_heard;
    int last_dropped = -1;            // server: slot of the client dropped last
    std::vector<std::string> drop_reasons;  // server, per slot: empty unless dropped
    std::vector<std::uint8_t> outgoing;     // server: one cycle's messages, encoded once
    Uint32 now = 0;                   // server: the clock, read once per network step
    std::string replay_path;          // where the recording goes when it ends
    std::string replay_temp;          // the recording while it is written
    std::string reason;
    bool server_ended = false;        // client: reason is the server's end of the session
};

}  // namespace qrv2
