#include "editor/testplay/NetworkDialog.h"

#include "editor/testplay/protocol/Network.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "tests/editor/testplay/lobby_fixture.h"
#include "tests/editor/testplay/protocol/loopback.h"
#include "tests/editor/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::DialogAnswer;
using test::ScriptedRunner;

// A port nothing of this process listens on now.
int free_port()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        int port = test::next_test_port(attempt);
        IPaddress address;
        SDLNet_ResolveHost(&address, nullptr, static_cast<Uint16>(port));
        if (TCPsocket probe = SDLNet_TCP_Open(&address)) {
            SDLNet_TCP_Close(probe);
            return port;
        }
    }
    return 0;
}

// Strangers from 127.0.0.2 on, of `addresses` addresses, that connect 5
// times a second each and send their join at once; admitted, each asks for
// a player id every half second, which holds its introduction to the limit.
class JoinAttack {
public:
    JoinAttack(int port, int addresses, const Game& game) : port(port), addresses(addresses)
    {
        words.resize(join_request_size);
        encode_join_request(game.id_low, game.id_high, words.data());
    }

    // The strangers' part of a round at clock time now.
    void round(Uint32 now)
    {
        if (addresses && (strangers.empty() || now - last_connect >= 200)) {
            last_connect = now;
            for (int a = 0; a < addresses; ++a) {
                std::string from = "127.0.0." + std::to_string(2 + a);
                strangers.push_back({std::make_unique<test::RawPeer>(port, from.c_str())});
                strangers.back().peer->send({MSG_JOIN_REQUEST, 0}, words);
            }
        }
        for (Stranger& stranger : strangers) {
            for (int type = stranger.peer->poll(); type >= 0; type = stranger.peer->poll())
                if (type == MSG_JOIN_ACCEPTED) {
                    stranger.admitted = true;
                    stranger.asked = now;
                    ++admissions;
                }
            if (stranger.admitted && now - stranger.asked >= 500) {
                stranger.peer->send({MSG_PLAYER_ID_REQUEST, 0});
                stranger.asked = now;
            }
        }
        strangers.erase(std::remove_if(strangers.begin(), strangers.end(),
                                       [](const Stranger& s) { return s.peer->closed; }),
                        strangers.end());
    }

    int admissions = 0;  // joins the server accepted

private:
    struct Stranger {
        std::unique_ptr<test::RawPeer> peer;
        bool admitted = false;
        Uint32 asked = 0;  // clock of its admission or its last id request
    };
    int port;
    int addresses;
    std::vector<std::uint8_t> words;
    std::vector<Stranger> strangers;
    Uint32 last_connect = 0;
};

// The dialog at 100, 100 over a network with one player, and a peer editor
// whose lobby machine the test steps between the dialog's cycles.
class NetworkDialogTest : public test::UiTest {
protected:
    void SetUp() override
    {
        test::UiTest::SetUp();
        // Still within a cycle, so that no allowance runs out while the
        // peers talk; moving at every read once a cycle reads it more than
        // the lobby does, so that the goodbye's wait ends.
        clock.script = [this](int) {
            if (++reads_this_cycle > 10) now += 20;
            return now;
        };
        ASSERT_EQ(SDLNet_Init(), 0);
        avatars.append(world.hero);
        local.add_player(world, "me");
        peer.add_player(world, "you");
        std::strcpy(peer.network.local->name, "peer");
        port = free_port();
        local.network.port = peer.network.port = port;
        dialog = std::make_unique<NetworkDialog>(100, 100, 400, 240, ReplayMode::NORMAL, "",
                                                 &local.network, &avatars, font, statistics);
    }
    void TearDown() override
    {
        reads_this_cycle = 0;
        if (dialog->is_active()) dialog->close_network();
        dialog.reset();
        peer_lobby.reset();
        peer_server.reset();
        peer.network.close();
        SDLNet_Quit();
        test::UiTest::TearDown();
    }

