// The test-play launcher: the players of this computer, the screen settings
// and the replay choice, and from there a plain run, a debugging run or the
// network set-up of the game being edited.
#pragma once

#include "editor/testplay/GameView.h"
#include "editor/ui/Dialog.h"
#include "foundation/Button.h"
#include "foundation/List.h"

#include <memory>
#include <string>

namespace qrv2 {

class Game;
class Map;
class Network;
class ObjectType;
class Room;
struct Player;

// Built, run and deleted by the ROOM view; nothing is read back. Owns the
// Network (whose local computer holds the players and whose width, height
// and hardware_render are the run's screen), the four boxes and the replay
// names; every setting lives as long as the dialog, across its runs.
class PreviewDialog : public Dialog {
public:
    // Button ids; the k-th player's button is first_player_id + k.
    static constexpr int preview_id = 1;
    static constexpr int back_id = 2;
    static constexpr int add_id = 3;
    static constexpr int sub_id = 4;
    static constexpr int network_id = 5;
    static constexpr int screen_id = 6;
    static constexpr int first_player_id = 10;

    // game, map and room are the editor's current ones and outlive the
    // dialog; map and room are every new player's start. The runs count in
    // statistics, the program's, which outlives the dialog. Opens with one
    // player.
    PreviewDialog(int x, int y, int w, int h, Game* game, Map* map, Room* room, TTF_Font* font,
                  RunStatistics& statistics);
    ~PreviewDialog() override;

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // The replay file a run gets: the load name in LOAD REPLAY, the save
    // name otherwise.
    const std::string& replay_name() const;
    // Where the k-th player's button stands.
    static void player_button_position(int k, int* x, int* y);

    Game* game;                             // not owned
    Map* map;                               // not owned
    Room* room;                             // not owned
    RunStatistics& statistics;              // not owned
    List<ObjectType> avatar_types{not_owning};  // the game's CHARACTER types, in its order
    std::unique_ptr<Network> network;
    bool debug = false;                     // the DEBUG box
    bool fps = true;                        // the screen dialog's switches
    bool msg = true;
    // The players or the DEBUG box changed since the screen dialog last laid
    // the viewports out: every PREVIEW and NETWORK lays them out anew.
    bool layout_pending = true;
    std::unique_ptr<Button> normal_box;     // the radio boxes of the replay modes
    std::unique_ptr<Button> load_box;
    std::unique_ptr<Button> save_box;
    std::unique_ptr<Button> debug_box;
    ReplayMode replay_mode = ReplayMode::NORMAL;
    std::string load_name = "default.rpl";  // file to play back
    std::string save_name = "default.rpl";  // file to record into

private:
    void add_player();
    void remove_player();
    void edit_player(int k);
    void open_screen_dialog();
    void preview();
    void open_network();
    // Lays the viewports out, as the screen dialog does, while layout is
    // pending; the zooms go back to 1.
    void lay_out_if_pending();
    // A file chooser on name; a chosen path replaces it, a cancel keeps it.
    void choose_replay(const char* title, std::string* name);
    // The mouse (content coordinates) lies on a replay name drawn at row y.
    bool on_name(const std::string& name, int row_y) const;

    // Why the last run played nothing of its replay, said at the launcher's
    // next step; empty for nothing to say.
    std::string pending_refusal;
};

}  // namespace qrv2
