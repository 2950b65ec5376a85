/*
 * Tests the grabber view, where bitmaps are cut from an image: opening it, the grid-snapped cursor
 * and its readout in the grid bar, the two-corner cut into the shown bank, regrabbing an existing
 * tile, scroll bars on large images, and custom grids. The fixture writes a 64 by 32 image in
 * which every pixel has its own colour, so a cut tile's pixels show exactly which region was
 * copied. The helpers map image pixels to canvas points one pixel in from the pane's corner, press
 * and release there, and answer the mask menu that follows a second corner. Readouts are checked
 * by comparing the bar's white pixels with the same text drawn on a scratch surface.
 */
#include "editor/level/GrabberCanvas.h"

#include "editor/level/BitmapList.h"
#include "editor/level/GrabberGridBar.h"
#include "editor/shell/view_layout.h"
#include "foundation/font_text.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "model/records/TileSource.h"
#include "tests/editor/level/lists_fixture.h"

#include <vector>

namespace qrv2::test {
namespace {

using S = PaneSlot;

// A colour of its own for every pixel of a 64 by 32 image.
Uint32 gradient(int x, int y) { return Uint32(x * 4) << 16 | Uint32(y * 8) << 8 | 0x40; }

class GrabberTest : public ListsTest {
public:
    void SetUp() override
    {
        ListsTest::SetUp();
        image = write_image("pic.bmp", 64, 32, gradient);
    }
    GrabberCanvas& canvas() { return pane<GrabberCanvas>(S::grabber_canvas); }
    // The pointer over image pixel (ix, iy).
    void hover(int ix, int iy, Uint8 held = 0) { step_at(S::grabber_canvas, ix + 1, iy + 1, held); }
    // Hover, press, then hover released, so the canvas sees a full click at one point.
    void click_image(int ix, int iy)
    {
        hover(ix, iy);
        hover(ix, iy, SDL_BUTTON_LMASK);
        hover(ix, iy);
    }
    // Two corners, the mask menu answered with mask (none: no menu expected).
    void grab(int x1, int y1, int x2, int y2, const char* mask = "No Mask")
    {
        std::vector<DialogAnswer> answers;
        // With mask null the runner has no answers, so the case expects no mask menu.
        if (mask) answers.push_back(menu("Choose Mask:", mask));
        ScriptedRunner runner(mouse, answers);
        click_image(x1, y1);
        click_image(x2, y2);
    }
    // Pixels of the tile's picture match the image's region.
    void expect_region(const Tile& tile, int x, int y, int w, int h)
    {
        EXPECT_EQ(tile.x, x);
        EXPECT_EQ(tile.y, y);
        EXPECT_EQ(tile.w, w);
        EXPECT_EQ(tile.h, h);
        ASSERT_NE(tile.picture.get(), nullptr);
        // Three samples: top-left, bottom-right, and the middle of the second row, each compared
        // with the image pixel at the tile's offset.
        for (auto [px, py] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, 1}}) {
            Uint8 r, g, b;
            SDL_GetRGB(get_pixel(tile.picture.get(), px, py), tile.picture->format, &r, &g, &b);
            EXPECT_EQ(Uint32(r) << 16 | Uint32(g) << 8 | b, gradient(x + px, y + py));
        }
    }
    // Where the bar shows white, as a row of '#' and '.' per line, for x in
    // [from, to) and y from 0 to the bottom of a line of text at y 4.
    int text_bottom() { return 4 + font_height(); }
    std::string bar_text_pixels(SDL_Surface* surface, int from, int to)
    {
        std::string out;
        for (int y = 0; y < text_bottom(); ++y) {
            for (int x = from; x < to; ++x)
                out += (get_pixel(surface, x, y) & 0xFFFFFF) == 0xFFFFFF ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    std::string expected_text_pixels(const char* text, int at_x, int from, int to)
    {
        // A scratch surface wide enough for the bar's text positions. Its 32-bit layout without
        // alpha keeps the white test the same as on the bar.
        SurfacePtr surface(
            SDL_CreateRGBSurface(0, 460, text_bottom(), 32, 0xFF0000, 0xFF00, 0xFF, 0));
        // Drawn at y 4 like the bar's readout, and at the same x that a given readout uses.
        draw_text(text, font, 255, 255, 255, surface.get(), at_x, 4);
        return bar_text_pixels(surface.get(), from, to);
    }

    std::string image;
};

TEST_F(GrabberTest, new_bitmap_opens_the_grabber_waiting_for_a_first_corner)
{
    // A step of 1 is set first, so that opening must reset it to 0, ready for a first corner.
    app->grabber_view.grab_step = 1;
    open_grabber(image);
    EXPECT_EQ(app->view, ViewMode::GRABBER);
    EXPECT_EQ(app->grabber_view.grab_step, 0);
    EXPECT_EQ(app->grabber_view.regrab_tile, nullptr);
    EXPECT_EQ(app->grabber_view.grab_file_name, image);
    ASSERT_NE(app->grabber_view.grab_image, nullptr);
    EXPECT_EQ(app->grabber_view.grab_image->w, 64);
    EXPECT_EQ(app->grabber_view.grab_image->h, 32);
    // The loaded image has no alpha flag; masks are chosen only after a cut.
    EXPECT_EQ(app->grabber_view.grab_image->flags & SDL_SRCALPHA, 0u);
}

TEST_F(GrabberTest, the_cursor_snaps_to_the_nearest_grid_line_and_the_bar_shows_it)
{
    open_grabber(image);
    app->grabber_view.grab_grid = 4;  // 16 pixels
    struct Case {
        int ix, iy;
        int x, y;  // -1: off the image
        const char* shown;
    };
    // With a 16-pixel grid, 23 snaps to 16 and 24, exactly halfway, snaps up to 32. The point (63,
    // 31) snaps to the far edges 64 and 32, and x 66 is off the image, which gives -1 and no
    // readout.
    const Case cases[] = {
        {23, 9, 16, 16, "X: 0016 Y:0016"},
        {24, 8, 32, 16, "X: 0032 Y:0016"},
        {0, 0, 0, 0, "X: 0000 Y:0000"},
        {63, 31, 64, 32, "X: 0064 Y:0032"},  // half a step past the edge
        {66, 5, -1, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ix) + "," + std::to_string(c.iy));
        hover(c.ix, c.iy);
        EXPECT_EQ(canvas().cursor_x, c.x);
        EXPECT_EQ(canvas().cursor_y, c.y);
        app->draw(SDL_GetVideoSurface());
        SDL_Surface* bar = app->pane(S::grabber_grid_bar)->cache.get();
        // The read-out is whole: the bar is as tall as the text's line.
        ASSERT_GE(bar->h, text_bottom());
        // The first 150 pixels hold the cursor readout drawn at x 4. An empty string stands for no
        // readout.
        EXPECT_EQ(bar_text_pixels(bar, 0, 150),
                  expected_text_pixels(c.shown ? c.shown : "", 4, 0, 150));
        // Pixels 262 to 358 hold the grid size, drawn at x 270.
        EXPECT_EQ(bar_text_pixels(bar, 262, 358), expected_text_pixels("16x16", 270, 262, 358));
    }
}

// The grid bar is painted after the canvas: the image's top rows must lie
// below it to be seen.
TEST_F(GrabberTest, the_whole_picture_shows_below_the_grid_bar)
{
    open_grabber(image);
    SDL_Surface* screen = SDL_GetVideoSurface();
    app->draw(screen);
    SDL_Rect bar{}, canvas_at{};
    // The layout is recomputed for the grabber view, giving the rectangles the panes were painted
    // into.
    for (const PanePlace& place : view_layout(*app, ViewMode::GRABBER, screen->w, screen->h).panes) {
        if (place.slot == S::grabber_grid_bar) bar = place.rect;
        if (place.slot == S::grabber_canvas) canvas_at = place.rect;
    }
    EXPECT_GE(canvas_at.y, bar.y + bar.h);
    for (int iy : {0, 9, 30}) {
        SCOPED_TRACE(iy);
        Uint8 r, g, b;
        // One pixel in from the canvas corner, like hover, so image pixel (5, iy) sits at that
        // screen point.
        SDL_GetRGB(get_pixel(screen, canvas_at.x + 1 + 5, canvas_at.y + 1 + iy), screen->format,
                   &r, &g, &b);
        EXPECT_EQ(Uint32(r) << 16 | Uint32(g) << 8 | b, gradient(5, iy));
    }
}

TEST_F(GrabberTest, two_clicks_in_either_order_cut_one_bitmap_into_the_shown_bank)
{
    // Bank 7 is shown, so cuts must land there and leave bank 0 empty.
    app->selection.tile_bank = 7;
    open_grabber(image);
    app->grabber_view.grab_grid = 4;
    grab(0, 0, 32, 16);
    EXPECT_EQ(app->grabber_view.grab_step, 0);
    // Corners given in reverse order snap to (32, 16) and (0, 0) and must give the same 32 by 16
    // region.
    grab(33, 17, 1, 1);  // snaps to (32, 16) and (0, 0)
    ASSERT_EQ(game().tile_banks[7].length(), 2);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        expect_region(*game().tile_banks[7].get(i), 0, 0, 32, 16);
    }
    // Both cuts share a single tile source for the image.
    EXPECT_EQ(game().tile_sources.length(), 1);
    EXPECT_TRUE(game().tile_sources.get(0)->has_name(image.c_str()));
    EXPECT_EQ(game().tile_banks[0].length(), 0);
}

