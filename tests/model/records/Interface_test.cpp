/*
 * Tests for Interface records. Interfaces are built in a Game, saved with test::saved and read
 * back through TextFile, and both the written text and the restored fields are checked. Malformed
 * records must fail to load, and the plane count must stay in range afterwards. The game-window
 * constructor must build a one-plane layout around a new window type. Other cases cover how draw
 * treats planes, scale and window placeholders, and check that a copy under a new name shares
 * nothing with its source.
 */
#include "model/records/Interface.h"

#include "model/records/ObjectPlacement.h"
#include "model/records/TilePlacement.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "tests/model/records/world_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qrv2 {
namespace {

using test::TextFile;

// The record of a fresh interface: quoted name, variable count, size, display mode 0 and plane
// count 2. Then each of the two planes writes a tile count and an object count, giving four zeros,
// and NONE stands for the missing script.
const std::string hud_text = "NAME \"HUD\"\nVARIABLES 0\nSIZE 640 480\n0\n2\n0\n0\n0\n0\nNONE\n";

TEST(Interface, new_interface_saves_and_reads_back_equal)
{
    Game game;
    Interface hud("HUD", &game);
    // A new interface must already save as hud_text, so the defaults for size, mode and plane
    // count are fixed by this line.
    EXPECT_EQ(hud_text, test::saved(hud, &game));

    Interface read;
    TextFile file(hud_text);
    ASSERT_TRUE(read.load(file.get(), &game));
    EXPECT_EQ(&game, read.game);
    EXPECT_TRUE(read.has_name("HUD"));
    EXPECT_TRUE(read.same_name(hud));
    EXPECT_FALSE(read.has_name("hud"));
    EXPECT_EQ(hud_text, test::saved(read, &game));
}

TEST(Interface, record_holds_every_field)
{
    Game game;
    Tile* tile = test::add_tile(game, 1);
    ObjectType* type = test::add_type(game, "label", nullptr);
    // The quote, backslash and newline test the escaping. In the expected text the quote and
    // backslash each gain a backslash, while the newline stays raw inside the quotes.
    const char* name = "say \"hi\" \\ there\nnext line";
    Interface source(name, &game);
    source.variables.append(new Variable("score", 12));
    source.width = 320;
    source.height = 200;
    source.display_mode = static_cast<int>(InterfaceMode::SCROLL);
    source.plane_count = 2;
    source.tile_placements[1].append(new TilePlacement(3, 4, tile));
    auto* object = new ObjectPlacement(5, 6, type, &game, nullptr, &source);
    object->variables.append(new Variable("text_text", "Score"));
    source.object_placements[0].append(object);
    // Plane 2 lies beyond plane_count 2, so this placement is never written; the expected text
    // stops after plane 1.
    source.object_placements[2].append(new ObjectPlacement(0, 0, type, &game, nullptr, &source));
    source.script = test::tree<Action>("PAUSE ( INTEGER 5 )");

    const std::string text = test::saved(source, &game);
    EXPECT_EQ("NAME \"say \\\"hi\\\" \\\\ there\nnext line\"\nVARIABLES 1\nNAME score\nINTEGER 12\n"
              "SIZE 320 200\n5\n2\n0\n1\n5 6 0\n1\nNAME text_text\nSTRING \"Score\"\n"
              "1\n3 4 1 0\n0\nPAUSE ( INTEGER 5 )\n",
              text);

    Interface read;
    TextFile file(text);
    ASSERT_TRUE(read.load(file.get(), &game));
    EXPECT_STREQ(name, read.name);
    EXPECT_EQ(text, test::saved(read, &game));
    ObjectPlacement* placement = read.object_placements[0].get(0);
    // Placements read inside an interface point back at it and carry no room.
    EXPECT_EQ(&read, placement->interface);
    EXPECT_EQ(nullptr, placement->room);
    EXPECT_EQ(type, placement->type);
}

TEST(Interface, load_fails_on_a_malformed_record)
{
    Game game;
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case breaks the record at a different point. The plane-count-17 case still supplies 34
    // zeros, a tile count and an object count for each of 17 planes, so only the count itself can
    // be refused.
    const Case cases[] = {
        {"empty", ""},
        {"no quoted name", "NAME\n"},
        {"unclosed name", "NAME \"HUD\nVARIABLES 0\n"},
        {"variables line without a number", "NAME \"a\"\nVARIABLES x\n"},
        {"size missing a number", "NAME \"a\"\nVARIABLES 0\nSIZE 640\n"},
        {"display mode missing", "NAME \"a\"\nVARIABLES 0\nSIZE 640 480\n"},
        {"plane count 17", "NAME \"a\"\nVARIABLES 0\nSIZE 640 480\n0\n17\n" + std::string(34, '0')},
        {"negative plane count", "NAME \"a\"\nVARIABLES 0\nSIZE 640 480\n0\n-2\nNONE\n"},
        {"plane lists cut short", "NAME \"a\"\nVARIABLES 0\nSIZE 640 480\n0\n2\n0\n0\n0\n"},
        {"placement cut short", "NAME \"a\"\nVARIABLES 0\nSIZE 640 480\n0\n1\n1\n1 2 3\n"},
        {"script not an action", "NAME \"a\"\nVARIABLES 0\nSIZE 640 480\n0\n0\nWAIT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Interface read;
        TextFile file(c.text);
        EXPECT_FALSE(read.load(file.get(), &game));
        // Even after a failed load the plane count stays between 0 and max_planes. Code that walks
        // the plane arrays by plane_count therefore stays inside them.
        EXPECT_LE(read.plane_count, Interface::max_planes);
        EXPECT_GE(read.plane_count, 0);
    }
}

TEST(Interface, game_window_interface_holds_one_window_of_its_size)
{
    ObjectType* type = nullptr;
    // The constructor creates the window's ObjectType and hands it out through the pointer; the
    // caller owns it, so the test frees it through unique_ptr.
    Interface window(512, 320, &type);
    ASSERT_NE(nullptr, type);
    std::unique_ptr<ObjectType> owned(type);
    EXPECT_EQ(1, window.plane_count);
    EXPECT_EQ(512, window.width);
    EXPECT_EQ(320, window.height);
    EXPECT_EQ(nullptr, window.game);
    EXPECT_EQ(nullptr, window.name);
    EXPECT_EQ(ObjectKind::GWINDOW, type->kind);
    EXPECT_EQ(512, type->gw_dx);
    EXPECT_EQ(320, type->gw_dy);
    ASSERT_EQ(1, window.object_placements[0].length());
    ObjectPlacement* placement = window.object_placements[0].get(0);
    EXPECT_EQ(type, placement->type);
    EXPECT_EQ(0, placement->x);
    EXPECT_EQ(&window, placement->interface);
    EXPECT_EQ(nullptr, placement->room);
    EXPECT_EQ(nullptr, placement->game);
}

TEST(Interface, draw_shows_placeholders_unscaled_and_parts_scaled)
{
    Game game;
    Tile* tile = test::add_tile(game, 0, 8, 8, test::red);
    ObjectType* type = test::add_type(game, "window", tile);
    type->kind = ObjectKind::GWINDOW;
    type->gw_dx = 20;
    type->gw_dy = 10;
    Interface screen("screen", &game);
    screen.object_placements[0].append(new ObjectPlacement(4, 4, type, &game, nullptr, &screen));
    screen.tile_placements[1].append(new TilePlacement(40, 0, tile));
    screen.tile_placements[2].append(new TilePlacement(40, 40, tile));  // above the count

    test::Surface plain = test::make_target(64, 64);
    // At scale 1 the window type draws as its outline. The corners (4, 4) and (4 + 20 - 1, 4 + 10
    // - 1) = (23, 13) are white, while (10, 10) inside stays black.
    screen.draw(plain.get(), 0, 0, 1.0f, nullptr);
    EXPECT_EQ(test::white, test::colour_at(plain, 4, 4));
    EXPECT_EQ(test::white, test::colour_at(plain, 23, 13));
    // The tile in plane 1 is drawn at its position. The one in plane 2, beyond the plane count, is
    // not, so (42, 42) stays black.
    EXPECT_EQ(0xFF0000u, test::colour_at(plain, 40, 0));
    EXPECT_EQ(0u, test::colour_at(plain, 10, 10));
    EXPECT_EQ(0u, test::colour_at(plain, 42, 42));

    test::Surface half = test::make_target(64, 64);
    // The flags allow plane 0 only. At scale 0.5 the window shows its 8 by 8 tile instead of an
    // outline: placed at (4, 4), the tile covers (2, 2) to (5, 5). At (11, 6), where a halved
    // outline's corner would fall, the pixel stays black.
    const Uint8 only_plane_0[16] = {1, 0};
    screen.draw(half.get(), 0, 0, 0.5f, only_plane_0);
    EXPECT_EQ(0xFF0000u, test::colour_at(half, 2, 2));  // the window's part, 4 by 4
    EXPECT_EQ(0xFF0000u, test::colour_at(half, 5, 5));
    EXPECT_EQ(0u, test::colour_at(half, 0, 0));
    EXPECT_EQ(0u, test::colour_at(half, 11, 6));
}

TEST(Interface, copy_under_a_new_name_is_deep)
{
    Game game;
    ObjectType* type = test::add_type(game, "label", nullptr);
    Interface source("B1", &game);
    source.variables.append(new Variable("score", 1));
    source.width = 100;
    source.display_mode = 3;
    auto* object = new ObjectPlacement(5, 6, type, &game, nullptr, &source);
    object->variables.append(new Variable("lives", 2));
    source.object_placements[1].append(object);
    source.tile_placements[0].append(new TilePlacement(1, 1, nullptr));
    source.script = test::tree<Action>("PAUSE ( INTEGER 5 )");

    // The copy keeps the game, size, mode and script. Each placement gets a new id and points at
    // the copy, but the placements' variables stay behind.
    Interface copy("B2", source);
    EXPECT_STREQ("B2", copy.name);
    EXPECT_EQ(&game, copy.game);
    EXPECT_EQ(100, copy.width);
    EXPECT_EQ(3, copy.display_mode);
    EXPECT_EQ(test::print(*source.script), test::print(*copy.script));
    ObjectPlacement* copied = copy.object_placements[1].get(0);
    ASSERT_NE(nullptr, copied);
    EXPECT_NE(object->id, copied->id);
    EXPECT_EQ(&copy, copied->interface);
    EXPECT_TRUE(copied->variables.is_empty());
    // Apart from the placements' variables the records are the same.
    object->variables.clear();
    std::string source_text = test::saved(source, &game);
    std::string copy_text = test::saved(copy, &game);
    // find('\n') skips the NAME line, the one line where the two records must differ.
    EXPECT_EQ(source_text.substr(source_text.find('\n')), copy_text.substr(copy_text.find('\n')));

    // Changing the copy's variable, tile placement and width leaves the source as it was, so none
    // of them are shared.
    copy.variables.get(0)->set_int(5);
    copy.tile_placements[0].get(0)->x = 50;
    copy.width = 7;
    EXPECT_EQ(1, source.variables.get(0)->int_value);
    EXPECT_EQ(1, source.tile_placements[0].get(0)->x);
    EXPECT_EQ(100, source.width);
}

}  // namespace
}  // namespace qrv2
