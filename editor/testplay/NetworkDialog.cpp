/*
 * The network lobby dialog of test play. The three role boxes start a ServerLobby or a
 * ClientLobby, whose state machine is stepped once in every cycle of the dialog; clicking the
 * port, name or address field first closes any running network. TEST and PLAY start a session view
 * once the lobby is ready for one, or keep the press in waiting_button until it is. Closing a
 * network sends a goodbye and flushes it for up to a second before the connections close. A
 * message that arises while a session view ran in the same cycle waits in deferred_message for the
 * next cycle or the destructor.
 */
#include "editor/testplay/NetworkDialog.h"

#include "editor/testplay/NetworkGameView.h"
#include "editor/testplay/NetworkTestDialog.h"
#include "editor/testplay/lobby_lines.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/clock.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "runtime/sdl_start.h"

#include <string>

namespace qrv2 {

namespace {

// How long close_network keeps flushing the goodbye before the connections close.
constexpr Uint32 goodbye_wait_ms = 1000;
// These flags become the base video flags for the PLAY view when the network asks for hardware
// rendering; otherwise the view gets 0.
constexpr Uint32 hardware_flags = SDL_HWSURFACE | SDL_DOUBLEBUF;  // 0x40000001

// Both edges are inside.
bool inside(int mx, int my, int left, int top, int right, int bottom)
{
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

// "Network initialized" stays up as long as its reader likes, and the lobby
// goes on behind it: a join must not wait for a person to close the box.
class LobbyMessage final : public MessageDialog {
public:
    // step_lobby: false when the lobby failed, which closes the box at
    // once so that the failure is told when it happens.
    LobbyMessage(int x, int y, int w, int h, const char* text, TTF_Font* font,
                 std::function<bool()> step_lobby)
        : MessageDialog(x, y, w, h, text, "Accept", nullptr, font), step(std::move(step_lobby))
    {
    }
    // The message box's cycle runs before the lobby step, and the lobby is stepped in every cycle
    // even after the box was closed.
    bool cycle(int screen_x, int screen_y) override
    {
        bool open = MessageDialog::cycle(screen_x, screen_y);
        return step() && open;
    }

private:
    std::function<bool()> step;
};

// The text is drawn in white with the dialog's font.
void draw_white(const std::string& text, TTF_Font* font, SDL_Surface* surface, int x, int y)
{
    draw_text(text.c_str(), font, 255, 255, 255, surface, x, y);
}

}  // namespace

// The buttons sit 20 pixels above the bottom, 90 apart. Role box i sits beside the label drawn at
// the same y. click_role takes the box's index as the role clicked, and draw_content marks the box
// whose index equals role.
NetworkDialog::NetworkDialog(int x, int y, int w, int h, ReplayMode mode, const char* file,
                             Network* session, const List<ObjectType>* types, TTF_Font* font,
                             RunStatistics& run_statistics)
    : Dialog(x, y, w, h, font), replay_mode(mode), replay_file(file), network(session),
      avatar_types(types), statistics(run_statistics)
{
    add_button(20, h - 20, 70, 12, "ACCEPT", accept_id);
    add_button(110, h - 20, 70, 12, "CANCEL", cancel_id);
    add_button(200, h - 20, 70, 12, "TEST", test_id);
    add_button(290, h - 20, 70, 12, "PLAY", play_id);
    for (int i = 0; i < 3; ++i) role_boxes[i] = std::make_unique<Button>(10, 10 + 20 * i, 10, 10, "", 0);
    // The list sits at 10, 70, the same offset that cycle passes to it.
    computer_list = std::make_unique<ListBox>(10, 70, 140, h - 100, &computer_names, font);
}

NetworkDialog::~NetworkDialog()
{
    // No session view runs here, so close_with shows its message at once instead of deferring it.
    view_ran = false;
    if (!deferred_message.empty()) message_box(deferred_message.c_str());
    if (is_active()) close_with(network_finalized);
}

// -1 while no lobby exists.
int NetworkDialog::lobby_state() const { return lobby ? lobby->state : -1; }

bool NetworkDialog::start_server()
{
    // The lobby is kept even when its start fails, so that close_network can take it down.
    auto machine = std::make_unique<ServerLobby>(network, avatar_types);
    server_lobby = machine.get();
    lobby = std::move(machine);
    if (!server_lobby->start()) return false;
    role = SERVER;
    return true;
}

bool NetworkDialog::start_client()
{
    auto machine = std::make_unique<ClientLobby>(network, avatar_types);
    client_lobby = machine.get();
    lobby = std::move(machine);
    if (!client_lobby->start(server_address)) return false;
    role = CLIENT;
    return true;
}

// Sends a goodbye on every connection, flushes, then takes down the lobby and the network in that
// order and goes back to the disabled role.
void NetworkDialog::close_network()
{
    Computer* local = network->local;
    // The server's connections to its clients, or the client's to its server.
    auto each_connection = [&](auto&& with) {
        if (server_lobby) {
            for (int i = 0; i < network->computers.length(); ++i) {
                Computer* client = network->computers.at(i);
                if (client->socket) with(client->sender, client->socket.get());
            }
        } else if (network->socket && local->id >= 0) {
            with(network->sender, network->socket.get());
        }
    };
    each_connection([&](MessageSender& sender, TCPsocket socket) {
        sender.send_message(socket, {MSG_COMPUTER_LEFT, std::uint16_t(local->id)});
    });
    // The goodbye gets its second to leave before the connections close;
    // what a connection did not take at once goes on meanwhile, never
    // waiting on one peer. A client whose connect never ended has no
    // connection: giving the connect up must not hold the window.
    bool connected = server_lobby || network->socket;
    Uint32 start = ui_ticks();
    // When connected, the loop always lasts the full goodbye_wait_ms, flushing every connection
    // once per millisecond.
    while (connected && ui_ticks() - start < goodbye_wait_ms) {
        each_connection([](MessageSender& sender, TCPsocket socket) { sender.flush(socket); });
        SDL_Delay(1);
    }

    // The lobby goes before network->close, and the raw lobby pointers with it, so that nothing
    // still refers to a closed network.
    lobby.reset();
    server_lobby = nullptr;
    client_lobby = nullptr;
    network->close();
    SDLNet_Quit();
    selected = nullptr;
    role = DISABLED;
    waiting_button = 0;
    mark_dirty();  // the role and the lobby's lines go at once
}

// While a session view ran in this cycle, the message waits for the next cycle or the destructor.
void NetworkDialog::close_with(std::string text)
{
    close_network();
    if (view_ran)
        deferred_message = std::move(text);
    else
        message_box(text.c_str());
}

bool NetworkDialog::cycle(int screen_x, int screen_y)
{
    // Only a session view started in this same cycle defers a message.
    view_ran = false;
    if (!deferred_message.empty()) {
        std::string text = std::move(deferred_message);
        deferred_message.clear();
        message_box(text.c_str());
    }
    bool open = Dialog::cycle(screen_x, screen_y);
    computer_list->cycle(screen_x + 10, screen_y + 70);
    if (computer_list->is_dirty()) mark_dirty();
    // Clicks on fields go only to a dialog that stays open.
    if (open) click_fields();
    if (is_active()) step_lobby();
    if (can_start_waiting_session()) run_session(waiting_button);
    // Last, so that the selection never names a computer that a closing
    // network or the lobby has deleted in this cycle.
    update_computer_list();
    if (network_lines() != drawn_network_lines) mark_dirty();
    // The dialog also ends when the server lobby reported a full set.
    return open && !set_full;
}

// Collects the text that draw_content shows from the network: the list's names, the selected
// index, the detail lines and the state lines. cycle redraws when these differ from the lines last
// drawn.
std::vector<std::string> NetworkDialog::network_lines()
{
    std::vector<std::string> lines;
    for (auto* node = computer_names.first(); node; node = node->next())
        lines.push_back(node->item());
    lines.push_back(std::to_string(computer_list->selected_index()));
    if (selected)
        for (const PlacedLine& line : computer_detail_lines(*network, *selected, font, w - 2))
            lines.push_back(line.text);
    for (const PlacedLine& line : state_lines()) lines.push_back(line.text);
    return lines;
}

void NetworkDialog::update_computer_list()
{
    std::vector<Computer*> computers = listed_computers(*network);
    computer_names.clear();
    // The list is rebuilt every cycle, so the selected index may now point past its end.
    for (const std::string& line : computer_list_lines(*network, font, computer_list->w - 4))
        computer_names.append(copy_text(line.c_str()));
    int index = computer_list->selected_index();
    // With three computers listed and index 3 left over from a computer that left, nothing is
    // selected and the list's selection is cleared.
    selected = index >= 0 && index < int(computers.size()) ? computers[index] : nullptr;
    if (!selected) computer_list->select(-1);
}

void NetworkDialog::click_fields()
{
    // A fresh press of either mouse button counts.
    if (!is_fresh_press(mouse_left) && !is_fresh_press(mouse_right)) return;
    const int mx = mouse_x, my = mouse_y;
    const int line = TTF_FontHeight(font);
    // Each field's area is one line high, as wide as its label and its current value; the port's
    // allows six digits.
    if (inside(mx, my, 160, 10, 160 + text_width("999999", font), 10 + line)) {
        edit_port();
    } else if (inside(mx, my, 100, 30, 150 + text_width(network->local->name, font), 30 + line)) {
        edit_text("Enter computer name:", network->local->name, nullptr);
    } else if (inside(mx, my, 100, 50, 200 + text_width(server_address, font), 50 + line)) {
        edit_text("Enter server address:", server_address, " ");
    } else {
        for (int i = 0; i < 3; ++i) {
            const Button& box = *role_boxes[i];
            // Both edges are inside, hence the - 1 on the right and the bottom.
            if (inside(mx, my, box.x, box.y, box.x + box.width - 1, box.y + box.height - 1)) {
                click_role(i);
                return;
            }
        }
    }
}

// Disabling a running network reports network_finalized, while switching roles closes the old
// network without a message. A server, or a client whose connect has already ended, confirms at
// once; a client still connecting confirms in the step_lobby that ends its connect.
void NetworkDialog::click_role(int role_clicked)
{
    if (role_clicked == DISABLED) {
        if (is_active()) close_with(network_finalized);
        role = DISABLED;
        return;
    }
    if (is_active()) close_network();
    bool started = role_clicked == SERVER ? start_server() : start_client();
    if (!started) {
        close_network();
        message_box(network_not_initialized);
    } else if (!is_connecting()) {
        confirm_start();  // a client's, once its connect ends
    }
    mark_dirty();
}

void NetworkDialog::confirm_start()
{
    const char* text = "Network initialized";
    int box_w = text_width(text, font) + 40;
    int box_x = 0, box_y = 0;
    place_at_mouse(box_w, 50, &box_x, &box_y);
    bool failed = false;
    // After the first failed step the lobby is not stepped again, and the box closes. The failure
    // is handled after the box has gone, so its own message shows on a clear screen.
    LobbyMessage box(box_x, box_y, box_w, 50, text, font, [this, &failed] {
        if (!failed && lobby) failed = !lobby->step();
        return !failed;
    });
    box.run();
    if (failed) after_lobby_failure();
}

void NetworkDialog::edit_port()
{
    // The network is closed and the role disabled first, so the new value takes effect at the next
    // start.
    if (is_active()) close_network();
    role = DISABLED;
    int dx = 0, dy = 0;
    place_at_mouse(220, 60, &dx, &dy);
    NumberDialog entry(dx, dy, 220, 60, "Enter port:", &network->port, 6, font);
    entry.run();
    mark_dirty();
}

void NetworkDialog::edit_text(const char* title, char* field, const char* forbidden)
{
    if (is_active()) close_network();
    role = DISABLED;
    int dx = 0, dy = 0;
    place_at_mouse(320, 60, &dx, &dy);
    std::string text = field;
    {
        TextDialog entry(dx, dy, 320, 60, title, &text, 40, forbidden, font);
        entry.run();
    }
    // The field is taken to hold 80 bytes: at most 79 characters are written back, plus the
    // terminator.
    std::snprintf(field, 80, "%s", text.c_str());
    mark_dirty();
}

void NetworkDialog::step_lobby()
{
    // Read before the step, so confirm_start runs only in the one step that ends the connect.
    bool connecting = is_connecting();
    if (!lobby->step())
        after_lobby_failure();
    else if (connecting && !is_connecting())
        confirm_start();
}

void NetworkDialog::after_lobby_failure()
{
    // A full set ends the whole dialog through set_full instead of closing the network with a
    // message.
    if (server_lobby && server_lobby->is_set_full()) {
        set_full = true;
        return;
    }
    close_with(lobby->failure());
}

bool NetworkDialog::event(const SDL_Event& event)
{
    // Only Escape is handled; every event is reported as handled.
    if (event.type != SDL_KEYDOWN || event.key.keysym.sym != SDLK_ESCAPE) return true;
    if (is_connecting())
        close_network();  // the user's own choice: no message
    else if (waiting_button)
        take_back_press();
    return true;
}

bool NetworkDialog::button(int id)
{
    // A cancel while connecting gives the connect up as Escape does: the
    // user's own choice, which the closing dialog must not report.
    if (id == cancel_id && is_connecting()) close_network();
    // ACCEPT and CANCEL close the dialog; TEST and PLAY keep it open.
    if (id == accept_id || id == cancel_id) return false;
    if (id == test_id || id == play_id) press_session(id);
    return true;
}

void NetworkDialog::press_session(int id)
{
    // A second press of the waiting button takes the press back.
    if (id == waiting_button)
        take_back_press();
    else
        run_session(id);
}

void NetworkDialog::take_back_press()
{
    waiting_button = 0;
    mark_dirty();
}

// A waiting press starts once the server is idle or the client's lobby has reached its session
// state.
bool NetworkDialog::can_start_waiting_session() const
{
    if (!waiting_button) return false;
    if (server_lobby) return server_lobby->state == ServerLobby::IDLE;
    return client_lobby && client_lobby->state == ClientLobby::SESSION;
}

void NetworkDialog::run_session(int id)
{
    // A server in the middle of an introduction would start with a
    // computer the others do not know yet: the press waits for its end,
    // which comes within the introduction limit. The session starts in the
    // cycle whose lobby step ended it, before an idle step could admit the
    // next join, so strangers that keep joining cannot put it off further;
    // their joins wait through the session.
    if (server_lobby && server_lobby->state != ServerLobby::IDLE) {
        waiting_button = id;
    } else if (server_lobby) {
        waiting_button = 0;
        draw_started();
        for (int i = 0; i < network->computers.length(); ++i)
            network->computers.at(i)->sender.send_message(network->computers.at(i)->socket.get(),
                                                          {MSG_SESSION_START, 0});
        // The start and end messages wrap the view, so the clients run the session for exactly as
        // long as the server's view is open.
        session_starter ? session_starter(*this, id) : run_session_view(id);
        // A message caused later in this cycle is deferred, because the view has just left the
        // screen.
        view_ran = true;
        for (int i = 0; i < network->computers.length(); ++i)
            network->computers.at(i)->sender.send_message(network->computers.at(i)->socket.get(),
                                                          {MSG_SESSION_END, 0});
    } else if (client_lobby && client_lobby->state == ClientLobby::SESSION) {
        waiting_button = 0;
        // Cleared so that only a failure of this session is reported below.
        session_failure.clear();
        draw_started();
        network->sender.send_message(network->socket.get(), {MSG_SESSION_JOIN, 0});
        session_starter ? session_starter(*this, id) : run_session_view(id);
        view_ran = true;
        network->sender.send_message(network->socket.get(), {MSG_SESSION_END, 0});
        client_lobby->end_session();
        // Dropped, or the connection broke: the user hears why at once
        // rather than a bare failure of the lobby later.
        if (!session_failure.empty()) close_with(std::string(network_finalized) + ": " + session_failure);
    } else if (client_lobby) {
        // Pressed a moment before the server's announcement arrived: kept,
        // and the dialog says that the session has not started.
        waiting_button = id;
    }
    // Every case redraws, so the state lines show the waiting press.
    mark_dirty();
}

void NetworkDialog::draw_started()
{
    // Draws the dialog once more before the session view takes the screen; nothing is drawn
    // without a screen.
    SDL_Surface* screen = display_state().screen;
    if (!screen) return;
    update_computer_list();  // the selection drawn names a computer of now
    mark_dirty();
    draw(screen, x, y, w, h);
}

void NetworkDialog::note_session_end(const InputSynchronizer& synchronizer)
{
    // Only a client's failure counts here; a session ended by the server or run by the server
    // reports nothing.
    if (!synchronizer.is_server() && !synchronizer.failure().empty() &&
        !synchronizer.ended_by_server())
        session_failure = synchronizer.failure();
}

void NetworkDialog::run_session_view(int id)
{
    if (id == test_id) {
        int dx = 0, dy = 0;
        place_at_mouse(240, 160, &dx, &dy);
        NetworkTestDialog view(dx, dy, 240, 160, network, font, statistics);
        view.run();
        note_session_end(*view.synchronizer);
        return;
    }
    DisplayState& display = display_state();
    Uint32 saved = display.base_video_flags;
    // The base flags are swapped only for the view's lifetime. The view is destroyed in the block
    // below before the editor's flags come back.
    display.base_video_flags = network->hardware_render ? hardware_flags : 0;
    {
        NetworkGameView view(network->width, network->height, replay_mode, replay_file, network,
                             font, statistics);
        view.run();
        note_session_end(*view.session);
    }
    display.base_video_flags = saved;
}

void NetworkDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                                 int content_width, int content_height)
{
    // Kept so that cycle can tell when the network's text has changed since this drawing.
    drawn_network_lines = network_lines();
    draw_frame_and_buttons(surface, origin_x, origin_y, content_width, content_height, nullptr);
    for (int i = 0; i < 3; ++i) draw_button(surface, *role_boxes[i], origin_x, origin_y, i == role);
    auto text = [&](const std::string& line, int tx, int ty) {
        draw_white(line, font, surface, tx - origin_x, ty - origin_y);
    };
    text("DISABLE NETWORK", 30, 10);
    text("SERVER", 30, 30);
    text("CLIENT", 30, 50);
    text("PORT:", 160, 10);
    text(std::to_string(network->port), 210, 10);
    text("NAME:", 100, 30);
    text(network->local->name, 150, 30);
    text("CONNECT TO:", 100, 50);
    text(server_address, 200, 60);
    // The list is marked dirty so that it is drawn with the dialog every time.
    computer_list->mark_dirty();
    computer_list->draw(surface, 10 - origin_x, 70 - origin_y, 140, h - 100);

    if (selected)
        for (const PlacedLine& line : computer_detail_lines(*network, *selected, font, w - 2))
            text(line.text, line.x, line.y);
    // update_computer_list at the end of each cycle sets the selection again.
    selected = nullptr;

    for (const PlacedLine& line : state_lines()) text(line.text, line.x, line.y);
}

// Reports the lobby's state as lines placed from x 270 down: for a server its state, client count,
// timeout while waiting and last message; for a client either the connecting note or the same
// details; for either, a note on a waiting press.
std::vector<PlacedLine> NetworkDialog::state_lines() const
{
    std::vector<PlacedLine> lines;
    if (server_lobby) {
        lines.push_back({270, 10, "SERVER STATE: " + std::to_string(server_lobby->state)});
        lines.push_back({270, 20, "N\xBA CLIENTS: " + std::to_string(network->computers.length())});
        if (server_lobby->is_waiting())
            lines.push_back({270, 30, "TIMEOUT: " + std::to_string(server_lobby->timeout_left())});
        lines.push_back({270, 40, "LAST MESSAGE: " + std::to_string(server_lobby->last_message)});
        // The session starts once the computer being introduced has joined.
        if (waiting_button)
            lines.push_back({270, 50, waiting_button == play_id ? "PLAY WAITS FOR A JOIN"
                                                                : "TEST WAITS FOR A JOIN"});
    } else if (client_lobby) {
        if (is_connecting()) {
            lines.push_back({270, 10, "CONNECTING..."});
        } else {
            lines.push_back({270, 10, "CLIENT STATE: " + std::to_string(client_lobby->state)});
            if (client_lobby->is_waiting())
                lines.push_back({270, 20, "TIMEOUT: " + std::to_string(client_lobby->timeout_left())});
            lines.push_back({270, 30, "LAST MESSAGE: " + std::to_string(client_lobby->last_message)});
        }
        if (waiting_button) {
            lines.push_back({270, 40, "SESSION NOT STARTED"});
            lines.push_back({270, 50, waiting_button == play_id ? "PLAY WAITS FOR IT" : "TEST WAITS FOR IT"});
        }
    }
    return lines;
}

}  // namespace qrv2
