#include "editor/testplay/protocol/NetworkGameSession.h"

#include "editor/testplay/protocol/Network.h"
#include "model/records/ObjectType.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/world_hash.h"

#include <algorithm>
#include <vector>

namespace qrv2 {

NetworkGameSession::NetworkGameSession(Network* session, int mode, const char* replay_file_name,
                                       std::unique_ptr<InputDevices> keys)
    : InputSynchronizer(session, mode, replay_file_name, std::move(keys)),
      game_instance(std::make_unique<GameInstance>(session->game))
{
    started = add_players();
}

NetworkGameSession::~NetworkGameSession() = default;

bool NetworkGameSession::add_players()
{
    // The server's list and a client's list hold the computers in different
    // orders; ids give every computer the same one. Each player reads the
    // record of its computer's slot.
    std::vector<Computer*> computers;
    for (int i = 0; i < network->computers.length(); ++i) computers.push_back(network->computers.at(i));
    if (network->server && !network->computers.contains(network->server))
        computers.push_back(network->server);
    std::stable_sort(computers.begin(), computers.end(),
                     [](const Computer* a, const Computer* b) { return a->id < b->id; });
    for (Computer* computer : computers) {
        std::vector<Player*> players;
        for (int i = 0; i < computer->players.length(); ++i) players.push_back(computer->players.at(i));
        std::stable_sort(players.begin(), players.end(),
                         [](const Player* a, const Player* b) { return a->id < b->id; });
        for (Player* player : players) {
            // The runtime would fall back to another CHARACTER type; every
            // computer must build the same world, so none is guessed here.
            if (!player->avatar || !player->room) {
                start_error = std::string("player \"") + player->name +
                              "\" has no avatar type or start room on this computer";
                return false;
            }
            // Every computer runs every player's interface, so that what
            // their scripts do to the shared world happens everywhere; only
            // this computer's players have a viewport to show it. Those
            // without an interface see their character in a game window of
            // their own, which lives in the viewports, outside the shared
            // world.
            SDL_Rect rect{player->x, player->y, player->w, player->h};
            if (computer != network->local) rect = SDL_Rect{0, 0, 0, 0};
            ObjectInstance* character = windows.add_player(
                *game_instance, player->interface, player->room,
                player->avatar->name ? player->avatar->name : "", player->name, rect,
                player->zoom, slot_of(computer->id));
            if (!character) {
                start_error = std::string("player \"") + player->name + "\" cannot be placed";
                return false;
            }
            int* slots[8] = {&character->key_left,  &character->key_right, &character->key_up,
                             &character->key_down,  &character->key_fire1, &character->key_fire2,
                             &character->key_fire3, &character->key_fire4};
            for (int k = 0; k < 8; ++k) *slots[k] = player->keys[k];
        }
    }
    return true;
}

bool NetworkGameSession::local_cycle(InputState* const*, int, int) { return true; }

bool NetworkGameSession::run_cycle(InputState* const* records, int count, int)
{
    if (!started) return true;
    game_instance->cycle(records, count);
    // Without an application nothing else frees the texts of the step.
    game_instance->step_texts().clear();
    if (hash_log)
        std::fprintf(hash_log.get(), "%llu\n", static_cast<unsigned long long>(
                                             world_hash(*game_instance, WorldHashScope::SHARED_WORLD)));
    return true;
}

bool NetworkGameSession::log_hashes(const char* file_name)
{
    hash_log.reset(std::fopen(file_name, "w"));
    return hash_log != nullptr;
}

}  // namespace qrv2
