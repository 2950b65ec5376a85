// The README's "Making a game", done in the real editor on a private X server
// with the presses and keys its steps name: bitmaps cut from the demo's
// picture, their collision masks, the hero, ground and camera types, a map
// with a room and the ground laid in it, an interface with the game window,
// the state script, saved and then played by Qrv2Engine. When the README's
// steps change, the presses here change with them. Skipped, saying why,
// where Xvfb or the X tools are missing.
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/game_file.h"
#include "model/script/Action.h"
#include "tests/editor/shell/editor_window.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace qrv2 {
namespace {

std::string script_text(const Action* action)
{
    std::string text;
    if (action) action->write_text(text);
    return text;
}

// The leftmost column showing the hero's shirt, -1 when none does.
int shirt_x(const test::Screenshot& shot)
{
    const test::Rgba shirt{0x2A, 0x6A, 0xD8, 255};
    for (int x = 0; x < shot.width; ++x)
        for (int y = 0; y < shot.height; ++y)
            if (shot.at(x, y) == shirt) return x;
    return -1;
}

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

    // Presses the editor sees, the mouse resting first where it goes down.
    void press(int x_at, int y_at) { ASSERT_TRUE(x.press(x_at, y_at)); }
    void right(int x_at, int y_at) { ASSERT_TRUE(x.press(x_at, y_at, 3)); }
    // A press in the script editor, which takes the box under the mouse
    // from its last drawing: the rest before the press has been drawn.
    void box(int x_at, int y_at, int button = 1) { ASSERT_TRUE(x.press(x_at, y_at, button)); }
    // Replaces the text of the name, number or string dialog just opened.
    void type_name(const std::string& name) { ASSERT_TRUE(x.type_into_dialog(name)); }
    // The file chooser as the README answers it: Backspace once for each
    // character of the pattern in its entry, the name, Return.
    void choose_file(int pattern_length, const std::string& name)
    {
        ASSERT_TRUE(x.answer_chooser(name, pattern_length));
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

    // Script editor: the NONE of a SEQ's row at y becomes "set", whose
    // left side becomes the application's new_variable; its right side's
    // menu is left open, its options from y + 28 down.
    void set_new_variable(int y)
    {
        box(96, y);             // NONE: Choose command:
        box(54, y + 152);       // set: 0 = 0
        box(89, y + 2);         // its left side
        box(64, y + 70);        // variable: the variable chooser
        box(40, y + 201);       // APPLICATION
        box(130, y + 219);      // new_variable
        box(42, y + 356);       // ACCEPT
        box(275, y + 2);        // its right side: Choose command:
    }

    test::TempDir dir;
    test::EditorWindow x;
};

TEST_F(Walkthrough, the_readme_steps_make_a_game_that_qrv2engine_plays)
{
    // 1. OBJECT EDITOR, NEW BITMAP on sheet.bmp: the GRABBER view.
    press(240, 8);
    press(52, 45);
    choose_file(3, "sheet.bmp");  // *.*
    for (int i = 0; i < 3; ++i) press(210, 25);  // GRID: 2x2, 4x4, 8x8
    // The hero: corners (0, 0) and (16, 24) of the picture; Automatic Mask.
    press(2, 52);
    press(17, 75);
    press(66, 115);
    // The ground: (0, 32) and (160, 48); No Mask.
    press(1, 83);
    press(161, 99);
    press(161, 125);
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
    // 5. The camera: a GWINDOW whose state 00 follows player 0.
    press(292, 26);
    press(270, 94);
    right(270, 94);
    press(270, 120);
    type_name("camera");
    for (int i = 0; i < 2; ++i) press(530, 176);  // CTRL.: TEXT, GWINDOW
    press(420, 192);                              // STATE: "STATE 00: ACTION: NONE"
    press(543, 242);                              // the script editor
    // A game window's action words take two columns of the menu: "while"
    // is the fifth row of the first, "add_focusing" the 18th of the second.
    box(56, 52);                                  // NONE: Choose command:
    box(40, 134);                                 // while: WHILE( TRUE ) { NONE }
    box(186, 54);                                 // NONE
    box(226, 318);                                // add_focusing: ADD_FOCUSING( 0 )
    box(72, 496);                                 // ACCEPT
    press(30, 8);                                 // BACK to the GAME view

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
    press(30, 8);  // BACK to the MAP view
    press(30, 8);  // BACK to the GAME view

    // 8. INTERFACE EDITOR: NEW makes "new_interf"; chosen, it shows its
    // planes; the camera laid with its corner at (0, 0).
    press(350, 8);
    press(742, 31);
    press(720, 52);
    press(650, 190);
    press(600, 228);
    press(258, 182);
    press(30, 8);  // BACK to the GAME view

    // 9. The application: NEW VARIABLE adds "new_variable"; STATE 00's
    // script, SEQ of new_variable = NEW_VIEWPORT( 0, 0, 640, 480, 100,
    // "new_interf" ), new_variable = NEW_PLAYER( "hero", 40, 200, "new_map" )
    // and WHILE( TRUE ) { NONE }, which keeps the state running.
    press(570, 315);
    press(635, 336);
    box(56, 52);       // NONE
    box(40, 92);       // seq: SEQ( NONE NONE )
    box(95, 54, 3);    // the first NONE's operations
    box(76, 108);      // Insert after: three NONE
    set_new_variable(54);
    box(260, 362);     // new_viewport: NEW_VIEWPORT( 0, 0, 0, 0, 100, interface )
    box(452, 58);      // the third operand
    box(424, 84);      // integer
    type_name("640");
    box(508, 58);      // the fourth
    box(480, 84);
    type_name("480");
    box(625, 58);      // the interface's name
    box(594, 98);      // string
    type_name("new_interf");
    set_new_variable(80);
    box(260, 458);     // new_player: NEW_PLAYER( player, 0, 0, map )
    box(518, 81);      // the map's name
    box(487, 121);     // string
    type_name("new_map");
    box(470, 81);      // y
    box(442, 107);     // integer
    type_name("200");
    box(428, 81);      // x
    box(400, 107);
    type_name("40");
    box(371, 81);      // the type's name
    box(340, 121);     // string
    type_name("hero");
    box(96, 104);      // the third NONE
    box(58, 189);      // while
    // With QRV2_SCREENSHOT set to a path, the script as the editor shows it
    // is also written there as a PNG (the README's).
    if (const char* path = std::getenv("QRV2_SCREENSHOT")) {
        x.move(700, 560);
        const test::Screenshot tree = test::take_screenshot(*x.display, x.window);
        if (tree.width >= 650 && tree.height >= 130)
            test::save_png(path, 606, 82, [&](int px, int py) { return tree.at(44 + px, 46 + py); });
    }
    box(72, 496);      // ACCEPT

    // 10. SAVE as mygame.qv2.
    press(160, 8);
    choose_file(5, "mygame.qv2");  // *.qv2
    ASSERT_TRUE(x.wait_for_file(dir.file("mygame.qv2"))) << x.editor->wait(1).errors;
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
    ObjectType* camera = game->find_object_type("camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->kind, ObjectKind::GWINDOW);
    ASSERT_EQ(camera->user_state_count, 1);
    EXPECT_EQ(script_text(camera->user_state_scripts[0]),
              "WHILE ( TRUE ) { ADD_FOCUSING ( INTEGER 0 ) }");
    ASSERT_GE(game->state_scripts.size(), 1u);
    EXPECT_EQ(script_text(game->state_scripts[0].get()),
              "SEQ ( SET VARIABLE 6 new_variable = NEW_VIEWPORT ( INTEGER 0 , INTEGER 0 , "
              "INTEGER 640 , INTEGER 480 , INTEGER 100 , STRING \"new_interf\" ) , "
              "SET VARIABLE 6 new_variable = NEW_PLAYER ( STRING \"hero\" , INTEGER 40 , "
              "INTEGER 200 , STRING \"new_map\" ) , WHILE ( TRUE ) { NONE } )");

    ASSERT_EQ(game->interfaces.length(), 1);
    Interface* interface = game->interfaces.get(0);
    EXPECT_TRUE(interface->has_name("new_interf"));
    ASSERT_EQ(interface->object_placements[0].length(), 1);
    EXPECT_EQ(interface->object_placements[0].get(0)->type, camera);
    EXPECT_EQ(interface->object_placements[0].get(0)->x, 0);
    EXPECT_EQ(interface->object_placements[0].get(0)->y, 0);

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

    // 11. F12 ends the editor; Qrv2Engine in the folder plays its one game:
    // the hero stands on the ground and walks right while Right is held.
    test::EngineResult edited = x.end_editor();
    EXPECT_EQ(edited.status, 0) << edited.errors;
    test::EngineProcess player(QRV2_PLAYER, dir.path(),
                               {{"DISPLAY", x.display->display()}, {"SDL_VIDEODRIVER", "x11"}});
    const std::string window = x.display->wait_for_window("Qrv2 engine");
    ASSERT_FALSE(window.empty()) << player.wait(1).errors;
    x.display->run("xdotool windowfocus --sync " + window);
    const int standing = shirt_x(test::wait_for_screenshot(
        *x.display, window, [](const test::Screenshot& s) { return shirt_x(s) >= 0; }));
    ASSERT_GE(standing, 0) << "no hero on the screen";
    // Right held until the hero has walked (or the wait gives up).
    x.display->run("xdotool keydown Right");
    const int walked = shirt_x(test::wait_for_screenshot(
        *x.display, window, [&](const test::Screenshot& s) { return shirt_x(s) > standing + 16; }));
    x.display->run("xdotool keyup Right");
    EXPECT_GT(walked, standing + 16) << "the hero did not walk right";
    EXPECT_TRUE(player.running()) << player.wait(1).errors;
    x.display->run("xdotool key F12");
    test::EngineResult played = player.wait(20);
    EXPECT_EQ(played.status, 0) << played.errors;
}

}  // namespace
}  // namespace qrv2