    // One step of the dialog as its modal loop runs it, with the mouse at
    // content point (cx, cy) and the left button as held; then a step of
    // the peer's lobby.
    bool cycle(int cx = -50, int cy = -50, bool held = false)
    {
        reads_this_cycle = 0;
        mouse.sample(dialog->x + cx, dialog->y + cy, held ? SDL_BUTTON_LMASK : 0);
        bool open = dialog->cycle(dialog->x, dialog->y);
        if (open) dialog->draw(screen, dialog->x, dialog->y, dialog->w, dialog->h);
        if (peer_lobby) peer_result = peer_lobby->step();
        return open;
    }
    void click(int cx, int cy)
    {
        cycle(cx, cy);
        cycle(cx, cy, true);
        cycle(cx, cy);
    }
    // CLIENT, then cycles until its connect has ended.
    void click_client()
    {
        click(15, 55);
        for (int i = 0; i < 5000 && dialog->is_connecting(); ++i) {
            cycle();
            SDL_Delay(i < 20 ? 0 : 1);
        }
    }
    bool cycle_until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i) {
            cycle();
            SDL_Delay(i < 20 ? 0 : 1);
        }
        return done();
    }
    void start_server()
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Network initialized", {}, {"Accept"})});
        click(15, 35);
        ASSERT_TRUE(dialog->is_active());
    }
    // The dialog as server with the peer joined as client.
    void join_peer()
    {
        start_server();
        peer_lobby = std::make_unique<ClientLobby>(&peer.network, &avatars);
        ASSERT_TRUE(peer_lobby->start("127.0.0.1"));
        ASSERT_TRUE(cycle_until([&] {
            return peer_lobby->state == ClientLobby::JOINED && dialog->lobby_state() == 0 &&
                   local.network.computers.length() == 1;
        }));
    }
    // The dialog as client of the peer as server.
    void join_peer_server()
    {
        auto server_lobby = std::make_unique<ServerLobby>(&peer.network, &avatars, 1);
        ASSERT_TRUE(server_lobby->start());
        peer_server = std::move(server_lobby);
        std::strcpy(dialog->server_address, "127.0.0.1");
        {
            ScriptedRunner runner(mouse, {DialogAnswer("Network initialized", {}, {"Accept"})});
            click_client();
        }
        ASSERT_EQ(dialog->role, NetworkDialog::CLIENT);
        for (int i = 0; i < 2000 && !(dialog->lobby_state() == ClientLobby::JOINED &&
                                      peer.network.computers.length() == 1 &&
                                      peer_server->state == 0);
             ++i) {
            cycle();
            ASSERT_TRUE(peer_server->step());
            SDL_Delay(i < 20 ? 0 : 1);
        }
        ASSERT_EQ(dialog->lobby_state(), ClientLobby::JOINED);
    }
    // Steps a dialog that the dialog under test opened, as its modal loop
    // would, 20 ms of the clock each, then runs between; answers the step
    // in which it closed, -1 when it stayed open for every step.
    int steps_until_closed(Dialog& opened, int steps, const std::function<void()>& between = nullptr)
    {
        for (int step = 0; step < steps; ++step) {
            now += 20;
            reads_this_cycle = 0;
            if (!test::run_step(opened, mouse, 0, 0, 0, screen)) return step;
            if (between) between();
            SDL_Delay(step < 20 ? 0 : 1);
        }
        return -1;
    }
    // 20 ms of the clock: the attack's round, then a cycle of the dialog
    // with the mouse on (cx, cy).
    void attack_round(JoinAttack& attack, int cx = -50, int cy = -50, bool held = false)
    {
        now += 20;
        attack.round(now);
        cycle(cx, cy, held);
    }
    // Rounds until done holds or the clock ran limit ms; false when done
    // never held.
    bool attack_until(JoinAttack& attack, Uint32 limit, const std::function<bool()>& done)
    {
        for (Uint32 start = now; !done() && now - start <= limit;) attack_round(attack);
        return done();
    }
    // Whether the dialog prints text among the lobby's lines.
    bool says(const std::string& text) const
    {
        for (const PlacedLine& line : dialog->state_lines())
            if (line.text == text) return true;
        return false;
    }
    // Whether the screen shows the lobby's lines as the dialog draws them
    // now: a session view takes the screen as it is when it starts.
    bool screen_shows_the_lobby_of_now()
    {
        const SDL_PixelFormat& f = *screen->format;
        SurfacePtr now(SDL_CreateRGBSurface(0, screen->w, screen->h, f.BitsPerPixel, f.Rmask,
                                            f.Gmask, f.Bmask, f.Amask));
        dialog->mark_dirty();
        dialog->draw(now.get(), dialog->x, dialog->y, dialog->w, dialog->h);
        for (int py = dialog->y + 10; py < dialog->y + 62; ++py)
            for (int px = dialog->x + 270; px < dialog->x + dialog->w - 2; ++px)
                if (get_pixel(screen, px, py) != get_pixel(now.get(), px, py)) return false;
        return true;
    }
    std::vector<std::string> list_lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < dialog->computer_names.length(); ++i)
            lines.push_back(dialog->computer_names.at(i));
        return lines;
    }

    Uint32 now = 0;
    int reads_this_cycle = 0;
    test::TestPlayGame world;
    List<ObjectType> avatars{not_owning};
    test::Editor local{&world.game, &avatars};
    test::Editor peer{&world.game, &avatars};
    std::unique_ptr<ClientLobby> peer_lobby;
    std::unique_ptr<LobbyMachine> peer_server;
    bool peer_result = true;
    int port = 0;
    RunStatistics statistics;
    std::unique_ptr<NetworkDialog> dialog;
};

