#include "runtime/world_hash.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/records/Interface.h"
#include "model/script/Variable.h"
#include "model/records/ObjectPlacement.h"
#include "model/script/Action.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/InputState.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/Viewport.h"
#include "tests/runtime/running_world.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// A small world with something in every holder that the hash walks: game,
// map and room variables, a character with a child and a name, a room
// object, an inactive room, a viewport with an interface and its objects,
// draw commands and object references.
struct HashedWorld : test::RunningWorld {
    HashedWorld()
    {
        game.game_variables.append(new Variable("score", 10));
        running.variables.assign(game.game_variables);
        running_map->variables.append(new Variable("level", 1));
        running_room->variables.append(new Variable("door", "open"));

        ObjectType* hero_type = add_character_type("hero");
        hero = add_object(hero_type, 20, 30);
        hero->variables.append(new Variable("target", ObjectRef()));
        child = new ObjectInstance(21, 31, -1, hero_type, running_room, nullptr);
        hero->add_child(child, true);
        ObjectType* rock_type = test::add_type(game, "rock", nullptr);
        rock_type->active = true;
        rock = add_object(rock_type, 40, 8, 2);
        // The rock stands for a placement of the room, as loaded objects do;
        // every world made here gets new placement ids.
        for (int i = 0; i < 2; ++i) place_object(room, rock_type, 40, 8, 2);
        rock->placement_id = room->object_placements[2].get(0)->id;
        hero->variables.get(0)->set_object(reference_to(rock));
        running.characters.append(hero);
        running.player_names.append(copy_text("ann"));
        running_room->draw_commands.append(new DrawCommand());

        inactive = add_running_room(add_room(Room::unplaced, Room::unplaced, 2, 2), false);

        auto* layout = new Interface("hud", &game);
        game.interfaces.append(layout);
        auto* viewport = new Viewport();
        viewport->rect = SDL_Rect{0, 0, 320, 240};
        viewport->interface = std::make_unique<InterfaceInstance>(layout, &running);
        running.viewports.append(viewport);
        hud = viewport->interface.get();
        ObjectType* window_type = test::add_type(game, "window", nullptr);
        window_type->kind = ObjectKind::GWINDOW;
        window = new ObjectInstance(0, 0, -1, window_type, nullptr, hud);
        hud->objects[1].append(window);
        window->focus.append(hero);
    }

    ObjectInstance* hero;
    ObjectInstance* child;
    ObjectInstance* rock;
    RoomInstance* inactive;
    InterfaceInstance* hud;
    ObjectInstance* window;
};

