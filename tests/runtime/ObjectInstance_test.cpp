#include "runtime/ObjectInstance.h"

#include "model/records/ObjectPlacement.h"
#include "model/script/Variable.h"
#include "tests/runtime/running_world.h"

#include <SDL/SDL.h>

namespace qrv2 {
namespace {

using test::RunningWorld;

// A type of one 16 x 16 frame whose root hot spot is 5, 7, with a value in
// every group of defaults an object copies.
ObjectType* ball_type(Game& game)
{
    ObjectType* type = test::add_type(game, "ball", test::add_tile(game, 0), 5, 7);
    type->state = 0;
    type->energy = 7;
    type->damage = 3;
    type->scale = 150;
    type->angle = 30;
    type->walking_speed = 250;
    type->dm_drawing_mode = 2;
    type->dm_factor = 40;
    type->dm_color2_a = 9;
    type->gw_dx = 120;
    type->text_r = 200;
    type->text_max_w = 64;
    replace_text(&type->text_text, "hello");
    replace_text(&type->menu_title, "menu");
    type->variables.append(new Variable("lives", 3));
    return type;
}

TEST(ObjectInstance, an_object_of_a_type_starts_with_the_types_defaults)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    ObjectInstance object(10, 20, -1, type, world.running_room, nullptr);

    EXPECT_EQ(object.type, type);
    EXPECT_EQ(object.placement_id, -1);
    EXPECT_EQ(object.input_index, -1);
    EXPECT_EQ(object.x, 10);
    EXPECT_EQ(object.y, 20);
    EXPECT_EQ(object.previous_x, 10);
    EXPECT_EQ(object.previous_y, 20);
    EXPECT_EQ(object.object_plane, -1);
    EXPECT_EQ(object.energy, 7);
    EXPECT_EQ(object.damage, 3);
    EXPECT_EQ(object.scale, 150);
    EXPECT_EQ(object.angle, 30);
    EXPECT_EQ(object.walking_speed, 250);
    EXPECT_EQ(object.dm_drawing_mode, 2);
    EXPECT_EQ(object.dm_factor, 40);
    EXPECT_EQ(object.dm_color2_a, 9);
    EXPECT_EQ(object.gw_dx, 120);
    EXPECT_EQ(object.text_r, 200);
    EXPECT_EQ(object.text_max_w, 64);
    EXPECT_EQ(object.frames[0], type->initial_frames[0]);
    EXPECT_EQ(object.key_left, 0);
    EXPECT_FALSE(object.looking_right_in_ladder);
    EXPECT_EQ(object.foreign_slots.size(), 1u);  // the invincibility script's

    // Texts and variables are the object's own copies.
    ASSERT_NE(object.text_text.get(), nullptr);
    EXPECT_STREQ(object.text_text.get(), "hello");
    EXPECT_NE(object.text_text.get(), type->text_text);
    EXPECT_STREQ(object.menu_title.get(), "menu");
    Variable* lives = first_variable(object.variables, "lives");
    ASSERT_NE(lives, nullptr);
    EXPECT_NE(lives, type->variables.get(0));
    EXPECT_EQ(lives->int_value, 3);

    EXPECT_EQ(object.game(), &world.running);
    EXPECT_EQ(object.map_instance(), world.running_map);
    int mx = 0;
    int my = 0;
    object.map_position(&mx, &my);
    EXPECT_EQ(mx, 10 + 2 * 16);
    EXPECT_EQ(my, 20 + 1 * 16);
}

TEST(ObjectInstance, a_character_gets_its_default_keys_and_running_state_animations)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    type->kind = ObjectKind::CHARACTER;
    ObjectInstance character(0, 0, -1, type, world.running_room, nullptr);

    EXPECT_EQ(character.key_left, SDLK_LEFT);
    EXPECT_EQ(character.key_fire4, SDLK_b);
    EXPECT_TRUE(character.looking_right_in_ladder);
    for (int s = 0; s < ObjectInstance::STATE_COUNT; ++s) {
        ASSERT_NE(character.state_animations[0][s].get(), nullptr);
        EXPECT_NE(character.state_animations[0][s].get(), type->state_animations[0][s]);
    }
    EXPECT_EQ(character.state_animations[1][0].get(), nullptr);  // the type has one part
}

TEST(ObjectInstance, an_object_of_a_placement_stands_at_its_root_hot_spot_with_its_overrides)
{
    RunningWorld world;
    ObjectType* type = ball_type(world.game);
    ObjectPlacement placement(30, 40, type, &world.game, world.room, nullptr);
    placement.variables.append(new Variable("lives", 9));
    placement.variables.append(new Variable("unknown", 5));
    ObjectInstance object(placement, world.running_room, nullptr);

    EXPECT_EQ(object.placement_id, placement.id);
    EXPECT_EQ(object.x, 35);
    EXPECT_EQ(object.y, 47);
    EXPECT_EQ(first_variable(object.variables, "lives")->int_value, 9);
    EXPECT_EQ(first_variable(object.variables, "unknown"), nullptr);
    EXPECT_EQ(object.variables.length(), 1);
}

}  // namespace
}  // namespace qrv2
