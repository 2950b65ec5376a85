/*
 * Tests the map view's grid pane and room list together. Placement works in two steps: choosing
 * "Place in map" on a listed unplaced room sets map_view.room_to_place, a hover shows the marker,
 * and a left click on the grid places the room. SetUp adds a fresh map to the game, selects it and
 * switches to the MAP view. The helpers turn grid cells into pane pixels with a MapGridGeometry
 * built from the map's current rooms, so each call accounts for rooms added before it. Checks read
 * the map's rooms as (grid x, grid y, width, height) tuples in list order, along with application
 * state, drawn pixels and the game's saved text.
 */
#include "editor/level/MapGrid.h"

#include "editor/level/RoomList.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "tests/editor/level/lists_fixture.h"

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace qrv2::test {
namespace {

using S = PaneSlot;
using Placed = std::tuple<int, int, int, int>;  // grid x, y, width, height

class MapGridTest : public ListsTest {
public:
    // The base SetUp runs first so that game() and app exist before the map is added and made
    // current.
    void SetUp() override
    {
        ListsTest::SetUp();
        map = new Map("m", &game());
        game().maps.append(map);
        app->selection.map = map;
        app->view = ViewMode::MAP;
    }
    Room* add_room(int gx, int gy, int w, int h)
    {
        Room* room = new Room(map, w, h);
        room->grid_x = gx;
        room->grid_y = gy;
        map->rooms.append(room);
        return room;
    }
    // Both grid coordinates set to Room::unplaced mark a room that is not on the grid; such rooms
    // are reached through the room list.
    Room* add_unplaced(int w, int h) { return add_room(Room::unplaced, Room::unplaced, w, h); }
    // Built anew on each call, so cell positions follow any change to the rooms.
    MapGridGeometry geometry() { return MapGridGeometry(*map, font_height()); }
    MapGrid& grid() { return pane<MapGrid>(S::map_grid); }
    // The pointer over the top left corner of a grid cell.
    void hover(int gx, int gy, Uint8 held = 0)
    {
        const MapGridGeometry g = geometry();
        step_at(S::map_grid, g.cell_left(gx), g.cell_top(gy), held);
    }
    void click_cell(int gx, int gy, Uint8 button)
    {
        const MapGridGeometry g = geometry();
        click(S::map_grid, g.cell_left(gx), g.cell_top(gy), button);
    }
    // A right click on the unplaced room shown in column i of the list.
    void click_listed(int i)
    {
        // room_columns gives the x of each listed room; the click lands 2 pixels into column i,
        // font height plus 8 down.
        const RoomColumn column = room_columns(*map)[size_t(i)];
        click(S::room_list, column.x + 2, font_height() + 8, SDL_BUTTON_RMASK);
    }
    std::vector<Placed> rooms() const
    {
        // Rooms are listed in the map's order, so comparisons also check order, such as a copy
        // being appended last.
        std::vector<Placed> out;
        for (auto* node = map->rooms.first(); node; node = node->next()) {
            const Room& r = *node->item();
            out.emplace_back(r.grid_x, r.grid_y, r.width(), r.height());
        }
        return out;
    }

    Map* map = nullptr;
};

constexpr int U = Room::unplaced;

TEST_F(MapGridTest, a_map_without_rooms_shows_the_default_margins_in_a_196_by_148_frame)
{
    // The frame starts at font height plus 7. The probes check that pixels 0 to 195 across and top
    // to top + 147 down are white at the corners, and that pixels one step beyond, or one above,
    // are not.
    const int top = font_height() + 7;
    struct Probe {
        int x, y;
        bool white;
    };
    const Probe probes[] = {
        {0, top, true},         {195, top, true},        {0, top + 147, true},
        {195, top + 147, true}, {196, top, false},       {0, top + 148, false},
        {100, top - 1, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(pixel(S::map_grid, p.x, p.y) == 0xFFFFFF, p.white);
    }
}

TEST_F(MapGridTest, the_first_room_placed_goes_to_the_origin_wherever_it_is_clicked)
{
    // The first room is 32 by 20 and is placed through the list menu; the click at cell (12, 8)
    // still puts it at (0, 0).
    Room* room = add_unplaced(32, 20);
    {
        ScriptedRunner runner(mouse, {menu("Choose action:", "Place in map")});
        click_listed(0);
    }
    EXPECT_EQ(app->map_view.room_to_place, room);
    EXPECT_EQ(pixel(S::room_list, 4, font_height() + 6), 0xFF0000u);  // outlined in red
    click_cell(12, 8, SDL_BUTTON_LMASK);
    EXPECT_EQ(rooms(), std::vector<Placed>{Placed(0, 0, 32, 20)});
    EXPECT_EQ(app->map_view.room_to_place, nullptr);
    // Ending the placement also hides the marker.
    EXPECT_FALSE(grid().marker_shown);
}

TEST_F(MapGridTest, the_marker_snaps_to_the_nearest_grid_line_halfway_toward_zero)
{
    // 12 lies halfway between 8 and 16 and goes toward zero to 8; 13 is nearer to 16.
    EXPECT_EQ(snap_to_step(12, 8), 8);
    EXPECT_EQ(snap_to_step(13, 8), 16);
    add_room(0, 0, 8, 8);
    app->map_view.room_to_place = add_unplaced(8, 8);  // margins of 8 tiles
    struct Case {
        int gx, gy;
        bool grid_on;
        int x, y;
    };
    // With the grid on, the numbers fit a step of 4: 6 is halfway between 4 and 8 and goes to 4, 7
    // goes to 8, -6 goes to -4, and 2 goes to 0. With the grid off, the marker stays on the
    // hovered cell.
    const Case cases[] = {
        {6, 7, true, 4, 8},   {-6, -7, true, -4, -8}, {7, -6, true, 8, -4},
        {0, 2, true, 0, 0},   {6, 7, false, 6, 7},    {-7, -6, false, -7, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gx) + "," + std::to_string(c.gy));
        grid().grid_on = c.grid_on;
        hover(c.gx, c.gy);
        // Over an existing room the marker still shows, as the (0, 2) case shows.
        EXPECT_TRUE(grid().marker_shown);
        EXPECT_EQ(grid().marker_x, c.x);
        EXPECT_EQ(grid().marker_y, c.y);
    }
    // Off the placement area the marker goes.
    step_at(S::map_grid, 1, font_height() + 20, 0);
    EXPECT_FALSE(grid().marker_shown);
}

TEST_F(MapGridTest, an_overlapping_marker_is_red_and_places_nothing_while_touching_rooms_may_be_placed)
{
    // An 8 by 8 room at the origin, with a 4 by 4 room to place.
    add_room(0, 0, 8, 8);
    Room* placing = add_unplaced(4, 4);
    app->map_view.room_to_place = placing;
    grid().grid_on = false;
    const MapGridGeometry g = geometry();
    // At (6, 6) the 4 by 4 marker overlaps the placed room, so it is marked not free and drawn
    // red.
    hover(6, 6);
    EXPECT_FALSE(grid().marker_free);
    EXPECT_EQ(pixel(S::map_grid, g.cell_left(6), g.cell_top(6)), 0xFF0000u);
    // The saved text before and after shows that the click changed nothing in the game.
    const std::string before = saved();
    click_cell(6, 6, SDL_BUTTON_LMASK);
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(app->map_view.room_to_place, placing);

    // At (8, 0) the marker only touches the room's right edge, which counts as free; it is drawn
    // green and can be placed.
    hover(8, 0);
    EXPECT_TRUE(grid().marker_free);
    EXPECT_EQ(pixel(S::map_grid, g.cell_left(8), g.cell_top(0)), 0x00FF00u);
    click_cell(8, 0, SDL_BUTTON_LMASK);
    EXPECT_EQ(rooms(), (std::vector<Placed>{{0, 0, 8, 8}, {8, 0, 4, 4}}));
    EXPECT_EQ(app->map_view.room_to_place, nullptr);
}

TEST_F(MapGridTest, a_right_click_over_the_grid_cancels_a_placement)
{
    add_room(0, 0, 8, 8);
    app->map_view.room_to_place = add_unplaced(4, 4);
    const std::string before = saved();
    ScriptedRunner runner(mouse, {});  // and opens no menu
    click_cell(2, 2, SDL_BUTTON_RMASK);
    EXPECT_EQ(app->map_view.room_to_place, nullptr);
    EXPECT_EQ(saved(), before);
}

TEST_F(MapGridTest, the_room_menus_of_both_panes)
{
    struct Case {
        const char* name;
        bool on_grid;  // else in the list
        const char* choice;
        std::vector<Placed> after;
        bool opened;   // the ROOM view shows the room
    };
    // Cell (3, 4) lies inside the room placed at (0, 0). "Copy" appends an unplaced copy of the
    // same size at the end of the list. "Delete" removes the room from the list. Only "Edit room"
    // switches to the ROOM view.
    const Case cases[] = {
        // A removed room keeps its place in the map's rooms.
        {"grid Remove from map", true, "Remove from map",
         {{U, U, 4, 6}, {U, U, 8, 8}, {0, 8, 8, 8}}, false},
        {"grid Edit room", true, "Edit room", {{U, U, 4, 6}, {0, 0, 8, 8}, {0, 8, 8, 8}}, true},
        {"grid Copy", true, "Copy",
         {{U, U, 4, 6}, {0, 0, 8, 8}, {0, 8, 8, 8}, {U, U, 8, 8}}, false},
        {"grid Delete", true, "Delete", {{U, U, 4, 6}, {0, 8, 8, 8}}, false},
        {"grid CANCEL", true, "CANCEL", {{U, U, 4, 6}, {0, 0, 8, 8}, {0, 8, 8, 8}}, false},
        {"list Edit room", false, "Edit room", {{U, U, 4, 6}, {0, 0, 8, 8}, {0, 8, 8, 8}}, true},
        {"list Copy", false, "Copy",
         {{U, U, 4, 6}, {0, 0, 8, 8}, {0, 8, 8, 8}, {U, U, 4, 6}}, false},
        {"list Delete", false, "Delete", {{0, 0, 8, 8}, {0, 8, 8, 8}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->rooms.clear();
        Room* listed = add_unplaced(4, 6);
        Room* target = add_room(0, 0, 8, 8);
        add_room(0, 8, 8, 8);
        Room* clicked = c.on_grid ? target : listed;
        app->selection.room = clicked;  // the room last opened
        app->view = ViewMode::MAP;
        app->room_view.room_editing.palette_tile = nullptr;
        {
            ScriptedRunner runner(mouse, {menu("Choose action:", c.choice)});
            if (c.on_grid)
                click_cell(3, 4, SDL_BUTTON_RMASK);
            else
                click_listed(0);
        }
        EXPECT_EQ(rooms(), c.after);
        const bool deleted = std::string(c.choice) == "Delete";
        // Only "Delete" clears the selected room; every other choice leaves the clicked room
        // selected.
        EXPECT_EQ(app->selection.room, deleted ? nullptr : clicked);
        EXPECT_EQ(app->view, c.opened ? ViewMode::ROOM : ViewMode::MAP);
    }
}

TEST_F(MapGridTest, every_room_list_menu_ends_a_placement_under_way)
{
    add_room(0, 0, 8, 8);
    // Two unplaced rooms, so that list column 1 is second, not first.
    Room* first = add_unplaced(4, 4);
    Room* second = add_unplaced(4, 4);
    // Neither "CANCEL" nor "Copy" leaves room_to_place set.
    for (const char* choice : {"CANCEL", "Copy"}) {
        SCOPED_TRACE(choice);
        app->map_view.room_to_place = first;
        ScriptedRunner runner(mouse, {menu("Choose action:", choice)});
        click_listed(1);
        EXPECT_EQ(app->map_view.room_to_place, nullptr);
    }
    app->map_view.room_to_place = first;
    {
        ScriptedRunner runner(mouse, {menu("Choose action:", "Place in map")});
        click_listed(1);
    }
    // Choosing "Place in map" on another room replaces the pending room.
    EXPECT_EQ(app->map_view.room_to_place, second);
    // While placing, a right click on a room of the grid opens no menu.
    ScriptedRunner runner(mouse, {});
    click_cell(2, 2, SDL_BUTTON_RMASK);
    // Four rooms: the placed one, the two unplaced ones and the copy made in the "Copy" round, so
    // the right click created nothing.
    EXPECT_EQ(map->rooms.length(), 4);
}

TEST_F(MapGridTest, grid_goes_off_then_8_then_4_and_draws_its_lines)
{
    const MapGridGeometry g = geometry();
    const int between = g.cell_top(2) + 1;  // inside the frame, off the row lines
    struct Case {
        bool on;
        int step;
    };
    // Each press of GRID cycles through off, on with step 8, on with step 4, and off again.
    const Case cases[] = {{false, 4}, {true, 8}, {true, 4}, {false, 4}};
    // Before any press, the line at cell 4 shows, so the grid starts on with step 4, which matches
    // the snapping cases above.
    EXPECT_EQ(pixel(S::map_grid, g.cell_left(4), between), 0x3F3F3Fu);
    for (const Case& c : cases) {
        press(S::map_grid, "GRID");
        EXPECT_EQ(grid().grid_on, c.on);
        if (c.on) {
            EXPECT_EQ(grid().grid_step, c.step);
        }
        // The line at cell 8 shows for either step, while the one at cell 4 shows only with step
        // 4.
        EXPECT_EQ(pixel(S::map_grid, g.cell_left(8), between) == 0x3F3F3F, c.on);
        EXPECT_EQ(pixel(S::map_grid, g.cell_left(4), between) == 0x3F3F3F, c.on && c.step == 4);
    }
}

TEST_F(MapGridTest, new_room_adds_an_unplaced_32_by_20_room_and_the_margins_follow)
{
    MapGridGeometry before = geometry();
    // With no rooms, the margins are 32 by 24; after a 32 by 20 room is added, the height margin
    // drops to 20.
    EXPECT_EQ(before.uw, 32);
    EXPECT_EQ(before.uh, 24);
    press(S::room_list, "NEW ROOM");
    EXPECT_EQ(rooms(), (std::vector<Placed>{{U, U, 32, 20}}));
    MapGridGeometry after = geometry();
    EXPECT_EQ(after.uw, 32);
    EXPECT_EQ(after.uh, 20);
    // The frame's bottom edge moved up with the margin.
    const int bottom = font_height() + 7 + after.inner_height() + 3;
    EXPECT_EQ(pixel(S::map_grid, 0, bottom), 0xFFFFFFu);
    // It also ends a placement under way.
    app->map_view.room_to_place = map->rooms.get(0);
    press(S::room_list, "NEW ROOM");
    EXPECT_EQ(app->map_view.room_to_place, nullptr);
    EXPECT_EQ(map->rooms.length(), 2);
}

// The grid and the room list keep their measure between frames; after every
// change of the map's rooms, sizes or of the map itself, the next frame
// shows them as panes that measure afresh do.
TEST_F(MapGridTest, after_every_change_of_the_map_a_frame_shows_what_fresh_panes_draw)
{
    SDL_Surface* screen = SDL_GetVideoSurface();
    // A second map for the last case to switch to.
    Map* other = new Map("other map with a longer name", &game());
    game().maps.append(other);
    // The list menu picks the first listed room, the hover places the marker, and the left click
    // puts the room at (gx, gy).
    auto place_at = [this](int gx, int gy) {
        click_listed(0);
        hover(gx, gy);
        click_cell(gx, gy, SDL_BUTTON_LMASK);
    };
    struct Case {
        const char* name;
        std::vector<DialogAnswer> answers;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"placed from the list", {menu("Choose action:", "Place in map")},
         [&] { place_at(40, 0); }},
        {"removed from the map", {menu("Choose action:", "Remove from map")},
         [&] { click_cell(3, 4, SDL_BUTTON_RMASK); }},
        {"copied on the grid", {menu("Choose action:", "Copy")},
         [&] { click_cell(3, 4, SDL_BUTTON_RMASK); }},
        {"deleted on the grid", {menu("Choose action:", "Delete")},
         [&] { click_cell(3, 4, SDL_BUTTON_RMASK); }},
        {"copied in the list", {menu("Choose action:", "Copy")}, [&] { click_listed(0); }},
        {"deleted in the list", {menu("Choose action:", "Delete")}, [&] { click_listed(0); }},
        {"new room", {}, [&] { press(S::room_list, "NEW ROOM"); }},
        {"resized in the ROOM view", {menu("Choose action:", "Edit room")},
         [&] {
             click_cell(3, 4, SDL_BUTTON_RMASK);
             // The sizes are changed directly while in the ROOM view; BACK then returns to the MAP
             // view.
             app->selection.room->width_tiles = 60;
             app->selection.room->height_tiles = 50;
             press(S::room_title_bar, "BACK");
         }},
        {"another map", {}, [&] {
             // BACK leaves the map view; the test then opens the other map by hand and marks every
             // pane dirty, as switching maps would.
             press(S::map_title_bar, "BACK");
             app->selection.map = other;
             app->view = ViewMode::MAP;
             app->mark_all_dirty();
         }},
    };
    // Each case rebuilds the same three rooms and draws once, so the panes have measured before
    // the change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->selection.map = map;
        app->view = ViewMode::MAP;
        app->selection.room = app->map_view.room_to_place = nullptr;
        map->rooms.clear();
        add_unplaced(12, 10);
        add_room(0, 0, 8, 8);
        add_room(0, 8, 8, 8);
        app->mark_all_dirty();
        app->draw(screen);
        {
            ScriptedRunner runner(mouse, c.answers);
            c.change();
            // Every scripted answer was used, so the change ran through the expected menus.
            EXPECT_EQ(runner.seen.size(), c.answers.size());
        }
        EXPECT_EQ(app->view, ViewMode::MAP);
        app->draw(screen);
        // Each pane as drawn against one just made, which measures afresh.
        auto same_as_fresh = [&](PaneSlot slot, auto* made) {
            std::unique_ptr<Pane> fresh(made);
            const Pane& shown = *app->pane(slot);
            fresh->scroll_x = shown.scroll_x;
            fresh->scroll_y = shown.scroll_y;
            fresh->mouse_x = shown.mouse_x;  // for the buttons' highlight
            fresh->mouse_y = shown.mouse_y;
            const SDL_Rect at = place_of(slot);
            SurfacePtr drawn(create_surface(0, 800, 600, false));
            // Twice, as a highlight needs the visible bounds of a draw before.
            fresh->draw_filled(drawn.get(), at.x, at.y, at.w, at.h, 0);
            fresh->mark_dirty();
            fresh->draw_filled(drawn.get(), at.x, at.y, at.w, at.h, 0);
            for (int y = at.y; y < at.y + at.h; ++y)
                for (int x = at.x; x < at.x + at.w; ++x)
                    if (get_pixel(screen, x, y) != get_pixel(drawn.get(), x, y)) return false;
            return true;
        };
        // The 1 by 1 rect is only a starting size; draw_filled is given the pane's real rect.
        EXPECT_TRUE(same_as_fresh(S::map_grid, new MapGrid(0, 0, 1, 1, app.get(), font)));
        EXPECT_TRUE(same_as_fresh(S::room_list, new RoomList(0, 0, 1, 1, app.get(), font)));
    }
}

}  // namespace
}  // namespace qrv2::test