TEST(WorldHash, equal_worlds_hash_equal_and_a_change_in_any_field_shows)
{
    {
        HashedWorld first;
        HashedWorld second;
        ASSERT_EQ(world_hash(first.running), world_hash(second.running));
        EXPECT_EQ(world_hash(first.running), world_hash(first.running));
    }

    struct Case {
        const char* name;
        std::function<void(HashedWorld&)> change;
    };
    const Case cases[] = {
        {"object x", [](HashedWorld& w) { w.rock->set_x(w.rock->x + 1); }},
        {"object y", [](HashedWorld& w) { w.rock->set_y(w.rock->y - 1); }},
        {"remainder", [](HashedWorld& w) { w.rock->remainder_x = 50; }},
        {"child position", [](HashedWorld& w) { w.child->set_y(w.child->y + 1); }},
        {"state", [](HashedWorld& w) { w.rock->state = 1; }},
        {"state timer", [](HashedWorld& w) { w.hero->state_timer = 3; }},
        {"frame", [](HashedWorld& w) { w.rock->assign_frame(1, 0); }},
        {"energy", [](HashedWorld& w) { w.rock->energy = 5; }},
        {"angle", [](HashedWorld& w) { w.rock->set_angle(90); }},
        {"terminated", [](HashedWorld& w) { w.rock->terminated = true; }},
        {"animation position",
         [](HashedWorld& w) { w.hero->state_animations[0][0]->counter += 1; }},
        {"object variable",
         [](HashedWorld& w) { w.hero->variables.get(0)->set_object(reference_to(w.hero)); }},
        {"object variable to nothing",
         [](HashedWorld& w) { w.hero->variables.get(0)->set_object(ObjectRef()); }},
        {"game variable", [](HashedWorld& w) { w.running.set_int_variable("score", 11); }},
        {"map variable", [](HashedWorld& w) { w.running_map->variables.get(0)->set_int(2); }},
        {"room variable",
         [](HashedWorld& w) { w.running_room->variables.get(0)->set_string("shut"); }},
        {"interface focusing", [](HashedWorld& w) { w.hud->focusing_x = 1; }},
        {"room draw command", [](HashedWorld& w) { w.running_room->draw_commands.get(0)->r = 1; }},
        {"interface draw command",
         [](HashedWorld& w) { w.hud->draw_commands.append(new DrawCommand()); }},
        {"game stopped", [](HashedWorld& w) { w.running.stopped = true; }},
        {"a player's name",
         [](HashedWorld& w) {
             ListNode<char>* name = w.running.player_names.first();
             free_text(name->item());
             name->set_item(copy_text("bob"));
         }},
        {"followed object", [](HashedWorld& w) { w.window->focus.set(0, w.rock); }},
        {"viewport zoom", [](HashedWorld& w) { w.running.viewports.get(0)->zoom = 2.0f; }},
        {"viewport rectangle", [](HashedWorld& w) { w.running.viewports.get(0)->rect.w = 1; }},
        {"object's plane",
         [](HashedWorld& w) {
             w.running_room->objects[2].remove_item(w.rock);
             w.running_room->objects[3].append(w.rock);
         }},
        {"a room made inactive",
         [](HashedWorld& w) {
             w.running_map->active_rooms.remove_item(w.running_room);
             w.running_map->inactive_rooms.append(w.running_room);
         }},
        {"an object waiting to join",
         [](HashedWorld& w) {
             w.inactive->admitted[0].append(
                 new ObjectInstance(0, 0, -1, w.rock->type, w.inactive, nullptr));
         }},
        {"the placement an object stands for",
         [](HashedWorld& w) { w.rock->placement_id = w.room->object_placements[2].get(1)->id; }},
        {"random numbers drawn", [](HashedWorld& w) { w.running.generator().irandom(0, 9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HashedWorld same;
        HashedWorld changed;
        c.change(changed);
        EXPECT_NE(world_hash(changed.running), world_hash(same.running));
    }
}

TEST(WorldHash, the_shared_world_leaves_out_the_viewports_and_their_interfaces)
{
    // Computers playing together show different screens of one world.
    HashedWorld plain;
    HashedWorld screens;
    screens.running.viewports.get(0)->rect.w = 1;
    screens.running.viewports.get(0)->zoom = 2.0f;
    screens.running.viewports.append(new Viewport());
    EXPECT_NE(world_hash(screens.running), world_hash(plain.running));
    EXPECT_EQ(world_hash(screens.running, WorldHashScope::SHARED_WORLD),
              world_hash(plain.running, WorldHashScope::SHARED_WORLD));
    screens.running.generator().irandom(0, 9);
    EXPECT_NE(world_hash(screens.running, WorldHashScope::SHARED_WORLD),
              world_hash(plain.running, WorldHashScope::SHARED_WORLD));
}

TEST(WorldHash, an_object_reference_is_hashed_by_its_place_in_the_world_not_its_address)
{
    // Two worlds whose variables point at the second of two equal objects
    // hash equal; pointing at the first differs, although both are alike.
    HashedWorld first;
    HashedWorld second;
    ObjectInstance* twin = first.add_object(first.rock->type, 40, 8, 2);
    second.add_object(second.rock->type, 40, 8, 2);
    first.hero->variables.get(0)->set_object(reference_to(twin));
    EXPECT_NE(world_hash(first.running), world_hash(second.running));
    ObjectInstance* second_twin = second.running_room->objects[2].get(1);
    second.hero->variables.get(0)->set_object(reference_to(second_twin));
    EXPECT_EQ(world_hash(first.running), world_hash(second.running));
}

// References to a deleted object (a game variable, a room's and an object's
// foreign slot, the focus lists of game windows in a room and in an
// interface, the characters) read as no object, not as a newer object built
// in its storage, as the allocator of an optimised build does at once; and
// that world hashes like one in which the newer object went elsewhere.
TEST(WorldHash, references_to_a_deleted_object_read_as_none_when_a_newer_one_takes_its_address)
{
    std::vector<std::uint64_t> hashes;
    for (bool same_storage : {true, false}) {
        SCOPED_TRACE(same_storage ? "in the deleted object's storage" : "elsewhere");
        HashedWorld w;
        ObjectType* type = w.rock->type;
        ObjectInstance* room_window = w.add_object(w.window->type, 0, 0, 3);
        ObjectInstance* doomed = w.add_object(type, 8, 8, 1);
        w.running.variables.append(new Variable("held", reference_to(doomed)));
        w.running_room->foreign = reference_to(doomed);
        w.hero->foreign_slots.back() = reference_to(doomed);
        room_window->focus.append(doomed);
        w.window->focus.append(doomed);
        w.running.characters.append(doomed);
        w.running.player_names.append(copy_text("cid"));

        // It goes as delete_object sends an object, but for its storage,
        // which is kept: the newer object is built in it, or, while it is
        // still held, elsewhere.
        w.running_room->remove_object(doomed);
        w.running.forget_tree(doomed);
        w.running_map->forget_object(doomed);
        doomed->~ObjectInstance();
        void* storage = doomed;
        ObjectInstance* newer = same_storage
                                    ? new (storage) ObjectInstance(8, 8, -1, type,
                                                                   w.running_room, nullptr)
                                    : new ObjectInstance(8, 8, -1, type, w.running_room, nullptr);
        if (!same_storage) ::operator delete(storage);
        w.running_room->objects[1].append(newer);
        w.running_room->cycled[1].append(newer);

        ObjectInstance* found = newer;
        EXPECT_EQ(w.running.get_variable("held", nullptr, nullptr, &found), ValueType::OBJECT);
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(w.running_room->foreign.get(), nullptr);
        EXPECT_EQ(w.hero->foreign_slots.back().get(), nullptr);
        ASSERT_EQ(room_window->focus.length(), 1);
        EXPECT_EQ(room_window->focus.get(0), nullptr);
        EXPECT_FALSE(w.window->focus.contains(newer));
        EXPECT_FALSE(w.running.is_character(newer));
        hashes.push_back(world_hash(w.running));
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

// A game that scripts drive: a spawner creates balls at random places; each
// ball moves at random and now and then ends, changes state or moves to a
// room of another map; the game script counts the presses of the space key;
// the application switches state after 400 steps.
struct ScriptedGame : test::WorldRecords {
    ScriptedGame()
        : test::WorldRecords(test::WorldOptions().room_size(8, 8).at_grid(0, 0).map_named("home"))
    {
        start = room;
        add_room(8, 0, 8, 8);
        add_room(0, 0, 8, 8, add_map("far"));

        ObjectType* spawner = test::add_type(game, "spawner", nullptr);
        spawner->active = true;
        spawner->multiroom = true;  // keeps its room cycled
        test::add_user_state(
            spawner, {},
            "WHILE ( TRUE ) { SEQ ( PAUSE ( RANDOM ( INTEGER 1 , INTEGER 6 ) ) , "
            "CREATEOBJECT ( STRING \"ball\" , RANDOM ( INTEGER 0 , INTEGER 12000 ) , "
            "RANDOM ( INTEGER -3000 , INTEGER 3000 ) , INTEGER 1 ) ) }");
        ObjectType* ball = test::add_type(game, "ball", nullptr);
        ball->active = true;
        ball->multiroom = true;
        test::add_user_state(
            ball, {},
            "WHILE ( TRUE ) { SEQ ( MOVE ( RANDOM ( INTEGER -400 , INTEGER 400 ) , "
            "RANDOM ( INTEGER -400 , INTEGER 400 ) ) , PAUSE ( INTEGER 1 ) , "
            "RANDOM_CASE { INTEGER 30 NONE , INTEGER 2 TERMINATE , "
            "INTEGER 1 CHANGEMAP ( STRING \"far\" , INTEGER 40 , INTEGER 40 ) , "
            "INTEGER 1 STATE ( INTEGER 1 ) } ) }");
        test::add_user_state(ball, {}, "SEQ ( PAUSE ( INTEGER 3 ) , STATE ( INTEGER 0 ) )");
        place_object(start, spawner, 16, 16);

        game.game_variables.append(new Variable("presses", 0));
        game.game_script = test::tree<Action>(
            "WHILE ( TRUE ) { SEQ ( IF ( KEYPRESSED ( KEY 32 ) ) "
            "SET VARIABLE 3 presses = ADD ( VARIABLE 3 presses , INTEGER 1 ) ELSE NONE , "
            "PAUSE ( INTEGER 1 ) ) }");
        game.state_scripts.clear();
        game.state_scripts.push_back(test::tree<Action>(
            "SEQ ( PAUSE ( INTEGER 400 ) , SET VARIABLE 6 state = INTEGER 1 )"));
        game.state_scripts.push_back(
            test::tree<Action>("WHILE ( TRUE ) { PAUSE ( INTEGER 50 ) }"));
    }

    Room* start;
};

// The space key's bytes of a cycle: pressed in a fixed irregular pattern.
void fill_input(InputState& input, int cycle)
{
    auto down = [](int c) { return static_cast<std::uint8_t>(c % 13 < 4 || c % 29 == 0); };
    input.set_key(SDLK_SPACE, down(cycle), cycle ? down(cycle - 1) : 0);
}

// A run of the game: the world hash after every step, the input of each
// step from give_input, and what the world came to.
struct GameRun {
    std::vector<std::uint64_t> hashes;
    int maps = 0;
    int objects = 0;  // in the active rooms at the end
    int presses = 0;
    int state = 0;
};

template <class GiveInput>
GameRun run_game(Game& game, Room* start, int steps, GiveInput give_input)
{
    ApplicationInstance application(&game);
    GameInstance& running = *application.game;
    running.room_instance(start);
    GameRun run;
    for (int cycle = 0; cycle < steps; ++cycle) {
        give_input(application.input, cycle);
        if (!application.step(false)) ADD_FAILURE() << "the run ended at step " << cycle;
        run.hashes.push_back(world_hash(running));
    }
    run.maps = running.maps.length();
    for (ListNode<MapInstance>* m = running.maps.first(); m; m = m->next())
        for (ListNode<RoomInstance>* r = m->item()->active_rooms.first(); r; r = r->next())
            for (const List<ObjectInstance>& plane : r->item()->objects)
                run.objects += plane.length();
    running.get_variable("presses", &run.presses, nullptr, nullptr);
    run.state = application.state;
    return run;
}

TEST(WorldHash, a_scripted_game_runs_the_same_every_time_and_from_its_recorded_input)
{
    constexpr int steps = 1000;
    ScriptedGame scripted;
    test::TempDir dir;
    const std::string recorded = dir.file("input.txt");
    std::FILE* record = std::fopen(recorded.c_str(), "w");
    ASSERT_NE(record, nullptr);
    auto record_input = [&](InputState& input, int cycle) {
        fill_input(input, cycle);
        input.save(record);
    };
    GameRun first = run_game(scripted.game, scripted.start, steps, record_input);
    std::fclose(record);
    // The world did what the scripts say: balls made, a map changed to, the
    // keys counted and the state switched.
    EXPECT_GT(first.objects, 1);
    EXPECT_EQ(first.maps, 2);
    EXPECT_GT(first.presses, 0);
    EXPECT_EQ(first.state, 1);

    GameRun second = run_game(scripted.game, scripted.start, steps, fill_input);
    EXPECT_EQ(first.hashes, second.hashes);

    std::FILE* replay = std::fopen(recorded.c_str(), "r");
    ASSERT_NE(replay, nullptr);
    GameRun replayed = run_game(scripted.game, scripted.start, steps,
                            [&](InputState& input, int) { EXPECT_TRUE(input.load(replay)); });
    std::fclose(replay);
    EXPECT_EQ(first.hashes, replayed.hashes);
}

}  // namespace
}  // namespace qrv2
