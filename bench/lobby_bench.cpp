// The server's lobby after strangers of many addresses: one step that takes
// 4,000 connections, each from an address new to the lobby, while it
// remembers as many addresses as it keeps; and the steps of a lobby at rest
// that remembers them all. On loopback, on a clock that stands.
#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/ServerLobby.h"
#include "foundation/clock.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"

#include <SDL/SDL_net.h>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

namespace qrv2 {
namespace {

// Connections of one flood: what the system holds for an accept must be
// more (4,096 on a usual Linux).
constexpr int flood = 4000;
// The connecting ends' descriptors start here, so that the lobby's own stay
// below the 1,024 that SDL_net's select can watch.
constexpr int far_descriptors = 2048;

// A started server lobby on a port of this process's own, its ticks set by
// hand; addresses handed out fresh from 127.0.0.2 on.
struct Flooded {
    Flooded()
    {
        rlimit open{};
        if (getrlimit(RLIMIT_NOFILE, &open) == 0 && open.rlim_cur < far_descriptors + 2 * flood) {
            open.rlim_cur = std::min<rlim_t>(open.rlim_max, far_descriptors + 2 * flood);
            setrlimit(RLIMIT_NOFILE, &open);
        }
        set_tick_source([this] { return now; });
        for (int attempt = 0; attempt < 200 && !network.socket; ++attempt) {
            network.port = 20000 + static_cast<int>((getpid() * 7 + 257 * attempt) % 40000);
            lobby = std::make_unique<ServerLobby>(&network, &avatars, 1);
            if (!lobby->start()) network.close();
        }
    }
    ~Flooded()
    {
        lobby.reset();
        network.close();
        set_tick_source(nullptr);
        SDLNet_Quit();
    }
    Flooded(const Flooded&) = delete;
    Flooded& operator=(const Flooded&) = delete;

    // Connects flood sockets, each from a fresh address, into fds, and
    // waits until the system holds every one for the lobby's accept; false
    // when it does not within five seconds.
    bool connect_fresh(std::vector<int>* fds)
    {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(network.port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < flood; ++i) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + next_address++);
            int made = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            int fd = made < 0 ? -1 : fcntl(made, F_DUPFD, far_descriptors);
            if (made >= 0) ::close(made);
            if (fd < 0) return false;
            fds->push_back(fd);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
                (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 &&
                 errno != EINPROGRESS))
                return false;
        }
        std::vector<pollfd> waiting;
        for (int fd : *fds) waiting.push_back({fd, POLLOUT, 0});
        for (std::size_t done = 0; done < waiting.size();) {
            if (::poll(waiting.data() + done, waiting.size() - done, 5000) <= 0) return false;
            while (done < waiting.size() && waiting[done].revents) ++done;
        }
        return true;
    }
    // Closes the connections and lets what waits of them age out.
    void close_all(std::vector<int>* fds)
    {
        for (int fd : *fds) {
            const linger at_once{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
            ::close(fd);
        }
        fds->clear();
        now += lobby->timeout + 1;
        lobby->step();
    }
    // What the lobby remembers is full: each connection closed to make room
    // in the waiting list leaves its address remembered, and two floods
    // leave more than it keeps.
    bool fill_records()
    {
        for (int i = 0; i < 2; ++i) {
            std::vector<int> fds;
            const bool connected = connect_fresh(&fds);
            if (connected) lobby->step();
            close_all(&fds);
            if (!connected) return false;
        }
        return true;
    }

    Uint32 now = 1000;
    std::uint32_t next_address = 1;
    Game game;
    Network network{&game};
    List<ObjectType> avatars{not_owning};
    std::unique_ptr<ServerLobby> lobby;
};

void BM_lobby_step_taking_fresh_addresses(benchmark::State& state)
{
    Flooded lobby;
    if (!lobby.network.socket || !lobby.fill_records()) {
        state.SkipWithError("no lobby, or the system held too few connections for its accept");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> fds;
        if (!lobby.connect_fresh(&fds)) {
            state.SkipWithError("the system held too few connections for the lobby's accept");
            lobby.close_all(&fds);
            break;
        }
        state.ResumeTiming();
        lobby.lobby->step();
        state.PauseTiming();
        lobby.close_all(&fds);
        state.ResumeTiming();
    }
    state.counters["connections"] = flood;
}
BENCHMARK(BM_lobby_step_taking_fresh_addresses)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_lobby_step_at_rest(benchmark::State& state)
{
    Flooded lobby;
    if (!lobby.network.socket || !lobby.fill_records()) {
        state.SkipWithError("no lobby, or the system held too few connections for its accept");
        return;
    }
    // The network dialog steps its lobby every 20 ms.
    for (auto _ : state) lobby.lobby->step();
}
BENCHMARK(BM_lobby_step_at_rest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qrv2
