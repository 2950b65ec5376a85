// A connection to a server opened on a thread of its own: resolving a
// mistyped name, or connecting to a server that never answers, takes as
// long as the system lets it, and the window must not wait meanwhile.
#pragma once

#include "editor/testplay/protocol/SocketPtr.h"

#include <SDL/SDL_net.h>

#include <memory>
#include <string>

namespace qrv2 {

// Owned by the client's lobby while it connects. A connector that goes
// before its connect ended leaves the connect to its thread, which closes
// whatever it gets.
class Connector {
public:
    // Resolves address (dotted numbers or a name) and connects to it at
    // port, as SDLNet_ResolveHost and SDLNet_TCP_Open would.
    Connector(const char* address, Uint16 port);
    Connector(const Connector&) = delete;
    Connector& operator=(const Connector&) = delete;

    // The connect has ended, with or without a connection; never waits.
    bool has_ended() const;
    // Once it has ended: the connection, handed over once; null when the
    // address did not resolve or the connect failed.
    SocketPtr take();

private:
    struct Shared;  // what this and the thread both reach
    // The thread's work; it holds the shared state, never the connector.
    static void connect(const std::shared_ptr<Shared>& shared, const std::string& address,
                        Uint16 port);

    std::shared_ptr<Shared> shared;
};

}  // namespace qrv2
