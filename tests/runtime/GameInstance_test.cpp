#include "runtime/GameInstance.h"

#include "foundation/text.h"
#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/Viewport.h"
#include "tests/runtime/running_world.h"

#include <functional>
#include <memory>

namespace qrv2 {
namespace {

using test::RunningWorld;

// A world whose viewport shows a game window following a character and the
// character's glued child.
struct FollowedCharacter : RunningWorld {
    FollowedCharacter()
    {
        ObjectType* body = test::add_type(game, "body", test::add_tile(game, 0));
        body->kind = ObjectKind::CHARACTER;
        character = new ObjectInstance(8, 8, -1, body, running_room, nullptr);
        running_room->objects[0].append(character);
        running_room->cycled[0].append(character);
        child = new ObjectInstance(8, 8, -1, body, running_room, nullptr);
        child->parent = character;
        character->glued_children.append(child);
        other = new ObjectInstance(4, 4, -1, body, running_room, nullptr);
        running_room->objects[0].append(other);
        running.characters.append(character);
        running.player_names.append(copy_text("ann"));
        running.characters.append(other);
        running.player_names.append(copy_text("bob"));

        auto* window_type = new ObjectType("window");
        window_type->kind = ObjectKind::GWINDOW;
        game.object_types.append(window_type);
        auto* layout = new Interface("hud", &game);
        game.interfaces.append(layout);
        layout->object_placements[1].append(
            new ObjectPlacement(0, 0, window_type, &game, nullptr, layout));
        auto* viewport = new Viewport();
        viewport->interface = std::make_unique<InterfaceInstance>(layout, &running);
        running.viewports.append(viewport);
        window = viewport->interface->objects[1].get(0);
        window->focus.append(character);
        window->focus.append(child);
        window->focus.append(character);
    }

    ObjectInstance* character;
    ObjectInstance* child;
    ObjectInstance* other;
    ObjectInstance* window;
};

TEST(GameInstance, objects_deleted_by_any_path_leave_no_character_or_focus_behind)
{
    struct Case {
        const char* name;
        std::function<void(FollowedCharacter&)> remove;
    };
    const Case cases[] = {
        {"the object alone",
         [](FollowedCharacter& w) {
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
        EXPECT_FALSE(world.running.is_character(world.character));
        ASSERT_EQ(world.running.player_names.length(), world.running.characters.length());
        if (world.running.characters.length() == 1) {
            EXPECT_EQ(world.running.characters.get(0), world.other);
            EXPECT_STREQ(world.running.player_names.get(0), "bob");
        }
    }
}

TEST(GameInstance, a_game_without_an_application_draws_and_keeps_texts_of_its_own)
{
    Game game;
    GameInstance running(&game);
    EXPECT_EQ(running.application, nullptr);
    EXPECT_EQ(running.cycle_count(), 0);
    RandomGenerator fresh(0);
    EXPECT_EQ(running.generator().irandom(0, 1000000), fresh.irandom(0, 1000000));
    running.step_texts().append(copy_text("kept until the game goes"));
    EXPECT_EQ(running.step_texts().length(), 1);
}

}  // namespace
}  // namespace qrv2
