// A running game of one map with one placed room, active in its running
// map, built by hand so that a test can put objects straight into it.
#pragma once

#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/RoomInstance.h"
#include "tests/model/records/world_fixture.h"

namespace qrv2::test {

struct RunningWorld {
    RunningWorld()
    {
        map = new Map("map", &game);
        game.maps.append(map);
        room = new Room(map, 4, 4);
        room->grid_x = 2;
        room->grid_y = 1;
        map->rooms.append(room);
        running_map = new MapInstance(map, &running);
        running.maps.append(running_map);
        running_room = new RoomInstance(room, running_map, &running);
        running_map->active_rooms.append(running_room);
    }

    Game game;
    Map* map;
    Room* room;
    GameInstance running{&game};  // after game, so that it goes first
    MapInstance* running_map;
    RoomInstance* running_room;
};

}  // namespace qrv2::test
