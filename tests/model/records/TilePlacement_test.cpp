/*
 * Checks TilePlacement, a position plus a pointer to a Tile held in one of the game's tile banks.
 * Its record is four numbers: x, y, bank and index, with 255 -1 meaning no tile. load looks the
 * tile up again and turns any bank or index it cannot resolve into no tile. The drawing forms add
 * an offset, a scale or a clip rectangle to the placement's position. Four sort rules each compare
 * one axis.
 */
#include "model/records/TilePlacement.h"

#include "tests/model/records/world_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace qrv2 {
namespace {

using test::TextFile;

TEST(TilePlacement, save_names_the_first_bank_that_holds_the_tile)
{
    Game game;
    // Three tiles fill bank 2 first, so the fourth sits at index 3.
    for (int i = 0; i < 3; ++i) test::add_tile(game, 2);
    Tile* fourth = test::add_tile(game, 2);
    game.tile_banks[5].append(fourth);  // also in a later bank
    Tile* stray = test::make_tile(4, 4, test::red);

    // Bank 5 also holds the tile, but bank 2 comes first and is the one named.
    EXPECT_EQ("10 -20 2 3\n", test::saved(TilePlacement(10, -20, fourth), &game));
    // A tile held in no bank saves the same as no tile: bank 255, index -1.
    EXPECT_EQ("1 2 255 -1\n", test::saved(TilePlacement(1, 2, stray), &game));
    EXPECT_EQ("1 2 255 -1\n", test::saved(TilePlacement(1, 2, nullptr), &game));

    game.tile_banks[5].pop_front();  // owned by bank 2
    // No bank holds the stray tile, so the test frees it itself.
    delete stray;
}

TEST(TilePlacement, load_finds_the_tile_by_bank_and_index)
{
    Game game;
    Tile* first = test::add_tile(game, 0);
    test::add_tile(game, 0);
    Tile* third = test::add_tile(game, 0);
    Tile* last_bank = test::add_tile(game, 255);

    struct Case {
        const char* name;
        const char* text;
        bool ok;
        Tile* tile;
    };
    // Any bank or index that names no tile loads as no tile and still succeeds; only too few or
    // unreadable numbers fail. Numbers take C prefixes, so 0xA is 10, 024 is 20 and 0x2 is 2.
    const Case cases[] = {
        {"index in range", "10 20 0 2", true, third},
        {"last bank", "10 20 255 0", true, last_bank},
        {"no-bank marker reads as no tile", "10 20 255 -1", true, nullptr},
        {"negative index", "10 20 0 -7", true, nullptr},
        {"index past the bank", "10 20 0 999", true, nullptr},
        {"empty bank", "10 20 7 0", true, nullptr},
        {"bank above 255", "10 20 256 0", true, nullptr},
        {"negative bank", "10 20 -1 0", true, nullptr},
        {"hexadecimal and octal", "0xA 024 0 0x2", true, third},
        {"three numbers", "10 20 0", false, nullptr},
        {"not a number", "10 20 zero 1", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file(c.text);
        // Starting with a tile shows that a lookup which finds nothing overwrites it with null.
        TilePlacement placement(0, 0, first);
        EXPECT_EQ(c.ok, placement.load(file.get(), &game));
        if (!c.ok) continue;
        EXPECT_EQ(10, placement.x);
        EXPECT_EQ(20, placement.y);
        EXPECT_EQ(c.tile, placement.tile);
    }
}

TEST(TilePlacement, plain_forms_put_the_tile_at_the_offset_position)
{
    std::unique_ptr<Tile> tile(test::make_tile(4, 4, test::red));
    // FULL collision mode makes the collision form paint the whole 4 by 4 tile white.
    tile->set_collision_mode(TileCollisionMode::FULL, nullptr);
    const TilePlacement placement(3, 5, tile.get());
    struct Case {
        const char* name;
        std::function<void(SDL_Surface*)> draw;
        int x, y;  // where the 4 by 4 picture lands
        Uint32 colour;
    };
    // An offset of 10,1 moves the placement at 3,5 to 13,6; the plain draw leaves it at 3,5.
    const Case cases[] = {
        {"picture", [&](SDL_Surface* s) { placement.draw(10, 1, s); }, 13, 6, 0xFF0000},
        {"collision", [&](SDL_Surface* s) { placement.draw_collision(10, 1, s); }, 13, 6, test::white},
        {"picture without offset", [&](SDL_Surface* s) { placement.draw(s); }, 3, 5, 0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Surface target = test::make_target(32, 32);
        c.draw(target.get());
        EXPECT_EQ(c.colour, test::colour_at(target, c.x, c.y));
        EXPECT_EQ(c.colour, test::colour_at(target, c.x + 3, c.y + 3));
        // The pixels one to the left and one past the right of the 4-wide picture stay black.
        EXPECT_EQ(0u, test::colour_at(target, c.x - 1, c.y));
        EXPECT_EQ(0u, test::colour_at(target, c.x + 4, c.y + 3));
    }

    test::Surface target = test::make_target(32, 32);
    TilePlacement(3, 5, nullptr).draw(10, 1, target.get());  // nothing, no fault
    TilePlacement(3, 5, nullptr).draw_collision(10, 1, target.get());
}

TEST(TilePlacement, draw_scaled_scales_position_and_size)
{
    std::unique_ptr<Tile> tile(test::make_tile(16, 16, test::red));
    test::Surface target = test::make_target(64, 64);
    TilePlacement(10, 3, tile.get()).draw_scaled(20, 20, target.get(), 0.5f);
    // (20 + 5, 20 + 1.5 truncated), 8 by 8
    EXPECT_EQ(0xFF0000u, test::colour_at(target, 26, 22));
    EXPECT_EQ(0xFF0000u, test::colour_at(target, 31, 27));
    // 24 lies before x 25, where the picture starts, and 34 lies past its last column, 32.
    EXPECT_EQ(0u, test::colour_at(target, 24, 24));
    EXPECT_EQ(0u, test::colour_at(target, 34, 24));
}

TEST(TilePlacement, clipped_forms_decide_whole_tiles_by_overlap)
{
    std::unique_ptr<Tile> tile(test::make_tile(16, 16, test::red));
    tile->set_collision_mode(TileCollisionMode::FULL, nullptr);
    struct Case {
        const char* name;
        SDL_Rect clip;
        bool drawn;
    };
    // The tile covers 0 to 15 on each axis. One overlapping column is enough to draw it; touching
    // at an edge is not.
    const Case cases[] = {
        {"clip begins where the tile ends", {16, 0, 10, 10}, false},
        {"clip reaches one pixel into the tile", {15, 0, 10, 10}, true},
        {"clip ends where the tile begins", {-10, -10, 10, 30}, false},
        {"clip below the tile", {0, 16, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Surface target = test::make_target(32, 32);
        TilePlacement(0, 0, tile.get()).draw_clipped(0, 0, target.get(), c.clip);
        // Drawn whole or not at all: the clip does not cut the tile.
        EXPECT_EQ(c.drawn ? 0xFF0000u : 0u, test::colour_at(target, 0, 0));
        EXPECT_EQ(c.drawn ? 0xFF0000u : 0u, test::colour_at(target, 15, 15));

        test::Surface collision = test::make_target(32, 32);
        // The clipped collision form decides by the same overlap as the clipped picture.
        TilePlacement(0, 0, tile.get()).draw_collision(0, 0, collision.get(), c.clip);
        EXPECT_EQ(c.drawn ? test::white : 0u, test::colour_at(collision, 0, 0));
        EXPECT_EQ(c.drawn ? test::white : 0u, test::colour_at(collision, 15, 15));
    }
}

TEST(TilePlacement, copy_keeps_position_and_tile)
{
    std::unique_ptr<Tile> tile(test::make_tile(2, 2, test::red));
    TilePlacement source(4, 9, tile.get());
    TilePlacement copy(source);
    EXPECT_EQ(4, copy.x);
    EXPECT_EQ(9, copy.y);
    EXPECT_EQ(tile.get(), copy.tile);
}

TEST(TilePlacement, sort_rules_compare_one_axis_and_let_equal_keys_stay)
{
    // Each rule asked whether (5, 5) may stay ahead of (4, 6), (5, 5), (6, 4).
    struct Case {
        const char* name;
        bool (*rule)(const TilePlacement*, const TilePlacement*);
        bool stays[3];
    };
    // For y ascending, 5 is less than 6, equal to 5 and greater than 4, giving true, true, false.
    // The other rules work the same way on their own axis and direction, and every rule lets equal
    // keys stay.
    const Case cases[] = {
        {"y ascending", tile_placement_y_ascending, {true, true, false}},
        {"y descending", tile_placement_y_descending, {false, true, true}},
        {"x ascending", tile_placement_x_ascending, {false, true, true}},
        {"x descending", tile_placement_x_descending, {true, true, false}},
    };
    const TilePlacement first(5, 5, nullptr);
    const TilePlacement seconds[3] = {{4, 6, nullptr}, {5, 5, nullptr}, {6, 4, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.stays[i], c.rule(&first, &seconds[i])) << "against " << i;
    }
}

}  // namespace
}  // namespace qrv2
