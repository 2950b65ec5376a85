/*
 * Checks Room's text record, drawing and lookups against rooms built by hand in a Game and Map. A
 * record is a run of whitespace-separated tokens in this order: variables, POS, SIZE, the plane
 * count, each plane's tile placements and then its object placements, the draw order, two
 * circularity words, the collision grid, the script, and finally one speed line for each of the 16
 * planes. The save and load tests require that a record round-trips. EveryFieldRoom and DrawScene
 * build the shared rooms. Draw order, plane hiding, scaling, the frame and the ladder search are
 * checked through pixels or returned pointers. A copy must share nothing with its source.
 */
#include "model/records/Room.h"

#include "model/records/Map.h"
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

// Builds the 16 speed lines that close every record, one per plane whatever the plane count. Each
// line holds the plane's horizontal speed, vertical speed, horizontal alignment and vertical
// alignment, here 100, 100, 0 and 0.
std::string speeds_lines()
{
    std::string out;
    for (int p = 0; p < 16; ++p) out += "100 100 0 0\n";
    return out;
}

// A new room saves POS -999999 -999999, and reading that back leaves is_placed false. The 2 is the
// plane count. The four zeros after it are the tile and object counts of planes 0 and 1, and the
// fifth zero is draw order NONE.
const std::string new_room_text = "VARIABLES 0\nPOS -999999 -999999\nSIZE 0 0\n2\n0\n0\n0\n0\n0\n"
                                  "H_BOUNDED\nV_BOUNDED\n16 16 8\nNONE\n" +
                                  speeds_lines();

TEST(Room, new_room_saves_and_reads_back_equal)
{
    Game game;
    Map map(&game);
    Room room(&map);
    EXPECT_EQ(new_room_text, test::saved(room, &game));

    Room read(&map);
    TextFile file(new_room_text);
    ASSERT_TRUE(read.load(file.get(), &game));
    EXPECT_EQ(new_room_text, test::saved(read, &game));
    EXPECT_FALSE(read.is_placed());
    // The map pointer comes from the constructor; the record carries none.
    EXPECT_EQ(&map, read.map);
}

// A room whose every field, saved or not, is away from its default.
struct EveryFieldRoom {
    Game game;
    // The tile is the first entry of bank 3, which the record writes as "3 0" after the position.
    // Members are built in declaration order, so game exists before this runs and before map and
    // room.
    Tile* tile = test::add_tile(game, 3);
    ObjectType* type;
    Map map{&game};
    Room room{&map, 20, 15};
    ObjectPlacement* object;

    EveryFieldRoom()
    {
        // Type "a" takes the first slot, so "b" is saved as type 1, as the record's "5 6 1" shows.
        test::add_type(game, "a", nullptr);
        type = test::add_type(game, "b", nullptr);
        room.grid_x = 4;
        room.grid_y = -2;
        room.variables.append(new Variable("count", 7));
        room.plane_count = 3;
        room.tile_placements[2].append(new TilePlacement(32, 48, tile));
        object = new ObjectPlacement(5, 6, type, &game, &room, nullptr);
        object->variables.append(new Variable("lives", 2));
        room.object_placements[0].append(object);
        // RIGHTLEFT is saved as its number, 4, on the line after the last plane.
        room.draw_order = static_cast<int>(DrawOrder::RIGHTLEFT);
        room.h_circular = true;
        room.v_circular = true;
        // Columns, rows and tolerance are saved together as "4 3 2".
        room.collision_columns = 4;
        room.collision_rows = 3;
        room.collision_tolerance = 2;
        room.script = test::tree<Action>("PAUSE ( INTEGER 5 )");
        room.h_speed[15] = 50;
        room.v_speed[2] = 70;
        room.h_align[3] = 1;
        room.v_align[1] = 2;
        // Planes at or above the count keep their placements out of the
        // record, but not their speeds and alignments.
        room.tile_placements[10].append(new TilePlacement(1, 1, tile));
        room.h_speed[10] = 25;
    }
};

