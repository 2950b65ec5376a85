// A game built in code for the test-play tests: one map of one room, a
// CHARACTER type that the controller moves by its keys, a second type that
// is no character, and a game script that draws a random number every cycle,
// so that two runs only hash alike when they see the same input.
#pragma once

#include "editor/testplay/protocol/Network.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/InputState.h"
#include "tests/model/records/world_fixture.h"
#include "tests/model/script/script_fixture.h"
#include "tests/runtime/running_world.h"
#include "tests/support/HeldKeys.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace qrv2::test {

struct TestPlayGame : WorldRecords {
    TestPlayGame()
        : WorldRecords(WorldOptions().room_size(20, 12).at_grid(1, 2).map_named("level one"))
    {
        game.id_high = 0x12345678;
        game.id_low = 4000000000u;
        floor_type = add_type(game, "floor", tile_colliding_everywhere(game, 320, 16));
        floor_type->collision_kind = CollisionKind::SOLID;
        place_object(room, floor_type, 0, 176);
        hero = add_type(game, "hero", tile_colliding_everywhere(game, 16, 16), 8, 16);
        hero->kind = ObjectKind::CHARACTER;
        hero->collision_kind = CollisionKind::CHARACTER;
        hero->test_collision = true;
        hero->jump_on = true;
        hero->controllable = true;
        hero->walking_speed = 400;
        rock = add_type(game, "rock", tile_colliding_everywhere(game, 16, 16));
        panel = new Interface("panel \"one\"", &game);
        game.interfaces.append(panel);
        game.game_variables.append(new Variable("luck", 0));
        game.game_script = tree<Action>(
            "WHILE ( TRUE ) { SEQ ( SET VARIABLE 3 luck = RANDOM ( INTEGER 0 , INTEGER 100000 ) , "
            "PAUSE ( INTEGER 1 ) ) }");
    }

    // A player record as the launcher makes one: arrow keys, the start room,
    // the hero, a 200 by 150 viewport at 10, 20.
    Player* add_player(const char* name, ObjectType* avatar = nullptr)
    {
        auto* player = new Player{};
        player->id = -1;
        player->avatar = avatar ? avatar : hero;
        std::snprintf(player->name, sizeof player->name, "%s", name);
        const int keys[8] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_m, 0, 0};
        std::memcpy(player->keys, keys, sizeof keys);
        player->room = room;
        player->map = map;
        player->x = 10;
        player->y = 20;
        player->w = 200;
        player->h = 150;
        player->zoom = 1.0f;
        players.append(player);
        return player;
    }

    ObjectType* floor_type;
    ObjectType* hero;
    ObjectType* rock;
    Interface* panel;
    List<Player> players;  // owned
};

// The keys of a scripted player: held in a fixed irregular pattern, cycle
// by cycle.
inline void hold_keys_of_cycle(HeldKeys& keys, int cycle)
{
    std::vector<int> held;
    if (cycle % 7 < 4) held.push_back(SDLK_RIGHT);
    if (cycle % 11 >= 6) held.push_back(SDLK_LEFT);
    if (cycle % 9 == 2) held.push_back(SDLK_UP);
    keys.hold(held);
}

}  // namespace qrv2::test
