// The small worlds the runtime tests run in: one builder of a game of one
// map holding one room, with its running forms when asked, and the helpers
// that put objects, rooms and tiles into it as the runtime itself would.
#pragma once

#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "tests/model/records/world_fixture.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qrv2::test {

// How a world is built, set by chained calls:
// WorldOptions().room_size(20, 12).run_by_application(). The room stands at
// grid (2, 1) unless said, so that room and map pixels differ.
struct WorldOptions {
    WorldOptions& room_size(int w, int h)
    {
        room_w = w;
        room_h = h;
        return *this;
    }
    WorldOptions& at_grid(int x, int y)
    {
        grid_x = x;
        grid_y = y;
        return *this;
    }
    WorldOptions& run_by_application()
    {
        with_application = true;
        return *this;
    }
    WorldOptions& map_named(const char* name)
    {
        map_name = name;
        return *this;
    }

    int room_w = 4;  // tiles
    int room_h = 4;
    int grid_x = 2;
    int grid_y = 1;
    bool with_application = false;  // else the game runs alone, as in network play
    const char* map_name = "map";
};

// A w by h tile of the game whose every pixel collides.
inline Tile* tile_colliding_everywhere(Game& game, int w, int h)
{
    Surface image(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    SDL_FillRect(image.get(), nullptr, 0xFF0000);
    auto* tile = new Tile(0, 0, w, h, image.get(), nullptr);
    tile->set_collision_mode(TileCollisionMode::FULL, image.get());
    game.tile_banks[0].append(tile);
    return tile;
}

// An object of type standing at x, y that has joined plane p of room as
// the room admits one: in its objects, and in its cycled list unless passive.
inline ObjectInstance* join(RoomInstance* room, int p, ObjectType* type, int x = 0, int y = 0,
                            int placement_id = -1)
{
    auto* object = new ObjectInstance(x, y, placement_id, type, room, nullptr);
    room->objects[p].append(object);
    if (!object->is_passive()) room->cycled[p].append(object);
    return object;
}

// A child of parent at its position, glued or independent, living in room
// (the parent's when null).
inline ObjectInstance* add_child(ObjectInstance* parent, ObjectType* type, bool glued,
                                 RoomInstance* room = nullptr)
{
    auto* child =
        new ObjectInstance(parent->x, parent->y, -1, type, room ? room : parent->room, nullptr);
    parent->add_child(child, glued);
    return child;
}

// The records of a world: a game of one map holding one room, to which a
// test adds maps, rooms, types and placements.
struct WorldRecords {
    explicit WorldRecords(const WorldOptions& options = {})
    {
        map = add_map(options.map_name);
        room = add_room(options.grid_x, options.grid_y, options.room_w, options.room_h);
    }

    Map* add_map(const char* name)
    {
        auto* added = new Map(name, &game);
        game.maps.append(added);
        return added;
    }

    // A room of w by h tiles at grid gx, gy of a map (the world's when
    // null), not running yet.
    Room* add_room(int gx, int gy, int w = 4, int h = 4, Map* in = nullptr)
    {
        Map* target = in ? in : map;
        auto* added = new Room(target, w, h);
        added->grid_x = gx;
        added->grid_y = gy;
        target->rooms.append(added);
        return added;
    }

    ObjectPlacement* place_object(Room* target, ObjectType* type, int x, int y, int p = 0)
    {
        auto* placement = new ObjectPlacement(x, y, type, &game, target, nullptr);
        target->object_placements[p].append(placement);
        return placement;
    }
    static void place_tile(Room* target, Tile* tile, int x, int y, int p = 0)
    {
        target->tile_placements[p].append(new TilePlacement(x, y, tile));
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

    Game game;  // first, so that it goes last
    Map* map;
    Room* room;
};

// A run of a world's records: a game (run by an application, or alone), the
// world's map running and its room active in it, which tests fill with
// objects. The records outlive it.
struct WorldRun {
    WorldRun(WorldRecords& records, bool with_application)
        : application(with_application ? std::make_unique<ApplicationInstance>(&records.game)
                                       : nullptr),
          own_game(application ? nullptr : std::make_unique<GameInstance>(&records.game)),
          running(application ? *application->game : *own_game)
    {
        running_map = add_running_map(records.map);
        running_room = add_running_room(records.room);
    }

    // A running instance of a map, made by hand rather than by the game.
    MapInstance* add_running_map(Map* definition)
    {
        auto* added = new MapInstance(definition, &running);
        running.maps.append(added);
        return added;
    }

    // A running instance of a room of a running map (the world's when
    // null), made by hand rather than by the map: active or inactive.
    RoomInstance* add_running_room(Room* definition, bool active = true,
                                   MapInstance* in = nullptr)
    {
        MapInstance* target = in ? in : running_map;
        auto* added = new RoomInstance(definition, target, &running);
        (active ? target->active_rooms : target->inactive_rooms).append(added);
        added->active = active;
        return added;
    }
    // The map's own running instance of a room, run as the game reaches it.
    RoomInstance* run_room(Room* definition) { return running_map->room_instance(definition); }

    // A top-level object of type standing at x, y in plane p of the room,
    // cycled unless passive.
    ObjectInstance* add_object(ObjectType* type, int x, int y, int p = 0)
    {
        return join(running_room, p, type, x, y);
    }

    // Takes a top-level object out of the room and deletes it, as the room
    // does with a terminated one.
    void remove(ObjectInstance* object)
    {
        running_room->remove_object(object);
        delete_object(object);
    }

    std::unique_ptr<ApplicationInstance> application;  // null when the game runs alone
    std::unique_ptr<GameInstance> own_game;            // the game without an application
    GameInstance& running;
    MapInstance* running_map;
    RoomInstance* running_room;
};

// A world running from the start: the one builder of the runtime tests.
struct RunningWorld : WorldRecords, WorldRun {
    explicit RunningWorld(const WorldOptions& options = {})
        : WorldRecords(options), WorldRun(*this, options.with_application)
    {
    }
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
