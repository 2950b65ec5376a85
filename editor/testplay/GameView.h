// The modal window in which the editor test-runs the game being edited: a
// running application whose game alone is stepped every 40 ms, with input
// from the keyboard (optionally recorded) or from a replay file, and the
// frame-rate and statistics overlays. The steps here are shared with the
// debugging view.
#pragma once

#include "editor/testplay/PlayerWindows.h"
#include "editor/ui/Dialog.h"
#include "foundation/List.h"
#include "runtime/InputState.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

class ApplicationInstance;
class Game;
class GameInstance;
class Interface;
class ObjectInstance;
class ObjectType;
class Room;
struct Player;

// Where the keys and the recording come from.
enum class ReplayMode : int { NORMAL = 0, LOAD_REPLAY = 1, SAVE_REPLAY = 2 };

// Built, run and deleted by the test-play launcher. Owns the application,
// the input records, the replay file and the game windows it generates.
class GameView : public Dialog {
public:
    // players is only read. replay_file_name is the file to read in LOAD
    // REPLAY and to write in SAVE REPLAY. devices, when given, is where
    // input record 0 reads the keys (the SDL keyboard and joysticks
    // otherwise).
    GameView(int width, int height, TTF_Font* font, Game* definition, ReplayMode replay_mode,
             bool show_messages, bool show_fps, const char* replay_file_name,
             const List<Player>& players, std::unique_ptr<InputDevices> devices = nullptr);
    ~GameView() override;  // "END" into a recording, then the application, then the generated records

    // The modal loop at the run's own video mode, on the toolkit's clock;
    // returns with the editor's video mode back. A recording that could not
    // be created says so and runs nothing.
    void run() override;
    bool cycle(int screen_x, int screen_y) override;  // test_step; false ends the run
    bool event(const SDL_Event& event) override;      // queue_key_event; always true
    void content_size(int*, int*) override {}
    void draw_content(SDL_Surface*, int, int, int, int) override {}

    // Steps shared with the debugging view
    // A player of the running game; without an interface it gets a game
    // window of the viewport's size following its character. Null (and no
    // window) when the game makes no character of that type.
    ObjectInstance* add_test_player(Interface* interface, Room* room, const char* type_name,
                                    const char* player_name, SDL_Rect rect, float zoom);
    void read_replay_header(const char* file_name, Game* definition);
    void write_replay_header(const char* file_name, Game* definition, const List<Player>& players);
    bool test_step();
    void queue_key_event(const SDL_Event& event);
    // False when no video mode could be had.
    bool set_test_video_mode();
    void restore_editor_video_mode();
    // Run by the loop after every step that did not end the run.
    virtual void after_step() {}

    // A frame: black, the game, the overlays
    virtual void draw_run_frame(SDL_Surface* screen);
    void draw_overlays(SDL_Surface* screen);
    void draw_fps_line(SDL_Surface* screen);  // "FPS: steps/frames" at the top left

    std::unique_ptr<ApplicationInstance> application;
    GameInstance* game;  // the application's running game
    bool show_messages;
    bool show_fps;
    ReplayMode replay_mode;
    std::FILE* replay_file = nullptr;  // owned; read in LOAD, written in SAVE REPLAY
    bool save_failed = false;          // SAVE REPLAY whose file could not be created
    std::string replay_path;           // SAVE REPLAY: where the recording goes when it ends
    std::string replay_temp;           // SAVE REPLAY: the recording while it is written
    std::vector<std::unique_ptr<InputState>> input_records;  // input_count of them
    std::vector<InputState*> inputs;   // the records' addresses, as the game's cycle takes them
    int input_count = 0;
    PlayerWindows windows;  // the game windows of players without an interface

private:
    // count records; record 0 reads the devices handed to the constructor.
    void make_inputs(int count);

    std::unique_ptr<InputDevices> key_source;  // until record 0 takes it; null: SDL's
};

// Shared with the network views
// The fixed 40 ms step of the test-run loops on the toolkit's clock: true
// when one is due since *last; it is then counted in the run statistics
// and *last moves on by 40 ms, or to now when more than 8 steps behind.
bool take_run_step(Uint32* last);
// The run's video mode after a restart of the video subsystem: width by
// height with the extra video-mode flags, full screen while the editor's
// flag says so. False when no mode could be had (no screen is left then).
bool set_run_video_mode(int width, int height);
// The editor's own mode again after a run.
void restore_editor_screen();
// The statistics overlay from y 10 down: the active maps, a line per
// running map with its rooms, a line per character.
void draw_run_statistics(SDL_Surface* screen, const GameInstance& game, TTF_Font* font);

}  // namespace qrv2