TEST(Room, record_holds_every_field)
{
    EveryFieldRoom f;
    std::string text = test::saved(f.room, &f.game);
    // Plane 0 holds no tiles and the object at 5 6 of type 1 with its one variable. Plane 1 is
    // empty. Plane 2 holds the tile. Plane 10's tile is left out because 10 is at or above the
    // count of 3, yet its speed of 25 still shows on the eleventh speed line.
    EXPECT_EQ(
        "VARIABLES 1\nNAME count\nINTEGER 7\nPOS 4 -2\nSIZE 20 15\n3\n"
        "0\n1\n5 6 1\n1\nNAME lives\nINTEGER 2\n"
        "0\n0\n"
        "1\n32 48 3 0\n0\n"
        "4\nH_CIRCULARITY\nV_CIRCULARITY\n4 3 2\nPAUSE ( INTEGER 5 )\n"
        "100 100 0 0\n100 100 0 2\n100 70 0 0\n100 100 1 0\n100 100 0 0\n100 100 0 0\n"
        "100 100 0 0\n100 100 0 0\n100 100 0 0\n100 100 0 0\n25 100 0 0\n100 100 0 0\n"
        "100 100 0 0\n100 100 0 0\n100 100 0 0\n50 100 0 0\n",
        text);

    // Reading back must rebuild pointers, not just text: the object's room becomes the new room,
    // and its type and the tile are looked up again in the same game.
    Room read(&f.map);
    TextFile file(text);
    ASSERT_TRUE(read.load(file.get(), &f.game));
    EXPECT_EQ(text, test::saved(read, &f.game));
    ASSERT_EQ(1, read.object_placements[0].length());
    EXPECT_EQ(&read, read.object_placements[0].get(0)->room);
    EXPECT_EQ(f.type, read.object_placements[0].get(0)->type);
    EXPECT_EQ(f.tile, read.tile_placements[2].get(0)->tile);
}

TEST(Room, load_reads_as_many_planes_as_the_record_says)
{
    Game game;
    Map map(&game);
    // Tokens split on any whitespace, so one line serves. Each plane holds one tile placement "p 0
    // 255 -1" (x p, y 0, no tile) and no objects, so plane 15's tile has x 15 only if all 16
    // planes were read.
    std::string sixteen = "VARIABLES 0 POS 0 0 SIZE 1 1 16 ";
    for (int p = 0; p < 16; ++p) sixteen += "1 " + std::to_string(p) + " 0 255 -1 0 ";
    sixteen += "0 H V 1 1 1 NONE " + speeds_lines();
    Room room(&map);
    TextFile file(sixteen);
    ASSERT_TRUE(room.load(file.get(), &game));
    EXPECT_EQ(16, room.plane_count);
    EXPECT_EQ(15, room.tile_placements[15].get(0)->x);
    EXPECT_FALSE(room.h_circular);  // any word but H_CIRCULARITY
}