TEST_F(NetworkDialogTest, editing_a_field_closes_a_running_network_first)
{
    std::vector<SDL_Event> clear(12, test::key_event(SDLK_BACKSPACE, 8));
    auto then = [&](std::vector<SDL_Event> keys, const std::string& text) {
        std::vector<SDL_Event> typed = test::typed(text);
        keys.insert(keys.end(), typed.begin(), typed.end());
        return keys;
    };
    struct Case {
        const char* title;
        int cx, cy;
        std::vector<SDL_Event> keys;
        std::function<std::string()> value;
        std::string expected;
    };
    const Case cases[] = {
        {"Enter port:", 165, 12, then(clear, "4321\n"),
         [&] { return std::to_string(local.network.port); }, "4321"},
        {"Enter computer name:", 105, 32, then(clear, "box\n"),
         [&] { return std::string(local.network.local->name); }, "box"},
        {"Enter server address:", 105, 52, then(clear, "10.0.0.1 \n"),
         [&] { return std::string(dialog->server_address); }, "10.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        local.network.port = port;
        start_server();
        bool was_closed = false;
        {
            ScriptedRunner runner(mouse, {DialogAnswer(c.title, c.keys, {}, [&](Dialog&) {
                                      was_closed = !dialog->is_active() &&
                                                   local.network.socket == nullptr &&
                                                   local.network.local->id == -1;
                                      return true;
                                  })});
            click(c.cx, c.cy);
        }
        EXPECT_TRUE(was_closed);
        EXPECT_EQ(dialog->role, NetworkDialog::DISABLED);
        EXPECT_EQ(c.value(), c.expected);
    }
}

TEST_F(NetworkDialogTest, role_boxes_report_what_became_of_the_network)
{
    {
        ScriptedRunner quiet(mouse, {});  // any dialog fails the test
        click(15, 15);
        EXPECT_EQ(dialog->role, NetworkDialog::DISABLED);
    }
    start_server();
    EXPECT_EQ(dialog->role, NetworkDialog::SERVER);
    EXPECT_EQ(local.network.local->players.at(0)->id, 0);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Network connection finalized", {}, {"Accept"})});
        click(15, 15);
    }
    EXPECT_FALSE(dialog->is_active());
    EXPECT_EQ(local.network.local->players.at(0)->id, -1);

    // Nothing listens at the port: the client cannot start.
    std::strcpy(dialog->server_address, "127.0.0.1");
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Cannot initialize network", {}, {"Accept"})});
        click_client();
    }
    EXPECT_FALSE(dialog->is_active());
    EXPECT_EQ(dialog->role, NetworkDialog::DISABLED);
    EXPECT_EQ(local.network.socket_set, nullptr);
}

TEST_F(NetworkDialogTest, server_lists_its_clients_and_announces_sessions)
{
    ASSERT_NO_FATAL_FAILURE(join_peer());
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"my_computer (LOCAL SERVER)", "peer"}));

    // The selected line's computer, until the list loses it.
    dialog->computer_list->select(1);
    mouse.sample(0, 0, 0);
    dialog->cycle(dialog->x, dialog->y);
    ASSERT_EQ(dialog->selected, local.network.find_computer(1));
    dialog->draw(screen, dialog->x, dialog->y, dialog->w, dialog->h);
    EXPECT_EQ(dialog->selected, nullptr) << "cleared after drawing";

    // TEST: the clients hear of the session before the view runs, and of
    // its end after.
    std::vector<int> started;
    dialog->session_starter = [&](NetworkDialog&, int id) {
        started.push_back(id);
        for (int i = 0; i < 200 && peer_lobby->state != ClientLobby::SESSION; ++i) {
            peer_lobby->step();
            SDL_Delay(1);
        }
        EXPECT_EQ(peer_lobby->state, ClientLobby::SESSION);
    };
    click(235, 226);
    EXPECT_EQ(started, std::vector<int>{NetworkDialog::test_id});
    EXPECT_TRUE(cycle_until([&] { return peer_lobby->state == ClientLobby::JOINED; }));

    // The client leaves: its line goes, and with it the selection.
    cycle();
    dialog->computer_list->select(1);
    peer_lobby.reset();
    peer.network.close();
    EXPECT_TRUE(cycle_until([&] { return list_lines().size() == 1; }));
    mouse.sample(0, 0, 0);
    dialog->cycle(dialog->x, dialog->y);
    EXPECT_EQ(dialog->selected, nullptr);
    EXPECT_EQ(dialog->computer_list->selected_index(), -1);
}

