// Where a player starts, as a replay header and a player message name it:
// a map by its name and a room by its position on that map's grid. The
// replay reader and the lobby resolve it the same way.
#pragma once

namespace qrv2 {

class Game;
class Map;
class Room;

// The first map of game with that name; null when none
Map* map_named(const Game& game, const char* name);

// The first room of map whose top left grid cell is (column, row); null when
// none. Unlike Map::room_at, a cell the room merely covers does not count.
Room* room_placed_at(const Map& map, int column, int row);

}  // namespace qrv2
