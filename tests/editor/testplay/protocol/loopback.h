// Connected computers on loopback for the network tests: a listening server
// and n clients, each connection accepted, on a port no other test process
// holds, so that tests run in parallel.
#pragma once

#include "editor/testplay/protocol/net_messages.h"
#include "editor/testplay/protocol/socket_io.h"

#include <SDL/SDL_net.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace qrv2::test {

class Loopback {
public:
    // Clients get ids 1 to clients; the server is 0.
    explicit Loopback(int clients)
    {
        if (SDLNet_Init() < 0) std::abort();
        for (int attempt = 0; attempt < 500 && !listener; ++attempt) {
            port = 20000 + static_cast<int>((getpid() * 7 + attempt) % 40000);
            IPaddress address;
            if (SDLNet_ResolveHost(&address, nullptr, static_cast<Uint16>(port)) == 0)
                listener = SDLNet_TCP_Open(&address);
        }
        if (!listener) std::abort();
        client_sockets.assign(clients + 1, nullptr);
        server_sockets.assign(clients + 1, nullptr);
        for (int id = 1; id <= clients; ++id) {
            IPaddress address;
            SDLNet_ResolveHost(&address, "127.0.0.1", static_cast<Uint16>(port));
            client_sockets[id] = open_connection(&address);
            if (!client_sockets[id]) std::abort();
            server_sockets[id] = accept_from(local_port(client_sockets[id]));
            if (!server_sockets[id]) std::abort();
        }
    }
    ~Loopback()
    {
        for (TCPsocket socket : client_sockets)
            if (socket) SDLNet_TCP_Close(socket);
        for (TCPsocket socket : server_sockets)
            if (socket) SDLNet_TCP_Close(socket);
        SDLNet_TCP_Close(listener);
        SDLNet_Quit();
    }
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    TCPsocket client(int id) const { return client_sockets[id]; }       // client id's end
    TCPsocket server_side(int id) const { return server_sockets[id]; }  // the server's end
    // Hands a socket over to its new owner (a Network), who closes it.
    TCPsocket take_client(int id) { return take(client_sockets, id); }
    TCPsocket take_server_side(int id) { return take(server_sockets, id); }
    void close_client(int id)
    {
        SDLNet_TCP_Close(take(client_sockets, id));
    }

    // One whole message from socket, waiting at most two seconds for it.
    static MessageReceiver::Status receive(TCPsocket socket, MessageReceiver* receiver)
    {
        SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
        SDLNet_TCP_AddSocket(set, socket);
        MessageReceiver::Status status = MessageReceiver::INCOMPLETE;
        Uint32 start = SDL_GetTicks();
        while (status == MessageReceiver::INCOMPLETE && SDL_GetTicks() - start < 2000) {
            if (receiver->has_message() ||
                (SDLNet_CheckSockets(set, 10) > 0 && SDLNet_SocketReady(socket)))
                status = receiver->receive(socket);
        }
        SDLNet_FreeSocketSet(set);
        return status;
    }

    int port = 0;

private:
    // The port this end of a connection has, in network byte order.
    static Uint16 local_port(TCPsocket socket)
    {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        int fd = socket_descriptor(socket);
        if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) std::abort();
        return local.sin_port;
    }
    // The server's end of the connection from port: a connect that a
    // signal interrupted may have left one of its own, closed at once.
    TCPsocket accept_from(Uint16 port)
    {
        // Loopback connects at once; the accept may still lag a little.
        for (int wait = 0; wait < 2000; ++wait) {
            TCPsocket socket = SDLNet_TCP_Accept(listener);
            if (!socket) {
                SDL_Delay(1);
                continue;
            }
            const IPaddress* peer = SDLNet_TCP_GetPeerAddress(socket);
            if (peer && peer->port == port) return socket;
            SDLNet_TCP_Close(socket);
        }
        return nullptr;
    }

    static TCPsocket take(std::vector<TCPsocket>& sockets, int id)
    {
        TCPsocket socket = sockets[id];
        sockets[id] = nullptr;
        return socket;
    }

    TCPsocket listener = nullptr;
    std::vector<TCPsocket> client_sockets;  // index = client id; 0 unused
    std::vector<TCPsocket> server_sockets;  // index = client id; 0 unused
};

}  // namespace qrv2::test