// PLAY pressed on the server while strangers of one address or of four
// keep joining: a press in the middle of an introduction starts the session
// once that introduction was cut at its limit, with the computers that had
// joined and nobody admitted meanwhile; a press with nobody being
// introduced starts it at once. The joins that waited are served after it.
TEST_F(NetworkDialogTest, the_servers_press_starts_the_session_however_many_strangers_join)
{
    ASSERT_NO_FATAL_FAILURE(join_peer());
    const ServerLobby& lobby = *dialog->server_machine();
    struct Start {
        int button;
        Uint32 at;
        std::vector<std::string> members;  // the clients
        int admissions;  // of the strangers, until then
    };
    std::vector<Start> starts;
    JoinAttack* current = nullptr;
    dialog->session_starter = [&](NetworkDialog&, int id) {
        EXPECT_EQ(lobby.state, ServerLobby::IDLE);
        // Neither the press kept nor the introduction's state shows beneath the view.
        EXPECT_TRUE(screen_shows_the_lobby_of_now());
        std::vector<std::string> members;
        for (int i = 0; i < local.network.computers.length(); ++i)
            members.push_back(local.network.computers.at(i)->name);
        starts.push_back({id, now, members, current->admissions});
    };
    struct Case {
        const char* name;
        int addresses;
    };
    const Case cases[] = {
        {"nobody joining", 0}, {"one attacking address", 1}, {"four attacking addresses", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        starts.clear();
        JoinAttack attack(port, c.addresses, world.game);
        current = &attack;
        if (c.addresses) {
            // Halfway through a stranger's introduction.
            ASSERT_TRUE(
            attack_until(attack, 5000, [&] { return lobby.state == ServerLobby::RECEIVE; }));
            for (Uint32 into = 0; into < lobby.introduction_limit / 2; into += 20) attack_round(attack);
            ASSERT_NE(lobby.state, ServerLobby::IDLE);
        }
        const int admitted_before = attack.admissions;
        attack_round(attack, 325, 226);
        attack_round(attack, 325, 226, true);  // the press
        const Uint32 pressed = now;
        if (!c.addresses) {
            ASSERT_EQ(starts.size(), 1u) << "at once";
            EXPECT_EQ(starts[0].at, pressed);
        } else {
            EXPECT_TRUE(starts.empty());
            EXPECT_EQ(dialog->waiting_session(), NetworkDialog::play_id);
            EXPECT_TRUE(says("PLAY WAITS FOR A JOIN"));
            EXPECT_LE(270 + text_width("PLAY WAITS FOR A JOIN", font), dialog->w - 2) << "fits";
            ASSERT_TRUE(attack_until(attack, lobby.introduction_limit + 1000,
                                     [&] { return !starts.empty(); }));
        }
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].button, NetworkDialog::play_id);
        EXPECT_LE(starts[0].at - pressed, lobby.introduction_limit);
        EXPECT_EQ(starts[0].members, std::vector<std::string>{"peer"}) << "the clients";
        EXPECT_EQ(starts[0].admissions, admitted_before) << "nobody admitted while it waited";
        EXPECT_EQ(dialog->waiting_session(), 0);
        EXPECT_FALSE(says("PLAY WAITS FOR A JOIN"));
        if (c.addresses) {
            // The joins that waited through the session come in again.
            EXPECT_TRUE(attack_until(attack, 1000,
                                     [&] { return attack.admissions > starts[0].admissions; }));
        }
        // The strangers go; the lobby settles with the peer alone.
        attack = JoinAttack(port, 0, world.game);
        ASSERT_TRUE(attack_until(attack, 2 * lobby.introduction_limit, [&] {
            return lobby.state == ServerLobby::IDLE && local.network.computers.length() == 1 &&
                   peer_lobby->state == ClientLobby::JOINED;
        }));
    }
}

