/*
 * Checks the dialog that edits one frame slot's hot spots: a press on the magnified picture moves
 * the selected hot spot, the +, -, < and > buttons add, remove and step the selection, and CANCEL
 * and F12 leave the slot while ACCEPT writes it. The fixture gives the type one green 16 by 16
 * frame. Each test seeds hot spots, runs the dialog through a scripted runner and then reads the
 * slot.
 */
#include "editor/level/PartLinksDialog.h"

#include "foundation/drawing.h"
#include "tests/editor/level/object_view_fixture.h"

namespace qrv2::test {
namespace {

class PartLinksDialogTest : public ObjectViewTest {
public:
    void SetUp() override
    {
        ObjectViewTest::SetUp();
        Tile* picture = coloured_tile(16, 16, 0x00FF00);
        app->game->tile_banks[0].append(picture);
        slot = add_frame(*type, picture, 2, 2);
    }
    void set_hot_spots(std::vector<std::pair<int, int>> spots)
    {
        // The count is written first and only the first spots.size() entries are set, so entries
        // past the new count are left as they were but are not counted.
        type->hot_spot_count[size_t(slot)] = int(spots.size());
        for (size_t i = 0; i < spots.size(); ++i) {
            type->hot_spot_x[size_t(slot)][i] = spots[i].first;
            type->hot_spot_y[size_t(slot)][i] = spots[i].second;
        }
    }
    // Runs the dialog at zoom 4; act sees it first, then the buttons.
    void run(std::vector<std::string> buttons, std::function<bool(PartLinksDialog&)> act = {})
    {
        ScriptedRunner runner(mouse, {DialogAnswer("", {}, buttons, [&](Dialog& d) {
                                  // An empty act passes straight through as true.
                                  return !act || act(static_cast<PartLinksDialog&>(d));
                              })});
        // The magnified picture starts 90, 10 inside the dialog, so at zoom 4 a press at 90 + 4 *
        // px + r, with r from 0 to 3, hits picture pixel px.
        PartLinksDialog dialog(50, 40, 164, 160, type, slot, 4, font);
        dialog.run();
    }
    std::pair<int, int> spot(int i) const
    {
        return {type->hot_spot_x[size_t(slot)][size_t(i)], type->hot_spot_y[size_t(slot)][size_t(i)]};
    }

    // Stays -1 until SetUp stores the index add_frame returns; every helper indexes the type's
    // per-slot arrays with it.
    int slot = -1;
};

TEST_F(PartLinksDialogTest, a_press_on_the_picture_places_the_selected_hot_spot)
{
    set_hot_spots({{2, 2}, {7, 7}});
    SurfacePtr shown(SDL_CreateRGBSurface(0, 164, 160, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    run({"ACCEPT"}, [&](PartLinksDialog& d) {
        // Inside magnified pixel (3, 5): hot spot 0, then hot spot 1.
        EXPECT_TRUE(press_in(d, 90 + 13, 10 + 22));
        // The press at 13, 22 hits pixel (3, 5), because 13 / 4 = 3 and 22 / 4 = 5; hot spot 1
        // keeps its 7 until > selects it.
        EXPECT_EQ(d.hot_spot_x[1], 7);
        press_button(d, ">");
        EXPECT_TRUE(press_in(d, 90 + 13, 10 + 22));
        EXPECT_TRUE(press_in(d, 90 + 13, 10 + 22, SDL_BUTTON_RMASK));  // a right press: nothing
        // Drawn after all presses, so the lines mark hot spot 1, the selected one.
        d.draw_content(shown.get(), 0, 0, 164, 160);
        return true;
    });
    EXPECT_EQ(spot(0), (std::pair{3, 5}));
    EXPECT_EQ(spot(1), (std::pair{3, 5}));
    // The red lines of the selected one cross in the magnified pixel's middle.
    auto colour = [&](int px, int py) { return get_pixel(shown.get(), px, py) & 0xFFFFFF; };
    // (103, 31) lies in pixel (3, 5), since 13 / 4 = 3 and 21 / 4 = 5; (88, 31) and (103, 8) lie
    // left of and above the picture's 90, 10 corner, so the lines run past the picture.
    EXPECT_EQ(colour(103, 31), 0xFF0000u);
    EXPECT_EQ(colour(88, 31), 0xFF0000u);
    EXPECT_EQ(colour(103, 8), 0xFF0000u);
    // Ten rows down and one column right is off both lines, where the green tile shows.
    EXPECT_EQ(colour(104, 31 + 10), 0x00FF00u);
}

TEST_F(PartLinksDialogTest, adding_and_removing_keep_a_selection_within_the_hot_spots)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> before;
        std::vector<std::string> buttons;
        int selected;  // when ACCEPT is pressed
        int count;
    };
    // set_hot_spots overwrites the count before each run, so what one case's ACCEPT wrote does not
    // carry into the next.
    const Case cases[] = {
        {"+ on a slot without hot spots selects the new one", {}, {"+"}, 0, 1},
        {"removing the selected last of three", {{1, 1}, {2, 2}, {3, 3}}, {">", ">", "-"}, 1, 2},
        {"removing all", {{1, 1}, {2, 2}}, {"-", "-", "-"}, -1, 0},
        {"> stops at the last", {{1, 1}, {2, 2}}, {">", ">", ">"}, 1, 2},
        {"< stops at the first", {{1, 1}}, {"<"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_hot_spots(c.before);
        // -2 is neither an index nor the -1 of no selection, so a callback that never ran shows
        // up.
        int selected = -2;
        run({"ACCEPT"}, [&](PartLinksDialog& d) {
            for (const std::string& label : c.buttons) press_button(d, label);
            selected = d.selected_hot_spot;
            return true;
        });
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(type->hot_spot_count[size_t(slot)], c.count);
    }
}

TEST_F(PartLinksDialogTest, cancel_and_f12_leave_the_slot_and_accept_writes_it)
{
    set_hot_spots({{1, 1}, {2, 2}});
    const std::string before = record();
    // The empty button list is the F12 case of the test's name: the dialog closes with no button
    // pressed.
    for (std::vector<std::string> close : {std::vector<std::string>{"CANCEL"}, {}}) {
        run(close, [&](PartLinksDialog& d) {
            // Both presses edit only the dialog's copy, so record() must come out unchanged.
            return press_in(d, 90 + 20, 10 + 20) && press_in(d, 5, 5);
        });
        EXPECT_EQ(record(), before);
    }
    // RESET puts the selected hot spot, 0, at 0, 0, while hot spot 1 keeps its (2, 2).
    run({"RESET", "ACCEPT"});
    EXPECT_EQ(spot(0), (std::pair{0, 0}));
    EXPECT_EQ(spot(1), (std::pair{2, 2}));
}

}  // namespace
}  // namespace qrv2::test
