// Lock-step input of a network session: every computer samples its keyboard
// every 40 ms, the server gathers every computer's samples, runs the cycles
// for which it has them all and sends each cycle's inputs to the clients,
// which run the same cycles with the same records.
#pragma once

#include "editor/testplay/net_messages.h"
#include "foundation/List.h"
#include "runtime/InputState.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

class Computer;
class Network;

// One computer's side of a running session. Built when a session starts
// from the lobby, deleted when its view closes; refers to the Network
// without owning it. The network's computers have the ids 0 to n, the
// server 0, and their connections are open and in its socket set.
class InputSynchronizer {
public:
    // replay_mode 2 records the session to the file (network variant);
    // keys is the keyboard sampled (SDL's when null).
    InputSynchronizer(Network* network, int replay_mode, const char* replay_file_name,
                      std::unique_ptr<InputDevices> keys = nullptr);
    // Writes "END" to a recording; queued inputs go with the synchroniser.
    virtual ~InputSynchronizer();
    InputSynchronizer(const InputSynchronizer&) = delete;
    InputSynchronizer& operator=(const InputSynchronizer&) = delete;

    // Steps
    // One 40 ms sample of the local keyboard, paused while this computer
    // is 8 or more cycles ahead of the last agreed one; always true.
    bool local_step();
    // One poll of the session's connections, running every cycle that
    // became ready. False ends the session: a connection broke, a peer
    // broke the protocol, or (on a client) the server ended the session.
    bool network_step();
    // A key-down event joins the local computer's next sample; always true.
    bool queue_event(const SDL_Event& event);

    // Hooks, records[i] belonging to computer i, count = n + 1
    // After every local sample.
    virtual bool local_cycle(InputState* const* records, int count, int cycle);
    // Once per agreed cycle, on every computer with the same records.
    virtual bool run_cycle(InputState* const* records, int count, int cycle);

    int computer_count() const { return static_cast<int>(latest.size()); }
    bool is_server() const;
    // Why the last network_step failed; empty while none did.
    const std::string& failure() const { return reason; }

    int replay_mode;
    std::FILE* replay_file = nullptr;  // open while recording (mode 2)
    Network* network;                  // not owned
    int next_cycle = 0;                // 0..255: the cycle sampled next
    int last_cycle = -1;               // 0..255 once a cycle ran
    std::vector<std::unique_ptr<InputState>> latest;  // per id; the local one is the live sample
    std::vector<int> last_received;    // per id: cycle of the newest input; 255 at first
    std::vector<List<InputState>> queues;  // per id: inputs not yet run, oldest first
    bool throttled = false;
    Uint32 join_ticks = 0;             // client: when the last join was sent (clock seam)
    Uint32 join_timeout = 1000;        // client, milliseconds
    int join_state = 0;                // client: 0 not joined, 1 requested, 2 joined
    std::vector<std::uint8_t> active;  // server, per id: takes part
    int poll_wait = 1;                 // milliseconds a socket poll waits

private:
    // Sampling
    void sample();
    void records_for_local_cycle(std::vector<InputState*>* records) const;

    // Server
    bool server_step();
    bool serve_message(Computer* computer, const MessageHeader& header,
                       const std::vector<std::uint8_t>& payload);
    bool take_client_input(int id, const std::vector<std::uint8_t>& payload);
    void end_participation(int id);
    bool run_ready_server_cycles();

    // Client
    bool client_step();
    bool take_server_input(const std::vector<std::uint8_t>& payload);
    bool run_client_cycle();

    // Both
    bool fail(const std::string& why);
    void record_cycle(InputState* const* records, int count);
    void hold_keys(int id);  // latest[id]: previous = current, no events
    int id_of(const Computer* computer) const;  // -1 outside 0 to n

    std::unique_ptr<InputDevices> keyboard;  // sampled by local_step
    int local_id;
    std::vector<MessageReceiver> receivers;  // per id (server); [0] the server's (client)
    std::vector<std::uint8_t> left;   // server, per id: ended its session after joining
    std::vector<std::uint8_t> fresh;  // client, per id: input arrived since the last cycle
    std::string reason;
};

}  // namespace qrv2
