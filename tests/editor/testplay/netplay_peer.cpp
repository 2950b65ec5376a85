// One editor of a network game, as a program of its own for the tests that
// play between processes: the real network dialog and game view, in a
// window of the X display when SDL_VIDEODRIVER says x11 (else under SDL's
// dummy drivers), driven through the modal runner with a scripted mouse,
// playing a game with keys from a per-cycle scenario, recording the session
// and logging the shared world's hash after every cycle. The "Network
// initialized" box stays open for three seconds, as a person leaves it.
//
// netplay_peer server|client PORT REPLAY_FILE HASH_FILE CYCLES [GAME_FOLDER]
// Without GAME_FOLDER the test game is played; with it, GAME_FOLDER's
// default.qv2, each player with the "hud" interface. The server starts the
// game once the client has joined and ends its view after CYCLES samples;
// the client joins, holds Ctrl+W for ten seconds of real time from its
// 250th sample on, plays until the server ends, and both close their
// networks. Exit status 0 when all went so.
#include "editor/testplay/NetworkDialog.h"
#include "editor/testplay/NetworkGameView.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/ui/mouse.h"
#include "model/records/game_file.h"
#include "runtime/sdl_start.h"
#include "tests/editor/testplay/protocol/testplay_game.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace qrv2 {
namespace {

constexpr Uint32 phase_limit_ms = 30000;
constexpr Uint32 box_held_ms = 3000;  // how long a person reads "Network initialized"
constexpr Uint32 pause_held_ms = 10000;  // how long the client's user holds Ctrl+W

SDL_Event ctrl_w(Uint8 type)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = SDLK_w;
    event.key.keysym.mod = KMOD_LCTRL;
    return event;
}

// Lets go of Ctrl+W from SDL's timer thread.
Uint32 release_pause(Uint32, void*)
{
    SDL_Event up = ctrl_w(SDL_KEYUP);
    SDL_PushEvent(&up);
    std::fprintf(stderr, "the client lets go of its pause\n");
    return 0;
}

// The keys of one computer, sample by sample; the server's pushes Escape
// once it has given its last sample, the client's pushes Ctrl+W at its
// pause sample and lets go of it ten seconds later.
class ScenarioKeys final : public InputDevices {
public:
    ScenarioKeys(int offset, int last_sample, int pause_sample)
        : offset(offset), last_sample(last_sample), pause_sample(pause_sample)
    {
    }
    int joystick_count() const override { return 0; }
    const std::uint8_t* keyboard(int* count) override
    {
        test::hold_keys_of_cycle(keys, samples + offset);
        if (++samples == last_sample) {
            SDL_Event escape{};
            escape.type = SDL_KEYDOWN;
            escape.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&escape);
        }
        if (samples == pause_sample) {
            SDL_Event down = ctrl_w(SDL_KEYDOWN);
            SDL_PushEvent(&down);
            SDL_AddTimer(pause_held_ms, release_pause, nullptr);
        }
        return keys.keyboard(count);
    }
    void update_joysticks() override {}
    int axis(int, int) override { return 0; }
    int button_count(int) override { return 0; }
    int button(int, int) override { return 0; }

private:
    test::HeldKeys keys;
    int offset;
    int samples = 0;
    int last_sample;  // -1: never
    int pause_sample;  // -1: never
};

struct Peer {
    bool is_server = false;
    NetworkDialog* dialog = nullptr;
    int mouse_x = 0, mouse_y = 0;
    Uint8 buttons = 0;
    std::string failure;

    void step(bool held, int cx, int cy)
    {
        mouse_x = dialog->x + cx;
        mouse_y = dialog->y + cy;
        buttons = held ? SDL_BUTTON_LMASK : 0;
        poll_mouse();
        dialog->cycle(dialog->x, dialog->y);
        dialog->draw(display_state().screen, dialog->x, dialog->y, dialog->w, dialog->h);
        SDL_Delay(2);
    }
    void click(int cx, int cy)
    {
        step(false, cx, cy);
        step(true, cx, cy);
        step(false, cx, cy);
    }
    // Steps the dialog until done holds; false after the phase's limit.
    bool wait_for(const std::function<bool()>& done, const char* what)
    {
        Uint32 start = SDL_GetTicks();
        while (!done()) {
            if (SDL_GetTicks() - start > phase_limit_ms) {
                failure = std::string("no end in time: ") + what;
                return false;
            }
            step(false, -10, -10);
        }
        return true;
    }

    // What the runner does with the network dialog.
    void drive()
    {
        Network& network = *dialog->network;
        if (is_server) {
            click(15, 35);
            if (!dialog->is_active()) {
                failure = "the server did not start";
                return;
            }
            if (!wait_for([&] { return dialog->lobby_state() == 0 && network.find_player(1); },
                          "the client's join"))
                return;
        } else {
            // Until the server listens, the connect is refused and the
            // network closes again.
            Uint32 start = SDL_GetTicks();
            for (click(15, 55); !dialog->is_active() || dialog->is_connecting();) {
                if (SDL_GetTicks() - start > phase_limit_ms) {
                    failure = "no server to join";
                    return;
                }
                if (dialog->is_connecting()) {
                    step(false, -10, -10);
                    continue;
                }
                SDL_Delay(50);
                click(15, 55);
            }
            if (!wait_for([&] { return dialog->lobby_state() == ClientLobby::SESSION; },
                          "the session's announcement"))
                return;
        }
        click(325, 226);  // PLAY: the session runs inside
        // The client ends when the server has left; the server closes.
        if (!is_server && !wait_for([&] { return !dialog->is_active(); }, "the server's leave"))
            return;
        click(145, 226);  // CANCEL
    }
};

