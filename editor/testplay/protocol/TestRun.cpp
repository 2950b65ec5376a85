/*
 * Builds and steps one test run. The constructor makes the application and then does one of two
 * things. When playing back, it reads a replay header, which places the recorded players and makes
 * as many input records as the header counts. Otherwise it places the given players, makes one
 * record that reads the devices and, when recording, writes the header. test_step runs one cycle
 * at a time, filling the records from the replay file or by polling and key presses, and appends
 * each live cycle to the recording. The destructor finishes the recording and ends the application
 * before the records and windows.
 */
#include "editor/testplay/protocol/TestRun.h"

#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/replay_file.h"
#include "editor/testplay/protocol/start_place.h"
#include "foundation/paths.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"

#include <string>

namespace qrv2 {

namespace {

// Copies the eight key codes in order: left, right, up, down, then fire 1 to 4. keys[0] lands in
// key_left and keys[7] in key_fire4.
void set_keys(ObjectInstance* character, const int keys[8])
{
    int* fields[8] = {&character->key_left,  &character->key_right, &character->key_up,
                      &character->key_down,  &character->key_fire1, &character->key_fire2,
                      &character->key_fire3, &character->key_fire4};
    for (int i = 0; i < 8; i++) *fields[i] = keys[i];
}

// Linear scan: the first interface whose name matches wins, and null comes back when none does.
Interface* find_interface(Game* definition, const std::string& name)
{
    for (int i = 0; i < definition->interfaces.length(); i++) {
        Interface* interface = definition->interfaces.at(i);
        if (interface->has_name(name.c_str())) return interface;
    }
    return nullptr;
}

}  // namespace

// game is read from application in the initializer list. That works because application is
// declared first and so is built first.
TestRun::TestRun(Game* definition, ReplayMode mode, const char* replay_file_name,
                 const List<Player>& players, std::unique_ptr<InputDevices> devices)
    : application(new ApplicationInstance(definition)),
      game(application->game.get()),
      replay_mode(mode),
      key_source(std::move(devices))
{
    // A replay header brings its own players and records, so the players list is not read at all
    // here.
    if (replay_mode == ReplayMode::LOAD_REPLAY) {
        read_replay_header(replay_file_name, definition);
        return;
    }
    for (int i = 0; i < players.length(); i++) {
        const Player& player = *players.at(i);
        if (!is_recordable(&player)) continue;
        SDL_Rect rect{player.x, player.y, player.w, player.h};
        ObjectInstance* character = add_test_player(player.interface, player.room,
                                                    player.avatar->name, player.name, rect,
                                                    player.zoom);
        // A player the game made no character for gets no keys; the remaining players are still
        // placed.
        if (character) set_keys(character, player.keys);
    }
    // Live play and recording use one record, which reads the devices. The header is written only
    // after the players are placed.
    make_inputs(1);
    if (replay_mode == ReplayMode::SAVE_REPLAY)
        write_replay_header(replay_file_name, definition, players);
}

TestRun::~TestRun()
{
    // finish_replay takes the released handle, so the reset below closes nothing. A failed save
    // left replay_file null, and this step is skipped.
    if (replay_file && replay_mode == ReplayMode::SAVE_REPLAY)
        finish_replay(replay_file.release(), replay_temp, replay_path.c_str());
    replay_file.reset();
    // Members are destroyed in reverse declaration order, which would end the application last.
    // Resetting it here ends it before the input records and the game windows.
    application.reset();
}

void TestRun::make_inputs(int count)
{
    // Only record 0 takes key_source, and only while it is still held; after the move it is null.
    // A count of 0 makes no records, and test_step then ends the run at once.
    input_count = count;
    for (int i = 0; i < count; i++) {
        input_records.push_back(i == 0 && key_source
                                    ? std::make_unique<InputState>(std::move(key_source))
                                    : std::make_unique<InputState>());
        // The records live behind unique_ptr, so the addresses kept in inputs stay valid as
        // input_records grows.
        inputs.push_back(input_records.back().get());
    }
}

ObjectInstance* TestRun::add_test_player(Interface* interface, Room* room,
                                         const char* type_name, const char* player_name,
                                         SDL_Rect rect, float zoom)
{
    return windows.add_player(*game, interface, room, type_name, player_name, rect, zoom, 0);
}

void TestRun::read_replay_header(const char* file_name, Game* definition)
{
    // A FIFO is never waited on, nor a device read without end.
    replay_file.reset(open_regular_file(file_name));
    // The refusal is set before each step that can fail, so every early return leaves the matching
    // reason. Only reaching the end clears it.
    replay_refusal = ReplayRefusal::UNREADABLE;
    if (!replay_file) return;
    replay_refusal = read_replay_identity(replay_file.get(), *definition);
    if (replay_refusal != ReplayRefusal::NONE) return;
    int players = 0, records = 0;
    if (!read_replay_counts(replay_file.get(), &players, &records)) {
        replay_refusal = ReplayRefusal::UNREADABLE;
        return;
    }
    make_inputs(records);
    // A stop in the players leaves the file before a cycle marker: the run
    // ends at its first step, and is told why as for the lines above.
    for (int i = 0; i < players; i++) {
        ReplayPlayer block;
        replay_refusal = ReplayRefusal::UNREADABLE;
        if (!read_replay_player(replay_file.get(), &block)) return;
        // A block names its start map and a room by grid position. A missing map leaves room null,
        // which refuses the header as NO_PLACE.
        Map* map = map_named(*definition, block.map.c_str());
        Room* room = map ? room_placed_at(*map, block.room_x, block.room_y) : nullptr;
        Interface* interface = block.has_interface ? find_interface(definition, block.interface)
                                                   : nullptr;
        replay_refusal = ReplayRefusal::NO_PLACE;
        // An interface is required only when the block says it has one. A block without one is
        // placed with a null interface.
        if (!room || (block.has_interface && !interface)) return;
        SDL_Rect rect{Sint16(block.x), Sint16(block.y), Uint16(block.w), Uint16(block.h)};
        ObjectInstance* character = add_test_player(interface, room, block.avatar.c_str(),
                                                    block.name.c_str(), rect, block.zoom);
        // The key line is read past even without a character, so that the
        // next block starts where it should.
        int keys[8] = {};
        bool keys_read = read_replay_keys(replay_file.get(), keys);
        if (character) set_keys(character, keys);
        replay_refusal = ReplayRefusal::UNREADABLE;
        if (!keys_read) return;
    }
    replay_refusal = ReplayRefusal::NONE;
}

void TestRun::write_replay_header(const char* file_name, Game* definition,
                                  const List<Player>& players)
{
    // The final path is kept even when opening fails. The open call fills replay_temp, and the
    // destructor hands both names to finish_replay.
    replay_path = file_name;
    replay_file.reset(open_replay_for_writing(file_name, &replay_temp));
    // On failure replay_file stays null, so test_step writes no cycles and the destructor finishes
    // nothing; save_failed lets the caller say why.
    if (!replay_file) {
        save_failed = true;
        return;
    }
    write_local_replay_header(replay_file.get(), *definition, players);
}

bool TestRun::test_step()
{
    bool result = true;
    if (replay_mode == ReplayMode::LOAD_REPLAY) {
        // A header refused before the counts leaves no records and ends the run here. One refused
        // later leaves the file where the cycle read below fails.
        if (input_count == 0 || !replay_file) return false;
        // A record that does not read ends the play-back before its cycle.
        if (!read_replay_cycle(replay_file.get(), inputs.data(), input_count)) return false;
        if (game) {
            result = game->cycle(inputs.data(), 1);
            application->cycles++;
        }
    } else {
        // Only record 0 is polled live; its events come from take_key_down.
        inputs[0]->poll();
        if (game) {
            result = game->cycle(inputs.data(), 1);
            application->cycles++;
        }
        // The cycle is written after the game ran it, from the same records the game saw.
        if (replay_mode == ReplayMode::SAVE_REPLAY && replay_file)
            write_replay_cycle(replay_file.get(), inputs.data(), input_count);
    }
    // Every path that reaches here clears the events, so each key press feeds one cycle and is
    // recorded once.
    for (int i = 0; i < input_count; i++) inputs[i]->events.clear();
    return result;
}

void TestRun::take_key_down(const SDL_keysym& key)
{
    // While playing back, the replay supplies the events, so key presses are dropped. They are
    // also dropped when there is no record to hold them.
    if (replay_mode == ReplayMode::LOAD_REPLAY || input_count == 0) return;
    inputs[0]->events.append(new InputEvent(key));
}

}  // namespace qrv2
