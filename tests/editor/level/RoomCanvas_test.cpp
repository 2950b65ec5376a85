/*
 * Drives the level editor's room canvas one step at a time through canvas_step, then compares the
 * room's record and the canvas's box, status text and cached pixels with what each edit mode
 * should leave. REGION places the palette tile or object over the dragged cells. ERASE and MODIFY
 * take the later placement of the current plane, ABSCOORD reports map pixels and DRAG moves a
 * placement to the snapped point. Later tests check that a placement or type deleted while it is
 * still held is dropped, that the plane is clamped to the room, that keys scroll only with focus,
 * and what the canvas draws.
 */
#include "editor/level/RoomCanvas.h"

#include "editor/level/room_editing.h"
#include "editor/shell/InstanceVariablesDialog.h"
#include "foundation/text.h"
#include "tests/editor/level/placement_reuse.h"
#include "tests/editor/level/room_fixture.h"
#include "tests/model/records/test_media.h"

#include <string>
#include <vector>

namespace qrv2::test {
namespace {

using S = PaneSlot;

// The canvas clears to black and frames the room and the hover box in white; the tile is green and
// the crate red.
const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255}, green{0, 255, 0, 255},
    red{255, 0, 0, 255};

// The fixture's 4 by 4 room with two planes, a green 16 by 16 tile in bank
// 0 and the type "crate" with one red 16 by 16 bitmap.
class RoomCanvasTest : public RoomViewTest {
public:
    void SetUp() override
    {
        RoomViewTest::SetUp();
        // Two planes let tests place on plane 1 and check that edits on plane 0 leave it alone.
        room->plane_count = 2;
        grass = solid_colour_tile(16, 16, 0, 255, 0);
        app->game->tile_banks[0].append(grass);
        Tile* crate_bitmap = solid_colour_tile(16, 16, 255, 0, 0);
        app->game->tile_banks[1].append(crate_bitmap);
        add_bitmap(*type, crate_bitmap);
        // The grass tile is the palette's choice, so REGION places it unless a test selects an
        // object type.
        app->room_view.room_editing.palette_tile = grass;
        app->room_view.room_editing.grid = 4;
    }
    // Press at one room point, release at another (the mouse held between).
    void drag_between(int px, int py, int qx, int qy)
    {
        // The first step, with no button down, lets the canvas see the hover before the press, as
        // it would between real events; the last step releases.
        canvas_step(px, py, 0);
        canvas_step(px, py, SDL_BUTTON_LMASK);
        canvas_step(qx, qy, SDL_BUTTON_LMASK);
        canvas_step(qx, qy, 0);
    }
    ObjectPlacement* place_object(int plane, int x, int y, ObjectType* of = nullptr)
    {
        // Appended last, the placement is the later one that ERASE and MODIFY are expected to take
        // first.
        auto* placement = new ObjectPlacement(x, y, of ? of : type, app->game.get(), room, nullptr);
        room->object_placements[plane].append(placement);
        return placement;
    }
    // A TEXT type without bitmaps whose box is centred on its origin.
    ObjectType* text_type()
    {
        auto* text = new ObjectType("label");
        text->kind = ObjectKind::TEXT;
        replace_text(&text->text_text, "Hi there");
        replace_text(&text->text_font, "free.ttf");
        text->text_size = 10;
        // h_align 1 puts the text box around the origin, so the box's left edge differs from the
        // origin; the text tests rely on that.
        text->text_h_align = 1;
        app->game->object_types.append(text);
        return text;
    }
    Rgba canvas_pixel(int cx, int cy)
    {
        // The canvas draws into its cache only inside app->draw, so the pixel is read after a full
        // draw.
        app->draw(screen);
        return pixel_at(canvas().cache.get(), cx, cy);
    }