TEST(Room, load_fails_on_a_malformed_record)
{
    Game game;
    Map map(&game);
    // Everything that follows the plane data of a room with no planes: draw order, circularity
    // words, grid, script and the 16 speed lines.
    const std::string tail = "0\nH_BOUNDED\nV_BOUNDED\n16 16 8\nNONE\n" + speeds_lines();
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case stops or breaks the record at a different field. "fifteen speed lines" drops the
    // last 12 characters, which is exactly one 11-character speed line and its newline.
    const Case cases[] = {
        {"empty", ""},
        {"no variable count", "VARIABLES\n"},
        {"variable cut short", "VARIABLES 1\nNAME a\n"},
        {"position missing a number", "VARIABLES 0\nPOS 1\nSIZE 0 0\n0\n" + tail},
        {"size missing", "VARIABLES 0\nPOS 0 0\n"},
        {"plane count 17", "VARIABLES 0\nPOS 0 0\nSIZE 0 0\n17\n" + tail},
        {"negative plane count", "VARIABLES 0\nPOS 0 0\nSIZE 0 0\n-1\n" + tail},
        {"placement cut short", "VARIABLES 0\nPOS 0 0\nSIZE 0 0\n1\n2\n0 0 0 0\n0 0\n"},
        {"object placement cut short", "VARIABLES 0\nPOS 0 0\nSIZE 0 0\n1\n0\n1\n0 0\n"},
        {"circularity words missing", "VARIABLES 0\nPOS 0 0\nSIZE 0 0\n0\n0\n"},
        {"grid cut short", "VARIABLES 0\nPOS 0 0\nSIZE 0 0\n0\n0\nH V\n16 16\n"},
        {"script not an action", "VARIABLES 0\nPOS 0 0\nSIZE 0 0\n0\n0\nH V\n16 16 8\nBOGUS\n" +
                                     speeds_lines()},
        {"fifteen speed lines", "VARIABLES 0\nPOS 0 0\nSIZE 0 0\n0\n" + tail.substr(0, tail.size() - 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room room(&map);
        TextFile file(c.text);
        EXPECT_FALSE(room.load(file.get(), &game));
        // Even a failed load must leave plane_count between 0 and max_planes, so neither 17 nor -1
        // is kept.
        EXPECT_LE(room.plane_count, Room::max_planes);
        EXPECT_GE(room.plane_count, 0);
    }
}

// A room of one plane with one red tile and one blue object, both 4 by 4,
// overlapping at the same x.
struct DrawScene {
    // The tile is red and the object's picture is blue, so the colour where they overlap tells
    // which was drawn last. game, map and room are declared below but are built before this body
    // runs.
    DrawScene(int order, int tile_y, int object_y)
    {
        Tile* tile = test::add_tile(game, 0, 4, 4, test::red);
        Tile* picture = test::add_tile(game, 1, 4, 4, test::blue);
        ObjectType* type = test::add_type(game, "block", picture);
        room.plane_count = 1;
        room.draw_order = order;
        room.tile_placements[0].append(new TilePlacement(0, tile_y, tile));
        room.object_placements[0].append(new ObjectPlacement(0, object_y, type, &game, &room, nullptr));
    }
    // Colour of the pixel where both overlap after drawing.
    Uint32 top_colour(int y)
    {
        // The target is 16 by 64, drawn at offset 0 and scale 1 with no plane mask. Column 1 lies
        // inside both 4-pixel-wide pictures at x 0.
        test::Surface target = test::make_target(16, 64);
        room.draw(target.get(), 0, 0, 1.0f, nullptr);
        return test::colour_at(target, 1, y);
    }
    Game game;
    Map map{&game};
    Room room{&map};
};

TEST(Room, draw_order_merges_tiles_and_objects)
{
    struct Case {
        const char* name;
        DrawOrder order;
        int tile_y, object_y;
        Uint32 seen;  // the one drawn last where both overlap
    };
    // At y 41 both pictures cover the pixel: a tile at y 40 covers 40 to 43, and an object at 39
    // covers 39 to 42. Blue means the object was drawn last, red means the tile was.
    const Case cases[] = {
        {"no order: tiles first", DrawOrder::NONE, 40, 39, 0x0000FF},
        {"top down, equal y: the tile first", DrawOrder::TOPDOWN, 40, 40, 0x0000FF},
        {"top down, object higher: the object first", DrawOrder::TOPDOWN, 40, 39, 0xFF0000},
        {"bottom up, object lower: the object first", DrawOrder::BOTTOMUP, 40, 41, 0xFF0000},
        {"bottom up, equal y: the tile first", DrawOrder::BOTTOMUP, 40, 40, 0x0000FF},
        {"left right compares x only", DrawOrder::LEFTRIGHT, 40, 39, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawScene scene(static_cast<int>(c.order), c.tile_y, c.object_y);
        EXPECT_EQ(c.seen, scene.top_colour(41));
    }
    // Order 7 matches none of the named orders, and the shared pixel stays black.
    DrawScene unknown(7, 40, 40);
    EXPECT_EQ(0u, unknown.top_colour(41));
}

TEST(Room, draw_order_sorts_the_plane_lists_in_place)
{
    // Top-down, with the first tile at y 30. The two added placements share y 20, and one has no
    // tile, so their relative order shows whether equal keys keep insertion order.
    DrawScene scene(static_cast<int>(DrawOrder::TOPDOWN), 30, 10);
    Tile* tile = scene.room.tile_placements[0].get(0)->tile;
    scene.room.tile_placements[0].append(new TilePlacement(8, 20, tile));
    scene.room.tile_placements[0].append(new TilePlacement(8, 20, nullptr));
    // The colour is ignored; drawing is called for its side effect of sorting the plane list in
    // place.
    scene.top_colour(0);
    List<TilePlacement>& tiles = scene.room.tile_placements[0];
    EXPECT_EQ(20, tiles.get(0)->y);
    EXPECT_EQ(tile, tiles.get(0)->tile);  // equal keys keep their order
    EXPECT_EQ(20, tiles.get(1)->y);
    EXPECT_EQ(nullptr, tiles.get(1)->tile);
    EXPECT_EQ(30, tiles.get(2)->y);
}

TEST(Room, draw_hides_planes_and_scales_below_one)
{
    Game game;
    Tile* tile = test::add_tile(game, 0, 16, 16, test::red);
    Map map(&game);
    Room room(&map);
    room.tile_placements[0].append(new TilePlacement(16, 16, tile));
    room.tile_placements[1].append(new TilePlacement(0, 0, tile));

    // One entry per plane, where zero hides the plane. Plane 0's tile at 16,16 is skipped and
    // plane 1's tile at 0,0 is drawn. Both planes lie under a new room's count of 2.
    const Uint8 only_plane_1[16] = {0, 1};
    test::Surface hidden = test::make_target(64, 64);
    room.draw(hidden.get(), 0, 0, 1.0f, only_plane_1);
    EXPECT_EQ(0u, test::colour_at(hidden, 20, 20));
    EXPECT_EQ(0xFF0000u, test::colour_at(hidden, 0, 0));

    test::Surface half = test::make_target(64, 64);
    // At scale 0.5 and offset 2, the 16-pixel tile at 16,16 lands on 10 to 17 on each axis, so 19
    // is past it.
    room.draw(half.get(), 2, 2, 0.5f, nullptr);
    EXPECT_EQ(0xFF0000u, test::colour_at(half, 10, 10));  // (2 + 8, 2 + 8), 8 by 8
    EXPECT_EQ(0xFF0000u, test::colour_at(half, 17, 17));
    EXPECT_EQ(0u, test::colour_at(half, 19, 19));
}

TEST(Room, draw_frame_outlines_the_scaled_room)
{
    Game game;
    Map map(&game);
    Room room(&map, 20, 15);
    test::Surface target = test::make_target(64, 64);
    // At scale 0.125 and offset 2,3, the 20 by 15 room's outline runs from 2,3 to 41,32. It is a
    // light box on the outside with a darker one a pixel inside it, and 42,33 is outside both.
    room.draw_frame(target.get(), 2, 3, 0.125f);
    EXPECT_EQ(0x3F3FFFu, test::colour_at(target, 2, 3));
    EXPECT_EQ(0x3F3FFFu, test::colour_at(target, 41, 32));
    EXPECT_EQ(0x3F3F7Fu, test::colour_at(target, 3, 4));
    EXPECT_EQ(0x3F3F7Fu, test::colour_at(target, 40, 31));
    EXPECT_EQ(0u, test::colour_at(target, 42, 33));

    // Too small to have an inside: the light box alone, never a wrapped one.
    Room tiny(&map, 1, 1);
    test::Surface small = test::make_target(64, 64);
    // At this scale the room covers the single pixel 0,0.
    tiny.draw_frame(small.get(), 0, 0, 0.0625f);
    EXPECT_EQ(0x3F3FFFu, test::colour_at(small, 0, 0));
    EXPECT_EQ(0u, test::colour_at(small, 1, 1));
    EXPECT_EQ(0u, test::colour_at(small, 63, 63));
}

TEST(Room, find_ladder_takes_the_first_ladder_the_box_meets)
{
    Game game;
    ObjectType* ladder = test::add_ladder_type(game);
    // The wall uses the ladder's own picture but is SOLID, so the two differ in collision kind.
    ObjectType* wall = test::add_type(game, "wall", ladder->frame_tiles[0]);
    wall->collision_kind = CollisionKind::SOLID;
    Map map(&game);
    Room room(&map);
    // The wall and the typeless placement sit at the same x ahead of the ladder, so both must be
    // passed over for the ladder to be returned.
    room.object_placements[0].append(new ObjectPlacement(100, 0, wall, &game, &room, nullptr));
    room.object_placements[0].append(new ObjectPlacement(100, 0, nullptr, &game, &room, nullptr));
    auto* found = new ObjectPlacement(100, 0, ladder, &game, &room, nullptr);
    room.object_placements[5].append(found);  // beyond the plane count too

    struct Case {
        const char* name;
        int x, y, w, h;
        bool hit;
    };
    // The cases pin each edge one pixel apart. With width 32, x 92 meets and x 93 misses. A 2-wide
    // box at 91 misses. A box ending at y 0 misses. A box starting at y 31 meets, while one at 32
    // misses.
    const Case cases[] = {
        {"within the widened extent", 92, 10, 32, 4, true},
        {"one pixel left of it", 91, 10, 2, 4, false},
        {"one pixel past the right", 93, 10, 32, 4, false},
        {"touching the top only", 100, -4, 4, 4, false},
        {"overlapping the bottom row", 100, 31, 4, 4, true},
        {"below", 100, 32, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hit ? found : nullptr, room.find_ladder(c.x, c.y, c.w, c.h));
    }
}

TEST(Room, copy_is_deep_and_renumbers_its_objects)
{
    EveryFieldRoom f;
    Room copy(f.room);

    // Every saved field alike, but for the object's variables, which a copied
    // placement does not take.
    std::string expected = test::saved(f.room, &f.game);
    // Swapping the object's one variable for a count of 0 gives what the copy should save.
    const std::string object_variables = "1\nNAME lives\nINTEGER 2\n";
    ASSERT_NE(std::string::npos, expected.find(object_variables));
    expected.replace(expected.find(object_variables), object_variables.size(), "0\n");
    EXPECT_EQ(expected, test::saved(copy, &f.game));

    // What the record leaves out.
    EXPECT_EQ(&f.map, copy.map);
    // Plane 10 is beyond the count, so this placement is absent from the record, yet the copy
    // still carries it.
    ASSERT_EQ(1, copy.tile_placements[10].length());
    EXPECT_EQ(1, copy.tile_placements[10].get(0)->x);
    ObjectPlacement* copied = copy.object_placements[0].get(0);
    ASSERT_NE(nullptr, copied);
    // The copied object gets its own id and points back at the copy, not at the original room.
    EXPECT_NE(f.object->id, copied->id);
    EXPECT_EQ(&copy, copied->room);

    // Nothing is shared.
    ASSERT_NE(f.room.script, copy.script);
    // Changing the copy's variable and tile must leave the original's 7 and 32 as they were.
    copy.variables.get(0)->set_int(9);
    copy.tile_placements[2].get(0)->x = 99;
    EXPECT_EQ(7, f.room.variables.get(0)->int_value);
    EXPECT_EQ(32, f.room.tile_placements[2].get(0)->x);
}

}  // namespace
}  // namespace qrv2
