/*
 * Drives the interface canvas through the editor shell one mouse step at a time. It checks what
 * each edit mode does to the current interface's placements, how the canvas is drawn and how it
 * scrolls. The fixture makes its interface current by letting the list panel select it, so every
 * test starts from the path a user takes. Helper methods turn interface points into canvas
 * samples, and a press or region drag is a series of steps because the canvas reacts to the button
 * changing between them. The last test calls the snapping functions directly.
 */
#include "editor/level/InterfaceCanvas.h"

#include "editor/level/InterfaceListPanel.h"
#include "editor/shell/Application.h"
#include "editor/ui/mouse.h"
#include "foundation/text.h"
#include "tests/editor/level/interface_view_fixture.h"
#include "tests/editor/level/placement_reuse.h"

namespace qrv2::test {
namespace {

// The canvas pane as the shell addresses it; every sample, redraw and scroll check in this file
// goes through this slot.
constexpr PaneSlot canvas_slot = PaneSlot::interface_canvas;
// The left-button bit of an SDL button mask; passing it to a step means the button is held during
// that step.
constexpr Uint8 L = SDL_BUTTON_LMASK;

// The fixture's interface, 400 x 150, current through the panel's list, so
// that it fits the canvas: interface point (X, Y) is at screen (X + 2,
// Y + 22).
class InterfaceCanvasTest : public InterfaceViewTest {
public:
    void SetUp() override
    {
        InterfaceViewTest::SetUp();
        // The interface is sized before it becomes current, so the canvas lays it out at 400 by
        // 150 from the first step.
        ui->width = 400;
        ui->height = 150;
        at(-50, -50, 0);  // off the canvas: the panel lists the interfaces
        interface_list_panel(*app).interface_box->select(0);
        at(-50, -50, 0);  // and makes the selected one current
        ASSERT_EQ(app->interface_view.interface, ui);
        // Grid 0 gives grid_size(0) = 1, so points are left unrounded; tests that need snapping
        // set a coarser grid themselves.
        app->interface_view.interface_editing.grid = 0;
    }
    // Casts the slot's pane to the concrete canvas so tests can read its read-out and anchor
    // state.
    InterfaceCanvas& canvas() { return static_cast<InterfaceCanvas&>(*app->pane(canvas_slot)); }
    // One step with the mouse at interface point (X, Y).
    void at(int X, int Y, Uint8 held) { sample(canvas_slot, X + 2, Y + 2, held); }
    // A full click: the canvas acts on the button changing between steps, so it must see the
    // button up, then held, then up again, all at one point.
    void press(int X, int Y)
    {
        at(X, Y, 0);
        at(X, Y, L);
        at(X, Y, 0);
    }
    // A REGION drag from one point to another, reading the read-out before
    // the release.
    std::string region_drag(int x1, int y1, int x2, int y2)
    {
        at(x1, y1, 0);
        at(x1, y1, L);
        // The midpoint step lets the canvas see the mouse move with the button held, as in a real
        // drag, before it reaches the far corner.
        at((x1 + x2) / 2, (y1 + y2) / 2, L);
        at(x2, y2, L);
        // Taken while the button is still held; the release on the next step ends the drag.
        const std::string shown = canvas().readout;
        at(x2, y2, 0);
        return shown;
    }
    std::vector<std::pair<int, int>> tile_spots(int plane = 0) const
    {
        // Positions come in the plane list's order, so comparisons also check the order in which
        // placements were added.
        std::vector<std::pair<int, int>> out;
        for (auto* n = ui->tile_placements[plane].first(); n; n = n->next())
            out.push_back({n->item()->x, n->item()->y});
        return out;
    }
    Uint32 screen_pixel(int x, int y)
    {
        // Draws the whole application first, so the pixel reflects the state the test has just set
        // up.
        app->draw(screen);
        return get_pixel(screen, x, y);
    }
};

TEST_F(InterfaceCanvasTest, region_fills_whole_items_counted_from_the_anchor_either_way)
{
    app->interface_view.interface_editing.palette_tile = new_tile(16, 16);
    // Grid 4 steps by 16, the tile's size. The mouse is moved back by half the item and rounded to
    // the grid: x 40 gives 32, x 72 gives 64 and y 56 gives 48. The region therefore spans columns
    // 32, 48 and 64 and rows 32 and 48: three by two.
    app->interface_view.interface_editing.grid = 4;
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::string readout;
    };
    // The read-out shows the anchor's cell and the count. Reversing the drag moves the anchor to
    // the other corner but fills the same six cells, in the same list order.
    const Case cases[] = {
        {"right and down", 40, 40, 72, 56, "32,32 [3x2]"},
        {"left and up", 72, 56, 40, 40, "64,48 [3x2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->tile_placements[0].clear();
        EXPECT_EQ(region_drag(c.x1, c.y1, c.x2, c.y2), c.readout);
        EXPECT_EQ(tile_spots(), (std::vector<std::pair<int, int>>{
                                    {32, 32}, {32, 48}, {48, 32}, {48, 48}, {64, 32}, {64, 48}}));
        // The release clears the anchor, so the next drag starts afresh.
        EXPECT_EQ(canvas().anchored, 0);
    }
}

TEST_F(InterfaceCanvasTest, region_past_the_right_edge_or_without_a_plane_places_nothing)
{
    app->interface_view.interface_editing.palette_tile = new_tile(16, 16);
    app->interface_view.interface_editing.grid = 4;
    region_drag(360, 40, 400, 40);  // the far corner reaches x 400
    // A region whose far cell would start at x 400, outside a 400-wide interface, is refused as a
    // whole: even its cells inside the area are not placed.
    EXPECT_TRUE(tile_spots().empty());
    region_drag(360, 40, 390, 40);  // it stops at 384
    // Ending at 390 snaps to 384, so the cells at 352, 368 and 384 are placed.
    EXPECT_EQ(tile_spots().size(), 3u);
    ui->tile_placements[0].clear();
    // With the last plane taken away the plane being edited is no longer
    // counted: nothing lands on it.
    ui->plane_count = 0;
    region_drag(40, 40, 40, 40);
    // All sixteen plane lists are checked, whichever plane the editing state points at.
    for (int p = 0; p < 16; ++p) EXPECT_TRUE(tile_spots(p).empty()) << p;
    // Likewise without a palette choice, or with a type whose first slot
    // is empty.
    ui->plane_count = 2;
    app->interface_view.interface_editing.palette_tile = nullptr;
    region_drag(40, 40, 72, 56);
    app->interface_view.interface_editing.palette_objects = true;
    app->interface_view.interface_editing.palette_type =
        new_type("hollow", ObjectKind::STANDARD, nullptr);
    region_drag(40, 40, 72, 56);
    EXPECT_TRUE(tile_spots().empty());
    // Neither of the last two attempts adds an object either.
    EXPECT_TRUE(ui->object_placements[0].is_empty());
}

TEST_F(InterfaceCanvasTest, a_text_type_lands_with_its_text_box_on_the_grid)
{
    ObjectType* text = new_frameless_type("label", ObjectKind::TEXT);
    replace_text(&text->text_text, "Hello");
    replace_text(&text->text_font, "free.ttf");
    text->text_size = 10;
    text->text_h_align = 1;
    int bx0, by0, bx1, by1;
    text->text_bounds(0, 0, &bx0, &by0, &bx1, &by1, app->game.get());
    ASSERT_GT(bx1 - bx0, 0);
    // Guards the test's point: if the text box began at the position, snapping the position and
    // snapping the box would agree, and the test could not tell them apart.
    ASSERT_TRUE(bx0 != 0 || by0 != 0) << "the box does not start at the position";
    app->interface_view.interface_editing.palette_objects = true;
    app->interface_view.interface_editing.palette_type = text;
    // Grid 3 steps by 8, which the checks below expect the box's corner to be aligned to.
    app->interface_view.interface_editing.grid = 3;
    region_drag(60, 60, 60, 60);
    ASSERT_EQ(ui->object_placements[0].length(), 1);
    const ObjectPlacement& placed = *ui->object_placements[0].get(0);
    int x0, y0, x1, y1;
    placed.text_bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0 % 8, 0);
    EXPECT_EQ(y0 % 8, 0);
    EXPECT_EQ(placed.interface, ui);
}

TEST_F(InterfaceCanvasTest, erase_takes_the_object_then_the_tile_under_it)
{
    app->interface_view.interface_editing.edit_mode = EditMode::ERASE;
    place(ui, 0, new_tile(16, 16), 10, 10);
    // The 8 x 8 object at 12,12 lies over the tile at 10,10; both cover interface point 14,14.
    place(ui, 0, new_type("small", ObjectKind::STANDARD, new_tile(8, 8)), 12, 12);
    place(ui, 1, new_tile(16, 16), 10, 10);  // another plane: untouched
    press(14, 14);
    // The first press takes only the object, leaving the tile beneath it.
    EXPECT_EQ(ui->object_placements[0].length(), 0);
    EXPECT_EQ(ui->tile_placements[0].length(), 1);
    // The second press finds the tile. The tile on plane 1 stays, because only the edited plane,
    // 0, is searched.
    press(14, 14);
    EXPECT_EQ(ui->tile_placements[0].length(), 0);
    EXPECT_EQ(ui->tile_placements[1].length(), 1);
}

TEST_F(InterfaceCanvasTest, each_mode_picks_objects_by_kind_and_first_frame)
{
    struct Case {
        const char* name;
        ObjectKind kind;
        bool frame;
        bool erase, modify, drag;
    };
    // Each row says whether ERASE, MODIFY and DRAG pick the placed object: STANDARD only with a
    // frame, MENU either way, GWINDOW only without a frame, TEXT in neither row.
    const Case cases[] = {
        {"STANDARD with a frame", ObjectKind::STANDARD, true, true, true, true},
        {"GWINDOW with a frame", ObjectKind::GWINDOW, true, false, false, false},
        {"MENU with a frame", ObjectKind::MENU, true, true, true, false},
        {"TEXT with a frame", ObjectKind::TEXT, true, false, false, false},
        {"GWINDOW without", ObjectKind::GWINDOW, false, true, true, true},
        {"MENU without", ObjectKind::MENU, false, true, true, true},
        {"STANDARD without", ObjectKind::STANDARD, false, false, false, false},
        {"MENU whose first slot is empty", ObjectKind::MENU, false, true, true, true},
    };
    Tile* frame = new_tile(16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three ways to build the type: with the shared frame, with an empty first slot for the
        // row whose name says so, or frameless.
        ObjectType* t = c.frame ? new_type("t", c.kind, frame)
                        : std::string(c.name).find("empty") != std::string::npos
                            ? new_type("t", c.kind, nullptr)
                            : new_frameless_type("t", c.kind);
        // Gives frameless GWINDOW and MENU types a 16 x 16 extent, the frame's size, so each press
        // at +8,+8 lands inside the object whichever size the canvas uses.
        t->gw_dx = t->menu_dx = 16;
        t->gw_dy = t->menu_dy = 16;
        ObjectPlacement* placed = place(ui, 0, t, 100, 50);

        app->interface_view.interface_editing.edit_mode = EditMode::MODIFY;
        {
            std::vector<DialogAnswer> answers;
            // ACCEPT is scripted only for rows whose object MODIFY picks.
            if (c.modify) answers.push_back(DialogAnswer("", {}, {"ACCEPT"}));
            ScriptedRunner runner(mouse, answers);
            press(108, 58);
        }

        app->interface_view.interface_editing.edit_mode = EditMode::DRAG;
        at(108, 58, 0);
        at(108, 58, L);
        // A move of 42,32 from the press point shifts a picked object from 100,50 to 142,82.
        at(150, 90, L);
        at(150, 90, 0);
        EXPECT_EQ(placed->x, c.drag ? 142 : 100);
        EXPECT_EQ(placed->y, c.drag ? 82 : 50);

        app->interface_view.interface_editing.edit_mode = EditMode::ERASE;
        // Erases at the object's current position, which differs between rows that dragged it and
        // rows that did not.
        press(placed->x + 8, placed->y + 8);
        EXPECT_EQ(ui->object_placements[0].length(), c.erase ? 0 : 1);
        // Clears what is left, so the next row starts with an empty plane.
        ui->object_placements[0].clear();
    }
}

TEST_F(InterfaceCanvasTest, modify_opens_the_variables_dialog_left_of_the_mouse)
{
    app->interface_view.interface_editing.edit_mode = EditMode::MODIFY;
    ObjectType* t = new_type("t", ObjectKind::STANDARD, new_tile(16, 16));
    place(ui, 0, t, 300, 100);
    place(ui, 0, t, 0, 0);
    // One answer for each press; the runner records the dialogs it was shown.
    ScriptedRunner runner(mouse, {DialogAnswer(""), DialogAnswer("")});
    press(308, 108);
    press(8, 8);
    ASSERT_EQ(runner.seen.size(), 2u);
    // The press lands at screen 310,130. The dialog's left edge is 150 pixels left of the mouse's
    // screen x, and its top is at the mouse's screen y.
    EXPECT_EQ(runner.seen[0].rect.x, 310 - 150);
    EXPECT_EQ(runner.seen[0].rect.y, 130);
    EXPECT_EQ(runner.seen[0].rect.w, 200);
    EXPECT_EQ(runner.seen[0].rect.h, 300);
    EXPECT_EQ(runner.seen[0].labels, std::vector<std::string>{"ACCEPT"});
    // At screen 10,30 the left edge would be 10 − 150; it is held at 0 instead, while the top
    // still follows the mouse.
    EXPECT_EQ(runner.seen[1].rect.x, 0);
    EXPECT_EQ(runner.seen[1].rect.y, 30);
}

TEST_F(InterfaceCanvasTest, a_drag_released_off_the_canvas_never_reaches_a_deleted_object)
{
    app->interface_view.interface_editing.edit_mode = EditMode::DRAG;
    ObjectType* t = new_type("t", ObjectKind::STANDARD, new_tile(16, 16));
    ObjectPlacement* placed = place(ui, 0, t, 100, 50);
    at(108, 58, 0);
    at(108, 58, L);
    // The press over the object makes it the dragged one.
    EXPECT_EQ(app->interface_view.interface_editing.dragged, placed);
    sample_screen(700, 300, L);  // over the palette
    sample_screen(700, 300, 0);
    ui->object_placements[0].clear();  // deleted elsewhere
    sample_screen(700, 300, L);        // a press outside
    at(50, 50, L);                     // comes in with the button held
    at(50, 50, 0);
    // Entering with the button held does not resume the drag: the dragged placement is forgotten,
    // and nothing is moved or recreated.
    EXPECT_EQ(app->interface_view.interface_editing.dragged, nullptr);
    EXPECT_TRUE(ui->object_placements[0].is_empty());
}

TEST_F(InterfaceCanvasTest, a_placement_made_where_the_dragged_one_was_deleted_is_not_moved)
{
    app->interface_view.interface_editing.edit_mode = EditMode::DRAG;
    ObjectType* t = new_type("t", ObjectKind::STANDARD, new_tile(16, 16));
    ObjectPlacement* placed = place(ui, 0, t, 100, 50);
    at(108, 58, 0);
    at(108, 58, L);
    // Replaces the dragged placement with a new one at 200,80, made where the deleted one was
    // held, so a pointer comparison alone cannot tell them apart.
    ObjectPlacement* newcomer = remake_in_place(placed, 200, 80);
    at(50, 50, L);
    at(50, 50, 0);
    EXPECT_EQ(newcomer->x, 200);
    EXPECT_EQ(newcomer->y, 80);
    // The release neither moves the newcomer nor leaves a drag pending.
    EXPECT_EQ(app->interface_view.interface_editing.dragged, nullptr);
}

TEST_F(InterfaceCanvasTest, the_frame_the_planes_shown_and_the_highlight_are_drawn)
{
    app->interface_view.interface_editing.edit_mode = EditMode::ERASE;
    place(ui, 0, new_tile(16, 16), 10, 10);
    place(ui, 1, new_tile(16, 16), 100, 10);
    at(12, 12, 0);
    // The read-out gives 10,10 with the mouse at 12,12, over the tile placed there.
    EXPECT_EQ(canvas().readout, "10,10");
    const Uint32 green = 0x00FF00, white = 0xFFFFFF;
    struct Probe {
        const char* name;
        int x, y;
        Uint32 pixel;
    };
    // The frame is drawn one pixel outside the area, from screen 0,20 to 403,173, with a black
    // pixel before the area starts at 2,22. The tile at 10,10 covers screen 12..27 by 32..47, and
    // the highlight traces its edges.
    const Probe probes[] = {
        {"frame corner", 0, 20, white},          {"frame right", 403, 20, white},
        {"frame bottom", 0, 20 + 153, white},    {"inside the frame", 1, 21, 0},
        {"plane 0 tile", 20, 36, green},         {"plane 1 tile", 110, 36, green},
        {"highlight left", 12, 40, white},       {"highlight top", 20, 32, white},
        {"highlight right", 12 + 15, 40, white},
    };
    for (const Probe& p : probes) EXPECT_EQ(screen_pixel(p.x, p.y), p.pixel) << p.name;
    // Unmarking plane 1's line hides it.
    interface_list_panel(*app).plane_box->unmark_at(1);
    // Marking the pane dirty makes the canvas redraw with the new plane choice.
    app->pane(canvas_slot)->mark_dirty();
    EXPECT_EQ(screen_pixel(110, 36), 0u);
    EXPECT_EQ(screen_pixel(20, 36), green);
}

TEST_F(InterfaceCanvasTest, without_an_interface_the_canvas_is_black_and_takes_no_press)
{
    app->interface_view.interface_editing.palette_tile = new_tile(16, 16);
    interface_list_panel(*app).interface_box->select(-1);
    // A step makes the deselection take effect.
    at(-50, -50, 0);
    ASSERT_EQ(app->interface_view.interface, nullptr);
    region_drag(40, 40, 72, 56);
    EXPECT_TRUE(tile_spots().empty());
    // No frame is drawn either, so the frame's corner pixel is black.
    EXPECT_EQ(screen_pixel(0, 20), 0u);
    EXPECT_EQ(screen_pixel(100, 100), 0u);
}

TEST_F(InterfaceCanvasTest, an_interface_without_area_draws_and_fills_nothing)
{
    app->interface_view.interface_editing.palette_tile = new_tile(16, 16);
    // A zero width and a negative width are both treated as no area.
    for (int width : {0, -30}) {
        SCOPED_TRACE(width);
        ui->width = width;
        place(ui, 0, app->interface_view.interface_editing.palette_tile, 0, 0);
        region_drag(4, 4, 4, 4);
        // The tile placed before the drag stays the only one: the region adds nothing.
        EXPECT_EQ(ui->tile_placements[0].length(), 1);
        EXPECT_EQ(screen_pixel(0, 20), 0u);
        // Screen 4,24 lies inside the existing tile, yet nothing is drawn there.
        EXPECT_EQ(screen_pixel(4, 24), 0u);
        ui->tile_placements[0].clear();
    }
}

TEST_F(InterfaceCanvasTest, arrow_and_page_keys_scroll_while_the_canvas_has_the_focus)
{
    // A 1000 x 1000 interface leaves room to scroll in both directions.
    ui->width = ui->height = 1000;
    app->draw(screen);
    focused_pane = app->pane(canvas_slot);
    struct Case {
        SDLKey key;
        int x, y;  // scroll after the key and a step
    };
    // Arrows move by 16 and page keys by 256. Scrolling stops at 0, so the last PAGEUP, from 16,
    // lands on 0 rather than below it.
    const Case cases[] = {
        {SDLK_DOWN, 0, 16}, {SDLK_DOWN, 0, 32}, {SDLK_RIGHT, 16, 32}, {SDLK_LEFT, 0, 32},
        {SDLK_PAGEDOWN, 0, 288}, {SDLK_PAGEUP, 0, 32}, {SDLK_UP, 0, 16}, {SDLK_PAGEUP, 0, 0},
    };
    Pane& canvas_pane = *app->pane(canvas_slot);
    for (const Case& c : cases) {
        app->event(key_event(c.key));
        // The key takes effect on the step that follows, which happens away from the canvas.
        sample_screen(700, 500, 0);
        EXPECT_EQ(canvas_pane.scroll_x, c.x) << c.key;
        EXPECT_EQ(canvas_pane.scroll_y, c.y) << c.key;
    }
    focused_pane = nullptr;
    // With no pane focused, the key is ignored.
    app->event(key_event(SDLK_DOWN));
    sample_screen(700, 500, 0);
    EXPECT_EQ(canvas_pane.scroll_y, 0);
}

TEST(InterfaceCanvasSnap, centres_the_item_on_the_mouse_with_its_corner_on_the_grid)
{
    struct Case {
        int mouse, grid, size, snapped;
    };
    // With grid 16 and size 16, 47 gives 32 but 48 gives 48: the mouse is moved back by half the
    // item and rounded to the nearest grid line. Points that would fall left of 0 give 0, and a
    // size of 0 adds no offset, so 100 rounds to 104 on an 8 grid.
    const Case cases[] = {
        {40, 16, 16, 32}, {47, 16, 16, 32}, {48, 16, 16, 48}, {40, 1, 16, 32},
        {5, 16, 32, -16 * 0}, {-9, 16, 16, 0}, {100, 8, 0, 104},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snap(c.mouse, c.grid, c.size), c.snapped) << c.mouse << " " << c.grid;
    // The grid setting indexes powers of two: 0 gives a 1-pixel grid and 5 a 32-pixel one.
    EXPECT_EQ(grid_size(0), 1);
    EXPECT_EQ(grid_size(5), 32);
}

}  // namespace
}  // namespace qrv2::test
