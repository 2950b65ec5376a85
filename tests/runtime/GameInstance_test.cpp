/*
 * Checks the running game's bookkeeping on small worlds built from RunningWorld: characters with
 * their player names kept as two parallel lists, viewports with their interfaces, the focus and
 * foreign references that point at objects, and variables read by name. Each case builds a fresh
 * world, changes it through public members or through a parsed script it installs, runs at most
 * one cycle and then inspects the lists. Several cases depend on order within a cycle: a reset or
 * viewport deletion raised by a script that is still running must wait until the cycle ends, so
 * that the script is not freed under itself.
 */
#include "runtime/GameInstance.h"

#include "foundation/text.h"
#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/SoundRequest.h"
#include "runtime/Viewport.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/running_world.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::RunningWorld;

// A world whose viewport shows a game window following a character and the
// character's glued child.
struct FollowedCharacter : RunningWorld {
    // Two characters share the room, one at (8, 8) with a child and one at (4, 4). They go into
    // characters with a name appended right after each, so index i of both lists always names the
    // same player.
    FollowedCharacter()
    {
        ObjectType* body = test::add_type(game, "body", test::add_tile(game, 0));
        body->kind = ObjectKind::CHARACTER;
        character = add_object(body, 8, 8);
        child = test::add_child(character, body, true);
        other = add_object(body, 4, 4);
        running.characters.append(character);
        running.player_names.append(copy_text("ann"));
        running.characters.append(other);
        running.player_names.append(copy_text("bob"));

        window = test::add_game_window(game, running);
        window->focus.append(character);
        window->focus.append(child);
        // The character is listed twice in focus, around its child, so a removal that drops only
        // the first match would leave an entry behind.
        window->focus.append(character);
        // The interface's foreign reference to the child shows whether references held by
        // interfaces are cleared along with the objects.
        running.viewports.get(0)->interface->foreign = reference_to(child);
    }

    ObjectInstance* character;
    ObjectInstance* child;
    ObjectInstance* other;
    ObjectInstance* window;
};

