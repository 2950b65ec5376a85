/*
 * Tests for ObjectPlacement. They cover how each construction and each load takes the next id from
 * its game, and how a placement saves and loads its position, type index and variables. They check
 * drawing by the type's kind, with and without offset and scale, and what the placement's size and
 * bounds come to. The PlacedText fixture provides a font so TEXT placements can be measured and
 * drawn. Those placements reach the font through their room, and their own variables override the
 * type's text settings.
 */
#include "model/records/ObjectPlacement.h"

#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "model/script/Variable.h"
#include "tests/model/records/test_media.h"
#include "tests/model/records/world_fixture.h"
#include "tests/support/TempDir.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace qrv2 {
namespace {

using test::TextFile;

// Ids count per game, so two games (two loads of one file) number their
// placements alike; a placement of no game has none.
TEST(ObjectPlacement, every_construction_takes_the_next_id_of_its_game)
{
    // Placements in a room or an interface draw their ids from that room's or interface's game,
    // even when their own game is null. A copy also takes a fresh id.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        Game game;
        Map* map = new Map("map", &game);
        game.maps.append(map);
        Room room(map);
        Interface layout("hud", &game);
        ObjectPlacement b(1, 2, nullptr, &game, nullptr, nullptr);
        b.variables.append(new Variable("lives", 3));
        ObjectPlacement in_room(0, 0, nullptr, nullptr, &room, nullptr);
        ObjectPlacement in_interface(0, 0, nullptr, nullptr, nullptr, &layout);
        ObjectPlacement copy(b);
        EXPECT_EQ(b.id, 0);
        EXPECT_EQ(in_room.id, 1);
        EXPECT_EQ(in_interface.id, 2);
        EXPECT_EQ(copy.id, 3);
        EXPECT_EQ(1, copy.x);
        EXPECT_EQ(2, copy.y);
        // A copy keeps x and y but none of the variables.
        EXPECT_TRUE(copy.variables.is_empty());
    }
    // With no game to reach, a placement gets id -1.
    ObjectPlacement empty;
    ObjectPlacement of_none(0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.id, -1);
    EXPECT_EQ(of_none.id, -1);
}

TEST(ObjectPlacement, loading_numbers_placements_in_file_order)
{
    Game game;
    // The file holds two records, each a line of x, y and type index followed by a zero variable
    // count; ids follow the order the records are read.
    TextFile file("1 1 0\n0\n2 2 0\n0\n");
    ObjectPlacement first, second;
    ASSERT_TRUE(first.load(file.get(), &game, nullptr, nullptr));
    ASSERT_TRUE(second.load(file.get(), &game, nullptr, nullptr));
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(second.id, 1);
}

TEST(ObjectPlacement, save_writes_position_type_index_and_variables)
{
    Game game;
    test::add_type(game, "a", nullptr);
    ObjectType* b = test::add_type(game, "b", nullptr);
    std::unique_ptr<ObjectType> stray(test::make_type("stray", nullptr));

    ObjectPlacement placement(5, -7, b, &game, nullptr, nullptr);
    placement.variables.append(new Variable("lives", 3));
    placement.variables.append(new Variable("title", "big bang"));
    // b is the second type added, so index 1 is written. Next come the variable count and each
    // variable as a NAME line and a value line.
    EXPECT_EQ("5 -7 1\n2\nNAME lives\nINTEGER 3\nNAME title\nSTRING \"big bang\"\n",
              test::saved(placement, &game));
    // A type the game does not list, or no type at all, writes index -1.
    EXPECT_EQ("0 0 -1\n0\n", test::saved(ObjectPlacement(0, 0, stray.get(), &game, nullptr, nullptr), &game));
    EXPECT_EQ("0 0 -1\n0\n", test::saved(ObjectPlacement(), &game));
}