// A press kept during an introduction is taken back with the same button or
// with Escape: nothing starts, and the lobby admits as before.
TEST_F(NetworkDialogTest, a_kept_press_taken_back_leaves_the_lobby_as_it_was)
{
    ASSERT_NO_FATAL_FAILURE(join_peer());
    const ServerLobby& lobby = *dialog->server_machine();
    int started = 0;
    dialog->session_starter = [&](NetworkDialog&, int) { ++started; };
    struct Case {
        const char* name;
        std::function<void(JoinAttack&)> take_back;
    };
    const Case cases[] = {
        {"TEST again",
         [&](JoinAttack& attack) {
             attack_round(attack, 235, 226);
             attack_round(attack, 235, 226, true);
             attack_round(attack, 235, 226);
         }},
        {"Escape",
         [&](JoinAttack& attack) {
             EXPECT_TRUE(dialog->event(test::key_event(SDLK_ESCAPE)));
             attack_round(attack);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JoinAttack attack(port, 1, world.game);
        ASSERT_TRUE(
            attack_until(attack, 5000, [&] { return lobby.state == ServerLobby::RECEIVE; }));
        attack_round(attack, 235, 226);
        attack_round(attack, 235, 226, true);
        attack_round(attack, 235, 226);
        ASSERT_EQ(dialog->waiting_session(), NetworkDialog::test_id);
        EXPECT_TRUE(says("TEST WAITS FOR A JOIN"));
        const int admitted = attack.admissions;
        c.take_back(attack);
        EXPECT_EQ(dialog->waiting_session(), 0);
        EXPECT_FALSE(says("TEST WAITS FOR A JOIN"));
        // The next stranger is admitted once this introduction is over.
        EXPECT_TRUE(attack_until(attack, lobby.introduction_limit + 1000,
                                 [&] { return attack.admissions > admitted; }));
        EXPECT_EQ(started, 0);
        attack = JoinAttack(port, 0, world.game);
        ASSERT_TRUE(attack_until(attack, 2 * lobby.introduction_limit, [&] {
            return lobby.state == ServerLobby::IDLE && local.network.computers.length() == 1;
        }));
    }
}

// A server that never answers, its queue full: the dialog goes on and says
// that it is connecting. Escape gives the connect up at once, CANCEL too as
// it closes the dialog, both without a message: the user's own choice is
// no failure. Otherwise, ten seconds after the click, the network closes
// with "Network connection finalized".
TEST_F(NetworkDialogTest, a_connect_that_never_ends_goes_on_until_given_up_or_its_limit)
{
    test::FullListener server(port);
    ASSERT_TRUE(server.full);
    enum End { ESCAPE, CANCEL, LIMIT };
    struct Case {
        const char* name;
        End end;
    };
    for (const Case& c : {Case{"Escape", ESCAPE}, Case{"CANCEL", CANCEL}, Case{"the limit", LIMIT}}) {
        SCOPED_TRACE(c.name);
        std::strcpy(dialog->server_address, "127.0.0.1");
        std::vector<DialogAnswer> shown;
        if (c.end == LIMIT) shown.push_back(DialogAnswer("Network connection finalized", {}, {"Accept"}));
        ScriptedRunner runner(mouse, shown);
        click(15, 55);
        Uint32 clicked = now;
        for (int i = 0; i < 10; ++i) {
            now += 20;
            ASSERT_TRUE(cycle());
            ASSERT_TRUE(dialog->is_connecting());
        }
        EXPECT_TRUE(says("CONNECTING..."));
        EXPECT_EQ(dialog->role, NetworkDialog::CLIENT);
        EXPECT_TRUE(server.has_waiting_connect());
        Uint32 before = now;
        if (c.end == ESCAPE) {
            reads_this_cycle = 0;
            dialog->event(test::key_event(SDLK_ESCAPE));
        } else if (c.end == CANCEL) {
            const int cancel_x = 145, cancel_y = dialog->h - 14;
            cycle(cancel_x, cancel_y);
            EXPECT_FALSE(cycle(cancel_x, cancel_y, true)) << "CANCEL closes the dialog";
        } else {
            while (dialog->is_active() && now - clicked < 20000) {
                EXPECT_TRUE(dialog->is_connecting());
                now += 500;
                cycle();
            }
            EXPECT_GE(now - clicked, 10000u);
            EXPECT_LE(now - clicked, 10600u);
        }
        if (c.end != LIMIT) {
            EXPECT_LT(now - before, 1000u) << "no goodbye's wait";
        }
        EXPECT_FALSE(dialog->is_active());
        EXPECT_EQ(dialog->role, NetworkDialog::DISABLED);
        EXPECT_EQ(local.network.socket_set, nullptr);
        // The closed dialog goes, as the launcher deletes it, and a new one
        // takes its place.
        dialog = std::make_unique<NetworkDialog>(100, 100, 400, 240, ReplayMode::NORMAL, "",
                                                 &local.network, &avatars, font, statistics);
    }
}

// A person reads "Network initialized" for a while: the join goes on behind
// the box, and the server's allowances do not run out meanwhile.
TEST_F(NetworkDialogTest, client_joins_while_its_box_stays_open_for_three_seconds)
{
    auto server_lobby = std::make_unique<ServerLobby>(&peer.network, &avatars, 1);
    ASSERT_TRUE(server_lobby->start());
    peer_server = std::move(server_lobby);
    std::strcpy(dialog->server_address, "127.0.0.1");
    int joined_at = -1;
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Network initialized", {}, {"Accept"},
                                                   [&](Dialog& box) {
                                                       for (int step = 0; step < 150; ++step) {
                                                           now += 20;
                                                           reads_this_cycle = 0;
                                                           test::run_step(box, mouse, 0, 0, 0, screen);
                                                           EXPECT_TRUE(peer_server->step());
                                                           if (joined_at < 0 &&
                                                               dialog->lobby_state() == ClientLobby::JOINED)
                                                               joined_at = step;
                                                           SDL_Delay(step < 20 ? 0 : 1);
                                                       }
                                                       return true;
                                                   })});
        click_client();
    }
    EXPECT_GE(joined_at, 0) << "joined behind the box";
    EXPECT_EQ(dialog->role, NetworkDialog::CLIENT);
    EXPECT_EQ(dialog->lobby_state(), ClientLobby::JOINED);
    EXPECT_EQ(peer_server->state, ServerLobby::IDLE);
    EXPECT_EQ(peer.network.computers.length(), 1);
}