// Each case removes the character through a different owner: directly, by clearing the map's
// active rooms, or by deleting the whole map. In every case the window's focus and the foreign
// reference must end up empty, and player_names must shrink in step with characters.
TEST(GameInstance, objects_deleted_by_any_path_leave_no_character_or_focus_behind)
{
    struct Case {
        const char* name;
        std::function<void(FollowedCharacter&)> remove;
    };
    const Case cases[] = {
        {"the object alone",
         [](FollowedCharacter& w) {
             // Both plane-0 lists drop the object before delete_object runs, so the room keeps no
             // pointer to the freed object.
             w.running_room->objects[0].remove_item(w.character);
             w.running_room->cycled[0].remove_item(w.character);
             delete_object(w.character);
         }},
        {"its room", [](FollowedCharacter& w) { w.running_map->active_rooms.clear(); }},
        {"its map",
         [](FollowedCharacter& w) {
             w.running.maps.remove_item(w.running_map);
             delete w.running_map;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowedCharacter world;
        c.remove(world);
        EXPECT_TRUE(world.window->focus.is_empty());
        EXPECT_EQ(world.window->interface->foreign.get(), nullptr);
        EXPECT_FALSE(world.running.is_character(world.character));
        ASSERT_EQ(world.running.player_names.length(), world.running.characters.length());
        // When a single character survives, as after removing the object alone, it must be the
        // other one, with its own name still beside it.
        if (world.running.characters.length() == 1) {
            EXPECT_EQ(world.running.characters.get(0), world.other);
            EXPECT_STREQ(world.running.player_names.get(0), "bob");
        }
    }
}

// A GameInstance made from a bare Game has no application, starts at cycle 0, and keeps its own
// generator and step_texts, so drawing and text collection need no ApplicationInstance.
TEST(GameInstance, a_game_without_an_application_draws_and_keeps_texts_of_its_own)
{
    Game game;
    GameInstance running(&game);
    EXPECT_EQ(running.application, nullptr);
    EXPECT_EQ(running.cycle_count(), 0);
    RandomGenerator fresh(0);
    // Comparing the first draw with a fresh generator seeded with 0 checks the seed without
    // reading the generator's state.
    EXPECT_EQ(running.generator().irandom(0, 1000000), fresh.irandom(0, 1000000));
    running.step_texts().append(copy_text("kept until the game goes"));
    EXPECT_EQ(running.step_texts().length(), 1);
}

// The wanted name is matched without regard to case, but only against types whose collision kind
// is CHARACTER. An unknown or null name falls back to the last such type in list order. With no
// character type at all, nothing is added.
TEST(GameInstance, add_player_takes_the_named_character_type_or_the_last_one)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, CollisionKind>> types;  // in list order
        const char* wanted;
        const char* expected;  // null: no player
    };
    const auto character = CollisionKind::CHARACTER;
    const Case cases[] = {
        {"the name in capitals", {{"aaa", character}, {"hero", character}, {"zzz", character}},
         "HERO", "hero"},
        {"a solid type of that name is no candidate",
         {{"a", character}, {"hero", CollisionKind::SOLID}, {"b", character}}, "hero", "b"},
        {"an unknown name gets the last", {{"A", character}, {"B", character}}, "C", "B"},
        {"no name gets the last", {{"A", character}, {"B", character}}, nullptr, "B"},
        {"no character type", {{"hero", CollisionKind::SOLID}}, "hero", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        for (const auto& [type_name, kind] : c.types)
            test::add_type(world.game, type_name, nullptr)->collision_kind = kind;
        ObjectInstance* player =
            world.running.add_player(nullptr, world.room, c.wanted, "ann", SDL_Rect{1, 2, 30, 40},
                                     1.0f, 0);
        // A failed lookup must leave no half-made player behind: no viewport, no character and no
        // name.
        if (!c.expected) {
            EXPECT_EQ(player, nullptr);
            EXPECT_TRUE(world.running.viewports.is_empty());
            EXPECT_TRUE(world.running.characters.is_empty());
            EXPECT_TRUE(world.running.player_names.is_empty());
            continue;
        }
        ASSERT_NE(player, nullptr);
        EXPECT_STREQ(player->type->name, c.expected);
        EXPECT_EQ(world.running.viewports.length(), 1);
    }
}

// The first player brings an interface, a rectangle, zoom 2 and input index 1; the second brings
// none of these. Both are placed on the application's player plane (3 here), in the object list
// and the cycled list alike. Each gets a viewport in the order it was added, and an entry in
// characters whose name may be null.
TEST(GameInstance, add_player_puts_the_character_in_its_room_with_a_viewport_and_a_name)
{
    RunningWorld world(test::WorldOptions().run_by_application());
    world.add_character_type("hero");
    auto* hud = new Interface("hud", &world.game);
    world.game.interfaces.append(hud);
    world.application->player_plane = 3;

    ObjectInstance* first =
        world.running.add_player(hud, world.room, "hero", "ann", SDL_Rect{1, 2, 30, 40}, 2.0f, 1);
    ObjectInstance* second =
        world.running.add_player(nullptr, world.room, "hero", nullptr, SDL_Rect{}, 1.0f, 0);

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->room, world.running_room);
    EXPECT_TRUE(world.running_room->objects[3].contains(first));
    EXPECT_TRUE(world.running_room->cycled[3].contains(first));
    EXPECT_EQ(first->input_index, 1);
    EXPECT_EQ(first->key_left, SDLK_LEFT);  // a character's default keys

    ASSERT_EQ(world.running.viewports.length(), 2);
    const Viewport* viewport = world.running.viewports.get(0);
    EXPECT_EQ(viewport->rect.x, 1);
    EXPECT_EQ(viewport->rect.h, 40);
    EXPECT_EQ(viewport->zoom, 2.0f);
    ASSERT_NE(viewport->interface, nullptr);
    EXPECT_EQ(viewport->interface->definition, hud);
    EXPECT_EQ(world.running.viewports.get(1)->interface, nullptr);

    ASSERT_EQ(world.running.characters.length(), 2);
    EXPECT_EQ(world.running.characters.get(0), first);
    EXPECT_EQ(world.running.characters.get(1), second);
    EXPECT_STREQ(world.running.player_names.get(0), "ann");
    EXPECT_EQ(world.running.player_names.get(1), nullptr);
}