TEST(ObjectPlacement, load_reads_the_record)
{
    Game game;
    ObjectType* first = test::add_type(game, "first", nullptr);
    test::add_type(game, "second", nullptr);
    ObjectType* third = test::add_type(game, "third", nullptr);
    Map map(&game);
    Room room(&map);

    struct Case {
        const char* name;
        const char* text;
        bool ok;
        ObjectType* type;
        int variables;
    };
    // An index of -1, or one past the game's types, gives no type instead of a failure. A negative
    // variable count reads as zero variables. Only text that is cut short makes load return false.
    const Case cases[] = {
        {"third type, no variables", "5 7 2\n0\n", true, third, 0},
        {"one variable", "5 7 2\n1\nNAME lives\nINTEGER 3\n", true, third, 1},
        {"first type", "5 7 0\n0\n", true, first, 0},
        {"the writer's -1 reads as no type", "5 7 -1\n0\n", true, nullptr, 0},
        {"index past the list gives no type", "5 7 3\n0\n", true, nullptr, 0},
        {"negative variable count reads none", "5 7 0\n-4\n", true, first, 0},
        {"position line cut short", "5 7", false, nullptr, 0},
        {"variable count missing", "5 7 0\n", false, nullptr, 0},
        {"variable cut short", "5 7 0\n2\nNAME lives\nINTEGER 3\nNAME", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file(c.text);
        ObjectPlacement placement;
        EXPECT_EQ(c.ok, placement.load(file.get(), &game, &room, nullptr));
        if (!c.ok) continue;
        EXPECT_EQ(5, placement.x);
        EXPECT_EQ(7, placement.y);
        EXPECT_EQ(c.type, placement.type);
        // Load takes game and room from its arguments and leaves interface null.
        EXPECT_EQ(&game, placement.game);
        EXPECT_EQ(&room, placement.room);
        EXPECT_EQ(nullptr, placement.interface);
        EXPECT_EQ(c.variables, placement.variables.length());
    }
}

TEST(ObjectPlacement, draws_each_kind_its_own_way)
{
    Game game;
    Tile* tile = test::add_tile(game, 0, 4, 4, test::red);
    ObjectType* type = test::add_type(game, "thing", tile, 1, 2);
    type->gw_dx = 6;
    type->gw_dy = 5;
    type->menu_dx = 3;
    type->menu_dy = 3;
    // The placement stands at (10, 10) and is drawn with offset (2, 1), so its picture starts at
    // (12, 11). The 4 by 4 tile covers 12 to 15 across and 11 to 14 down.
    ObjectPlacement placement(10, 10, type, &game, nullptr, nullptr);

    struct Case {
        const char* name;
        ObjectKind kind;
        int x, y;
        Uint32 colour;
        int outside_x, outside_y;
    };
    // Window and menu kinds draw an outline from (12, 11), sized by gw_dx and gw_dy or by menu_dx
    // and menu_dy. The window's far corner is (12 + 6 - 1, 11 + 5 - 1) = (17, 15), and the menu's
    // is (14, 13). (13, 13), inside the window outline, stays black.
    const Case cases[] = {
        // The picture's top left corner lies at the placement's position.
        {"standard: the parts", ObjectKind::STANDARD, 12, 11, 0xFF0000, 16, 11},
        {"character: the parts", ObjectKind::CHARACTER, 15, 14, 0xFF0000, 12, 15},
        {"game window: its outline", ObjectKind::GWINDOW, 17, 15, test::white, 13, 13},
        {"menu: its outline", ObjectKind::MENU, 14, 13, test::white, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type->kind = c.kind;
        test::Surface target = test::make_target(32, 32);
        placement.draw(2, 1, target.get());
        EXPECT_EQ(c.colour, test::colour_at(target, c.x, c.y));
        EXPECT_EQ(0u, test::colour_at(target, c.outside_x, c.outside_y));
    }
}

TEST(ObjectPlacement, drawing_without_offset_shows_the_parts_of_most_kinds)
{
    Game game;
    Tile* tile = test::add_tile(game, 0, 4, 4, test::red);
    ObjectType* type = test::add_type(game, "thing", tile, 1, 2);
    ObjectPlacement placement(10, 10, type, &game, nullptr, nullptr);
    struct Case {
        const char* name;
        ObjectKind kind;
        bool drawn;
    };
    // Without an offset, window and text kinds draw nothing, and menus draw as their parts; the
    // picture covers 10 to 13 on both axes.
    const Case cases[] = {
        {"standard", ObjectKind::STANDARD, true},  {"character", ObjectKind::CHARACTER, true},
        {"menu as its parts", ObjectKind::MENU, true}, {"game window: nothing", ObjectKind::GWINDOW, false},
        {"text: nothing", ObjectKind::TEXT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type->kind = c.kind;
        test::Surface target = test::make_target(32, 32);
        placement.draw(target.get());
        // The picture's top left corner at the placement's own position.
        EXPECT_EQ(c.drawn ? 0xFF0000u : 0u, test::colour_at(target, 10, 10));
        EXPECT_EQ(c.drawn ? 0xFF0000u : 0u, test::colour_at(target, 13, 13));
        EXPECT_EQ(0u, test::colour_at(target, 9, 10));
        EXPECT_EQ(0u, test::colour_at(target, 14, 13));
    }
}

TEST(ObjectPlacement, draw_collision_puts_the_parts_collision_at_the_picture)
{
    Game game;
    Tile* tile = test::add_tile(game, 0, 4, 4, test::red);
    tile->set_collision_mode(TileCollisionMode::FULL, nullptr);
    ObjectType* type = test::add_type(game, "thing", tile, 1, 2);
    type->kind = ObjectKind::GWINDOW;  // every kind by its parts
    test::Surface target = test::make_target(32, 32);
    // The tile's full collision is painted white at position plus offset, 12 to 15 across and 11
    // to 14 down.
    ObjectPlacement(10, 10, type, &game, nullptr, nullptr).draw_collision(2, 1, target.get());
    EXPECT_EQ(test::white, test::colour_at(target, 12, 11));
    EXPECT_EQ(test::white, test::colour_at(target, 15, 14));
    EXPECT_EQ(0u, test::colour_at(target, 11, 11));
    EXPECT_EQ(0u, test::colour_at(target, 16, 14));
}

TEST(ObjectPlacement, draw_scaled_scales_around_the_hot_spot)
{
    Game game;
    Tile* tile = test::add_tile(game, 0, 16, 16, test::red);
    ObjectType* type = test::add_type(game, "thing", tile, 4, 4);
    type->kind = ObjectKind::GWINDOW;  // drawn as its parts all the same
    test::Surface target = test::make_target(160, 160);
    ObjectPlacement(10, 3, type, &game, nullptr, nullptr).draw_scaled(100, 100, target.get(), 0.5f);
    // The object stands at (107, 103); its 8 by 8 picture starts 2 up and left.
    EXPECT_EQ(0xFF0000u, test::colour_at(target, 106, 102));
    EXPECT_EQ(0xFF0000u, test::colour_at(target, 111, 107));
    EXPECT_EQ(0u, test::colour_at(target, 104, 104));
    EXPECT_EQ(0u, test::colour_at(target, 114, 104));
}

TEST(ObjectPlacement, measures_and_bounds_follow_the_type)
{
    Game game;
    Tile* tile = test::add_tile(game, 0, 12, 9, test::red);
    ObjectType* type = test::add_type(game, "thing", tile, 3, 3);
    ObjectPlacement placement(5, 7, type, &game, nullptr, nullptr);
    // Width and height come from the tile, 12 by 9. The window and menu bounds run from the
    // position by the type's sizes: 5 + 512 = 517 and 7 + 320 = 327, then 5 + 128 and 7 + 128.
    EXPECT_EQ(12, placement.width());
    EXPECT_EQ(9, placement.height());
    int x0, y0, x1, y1;
    placement.gwindow_bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ((std::vector<int>{5, 7, 517, 327}), (std::vector<int>{x0, y0, x1, y1}));
    placement.menu_bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ((std::vector<int>{5, 7, 133, 135}), (std::vector<int>{x0, y0, x1, y1}));

    // A default placement has no type, so its width is 0, and the draw calls must return without
    // using the null target.
    ObjectPlacement untyped;
    EXPECT_EQ(0, untyped.width());
    untyped.draw(0, 0, nullptr);  // nothing, no fault
    untyped.draw_scaled(0, 0, nullptr, 0.5f);
    untyped.draw_collision(0, 0, nullptr);
}

// A working folder whose fonts/ holds the free font, with SDL video and
// SDL_ttf started, for the placed TEXT objects.
class PlacedText : public ::testing::Test {
protected:
    // Copies the font into the fonts folder of the temporary working folder, where "free.ttf" is
    // then found by name. Then it starts SDL_ttf and makes a TEXT type of size 10, both alignments
    // 0, all colour channels 255.
    void SetUp() override
    {
        std::filesystem::create_directories(dir.path() + "/fonts");
        std::filesystem::copy_file(QRV2_FREE_FONT, dir.path() + "/fonts/free.ttf");
        TTF_Init();
        type = test::add_type(game, "label", nullptr);
        type->kind = ObjectKind::TEXT;
        type->text_font = copy_text("free.ttf");
        type->text_text = copy_text("Hello");
        type->text_size = 10;
        type->text_h_align = 0;
        type->text_v_align = 0;
        type->text_r = type->text_g = type->text_b = type->text_a = 255;
    }
    void TearDown() override
    {
        game.font_cache.clear();  // the fonts close before TTF_Quit
        TTF_Quit();
    }

    // The box of a placement of the type at (4, 6) with the given variables.
    std::vector<int> box(std::initializer_list<Variable*> variables)
    {
        // The placement sits in the fixture's room, which gives it a way through the map to the
        // game's fonts.
        ObjectPlacement placement(4, 6, type, &game, &room, nullptr);
        for (Variable* v : variables) placement.variables.append(v);
        int x0, y0, x1, y1;
        placement.text_bounds(&x0, &y0, &x1, &y1);
        return {x0, y0, x1, y1};
    }

    // Members are built in declaration order and destroyed in reverse. dir must exist before
    // working enters it, and game comes before map, which comes before room.
    test::TempDir dir;
    test::WorkingDir working{dir.path()};
    test::VideoGuard video;
    Game game;
    Map map{&game};
    Room room{&map};
    ObjectType* type = nullptr;
};

TEST_F(PlacedText, variables_of_the_placement_override_the_type)
{
    // The box starts at the placement's position (4, 6) and has some height.
    std::vector<int> plain = box({});
    EXPECT_EQ(4, plain[0]);
    EXPECT_EQ(6, plain[1]);
    EXPECT_GT(plain[3], plain[1]);

    std::vector<int> larger = box({new Variable("text_size", 20)});
    EXPECT_GT(larger[3] - larger[1], plain[3] - plain[1]);
    // A text where a number is due changes nothing; a later variable wins.
    EXPECT_EQ(plain, box({new Variable("text_size", "20")}));
    EXPECT_EQ(plain, box({new Variable("text_size", 20), new Variable("text_size", 10)}));
    // A longer text widens the box and leaves its bottom where it was.
    std::vector<int> longer = box({new Variable("text_text", "Hello, world")});
    EXPECT_GT(longer[2], plain[2]);
    EXPECT_EQ(plain[3], longer[3]);
}

TEST_F(PlacedText, without_a_font_the_box_is_empty_at_the_placement)
{
    // A font name the game cannot find collapses the box to the point (4, 6).
    EXPECT_EQ((std::vector<int>{4, 6, 4, 6}), box({new Variable("text_font", "missing.ttf")}));
    // No room and no interface: no game to take the font from.
    ObjectPlacement loose(4, 6, type, &game, nullptr, nullptr);
    int x0, y0, x1, y1;
    loose.text_bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ((std::vector<int>{4, 6, 4, 6}), (std::vector<int>{x0, y0, x1, y1}));
}

TEST_F(PlacedText, draw_text_moves_with_the_offset)
{
    ObjectPlacement placement(4, 6, type, &game, &room, nullptr);
    test::Surface at_origin = test::make_target(120, 60);
    test::Surface moved = test::make_target(120, 60);
    // The same text is drawn twice, once with offset (10, 20), and every pixel from the first
    // drawing must reappear shifted. Counting lit pixels stops two blank surfaces from passing.
    placement.draw_text(0, 0, at_origin.get(), &game);
    placement.draw_text(10, 20, moved.get(), &game);
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 110; ++x) {
            Uint32 c = test::colour_at(at_origin, x, y);
            lit += c != 0;
            ASSERT_EQ(c, test::colour_at(moved, x + 10, y + 20)) << x << "," << y;
        }
    }
    EXPECT_GT(lit, 0);
}

TEST_F(PlacedText, drawing_mode_decides_how_the_text_is_drawn)
{
    struct Case {
        const char* name;
        int mode;
        bool drawn;
    };
    const Case cases[] = {
        {"normal", 0, true}, {"shaded", 1, true}, {"bicolour", 2, true},
        {"reflection draws plainly", 3, true}, {"refraction draws nothing", 4, false},
        {"unknown mode draws nothing", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Modes 0 to 3 put at least one pixel on the surface, while 4 and the unknown 9 leave it
        // black; dm_factor is 50 in every case.
        type->dm_drawing_mode = c.mode;
        type->dm_factor = 50;
        test::Surface target = test::make_target(120, 60);
        ObjectPlacement(4, 6, type, &game, &room, nullptr).draw(0, 0, target.get());
        int lit = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) lit += test::colour_at(target, x, y) != 0;
        EXPECT_EQ(c.drawn, lit > 0);
    }
}

}  // namespace
}  // namespace qrv2