    Tile* grass = nullptr;
};

TEST_F(RoomCanvasTest, region_box_snaps_to_the_grid)
{
    struct Case {
        int grid, px, py;
        int box_x, box_y;
    };
    // With grid 4, 23 and 31 both fall to 16 and 32 stays at 32, which is a 16-pixel step. With
    // grid 0 the 16-pixel box is centred on the point: 23 - 8 = 15 and 9 - 8 = 1.
    const Case cases[] = {
        {4, 23, 9, 16, 0}, {4, 31, 15, 16, 0}, {4, 32, 16, 32, 16}, {0, 23, 9, 15, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.grid) + ": " + std::to_string(c.px) + "," +
                     std::to_string(c.py));
        app->room_view.room_editing.grid = c.grid;
        canvas_step(c.px, c.py, 0);
        EXPECT_EQ(canvas().box_x, c.box_x);
        EXPECT_EQ(canvas().box_y, c.box_y);
        // The box is the grass tile's 16 pixels wide at every grid.
        EXPECT_EQ(canvas().box_w, 16);
    }
}

TEST_F(RoomCanvasTest, region_places_one_cell_per_point_and_counts_cells_leftward)
{
    app->room_view.room_editing.grid = 0;
    // Grid 0 centres the cell on the point, so (23, 9) gives the tile at 15, 1.
    std::string expected = expected_room(
        [&](Room& r) { r.tile_placements[0].append(new TilePlacement(15, 1, grass)); });
    drag_between(23, 9, 23, 9);
    EXPECT_EQ(room_now(), expected);

    room->tile_placements[0].clear();
    app->room_view.room_editing.grid = 4;
    expected = expected_room([&](Room& r) {
        for (int x : {0, 16, 32}) r.tile_placements[1].append(new TilePlacement(x, 0, grass));
    });
    app->room_view.room_editing.plane = 1;
    // The press at 40 snaps to 32 and the drag to 8 snaps to 0. Cells step by 16 from the press
    // towards the release (32, 16 and 0), and the status shows the start cell and the 3 by 1
    // count.
    canvas_step(40, 8, 0);
    canvas_step(40, 8, SDL_BUTTON_LMASK);
    canvas_step(8, 8, SDL_BUTTON_LMASK);
    EXPECT_EQ(canvas().status, "32,0 [3x1]");
    canvas_step(8, 8, 0);
    EXPECT_EQ(room_now(), expected);
}

TEST_F(RoomCanvasTest, region_places_nothing_past_the_right_edge_or_released_outside)
{
    const std::string before = room_now();
    drag_between(40, 8, 66, 8);  // far cell at 64, the room's right edge
    EXPECT_EQ(room_now(), before);
    canvas_step(8, 8, 0);
    canvas_step(8, 8, SDL_BUTTON_LMASK);
    mouse.x = 700, mouse.y = 300, mouse.buttons = SDL_BUTTON_LMASK;  // over the palette
    app->cycle();
    mouse.buttons = 0;
    app->cycle();
    canvas_step(8, 8, 0);
    EXPECT_EQ(room_now(), before);
    // Releasing off the canvas drops the started region, so the next press starts afresh.
    EXPECT_FALSE(canvas().region_started);
}

TEST_F(RoomCanvasTest, region_lands_a_text_type_by_its_text_box)
{
    ObjectType* text = text_type();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Bounds taken at origin 0, 0 give the box's size and its offset from the origin.
    text->text_bounds(0, 0, &x1, &y1, &x2, &y2, app->game.get());
    ASSERT_GT(x2 - x1, 0);
    ASSERT_NE(x1, 0) << "a box that starts at the origin shows no fault";
    app->room_view.room_editing.palette_objects = true;
    app->room_view.room_editing.palette_type = text;
    app->room_view.room_editing.grid = 3;
    drag_between(20, 20, 20, 20);
    ASSERT_EQ(room->object_placements[0].length(), 1);
    int sx = 0, sy = 0;
    // grid_snap on the box's width and height gives where the box's corner should land; the
    // placement's box, not its origin, must sit there.
    grid_snap(20, 20, x2 - x1, y2 - y1, 3, &sx, &sy);
    int bx = 0, by = 0, bx2 = 0, by2 = 0;
    room->object_placements[0].get(0)->text_bounds(&bx, &by, &bx2, &by2);
    EXPECT_EQ(bx, sx);
    EXPECT_EQ(by, sy);
}

