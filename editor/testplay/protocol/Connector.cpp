#include "editor/testplay/protocol/Connector.h"

#include "editor/testplay/protocol/socket_io.h"

#include <mutex>
#include <system_error>
#include <thread>

namespace qrv2 {

struct Connector::Shared {
    std::mutex mutex;
    bool ended = false;    // the thread is done with the connect
    SocketPtr connection;  // until taken
};

// SDL_net's connect offers no way to give up, so the thread is left to end
// with it. When the connector went first, the thread holds the last share
// of the state, and the connection closes with it as the thread ends.
void Connector::connect(const std::shared_ptr<Shared>& shared, const std::string& address,
                        Uint16 port)
{
    IPaddress server{};
    SocketPtr connection;
    if (resolve_host(address.c_str(), port, &server)) connection.reset(open_connection(&server));
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ended = true;
    shared->connection = std::move(connection);
}

Connector::Connector(const char* address, Uint16 port) : shared(std::make_shared<Shared>())
{
    try {
        std::thread(connect, shared, std::string(address), port).detach();
    } catch (const std::system_error&) {
        shared->ended = true;  // no thread to be had: a connect that failed
    }
}

bool Connector::has_ended() const
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->ended;
}

SocketPtr Connector::take()
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    return std::move(shared->connection);
}

}  // namespace qrv2
