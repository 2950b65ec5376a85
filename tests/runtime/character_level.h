// A small platform level for the character controller tests: one room of a
// running game with an application (so that sounds are queued), solid
// blocks, solid-surface platforms and ladders placed in the room, and one
// player character driven by keys held cycle by cycle.
#pragma once

#include "foundation/SurfacePtr.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InputState.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "tests/model/records/world_fixture.h"
#include "tests/support/HeldKeys.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace qrv2::test {

// A tile of w by h whose every pixel collides.
inline Tile* add_solid_tile(Game& game, int w, int h)
{
    Surface image(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    SDL_FillRect(image.get(), nullptr, 0xFF0000);
    auto* tile = new Tile(0, 0, w, h, image.get(), nullptr);
    tile->set_collision_mode(TileCollisionMode::FULL, image.get());
    game.tile_banks[0].append(tile);
    return tile;
}

struct CharacterLevel {
    static constexpr int LEFT = SDLK_LEFT;
    static constexpr int RIGHT = SDLK_RIGHT;
    static constexpr int UP = SDLK_UP;
    static constexpr int DOWN = SDLK_DOWN;

    // A room of w by h tiles at grid (2, 1), so that room and map pixels
    // differ; the hero is a 16 by 16 CHARACTER standing on its feet: its
    // position is the middle of its bottom edge.
    explicit CharacterLevel(int w = 20, int h = 12)
    {
        map = new Map("map", &game);
        game.maps.append(map);
        room = new Room(map, w, h);
        room->grid_x = 2;
        room->grid_y = 1;
        map->rooms.append(room);
        hero = add_type(game, "hero", add_solid_tile(game, 16, 16), 8, 16);
        hero->kind = ObjectKind::CHARACTER;
        hero->collision_kind = CollisionKind::CHARACTER;
        hero->test_collision = true;
        hero->jump_on = true;
    }

    // A static block of w by h pixels of a collision kind, with its top left
    // corner at x, y of the room.
    void place(CollisionKind kind, int x, int y, int w, int h)
    {
        ObjectType* type = add_type(game, "block", add_solid_tile(game, w, h));
        type->collision_kind = kind;
        room->object_placements[0].append(new ObjectPlacement(x, y, type, &game, room, nullptr));
    }
    void wall(int x, int y, int w, int h) { place(CollisionKind::SOLID, x, y, w, h); }
    void platform(int x, int y, int w, int h) { place(CollisionKind::SOLID_SFC, x, y, w, h); }
    void ladder(int x, int y, int h) { place(CollisionKind::LADDER, x, y, 16, h); }

    // Runs the level with the hero standing at x, y; input 0 drives it.
    ObjectInstance* start(int x, int y)
    {
        application = std::make_unique<ApplicationInstance>(&game);
        running = application->game.get();
        running_map = new MapInstance(map, running);
        running->maps.append(running_map);
        running_room = new RoomInstance(room, running_map, running);
        running_map->active_rooms.append(running_room);
        auto devices = std::make_unique<HeldKeys>();
        keyboard = devices.get();
        input = std::make_unique<InputState>(std::move(devices));
        character = add_character(x, y);
        return character;
    }
    ObjectInstance* add_character(int x, int y)
    {
        auto* added = new ObjectInstance(x, y, -1, hero, running_room, nullptr);
        added->input_index = 0;
        running_room->objects[0].append(added);
        running_room->cycled[0].append(added);
        return added;
    }

    // One game cycle of the room with exactly these keys held.
    template <class Codes = std::initializer_list<int>>
    void step(const Codes& held = {})
    {
        keyboard->hold(held);
        input->poll();
        InputState* inputs[] = {input.get()};
        running_room->cycle(inputs, 1);
    }

    Game game;  // first, so that it goes last
    Map* map;
    Room* room;
    ObjectType* hero;
    std::unique_ptr<ApplicationInstance> application;
    GameInstance* running = nullptr;
    MapInstance* running_map = nullptr;
    RoomInstance* running_room = nullptr;
    HeldKeys* keyboard = nullptr;  // owned by input
    std::unique_ptr<InputState> input;
    ObjectInstance* character = nullptr;
};

}  // namespace qrv2::test
