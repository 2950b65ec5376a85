// A small platform level for the character controller tests: one room of a
// game run by an application (so that sounds are queued), solid blocks,
// solid-surface platforms and ladders placed in the room, and one player
// character driven by keys held cycle by cycle.
#pragma once

#include "model/records/ObjectType.h"
#include "runtime/InputState.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "tests/runtime/running_world.h"
#include "tests/support/HeldKeys.h"

#include <SDL/SDL.h>

#include <initializer_list>
#include <memory>

namespace qrv2::test {

struct CharacterLevel : WorldRecords {
    static constexpr int LEFT = SDLK_LEFT;
    static constexpr int RIGHT = SDLK_RIGHT;
    static constexpr int UP = SDLK_UP;
    static constexpr int DOWN = SDLK_DOWN;

    // A room of w by h tiles at grid (2, 1), so that room and map pixels
    // differ; the hero is a 16 by 16 CHARACTER standing on its feet: its
    // position is the middle of its bottom edge.
    explicit CharacterLevel(int w = 20, int h = 12)
        : WorldRecords(WorldOptions().room_size(w, h))
    {
        hero = add_type(game, "hero", tile_colliding_everywhere(game, 16, 16), 8, 16);
        hero->kind = ObjectKind::CHARACTER;
        hero->collision_kind = CollisionKind::CHARACTER;
        hero->test_collision = true;
        hero->jump_on = true;
    }

    // A static block of w by h pixels of a collision kind, with its top left
    // corner at x, y of the room.
    void place(CollisionKind kind, int x, int y, int w, int h)
    {
        ObjectType* type = add_type(game, "block", tile_colliding_everywhere(game, w, h));
        type->collision_kind = kind;
        place_object(room, type, x, y);
    }
    void wall(int x, int y, int w, int h) { place(CollisionKind::SOLID, x, y, w, h); }
    void platform(int x, int y, int w, int h) { place(CollisionKind::SOLID_SFC, x, y, w, h); }
    void ladder(int x, int y, int h) { place(CollisionKind::LADDER, x, y, 16, h); }

    // Runs the level afresh, run by an application, with the hero standing
    // at x, y; input 0 drives it.
    ObjectInstance* start(int x, int y)
    {
        run = std::make_unique<WorldRun>(*this, true);
        application = run->application.get();
        running = &run->running;
        running_map = run->running_map;
        running_room = run->running_room;
        auto devices = std::make_unique<HeldKeys>();
        keyboard = devices.get();
        input = std::make_unique<InputState>(std::move(devices));
        character = add_character(x, y);
        return character;
    }
    // A player character: always cycled, as the game adds players.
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

    ObjectType* hero;
    std::unique_ptr<WorldRun> run;  // the current run, once started
    ApplicationInstance* application = nullptr;  // of the run
    GameInstance* running = nullptr;
    MapInstance* running_map = nullptr;
    RoomInstance* running_room = nullptr;
    HeldKeys* keyboard = nullptr;  // owned by input
    std::unique_ptr<InputState> input;
    ObjectInstance* character = nullptr;
};

}  // namespace qrv2::test
