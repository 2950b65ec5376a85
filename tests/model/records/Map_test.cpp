/*
 * Tests for Map records and the room grid. The record tests check that a map's name is written
 * without quotes and read to the end of its line. They also check that load rebuilds rooms that
 * point back at the map, and that load fails whenever any part of the record does not read. The
 * grid tests place rooms with add_room, then query bounds, free areas, the room under a cell and
 * room sizes, skipping rooms with an unplaced coordinate and holding sums at the ends of int. The
 * drawing and ladder tests turn cells into pixels and look for a ladder in the room under a box.
 */
#include "model/records/Map.h"

#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/records/TilePlacement.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "tests/model/records/world_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qrv2 {
namespace {

using test::TextFile;

// Gives the text of a default Room in a throwaway game, so expected map records can embed whatever
// a room writes.
std::string new_room_text()
{
    Game game;
    Map map(&game);
    return test::saved(Room(&map), &game);
}

// Puts a w by h room at grid cell (x, y) and appends it to the map. Pass Room::unplaced for a
// coordinate to keep the room off the grid.
Room* add_room(Map& map, int x, int y, int w, int h)
{
    auto* room = new Room(&map, w, h);
    room->grid_x = x;
    room->grid_y = y;
    map.rooms.append(room);
    return room;
}

TEST(Map, record_writes_the_name_unquoted_and_reads_it_back)
{
    Game game;
    Map map("Forest 2", &game);
    map.rooms.append(new Room(&map));
    // The name line holds the raw name after NAME and one blank. The rooms follow their count, and
    // the map's script line, NONE, ends the record.
    const std::string text = "NAME Forest 2\nVARIABLES 0\nROOMS 1\n" + new_room_text() + "NONE\n";
    EXPECT_EQ(text, test::saved(map, &game));

    Map read(&game);
    TextFile file(text);
    ASSERT_TRUE(read.load(file.get(), &game));
    EXPECT_STREQ("Forest 2", read.name);
    EXPECT_TRUE(read.has_name("Forest 2"));
    EXPECT_FALSE(read.has_name("forest 2"));  // exact, case and all
    EXPECT_FALSE(read.has_name("Forest"));
    ASSERT_EQ(1, read.rooms.length());
    EXPECT_EQ(&read, read.rooms.get(0)->map);
    EXPECT_EQ(text, test::saved(read, &game));
}

TEST(Map, name_line_reads_to_its_end)
{
    Game game;
    const std::string long_name(120, 'x');
    struct Case {
        const char* name;
        std::string line;
        std::string expected;
    };
    // Load drops the one blank after NAME and a trailing CR or LF, and keeps all other blanks,
    // including a trailing one. The name has no length limit, and with nothing after NAME it is
    // empty.
    const Case cases[] = {
        {"carriage return and line feed dropped", "NAME Cave\r\n", "Cave"},
        {"blanks inside kept", "NAME  two  words \n", "two  words "},
        {"longer than 79 characters", "NAME " + long_name + "\n", long_name},
        {"empty name stays empty", "NAME \n", ""},
        {"bare key word", "NAME\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map(&game);
        TextFile file(c.line + "VARIABLES 0\nROOMS 0\nNONE\n");
        ASSERT_TRUE(map.load(file.get(), &game));
        EXPECT_EQ(c.expected, map.name);
        EXPECT_EQ(0, map.rooms.length());
    }
}

TEST(Map, every_name_the_writer_writes_reads_back)
{
    Game game;
    // Each name must survive a save and a load, and the variable written after it must still read.
    // This shows the reader ends the name exactly where the writer does.
    for (const char* name : {"", "Forest 2", "a-very-long-name-of-more-than-seventy-nine-characters-"
                                             "which-the-editor-may-well-allow-one-day"}) {
        SCOPED_TRACE(name);
        Map map(name, &game);
        map.variables.append(new Variable("after", 1));
        Map read(&game);
        TextFile file(test::saved(map, &game));
        ASSERT_TRUE(read.load(file.get(), &game));
        EXPECT_STREQ(name, read.name);
        EXPECT_TRUE(read.variables.get(0)->has_name("after"));
    }
    Map unnamed(&game);
    Map read(&game);
    TextFile file(test::saved(unnamed, &game));
    ASSERT_TRUE(read.load(file.get(), &game));
    EXPECT_STREQ("", read.name);
}

TEST(Map, load_fails_when_a_part_of_the_record_does_not_read)
{
    Game game;
    const std::string room = new_room_text();
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case breaks one part of the record. The room case swaps the room's own NONE script for
    // BOGUS, so one bad room fails the whole map.
    const Case cases[] = {
        {"empty", ""},
        {"no variables line", "NAME a\n"},
        {"variable cut short", "NAME a\nVARIABLES 1\nNAME v\n"},
        {"no rooms line", "NAME a\nVARIABLES 0\n"},
        {"rooms line without a number", "NAME a\nVARIABLES 0\nROOMS\n"},
        {"fewer rooms than counted", "NAME a\nVARIABLES 0\nROOMS 2\n" + room + "NONE\n"},
        {"room with a bad script", "NAME a\nVARIABLES 0\nROOMS 1\n" +
                                       room.substr(0, room.find("NONE")) + "BOGUS" +
                                       room.substr(room.find("NONE") + 4) + "NONE\n"},
        {"map script not an action", "NAME a\nVARIABLES 0\nROOMS 0\nBOGUS\n"},
        {"map script missing", "NAME a\nVARIABLES 0\nROOMS 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map(&game);
        TextFile file(c.text);
        EXPECT_FALSE(map.load(file.get(), &game));
    }
}

TEST(Map, grid_queries_see_placed_rooms_only)
{
    Game game;
    Map map(&game);
    Room* first = add_room(map, 2, 3, 10, 5);
    Room* second = add_room(map, 12, 3, 4, 4);
    add_room(map, Room::unplaced, Room::unplaced, 10, 8);
    add_room(map, 5, Room::unplaced, 6, 30);

    int x0, y0, x1, y1;
    map.placed_bounds(&x0, &y0, &x1, &y1);
    // Both rooms with an unplaced coordinate are ignored. x runs from 2 to 12 + 4 = 16 and y from
    // 3 to 3 + 5 = 8, each end one past the last cell.
    EXPECT_EQ((std::vector<int>{2, 3, 16, 8}), (std::vector<int>{x0, y0, x1, y1}));

    struct Area {
        int x, y, w, h;
        bool free;
    };
    // area_free treats room ends as open. The area at (12, 0) ends at y 3, where the first room
    // starts, and (16, 3) starts where the second room ends, so both are free. (11, 0, 4, 4)
    // reaches cell (11, 3) of the first room, so it is not free.
    for (const Area& a : {Area{12, 0, 4, 3, true}, Area{11, 0, 4, 4, false}, Area{16, 3, 5, 5, true},
                          Area{0, 0, 2, 20, true}, Area{15, 6, 1, 1, false}}) {
        SCOPED_TRACE(std::to_string(a.x) + "," + std::to_string(a.y));
        EXPECT_EQ(a.free, map.area_free(a.x, a.y, a.w, a.h));
    }

    EXPECT_EQ(first, map.room_at(12, 4));  // the right edge counts
    EXPECT_EQ(second, map.room_at(13, 4));
    // The bottom edge, 3 + 5 = 8, counts as well. A room with an unplaced y is never found, even
    // at its own x.
    EXPECT_EQ(first, map.room_at(2, 8));
    EXPECT_EQ(nullptr, map.room_at(17, 4));
    EXPECT_EQ(nullptr, map.room_at(5, Room::unplaced));

    int w, h;
    // Width and height are maxima taken separately: 10 comes from the 10 by 8 unplaced room and 30
    // from the 6 by 30 one. largest_room_size does the same over all rooms.
    map.unplaced_room_size(&w, &h);
    EXPECT_EQ(10, w);
    EXPECT_EQ(30, h);
    map.largest_room_size(&w, &h);
    EXPECT_EQ(10, w);
    EXPECT_EQ(30, h);
}

TEST(Map, grid_queries_of_a_map_without_placed_rooms)
{
    Game game;
    Map map(&game);
    int x0, y0, x1, y1, w, h;
    // With no rooms the bounds are all zero, unplaced_room_size falls back to 32 by 24 and
    // largest_room_size gives 0 by 0.
    map.placed_bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), (std::vector<int>{x0, y0, x1, y1}));
    map.unplaced_room_size(&w, &h);
    EXPECT_EQ(32, w);
    EXPECT_EQ(24, h);
    map.largest_room_size(&w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    EXPECT_TRUE(map.area_free(0, 0, 100, 100));

    add_room(map, 1, 1, 3, 3);
    map.unplaced_room_size(&w, &h);
    EXPECT_EQ(32, w);
    EXPECT_EQ(24, h);
}

TEST(Map, grid_queries_and_drawing_survive_extreme_cells)
{
    Game game;
    Map map(&game);
    // Here x + w passes INT_MAX; x1 must stop at 2147483647 rather than wrap, and area_free near
    // that end must still see the room.
    add_room(map, 2147483000, -2147483000, 2147483000, 2147483000);
    int x0, y0, x1, y1;
    map.placed_bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(2147483647, x1);
    EXPECT_FALSE(map.area_free(2147483600, -5, 10, 10));
    EXPECT_EQ(nullptr, map.find_ladder(0, 0, 16, 16));

    // Rooms at both ends of the grid: their distance and their pixel sizes
    // lie beyond int.
    add_room(map, -2147483000, 2147483000, 1, 1);
    test::Surface target = test::make_target(16, 16);
    map.draw_overview(target.get(), 0, 0, 0.0625f);
    map.draw_room_frames(target.get(), 0, 0, 0.0625f);
}

TEST(Map, draw_overview_fills_and_draws_every_placed_room)
{
    Game game;
    Tile* tile = test::add_tile(game, 0, 16, 16, test::red);
    Map map(&game);
    Room* first = add_room(map, 2, 3, 10, 5);
    add_room(map, 12, 3, 4, 4);
    add_room(map, Room::unplaced, Room::unplaced, 10, 8)
        ->tile_placements[0].append(new TilePlacement(0, 0, tile));
    first->tile_placements[0].append(new TilePlacement(16, 16, tile));

    test::Surface target = test::make_target(64, 64, test::white);
    // At 0.125 each cell takes 2 pixels, and the drawing starts at the bounds' corner (2, 3). The
    // second room, at cell 12, lands at (12 - 2) * 2 = 20 and spans 8 pixels. The 16 by 16 tile at
    // (16, 16) in the first room lands 2 by 2 at (2, 2).
    map.draw_overview(target.get(), 0, 0, 0.125f);
    EXPECT_EQ(0u, test::colour_at(target, 0, 0));    // first room: 20 by 10
    EXPECT_EQ(0u, test::colour_at(target, 19, 9));
    EXPECT_EQ(0xFF0000u, test::colour_at(target, 2, 2));  // its tile, 2 by 2
    EXPECT_EQ(0xFF0000u, test::colour_at(target, 3, 3));
    EXPECT_EQ(0u, test::colour_at(target, 4, 4));
    EXPECT_EQ(0u, test::colour_at(target, 20, 0));   // second room: 8 by 8
    EXPECT_EQ(0u, test::colour_at(target, 27, 7));
    EXPECT_EQ(test::white, test::colour_at(target, 28, 0));
    EXPECT_EQ(test::white, test::colour_at(target, 0, 10));
    EXPECT_EQ(test::white, test::colour_at(target, 21, 9));

    test::Surface frames = test::make_target(64, 64);
    // The frames are drawn at offset (1, 1). The test expects one colour at each room's top left
    // corner and another colour one pixel inside.
    map.draw_room_frames(frames.get(), 1, 1, 0.125f);
    EXPECT_EQ(0x3F3FFFu, test::colour_at(frames, 1, 1));
    EXPECT_EQ(0x3F3F7Fu, test::colour_at(frames, 2, 2));
    EXPECT_EQ(0x3F3FFFu, test::colour_at(frames, 21, 1));
    EXPECT_EQ(0x3F3F7Fu, test::colour_at(frames, 22, 2));
}

TEST(Map, find_ladder_looks_in_the_room_under_the_box)
{
    Game game;
    ObjectType* ladder = test::add_ladder_type(game);
    Map map(&game);
    Room* first = add_room(map, 0, 0, 10, 10);
    Room* second = add_room(map, 10, 0, 10, 10);
    auto* in_first = new ObjectPlacement(16, 0, ladder, &game, first, nullptr);
    first->object_placements[0].append(in_first);
    auto* in_second = new ObjectPlacement(16, 0, ladder, &game, second, nullptr);
    second->object_placements[0].append(in_second);

    // find_ladder takes a box in map pixels, where a 10-cell room is 160 pixels wide. (176, 4)
    // falls in the second room and meets its ladder at 16. (80, 4) lies in the first room but away
    // from its ladder.
    EXPECT_EQ(in_second, map.find_ladder(160 + 16, 4, 8, 8));
    EXPECT_EQ(in_first, map.find_ladder(16, 4, 8, 8));
    EXPECT_EQ(nullptr, map.find_ladder(80, 4, 8, 8));
}

}  // namespace
}  // namespace qrv2
