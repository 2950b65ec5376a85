/*
 * Tests the pane that shows the current object type's bitmap slots as columns: a label on top and
 * a framed picture area below it. The fixture adds green tiles to tile bank 0, presses the pane's
 * ADD, SUB and parts buttons at fixed points, and opens a slot's right-click menu, whose dialogs a
 * ScriptedRunner answers. painted draws the whole content onto a fresh surface, so the tests can
 * check frames, chosen-slot marks, tiles and hot-spot marks by pixel colour. The tests also check
 * the frame and hot-spot fields, the view's chosen bitmap slot, the size of the link dialog, and
 * that a removed slot still named by a part or an animation is ignored.
 */
#include "editor/level/ObjectPartsPane.h"

#include "editor/level/BitmapList.h"

#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/Animation.h"
#include "tests/editor/level/object_view_fixture.h"

namespace qrv2::test {
namespace {

class ObjectPartsPaneTest : public ObjectViewTest {
public:
    void SetUp() override
    {
        ObjectViewTest::SetUp();
        pane = std::make_unique<ObjectPartsPane>(0, 0, 0, 0, app.get(), font);
    }
    Tile* add_picture(int w, int h)
    {
        // Green, so tile pixels can be told apart from the white frame and the red mark of a
        // chosen slot.
        Tile* picture = coloured_tile(w, h, 0x00FF00);
        app->game->tile_banks[0].append(picture);
        return picture;
    }
    // The three buttons lie 20 pixels apart at x 24.
    void press_add() { press(*pane, 24, 26); }
    void press_sub() { press(*pane, 24, 46); }
    void press_parts() { press(*pane, 24, 66); }
    // A right press on slot i's label, answered by the menu choice and then.
    std::vector<SeenDialog> slot_menu(int i, const char* choice,
                                      std::vector<DialogAnswer> then = {})
    {
        // The first answer picks the menu choice; the answers in then follow for the dialogs that
        // the choice opens.
        std::vector<DialogAnswer> answers{DialogAnswer("Choose action:", {}, {choice})};
        answers.insert(answers.end(), then.begin(), then.end());
        ScriptedRunner runner(mouse, answers);
        // y 18 is on slot i's label. The seen list lets tests count the dialogs that opened.
        press(*pane, pane->column_x(i) + 2, 18, SDL_BUTTON_RMASK);
        return runner.seen;
    }
    SurfacePtr painted()
    {
        int cw = 0, ch = 0;
        pane->content_size(&cw, &ch);
        SurfacePtr shown(SDL_CreateRGBSurface(0, cw, ch, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        pane->draw_content(shown.get(), 0, 0, cw, ch);
        return shown;
    }

    std::unique_ptr<ObjectPartsPane> pane;
};

Uint32 colour(const SurfacePtr& surface, int x, int y)
{
    // The mask drops the top byte, so pixels compare as 0xRRGGBB.
    return get_pixel(surface.get(), x, y) & 0xFFFFFF;
}

TEST_F(ObjectPartsPaneTest, add_makes_empty_slots_framed_three_by_three)
{
    for (int i = 0; i < 3; ++i) press_add();
    ASSERT_EQ(type->frame_count, 3);
    const int fh = font_height();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(type->frame_tiles[size_t(i)], nullptr);
        EXPECT_EQ(type->hot_spot_count[size_t(i)], 1);
        const std::string label = "BITMAP " + std::to_string(i);
        // Each column is as wide as its label "BITMAP i" plus 10.
        EXPECT_EQ(pane->column_x(i + 1) - pane->column_x(i), text_width(label.c_str(), font) + 10);
    }
    SurfacePtr shown = painted();
    const int x0 = pane->column_x(1);
    // An empty, unchosen slot has white pixels at offsets (0,0) and (2,2) of its area and black at
    // (1,1) and (3,0).
    EXPECT_EQ(colour(shown, x0, fh + 20), 0xFFFFFFu);
    EXPECT_EQ(colour(shown, x0 + 2, fh + 22), 0xFFFFFFu);
    EXPECT_EQ(colour(shown, x0 + 1, fh + 21), 0u);
    EXPECT_EQ(colour(shown, x0 + 3, fh + 20), 0u);
}

TEST_F(ObjectPartsPaneTest, assign_chooses_the_slot_the_bitmap_list_fills_and_add_clears_it)
{
    for (int i = 0; i < 2; ++i) press_add();
    // Assign makes slot 1 the chosen bitmap and turns its frame red.
    slot_menu(1, "Assign");
    EXPECT_EQ(app->object_view.object_bitmap, 1);
    EXPECT_EQ(colour(painted(), pane->column_x(1), font_height() + 20), 0xFF0000u);
    // The bitmap list fills the chosen slot with the tile clicked there.
    Tile* picture = add_picture(16, 16);
    BitmapList list(0, 0, 0, 0, app.get(), font);
    // The last bitmap row is the picture just added, and its y is where the list is pressed.
    const std::vector<BitmapRow> rows = bitmap_rows(*app->game, 0, font_height());
    ASSERT_EQ(rows.back().tile, picture);
    press(list, 5, rows.back().y + 5);
    EXPECT_EQ(type->frame_tiles[1], picture);
    EXPECT_EQ(type->frame_tiles[0], nullptr);
    // The tile is drawn 2 pixels right of the column and 22 below the font height; 5 more in each
    // direction is well inside the 16 by 16 picture.
    EXPECT_EQ(colour(painted(), pane->column_x(1) + 2 + 5, font_height() + 22 + 5), 0x00FF00u);
    // A left press on a slot's picture chooses it too.
    press(*pane, pane->column_x(0) + 1, font_height() + 23);
    EXPECT_EQ(app->object_view.object_bitmap, 0);
    // ADD drops the choice, and slot 1's frame turns white again; SUB below does the same.
    press_add();
    EXPECT_EQ(app->object_view.object_bitmap, -1);
    EXPECT_EQ(colour(painted(), pane->column_x(1), font_height() + 20), 0xFFFFFFu);
    slot_menu(2, "Assign");
    press_sub();
    EXPECT_EQ(app->object_view.object_bitmap, -1);
}

TEST_F(ObjectPartsPaneTest, unassign_keeps_the_hot_spots)
{
    add_frame(*type, add_picture(16, 16), 5, 6);
    // The snapshot lets a later check prove that Unassign changed nothing but the tile.
    const std::string before = record();
    slot_menu(0, "Unassign");
    EXPECT_EQ(type->frame_tiles[0], nullptr);
    EXPECT_EQ(type->hot_spot_x[0][0], 5);
    EXPECT_EQ(type->hot_spot_y[0][0], 6);
    // CANCEL closes after the menu alone, so only one dialog is seen.
    EXPECT_EQ(slot_menu(0, "CANCEL").size(), 1u);
    // The picture that add_picture appended, at bank index 1, is put back; the record then
    // matches, so the hot spots were kept.
    type->frame_tiles[0] = app->game->tile_banks[0].get(1);
    EXPECT_EQ(record(), before);
    // The marks of hot spot 0 beside the tile.
    SurfacePtr shown = painted();
    const int x0 = pane->column_x(0), fh = font_height();
    // Hot spot (5,6) is marked to the left of the tile at its y and above the tile at its x.
    EXPECT_EQ(colour(shown, x0 - 2, fh + 22 + 6), 0xFFFFFFu);
    EXPECT_EQ(colour(shown, x0 + 2 + 5, fh + 18), 0xFFFFFFu);
}

TEST_F(ObjectPartsPaneTest, set_links_sizes_its_dialog_to_the_tile)
{
    struct Case {
        int tile_w, tile_h;
        int zoom, w, h;
    };
    // The width is tile width times zoom plus 100, and the height is tile height times zoom plus
    // 20, at least 160 high and at most 800 wide. For example, 200 by 150 at zoom 2 gives 500 by
    // 320, and 900 by 10 at zoom 1 gives 1000, cut to 800, by 30, raised to 160.
    const Case cases[] = {
        {200, 150, 2, 500, 320},  // 900 wide at zoom 4 and 700 at 3 do not fit
        {20, 130, 3, 160, 410},   // zoom 4 is 540 high
        {16, 16, 4, 164, 160},    // raised to 160 high
        {900, 10, 1, 800, 160},   // as wide as the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tile_w) + " by " + std::to_string(c.tile_h));
        LinkDialogPlace place = place_link_dialog(c.tile_w, c.tile_h, 400, 300);
        EXPECT_EQ(place.zoom, c.zoom);
        EXPECT_EQ(place.w, c.w);
        EXPECT_EQ(place.h, c.h);
        EXPECT_GE(place.x, 0);
        EXPECT_LE(place.x + place.w, 800);
        EXPECT_LE(place.y + place.h, 600);
    }
    // Through the pane.
    add_frame(*type, add_picture(200, 150));
    // The menu and then the link dialog, which has the size of the 200 by 150 case.
    std::vector<SeenDialog> seen = slot_menu(0, "Set LINKS", {DialogAnswer("", {}, {"CANCEL"})});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].rect.w, 500);
    EXPECT_EQ(seen[1].rect.h, 320);
}

TEST_F(ObjectPartsPaneTest, links_of_an_empty_slot_and_parts_without_slots_answer_a_message)
{
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Please add some bitmaps to the object first",
                                                   {}, {"Accept"})});
        press_parts();
    }
    press_add();
    // A slot without a tile answers Set LINKS with a message and does not change the slot count.
    slot_menu(0, "Set LINKS", {DialogAnswer("Assign a bitmap first", {}, {"Cancel"})});
    EXPECT_EQ(type->frame_count, 1);
}

