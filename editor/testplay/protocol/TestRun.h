// One local test run without its window: the running application whose game
// alone is stepped, the input records, and the replay file the run plays back
// or records. The game views show it; the replay fuzz target drives it.
#pragma once

#include "editor/testplay/protocol/PlayerWindows.h"
#include "editor/testplay/protocol/replay_file.h"
#include "foundation/FilePtr.h"
#include "foundation/List.h"
#include "runtime/InputState.h"

#include <SDL/SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

class ApplicationInstance;
class Game;
class GameInstance;
class Interface;
class ObjectInstance;
class Room;
struct Player;

// Where the keys and the recording come from.
enum class ReplayMode : int { NORMAL = 0, LOAD_REPLAY = 1, SAVE_REPLAY = 2 };

// Owns the application, the input records, the replay file and the game
// windows it generates.
class TestRun {
public:
    // players is only read. replay_file_name is the file to read in LOAD
    // REPLAY and to write in SAVE REPLAY. devices, when given, is where
    // input record 0 reads the keys (the SDL keyboard and joysticks
    // otherwise).
    TestRun(Game* definition, ReplayMode replay_mode, const char* replay_file_name,
            const List<Player>& players, std::unique_ptr<InputDevices> devices = nullptr);
    ~TestRun();  // "END" into a recording, then the application, then the generated records
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    // A player of the running game; without an interface it gets a game
    // window of the viewport's size following its character. Null (and no
    // window) when the game makes no character of that type.
    ObjectInstance* add_test_player(Interface* interface, Room* room, const char* type_name,
                                    const char* player_name, SDL_Rect rect, float zoom);
    void read_replay_header(const char* file_name, Game* definition);
    void write_replay_header(const char* file_name, Game* definition, const List<Player>& players);
    // One step of input, game cycle and replay; false ends the run.
    bool test_step();
    // A key press joins input record 0's next cycle (none while playing back).
    void take_key_down(const SDL_keysym& key);

    std::unique_ptr<ApplicationInstance> application;
    GameInstance* game;  // the application's running game
    ReplayMode replay_mode;
    FilePtr replay_file;       // read in LOAD, written in SAVE REPLAY
    bool save_failed = false;  // SAVE REPLAY whose file could not be created
    // LOAD REPLAY whose file the header reading refused: the run then ends
    // at its first step, and whoever started it says why.
    ReplayRefusal replay_refusal = ReplayRefusal::NONE;
    std::string replay_path;   // SAVE REPLAY: where the recording goes when it ends
    std::string replay_temp;   // SAVE REPLAY: the recording while it is written
    std::vector<std::unique_ptr<InputState>> input_records;  // input_count of them
    std::vector<InputState*> inputs;  // the records' addresses, as the game's cycle takes them
    int input_count = 0;
    PlayerWindows windows;  // the game windows of players without an interface

private:
    // count records; record 0 reads the devices handed to the constructor.
    void make_inputs(int count);

    std::unique_ptr<InputDevices> key_source;  // until record 0 takes it; null: SDL's
};

}  // namespace qrv2
