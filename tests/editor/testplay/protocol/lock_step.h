// Computers of one network session in one test process, each with the
// Network a finished lobby leaves (ids 0 to n, connections open on
// loopback), its own held keys, and a synchroniser stepped by the test clock.
#pragma once

#include "editor/testplay/protocol/InputSynchronizer.h"
#include "editor/testplay/protocol/Network.h"
#include "foundation/clock.h"
#include "tests/editor/testplay/protocol/loopback.h"
#include "tests/support/HeldKeys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2::test {

// An input record in its replay text.
inline std::string record_text(const InputState& record)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    record.save(file);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

// A synchroniser that keeps what every agreed cycle handed it.
class Recorder : public InputSynchronizer {
public:
    using InputSynchronizer::InputSynchronizer;
    bool run_cycle(InputState* const* records, int count, int cycle) override
    {
        std::string text = "cycle " + std::to_string(cycle) + "\n";
        for (int i = 0; i < count; ++i) text += record_text(*records[i]);
        cycles.push_back(text);
        for (int i = 0; i < count; ++i)
            for (InputEvent* event : events_of(*records[i])) events[i].push_back(event->unicode);
        return true;
    }
    static std::vector<InputEvent*> events_of(const InputState& record)
    {
        std::vector<InputEvent*> out;
        List<InputEvent> walk(record.events);
        InputEvent* event;
        while (walk.next_item(&event)) out.push_back(event);
        return out;
    }

    std::vector<std::string> cycles;              // per agreed cycle: its number and records
    std::vector<std::vector<int>> events{257};    // per computer id: characters of its events
};

// A Network as the lobby leaves it on computer `id` of a session of
// clients + 1 computers, less those of ids `gone` (they left the lobby);
// sockets come from the loopback.
inline std::unique_ptr<Network> lobby_network(Loopback& net, int clients, int id, Game* game,
                                              const std::vector<int>& gone = {})
{
    auto is_gone = [&gone](int c) { return std::find(gone.begin(), gone.end(), c) != gone.end(); };
    auto network = std::make_unique<Network>(game);
    network->local->id = id;
    network->socket_set.reset(SDLNet_AllocSocketSet(257));
    if (id == 0) {
        network->server = network->local;
        for (int c = 1; c <= clients; ++c) {
            if (is_gone(c)) continue;
            auto* computer = new Computer;
            computer->id = c;
            computer->socket.reset(net.take_server_side(c));
            SDLNet_TCP_AddSocket(network->socket_set.get(), computer->socket.get());
            network->computers.append(computer);
        }
        return network;
    }
    network->set_remote_server(std::make_unique<Computer>());
    network->server->id = 0;
    network->socket.reset(net.take_client(id));
    SDLNet_TCP_AddSocket(network->socket_set.get(), network->socket.get());
    // A client learns of the others in its own order, not the server's.
    for (int c = clients; c >= 1; --c) {
        if (is_gone(c)) continue;
        if (c == id) {
            network->computers.append(network->local);
            continue;
        }
        auto* computer = new Computer;
        computer->id = c;
        network->computers.append(computer);
    }
    return network;
}

// The test clock every synchroniser reads, from 0.
class SessionClock {
public:
    SessionClock() { set_tick_source([this] { return now; }); }
    ~SessionClock() { set_tick_source(nullptr); }
    SessionClock(const SessionClock&) = delete;
    SessionClock& operator=(const SessionClock&) = delete;
    Uint32 now = 0;
};

// A whole session: computer 0 is the server.
template <class Synchronizer = Recorder>
struct LockStep {
    using Make = std::function<std::unique_ptr<Synchronizer>(Network*, int id,
                                                             std::unique_ptr<InputDevices>)>;

    // Every computer a Synchronizer of its own, recording to replay_name(id)
    // when given.
    static Make synchronizers(std::function<std::string(int)> replay_name = nullptr)
    {
        return [replay_name](Network* network, int id, std::unique_ptr<InputDevices> keys) {
            std::string name = replay_name ? replay_name(id) : std::string();
            return std::make_unique<Synchronizer>(network, replay_name ? 2 : 0,
                                                  replay_name ? name.c_str() : nullptr,
                                                  std::move(keys));
        };
    }
    explicit LockStep(int clients, std::function<std::string(int)> replay_name = nullptr)
        : LockStep(clients, synchronizers(replay_name))
    {
    }
    // prepare fills in each computer's network (players) before its
    // synchroniser is made. The computers of ids `gone` left in the lobby:
    // they have neither network nor synchroniser.
    LockStep(int clients, const Make& make, Game* game = nullptr,
             const std::function<void(Network&)>& prepare = nullptr,
             const std::vector<int>& gone = {})
        : net(clients)
    {
        auto is_gone = [&gone](int c) { return std::find(gone.begin(), gone.end(), c) != gone.end(); };
        for (int id = 0; id <= clients; ++id) {
            networks.push_back(is_gone(id) ? nullptr : lobby_network(net, clients, id, game, gone));
            if (prepare && networks.back()) prepare(*networks.back());
        }
        for (int id = 0; id <= clients; ++id) {
            if (is_gone(id)) {
                keys.push_back(nullptr);
                computers.push_back(nullptr);
                continue;
            }
            auto devices = std::make_unique<HeldKeys>();
            keys.push_back(devices.get());
            computers.push_back(make(networks[id].get(), id, std::move(devices)));
            computers.back()->poll_wait = 0;
        }
        running.assign(clients + 1, true);
        paused.assign(clients + 1, false);
        for (int id : gone) running[id] = false;
    }

    ~LockStep()
    {
        computers.clear();
        for (auto& network : networks)
            if (network) network->close();  // closes the client's connection too
    }
    LockStep(const LockStep&) = delete;
    LockStep& operator=(const LockStep&) = delete;

    // 40 ms of the test clock: a local step (a paused one where paused) on
    // every running computer, then network steps round robin. False when
    // any network step failed.
    bool step()
    {
        clock.now += 40;
        for (std::size_t id = 0; id < computers.size(); ++id) {
            if (!running[id]) continue;
            if (paused[id])
                computers[id]->paused_step();
            else
                computers[id]->local_step();
        }
        bool ok = true;
        for (int round = 0; round < 3; ++round)
            for (std::size_t id = 0; id < computers.size(); ++id)
                if (running[id] && !computers[id]->network_step()) ok = false;
        return ok;
    }

    SessionClock clock;
    Loopback net;
    std::vector<std::unique_ptr<Network>> networks;  // index = computer id
    std::vector<HeldKeys*> keys;                     // owned by the synchronisers
    std::vector<std::unique_ptr<Synchronizer>> computers;
    std::vector<bool> running;  // stepped by step()
    std::vector<bool> paused;   // stepped as paused by step()
};

}  // namespace qrv2::test