// A first bitmap slot left empty is no bitmap: such a TEXT type is placed,
// picked and moved by its text box, as in the INTERFACE view.
TEST_F(RoomCanvasTest, a_text_type_whose_only_bitmap_slot_is_empty_goes_by_its_text_box)
{
    ObjectType* text = text_type();
    // Adds a bitmap slot that holds no tile.
    add_bitmap(*text, nullptr);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    text->text_bounds(0, 0, &x1, &y1, &x2, &y2, app->game.get());
    app->room_view.room_editing.palette_objects = true;
    app->room_view.room_editing.palette_type = text;
    app->room_view.room_editing.grid = 0;
    drag_between(30, 30, 30, 30);
    ASSERT_EQ(room->object_placements[0].length(), 1);
    ObjectPlacement* label = room->object_placements[0].get(0);
    label->text_bounds(&x1, &y1, &x2, &y2);

    // In DRAG, hovering inside the text box picks the label and sizes the hover box to that text
    // box.
    app->room_view.room_editing.edit_mode = EditMode::DRAG;
    canvas_step(x1 + 1, y1 + 1, 0);
    ASSERT_EQ(app->room_view.room_editing.dragged, label);
    EXPECT_EQ(canvas().box_w, x2 - x1);
    canvas_step(x1 + 1, y1 + 1, SDL_BUTTON_LMASK);
    canvas_step(40, 40, SDL_BUTTON_LMASK);
    // While dragging, box_x and box_y are the snapped point that the text box's corner moves to.
    const int sx = canvas().box_x, sy = canvas().box_y;
    canvas_step(40, 40, 0);
    label->text_bounds(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, sx);
    EXPECT_EQ(y1, sy);

    // ERASE finds the label by the same text box.
    app->room_view.room_editing.edit_mode = EditMode::ERASE;
    canvas_step(x1 + 1, y1 + 1, 0);
    canvas_step(x1 + 1, y1 + 1, SDL_BUTTON_LMASK);
    EXPECT_TRUE(room->object_placements[0].is_empty());
}

// The highlight of what ERASE removed goes with it: the next drawing shows
// neither its box nor its read-out.
TEST_F(RoomCanvasTest, erase_draws_the_room_again_without_the_removed_box)
{
    app->room_view.room_editing.edit_mode = EditMode::ERASE;
    place_object(0, 32, 32);
    canvas_step(40, 40, 0);
    // Room point (32, 32) is canvas pixel (34, 34): the room is drawn 2 pixels in, inside its
    // white frame.
    ASSERT_EQ(canvas_pixel(34, 34), white) << "the box's corner";
    canvas_step(40, 40, SDL_BUTTON_LMASK);
    app->draw(screen);  // as the main loop draws after every step
    canvas_step(40, 40, SDL_BUTTON_LMASK);
    canvas_step(40, 40, 0);
    ASSERT_TRUE(room->object_placements[0].is_empty());
    // The release must make the canvas redraw its cache without the highlight.
    EXPECT_EQ(canvas_pixel(34, 34), black);
    SDL_Surface* cache = canvas().cache.get();
    for (int y = 52; y < 66; ++y)  // where the read-out stood
        for (int x = 34; x < 66; ++x) ASSERT_EQ(pixel_at(cache, x, y), black) << x << "," << y;
}