// With an application attached, the plane comes from it; here the application is made from the
// game after the variable is set. Without one, the game's player_plane variable is read directly.
// player_plane() reports the value as set, but placement clamps it to planes 0 to 15, so 20 lands
// on 15, 99 on 15 and -3 on 0.
TEST(GameInstance, the_player_plane_is_kept_within_the_room_planes)
{
    struct Case {
        const char* name;
        bool with_application;
        int plane;
        int expected;
    };
    const Case cases[] = {
        {"the application's", true, 5, 5},
        {"above 15", true, 20, 15},
        {"below 0", true, -3, 0},
        {"the game's variable without an application", false, 7, 7},
        {"the game's variable above 15", false, 99, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        world.add_character_type("hero");
        first_variable(world.game.application_variables, "player_plane")->set_int(c.plane);
        std::unique_ptr<ApplicationInstance> application;
        if (c.with_application) {
            application = std::make_unique<ApplicationInstance>(&world.game);
            world.running.application = application.get();
        }
        ObjectInstance* player =
            world.running.add_player(nullptr, world.room, "hero", nullptr, SDL_Rect{}, 1.0f, 0);
        EXPECT_EQ(world.running.player_plane(), c.plane);
        EXPECT_TRUE(world.running_room->objects[c.expected].contains(player));
        // The application is destroyed before world at the end of each pass, so it is detached
        // first and world never points at a freed application.
        world.running.application = nullptr;
    }
}

// With the player_plane variable deleted from the game, player_plane() falls back to plane 0.
TEST(GameInstance, a_game_without_the_player_plane_setting_uses_plane_0)
{
    Game game;
    Variable* setting = first_variable(game.application_variables, "player_plane");
    game.application_variables.remove_item(setting);
    delete setting;
    GameInstance running(&game);
    EXPECT_EQ(running.player_plane(), 0);
}

// game_cycle is a built-in integer. It reads the application's cycle count, or 0 without an
// application, and writes to it are ignored. The game's own variables are still read and written
// by name.
TEST(GameInstance, variables_by_name_with_the_read_only_cycle_count)
{
    RunningWorld world;
    world.game.game_variables.append(new Variable("score", 3));
    GameInstance& running = world.running;
    running.variables.assign(world.game.game_variables);
    int number = -1;
    const char* text = nullptr;
    ObjectInstance* object = nullptr;
    EXPECT_EQ(running.get_variable("game_cycle", &number, &text, &object), ValueType::INTEGER);
    EXPECT_EQ(number, 0);  // no application, no steps

    ApplicationInstance application(&world.game);
    application.cycles = 7;
    running.application = &application;
    EXPECT_EQ(running.get_variable("game_cycle", &number, &text, &object), ValueType::INTEGER);
    EXPECT_EQ(number, 7);
    running.set_int_variable("game_cycle", 50);
    running.get_variable("game_cycle", &number, &text, &object);
    EXPECT_EQ(number, 7);

    ObjectInstance* hero = world.add_object(world.add_character_type("hero"), 8, 8);
    test::expect_own_variables(running, running.variables, "score", hero);
    // Only score is listed; the built-in game_cycle never joins variables.
    EXPECT_EQ(running.variables.length(), 1);
    // The application is declared after world and goes first, so world must stop pointing at it.
    running.application = nullptr;
}

// contains_object finds objects reached through characters and their children, through active
// rooms, and through interface windows. It refuses an object of an inactive room, an object built
// directly with no room or interface, and null.
TEST(GameInstance, contains_the_objects_of_characters_active_rooms_and_interfaces)
{
    FollowedCharacter world;
    ObjectType* type = world.character->type;
    ObjectInstance* resting = world.add_object(type, 1, 1);
    RoomInstance* inactive =
        world.add_running_room(world.add_room(Room::unplaced, Room::unplaced, 2, 2), false);
    ObjectInstance* asleep = test::join(inactive, 0, type, 1, 1);
    ObjectInstance stranger(0, 0, -1, type, nullptr, nullptr);

    // A character is found even while it is in no room's list.
    world.running_room->objects[0].remove_item(world.character);
    EXPECT_TRUE(world.running.contains_object(world.character));
    // The child is found through its parent character, not through a room list.
    EXPECT_TRUE(world.running.contains_object(world.child));
    // The character is put back so the remaining checks see the world as it was built.
    world.running_room->objects[0].append(world.character);
    EXPECT_TRUE(world.running.contains_object(resting));
    EXPECT_TRUE(world.running.contains_object(world.window));
    EXPECT_FALSE(world.running.contains_object(asleep));
    EXPECT_FALSE(world.running.contains_object(&stranger));
    EXPECT_FALSE(world.running.contains_object(nullptr));
}

// resolve_copy returns the object itself when its position lies inside its room, which spans 0 to
// 63 here: 63 is inside and 64 is past the edge. Otherwise it returns a linked copy that lies
// inside, or null when there is none. An object constructed directly rather than added to the room
// yields null even at an inside position.
TEST(GameInstance, resolve_copy_picks_the_linked_copy_inside_its_own_room)
{
    struct Case {
        const char* name;
        int x, y;        // the object's position
        int copy_x;      // its copy's, or no copy when below -100
        int expected;    // 0 the object, 1 the copy, -1 none
    };
    const Case cases[] = {
        {"inside its room", 10, 10, -1000, 0},
        {"on the last pixel", 63, 63, -1000, 0},
        {"past the right edge, copy inside", 64, 10, 0, 1},
        {"above the room, copy outside too", 10, -1, -5, -1},
        {"outside without copies", -1, 10, -1000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningWorld world;
        ObjectType* type = world.add_character_type("hero");
        ObjectInstance* object = world.add_object(type, c.x, c.y);
        ObjectInstance* copy = nullptr;
        if (c.copy_x > -100) {
            // The copy takes the object's y when that y is negative, so both lie above the room;
            // otherwise it sits at y 10, inside.
            copy = world.add_object(type, c.copy_x, c.y < 0 ? c.y : 10);
            object->copies.append(copy);
            copy->copies.append(object);
        }
        ObjectInstance* expected = c.expected == 0 ? object : c.expected == 1 ? copy : nullptr;
        EXPECT_EQ(world.running.resolve_copy(object, world.running_map), expected);
    }
    RunningWorld world;
    ObjectInstance loose(10, 10, -1, world.add_character_type("hero"), world.running_room, nullptr);
    EXPECT_EQ(world.running.resolve_copy(&loose, world.running_map), nullptr);
}

// reset deletes the characters, names and maps, empties the focus and foreign references that
// pointed at them, restores the game's variables to their initial values and makes a new script.
// It keeps the viewport and the stopped flag, and an ObjectRef taken earlier reads null
// afterwards.
TEST(GameInstance, reset_forgets_players_and_maps_and_restarts_variables_and_script)
{
    FollowedCharacter world;
    world.game.game_variables.append(new Variable("score", 3));
    world.running.variables.assign(world.game.game_variables);
    world.running.set_int_variable("score", 40);
    // The script is dropped first, so the later non-null check proves that reset made a new one.
    world.running.script.reset();
    world.running.stopped = true;
    ObjectRef character = reference_to(world.character);

    world.running.reset();

    EXPECT_TRUE(world.running.characters.is_empty());
    EXPECT_TRUE(world.running.player_names.is_empty());
    EXPECT_TRUE(world.running.maps.is_empty());
    EXPECT_TRUE(world.window->focus.is_empty());  // the window outlived the objects it followed
    EXPECT_EQ(world.window->interface->foreign.get(), nullptr);
    EXPECT_EQ(world.running.viewports.length(), 1);
    EXPECT_TRUE(world.running.stopped);
    EXPECT_NE(world.running.script, nullptr);
    int score = 0;
    world.running.get_variable("score", &score, nullptr, nullptr);
    EXPECT_EQ(score, 3);
    EXPECT_EQ(character.get(), nullptr);

    // The game runs on afresh: a room of the map opens again.
    EXPECT_NE(world.running.room_instance(world.room), nullptr);
    // room_instance opens the room again, which creates exactly one map.
    EXPECT_EQ(world.running.maps.length(), 1);
}

// While running, the empty game script finishes in the first cycle; while stopped, it is left
// untouched. The interface's script and draw commands are handled either way, so a stopped game
// still ends its interfaces' scripts and clears their draw commands.
TEST(GameInstance, a_stopped_game_cycles_only_its_interfaces)
{
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "running");
        FollowedCharacter world;
        world.running.stopped = stopped;
        InterfaceInstance* hud = world.running.viewports.get(0)->interface.get();
        ASSERT_NE(world.running.script, nullptr);
        ASSERT_NE(hud->script, nullptr);
        hud->draw_commands.append(new DrawCommand());
        EXPECT_TRUE(world.running.cycle(nullptr, 0));
        // An empty script finishes in its first cycle.
        EXPECT_EQ(world.running.script == nullptr, !stopped);
        EXPECT_EQ(hud->script, nullptr);
        EXPECT_TRUE(hud->draw_commands.is_empty());
    }
}

