/*
 * Checks the room edit panel through the room view fixture. Each test sets up room and editing
 * state, presses a button at a fixed content point, and answers any dialogs from a ScriptedRunner
 * queue. It then compares the room, the clipboard, the editing state or the drawn pixels with what
 * it expects. The runner hands out answers in the order the panel opens its dialogs, so each
 * answer list follows that order. shows redraws the whole application before reading the panel's
 * cache, so it sees the effect of every earlier press.
 */
#include "editor/level/RoomEditPanel.h"

#include "editor/ui/PlaneDialog.h"
#include "editor/ui/text_lines.h"
#include "foundation/font_text.h"
#include "tests/editor/level/room_fixture.h"
#include "tests/model/records/test_media.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

using S = PaneSlot;

// Content points of the panel's buttons.
struct Place {
    int x, y;
};
// These points are relative to the panel's content, not to the screen, so any change to the
// panel's layout has to be repeated here.
const Place ADD{102, 6}, SUB{102, 26}, OPTIONS{92, 46}, EDITING{6, 76}, MODE{6, 96},
    GRID{6, 116}, CLEAR{6, 142}, COPY{76, 142}, PASTE{146, 142}, PREVIEW{146, 96};

class RoomEditPanelTest : public RoomViewTest {
public:
    void press(Place at) { click(S::room_edit_panel, at.x, at.y); }
    // The panel shows text with its top left corner at content (x, y).
    bool shows(int x, int y, const char* text)
    {
        // Drawing refreshes the panel's cache, and the comparison below reads only that cache.
        app->draw(screen);
        SDL_Surface* cache = panel().cache.get();
        // The block compared is two pixels wider than the text. For example, a text 40 wide
        // compares a block 42 by font height in size.
        const int w = text_width(text, font) + 2, h = font_height();
        SurfacePtr expected(SDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        draw_text(text, font, 255, 255, 255, expected.get(), 0, 0);
        // A single differing pixel fails the check, so the panel must match the white rendering
        // across the whole block, background included.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (pixel_at(cache, x + i, y + j) != pixel_at(expected.get(), i, j)) return false;
        return true;
    }
    // Placements on the planes, one tile and one object each.
    void place_on_planes(std::initializer_list<int> planes)
    {
        for (int p : planes) {
            // Putting plane p at x = 16 * p keeps the planes' placements apart: tiles sit at y 0
            // and objects at y 16.
            room->tile_placements[p].append(new TilePlacement(16 * p, 0, tile));
            room->object_placements[p].append(
                new ObjectPlacement(16 * p, 16, type, app->game.get(), room, nullptr));
        }
    }
    int placements() const
    {
        int n = 0;
        // The count covers all max_planes planes, not just plane_count, so placements above the
        // count are counted too.
        for (int p = 0; p < Room::max_planes; ++p)
            n += room->tile_placements[p].length() + room->object_placements[p].length();
        return n;
    }
    // Answers a plane chooser by marking the planes and pressing label.
    static DialogAnswer choose(std::vector<int> planes, const char* label)
    {
        // The callback casts the dialog to a PlaneDialog and marks each listed plane index before
        // the label is pressed.
        return DialogAnswer("", {}, {label}, [planes](Dialog& d) {
            for (int p : planes) static_cast<PlaneDialog&>(d).check_list->mark_at(p);
            return true;
        });
    }
};

TEST_F(RoomEditPanelTest, add_and_sub_keep_the_count_between_0_and_16)
{
    struct Case {
        int before;
        Place button;
        int after;
    };
    // The cases check both bounds (16 stays 16 on ADD, 0 stays 0 on SUB) and one normal step each
    // way from 2.
    const Case cases[] = {{16, ADD, 16}, {0, SUB, 0}, {2, ADD, 3}, {2, SUB, 1}};
    for (const Case& c : cases) {
        // ADD and SUB share x 102, so the trace tells them apart by y.
        SCOPED_TRACE(std::to_string(c.before) + (c.button.y == ADD.y ? " ADD" : " SUB"));
        room->plane_count = c.before;
        app->room_view.room_editing.plane = 0;
        press(c.button);
        EXPECT_EQ(room->plane_count, c.after);
        // The panel's list of plane names has to grow and shrink with the count.
        EXPECT_EQ(panel().plane_names.length(), c.after);
    }
}

TEST_F(RoomEditPanelTest, sub_drops_the_highest_plane_and_add_brings_it_back_empty_and_ticked)
{
    room->plane_count = 3;
    place_on_planes({0, 1, 2});
    app->room_view.room_editing.plane = 2;
    press(EDITING);  // a step first, so that the list has its three lines
    // The EDITING press moved the current plane on (from 2 it wraps to 0 with three planes), so it
    // is set back to 2.
    app->room_view.room_editing.plane = 2;
    // Plane 2 is unticked here so that the later ADD can be seen ticking it again.
    panel().plane_list->unmark_at(2);
    const std::string expected = expected_room([](Room& r) {
        r.plane_count = 2;
        r.tile_placements[2].clear();
        r.object_placements[2].clear();
    });
    // SUB deletes plane 2's placements, not just hides them, as the empty lists after ADD confirm.
    press(SUB);
    EXPECT_EQ(room_now(), expected);
    EXPECT_EQ(app->room_view.room_editing.plane, 1) << "the current plane follows the count down";
    press(ADD);
    EXPECT_EQ(room->plane_count, 3);
    EXPECT_TRUE(room->tile_placements[2].is_empty());
    EXPECT_TRUE(room->object_placements[2].is_empty());
    EXPECT_TRUE(panel().is_plane_visible(2));
}

TEST_F(RoomEditPanelTest, editing_cycles_through_the_planes_and_wraps_from_past_the_count)
{
    room->plane_count = 3;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        press(EDITING);
        seen.push_back(app->room_view.room_editing.plane);
    }
    // With three planes the editing plane runs 1, 2 and then wraps to 0.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_TRUE(shows(92, 78, "PLANE 1"));
    // A plane at or beyond the count (here 7 with a count of 3) goes to 0, not 8.
    app->room_view.room_editing.plane = 7;
    press(EDITING);
    EXPECT_EQ(app->room_view.room_editing.plane, 0);
}

