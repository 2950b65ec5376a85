#include "editor/testplay/protocol/socket_io.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

namespace qrv2 {

namespace {

// The head of SDL_net 1.2's TCP socket (SDLnetTCP.c), which has kept this
// layout through the whole 1.2 series; socket_descriptor checks what it
// finds against SDL_net's own record of the peer before trusting it.
struct SdlNetTcpHead {
    int ready;
    int channel;
};

int channel_of(TCPsocket socket) { return reinterpret_cast<const SdlNetTcpHead*>(socket)->channel; }

}  // namespace

bool resolve_host(const char* name, Uint16 port, IPaddress* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (!name || getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return false;
    // Both in network byte order, as SDL_net keeps them.
    address->host = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    address->port = htons(port);
    freeaddrinfo(found);
    return true;
}

TCPsocket open_connection(IPaddress* address)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        errno = 0;
        TCPsocket socket = SDLNet_TCP_Open(address);
        if (socket || errno != EINTR) return socket;
    }
    return nullptr;
}

int socket_descriptor(TCPsocket socket)
{
    // The layout is the loaded library's: once one socket's descriptor
    // proved right, every other one is read without the check, which would
    // cost a system call on every send.
    static std::atomic<bool> layout_proved{false};
    if (!socket) return -1;
    int fd = channel_of(socket);
    if (layout_proved.load(std::memory_order_relaxed)) return fd;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sin_family != AF_INET)
        return -1;
    const IPaddress* known = SDLNet_TCP_GetPeerAddress(socket);
    // Both in network byte order.
    if (!known || known->host != peer.sin_addr.s_addr || known->port != peer.sin_port) return -1;
    layout_proved.store(true, std::memory_order_relaxed);
    return fd;
}

bool widen_backlog(TCPsocket listener, Uint16 port)
{
    if (!listener) return false;
    // SDL_net keeps no peer for a listening socket: the descriptor must be
    // one that listens, bound at the port the listener was opened on.
    int fd = channel_of(listener);
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
        bound.sin_family != AF_INET || ntohs(bound.sin_port) != port)
        return false;
    // The system cuts the length to the longest it allows.
    return listen(fd, std::numeric_limits<int>::max()) == 0;
}

long write_now(TCPsocket socket, const void* data, std::size_t size)
{
    if (!socket) return -1;
    if (size == 0) return 0;
    int fd = socket_descriptor(socket);
    if (fd < 0) return -1;
    for (;;) {
        ssize_t n = send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

}  // namespace qrv2
