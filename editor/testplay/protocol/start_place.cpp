/*
 * Resolves a start map by name and a start room by grid position, each by linear search that
 * returns the first match or null. The map found by map_named is what room_placed_at then
 * searches.
 */
#include "editor/testplay/protocol/start_place.h"

#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/Room.h"

namespace qrv2 {

Map* map_named(const Game& game, const char* name)
{
    for (int i = 0; i < game.maps.length(); ++i)
        if (game.maps.at(i)->has_name(name)) return game.maps.at(i);
    return nullptr;
}

Room* room_placed_at(const Map& map, int column, int row)
{
    for (int i = 0; i < map.rooms.length(); ++i) {
        Room* room = map.rooms.at(i);
        // Only the room's own top-left position is compared, so a room that merely covers the cell
        // is not found.
        if (room->pos_x() == column && room->pos_y() == row) return room;
    }
    return nullptr;
}

}  // namespace qrv2