TEST_F(GrabberTest, an_image_chosen_by_its_absolute_path_is_one_tile_source_with_its_relative_path)
{
    // The chooser's Return answers the absolute path of the typed name.
    for (const std::string& chosen : {image, dir.file(image)}) {
        SCOPED_TRACE(chosen);
        open_grabber(chosen);
        // Both the relative name and the absolute path end up stored as the relative name.
        EXPECT_EQ(app->grabber_view.grab_file_name, image);
        app->grabber_view.grab_grid = 4;
        grab(0, 0, 16, 16);
    }
    EXPECT_EQ(game().tile_banks[0].length(), 2);
    // Two cuts from the same file made through different paths still make one tile source.
    ASSERT_EQ(game().tile_sources.length(), 1);
    EXPECT_EQ(std::string(game().tile_sources.get(0)->path), image);
    // A file outside the working directory keeps its absolute path.
    test::TempDir elsewhere;
    // An 8 by 8 picture outside the working directory.
    SurfacePtr picture(SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    ASSERT_EQ(SDL_SaveBMP(picture.get(), elsewhere.file("far.bmp").c_str()), 0);
    open_grabber(elsewhere.file("far.bmp"));
    EXPECT_EQ(app->grabber_view.grab_file_name, elsewhere.file("far.bmp"));
}

TEST_F(GrabberTest, a_grab_without_an_inside_makes_no_bitmap_and_asks_nothing)
{
    open_grabber(image);
    app->grabber_view.grab_grid = 4;
    // Corners with equal x give zero width, and corners with equal y give zero height. Neither
    // makes a tile or shows the mask menu, and the grab step goes back to 0.
    grab(16, 0, 16, 16, nullptr);
    grab(0, 16, 32, 16, nullptr);
    EXPECT_EQ(game().tile_banks[0].length(), 0);
    EXPECT_EQ(app->grabber_view.grab_step, 0);
    // A click off the image starts nothing.
    click_image(80, 3);
    EXPECT_EQ(app->grabber_view.grab_step, 0);
}

// A picture larger than the canvas gets scroll bars over its right and
// bottom parts; pressing and dragging them is scrolling, never a corner.
TEST_F(GrabberTest, a_press_on_a_scroll_bar_scrolls_and_grabs_nothing)
{
    // 900 by 900 is larger than the canvas, as the asserts below check, so both scroll bars show.
    open_grabber(write_image("big.bmp", 900, 900, gradient));
    app->grabber_view.grab_grid = 4;
    struct Case {
        const char* name;
        bool bottom_bar;       // else the right one
        bool first_corner_set; // the press would be the second corner
    };
    const Case cases[] = {
        {"bottom bar, no corner yet", true, false},
        {"right bar, no corner yet", false, false},
        {"bottom bar, first corner set", true, true},
        {"right bar, first corner set", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabberCanvas& pane = canvas();
        pane.scroll_x = pane.scroll_y = 0;
        // An empty script: a grab would open the mask menu, and that menu would find no answer.
        ScriptedRunner runner(mouse, {});  // a grab would ask for its mask
        if (c.first_corner_set) click_image(16, 16);
        ASSERT_EQ(app->grabber_view.grab_step, c.first_corner_set ? 1 : 0);
        // Painting first makes the scroll bars exist before they are pressed.
        screen_point(S::grabber_canvas, 0, 0);  // painted: the bars are there
        const SDL_Rect at = place_of(S::grabber_canvas);
        ASSERT_LT(at.w, 900);
        ASSERT_LT(at.h, 900);
        // Six pixels in from the bottom or right edge, 100 pixels along it, which is inside the
        // bar.
        ScreenPoint p = c.bottom_bar ? ScreenPoint{at.x + 100, at.y + at.h - 6}
                                     : ScreenPoint{at.x + at.w - 6, at.y + 100};
        // Hover, press, drag 40 pixels along the bar, release.
        step_screen(p, 0);
        step_screen(p, SDL_BUTTON_LMASK);
        (c.bottom_bar ? p.x : p.y) += 40;
        step_screen(p, SDL_BUTTON_LMASK);
        step_screen(p, 0);
        // The pane scrolled in the dragged direction, while the grab step and any first corner
        // stayed as they were.
        EXPECT_GT(c.bottom_bar ? pane.scroll_x : pane.scroll_y, 0);
        EXPECT_EQ(app->grabber_view.grab_step, c.first_corner_set ? 1 : 0);
        if (c.first_corner_set) {
            EXPECT_EQ(pane.first_x, 16);
            EXPECT_EQ(pane.first_y, 16);
        }
        EXPECT_EQ(game().tile_banks[0].length(), 0);
        EXPECT_EQ(pane.cursor_x, -1) << "no grid cursor under the bar";
        // Resets the step so the next case starts without a corner.
        app->grabber_view.grab_step = 0;
    }
}

TEST_F(GrabberTest, regrab_replaces_the_picture_of_the_same_bitmap_everywhere_it_is_used)
{
    // The bitmap, cut from the image already, a frame of a type and placed in a room.
    TileSource* source = new TileSource(image.c_str());
    game().tile_sources.append(source);
    Tile* tile = new Tile(0, 0, 16, 16, source->image.get(), source->path);
    game().tile_banks[0].append(tile);
    ObjectType* type = new ObjectType("t");
    type->frame_tiles.assign(1, tile);
    type->frame_count = 1;
    game().object_types.append(type);
    Map* map = new Map("m", &game());
    game().maps.append(map);
    Room* room = new Room(map, 4, 4);
    map->rooms.append(room);
    room->tile_placements[0].append(new TilePlacement(0, 0, tile));

    // Row 0 of bank 0 is the tile to regrab.
    const int row_y = bitmap_rows(game(), 0, font_height())[0].y;
    open_grabber(image, row_y);
    EXPECT_EQ(app->view, ViewMode::GRABBER);
    EXPECT_EQ(app->grabber_view.regrab_tile, tile);
    app->grabber_view.grab_grid = 4;
    // Answering the mask menu with CANCEL still replaces the tile's region with (16, 0) to (48,
    // 16).
    grab(16, 0, 48, 16, "CANCEL");
    expect_region(*tile, 16, 0, 32, 16);
    grab(0, 16, 16, 32);
    expect_region(*tile, 0, 16, 16, 16);
    // The same Tile object is changed in place, so the bank, the type's frame and the room's
    // placement all still point at it, and no source is added.
    EXPECT_EQ(game().tile_banks[0].length(), 1);
    EXPECT_EQ(game().tile_sources.length(), 1);
    EXPECT_EQ(type->frame_tiles[0], tile);
    EXPECT_EQ(room->tile_placements[0].get(0)->tile, tile);
}

TEST_F(GrabberTest, grid_and_custom_grids)
{
    open_grabber(image);
    // Presses CUSTOM and types the given keys into the X then the Y grid prompts; an empty string
    // leaves a prompt cancelled.
    auto custom = [&](std::string x_keys, std::string y_keys) {
        ScriptedRunner runner(mouse, {DialogAnswer("X grid:", typed(x_keys)),
                                      DialogAnswer("Y grid:", typed(y_keys))});
        press(S::grabber_grid_bar, "CUSTOM");
    };
    struct Case {
        const char* name;
        std::string x_keys, y_keys;
        int w, h;
    };
    // The grid starts at 1 by 1. A cancel, a 0 or a negative keeps the earlier values, so each
    // case builds on the one before it.
    const Case cases[] = {
        {"cancelled from the start", "", "", 1, 1},
        {"24 and 8", "24\n", "8\n", 24, 8},
        {"0 keeps the width", "0\n", "4\n", 24, 4},
        {"cancelled keeps the height", "12\n", "", 12, 4},
        {"negative keeps both", "-5\n", "-\b3\n", 12, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        custom(c.x_keys, c.y_keys);
        // -1 marks that a custom grid is in use.
        EXPECT_EQ(app->grabber_view.grab_grid, -1);
        EXPECT_EQ(app->grabber_view.grab_grid_w, c.w);
        EXPECT_EQ(app->grabber_view.grab_grid_h, c.h);
        // One and a half grid steps, rounded up, snap up to two steps. For a width of 24, 24 + 12
        // = 36 snaps to 48.
        hover(c.w + (c.w + 1) / 2, c.h + (c.h + 1) / 2);  // snaps up
        EXPECT_EQ(canvas().cursor_x, 2 * c.w);
        EXPECT_EQ(canvas().cursor_y, 2 * c.h);
    }
    custom("24\n", "8\n");
    app->draw(SDL_GetVideoSurface());
    EXPECT_EQ(bar_text_pixels(app->pane(S::grabber_grid_bar)->cache.get(), 262, 358),
              expected_text_pixels("24x8", 270, 262, 358));
    // With a 24 by 8 grid, 37 is nearer 48 than 24, and 13 is nearer 16 than 8.
    hover(37, 13);
    EXPECT_EQ(canvas().cursor_x, 48);
    EXPECT_EQ(canvas().cursor_y, 16);
    // GRID from the custom grid goes to 1 x 1, then on through 32 and back.
    const int expected[] = {0, 1, 2, 3, 4, 5, 0};
    for (int grid : expected) {
        press(S::grabber_grid_bar, "GRID");
        EXPECT_EQ(app->grabber_view.grab_grid, grid);
    }
}

}  // namespace
}  // namespace qrv2::test