// TEST or PLAY pressed a moment before the server's announcement arrives:
// the dialog says the session has not started, and the last press starts
// it when the announcement comes.
TEST_F(NetworkDialogTest, client_keeps_an_early_press_until_the_servers_announcement)
{
    ASSERT_NO_FATAL_FAILURE(join_peer_server());
    EXPECT_EQ(list_lines(),
              (std::vector<std::string>{"my_computer (LOCAL)", "peer (SERVER)"}));

    std::vector<int> started;
    dialog->session_starter = [&](NetworkDialog&, int id) {
        started.push_back(id);
        // "SESSION NOT STARTED" is gone from what shows beneath the view.
        EXPECT_TRUE(screen_shows_the_lobby_of_now());
    };
    click(235, 226);
    click(325, 226);
    EXPECT_TRUE(started.empty()) << "no session announced yet";
    EXPECT_EQ(dialog->waiting_session(), NetworkDialog::play_id);
    EXPECT_TRUE(says("SESSION NOT STARTED"));
    EXPECT_TRUE(says("PLAY WAITS FOR IT"));
    // Taken back and pressed again.
    click(325, 226);
    EXPECT_EQ(dialog->waiting_session(), 0);
    EXPECT_FALSE(says("SESSION NOT STARTED"));
    click(325, 226);
    EXPECT_EQ(dialog->waiting_session(), NetworkDialog::play_id);

    TCPsocket to_client = peer.network.computers.at(0)->socket.get();
    ASSERT_TRUE(send_message(to_client, {MSG_SESSION_START, 0}));
    for (int i = 0; i < 2000 && started.empty(); ++i) {
        cycle();
        SDL_Delay(1);
    }
    EXPECT_EQ(started, std::vector<int>{NetworkDialog::play_id});
    EXPECT_EQ(dialog->waiting_session(), 0);
    EXPECT_FALSE(says("SESSION NOT STARTED"));
    EXPECT_EQ(dialog->lobby_state(), ClientLobby::JOINED);
    // The server heard that the client had not started yet, then the join
    // and the end of the client's session.
    std::vector<int> heard;
    MessageReceiver receiver;
    while (heard.size() < 3 &&
           test::Loopback::receive(to_client, &receiver) == MessageReceiver::COMPLETE)
        heard.push_back(receiver.header().type);
    EXPECT_EQ(heard, (std::vector<int>{MSG_HOLD, MSG_SESSION_JOIN, MSG_SESSION_END}));

    // Announced and pressed in the usual order.
    ASSERT_TRUE(send_message(to_client, {MSG_SESSION_START, 0}));
    for (int i = 0; i < 2000 && dialog->lobby_state() != ClientLobby::SESSION; ++i) {
        cycle();
        SDL_Delay(1);
    }
    click(235, 226);
    EXPECT_EQ(started, (std::vector<int>{NetworkDialog::play_id, NetworkDialog::test_id}));
}

