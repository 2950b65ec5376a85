// Network play between two processes: a server and a client editor, each
// the netplay_peer program, play the test game over loopback and record it.
#include "tests/support/TempDir.h"

#include <SDL/SDL_net.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// A netplay_peer run with its standard error in a file.
class PeerProcess {
public:
    PeerProcess(const std::vector<std::string>& args, const std::string& errors_path)
    {
        std::vector<char*> argv{const_cast<char*>("netplay_peer")};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        child = fork();
        if (child != 0) return;
        int errors = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0) dup2(errors, 2);
        execv(QRV2_NETPLAY_PEER, argv.data());
        _exit(127);
    }
    ~PeerProcess()
    {
        if (child > 0 && status < 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The exit status once it ended by itself before the deadline (SDL
    // ticks), else -1.
    int wait_until(Uint32 deadline)
    {
        while (status < 0 && SDL_GetTicks() < deadline) {
            int raw = 0;
            if (waitpid(child, &raw, WNOHANG) == child)
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
            else
                SDL_Delay(20);
        }
        return status;
    }

private:
    pid_t child = -1;
    int status = -1;
};

int free_port()
{
    SDLNet_Init();
    int found = 0;
    for (int attempt = 0; attempt < 200 && !found; ++attempt) {
        int port = 20000 + static_cast<int>((getpid() * 13 + 101 * attempt) % 40000);
        IPaddress address;
        SDLNet_ResolveHost(&address, nullptr, static_cast<Uint16>(port));
        if (TCPsocket probe = SDLNet_TCP_Open(&address)) {
            SDLNet_TCP_Close(probe);
            found = port;
        }
    }
    SDLNet_Quit();
    return found;
}

int lines_of(const std::string& text, const std::string& word)
{
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

TEST(NetworkPlay, two_editor_processes_record_the_same_game)
{
    test::TempDir dir;
    const int cycles = 60;
    std::string port = std::to_string(free_port());
    ASSERT_NE(port, "0");
    auto args = [&](const std::string& role) {
        return std::vector<std::string>{role, port, dir.file(role + ".rpl"),
                                        dir.file(role + ".hashes"), std::to_string(cycles)};
    };
    SDL_Init(SDL_INIT_TIMER);
    PeerProcess server(args("server"), dir.file("server.err"));
    PeerProcess client(args("client"), dir.file("client.err"));
    Uint32 deadline = SDL_GetTicks() + 120000;
    int server_status = server.wait_until(deadline);
    int client_status = client.wait_until(deadline);
    EXPECT_EQ(server_status, 0) << test::TempDir::read(dir.file("server.err"));
    EXPECT_EQ(client_status, 0) << test::TempDir::read(dir.file("client.err"));

    std::string server_replay = test::TempDir::read(dir.file("server.rpl"));
    std::string client_replay = test::TempDir::read(dir.file("client.rpl"));
    int played = lines_of(server_replay, "NEWCYCLE\n");
    EXPECT_GE(played, cycles - 8);
    EXPECT_LE(played, cycles);
    EXPECT_EQ(server_replay.rfind("2 2\n", 0), 0u) << "two players, two computers";
    EXPECT_TRUE(server_replay.size() > 4 &&
                server_replay.compare(server_replay.size() - 4, 4, "END\n") == 0);
    EXPECT_EQ(client_replay, server_replay);
    // The players moved: key lines were recorded.
    EXPECT_GT(lines_of(server_replay, "\nK 275 "), 0);

    std::string server_hashes = test::TempDir::read(dir.file("server.hashes"));
    EXPECT_EQ(lines_of(server_hashes, "\n"), played);
    EXPECT_EQ(test::TempDir::read(dir.file("client.hashes")), server_hashes);
    SDL_Quit();
}

}  // namespace
}  // namespace qrv2