TEST_F(RoomEditPanelTest, mode_and_grid_cycle_with_their_words_also_without_a_room)
{
    // No room is selected, so mode and grid have to cycle without one.
    app->selection.room = nullptr;
    // Five presses go through all modes in order and end on REGION.
    const std::vector<const char*> modes{"MODIFY", "ABSCOORD", "DRAG", "ERASE", "REGION"};
    for (const char* word : modes) {
        press(MODE);
        EXPECT_TRUE(shows(92, 98, word)) << word;
    }
    EXPECT_EQ(app->room_view.room_editing.edit_mode, EditMode::REGION);
    // Six presses go through the grid sizes and wrap back to 1x1, index 0.
    const std::vector<const char*> grids{"2x2", "4x4", "8x8", "16x16", "32x32", "1x1"};
    for (const char* word : grids) {
        press(GRID);
        EXPECT_TRUE(shows(92, 118, word)) << word;
    }
    EXPECT_EQ(app->room_view.room_editing.grid, 0);
}

TEST_F(RoomEditPanelTest, clear_deletes_the_chosen_planes_only)
{
    room->plane_count = 3;
    place_on_planes({0, 1, 2});
    const std::string expected = expected_room([](Room& r) {
        for (int p : {0, 2}) {
            r.tile_placements[p].clear();
            r.object_placements[p].clear();
        }
    });
    // Planes 0 and 2 are marked before Clear, so only plane 1 keeps its placements.
    ScriptedRunner runner(mouse, {choose({0, 2}, "Clear")});
    press(CLEAR);
    EXPECT_EQ(room_now(), expected);
    // The plane dialog opens at 140 by 100.
    EXPECT_EQ(runner.seen.at(0).rect.w, 140);
    EXPECT_EQ(runner.seen.at(0).rect.h, 100);
}

