// A running game of one map with one placed room, active in its running
// map, built by hand so that a test can put objects straight into it.
#pragma once

#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "tests/model/records/world_fixture.h"

#include <gtest/gtest.h>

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

    // A type of the game whose collision kind is CHARACTER, the kind players
    // are built of.
    ObjectType* add_character_type(const char* name)
    {
        ObjectType* type = add_type(game, name, add_tile(game, 0));
        type->kind = ObjectKind::CHARACTER;
        type->collision_kind = CollisionKind::CHARACTER;
        return type;
    }

    // A top-level object of type standing at x, y in plane p of the room,
    // cycled unless passive.
    ObjectInstance* add_object(ObjectType* type, int x, int y, int p = 0)
    {
        auto* object = new ObjectInstance(x, y, -1, type, running_room, nullptr);
        running_room->objects[p].append(object);
        if (!object->is_passive()) running_room->cycled[p].append(object);
        return object;
    }

    // Takes a top-level object out of the room and deletes it, as the room
    // does with a terminated one.
    void remove(ObjectInstance* object)
    {
        running_room->remove_object(object);
        delete_object(object);
    }

    Game game;
    Map* map;
    Room* room;
    GameInstance running{&game};  // after game, so that it goes first
    MapInstance* running_map;
    RoomInstance* running_room;
};

// A holder's own variables by name (the game's, an interface's, the
// application's ...): the variable called name takes an integer, a text and
// an object in turn; an unknown name reads as NONE, stores nothing, and
// setting it creates no variable.
template <class Holder>
void expect_own_variables(Holder& holder, const List<Variable>& own, const char* name,
                          ObjectInstance* object)
{
    int number = -1;
    const char* text = nullptr;
    ObjectInstance* found = nullptr;
    holder.set_int_variable(name, 9);
    EXPECT_EQ(holder.get_variable(name, &number, &text, &found), ValueType::INTEGER);
    EXPECT_EQ(number, 9);
    holder.set_string_variable(name, "won");
    EXPECT_EQ(holder.get_variable(name, &number, &text, &found), ValueType::STRING);
    EXPECT_STREQ(text, "won");
    holder.set_object_variable(name, object);
    EXPECT_EQ(holder.get_variable(name, &number, &text, &found), ValueType::OBJECT);
    EXPECT_EQ(found, object);

    int count = own.length();
    holder.set_int_variable("missing", 1);
    holder.set_string_variable("missing", "x");
    holder.set_object_variable("missing", object);
    number = -1;
    EXPECT_EQ(holder.get_variable("missing", &number, &text, &found), ValueType::NONE);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(own.length(), count);
}

// Whether the script interpreter runs actions and values: tests of scripted
// behaviour skip while it is not there.
inline bool interpreter_runs()
{
    Game game;
    game.game_variables.append(new Variable("probe", 0));
    GameInstance running(&game);
    ExecutionContext context;
    context.game = &running;
    running_copy(*tree<Action>("SET VARIABLE 3 probe = INTEGER 1"))->execute(context);
    int probe = 0;
    running.get_variable("probe", &probe, nullptr, nullptr);
    return probe == 1;
}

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
