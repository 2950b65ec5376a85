/*
 * Tests the object view's bitmap list pane: its bank buttons, a left click that fills a frame
 * slot, the right-click menus for masks, collision masks and deletion, and the NEW BITMAP and
 * regrab paths into the grabber. The fixture writes a 48 by 16 image, registers it as one tile
 * source and cuts one 16 by 16 tile at its origin into bank 0. Each test drives the pane with
 * simulated clicks, while a ScriptedRunner answers the dialogs those clicks open, in the order
 * listed. Rows are found through bitmap_rows for the selected bank, so a click lands a few pixels
 * inside the row the pane draws.
 */
#include "editor/level/BitmapList.h"

#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "model/records/TileSource.h"
#include "tests/editor/level/lists_fixture.h"
#include "tests/support/WatchedFifo.h"
#include "tests/support/image_files.h"

#include <functional>
#include <vector>

namespace qrv2::test {
namespace {

using S = PaneSlot;

// A 48 by 16 image: the bitmap's picture at x 0 to 15 (pure black in its
// left half, near black at x 8, colours beyond), grey levels from (r + g + b)
// / 3 at 16 to 31, a collision pattern at 32 to 47.
Uint32 masks_image(int x, int y)
{
    // The left half is exactly 0, the one colour the automatic mask makes fully transparent.
    if (x < 8) return 0;
    // One red step above black, so this column must stay opaque under the automatic mask (alpha
    // 255 at x 8).
    if (x == 8) return 0x010000;
    if (x < 16) return 0x808080 + Uint32(y);
    // This area is read as alpha by From Bitmap. For example, x 16 and y 0 give r 48, g 0 and b
    // 0x30 (48), and their mean is (48 + 0 + 48) / 3 = 32.
    if (x < 32) return Uint32(x * 3) << 16 | Uint32(y * 9) << 8 | 0x30;
    // A checkerboard, white where x + y is odd, so neighbouring collision pixels differ and a
    // shifted copy would be noticed.
    return (x + y) % 2 ? 0xFFFFFF : 0;
}

// Alpha is decoded through the surface's own format, so the check holds whatever pixel layout the
// picture was converted to.
Uint8 alpha_at(SDL_Surface* surface, int x, int y)
{
    Uint8 r, g, b, a;
    SDL_GetRGBA(get_pixel(surface, x, y), surface->format, &r, &g, &b, &a);
    return a;
}

class BitmapListTest : public ListsTest {
public:
    void SetUp() override
    {
        ListsTest::SetUp();
        // The bitmap list is laid out only in object view with bitmaps shown, so both are set
        // before any click.
        app->view = ViewMode::OBJECT;
        app->object_view.bitmaps_shown = true;
        image = write_image("masks.bmp", 48, 16, masks_image);
        source = new TileSource(image.c_str());
        game().tile_sources.append(source);
        // The tile is cut at (0, 0) of the source image and carries the source's path. That link
        // lets the mask choices find the areas one and two tile widths to its right.
        tile = new Tile(0, 0, 16, 16, source->image.get(), source->path);
        game().tile_banks[0].append(tile);
    }
    int row_y(int i)
    {
        // Row geometry comes from the same bitmap_rows the pane uses, for the currently selected
        // bank and the current font height.
        return bitmap_rows(game(), app->selection.tile_bank, font_height())[size_t(i)].y;
    }
    // Three pixels right and down from the row's top-left corner, which keeps the click inside the
    // row.
    void click_row(int i, Uint8 button) { click(S::bitmap_list, 3, row_y(i) + 3, button); }
    void right_click_row(int i, std::vector<DialogAnswer> answers)
    {
        // The runner must outlive the click: the context menu and the mask menu open during it and
        // take the answers in order.
        ScriptedRunner runner(mouse, std::move(answers));
        click_row(i, SDL_BUTTON_RMASK);
    }