// Without an application, queue_sound deletes the request, as the LeakSanitizer note marks. With
// one, the request lands in the application's sounds list unchanged.
TEST(GameInstance, sound_requests_go_to_the_application_or_are_dropped)
{
    Game game;
    GameInstance alone(&game);
    alone.queue_sound(std::make_unique<SoundRequest>());  // LeakSanitizer: deleted

    ApplicationInstance application(&game);
    auto request = std::make_unique<SoundRequest>();
    request->volume = 64;
    // application.game is the GameInstance the application holds, so queueing through it reaches
    // application.sounds.
    application.game->queue_sound(std::move(request));
    ASSERT_EQ(application.sounds.length(), 1);
    EXPECT_EQ(application.sounds.get(0)->volume, 64);
}

// Types are looked up by name among the game's object types, and an unknown name gives null.
TEST(GameInstance, finds_object_types_of_its_game)
{
    RunningWorld world;
    ObjectType* hero = world.add_character_type("hero");
    EXPECT_EQ(world.running.find_object_type("hero"), hero);
    EXPECT_EQ(world.running.find_object_type("nobody"), nullptr);
}


// From the game script or a room object's script, RESET_GAME waits for the end of the cycle. The
// following SET still runs, and the reset then restores score to 3. From an interface script, the
// reset happens at once, so the SET writes 9 afterwards and keeps it. In every case the maps and
// characters are gone and the viewport remains.
TEST(GameInstance, a_reset_waits_for_the_maps_cycle_and_comes_at_once_from_an_interface)
{
    enum class Owner { GAME, INTERFACE, ROOM_OBJECT };
    struct Case {
        const char* name;
        Owner owner;
        int score;  // after the cycle: 9 when the reset came before the SET
    };
    // The script goes on after the reset, so a reset at once would pull the
    // game's script or a room's object away under it; an interface stays.
    const char* script =
        "PARALLEL ( RESET_GAME , SET VARIABLE 3 score = INTEGER 9 , PAUSE ( INTEGER 2 ) )";
    const Case cases[] = {
        {"the game script", Owner::GAME, 3},
        {"an interface script", Owner::INTERFACE, 9},
        {"the script of an object in a room", Owner::ROOM_OBJECT, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowedCharacter world;
        world.game.game_variables.append(new Variable("score", 3));
        world.running.variables.assign(world.game.game_variables);
        // score starts at 1, so a result of 3 can only come from the reset restoring the game's
        // initial value.
        world.running.set_int_variable("score", 1);
        if (c.owner == Owner::ROOM_OBJECT) {
            ObjectType* type = test::add_type(world.game, "resetter", nullptr);
            type->active = true;
            test::add_user_state(type, {}, script);
            world.add_object(type, 8, 8);
        } else {
            auto running = running_copy(*test::tree<Action>(script));
            if (c.owner == Owner::INTERFACE)
                world.running.viewports.get(0)->interface->script = std::move(running);
            else
                world.running.script = std::move(running);
        }

        world.running.cycle(nullptr, 0);  // AddressSanitizer: nothing running is deleted

        EXPECT_TRUE(world.running.maps.is_empty());
        EXPECT_TRUE(world.running.characters.is_empty());
        EXPECT_EQ(world.running.viewports.length(), 1);
        int score = 0;
        world.running.get_variable("score", &score, nullptr, nullptr);
        EXPECT_EQ(score, c.score);
    }
}

// The interface deletes its own viewport while its script is still running, so the viewport is
// held until the cycle ends rather than freed at once. Afterwards both viewports and
// retiring_viewports are empty, and the characters are untouched.
TEST(GameInstance, a_viewport_deleted_by_its_own_interface_goes_after_the_cycle)
{
    FollowedCharacter world;
    InterfaceInstance* hud = world.running.viewports.get(0)->interface.get();
    hud->script = running_copy(*test::tree<Action>(
        "SEQ ( DELETE_VIEWPORT ( INTEGER 0 ) , PAUSE ( INTEGER 2 ) )"));

    world.running.cycle(nullptr, 0);  // AddressSanitizer: the running script stays

    EXPECT_TRUE(world.running.viewports.is_empty());
    EXPECT_TRUE(world.running.retiring_viewports.is_empty());
    EXPECT_EQ(world.running.characters.length(), 2);  // only the viewport went
}

}  // namespace
}  // namespace qrv2