TEST_F(RoomCanvasTest, erase_takes_the_later_object_then_the_tile_never_another_plane)
{
    app->room_view.room_editing.edit_mode = EditMode::ERASE;
    room->tile_placements[0].append(new TilePlacement(0, 0, grass));
    place_object(0, 0, 0);
    ObjectPlacement* later = place_object(0, 4, 4);
    place_object(1, 2, 2);  // drawn on top, but on another plane
    std::vector<std::string> expected;
    // expected[i] is the room after i + 1 erases: first the later object, then the earlier one,
    // then the tile.
    expected.push_back(expected_room([&](Room& r) {
        delete r.object_placements[0].pop_back();
    }));
    expected.push_back(expected_room([&](Room& r) {
        r.object_placements[0].clear();
    }));
    expected.push_back(expected_room([&](Room& r) {
        r.object_placements[0].clear();
        r.tile_placements[0].clear();
    }));
    // At (6, 6) the mouse is over both objects' 16-pixel boxes and the tile; the box and the
    // status follow the later object at 4, 4.
    canvas_step(6, 6, 0);
    EXPECT_EQ(canvas().box_x, later->x);
    EXPECT_EQ(canvas().status, "4,4");
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        canvas_step(6, 6, SDL_BUTTON_LMASK);
        canvas_step(6, 6, 0);
        EXPECT_EQ(room_now(), expected[i]);
    }
    // A fresh hover step is needed for the box to reflect that the room is now empty.
    canvas_step(6, 6, 0);
    EXPECT_EQ(canvas().box_x, -1) << "nothing left under the mouse";
}

TEST_F(RoomCanvasTest, modify_opens_the_variables_dialog_of_the_later_object_at_the_mouse)
{
    app->room_view.room_editing.edit_mode = EditMode::MODIFY;
    // A 20 by 20 room places points near 200, 290 inside the room.
    room->width_tiles = room->height_tiles = 20;
    place_object(0, 200, 290);
    ObjectPlacement* later = place_object(0, 202, 292);
    place_object(1, 203, 293);
    // Checks that the dialog edits the later placement on plane 0, not the one on plane 1 above
    // it.
    ScriptedRunner runner(mouse, {DialogAnswer("", {}, {}, [&](Dialog& d) {
                              EXPECT_EQ(static_cast<InstanceVariablesDialog&>(d).placement, later);
                              return false;
                          })});
    canvas_step(204, 294, 0);
    // The status reads the picked placement's position.
    EXPECT_EQ(canvas().status, "202,292");
    canvas_step(204, 294, SDL_BUTTON_LMASK);
    // One press opens exactly one dialog.
    ASSERT_EQ(runner.seen.size(), 1u);
    // The mouse at screen (206, 316): 150 to its left, held above the
    // screen's last 300 rows.
    EXPECT_EQ(runner.seen[0].rect.x, 56);
    // Room point (204, 294) is screen (206, 316), offset by 2 and 22; 206 - 150 gives 56, and y is
    // 300 instead of 316.
    EXPECT_EQ(runner.seen[0].rect.y, 300);
    EXPECT_EQ(runner.seen[0].rect.w, 200);
    EXPECT_EQ(runner.seen[0].rect.h, 300);
}

TEST_F(RoomCanvasTest, abscoord_shows_map_pixels_of_the_grid_point)
{
    app->room_view.room_editing.edit_mode = EditMode::ABSCOORD;
    // The room's grid_x and grid_y, together with grid 3, set the map pixels shown, which is why
    // the read-out is not the point 40, 20.
    room->grid_x = 3;
    room->grid_y = 2;
    app->room_view.room_editing.grid = 3;
    canvas_step(40, 20, 0);
    EXPECT_EQ(canvas().status, "88,56");
}

TEST_F(RoomCanvasTest, drag_moves_the_placement_to_the_snapped_point)
{
    app->room_view.room_editing.edit_mode = EditMode::DRAG;
    ObjectPlacement* crate = place_object(0, 0, 0);
    ObjectType* text = text_type();
    ObjectPlacement* label = place_object(1, 30, 40, text);
    // Grid 4 snaps the release at 40, 24 to 32, 16, the crate's new position; dragged is cleared
    // once the mouse is released.
    drag_between(4, 4, 40, 24);
    EXPECT_EQ(crate->x, 32);
    EXPECT_EQ(crate->y, 16);
    EXPECT_EQ(app->room_view.room_editing.dragged, nullptr);

    // A TEXT placement lands with its text box's corner on the point.
    app->room_view.room_editing.plane = 1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    label->text_bounds(&x1, &y1, &x2, &y2);
    app->room_view.room_editing.grid = 0;
    // Grid 0 keeps the box at the mouse; hovering inside the text box picks the label on plane 1.
    canvas_step(x1 + 1, y1 + 1, 0);
    ASSERT_EQ(app->room_view.room_editing.dragged, label);
    canvas_step(x1 + 1, y1 + 1, SDL_BUTTON_LMASK);
    canvas_step(10, 12, SDL_BUTTON_LMASK);
    const int sx = canvas().box_x, sy = canvas().box_y;
    // During the drag the status gives the target point with a TO prefix.
    EXPECT_EQ(canvas().status, "TO " + std::to_string(sx) + "," + std::to_string(sy));
    canvas_step(10, 12, 0);
    label->text_bounds(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, sx);
    EXPECT_EQ(y1, sy);
}

