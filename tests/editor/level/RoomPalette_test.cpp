/*
 * Checks the room palette through the room view fixture. It covers the bank buttons along the top,
 * picking and outlining tiles, the object-type list, and the right-press menus that delete or
 * rename a type. row_top gives where object-type rows start: a header fh + 25 high, then rows with
 * a pitch of fh + 2. palette_pixel redraws everything before reading the palette's cache.
 */
#include "editor/level/RoomPalette.h"

#include "foundation/font_text.h"
#include "tests/editor/level/room_fixture.h"
#include "tests/model/records/test_media.h"

#include <string>

namespace qrv2::test {
namespace {

using S = PaneSlot;

class RoomPaletteTest : public RoomViewTest {
public:
    int fh() const { return font_height(); }
    // For example, a font height of 12 puts row 0 at 37 and row 1 at 51.
    int row_top(int row) const { return fh() + 25 + row * (fh() + 2); }
    // A press on the listed object type's row at its left end.
    void press_type_row(int row, Uint8 button = SDL_BUTTON_LMASK)
    {
        // The press lands one pixel below the row's top, at x 1.
        click(S::room_palette, 1, row_top(row) + 1, button);
    }
    Rgba palette_pixel(int cx, int cy)
    {
        app->draw(screen);
        return pixel_at(palette().cache.get(), cx, cy);
    }
};

TEST_F(RoomPaletteTest, lists_object_types_but_gwindow_ones_which_still_take_height)
{
    auto* window = new ObjectType("window");
    window->kind = ObjectKind::GWINDOW;
    app->game->object_types.append(window);
    auto* barrel = new ObjectType("barrel");
    app->game->object_types.append(barrel);
    app->room_view.room_editing.palette_objects = true;

    int w = 0, h = 0;
    palette().content_size(&w, &h);
    // Three types take three rows of height (the fixture's type, the window and the barrel), even
    // though the window is not listed.
    EXPECT_EQ(h, fh() + 3 * (fh() + 2) + 25);
    // The second row listed is the barrel's: the window takes none.
    press_type_row(1);
    EXPECT_EQ(app->room_view.room_editing.palette_type, barrel);
    // Its row is marked red under the name (the name has no descenders).
    const int right = text_width("barrel", font) - 1, bottom = row_top(1) + fh() - 1;
    EXPECT_EQ(palette_pixel(right, bottom), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(palette_pixel(right + 2, bottom), (Rgba{0, 0, 0, 255}));
    // Nothing is picked below the last row.
    press_type_row(2);
    EXPECT_EQ(app->room_view.room_editing.palette_type, barrel);
}

TEST_F(RoomPaletteTest, bank_buttons_step_through_the_256_banks_and_wrap)
{
    struct Case {
        int before;
        const char* label;
        int cx;
        int after;
    };
    // From 255, + wraps to 0, and from 0, - wraps to 255. The + button is at x 180 and the -
    // button at x 136.
    const Case cases[] = {{255, "+", 180, 0}, {0, "-", 136, 255}, {7, "+", 180, 8}, {7, "-", 136, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + c.label);
        app->selection.tile_bank = c.before;
        click(S::room_palette, c.cx, 4);
        EXPECT_EQ(app->selection.tile_bank, c.after);
    }
    // A press at x 10 in the top row switches the palette to object types.
    click(S::room_palette, 10, 4);
    EXPECT_TRUE(app->room_view.room_editing.palette_objects);
}

TEST_F(RoomPaletteTest, a_left_press_picks_a_tile_and_its_outline_turns_red)
{
    Tile* second = solid_colour_tile(16, 8, 0, 0, 255);
    app->game->tile_banks[0].append(second);
    tile->w = tile->h = 10;  // the fixture's tile, without a picture
    // The fixture's tile is 10 high and is followed by a 6-pixel gap, so the second tile's row
    // starts 16 below the first's.
    const int second_top = fh() + 25 + 10 + 6;
    click(S::room_palette, 3, second_top + 3);
    EXPECT_EQ(app->room_view.room_editing.palette_tile, second);
    // The picked tile's outline, two pixels above its row, turns red, while the first tile's
    // outline stays white.
    EXPECT_EQ(palette_pixel(0, second_top - 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(palette_pixel(0, fh() + 25 - 2), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(palette_pixel(5, second_top + 4), (Rgba{0, 0, 255, 255}));
    // Between the rows nothing is picked.
    click(S::room_palette, 3, second_top - 2);
    EXPECT_EQ(app->room_view.room_editing.palette_tile, second);
}

TEST_F(RoomPaletteTest, the_tile_menu_stays_inside_the_palette_lower_right)
{
    // A 200 x 250 tile pushes the menu against the palette's lower right, so it is held 220 from
    // the right edge and 60 from the bottom.
    tile->w = 200;
    tile->h = 250;
    const SDL_Rect rect = pane_rect(S::room_palette);
    ScriptedRunner runner(mouse, {DialogAnswer("Choose action:", {}, {"Cancel"})});
    click(S::room_palette, 190, 270, SDL_BUTTON_RMASK);
    ASSERT_EQ(runner.seen.size(), 1u);
    EXPECT_EQ(runner.seen[0].rect.x, rect.x + rect.w - 220);
    EXPECT_EQ(runner.seen[0].rect.y, rect.y + rect.h - 60);
    EXPECT_EQ(runner.seen[0].labels, (std::vector<std::string>{"Delete", "Cancel"}));
}

TEST_F(RoomPaletteTest, deleting_the_chosen_type_clears_the_choice_even_when_refused)
{
    app->room_view.room_editing.palette_objects = true;
    // When the type is placed, the refusal dialog keeps it (one type left). When it is not placed,
    // the type is deleted. The choice is cleared either way.
    for (bool placed : {true, false}) {
        SCOPED_TRACE(placed ? "placed, refused" : "not placed, deleted");
        room->object_placements[0].clear();
        if (placed)
            room->object_placements[0].append(
                new ObjectPlacement(0, 0, type, app->game.get(), room, nullptr));
        app->room_view.room_editing.palette_type = type;
        std::vector<DialogAnswer> answers{DialogAnswer("Choose action:", {}, {"Delete"})};
        if (placed) answers.emplace_back("This OBJECT is still being used.",
                                         std::vector<SDL_Event>{},
                                         std::vector<std::string>{"Accept"});
        ScriptedRunner runner(mouse, answers);
        press_type_row(0, SDL_BUTTON_RMASK);
        EXPECT_EQ(app->room_view.room_editing.palette_type, nullptr);
        EXPECT_EQ(app->game->object_types.length(), placed ? 1 : 0);
    }
}

TEST_F(RoomPaletteTest, rename_takes_forty_typed_characters_and_no_blank)
{
    app->room_view.room_editing.palette_objects = true;
    struct Case {
        const char* name;
        std::string stored;
        std::string typed;
        std::string renamed;
    };
    const std::string long_name(120, 'q');
    // A space is dropped from the typed name, so "big box" becomes "bigbox". Five stored plus 45
    // typed characters stop at forty. A 120-character name ends at forty. An emptied entry keeps
    // the old name.
    const Case cases[] = {
        {"a blank is refused", "crate", "\b\b\b\b\bbig box\n", "bigbox"},
        {"forty characters at most", "crate", std::string(45, 'z') + "\n", "crate" + std::string(35, 'z')},
        {"a stored name longer than the entry", long_name, "\b\n", std::string(40, 'q')},
        {"emptied, the old name stays", "crate", "\b\b\b\b\b\n", "crate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replace_text(&type->name, c.stored.c_str());
        ScriptedRunner runner(mouse, {DialogAnswer("Choose action:", {}, {"Edit name"}),
                                      DialogAnswer("Enter object name:", typed(c.typed))});
        press_type_row(0, SDL_BUTTON_RMASK);
        EXPECT_EQ(std::string(type->name), c.renamed);
    }
}

}  // namespace
}  // namespace qrv2::test