TEST_F(RoomEditPanelTest, a_cancelled_copy_empties_the_clipboard_planes_below_the_count)
{
    room->plane_count = 3;
    place_on_planes({0, 1});
    Room& clipboard = app->room_view.room_clipboard;
    // The count is 3, so clipboard plane 0 lies below it and plane 5 above it.
    for (int p : {0, 5}) clipboard.tile_placements[p].append(new TilePlacement(1, 1, tile));
    {
        // Even a cancelled copy empties the clipboard planes below the count, while plane 5 keeps
        // its tile.
        ScriptedRunner runner(mouse, {choose({0, 1}, "CANCEL")});
        press(COPY);
    }
    EXPECT_TRUE(clipboard.tile_placements[0].is_empty());
    EXPECT_EQ(clipboard.tile_placements[5].length(), 1);
    {
        // Only plane 1 is chosen, so the clipboard's plane 0 stays empty and plane 1 gets one tile
        // and one object.
        ScriptedRunner runner(mouse, {choose({1}, "Copy")});
        press(COPY);
    }
    EXPECT_TRUE(clipboard.tile_placements[0].is_empty());
    EXPECT_EQ(clipboard.tile_placements[1].length(), 1);
    EXPECT_EQ(clipboard.object_placements[1].length(), 1);
}

TEST_F(RoomEditPanelTest, paste_single_adds_copies_with_new_object_ids)
{
    room->plane_count = 2;
    place_on_planes({1});
    {
        ScriptedRunner runner(mouse, {choose({1}, "Copy")});
        press(COPY);
    }
    // Paste single appends a second object and a second tile at the originals' points (16, 16) and
    // (16, 0).
    const std::string expected = expected_room([&](Room& r) {
        r.object_placements[1].append(new ObjectPlacement(16, 16, type, app->game.get(), &r, nullptr));
        r.tile_placements[1].append(new TilePlacement(16, 0, tile));
    });
    // The first menu's "Paste over" leads to a second menu, where "Paste single" is chosen.
    ScriptedRunner runner(mouse, {DialogAnswer("Choose action:", {}, {"Paste over"}),
                                  DialogAnswer("Choose action:", {}, {"Paste single"})});
    press(PASTE);
    EXPECT_EQ(room_now(), expected);
    EXPECT_NE(room->object_placements[1].get(0)->id, room->object_placements[1].get(1)->id);
}

TEST_F(RoomEditPanelTest, paste_replacing_then_cancel_leaves_no_placement_on_any_plane)
{
    place_on_planes({0, 1, 7});
    app->room_view.room_clipboard.tile_placements[0].append(new TilePlacement(0, 0, tile));
    // Cancelling the second menu after "Paste replacing" still leaves zero placements on every
    // plane, plane 7 included.
    ScriptedRunner runner(mouse, {DialogAnswer("Choose action:", {}, {"Paste replacing"}),
                                  DialogAnswer("Choose action:", {}, {"CANCEL"})});
    press(PASTE);
    EXPECT_EQ(placements(), 0);
}

TEST_F(RoomEditPanelTest, paste_pattern_fills_the_room_with_the_copied_tile)
{
    room->width_tiles = 3;
    room->height_tiles = 2;
    tile->w = tile->h = 16;
    // The clipboard tile's own point (40, 24) does not carry over. The pattern starts at (0, 0)
    // and steps by the tile's 16 x 16 size over 3 x 2 tiles, giving six placements, listed here
    // with x in the outer loop.
    app->room_view.room_clipboard.tile_placements[0].append(new TilePlacement(40, 24, tile));
    const std::string expected = expected_room([&](Room& r) {
        for (int x : {0, 16, 32})
            for (int y : {0, 16}) r.tile_placements[0].append(new TilePlacement(x, y, tile));
    });
    ScriptedRunner runner(mouse, {DialogAnswer("Choose action:", {}, {"Paste over"}),
                                  DialogAnswer("Choose action:", {}, {"Paste pattern"})});
    press(PASTE);
    EXPECT_EQ(room_now(), expected);
}

