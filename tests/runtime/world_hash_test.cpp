#include "runtime/world_hash.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/records/Interface.h"
#include "model/script/Variable.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/Viewport.h"
#include "tests/runtime/running_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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
        hero->variables.append(new Variable("target", static_cast<ObjectInstance*>(nullptr)));
        child = new ObjectInstance(21, 31, -1, hero_type, running_room, nullptr);
        child->parent = hero;
        hero->glued_children.append(child);
        ObjectType* rock_type = test::add_type(game, "rock", nullptr);
        rock_type->active = true;
        rock = add_object(rock_type, 40, 8, 2);
        hero->variables.get(0)->set_object(rock);
        running.characters.append(hero);
        running.player_names.append(copy_text("ann"));
        running_room->draw_commands.append(new DrawCommand());

        auto* far_room = new Room(map, 2, 2);
        map->rooms.append(far_room);
        inactive = new RoomInstance(far_room, running_map, &running);
        running_map->inactive_rooms.append(inactive);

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
        {"object x", [](HashedWorld& w) { w.rock->x += 1; }},
        {"object y", [](HashedWorld& w) { w.rock->y -= 1; }},
        {"remainder", [](HashedWorld& w) { w.rock->remainder_x = 50; }},
        {"child position", [](HashedWorld& w) { w.child->y += 1; }},
        {"state", [](HashedWorld& w) { w.rock->state = 1; }},
        {"state timer", [](HashedWorld& w) { w.hero->state_timer = 3; }},
        {"frame", [](HashedWorld& w) { w.rock->frames[0] = 1; }},
        {"energy", [](HashedWorld& w) { w.rock->energy = 5; }},
        {"angle", [](HashedWorld& w) { w.rock->angle = 90; }},
        {"terminated", [](HashedWorld& w) { w.rock->terminated = true; }},
        {"animation position",
         [](HashedWorld& w) { w.hero->state_animations[0][0]->counter += 1; }},
        {"object variable",
         [](HashedWorld& w) { w.hero->variables.get(0)->set_object(w.hero); }},
        {"object variable to nothing",
         [](HashedWorld& w) { w.hero->variables.get(0)->set_object(nullptr); }},
        {"game variable", [](HashedWorld& w) { w.running.set_int_variable("score", 11); }},
        {"map variable", [](HashedWorld& w) { w.running_map->variables.get(0)->set_int(2); }},
        {"room variable",
         [](HashedWorld& w) { w.running_room->variables.get(0)->set_string("shut"); }},
        {"interface focusing", [](HashedWorld& w) { w.hud->focusing_x = 1; }},
        {"room draw command", [](HashedWorld& w) { w.running_room->draw_commands.get(0)->r = 1; }},
        {"interface draw command",
         [](HashedWorld& w) { w.hud->draw_commands.append(new DrawCommand()); }},
        {"room camera", [](HashedWorld& w) { w.running_room->camera_x = 4; }},
        {"game stopped", [](HashedWorld& w) { w.running.stopped = true; }},
        {"a player's name",
         [](HashedWorld& w) {
             ListNode<char>* name = w.running.player_names.first();
             free_text(name->item());
             name->set_item(copy_text("bob"));
         }},
        {"followed object", [](HashedWorld& w) { w.window->focus.first()->set_item(w.rock); }},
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

TEST(WorldHash, an_object_reference_is_hashed_by_its_place_in_the_world_not_its_address)
{
    // Two worlds whose variables point at the second of two equal objects
    // hash equal; pointing at the first differs, although both are alike.
    HashedWorld first;
    HashedWorld second;
    ObjectInstance* twin = first.add_object(first.rock->type, 40, 8, 2);
    second.add_object(second.rock->type, 40, 8, 2);
    first.hero->variables.get(0)->set_object(twin);
    EXPECT_NE(world_hash(first.running), world_hash(second.running));
    ObjectInstance* second_twin = second.running_room->objects[2].get(1);
    second.hero->variables.get(0)->set_object(second_twin);
    EXPECT_EQ(world_hash(first.running), world_hash(second.running));
}

}  // namespace
}  // namespace qrv2
