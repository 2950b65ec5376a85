// The network game view and the network test dialog: their loops on the
// test clock under the dummy video driver, the lag bar and the key lines.
#include "editor/testplay/NetworkGameView.h"
#include "editor/testplay/NetworkTestDialog.h"
#include "editor/testplay/lobby_lines.h"
#include "editor/testplay/protocol/Network.h"
#include "foundation/font_text.h"
#include "tests/editor/testplay/protocol/lock_step.h"
#include "tests/editor/testplay/protocol/testplay_game.h"
#include "tests/editor/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::HeldKeys;

// Reads the pixel at (x, y) of a 32-bit surface: the row starts pitch bytes per line into the
// pixels, then x picks a Uint32 in it. The surface is locked only around the read, and the top
// byte is masked off so that results compare as plain 0xRRGGBB.
Uint32 pixel_at(SDL_Surface* surface, int x, int y)
{
    SDL_LockSurface(surface);
    Uint32 pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                             y * surface->pitch)[x];
    SDL_UnlockSurface(surface);
    return pixel & 0xFFFFFF;
}

// With width 640 the first segment sits at x 603, 37 pixels from the right edge, and each further
// one is 4 pixels on. The count is 8 minus the lead: lead 1 gives 7, lead 5 gives 3, lead 7 gives
// 1, and lead 8 or more gives none.
TEST(LagBar, one_segment_per_cycle_short_of_the_throttle_from_red_to_green)
{
    struct Segment {
        int x, red, green;
    };
    struct Case {
        int lead;
        std::vector<Segment> expected;
    };
    // In the lead-1 row the first two segments are pure red. After them green climbs 16, 80, 144,
    // 208, 255 while red falls 255, 208, 144, 80, 16: 64 a step, with green stopping at 255.
    const Case cases[] = {
        {1, {{603, 255, 0}, {607, 255, 0}, {611, 255, 16}, {615, 208, 80}, {619, 144, 144},
             {623, 80, 208}, {627, 16, 255}}},
        {5, {{603, 255, 0}, {607, 255, 0}, {611, 255, 16}}},
        {7, {{603, 255, 0}}},
        {8, {}},
        {200, {}},  // a lead far past the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        std::vector<LagSegment> segments = lag_bar_segments(640, c.lead);
        ASSERT_EQ(segments.size(), c.expected.size());
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].x, c.expected[i].x) << i;
            EXPECT_EQ(segments[i].red, c.expected[i].red) << i;
            EXPECT_EQ(segments[i].green, c.expected[i].green) << i;
        }
    }
}

// A test game and a network in which this editor is the server alone, so
// that every sample is a cycle at once.
class NetworkViewTest : public test::UiTest {
protected:
    // The local computer gets id 0 and is made the server itself, so no other peer has to send
    // anything before a cycle can run.
    void SetUp() override
    {
        test::UiTest::SetUp();
        network.local->id = 0;
        network.server = network.local;
        std::strcpy(network.local->name, "srv");
    }
    // Drops the server pointer that SetUp aimed at the local computer before the base fixture
    // tears down.
    void TearDown() override
    {
        network.server = nullptr;
        test::UiTest::TearDown();
    }

