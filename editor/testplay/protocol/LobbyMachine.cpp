/*
 * Carries the lobby work that server and client share. It turns a player into the fixed-size block
 * the protocol sends, and queues a computer's introduction on a connection's sender: a name
 * message, one block per player with an interface message after it when the player has one, then
 * an end marker. It also turns received blocks back into players of this game by looking up maps,
 * rooms, interfaces and avatar types by name, so any failed lookup becomes a PlayerFault. Each
 * message taken restarts the waiting allowance, which is measured from ui_ticks.
 */
#include "editor/testplay/protocol/LobbyMachine.h"

#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/start_place.h"
#include "foundation/clock.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"

#include <cstring>

namespace qrv2 {

const char* const network_finalized = "Network connection finalized";
const char* const network_finalized_map_error = "Network connection finalized: Map error";
const char* const network_not_initialized = "Cannot initialize network";

namespace {

// The last one of that name, as the launcher's list may hold equal names.
ObjectType* avatar_named(const List<ObjectType>& types, const char* name)
{
    ObjectType* found = nullptr;
    for (int i = 0; i < types.length(); ++i)
        if (types.at(i)->has_name(name)) found = types.at(i);
    return found;
}

void copy_name(char* out, const char* text)
{
    // A null text becomes an empty field, so a player without an avatar or map sends an empty
    // name; snprintf cuts a longer text to fit name_field_size.
    std::snprintf(out, name_field_size, "%s", text ? text : "");
}

}  // namespace

PlayerBlock player_block_of(const Player& player)
{
    PlayerBlock block;
    // A player id of -1, held while no network runs, wraps to 65535 here.
    block.id = static_cast<std::uint16_t>(player.id);
    copy_name(block.name, player.name);
    copy_name(block.avatar, player.avatar ? player.avatar->name : nullptr);
    for (int k = 0; k < 8; ++k) block.keys[k] = static_cast<std::uint16_t>(player.keys[k]);
    copy_name(block.map, player.map ? player.map->name : nullptr);
    // Rooms off the grid travel as what their negative numbers wrap to and
    // are not found again: the receiver reports the map error.
    block.column = static_cast<std::uint16_t>(player.room ? player.room->pos_x() : 0);
    block.row = static_cast<std::uint16_t>(player.room ? player.room->pos_y() : 0);
    return block;
}

LobbyMachine::LobbyMachine(Network* session, const List<ObjectType>* types)
    : network(session), avatar_types(types)
{
}

int LobbyMachine::timeout_left() const
{
    // Both sides become int so the result can go negative: with timeout 1000 and 1200 ms elapsed
    // it gives -200.
    return static_cast<int>(timeout) - static_cast<int>(ui_ticks() - timeout_start);
}

void LobbyMachine::restart_allowance() { timeout_start = ui_ticks(); }

// Only strictly more than timeout counts as over, so a check exactly 1000 ms after the restart
// still falls within the default allowance.
bool LobbyMachine::allowance_over() const { return ui_ticks() - timeout_start > timeout; }

bool LobbyMachine::fail(const char* text)
{
    // Keeps the text for failure() and returns false, so a step can end with return fail(...).
    reason = text;
    return false;
}

bool LobbyMachine::send_name(TCPsocket socket, MessageSender& out, MessageType type, int id,
                             const char* name)
{
    std::uint8_t field[name_field_size];
    write_name_field(name, field);
    return out.send_message(socket, {type, static_cast<std::uint16_t>(id)}, field, sizeof field);
}

bool LobbyMachine::send_player(TCPsocket socket, MessageSender& out, int owner_id,
                               const Player& player)
{
    std::uint8_t block[player_block_size];
    encode_player_block(player_block_of(player), block);
    // The block and the interface message go into one buffer and are handed to the sender in one
    // call, block first.
    std::vector<std::uint8_t> bytes;
    append_message(&bytes, {MSG_PLAYER_DATA, static_cast<std::uint16_t>(owner_id)}, block,
                   sizeof block);
    if (player.interface) {
        std::uint8_t named[player_interface_size];
        // The header carries the owner's id, while this payload carries the player's own id;
        // take_interface uses both to find the player.
        encode_player_interface(static_cast<std::uint16_t>(player.id), player.interface->name,
                                named);
        append_message(&bytes, {MSG_PLAYER_INTERFACE, static_cast<std::uint16_t>(owner_id)}, named,
                       sizeof named);
    }
    return out.send_bytes(socket, bytes);
}

bool LobbyMachine::send_computer(TCPsocket socket, MessageSender& out, const Computer& computer)
{
    // The messages of a computer stop at the first send that fails, and later players and the end
    // marker are then not queued.
    if (!send_name(socket, out, MSG_COMPUTER_NAME, computer.id, computer.name)) return false;
    for (int i = 0; i < computer.players.length(); ++i)
        if (!send_player(socket, out, computer.id, *computer.players.at(i))) return false;
    return send_plain(socket, out, MSG_COMPUTER_DATA_END, computer.id);
}

bool LobbyMachine::send_plain(TCPsocket socket, MessageSender& out, MessageType type, int argument)
{
    return out.send_message(socket, {type, static_cast<std::uint16_t>(argument)});
}

PlayerFault LobbyMachine::take_player(int owner_id, const std::vector<std::uint8_t>& bytes,
                                      bool update_known)
{
    Computer* owner = network->find_computer(owner_id);
    if (!owner) return PlayerFault::UNKNOWN_COMPUTER;
    PlayerBlock block = decode_player_block(bytes.data());
    Player* known = network->find_player(block.id);
    // A known id anywhere in the network counts, not only on this owner. With update_known that
    // player is rewritten in place even if another computer holds it.
    if (known && !update_known) return PlayerFault::DUPLICATE;

    // A player that could not be created would stop the session's start on
    // this computer alone.
    Map* map = map_named(*network->game, block.map);
    Room* room = map ? room_placed_at(*map, block.column, block.row) : nullptr;
    ObjectType* avatar = avatar_types ? avatar_named(*avatar_types, block.avatar) : nullptr;
    // All lookups finish before anything changes, so a MAP_ERROR leaves a known player as it was
    // and creates no new one.
    if (!room || !avatar) return PlayerFault::MAP_ERROR;

    Player* player = known ? known : new Player{};
    player->id = block.id;
    player->avatar = avatar;
    std::memcpy(player->name, block.name, sizeof player->name);
    for (int k = 0; k < 8; ++k) player->keys[k] = block.keys[k];
    player->room = room;
    player->map = map;
    // The block carries no interface or viewport, so an update clears them as well. The interface
    // comes back only through a later interface message.
    player->interface = nullptr;
    player->x = player->y = 0;
    player->w = player->h = 0;
    player->zoom = 1.0f;
    // Only a new player joins the owner, which then owns it; a known one stays where it is.
    if (!known) owner->players.append(player);
    restart_allowance();
    return PlayerFault::NONE;
}

PlayerFault LobbyMachine::take_interface(int owner_id, const std::vector<std::uint8_t>& payload)
{
    Computer* owner = network->find_computer(owner_id);
    std::uint16_t player_id = 0;
    char name[name_field_size];
    decode_player_interface(payload.data(), &player_id, name);
    Player* player = owner ? owner->find_player(player_id) : nullptr;
    // A missing owner and a player the owner does not hold both report UNKNOWN_COMPUTER.
    if (!player) return PlayerFault::UNKNOWN_COMPUTER;
    Interface* found = nullptr;
    // The first interface of that name wins, whereas avatar_named keeps the last matching type.
    for (int i = 0; i < network->game->interfaces.length() && !found; ++i)
        if (network->game->interfaces.at(i)->has_name(name)) found = network->game->interfaces.at(i);
    if (!found) return PlayerFault::MAP_ERROR;
    player->interface = found;
    restart_allowance();
    return PlayerFault::NONE;
}

}  // namespace qrv2