// SUB removes the last slot while a part and an animation still name it:
// the parts dialog and the type's drawing take it as no slot.
TEST_F(ObjectPartsPaneTest, sub_leaves_references_to_the_removed_slot_harmless)
{
    add_frame(*type, add_picture(16, 16));
    add_frame(*type, add_picture(8, 8), 1, 1);
    type->part_count = 2;
    // Part 1 hangs on part 0 and starts in slot 1, and state animation 0 of part 1 shows tile 1:
    // both name the slot that SUB removes.
    type->parents = {-1, 0};
    type->parent_hot_spots = {0, 0};
    type->own_hot_spots = {0, 0};
    type->initial_frames[1] = 1;
    Animation* animation = type->state_animations[1][0];
    animation->kind = AnimationKind::SINGLE;
    animation->single.tile = 1;
    press_sub();
    ASSERT_EQ(type->frame_count, 1);
    {
        // Pressing VIEW and then > in the parts dialog makes it show the parts that still name the
        // removed slot; the dialog is then cancelled.
        ScriptedRunner runner(mouse, {DialogAnswer("", {}, {"CANCEL"}, [&](Dialog& d) {
            for (const char* label : {"VIEW", ">"})
                if (!press_button(d, label)) return false;
            return true;
        })});
        press_parts();
    }
    SurfacePtr target(SDL_CreateRGBSurface(0, 64, 64, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    type->draw(20, 20, type->initial_frames, nullptr, target.get(), nullptr);
    // Part 0's green tile still appears at the drawing point after the stale slot is ignored.
    EXPECT_EQ(colour(target, 20, 20), 0x00FF00u);
}

}  // namespace
}  // namespace qrv2::test