    // Queues the key event with the given modifiers on SDL's event queue, where the view's loop
    // picks it up on its next event poll.
    static void push_key(SDLKey sym, Uint8 type, SDLMod mod = KMOD_NONE)
    {
        SDL_Event event = test::key_event(sym, 0, type);
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    // A session view on another network, held here until reset; its
    // synchroniser.
    InputSynchronizer* open_test_dialog(Network* on)
    {
        // Kept in the fixture member rather than returned, so the dialog outlives the case lambda
        // that opens it. Each test resets it before closing the network it was built on.
        dialog = std::make_unique<NetworkTestDialog>(0, 0, 240, 160, on, font, statistics,
                                                     std::make_unique<HeldKeys>());
        return dialog->synchronizer.get();
    }
    InputSynchronizer* open_game_view(Network* on)
    {
        view = std::make_unique<NetworkGameView>(320, 240, ReplayMode::NORMAL, "", on, font,
                                                 statistics, std::make_unique<HeldKeys>());
        return view->session.get();
    }

    // Declared before network, which takes a pointer to its game. The views are declared last, so
    // they are destroyed before the network they use.
    test::TestPlayGame world;
    Network network{&world.game};
    RunStatistics statistics;
    std::unique_ptr<NetworkTestDialog> dialog;
    std::unique_ptr<NetworkGameView> view;
};

TEST_F(NetworkViewTest, lag_bar_and_cycles_drawn_at_the_top)
{
    NetworkGameView view(320, 240, ReplayMode::NORMAL, "", &network, font, statistics,
                         std::make_unique<HeldKeys>());
    SDL_Surface* surface = SDL_CreateRGBSurface(0, 320, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    // The 320-wide view places its first segment 37 pixels from the right, at 283, like the 603 of
    // the 640-wide case above.
    view.session->next_cycle = 0;
    view.session->last_cycle = 255;  // lead 1
    view.draw_frame(surface);
    EXPECT_EQ(pixel_at(surface, 280, 1), 0xFFFFFFu) << "the outline";
    // Columns 283 and 284 are both red, so each segment is two pixels wide here, with a dark gap
    // at 285.
    EXPECT_EQ(pixel_at(surface, 283, 5), 0xFF0000u);
    EXPECT_EQ(pixel_at(surface, 284, 5), 0xFF0000u);
    EXPECT_EQ(pixel_at(surface, 285, 5), 0u) << "between segments";
    // The seventh segment is at 283 + 6 × 4 = 307. Its 0x10FF00 is the red 16, green 255 of the
    // last lead-1 segment in the table above.
    EXPECT_EQ(pixel_at(surface, 307, 5), 0x10FF00u);
    view.session->next_cycle = 7;
    view.session->last_cycle = 255;  // lead 8
    view.draw_frame(surface);
    // At lead 8 there are no segments left, but the outline is still drawn.
    EXPECT_EQ(pixel_at(surface, 283, 5), 0u);
    EXPECT_EQ(pixel_at(surface, 280, 1), 0xFFFFFFu);
    SDL_FreeSurface(surface);
}

TEST_F(NetworkViewTest, a_game_that_cannot_start_says_why_instead_of_running_black)
{
    // A player with no avatar cannot be placed, so the session cannot start.
    Player* lost = world.add_player("lost");
    lost->id = 0;
    lost->avatar = nullptr;
    // Moved out of the test world's players so it is listed only under the local computer.
    world.players.remove_item(lost);
    network.local->players.append(lost);
    NetworkGameView view(320, 240, ReplayMode::NORMAL, "", &network, font, statistics,
                         std::make_unique<HeldKeys>());
    ASSERT_FALSE(view.session->is_started());
    {
        // The view must show this reason in a dialog; the scripted runner checks its text and
        // presses Accept, which ends run().
        test::ScriptedRunner runner(
            mouse, {test::DialogAnswer(
                       "player \"lost\" has no avatar type or start room on this computer", {},
                       {"Accept"})});
        view.run();
    }
    EXPECT_EQ(view.session->last_cycle, -1) << "nothing ran";
    ASSERT_NE(display_state().screen, nullptr);
    // After the run the screen is back at the editor's 800-pixel width, not the view's 320.
    EXPECT_EQ(display_state().screen->w, 800);
}

TEST_F(NetworkViewTest, ctrl_w_pauses_the_samples_until_w_is_released)
{
    NetworkGameView view(320, 240, ReplayMode::NORMAL, "", &network, font, statistics,
                         std::make_unique<HeldKeys>());
    int width_seen = 0;
    std::vector<int> sampled(40, -1);  // next_cycle at each read
    // Called on every clock read with its index; each read advances the clock by 40 ms. Reads 10,
    // 20 and 30 press Ctrl+W, release W under the other Ctrl, and press Escape to end the run.
    clock.script = [&](int read) {
        if (read < 40) sampled[read] = view.session->next_cycle;
        // While the view runs, the screen is its own 320 pixels wide.
        if (read == 3) width_seen = display_state().screen->w;
        if (read == 10) push_key(SDLK_w, SDL_KEYDOWN, KMOD_LCTRL);
        if (read == 20) push_key(SDLK_w, SDL_KEYUP, KMOD_RCTRL);
        if (read == 30) push_key(SDLK_ESCAPE, SDL_KEYDOWN);
        return Uint32(40 * read);
    };
    view.run();
    EXPECT_EQ(width_seen, 320);
    EXPECT_GT(sampled[10], sampled[5]);
    // Reads 12 and 19 leave a margin on both sides of the pause, so the check does not depend on
    // exactly which read the key event lands in.
    EXPECT_EQ(sampled[19], sampled[12]) << "paused";
    EXPECT_GT(sampled[28], sampled[22]) << "resumed";
    EXPECT_FALSE(view.paused);
    ASSERT_NE(display_state().screen, nullptr);
    EXPECT_EQ(display_state().screen->w, 800);
    EXPECT_EQ(display_state().screen->h, 600);
}

TEST_F(NetworkViewTest, test_dialog_lists_the_keys_of_the_computers_the_network_finds)
{
    // Computer 1 left the lobby: the session is computers 0 and 2.
    auto* stayed = new Computer;
    stayed->id = 2;
    std::strcpy(stayed->name, "stayed");
    // The local computer has id 0 and this one id 2, with no computer 1 between them.
    network.computers.append(stayed);
    NetworkTestDialog dialog(0, 0, 240, 160, &network, font, statistics,
                             std::make_unique<HeldKeys>());
    auto texts = [&] {
        std::vector<std::string> out;
        for (const PlacedLine& line : dialog.lines()) out.push_back(line.text);
        return out;
    };
    std::vector<std::string> lines = texts();
    ASSERT_EQ(lines.size(), 4u);
    // Lines[1] is not checked. Only the header and the two key lines, in computer order, are
    // compared.
    EXPECT_EQ(lines[0], "0/-1 SERVER, COMPUTERS: 1/2");
    EXPECT_EQ(lines[2], "srv (LVK 0): ");
    EXPECT_EQ(lines[3], "stayed (LVK 2): ");

    // Any number of keys down is listed whole.
    std::string expected = "srv (LVK 0): ";
    // Marks 200 keys down in the first synchroniser slot; the line must list every one in order,
    // each followed by a space.
    for (int key = 0; key < 200; ++key) {
        dialog.synchronizer->latest[0]->set_key(key, 1, 0);
        expected += std::to_string(key) + " ";
    }
    EXPECT_EQ(texts()[2], expected);
    // Drawing a line this long must still work.
    dialog.draw(screen, 0, 0, 240, 160);
    // Empties the computer list before the fixture's network is destroyed.
    network.computers.clear();
}

// Peers name their computers and players as they like: control bytes, and
// more than a box holds. The computer list, the computer's details and the
// test dialog's key line show such names printable ('?' for the bytes
// outside blank to tilde) and cut with "..." to their box, keeping what
// follows the name.
TEST_F(NetworkViewTest, peers_names_show_printable_and_within_their_boxes)
{
    // Control bytes, an escape sequence and DEL, followed by more N's than any box holds. The
    // snprintf calls below cut it to the name field.
    const std::string hostile = "\x01\x1b[2Jbad\x7f" + std::string(60, 'N');
    auto* peer = new Computer;
    peer->id = 1;
    std::snprintf(peer->name, sizeof peer->name, "%s", hostile.c_str());
    auto* player = new Player{};
    player->id = 3;
    player->avatar = world.hero;
    player->map = world.map;
    player->room = world.room;
    const std::string player_name = "\tpl\x02" + std::string(60, 'P');
    std::snprintf(player->name, sizeof player->name, "%s", player_name.c_str());
    peer->players.append(player);
    network.computers.append(peer);
    auto* plain = new Computer;
    plain->id = 2;
    std::strcpy(plain->name, "a\x01z");
    // Value-initialised, so it has no avatar; its details line shows AVT as "-".
    auto* short_player = new Player{};
    short_player->id = 4;
    std::strcpy(short_player->name, "b\x1f");
    plain->players.append(short_player);
    network.computers.append(plain);
    open_test_dialog(&network);
    // Finds the dialog line holding " (LVK id): ", or returns an empty PlacedLine when no line
    // does.
    auto key_line = [&](int id) {
        std::string head = " (LVK " + std::to_string(id) + "): ";
        for (const PlacedLine& line : dialog->lines())
            if (line.text.find(head) != std::string::npos) return line;
        return PlacedLine{};
    };

    struct Case {
        const char* name;
        PlacedLine line;
        int right;           // the box ends before it
        std::string begins;  // as printable text
        std::string ends;
    };
    // The list's lines are built for a width of 136 and placed at x 2 here, so they must end by
    // 138.
    const std::vector<std::string> list = computer_list_lines(network, font, 136);
    // Long names keep their printable start and end in "...". The details' player line and the key
    // line keep what follows the name after that mark. Short names are shown whole, with each
    // control byte turned into '?'.
    const Case cases[] = {
        {"list line", {2, 0, list[1]}, 138, "??[2Jbad?NNN", "..."},
        {"short list line", {2, 0, list[2]}, 138, "a?z", "a?z"},
        {"details' name", computer_detail_lines(network, *peer, font, 398)[0], 398,
         "NAME: ??[2Jbad?NNN", "..."},
        {"details' player", computer_detail_lines(network, *peer, font, 398)[5], 398,
         "N:\t\"?pl?PPP", "...\", AVT: \"hero\", ID: 3"},
        {"details' short player", computer_detail_lines(network, *plain, font, 398)[5], 398,
         "N:\t\"b?\", AVT: -, ID: 4", "N:\t\"b?\", AVT: -, ID: 4"},
        {"key line", key_line(1), 230, "??[2Jbad?NNN", "... (LVK 1): "},
        {"short key line", key_line(2), 230, "a?z (LVK 2): ", "a?z (LVK 2): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& text = c.line.text;
        EXPECT_EQ(text.substr(0, c.begins.size()), c.begins) << text;
        ASSERT_GE(text.size(), c.ends.size()) << text;
        EXPECT_EQ(text.substr(text.size() - c.ends.size()), c.ends) << text;
        // The drawn width from the line's x must stay within the box's right edge.
        EXPECT_LE(c.line.x + text_width(text.c_str(), font), c.right) << text;
        // The line's own tab is the only byte outside blank to tilde.
        for (char ch : text.substr(text.compare(0, 3, "N:\t") == 0 ? 3 : 0))
            EXPECT_TRUE(ch >= ' ' && ch <= '~') << int(ch);
    }
    // Closes the dialog before clearing the computers it reads.
    dialog.reset();
    network.computers.clear();
}

// The server's views while a client breaks the protocol: the view says
// which computer was dropped and why, above the test dialog's BACK (as much
// as its width holds) and at the bottom left of the game.
TEST_F(NetworkViewTest, the_servers_views_say_which_computer_was_dropped_and_why)
{
    // Once a notice arrives it must equal this text exactly; shows_notice compares only its first
    // 32 characters, since the dialog may cut it.
    const std::string notice = "computer 1 dropped: key code 323 outside the keyboard";
    struct Case {
        const char* name;
        // Builds the view on the server's network; then steps it once and
        // answers its synchroniser, and finally whether it shows notice.
        std::function<InputSynchronizer*(Network*)> open;
        std::function<void()> step;
        std::function<bool()> shows_notice;
    };
    // The game view draws into this 320×240 frame. Its notice must light more than 20 white pixels
    // in the bottom 10 rows of the leftmost 100 columns.
    SDL_Surface* frame = SDL_CreateRGBSurface(0, 320, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    const Case cases[] = {
        {"test dialog", [&](Network* server) { return open_test_dialog(server); },
         [&] { test::run_step(*dialog, mouse, 0, 0, 0, screen); },
         [&] {
             for (const PlacedLine& line : dialog->lines())
                 if (line.text.compare(0, 32, notice, 0, 32) == 0)
                     return line.x == 10 && line.y == 128 &&
                            text_width(line.text.c_str(), font) <= 220;
             return false;
         }},
        {"game view", [&](Network* server) { return open_game_view(server); },
         [&] {
             view->cycle(0, 0);
             view->session->network_step();
         },
         [&] {
             view->draw_frame(frame);
             int lit = 0;
             for (int y = 230; y < 240; ++y)
                 for (int x = 0; x < 100; ++x) lit += pixel_at(frame, x, y) == 0xFFFFFFu;
             return lit > 20;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Loopback net(1);
        std::unique_ptr<Network> server = test::lobby_network(net, 1, 0, &world.game);
        InputSynchronizer* synchronizer = c.open(server.get());
        // With no wait in the poll, each step returns as soon as the loopback has nothing to read.
        synchronizer->poll_wait = 0;
        EXPECT_FALSE(c.shows_notice());
        // Computer 1 joins, then sends a key that no keyboard has.
        const std::vector<std::uint8_t> bad = {0, 1, 0, 0, ENTRY_PRESSED, 0x01, 0x43};
        ASSERT_TRUE(send_message(net.client(1), {MSG_SESSION_JOIN, 0}));
        ASSERT_TRUE(send_message(net.client(1), {MSG_CYCLE_INPUT, 7}, bad.data(), bad.size()));
        // Up to 500 steps: the first 20 with no delay, then 1 ms each, stopping as soon as a
        // notice is recorded.
        for (int i = 0; i < 500 && synchronizer->notices.empty(); ++i) {
            c.step();
            SDL_Delay(i < 20 ? 0 : 1);
        }
        EXPECT_EQ(synchronizer->notices, std::vector<std::string>{notice});
        EXPECT_TRUE(c.shows_notice());
        // Only one of the two views is set in each case; both are reset so that neither outlives
        // this round's network.
        dialog.reset();
        view.reset();
        server->close();
    }
    SDL_FreeSurface(frame);
}

// The server tells a client of a leave in the widest words a field holds,
// with control bytes: each view shows them within its box, the control
// bytes as '?', cut with a mark where they do not fit.
TEST_F(NetworkViewTest, a_clients_views_keep_a_wide_notice_within_their_box)
{
    // A notice as wide as the name field, starting with a tab, which must be shown as '?'.
    std::vector<std::uint8_t> words(name_field_size, 'W');
    words[0] = '\t';
    // Wider than the game view, so that text beyond its right edge shows.
    SDL_Surface* frame = SDL_CreateRGBSurface(0, 640, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    struct Case {
        const char* name;
        std::function<InputSynchronizer*(Network*)> open;
        std::function<void()> check;  // once the notice came
    };
    const Case cases[] = {
        {"test dialog", [&](Network* client) { return open_test_dialog(client); },
         [&] {
             const PlacedLine line = dialog->lines().back();
             EXPECT_EQ(line.x, 10);
             EXPECT_EQ(line.y, 128);
             EXPECT_EQ(line.text.substr(0, 4), "?WWW");
             EXPECT_EQ(line.text.substr(line.text.size() - 3), "...");
             EXPECT_LE(text_width(line.text.c_str(), font), 220) << line.text;
         }},
        {"game view", [&](Network* client) { return open_game_view(client); },
         [&] {
             view->draw_frame(frame);
             int inside = 0, beyond = 0;
             for (int y = 230; y < 240; ++y)
                 for (int x = 0; x < 640; ++x)
                     (x < 320 ? inside : beyond) += pixel_at(frame, x, y) == 0xFFFFFFu;
             EXPECT_GT(inside, 100);
             // No white pixel may appear right of column 320: the notice is clipped to the view.
             EXPECT_EQ(beyond, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Loopback net(1);
        // Built as computer 1, while the server cases above use 0. The leave notice is sent from
        // the server's end of the loopback.
        std::unique_ptr<Network> client = test::lobby_network(net, 1, 1, &world.game);
        InputSynchronizer* synchronizer = c.open(client.get());
        synchronizer->poll_wait = 0;
        ASSERT_TRUE(send_message(net.server_side(1), {MSG_SESSION_LEFT, 5}, words.data(), words.size()));
        for (int i = 0; i < 500 && synchronizer->notices.empty(); ++i) {
            synchronizer->network_step();
            SDL_Delay(i < 20 ? 0 : 1);
        }
        // The notice holds the '?' and 78 W's, not the whole field.
        ASSERT_EQ(synchronizer->notices, std::vector<std::string>{"?" + std::string(78, 'W')});
        c.check();
        dialog.reset();
        view.reset();
        client->close();
    }
    SDL_FreeSurface(frame);
}

// Between steps the picture stays as it was: passes that only poll the
// network draw nothing.
TEST_F(NetworkViewTest, the_game_view_draws_once_a_step_and_not_on_every_poll)
{
    NetworkGameView view(320, 240, ReplayMode::NORMAL, "", &network, font, statistics,
                         std::make_unique<HeldKeys>());
    // At 5 ms per read, Escape comes at read 400, about two seconds of test clock. That is long
    // enough for the per-second statistics to be filled in.
    clock.script = [&](int read) {
        if (read == 400) push_key(SDLK_ESCAPE, SDL_KEYDOWN);
        return Uint32(5 * read);
    };
    view.run();
    ASSERT_GT(statistics.steps_per_second, 0) << "a whole second ran";
    // The +1 allows for one frame drawn outside a step, such as the first.
    EXPECT_LE(statistics.frames_per_second, statistics.steps_per_second + 1);
}

// A client's view over loopback whose server the test clock steps: the
// server ends the session, and the client's view closes by itself.
TEST_F(NetworkViewTest, client_views_end_when_the_server_ends_the_session)
{
    // Turns the fixture's network into a client's: no server and no id yet.
    network.server = nullptr;
    network.local->id = -1;
    struct Case {
        const char* name;
        std::function<void(Network*, const std::function<void()>& arm)> run;
    };
    const Case cases[] = {
        {"game view",
         [&](Network* client, const std::function<void()>& arm) {
             NetworkGameView view(320, 240, ReplayMode::NORMAL, "", client, font, statistics,
                                  std::make_unique<HeldKeys>());
             arm();
             view.run();
             EXPECT_GE(view.session->last_cycle, 3);
         }},
        {"test dialog",
         [&](Network* client, const std::function<void()>& arm) {
             NetworkTestDialog dialog(10, 10, 240, 160, client, font, statistics,
                                      std::make_unique<HeldKeys>());
             arm();
             dialog.run();
             EXPECT_GE(dialog.synchronizer->last_cycle, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the clock, so the server synchroniser built below starts from read 0 too.
        clock.reads = 0;  // the server's clock starts with it
        test::Loopback net(1);
        std::unique_ptr<Network> server_network = test::lobby_network(net, 1, 0, &world.game);
        std::unique_ptr<Network> client_network = test::lobby_network(net, 1, 1, &world.game);
        InputSynchronizer server(server_network.get(), 0, nullptr, std::make_unique<HeldKeys>());
        server.poll_wait = 0;
        int steps = 0;
        // The script is installed only after the view exists, so the server steps only on reads
        // made inside run(). Every even read steps it once; on its 40th step it sends
        // MSG_SESSION_END over its first computer's socket.
        c.run(client_network.get(), [&] {
            clock.reads = 0;
            clock.script = [&](int read) {
                if (read % 2 == 0) {
                    server.local_step();
                    server.network_step();
                    if (++steps == 40)
                        send_message(server_network->computers.at(0)->socket.get(), {MSG_SESSION_END, 0});
                }
                // Gives the loopback a millisecond between reads, so messages pass while the
                // client waits.
                SDL_Delay(1);
                return Uint32(20 * read);
            };
        });
        EXPECT_GE(steps, 40);
        // The client's run ended by itself well before 20000 reads instead of running on.
        EXPECT_LT(clock.reads, 20000);
        ASSERT_NE(display_state().screen, nullptr);
        EXPECT_EQ(display_state().screen->w, 800);
        // The old script refers to this round's server synchroniser, which ends with the loop
        // body, so a plain script replaces it before any later clock read.
        clock.script = [](int read) { return Uint32(20 * read); };
        server_network->close();
        client_network->close();
    }
}

}  // namespace
}  // namespace qrv2