TEST_F(RoomEditPanelTest, size_entries_open_where_their_rows_lie_and_keep_sizes_of_at_least_one)
{
    ASSERT_GT(font_height(), 10) << "the rows overlap only with a font taller than their pitch";
    auto width = [](const char* keys) { return DialogAnswer("Enter room width:", typed(keys)); };
    auto height = [](const char* keys) { return DialogAnswer("Enter room height:", typed(keys)); };
    struct Case {
        const char* name;
        int y;
        std::vector<DialogAnswer> entries;
        int width, height;
    };
    // y 15 lies in both rows and opens width then height. y 5 lies only in the width row, and y 4
    // + font height + 1 only in the height row. Entries below one leave the size at 4.
    const Case cases[] = {
        {"where both rows lie, width then height", 15, {width("\b\b7\n"), height("\b\b9\n")}, 7, 9},
        {"a width below one", 5, {width("\b\b0\n")}, 4, 4},
        {"a height below one", 4 + font_height() + 1, {height("\b\b-3\n")}, 4, 4},
        {"a height", 4 + font_height() + 1, {height("\b\b12\n")}, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sizes go back to 4 before each case, so every case starts from the same room.
        room->width_tiles = room->height_tiles = 4;
        ScriptedRunner runner(mouse, c.entries);
        click(S::room_edit_panel, 161, c.y);
        // The number of dialogs seen shows which rows the click hit.
        EXPECT_EQ(runner.seen.size(), c.entries.size());
        EXPECT_EQ(room->width(), c.width);
        EXPECT_EQ(room->height(), c.height);
    }
    // The labels show the last case's size, with rows 10 apart at y 4 and 14.
    EXPECT_TRUE(shows(160, 4, "DX: 4"));
    EXPECT_TRUE(shows(160, 14, "DY: 12"));
}

TEST_F(RoomEditPanelTest, a_tick_change_redraws_the_canvas_without_the_plane)
{
    room->plane_count = 2;
    Tile* green = solid_colour_tile(16, 16, 0, 255, 0);
    app->game->tile_banks[0].append(green);
    room->tile_placements[0].append(new TilePlacement(0, 0, green));
    press(EDITING);
    app->draw(screen);
    // Before the untick, the green tile on plane 0 covers canvas pixel (3, 3).
    EXPECT_EQ(pixel_at(canvas().cache.get(), 3, 3), (Rgba{0, 255, 0, 255}));
    // A press on plane 0's line in the list at (4, 4).
    const int line_y = 4 + 2 + font_height() / 2;
    // A sample with no button comes first, then one with the left button held, so the press
    // arrives as a change in button state.
    step_at(S::room_edit_panel, 8, line_y, 0);
    step_at(S::room_edit_panel, 8, line_y, SDL_BUTTON_LMASK);
    // Unticking the plane marks the canvas dirty, and the next draw leaves (3, 3) black.
    EXPECT_TRUE(canvas().is_dirty());
    EXPECT_FALSE(panel().is_plane_visible(0));
    EXPECT_TRUE(panel().is_plane_visible(1));
    app->draw(screen);
    EXPECT_EQ(pixel_at(canvas().cache.get(), 3, 3), (Rgba{0, 0, 0, 255}));
}

TEST_F(RoomEditPanelTest, dialogs_of_the_buttons_open_where_they_belong)
{
    // The preview launcher gets an empty answer and the options dialog is cancelled.
    ScriptedRunner runner(mouse, {DialogAnswer(""), DialogAnswer("", {}, {"CANCEL"})});
    press(PREVIEW);
    press(OPTIONS);
    ASSERT_EQ(runner.seen.size(), 2u);
    // The launcher opens at (40, 40), 300 by 300, with a PREVIEW button. The options dialog is 260
    // by 170 with ACCEPT and CANCEL.
    EXPECT_EQ(runner.seen[0].rect.x, 40);
    EXPECT_EQ(runner.seen[0].rect.y, 40);
    EXPECT_EQ(runner.seen[0].rect.w, 300);
    EXPECT_EQ(runner.seen[0].rect.h, 300);
    EXPECT_NE(std::find(runner.seen[0].labels.begin(), runner.seen[0].labels.end(), "PREVIEW"),
              runner.seen[0].labels.end());
    EXPECT_EQ(runner.seen[1].rect.w, 260);
    EXPECT_EQ(runner.seen[1].rect.h, 170);
    EXPECT_EQ(runner.seen[1].labels, (std::vector<std::string>{"ACCEPT", "CANCEL"}));
}

}  // namespace
}  // namespace qrv2::test
