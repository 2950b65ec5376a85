// The pieces that the room, map, interface, placement and game records share:
// keyed count lines, lists of variables and the planes of placements.
#pragma once

#include "foundation/List.h"

#include <cstdio>

namespace qrv2 {

class Game;
class Interface;
class ObjectPlacement;
class Room;
class TilePlacement;
class Variable;

// A key word (read whole and never compared: fields are known by their place
// alone) and the number after it.
bool read_keyed(std::FILE* file, int* number);

// "KEY count" (or the bare count when key is null), then each variable's
// record in list order; false when a name would not read back.
bool save_variables(std::FILE* file, const char* key, const List<Variable>& variables);
// Clears variables and reads count records into it (none for a negative
// count). False as soon as one does not read; it stays appended as read.
bool load_variables(std::FILE* file, int count, List<Variable>& variables);

// Planes 0 to plane_count - 1 of a room or interface: per plane the tile
// count and records, then the object count and records; false when a
// placement's variable name would not read back.
bool save_planes(std::FILE* file, const Game* game, int plane_count,
                 const List<TilePlacement>* tiles, const List<ObjectPlacement>* objects);
// Reads plane_count planes (at most the 16 lists given), each list cleared
// first; object placements take game, room and interface. False when a
// count or a placement does not read.
bool load_planes(std::FILE* file, Game* game, int plane_count, List<TilePlacement>* tiles,
                 List<ObjectPlacement>* objects, Room* room, Interface* interface);
// Appends copies of all sixteen planes' placements; the object copies take
// room and interface as theirs.
void copy_planes(const List<TilePlacement>* from_tiles, const List<ObjectPlacement>* from_objects,
                 List<TilePlacement>* tiles, List<ObjectPlacement>* objects, Room* room,
                 Interface* interface);

}  // namespace qrv2