// The game a peer plays and where its player starts.
struct PlayedGame {
    Game* game = nullptr;
    ObjectType* avatar = nullptr;
    Map* map = nullptr;
    Room* room = nullptr;
    Interface* interface = nullptr;
    int width = 320, height = 240;
};

// The demo's hero in the first room of its first map, with the "hud".
bool demo_game(Game& game, PlayedGame* played)
{
    played->game = &game;
    for (int i = 0; i < game.object_types.length(); ++i)
        if (game.object_types.at(i)->collision_kind == CollisionKind::CHARACTER && !played->avatar)
            played->avatar = game.object_types.at(i);
    played->map = game.maps.length() ? game.maps.at(0) : nullptr;
    played->room = played->map && played->map->rooms.length() ? played->map->rooms.at(0) : nullptr;
    for (int i = 0; i < game.interfaces.length(); ++i)
        if (game.interfaces.at(i)->has_name("hud")) played->interface = game.interfaces.at(i);
    played->width = 640;
    played->height = 480;
    return played->avatar && played->room && played->interface;
}

int run(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: netplay_peer server|client PORT REPLAY HASHES CYCLES [GAME_FOLDER]\n");
        return 2;
    }
    Peer peer;
    peer.is_server = std::strcmp(argv[1], "server") == 0;
    int port = std::atoi(argv[2]);
    const char* replay = argv[3];
    const char* hashes = argv[4];
    int cycles = std::atoi(argv[5]);

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<Game> loaded;
    if (argc == 7) {
        // The game's fonts are read from its folder.
        if (chdir(argv[6]) != 0) {
            std::fprintf(stderr, "no game folder %s\n", argv[6]);
            return 3;
        }
        loaded = load_game_file("default.qv2");
        if (!loaded) {
            std::fprintf(stderr, "%s/default.qv2 does not load\n", argv[6]);
            return 3;
        }
    }
    display_state().settings = &editor_settings;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) < 0 || !set_program_video_mode(false) ||
        TTF_Init() < 0) {
        std::fprintf(stderr, "SDL does not start: %s\n", SDL_GetError());
        return 3;
    }
    TTF_Font* font = TTF_OpenFont(QRV2_FREE_FONT, 10);
    if (!font) {
        std::fprintf(stderr, "no font: %s\n", TTF_GetError());
        return 3;
    }
    set_mouse_source([&peer](int* x, int* y) {
        *x = peer.mouse_x;
        *y = peer.mouse_y;
        return peer.buttons;
    });

    int status = 0;
    // Installed for as long as the dialog lives: its destructor may show a
    // message too.
    set_modal_runner([&peer](Dialog& shown) {
        if (&shown == peer.dialog) {
            peer.drive();
            return;
        }
        // The box that confirms the start is read for a while, as its
        // modal loop would run it; other boxes close at once.
        if (std::strcmp(shown.dialog_title(), "Network initialized") != 0) return;
        Uint32 start = SDL_GetTicks();
        while (SDL_GetTicks() - start < box_held_ms) {
            poll_mouse();
            shown.cycle(shown.x, shown.y);
            shown.draw(display_state().screen, shown.x, shown.y, shown.w, shown.h);
            SDL_Flip(display_state().screen);
            SDL_Delay(20);
        }
    });
    {
        test::TestPlayGame world;
        PlayedGame played{&world.game, world.hero, world.map, world.room, nullptr};
        if (loaded && !demo_game(*loaded, &played)) {
            std::fprintf(stderr, "the demo lacks what the test plays with\n");
            return 3;
        }
        List<ObjectType> avatars{not_owning};
        avatars.append(played.avatar);
        Network network(played.game);
        network.port = port;
        std::strcpy(network.local->name, peer.is_server ? "host" : "guest");
        auto* player = new Player{};
        player->id = -1;
        player->avatar = played.avatar;
        std::strcpy(player->name, peer.is_server ? "hosting" : "guesting");
        const int keys[8] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_m, 0, 0};
        std::memcpy(player->keys, keys, sizeof keys);
        player->room = played.room;
        player->map = played.map;
        player->interface = played.interface;
        player->w = static_cast<std::uint16_t>(played.width);
        player->h = static_cast<std::uint16_t>(played.height);
        player->zoom = 1.0f;
        network.local->players.append(player);

        RunStatistics statistics;  // the peer program's
        NetworkDialog dialog(200, 180, 400, 240, ReplayMode::SAVE_REPLAY, replay, &network,
                             &avatars, font, statistics);
        std::strcpy(dialog.server_address, "127.0.0.1");
        peer.dialog = &dialog;  // never shown once the dialog ends
        int views = 0;
        dialog.session_starter = [&](NetworkDialog& d, int) {
            ++views;
            NetworkGameView view(played.width, played.height, d.replay_mode, d.replay_file, d.network, font,
                                 d.statistics, std::make_unique<ScenarioKeys>(peer.is_server ? 0 : 5,
                                                                peer.is_server ? cycles : -1,
                                                                peer.is_server ? -1 : 250));
            if (!view.session->log_hashes(hashes) || !view.session->is_started())
                peer.failure = "the session did not start";
            view.run();
        };
        dialog.run();
        if (views != 1 && peer.failure.empty()) peer.failure = "no game was played";
        if (display_state().screen == nullptr || display_state().screen->w != 800)
            peer.failure = "the editor's screen did not come back";
    }
    set_modal_runner(nullptr);
    if (!peer.failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], peer.failure.c_str());
        status = 1;
    }
    set_mouse_source(nullptr);
    loaded.reset();  // its font cache closes before TrueType does
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return status;
}

}  // namespace
}  // namespace qrv2

// The leaks inside system libraries that the tests pass over.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" QRV2_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

int main(int argc, char** argv) { return qrv2::run(argc, argv); }
