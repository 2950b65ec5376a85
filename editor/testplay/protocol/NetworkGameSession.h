// A network session that runs the game: every agreed cycle steps a running
// game built from the network's game, the same on every computer.
#pragma once

#include "editor/testplay/protocol/InputSynchronizer.h"
#include "editor/testplay/protocol/PlayerWindows.h"
#include "foundation/FilePtr.h"

#include <memory>
#include <string>

namespace qrv2 {

class GameInstance;

// Owns its running game, which has no running application: no sound, no
// music, the cycle counter at 0, and random numbers from the game's own
// generator, seeded with 0 on every computer.
class NetworkGameSession : public InputSynchronizer {
public:
    // Adds every player of the session, by computer id and then player id
    // (one order on every computer), each reading its computer's record,
    // with its interface on every computer and its viewport on its own. A
    // player without an avatar type or start room here stops the start:
    // is_started() is false and error() says why.
    NetworkGameSession(Network* network, int replay_mode, const char* replay_file_name,
                       std::unique_ptr<InputDevices> keys = nullptr);
    ~NetworkGameSession() override;

    bool local_cycle(InputState* const* records, int count, int cycle) override;  // true
    // Steps the game with the records (before the start stopped: nothing).
    bool run_cycle(InputState* const* records, int count, int cycle) override;

    bool is_started() const { return started; }
    const std::string& error() const { return start_error; }
    // Debug: after every cycle the hash of the shared world goes to the file
    // as a decimal line; false when it does not open.
    bool log_hashes(const char* file_name);

    PlayerWindows windows;  // of this computer's players; outlives the game
    std::unique_ptr<GameInstance> game_instance;

private:
    bool add_players();

    bool started = false;
    std::string start_error;
    FilePtr hash_log;  // open while logging
};

}  // namespace qrv2