TEST_F(RoomCanvasTest, drag_released_outside_the_canvas_moves_nothing)
{
    app->room_view.room_editing.edit_mode = EditMode::DRAG;
    ObjectPlacement* crate = place_object(0, 0, 0);
    canvas_step(4, 4, 0);
    canvas_step(4, 4, SDL_BUTTON_LMASK);
    canvas_step(40, 24, SDL_BUTTON_LMASK);
    mouse.x = 700, mouse.y = 300, mouse.buttons = 0;  // released over the palette
    app->cycle();
    canvas_step(40, 24, 0);
    EXPECT_EQ(crate->x, 0);
    EXPECT_EQ(crate->y, 0);
}

TEST_F(RoomCanvasTest, a_drag_target_deleted_before_the_release_is_dropped)
{
    app->room_view.room_editing.edit_mode = EditMode::DRAG;
    place_object(0, 0, 0);
    canvas_step(4, 4, 0);
    canvas_step(4, 4, SDL_BUTTON_LMASK);
    // Clearing the plane deletes the placement the press picked, while dragged still points at it.
    clear_plane(*room, 0);
    // What is made next may reuse the deleted placement's memory.
    ObjectPlacement* newcomer = place_object(0, 8, 8);
    // The canvas must notice that the picked placement is gone and must not move whatever now
    // lives at its address.
    canvas_step(40, 24, SDL_BUTTON_LMASK);
    canvas_step(40, 24, 0);
    EXPECT_EQ(newcomer->x, 8);
    EXPECT_EQ(newcomer->y, 8);
    EXPECT_EQ(app->room_view.room_editing.dragged, nullptr);
}

TEST_F(RoomCanvasTest, a_placement_made_where_the_drag_target_was_deleted_is_not_moved)
{
    app->room_view.room_editing.edit_mode = EditMode::DRAG;
    ObjectPlacement* picked = place_object(0, 0, 0);
    canvas_step(4, 4, 0);
    canvas_step(4, 4, SDL_BUTTON_LMASK);
    // The newcomer replaces the picked placement before the release, so the canvas must not take
    // it for the drag target.
    ObjectPlacement* newcomer = remake_in_place(picked, 8, 8);
    canvas_step(40, 24, SDL_BUTTON_LMASK);
    canvas_step(40, 24, 0);
    EXPECT_EQ(newcomer->x, 8);
    EXPECT_EQ(newcomer->y, 8);
    EXPECT_EQ(app->room_view.room_editing.dragged, nullptr);
}

TEST_F(RoomCanvasTest, region_after_the_chosen_type_is_deleted_places_nothing)
{
    auto* doomed = new ObjectType("doomed");
    add_bitmap(*doomed, grass);
    app->game->object_types.append(doomed);
    app->room_view.room_editing.palette_objects = true;
    app->room_view.room_editing.palette_type = doomed;
    // palette_type still names the deleted type, which REGION must not place.
    app->delete_object(doomed);  // as the OBJECT view's list deletes it
    drag_between(8, 8, 8, 8);
    EXPECT_TRUE(room->object_placements[0].is_empty());
}