// The server drops this client in the middle of a session: the client's
// view closes, and the message that follows says which computer and why.
TEST_F(NetworkDialogTest, a_client_dropped_from_a_session_is_told_why)
{
    ASSERT_NO_FATAL_FAILURE(join_peer_server());
    Computer* client = peer.network.computers.at(0);
    ASSERT_TRUE(send_message(client->socket.get(), {MSG_SESSION_START, 0}));
    for (int i = 0; i < 2000 && dialog->lobby_state() != ClientLobby::SESSION; ++i) {
        cycle();
        SDL_Delay(1);
    }
    const std::string notice = "computer 1 dropped: no input for too long";
    int view_steps = -1;
    {
        ScriptedRunner runner(
            mouse,
            {DialogAnswer("", {}, {},
                          [&](Dialog& view) {
                              // The view joins (after the lobby's word that
                              // it had not started); the server's last word,
                              // then its connection closes.
                              EXPECT_TRUE(test::run_step(view, mouse, 0, 0, 0, screen));
                              MessageReceiver join;
                              std::vector<int> heard;
                              while (heard.size() < 2 &&
                                     test::Loopback::receive(client->socket.get(), &join) ==
                                         MessageReceiver::COMPLETE)
                                  heard.push_back(join.header().type);
                              EXPECT_EQ(heard, (std::vector<int>{MSG_HOLD, MSG_SESSION_JOIN}));
                              std::uint8_t text[name_field_size];
                              write_name_field(notice.c_str(), text);
                              send_message(client->socket.get(), {MSG_SESSION_LEFT, 1}, text,
                                           sizeof text);
                              SDLNet_TCP_DelSocket(peer.network.socket_set.get(), client->socket.get());
                              client->socket.reset();
                              view_steps = steps_until_closed(view, 200);
                              return view_steps < 0;
                          }),
             DialogAnswer("Network connection finalized: " + notice, {}, {"Accept"})});
        click(235, 226);
        EXPECT_FALSE(dialog->is_active()) << "closed with the session";
        cycle();  // the message follows once the dialog is drawn again
    }
    EXPECT_GE(view_steps, 0) << "the view closed by itself";
    EXPECT_EQ(dialog->role, NetworkDialog::DISABLED);
}

// A refusal found while "Network initialized" is still open closes that
// box at once, and the failure shows then.
TEST_F(NetworkDialogTest, a_lobby_failure_behind_network_initialized_shows_when_it_happens)
{
    test::TestPlayGame other;
    other.game.id_low = 1;
    peer.network.game = &other.game;
    auto server_lobby = std::make_unique<ServerLobby>(&peer.network, &avatars, 1);
    ASSERT_TRUE(server_lobby->start());
    peer_server = std::move(server_lobby);
    std::strcpy(dialog->server_address, "127.0.0.1");
    int closed_at = -1;
    {
        ScriptedRunner runner(
            mouse, {DialogAnswer("Network initialized", {}, {},
                                 [&](Dialog& box) {
                                     closed_at = steps_until_closed(
                                         box, 150, [&] { EXPECT_TRUE(peer_server->step()); });
                                     return closed_at < 0;
                                 }),
                    DialogAnswer("Network connection finalized", {}, {"Accept"})});
        click_client();
    }
    EXPECT_GE(closed_at, 0) << "the box closed by itself";
    EXPECT_FALSE(dialog->is_active());
    EXPECT_EQ(dialog->role, NetworkDialog::DISABLED);
    peer.network.game = &world.game;
}

TEST_F(NetworkDialogTest, a_broken_conversation_closes_the_network_and_says_so)
{
    ASSERT_NO_FATAL_FAILURE(join_peer_server());
    ASSERT_TRUE(send_message(peer.network.computers.at(0)->socket.get(), {MSG_COMPUTER_LEFT, 0}));
    {
        ScriptedRunner runner(mouse,
                              {DialogAnswer("Network connection finalized", {}, {"Accept"})});
        for (int i = 0; i < 2000 && dialog->is_active(); ++i) {
            cycle();
            SDL_Delay(1);
        }
    }
    EXPECT_FALSE(dialog->is_active());
    EXPECT_EQ(dialog->role, NetworkDialog::DISABLED);
    EXPECT_EQ(local.network.local->id, -1);
    EXPECT_EQ(local.network.server, nullptr);
}

