// A running game of one map with one placed room, active in its running
// map, built by hand so that a test can put objects straight into it.
#pragma once

#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/RoomInstance.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "tests/model/records/world_fixture.h"

#include <initializer_list>
#include <string>
#include <vector>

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

// A LOOP animation showing the tiles in turn, one cycle each; no tiles make
// an animation of kind NONE, which shows nothing (-2).
inline Animation* loop_animation(const std::vector<int>& tiles)
{
    auto* animation = new Animation;
    animation->kind = tiles.size() ? AnimationKind::LOOP : AnimationKind::NONE;
    animation->period = 1;
    for (int tile : tiles) {
        auto* frame = new AnimationFrame;
        frame->tile = tile;
        animation->frames.append(frame);
    }
    return animation;
}

// Gives a one-frame type count frames in all, each showing its first tile.
inline void add_frames(ObjectType* type, int count)
{
    type->frame_count = count;
    type->frame_tiles.resize(count, type->frame_tiles[0]);
    type->hot_spot_x.resize(count, type->hot_spot_x[0]);
    type->hot_spot_y.resize(count, type->hot_spot_y[0]);
    type->hot_spot_count.resize(count, type->hot_spot_count[0]);
}

// Appends a user state whose part p shows animations[p] (parts beyond the
// list have none) and whose script reads from script (a text form).
inline void add_user_state(ObjectType* type, std::initializer_list<Animation*> animations,
                           const std::string& script = "NONE")
{
    auto it = animations.begin();
    for (int p = 0; p < ObjectType::MAX_PARTS; ++p)
        type->user_state_animations[p].push_back(it != animations.end() ? *it++ : nullptr);
    type->user_state_scripts.push_back(tree<Action>(script).release());
    type->user_state_names.push_back(copy_text("state"));
    ++type->user_state_count;
}

// Appends a special state (event) of one animated part.
inline void add_special_state(ObjectType* type, int priority, bool exclusive,
                              Animation* animation, const std::string& condition = "FALSE",
                              const std::string& script = "NONE")
{
    for (int p = 0; p < ObjectType::MAX_PARTS; ++p)
        type->special_state_animations[p].push_back(p == 0 ? animation : nullptr);
    type->special_state_scripts.push_back(tree<Action>(script).release());
    type->special_state_conditions.push_back(tree<Condition>(condition).release());
    type->special_state_exclusive.push_back(exclusive);
    type->special_state_priorities.push_back(priority);
    type->special_state_names.push_back(copy_text("event"));
    ++type->special_state_count;
}

}  // namespace qrv2::test
