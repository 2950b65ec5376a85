// The owner types of SDL_net handles: whatever holds a socket or a socket
// set of its own holds it in one of these, so that no early return leaks it.
#pragma once

#include <SDL/SDL_net.h>

#include <memory>
#include <type_traits>

namespace qrv2 {

// Closes an owned TCP socket. One in a socket set is deleted from the set
// by its holder first.
struct SocketClose {
    void operator()(TCPsocket socket) const { SDLNet_TCP_Close(socket); }
};

// Frees an owned socket set; the sockets in it stay open.
struct SocketSetFree {
    void operator()(SDLNet_SocketSet set) const { SDLNet_FreeSocketSet(set); }
};

// An owned TCP socket (null: none); closed when the owner goes or resets it.
using SocketPtr = std::unique_ptr<std::remove_pointer_t<TCPsocket>, SocketClose>;

// An owned socket set (null: none); freed when the owner goes or resets it.
using SocketSetPtr = std::unique_ptr<std::remove_pointer_t<SDLNet_SocketSet>, SocketSetFree>;

}  // namespace qrv2
