// The network set-up of test play: networking off, or this editor as the
// server or a client; port, computer name and server address; the computers
// that joined with their players; and TEST and PLAY, which start a network
// test or a network game on every computer. The lobby runs while it is open.
#pragma once

#include "editor/testplay/GameView.h"
#include "editor/testplay/lobby_lines.h"
#include "editor/testplay/protocol/ClientLobby.h"
#include "editor/testplay/protocol/ServerLobby.h"
#include "editor/ui/Dialog.h"
#include "editor/ui/ListBox.h"
#include "foundation/Button.h"
#include "foundation/List.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

class Computer;
class InputSynchronizer;
class Network;
class ObjectType;

// Built, run and deleted by the test-play launcher, whose network and
// avatar types it uses without owning them. The network lives only as long
// as the dialog: deleting it closes the network. Owns its role boxes, its
// list lines and the list box.
class NetworkDialog : public Dialog {
public:
    // Button ids
    static constexpr int accept_id = 1;
    static constexpr int cancel_id = 2;
    static constexpr int test_id = 3;
    static constexpr int play_id = 4;

    // Roles
    static constexpr int DISABLED = 0;
    static constexpr int SERVER = 1;
    static constexpr int CLIENT = 2;

    // What TEST and PLAY run once a session is on: called with the button's
    // id between the announcement and the end of the session. The default
    // runs the real views, which run loops of their own.
    using SessionStarter = std::function<void(NetworkDialog& dialog, int button)>;

    // replay_file is kept by reference; network, avatar_types (the game's
    // object types of collision kind CHARACTER) and statistics (the
    // program's, counted in by the session views) outlive the dialog.
    NetworkDialog(int x, int y, int w, int h, ReplayMode replay_mode, const char* replay_file,
                  Network* network, const List<ObjectType>* avatar_types, TTF_Font* font,
                  RunStatistics& statistics);
    // Closes a running network and says so.
    ~NetworkDialog() override;

    // The buttons, the computer list, clicks on the fields and role boxes,
    // and one step of the lobby; false when the dialog ends.
    bool cycle(int screen_x, int screen_y) override;
    // Escape gives a connect up, or takes a kept press back.
    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // Networking. The starts answer false when a call fails (the caller
    // closes what was opened).
    bool start_server();
    bool start_client();
    // Says goodbye to the peers, waits 1000 ms of the toolkit's clock, and
    // leaves the network as before the start: no remote computers, every
    // local id -1.
    void close_network();
    // The lobby's state: the machine of the role, -1 without one.
    int lobby_state() const;
    bool is_active() const { return lobby != nullptr; }
    // The client's connect to the server has not ended: the dialog says
    // so, goes on, and Escape or CANCEL gives the connect up without a
    // message.
    bool is_connecting() const { return client_lobby && client_lobby->is_connecting(); }

    // The session views of TEST and PLAY, as the default starter runs them.
    void run_session_view(int button);
    // TEST or PLAY pressed before the session can start, kept until it
    // starts: on a client until the server announces a session, on the
    // server until the introduction under way has ended (nobody new is
    // admitted meanwhile); 0 for none. The same button again, or Escape,
    // takes the press back.
    int waiting_session() const { return waiting_button; }
    // The server's lobby machine; null unless this editor is the server.
    const ServerLobby* server_machine() const { return server_lobby; }
    // The lobby's state as the dialog prints it at x 270: the machine's
    // state, allowance and last message, and an early press.
    std::vector<PlacedLine> state_lines() const;

    SessionStarter session_starter;  // empty: run_session_view

    ReplayMode replay_mode;
    const char* replay_file;                // not owned
    int role = DISABLED;
    Network* network;                       // not owned
    const List<ObjectType>* avatar_types;   // not owned
    RunStatistics& statistics;              // not owned
    Computer* selected = nullptr;           // behind the list's selected line; cleared after drawing
    char server_address[80] = "0.0.0.0";
    List<char> computer_names;              // owned lines of the computer list
    std::unique_ptr<ListBox> computer_list;
    std::unique_ptr<Button> role_boxes[3];  // DISABLE NETWORK, SERVER, CLIENT
    // Why the last session view of this client broke off (the
    // synchroniser's words); empty after a plain end. Set by
    // run_session_view.
    std::string session_failure;

private:
    void update_computer_list();
    // What the network changes of the picture on its own: the computer
    // list's lines and selection, the selected computer's details and the
    // lobby's lines.
    std::vector<std::string> network_lines();
    // A fresh click on the fields or the role boxes; false when the dialog
    // must end.
    void click_fields();
    void click_role(int role_clicked);
    void edit_port();
    // The local computer's name or the server address (80-byte fields),
    // at most 40 characters.
    void edit_text(const char* title, char* field, const char* forbidden);
    void step_lobby();
    // "Network initialized", with the lobby going on behind it.
    void confirm_start();
    // A lobby step failed: the dialog ends when the socket set is full,
    // else the network closes with the lobby's text.
    void after_lobby_failure();
    // A press of TEST or PLAY: the session at once, or the press kept; the
    // kept button pressed again takes it back.
    void press_session(int button);
    void run_session(int button);
    // Draws the dialog on the screen as the session starts (no press kept,
    // the lobby's state of now): a session view takes the screen as it is,
    // and what shows beneath it must not tell of a session still waiting.
    void draw_started();
    void take_back_press();
    // A kept press whose session can start now.
    bool can_start_waiting_session() const;
    void note_session_end(const InputSynchronizer& synchronizer);
    // Closes the network and shows text; right after a session view, at
    // the start of the next cycle, once the dialog was drawn again over
    // the editor's fresh screen.
    void close_with(std::string text);  // by value: the text may be the lobby's

    std::unique_ptr<LobbyMachine> lobby;  // of the role, while a network runs
    ServerLobby* server_lobby = nullptr;  // the lobby, as the server's
    ClientLobby* client_lobby = nullptr;  // the lobby, as the client's
    bool set_full = false;                // the socket set refused a client: the dialog ends
    int waiting_button = 0;               // see waiting_session
    bool view_ran = false;                // a session view ran in this cycle
    std::string deferred_message;         // shown at the start of the next cycle
    std::vector<std::string> drawn_network_lines;  // network_lines of the last drawing
};

}  // namespace qrv2
