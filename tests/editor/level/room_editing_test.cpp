/*
 * Checks the room editing helpers with plain values: grid_snap and region_cells through tables of
 * cases, then object_at, paste_pattern and paste_single against a small game built by
 * RoomEditingTest. The fixture holds one map, two tiles in bank 0, and object types that differ in
 * kind and in whether their first bitmap slot is set, empty or absent. The hit test and the paste
 * box tell those types apart. Paste results are compared as room text against a room filled by
 * hand, so the order of placements within each plane matters.
 */
#include "editor/level/room_editing.h"

#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "tests/editor/level/room_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrv2::test {
namespace {

TEST(GridSnap, puts_the_box_on_the_grid_as_near_the_mouse_as_it_allows)
{
    struct Case {
        const char* name;
        int px, py, w, h, grid;
        int sx, sy;
    };
    // Per the case names, grid is an exponent: 4 gives 16, 3 gives 8, 1 gives 2 and 0 gives 1. The
    // expected values fit centring the box on the mouse, adding half a grid and truncating toward
    // zero to a grid multiple. For example, at grid 16 with a 16 box, 23 - 8 + 8 = 23 gives 16,
    // and 9 - 8 + 8 = 9 gives 0.
    const Case cases[] = {
        {"grid 16, inside a cell", 23, 9, 16, 16, 4, 16, 0},
        {"grid 16, cell's far corner", 31, 15, 16, 16, 4, 16, 0},
        {"grid 16, next cell's corner", 32, 16, 16, 16, 4, 32, 16},
        {"grid 1 centres the box", 23, 9, 16, 16, 0, 15, 1},
        {"grid 8, a box smaller than the grid", 40, 20, 0, 0, 3, 40, 24},
        // Truncation toward zero: a wide box near the left edge snaps to 0.
        {"grid 16, 32 wide near the left edge", 5, 5, 32, 32, 4, 0, 0},
        {"grid 2, left of the room", -3, -1, 0, 0, 1, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sentinels that show whether grid_snap wrote both outputs.
        int sx = -99, sy = -99;
        grid_snap(c.px, c.py, c.w, c.h, c.grid, &sx, &sy);
        EXPECT_EQ(sx, c.sx);
        EXPECT_EQ(sy, c.sy);
    }
}

TEST(RegionCells, follow_the_mouse_in_whole_cells_from_the_anchor)
{
    struct Case {
        const char* name;
        int ax, ay, sx, sy;
        int x2, y2, columns, rows;
    };
    // Whole 16-pixel cells count from the anchor, truncated toward zero. For example, 0 to 31
    // moves one cell, so x2 is 16 with 2 columns, while 32 to 20 moves none.
    const Case cases[] = {
        {"one point", 32, 16, 32, 16, 32, 16, 1, 1},
        {"two cells left", 32, 0, 0, 0, 0, 0, 3, 1},
        {"part of a cell right", 0, 0, 31, 0, 16, 0, 2, 1},
        {"part of a cell left counts none", 32, 0, 20, 0, 32, 0, 1, 1},
        {"down and right", 0, 0, 48, 32, 48, 32, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell size is 16 by 16 throughout. "Down and right" moves 48/16 = 3 cells across and
        // 32/16 = 2 down, giving 4 columns and 3 rows.
        RegionCells cells = region_cells(c.ax, c.ay, c.sx, c.sy, 16, 16);
        EXPECT_EQ(cells.x2, c.x2);
        EXPECT_EQ(cells.y2, c.y2);
        EXPECT_EQ(cells.columns, c.columns);
        EXPECT_EQ(cells.rows, c.rows);
    }
}

// A game with one map, a tile of 16 by 16 in bank 0 and a type of each
// kind that the hit test tells apart.
class RoomEditingTest : public testing::Test {
protected:
    void SetUp() override
    {
        map = new Map("m", &game);
        game.maps.append(map);
        tile.w = tile.h = 16;
        wide.w = 32;
        wide.h = 16;
        game.tile_banks[0].append(&tile);
        game.tile_banks[0].append(&wide);
        // tile and wide are fixture members; per the member comment, the bank must not delete
        // them.
        game.tile_banks[0].own_nodes_only();
        auto type = [&](const char* name, ObjectKind kind, Tile* bitmap) {
            auto* t = new ObjectType(name);
            t->kind = kind;
            if (bitmap) add_bitmap(*t, bitmap);
            game.object_types.append(t);
            return t;
        };
        standard = type("standard", ObjectKind::STANDARD, &small);
        // small is sized after standard is given it as a bitmap; the hit test still expects 8 by 8
        // boxes for standard.
        small.w = small.h = 8;
        bare = type("bare", ObjectKind::STANDARD, nullptr);
        window = type("window", ObjectKind::GWINDOW, nullptr);
        // This window has no bitmap, and the hit test expects its 20 by 10 gw box at its place.
        window->gw_dx = 20;
        window->gw_dy = 10;
        text_with_bitmap = type("text_with_bitmap", ObjectKind::TEXT, &small);
        window_with_bitmap = type("window_with_bitmap", ObjectKind::GWINDOW, &small);
        empty_slot = type("empty_slot", ObjectKind::STANDARD, nullptr);
        // A first bitmap slot that is present but empty, unlike bare, which gets no slot; the
        // tests expect an empty slot to count as no bitmap.
        add_bitmap(*empty_slot, nullptr);
        empty_slot_text = type("empty_slot_text", ObjectKind::TEXT, nullptr);
        add_bitmap(*empty_slot_text, nullptr);
    }
    Room* add_room(int w, int h, int planes)
    {
        // The paste cases treat a 3 by 2 room as 48 by 32 pixels, that is, w and h in 16-pixel
        // units.
        Room* room = new Room(map, w, h);
        room->plane_count = planes;
        map->rooms.append(room);
        return room;
    }

    Game game;
    Map* map = nullptr;
    Tile tile, wide, small;  // the test's; the bank does not own them
    ObjectType *standard, *bare, *window, *text_with_bitmap, *window_with_bitmap, *empty_slot,
        *empty_slot_text;
};

TEST_F(RoomEditingTest, object_hit_test_takes_the_later_match_by_kind_and_edges)
{
    List<ObjectPlacement> plane;
    auto place = [&](int x, int y, ObjectType* type) {
        plane.append(new ObjectPlacement(x, y, type, &game, nullptr, nullptr));
        return plane.get(plane.length() - 1);
    };
    ObjectPlacement* first = place(10, 10, standard);
    ObjectPlacement* later = place(14, 14, standard);
    ObjectPlacement* win = place(40, 40, window);
    place(60, 60, bare);
    place(80, 80, text_with_bitmap);
    place(100, 100, window_with_bitmap);
    place(120, 120, empty_slot);
    ObjectPlacement* text = place(140, 140, empty_slot_text);
    PixelBox text_box;
    text->text_bounds(&text_box.x, &text_box.y, &text_box.w, &text_box.h);
    // text_bounds gives the far corner; subtracting the near corner turns it into a width and a
    // height.
    text_box.w -= text_box.x;
    text_box.h -= text_box.y;
    struct Case {
        const char* name;
        int px, py;
        ObjectPlacement* hit;
        PixelBox box;
    };
    // later covers 14 to 22 inclusive, so 22 hits it and 23 misses. At (16, 16) both first and
    // later cover the point, and the later in list order wins.
    const Case cases[] = {
        {"top left edge", 10, 10, first, {10, 10, 8, 8}},
        {"overlap: the later", 16, 16, later, {14, 14, 8, 8}},
        {"far edge included", 22, 22, later, {14, 14, 8, 8}},
        {"past the far edge", 23, 22, nullptr, {}},
        {"window box", 60, 50, win, {40, 40, 20, 10}},
        {"no bitmap, no box", 60, 60, nullptr, {}},
        {"TEXT with a bitmap", 82, 82, nullptr, {}},
        {"GWINDOW with a bitmap", 102, 102, nullptr, {}},
        {"an empty first slot is no bitmap", 120, 120, nullptr, {}},
        {"TEXT with an empty first slot: its text box", text_box.x, text_box.y, text, text_box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBox box;
        EXPECT_EQ(object_at(plane, c.px, c.py, &box), c.hit);
        // box is compared only when a placement was hit.
        if (!c.hit) continue;
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.w, c.box.w);
        EXPECT_EQ(box.h, c.box.h);
    }
}

TEST_F(RoomEditingTest, pattern_paste_repeats_the_clipboard_box_over_the_room)
{
    struct Case {
        const char* name;
        int room_w, room_h;
        std::function<void(Room& clip)> copied;
        std::function<void(Room& expected)> pasted;
    };
    // The copies tile the room from its top left, not from the clipboard's own position; the
    // period is the box width.
    const Case cases[] = {
        {"one tile at (40, 24) fills a 3 by 2 room", 3, 2,
         [&](Room& clip) { clip.tile_placements[0].append(new TilePlacement(40, 24, &tile)); },
         [&](Room& e) {
             // A tile at (40, 24) yields copies at x 0, 16, 32 and y 0, 16 in a room 48 by 32.
             for (int x : {0, 16, 32})
                 for (int y : {0, 16}) e.tile_placements[0].append(new TilePlacement(x, y, &tile));
         }},
        {"copies past the right edge are dropped", 1, 1,
         [&](Room& clip) {
             clip.tile_placements[0].append(new TilePlacement(0, 0, &tile));
             // The box spans 0 to 32 across both planes, so in a 16-wide room only the copy at
             // offset 0 fits, and the plane 1 tile at 16 falls past the edge.
             clip.tile_placements[1].append(new TilePlacement(16, 0, &tile));
         },
         [&](Room& e) { e.tile_placements[0].append(new TilePlacement(0, 0, &tile)); }},
        {"objects without bitmaps alone paste nothing", 3, 2,
         [&](Room& clip) {
             clip.object_placements[0].append(new ObjectPlacement(5, 5, bare, &game, nullptr, nullptr));
         },
         [&](Room&) {}},
        {"an empty first bitmap slot does not widen the box", 4, 1,
         [&](Room& clip) {
             clip.tile_placements[0].append(new TilePlacement(0, 0, &tile));
             clip.object_placements[0].append(
                 new ObjectPlacement(40, 0, empty_slot, &game, nullptr, nullptr));
         },
         [&](Room& e) {
             // The period is the tile's 16; the object's copies past 64 are dropped.
             for (int ox : {0, 16, 32, 48}) {
                 e.tile_placements[0].append(new TilePlacement(ox, 0, &tile));
                 // The room is 64 wide: object copies at 40 and 56 are kept, those at 72 and 88
                 // are dropped.
                 if (ox + 40 < 64)
                     e.object_placements[0].append(
                         new ObjectPlacement(ox + 40, 0, empty_slot, &game, &e, nullptr));
             }
         }},
        {"objects without bitmaps ride along, a bitmap object widens the box", 4, 1,
         [&](Room& clip) {
             clip.object_placements[1].append(new ObjectPlacement(8, 0, bare, &game, nullptr, nullptr));
             clip.object_placements[1].append(
                 new ObjectPlacement(24, 0, standard, &game, nullptr, nullptr));
             // bare at 8 adds no width, standard at 24 ends at 32 and the tile ends at 16, so the
             // box is 32 wide and fits twice in 64.
             clip.tile_placements[1].append(new TilePlacement(0, 0, &tile));
         },
         [&](Room& e) {
             // The box is 0 to 32 wide: copies at offsets 0 and 32, tiles first.
             for (int ox : {0, 32}) {
                 e.tile_placements[1].append(new TilePlacement(ox, 0, &tile));
                 e.object_placements[1].append(
                     new ObjectPlacement(ox + 8, 0, bare, &game, &e, nullptr));
                 e.object_placements[1].append(
                     new ObjectPlacement(ox + 24, 0, standard, &game, &e, nullptr));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room* target = add_room(c.room_w, c.room_h, 2);
        Room expected(map, c.room_w, c.room_h);
        expected.plane_count = 2;
        // The clipboard is a room of its own, never added to the map.
        Room clipboard(nullptr);
        c.copied(clipboard);
        c.pasted(expected);
        paste_pattern(*target, clipboard);
        EXPECT_EQ(room_text(*target, game), room_text(expected, game));
    }
}

TEST_F(RoomEditingTest, single_paste_appends_copies_with_new_ids_in_the_target_room)
{
    Room* target = add_room(4, 4, 2);
    target->tile_placements[1].append(new TilePlacement(0, 0, &wide));
    Room clipboard(nullptr);
    auto* copied = new ObjectPlacement(70, 3, standard, &game, nullptr, nullptr);
    clipboard.object_placements[1].append(copied);
    // At (100, 90) this tile lies past the 64 by 64 target, yet the expected room keeps it.
    clipboard.tile_placements[1].append(new TilePlacement(100, 90, &tile));

    // A copy of the target, so the expected room starts with its wide tile and the pasted
    // placements follow it on plane 1.
    Room expected(*target);
    expected.object_placements[1].append(new ObjectPlacement(70, 3, standard, &game, &expected, nullptr));
    expected.tile_placements[1].append(new TilePlacement(100, 90, &tile));
    paste_single(*target, clipboard);
    EXPECT_EQ(room_text(*target, game), room_text(expected, game));
    ObjectPlacement* pasted = target->object_placements[1].get(0);
    // The room text matches exactly, yet the pasted object gets its own id and the target as its
    // room.
    EXPECT_NE(pasted->id, copied->id);
    EXPECT_EQ(pasted->room, target);
}

}  // namespace
}  // namespace qrv2::test
