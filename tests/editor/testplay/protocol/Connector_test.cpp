#include "editor/testplay/protocol/Connector.h"

#include "tests/editor/testplay/lobby_fixture.h"

#include <SDL/SDL_net.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

namespace qrv2 {
namespace {

// Polls until the connect has ended; false after five seconds.
bool wait_for_end(const Connector& connector)
{
    for (Uint32 start = SDL_GetTicks(); !connector.has_ended();) {
        if (SDL_GetTicks() - start > 5000) return false;
        SDL_Delay(1);
    }
    return true;
}

class ConnectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDLNet_Init(), 0);
        for (int attempt = 0; attempt < 200 && !listener; ++attempt) {
            port = test::next_test_port(attempt);
            IPaddress address;
            SDLNet_ResolveHost(&address, nullptr, static_cast<Uint16>(port));
            listener.reset(SDLNet_TCP_Open(&address));
        }
        ASSERT_NE(listener, nullptr);
    }
    void TearDown() override
    {
        listener.reset();
        SDLNet_Quit();
    }

    int port = 0;
    SocketPtr listener;
};

// A connect that ends hands its connection over once, whether the server
// is given by its numbers or by a name; one refused ends without.
TEST_F(ConnectorTest, hands_over_its_connection_once_and_none_when_refused)
{
    for (const char* address : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(address);
        Connector connector(address, static_cast<Uint16>(port));
        ASSERT_TRUE(wait_for_end(connector));
        SocketPtr connection = connector.take();
        EXPECT_NE(connection, nullptr);
        EXPECT_EQ(connector.take(), nullptr);
    }

    listener.reset();
    Connector refused("127.0.0.1", static_cast<Uint16>(port));
    ASSERT_TRUE(wait_for_end(refused));
    EXPECT_EQ(refused.take(), nullptr);
}

// Given up while the server never answers: the connection that comes
// later is closed by the connect's thread, and nothing leaks.
TEST_F(ConnectorTest, one_given_up_leaves_its_thread_to_close_what_comes_later)
{
    listener.reset();
    test::FullListener server(port);
    ASSERT_TRUE(server.full);
    {
        Connector connector("127.0.0.1", static_cast<Uint16>(port));
        ASSERT_TRUE(server.has_waiting_connect());
    }
    ASSERT_TRUE(server.accept_next()) << "the connect went on";
    pollfd closed{server.accepted, POLLIN, 0};
    ASSERT_EQ(poll(&closed, 1, 5000), 1);
    char byte = 0;
    EXPECT_EQ(recv(server.accepted, &byte, 1, 0), 0);
}

}  // namespace
}  // namespace qrv2
