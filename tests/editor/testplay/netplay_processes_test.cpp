// Network play between two processes: a server and a client editor, each
// the netplay_peer program with the real network dialog and game view, in
// windows of a private X server (SDL's dummy video where Xvfb is missing),
// join while the "Network initialized" box stays open for three seconds,
// play the demo for 30 seconds with the players' interfaces, the client
// paused for ten seconds of it, and record it. Both recordings play back
// to the hashes the live run logged.
#include "editor/testplay/protocol/PlayerWindows.h"
#include "editor/testplay/protocol/net_messages.h"
#include "editor/testplay/protocol/replay_file.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "model/records/game_file.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/world_hash.h"
#include "tests/player/xvfb_display.h"
#include "tests/support/TempDir.h"

#include <SDL/SDL_net.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// A netplay_peer run with its standard error in a file.
class PeerProcess {
public:
    PeerProcess(const std::vector<std::string>& args, const std::string& errors_path,
                const std::string& display)
    {
        std::vector<char*> argv{const_cast<char*>("netplay_peer")};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        child = fork();
        if (child != 0) return;
        int errors = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0) dup2(errors, 2);
        if (!display.empty()) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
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

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The replay's lines with each player block's viewport line blanked: the
// one line in which the computers' recordings may differ.
std::vector<std::string> without_viewports(const std::string& replay)
{
    std::vector<std::string> lines = lines_of(replay);
    int players = 0, records = 0;
    if (lines.empty() || std::sscanf(lines[0].c_str(), "%d %d", &players, &records) != 2) return lines;
    for (int p = 0; p < players; ++p) {
        std::size_t at = 1 + 7 * static_cast<std::size_t>(p) + 4;
        if (at < lines.size()) lines[at] = "(viewport)";
    }
    return lines;
}

// A network recording played back as a session runs it, one player per
// computer: the shared world's hash after every cycle.
std::vector<std::string> play_back(const std::string& path, Game* game)
{
    std::vector<std::string> hashes;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return hashes;
    int players = 0, records = 0;
    if (!read_replay_counts(file, &players, &records) || players != records) {
        std::fclose(file);
        return hashes;
    }
    PlayerWindows windows;
    auto world = std::make_unique<GameInstance>(game);
    for (int p = 0; p < players; ++p) {
        ReplayPlayer block;
        int keys[8] = {};
        if (!read_replay_player(file, &block) || !read_replay_keys(file, keys)) break;
        Map* map = nullptr;
        for (int i = 0; i < game->maps.length(); ++i)
            if (game->maps.at(i)->has_name(block.map.c_str())) map = game->maps.at(i);
        Room* room = nullptr;
        for (int i = 0; map && i < map->rooms.length(); ++i)
            if (map->rooms.at(i)->pos_x() == block.room_x && map->rooms.at(i)->pos_y() == block.room_y)
                room = map->rooms.at(i);
        Interface* interface = nullptr;
        for (int i = 0; i < game->interfaces.length(); ++i)
            if (game->interfaces.at(i)->has_name(block.interface.c_str()))
                interface = game->interfaces.at(i);
        SDL_Rect rect{Sint16(block.x), Sint16(block.y), Uint16(block.w), Uint16(block.h)};
        ObjectInstance* character = windows.add_player(*world, interface, room, block.avatar.c_str(),
                                                       block.name.c_str(), rect, block.zoom, p);
        if (!character) break;
        int* slots[8] = {&character->key_left,  &character->key_right, &character->key_up,
                         &character->key_down,  &character->key_fire1, &character->key_fire2,
                         &character->key_fire3, &character->key_fire4};
        for (int k = 0; k < 8; ++k) *slots[k] = keys[k];
    }
    std::vector<std::unique_ptr<InputState>> inputs;
    std::vector<InputState*> pointers;
    for (int r = 0; r < records; ++r) {
        inputs.push_back(network_record());
        pointers.push_back(inputs.back().get());
    }
    while (read_replay_cycle_marker(file)) {
        bool read = true;
        for (int r = 0; r < records && read; ++r) read = inputs[r]->load(file);
        if (!read) break;
        world->cycle(pointers.data(), records);
        world->step_texts().clear();
        hashes.push_back(std::to_string(world_hash(*world, WorldHashScope::SHARED_WORLD)));
    }
    std::fclose(file);
    return hashes;
}

TEST(NetworkPlay, two_editors_join_behind_an_open_box_play_the_demo_and_replay_alike)
{
    // Under Xvfb when it is here; the same programs under SDL's dummy video
    // otherwise.
    std::unique_ptr<test::XvfbDisplay> display;
    std::string no_x = test::start_x_display(&display);
    if (!no_x.empty()) std::fprintf(stderr, "%s; playing without a window\n", no_x.c_str());
    std::string display_name = display ? display->display() : std::string();

    test::TempDir dir;
    const int cycles = 750;  // 30 s
    std::string port = std::to_string(free_port());
    ASSERT_NE(port, "0");
    auto args = [&](const std::string& role) {
        return std::vector<std::string>{role, port, dir.file(role + ".rpl"),
                                        dir.file(role + ".hashes"), std::to_string(cycles),
                                        QRV2_DEMO_DIR};
    };
    SDL_Init(SDL_INIT_TIMER);
    PeerProcess server(args("server"), dir.file("server.err"), display_name);
    PeerProcess client(args("client"), dir.file("client.err"), display_name);
    Uint32 deadline = SDL_GetTicks() + 180000;
    int server_status = server.wait_until(deadline);
    int client_status = client.wait_until(deadline);
    EXPECT_EQ(server_status, 0) << test::TempDir::read(dir.file("server.err"));
    EXPECT_EQ(client_status, 0) << test::TempDir::read(dir.file("client.err"));
    // The paused client was kept: it played on to the end with the server.
    EXPECT_NE(test::TempDir::read(dir.file("client.err")).find("lets go of its pause"), std::string::npos);
    EXPECT_EQ(test::TempDir::read(dir.file("server.err")).find("dropped"), std::string::npos)
        << test::TempDir::read(dir.file("server.err"));

    std::string server_replay = test::TempDir::read(dir.file("server.rpl"));
    std::string client_replay = test::TempDir::read(dir.file("client.rpl"));
    std::vector<std::string> server_lines = lines_of(server_replay);
    ASSERT_GE(server_lines.size(), 16u);
    EXPECT_EQ(server_lines[0], "2 2") << "two players, two computers";
    EXPECT_EQ(server_lines[6], "INTERFACE \"hud\"");
    EXPECT_EQ(server_lines[13], "INTERFACE \"hud\"") << "the other computer's player too";
    EXPECT_EQ(without_viewports(client_replay), without_viewports(server_replay));
    EXPECT_NE(server_replay, client_replay) << "each shows its own player's viewport";

    std::vector<std::string> live = lines_of(test::TempDir::read(dir.file("server.hashes")));
    EXPECT_GE(live.size(), static_cast<std::size_t>(cycles - 8));
    EXPECT_EQ(lines_of(test::TempDir::read(dir.file("client.hashes"))), live);

    // Played back from either recording, the world is the live one cycle
    // by cycle (fonts from the demo's folder, as the peers had them).
    std::unique_ptr<Game> game = load_game_file(QRV2_DEMO_DIR "/default.qv2");
    ASSERT_TRUE(game);
    test::WorkingDir in_demo(QRV2_DEMO_DIR);
    for (const char* role : {"server", "client"}) {
        SCOPED_TRACE(role);
        std::vector<std::string> replayed = play_back(dir.file(std::string(role) + ".rpl"), game.get());
        ASSERT_EQ(replayed.size(), live.size());
        for (std::size_t c = 0; c < live.size(); ++c) ASSERT_EQ(replayed[c], live[c]) << "cycle " << c;
    }
    SDL_Quit();
}

}  // namespace
}  // namespace qrv2
