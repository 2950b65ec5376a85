// The README's "Making a game", done in the real editor on a private X server
// with the presses and keys its steps name: bitmaps cut from the demo's
// picture, their collision masks, the hero and the ground types, a map with
// a room and the ground laid in it, saved. When the README's steps change,
// the presses here change with them. Skipped, saying why, where Xvfb or the
// X tools are missing.
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/game_file.h"
#include "tests/editor/shell/editor_window.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace qrv2 {
namespace {

class Walkthrough : public testing::Test {
protected:
    void SetUp() override
    {
        std::string skip = x.start_display();
        if (!skip.empty()) GTEST_SKIP() << skip;
        // "An image in the game's folder": the demo's picture sheet.
        std::filesystem::copy_file(std::string(QRV2_DEMO_DIR) + "/gfx/sheet.bmp",
                                   dir.file("sheet.bmp"));
        ASSERT_TRUE(x.start_editor(dir.path()));
    }

    void press(int x_at, int y_at, int button = 1) { x.press(x_at, y_at, button); }
    void right(int x_at, int y_at) { x.press(x_at, y_at, 3); }
    // Replaces the text of a name dialog ("new_object" and the like) by name.
    void type_name(const std::string& name)
    {
        x.display->run("xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace "
                       "BackSpace BackSpace BackSpace BackSpace BackSpace sleep 0.1 type --delay 60 " +
                       name);
        x.display->run("xdotool sleep 0.2 key Return sleep 0.3");
    }
    // OBJECT view: NEW OBJECT, the new row of the object list (y), renamed
    // through its right-click menu, given one bitmap slot that shows the
    // bitmap listed at (bitmap_x, bitmap_y).
    void new_object(int row_y, const std::string& name, int bitmap_x, int bitmap_y)
    {
        press(292, 26);                  // NEW OBJECT: "new_object" is listed
        press(270, row_y);               // selected: the properties show
        right(270, row_y);               // Choose action:
        press(270, row_y + 26);          // Edit name
        type_name(name);
        press(410, 46);                  // ADD: the slot "BITMAP 0"
        press(450, 42);                  // the slot chosen
        press(bitmap_x, bitmap_y);       // its bitmap
    }

    test::TempDir dir;
    test::EditorWindow x;
};

TEST_F(Walkthrough, the_readme_steps_make_a_hero_and_ground_in_a_room_and_save_them)
{
    // 1. OBJECT EDITOR, NEW BITMAP on sheet.bmp: the GRABBER view.
    press(240, 8);
    press(52, 45);
    x.answer_chooser("sheet.bmp");
    for (int i = 0; i < 3; ++i) press(210, 25);  // GRID: 2x2, 4x4, 8x8
    // The hero: corners (0, 0) and (16, 24) of the picture; Automatic Mask.
    press(2, 42);
    press(17, 65);
    press(66, 105);
    // The ground: (0, 32) and (160, 48); No Mask.
    press(1, 73);
    press(161, 89);
    press(161, 115);
    press(30, 8);  // BACK to the OBJECT view

    // 2. Collision masks: right click, Assign Collision Mask, Full collision.
    right(10, 90);
    press(60, 144);
    press(60, 184);
    right(80, 116);
    press(80, 170);
    press(80, 210);

    // 3. The hero: a CHARACTER of collision kind CHARACTER, active,
    // multiroom and tested against collisions.
    new_object(64, "hero", 10, 90);
    for (int i = 0; i < 3; ++i) press(530, 176);  // CTRL.: TEXT, GWINDOW, CHARACTER
    for (int i = 0; i < 5; ++i) press(415, 176);  // CONS.: ... CHARACTER
    press(637, 176);  // active object
    press(637, 206);  // multiroom object
    press(637, 221);  // test collision
    // 4. The ground: STANDARD and SOLID ("new_object" lists after "hero").
    new_object(78, "ground", 80, 116);
    press(415, 176);  // CONS.: SOLID
    press(30, 8);     // BACK to the GAME view

    // 5. NEW MAP; Edit map; NEW ROOM; Place in map at the grid's corner;
    // Edit room.
    press(199, 26);
    right(36, 70);
    press(14, 106);
    press(204, 509);
    right(20, 540);
    press(60, 536);
    press(4, 44);
    right(98, 110);
    press(80, 150);
    // 6. ROOM view: the objects palette, "ground", three presses along the
    // bottom of the room.
    press(650, 190);
    press(600, 228);
    for (int x_at : {82, 242, 402}) press(x_at, 322);

    // 7. SAVE as mygame.qv2.
    press(160, 8);
    x.answer_chooser("mygame.qv2");
    ASSERT_TRUE(x.wait_for_file(dir.file("mygame.qv2"))) << x.editor->wait(1).errors;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the rename is whole
    EXPECT_TRUE(x.editor->running());

    std::unique_ptr<Game> game;
    {
        test::WorkingDir in(dir.path());
        game = load_game_file("mygame.qv2");
    }
    ASSERT_NE(game, nullptr);
    ObjectType* hero = game->find_object_type("hero");
    ObjectType* ground = game->find_object_type("ground");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(hero->kind, ObjectKind::CHARACTER);
    EXPECT_EQ(hero->collision_kind, CollisionKind::CHARACTER);
    EXPECT_TRUE(hero->active);
    EXPECT_TRUE(hero->multiroom);
    EXPECT_TRUE(hero->test_collision);
    EXPECT_EQ(ground->kind, ObjectKind::STANDARD);
    EXPECT_EQ(ground->collision_kind, CollisionKind::SOLID);
    ASSERT_EQ(hero->frame_tiles.size(), 1u);
    ASSERT_EQ(ground->frame_tiles.size(), 1u);
    const Tile* hero_tile = hero->frame_tiles[0];
    const Tile* ground_tile = ground->frame_tiles[0];
    ASSERT_NE(hero_tile, nullptr);
    ASSERT_NE(ground_tile, nullptr);
    EXPECT_EQ(hero_tile->width(), 16);
    EXPECT_EQ(hero_tile->height(), 24);
    EXPECT_EQ(hero_tile->transparency, TileTransparency::AUTOMATIC);
    EXPECT_EQ(hero_tile->collision_mode, TileCollisionMode::FULL);
    EXPECT_EQ(ground_tile->width(), 160);
    EXPECT_EQ(ground_tile->height(), 16);
    EXPECT_EQ(ground_tile->collision_mode, TileCollisionMode::FULL);

    ASSERT_EQ(game->maps.length(), 1);
    Map* map = game->maps.get(0);
    EXPECT_TRUE(map->has_name("new_map"));
    ASSERT_EQ(map->rooms.length(), 1);
    Room* room = map->rooms.get(0);
    EXPECT_TRUE(room->is_placed());
    EXPECT_EQ(room->pos_x(), 0);
    EXPECT_EQ(room->width(), 32);
    ASSERT_EQ(room->object_placements[0].length(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ObjectPlacement* placed = room->object_placements[0].get(i);
        EXPECT_EQ(placed->type, ground);
        EXPECT_EQ(placed->x, 160 * i);
        EXPECT_EQ(placed->y, 292);
    }
}

}  // namespace
}  // namespace qrv2
