// What SDL_net does not offer on a TCP socket: a name resolved on any
// thread, a connect that a signal does not break, a listening queue longer
// than 5, and a write that never waits for the peer.
#pragma once

#include <SDL/SDL_net.h>

#include <cstddef>

namespace qrv2 {

// SDLNet_ResolveHost of a server's address (dotted numbers, or a name the
// system resolves to an IPv4 address) at port, safe on any thread, where
// SDL_net's goes through the one buffer of gethostbyname. False when it
// resolves to nothing.
bool resolve_host(const char* name, Uint16 port, IPaddress* address);

// SDLNet_TCP_Open, tried again while a signal interrupts the connect; null
// when it fails otherwise.
TCPsocket open_connection(IPaddress* address);

// The descriptor under an SDL_net TCP socket; -1 when it cannot be had.
int socket_descriptor(TCPsocket socket);

// Lets a listening socket opened at port keep as many connections waiting
// for their accept as the system allows, where SDL_net asks for 5; false
// when its descriptor cannot be had or the system refuses.
bool widen_backlog(TCPsocket listener, Uint16 port);

// Writes what the connection takes at once of size bytes: the number
// written (0 when its buffers are full), -1 when it broke or there is none.
long write_now(TCPsocket socket, const void* data, std::size_t size);

}  // namespace qrv2
