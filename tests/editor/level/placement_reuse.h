// Address reuse on demand: an optimised build hands a deleted placement's
// memory to the next one made at once, which the sanitised test build never
// does.
#pragma once

#include "model/records/ObjectPlacement.h"

#include <new>

namespace qrv2::test {

// Deletes placed and makes a new placement of the same type, game, room and
// interface at (x, y) in its memory, with a new id; the list that held the
// deleted one now holds the newcomer.
inline ObjectPlacement* remake_in_place(ObjectPlacement* placed, int x, int y)
{
    ObjectType* type = placed->type;
    Game* game = placed->game;
    Room* room = placed->room;
    Interface* ui = placed->interface;
    placed->~ObjectPlacement();
    return ::new (placed) ObjectPlacement(x, y, type, game, room, ui);
}

}  // namespace qrv2::test