TEST_F(RoomCanvasTest, the_current_plane_is_held_below_the_plane_count_of_the_room)
{
    // The selected room becomes one with only two planes while plane 3 is current.
    auto* smaller = new Room(map, 4, 4);
    smaller->plane_count = 2;
    map->rooms.append(smaller);
    room->plane_count = 4;
    app->room_view.room_editing.plane = 3;
    app->selection.room = smaller;
    drag_between(8, 8, 8, 8);
    // The plane is clamped to plane_count - 1, which is 1, and the tile lands there rather than on
    // plane 3.
    EXPECT_EQ(app->room_view.room_editing.plane, 1);
    EXPECT_EQ(smaller->tile_placements[1].length(), 1);
    EXPECT_TRUE(smaller->tile_placements[3].is_empty());

    // With no planes there is no plane to place on: the second drag adds nothing, so only the
    // first tile is counted.
    smaller->plane_count = 0;
    drag_between(24, 8, 24, 8);
    int placed = 0;
    for (int p = 0; p < Room::max_planes; ++p) placed += smaller->tile_placements[p].length();
    EXPECT_EQ(placed, 1) << "a room without planes takes no placement";
}

TEST_F(RoomCanvasTest, keys_scroll_only_while_the_canvas_has_the_focus)
{
    // A 64 by 64 tile room is larger than the pane, so scrolling is not held at 0.
    room->width_tiles = room->height_tiles = 64;  // larger than the pane
    app->draw(screen);
    struct Case {
        SDLKey key;
        int dx, dy;
    };
    const Case cases[] = {{SDLK_DOWN, 0, 16}, {SDLK_PAGEDOWN, 0, 256}, {SDLK_RIGHT, 16, 0},
                          {SDLK_PAGEUP, 0, -256}, {SDLK_LEFT, -16, 0}, {SDLK_UP, 0, -16}};
    // Unfocused first, when no key may move the scroll; then with focus each arrow key moves 16
    // pixels and each page key 256.
    for (bool focused : {false, true}) {
        focused_pane = focused ? &canvas() : nullptr;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.key) + (focused ? " focused" : ""));
            const int x = canvas().scroll_x, y = canvas().scroll_y;
            app->event(key_event(c.key));
            EXPECT_EQ(canvas().scroll_x, focused ? x + c.dx : x);
            EXPECT_EQ(canvas().scroll_y, focused ? y + c.dy : y);
        }
    }
}

TEST_F(RoomCanvasTest, draws_the_frame_the_visible_planes_and_the_box)
{
    room->tile_placements[0].append(new TilePlacement(0, 0, grass));
    place_object(1, 32, 32);
    canvas_step(8, 40, 0);  // the box over the cell at (0, 32)
    // The white frame runs from canvas 0 to 67 around the 64-pixel room, which is drawn from 2.
    EXPECT_EQ(canvas_pixel(0, 0), white);
    EXPECT_EQ(canvas_pixel(67, 67), white);
    EXPECT_EQ(canvas_pixel(68, 68), black);
    EXPECT_EQ(canvas_pixel(3, 3), green);
    EXPECT_EQ(canvas_pixel(35, 35), red);
    // The box of cell (0, 32) runs from canvas (2, 34) to (17, 49); inside it, at (3, 35), nothing
    // is drawn.
    EXPECT_EQ(canvas_pixel(2, 34), white) << "the box's corner";
    EXPECT_EQ(canvas_pixel(17, 49), white) << "the box's far corner";
    EXPECT_EQ(canvas_pixel(3, 35), black);

    // unmark_at(1) hides plane 1, and mark_dirty makes the next draw rebuild the cache instead of
    // reusing it.
    panel().plane_list->unmark_at(1);
    canvas().mark_dirty();
    EXPECT_EQ(canvas_pixel(35, 35), black) << "a hidden plane";
    EXPECT_EQ(canvas_pixel(3, 3), green);

    // With no room selected, the whole cache is black, frame included.
    app->selection.room = nullptr;
    canvas().mark_dirty();
    app->draw(screen);
    SDL_Surface* cache = canvas().cache.get();
    for (int y = 0; y < cache->h; ++y)
        for (int x = 0; x < cache->w; ++x) ASSERT_EQ(pixel_at(cache, x, y), black) << x << "," << y;
}

}  // namespace
}  // namespace qrv2::test