// DISABLE NETWORK as a client: the role box, "CLIENT STATE" and the server
// go from the picture at once, without the mouse passing over a button.
// Drawn as its loop draws it, only when it asks: an idle lobby asks for
// nothing, and what the network changes (a join, the details of the
// computer selected) shows as a drawing made afresh shows it.
TEST_F(NetworkDialogTest, it_asks_to_be_drawn_when_the_network_changes_what_it_shows)
{
    ASSERT_NO_FATAL_FAILURE(start_server());
    int frames = 0;
    auto step = [&] {
        reads_this_cycle = 0;
        mouse.sample(0, 0, 0);
        dialog->cycle(dialog->x, dialog->y);
        if (dialog->needs_drawing()) {
            ++frames;
            dialog->draw(screen, dialog->x, dialog->y, dialog->w, dialog->h);
        }
        if (peer_lobby) peer_result = peer_lobby->step();
    };
    // Against a step drawn in any case, in a lobby where nothing happens.
    auto expect_shown_as_it_is = [&] {
        const std::vector<Uint32> shown = test::surface_pixels(screen);
        dialog->mark_dirty();
        step();
        EXPECT_EQ(test::surface_pixels(screen), shown) << "a change was not drawn";
    };
    // Steps until quiet steps in a row asked for no frame; false when that
    // never came.
    auto settles = [&](int quiet) {
        for (int i = 0, still = 0; i < 500; ++i) {
            const int before = frames;
            step();
            still = frames == before ? still + 1 : 0;
            if (still == quiet) return true;
            SDL_Delay(1);
        }
        return false;
    };

    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(frames, 0) << "an idle server's lobby";

    peer_lobby = std::make_unique<ClientLobby>(&peer.network, &avatars);
    ASSERT_TRUE(peer_lobby->start("127.0.0.1"));
    for (int i = 0; i < 2000 && list_lines().size() < 2; ++i) {
        step();
        SDL_Delay(i < 20 ? 0 : 1);
    }
    ASSERT_EQ(list_lines().size(), 2u);
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(settles(10)) << "the joined lobby kept asking";
    expect_shown_as_it_is();

    frames = 0;
    dialog->computer_list->select(1);
    step();
    EXPECT_EQ(frames, 1) << "the selected computer's details";
    expect_shown_as_it_is();
}

TEST_F(NetworkDialogTest, disabling_the_network_redraws_the_dialog_at_once)
{
    ASSERT_NO_FATAL_FAILURE(join_peer_server());
    dialog->computer_list->select(1);
    cycle();
    auto plain = [&](int left, int top, int right, int bottom) {
        SDL_Surface* picture = dialog->cache.get();
        Uint32 face = get_pixel(picture, 395, 235);
        for (int py = top; py < bottom; ++py)
            for (int px = left; px < right; ++px)
                if (get_pixel(picture, px, py) != face) return false;
        return true;
    };
    ASSERT_FALSE(plain(270, 10, 398, 40)) << "the client's state is shown";
    ASSERT_FALSE(plain(160, 70, 398, 100)) << "the server's details are shown";
    Uint32 unset = get_pixel(dialog->cache.get(), 10, 30);
    ASSERT_NE(get_pixel(dialog->cache.get(), 10, 50), unset) << "CLIENT is set";
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Network connection finalized", {}, {"Accept"})});
        click(15, 15);
    }
    EXPECT_TRUE(plain(270, 10, 398, 40));
    EXPECT_TRUE(plain(160, 70, 398, 100));
    EXPECT_EQ(get_pixel(dialog->cache.get(), 10, 50), unset);
}

TEST_F(NetworkDialogTest, closing_says_goodbye_waits_a_second_and_resets_the_ids)
{
    ASSERT_NO_FATAL_FAILURE(join_peer());
    Uint32 before = now;
    reads_this_cycle = 0;
    dialog->close_network();
    EXPECT_GE(now - before, 1000u);
    EXPECT_LT(now - before, 1040u);
    EXPECT_FALSE(dialog->is_active());
    EXPECT_EQ(local.network.local->id, -1);
    EXPECT_EQ(local.network.local->players.at(0)->id, -1);
    EXPECT_EQ(local.network.server, nullptr);
    EXPECT_EQ(local.network.computers.length(), 0);
    EXPECT_EQ(local.network.socket, nullptr);

    for (int i = 0; i < 200 && peer_result; ++i) {
        peer_result = peer_lobby->step();
        SDL_Delay(1);
    }
    EXPECT_FALSE(peer_result);
    EXPECT_EQ(peer_lobby->last_message, MSG_COMPUTER_LEFT);
    EXPECT_EQ(peer_lobby->failure(), "Network connection finalized");
}

}  // namespace
}  // namespace qrv2