    std::string image;
    TileSource* source = nullptr;
    Tile* tile = nullptr;
};

TEST_F(BitmapListTest, the_bank_buttons_wrap_around)
{
    struct Case {
        int from;
        const char* label;
        int to;
    };
    // Bank numbers run from 0 to 255. "+" on 255 wraps to 0, and "-" on 0 wraps to 255.
    const Case cases[] = {{255, "+", 0}, {0, "-", 255}, {7, "+", 8}, {7, "-", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + c.label);
        app->selection.tile_bank = c.from;
        press(S::bitmap_list, c.label);
        EXPECT_EQ(app->selection.tile_bank, c.to);
    }
    // The rows are those of the bank shown.
    app->selection.tile_bank = 1;
    EXPECT_TRUE(bitmap_rows(game(), 1, font_height()).empty());
    app->selection.tile_bank = 0;
    EXPECT_EQ(bitmap_rows(game(), 0, font_height()).size(), 1u);
}

TEST_F(BitmapListTest, a_left_click_fills_the_chosen_slot_of_the_current_type_only)
{
    // A type with two empty frame slots, so a fill can be seen in exactly one of them.
    ObjectType* type = new ObjectType("t");
    type->frame_tiles.assign(2, nullptr);
    type->frame_count = 2;
    game().object_types.append(type);
    struct Case {
        const char* name;
        ObjectType* current;
        int slot;
        std::vector<Tile*> frames;
    };
    // A slot of -1 means none is chosen, a null type means no current type, and slot 2 equals
    // frame_count, so it lies past the frames. Only the last case may change the type.
    const Case cases[] = {
        {"no slot chosen", type, -1, {nullptr, nullptr}},
        {"no type", nullptr, 1, {nullptr, nullptr}},
        {"a slot past the frames", type, 2, {nullptr, nullptr}},
        {"slot 1", type, 1, {nullptr, tile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->object_view.object_type = c.current;
        app->object_view.object_bitmap = c.slot;
        click_row(0, SDL_BUTTON_LMASK);
        EXPECT_EQ(type->frame_tiles, c.frames);
    }
}

TEST_F(BitmapListTest, mask_choices_remake_the_alpha_channel_and_the_collision_surface)
{
    struct Case {
        const char* name;
        const char* action;
        const char* choice;
        std::function<void(Tile&)> prepare;
        std::function<void(Tile&)> check;
    };
    // Most cases need no special starting state beyond a fresh tile.
    auto nothing = [](Tile&) {};
    const Case cases[] = {
        {"Automatic Mask: alpha 0 on pure black only", "Assign Mask", "Automatic Mask", nothing,
         [](Tile& t) {
             EXPECT_EQ(t.transparency, TileTransparency::AUTOMATIC);
             EXPECT_NE(t.picture->flags & SDL_SRCALPHA, 0u);
             EXPECT_EQ(alpha_at(t.picture.get(), 0, 0), 0);
             EXPECT_EQ(alpha_at(t.picture.get(), 7, 15), 0);
             EXPECT_EQ(alpha_at(t.picture.get(), 8, 0), 255);
             EXPECT_EQ(alpha_at(t.picture.get(), 12, 5), 255);
         }},
        {"From Bitmap: the grey of the area right of the tile", "Assign Mask", "From Bitmap",
         nothing,
         [](Tile& t) {
             EXPECT_EQ(t.transparency, TileTransparency::BITMAP);
             for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 9}, std::pair{15, 15}}) {
                 const Uint32 c = masks_image(16 + x, y);
                 EXPECT_EQ(alpha_at(t.picture.get(), x, y),
                           ((c >> 16) + (c >> 8 & 255) + (c & 255)) / 3);
             }
         }},
        {"No Mask", "Assign Mask", "No Mask",
         [](Tile& t) { t.set_transparency(TileTransparency::AUTOMATIC, nullptr); },
         [](Tile& t) {
             EXPECT_EQ(t.transparency, TileTransparency::OPAQUE);
             EXPECT_EQ(t.picture->flags & SDL_SRCALPHA, 0u);
         }},
        {"Full collision creates an all-set surface of the tile's size", "Assign Collision Mask",
         "Full collision",
         [](Tile& t) {
             // With no collision surface left, Full collision must create one rather than refill
             // an existing one.
             t.collision_surface.reset();
         },
         [](Tile& t) {
             EXPECT_EQ(t.collision_mode, TileCollisionMode::FULL);
             ASSERT_NE(t.collision_surface.get(), nullptr);
             EXPECT_EQ(t.collision_surface->w, 16);
             EXPECT_EQ(t.collision_surface->h, 16);
             EXPECT_EQ(get_pixel(t.collision_surface.get(), 0, 0), 0xFFFFFFFFu);
             EXPECT_EQ(get_pixel(t.collision_surface.get(), 15, 15), 0xFFFFFFFFu);
         }},
        {"collision From Bitmap: the area two widths right", "Assign Collision Mask",
         "From Bitmap", nothing,
         [](Tile& t) {
             EXPECT_EQ(t.collision_mode, TileCollisionMode::BITMAP);
             // Only the low 24 bits are compared, since the top byte of a 32-bit pixel may hold
             // alpha. Collision pixel (x, y) must equal image pixel (32 + x, y).
             EXPECT_EQ(get_pixel(t.collision_surface.get(), 0, 0) & 0xFFFFFF, masks_image(32, 0));
             EXPECT_EQ(get_pixel(t.collision_surface.get(), 1, 0) & 0xFFFFFF, masks_image(33, 0));
         }},
        {"Same as Transparency: the area one width right", "Assign Collision Mask",
         "Same as Transparency", nothing,
         [](Tile& t) {
             EXPECT_EQ(t.collision_mode, TileCollisionMode::TRANSPARENCY);
             // Pixel (3, 4) of the collision surface comes from image pixel (16 + 3, 4), the grey
             // area one tile width right.
             EXPECT_EQ(get_pixel(t.collision_surface.get(), 3, 4) & 0xFFFFFF, masks_image(19, 4));
         }},
        {"CANCEL", "Assign Mask", "CANCEL", nothing,
         [](Tile& t) { EXPECT_EQ(t.transparency, TileTransparency::OPAQUE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new, unmasked tile, so the effects of one choice cannot carry
        // into the next check.
        game().tile_banks[0].clear();
        tile = new Tile(0, 0, 16, 16, source->image.get(), source->path);
        game().tile_banks[0].append(tile);
        // prepare runs before the menus, check after them; CANCEL in the mask menu must leave the
        // tile opaque.
        c.prepare(*tile);
        right_click_row(0, {menu("Choose action:", c.action), menu("Choose Mask:", c.choice)});
        c.check(*tile);
    }
}

TEST_F(BitmapListTest, mask_choices_without_a_picture_or_a_source_change_nothing)
{
    struct Case {
        const char* name;
        bool picture;  // else a tile whose image did not load
        const char* action;
        const char* choice;
    };
    const Case cases[] = {
        {"no source: From Bitmap", true, "Assign Mask", "From Bitmap"},
        {"no source: collision From Bitmap", true, "Assign Collision Mask", "From Bitmap"},
        {"no source: Same as Transparency", true, "Assign Collision Mask",
         "Same as Transparency"},
        {"no picture: Automatic Mask", false, "Assign Mask", "Automatic Mask"},
        {"no picture: From Bitmap", false, "Assign Mask", "From Bitmap"},
        {"no picture: Full collision", false, "Assign Collision Mask", "Full collision"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().tile_banks[0].clear();
        // "elsewhere.bmp" names no registered tile source, so choices that read a neighbouring
        // area have nothing to read. A default Tile has no picture at all.
        tile = c.picture ? new Tile(0, 0, 16, 16, source->image.get(), "elsewhere.bmp")
                         : new Tile();
        game().tile_banks[0].append(tile);
        // The whole saved game is compared before and after, so any change the choice makes, to
        // any record, fails the case.
        const std::string before = saved();
        right_click_row(0, {menu("Choose action:", c.action), menu("Choose Mask:", c.choice)});
        EXPECT_EQ(saved(), before);
    }
}

TEST_F(BitmapListTest, the_alpha_column_shows_only_after_a_transparency)
{
    const int w = tile->width();
    // Two pixels above the row, in the third column, at twice the tile width plus 16.
    const int outline_x = 2 * w + 16, outline_y = row_y(0) - 2;
    // That point is not white while the tile has no transparency, whereas the collision column at
    // w + 8 is white.
    EXPECT_NE(pixel(S::bitmap_list, outline_x, outline_y), 0xFFFFFFu);
    EXPECT_EQ(pixel(S::bitmap_list, w + 8, outline_y), 0xFFFFFFu);  // the collision column
    right_click_row(0, {menu("Choose action:", "Assign Mask"), menu("Choose Mask:", "Automatic Mask")});
    // The Automatic Mask turns that point white, and No Mask takes the white away again.
    EXPECT_EQ(pixel(S::bitmap_list, outline_x, outline_y), 0xFFFFFFu);
    right_click_row(0, {menu("Choose action:", "Assign Mask"), menu("Choose Mask:", "No Mask")});
    EXPECT_NE(pixel(S::bitmap_list, outline_x, outline_y), 0xFFFFFFu);
}

TEST_F(BitmapListTest, new_bitmap_takes_only_an_image_that_loads)
{
    // A file with an image's name whose contents cannot be decoded.
    dir.write("broken.png", "not an image");
    // A named pipe. Opening it for reading would block, so the chooser's answer must be rejected
    // without ever opening it.
    WatchedFifo fifo(dir.file("pipe.bmp"));
    ASSERT_TRUE(fifo.is_made());
    struct Case {
        const char* name;
        std::string answer;
        bool message;
    };
    // An empty answer means nothing was chosen and brings no message. Every other case must show
    // the "Cannot open file" message once.
    const Case cases[] = {
        {"no file", "", false},
        {"a pattern", "*.bmp", true},
        {"not an image", "broken.png", true},
        {"missing", "gone.bmp", true},
        {"a FIFO, never waited on", "pipe.bmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DialogAnswer> answers = {chosen_file(c.answer)};
        if (c.message) answers.push_back(menu("Cannot open file", "Accept"));
        ScriptedRunner runner(mouse, answers);
        press(S::bitmap_list, "NEW BITMAP");
        // A failed choice leaves the editor in object view with no image for the grabber.
        EXPECT_EQ(app->view, ViewMode::OBJECT);
        EXPECT_EQ(app->grabber_view.grab_image, nullptr);
    }
    // The fifo records any open, so this proves no case read it.
    EXPECT_FALSE(fifo.was_opened());
    // An image that loads: see the GRABBER tests.
}

// Any format that SDL_image reads, for new bitmaps and for a bitmap cut
// again; a TGA, which it tells by its name alone, too.
TEST_F(BitmapListTest, new_bitmap_and_regrab_take_images_of_every_format)
{
    // One picture is saved once in each format, then opened both as a new bitmap (null regrab
    // tile) and as a regrab of the fixture's tile.
    SurfacePtr picture(make_picture());
    for (const ImageFile& image : image_files) {
        SCOPED_TRACE(image.name);
        ASSERT_TRUE(save_image(picture.get(), dir.file(image.name), image.format));
        for (Tile* regrab : {static_cast<Tile*>(nullptr), tile}) {
            // A row y of -1 stands for NEW BITMAP, and a real row y for regrabbing that row's
            // tile.
            open_grabber(image.name, regrab ? row_y(0) : -1);
            EXPECT_EQ(app->view, ViewMode::GRABBER);
            EXPECT_EQ(app->grabber_view.regrab_tile, regrab);
            EXPECT_EQ(app->grabber_view.grab_file_name, image.name);
            EXPECT_TRUE(shows_picture(app->grabber_view.grab_image.get()));
            // The grabber state is reset by hand, so the next open starts as a new bitmap again.
            app->grabber_view.grab_image.reset();
            app->grabber_view.regrab_tile = nullptr;
        }
    }
}

// Deleting is refused while a type's frame points at the tile, then allowed once that reference is
// cleared.
TEST_F(BitmapListTest, delete_goes_through_the_application_which_keeps_a_bitmap_in_use)
{
    ObjectType* type = new ObjectType("t");
    type->frame_tiles.assign(1, tile);
    type->frame_count = 1;
    game().object_types.append(type);
    right_click_row(0, {menu("Choose action:", "Delete"),
                        menu("This TILE is still being used.", "Accept")});
    EXPECT_EQ(game().tile_banks[0].length(), 1);
    type->frame_tiles[0] = nullptr;
    // With no user left, no message is expected and the bank becomes empty.
    right_click_row(0, {menu("Choose action:", "Delete")});
    EXPECT_EQ(game().tile_banks[0].length(), 0);
}

}  // namespace
}  // namespace qrv2::test
