/*
 * Drives the interface palette pane through the whole application using the InterfaceViewTest
 * fixture. The tests press its buttons, click at computed pane coordinates with the left or right
 * mouse mask, and then check the editing state in app->interface_view.interface_editing and the
 * pixels drawn. The helpers derive the y of text rows and bitmap rows from the font height, so
 * clicks and pixel probes land on given rows. Right-click tests answer the dialogs in order with a
 * ScriptedRunner that lives only for that click. Looped cases reset what the previous case
 * changed.
 */
#include "editor/level/InterfacePalette.h"

#include "editor/shell/Application.h"
#include "tests/editor/level/interface_view_fixture.h"

#include <algorithm>

namespace qrv2::test {
namespace {

constexpr PaneSlot palette = PaneSlot::interface_palette;

class InterfacePaletteTest : public InterfaceViewTest {
public:
    // Text rows start font height plus 25 down, then step by font height plus 2, with 2 added; for
    // a font height of 10, row 1 gives 10 + 25 + 12 + 2 = 49.
    int row_y(int row) const { return font_height() + 25 + row * (font_height() + 2) + 2; }
    // Bitmap rows of equal height h: the row's top.
    int bitmap_y(int row, int h) const { return font_height() + 25 + row * (h + 6); }
    // Draws the whole application first so the pixel shows the current state, then offsets the
    // pane-relative point by where the palette is placed.
    Uint32 palette_pixel(int cx, int cy)
    {
        app->draw(screen);
        const SDL_Rect at = place_of(palette);
        return get_pixel(screen, at.x + cx, at.y + cy);
    }
    // Red pixels in the box of the row's name: a pick paints it behind the
    // letters.
    int red_in_row(int row, const char* name)
    {
        app->draw(screen);
        const SDL_Rect at = place_of(palette);
        // row_y lies 2 below the row's top, so the scan starts 2 higher and covers one font height
        // down and the name's width across, counting only exact 0xFF0000 pixels.
        const int top = row_y(row) - 2;
        int count = 0;
        for (int y = top; y < top + font_height(); ++y)
            for (int x = 0; x < text_width(name, font); ++x)
                count += get_pixel(screen, at.x + x, at.y + y) == 0xFF0000u;
        return count;
    }
};

TEST_F(InterfacePaletteTest, the_bank_buttons_wrap_around_255_and_0)
{
    // One press of a bank button: the starting bank, the button label and the bank expected
    // afterwards.
    struct Case {
        int bank;
        const char* button;
        int after;
    };
    // 255 with "+" and 0 with "-" test the wrap; 7 tests the plain step each way.
    const Case cases[] = {{255, "+", 0}, {0, "-", 255}, {7, "+", 8}, {7, "-", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bank) + c.button);
        // The bank is set directly before each press, so a case never depends on the one before.
        app->selection.tile_bank = c.bank;
        press_button(palette, c.button);
        EXPECT_EQ(app->selection.tile_bank, c.after);
    }
    // The same button flips palette_objects, so two presses return it to false.
    press_button(palette, "OBJECTS/BITMAPS");
    EXPECT_TRUE(app->interface_view.interface_editing.palette_objects);
    press_button(palette, "OBJECTS/BITMAPS");
    EXPECT_FALSE(app->interface_view.interface_editing.palette_objects);
}

TEST_F(InterfacePaletteTest, a_left_press_picks_a_type_and_marks_it_red)
{
    // With palette_objects on, the palette lists object types as text rows.
    app->interface_view.interface_editing.palette_objects = true;
    ObjectType* ball = new_type("ball", ObjectKind::STANDARD, nullptr);  // crate, ball
    // x 3 lies inside the name's box of row 1.
    click(palette, 3, row_y(1));
    EXPECT_EQ(app->interface_view.interface_editing.palette_type, ball);
    EXPECT_GT(red_in_row(1, "ball"), 0);
    EXPECT_EQ(red_in_row(0, "crate"), 0);
    // Right of the name, and under the last row, nothing is picked.
    click(palette, text_width("crate", font) + 2, row_y(0));
    // Row 2 is below the last of the two types.
    click(palette, 3, row_y(2));
    // Neither stray click changed the pick.
    EXPECT_EQ(app->interface_view.interface_editing.palette_type, ball);
}

TEST_F(InterfacePaletteTest, a_left_press_picks_a_bitmap_of_the_shown_bank_with_a_red_outline)
{
    new_tile(20, 10, 3);
    Tile* second = new_tile(20, 10, 3);
    app->selection.tile_bank = 3;
    click(palette, 5, bitmap_y(1, 10) + 12);  // within tile height + 4
    EXPECT_EQ(app->interface_view.interface_editing.palette_tile, second);
    // The outline runs 2 pixels above the picked row's top at x 0, while the unpicked row 0 stays
    // white there.
    EXPECT_EQ(palette_pixel(0, bitmap_y(1, 10) - 2), 0xFF0000u);
    EXPECT_EQ(palette_pixel(0, bitmap_y(0, 10) - 2), 0xFFFFFFu);
    EXPECT_EQ(palette_pixel(3, bitmap_y(1, 10) + 1), 0x00FF00u);  // the picture at x 2
    click(palette, 24, bitmap_y(0, 10) + 1);  // right of the row
    EXPECT_EQ(app->interface_view.interface_editing.palette_tile, second);
}

TEST_F(InterfacePaletteTest, edit_name_renames_a_type_even_to_a_name_another_has)
{
    app->interface_view.interface_editing.palette_objects = true;
    new_type("ball", ObjectKind::STANDARD, nullptr);
    struct Case {
        const char* name;
        std::string before;
        std::string keys;
        std::string after;
    };
    // 100 characters, more than the 40 the name entry takes.
    const std::string long_name(100, 'n');
    const Case cases[] = {
        {"typed on", "crate", "s\n", "crates"},
        {"another type's name", "crate", "\b\b\b\b\bball\n", "ball"},
        {"a long stored name stays on Return alone", long_name, "\n", long_name},
        {"and is cut to the entry's 40 by a key", long_name, "x\n", std::string(40, 'n')},
        {"emptied, the old name stays", "crate", "\b\b\b\b\b\n", "crate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own stored name on the fixture's type, which is row 0 in this
        // list.
        replace_text(&type->name, c.before.c_str());
        {
            // The first answer picks "Edit name" from the action menu, and the second types the
            // case's keys into the name entry; the runner's scope ends with this click.
            ScriptedRunner runner(mouse, {DialogAnswer("Choose action:", {}, {"Edit name"}),
                                          DialogAnswer("Enter object name:", typed(c.keys))});
            click(palette, 3, row_y(0), SDL_BUTTON_RMASK);
        }
        EXPECT_EQ(std::string(type->name), c.after);
    }
    // Equal names sort.
    app->game->object_types.sort(ObjectType::name_less);
    // Sorting keeps both types even when their names are equal.
    EXPECT_EQ(app->game->object_types.length(), 2);
}

TEST_F(InterfacePaletteTest, delete_refuses_a_type_or_bitmap_still_placed_and_clears_its_own_choice)
{
    struct Case {
        const char* name;
        bool objects;
        int used_by;  // 0 nothing, 1 a room, 2 an interface
        bool chosen;
    };
    const Case cases[] = {
        {"type unused and chosen", true, 0, true},  {"type unused", true, 0, false},
        {"type in a room", true, 1, false},         {"type in an interface", true, 2, true},
        {"bitmap unused and chosen", false, 0, true}, {"bitmap in a room", false, 1, false},
        {"bitmap in an interface", false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new type is moved to the front so that it is row 0, the row the right click hits.
        ObjectType* doomed_type = new_type("aaa", ObjectKind::STANDARD, nullptr);
        app->game->object_types.remove_item(doomed_type);
        app->game->object_types.prepend(doomed_type);  // row 0
        // A 16 by 16 tile in bank 9, with bank 9 the one shown, so bitmap row 0 uses height 16.
        Tile* doomed_tile = new_tile(16, 16, 9);
        app->selection.tile_bank = 9;
        app->interface_view.interface_editing.palette_objects = c.objects;
        if (c.used_by == 1) {
            if (c.objects)
                room->object_placements[0].append(
                    new ObjectPlacement(0, 0, doomed_type, app->game.get(), room, nullptr));
            else
                room->tile_placements[0].append(new TilePlacement(0, 0, doomed_tile));
        } else if (c.used_by == 2) {
            if (c.objects)
                place(ui, 1, doomed_type, 0, 0);
            else
                place(ui, 1, doomed_tile, 0, 0);
        }
        // When the doomed item is not chosen, the fixture's type stays chosen and must survive
        // unchanged.
        app->interface_view.interface_editing.palette_type = c.chosen ? doomed_type : type;
        app->interface_view.interface_editing.palette_tile = c.chosen ? doomed_tile : nullptr;
        std::vector<DialogAnswer> answers = {DialogAnswer("Choose action:", {}, {"Delete"})};
        // A placed item brings a second dialog, a warning naming OBJECT or TILE, which is answered
        // with Accept.
        if (c.used_by)
            answers.push_back(DialogAnswer(c.objects ? "This OBJECT is still being used."
                                                     : "This TILE is still being used.",
                                           {}, {"Accept"}));
        {
            ScriptedRunner runner(mouse, answers);
            // bitmap_y(0, 16) + 2 falls inside the first 16-pixel bitmap row.
            click(palette, 3, c.objects ? row_y(0) : bitmap_y(0, 16) + 2, SDL_BUTTON_RMASK);
        }
        const bool kept = c.objects ? app->game->object_types.contains(doomed_type)
                                    : app->game->tile_banks[9].contains(doomed_tile);
        // The item survives only when a room or an interface still uses it.
        EXPECT_EQ(kept, c.used_by != 0);
        if (c.objects) {
            // A chosen type is cleared even when the delete is refused, as in "type in an
            // interface"; a type that is not chosen stays as it was.
            EXPECT_EQ(app->interface_view.interface_editing.palette_type,
                      c.chosen ? nullptr : type);
        } else {
            EXPECT_EQ(app->interface_view.interface_editing.palette_tile, nullptr);
        }
        // Undo the use, so that the next case starts from a clean game.
        for (int p = 0; p < 16; ++p) {
            room->object_placements[p].clear();
            room->tile_placements[p].clear();
            ui->object_placements[p].clear();
            ui->tile_placements[p].clear();
        }
        // Refused deletes leave the item in the game, so it is removed through the application
        // before the next case.
        if (app->game->object_types.contains(doomed_type)) app->delete_object(doomed_type);
        if (app->game->tile_banks[9].contains(doomed_tile)) app->delete_tile(doomed_tile);
        app->interface_view.interface_editing.palette_type = nullptr;
    }
}

}  // namespace
}  // namespace qrv2::test
