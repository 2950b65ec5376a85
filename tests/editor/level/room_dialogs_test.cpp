/*
 * Drives the room view's move dialog and plane settings dialog through presses at content points
 * and scripted answers to the number entries they open, then compares the room's text with a copy
 * edited by hand. Most tests step a dialog by hand with run_step, so each press is three steps:
 * released, held, released. The cancel test instead opens the move dialog from the room edit panel
 * and lets a ScriptedRunner act inside it. PlaneSettingsTest opens a settings dialog on a 2-plane
 * room and paints it before any press. Several tests use rows set closer together than the font is
 * tall, so that one press lands on two rows.
 */
#include "editor/level/PlaneSettingsDialog.h"
#include "editor/level/RoomMoveDialog.h"

#include "tests/editor/level/room_fixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

class RoomDialogsTest : public RoomViewTest {
public:
    // A press and release at content point (cx, cy) of a dialog stepped by
    // hand; false once it closed. The first step paints it, so that its
    // content is placed.
    bool press_at(Dialog& dialog, int cx, int cy)
    {
        // Each point is shifted one pixel inward; for example, (141, 21) in a dialog at (40, 40)
        // lands at screen (182, 62).
        const int sx = dialog.x + cx + 1, sy = dialog.y + cy + 1;
        // The && chain stops at the first step that reports the dialog closed, so a press that
        // closes it on the hold skips the release step.
        return run_step(dialog, mouse, sx, sy, 0, screen) &&
               run_step(dialog, mouse, sx, sy, SDL_BUTTON_LMASK, screen) &&
               run_step(dialog, mouse, sx, sy, 0, screen);
    }
    bool press_button(Dialog& dialog, const char* label)
    {
        // Any button of that label is pressed, visible or not, 2 pixels inside its top left
        // corner.
        for (auto* node = dialog.buttons.first(); node; node = node->next())
            if (std::string(node->item()->label) == label)
                return press_at(dialog, node->item()->x + 2, node->item()->y + 2);
        ADD_FAILURE() << "no button " << label;
        // A missing label fails the test and also returns false, which the callers' EXPECT_FALSE
        // reads the same as a closed dialog.
        return false;
    }
    void place_on_planes(std::initializer_list<int> planes)
    {
        for (int p : planes) {
            // Plane p gets one tile at (p, 10p) and one object at (100 + p, 5), so the room text
            // tells the placements of different planes apart.
            room->tile_placements[p].append(new TilePlacement(p, 10 * p, tile));
            room->object_placements[p].append(
                new ObjectPlacement(100 + p, 5, type, app->game.get(), room, nullptr));
        }
    }
};

TEST_F(RoomDialogsTest, move_shifts_exactly_the_ticked_planes)
{
    room->plane_count = 3;
    // Plane 3 lies past plane_count, so its placements sit in the room while the dialog lists only
    // three planes.
    place_on_planes({0, 1, 2, 3});
    // Only planes 0 and 2 move by (16, -8), matching the two planes marked below and leaving plane
    // 1 and plane 3 where they were.
    const std::string expected = expected_room([](Room& r) {
        for (int p : {0, 2}) {
            r.tile_placements[p].get(0)->x += 16;
            r.tile_placements[p].get(0)->y -= 8;
            r.object_placements[p].get(0)->x += 16;
            r.object_placements[p].get(0)->y -= 8;
        }
    });
    RoomMoveDialog dialog(40, 40, 200, 100, room, font);
    EXPECT_EQ(dialog.plane_names.length(), 3);
    dialog.plane_list->mark_at(0);
    dialog.plane_list->mark_at(2);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Enter x move:", typed("16\n")),
                                      DialogAnswer("Enter y move:", typed("-8\n"))});
        // The x move row, then the y move row 20 pixels lower; each opens a number entry that the
        // runner answers.
        ASSERT_TRUE(press_at(dialog, 141, 21));
        ASSERT_TRUE(press_at(dialog, 141, 41));
        EXPECT_EQ(runner.seen.at(0).rect.w, 140);
    }
    // MOVE closes the dialog, so the press reports false; the room is compared only after that.
    EXPECT_FALSE(press_button(dialog, "MOVE"));
    EXPECT_EQ(room_now(), expected);
}

TEST_F(RoomDialogsTest, move_entries_open_in_turn_where_a_tall_font_makes_their_rows_overlap)
{
    std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> tall(TTF_OpenFont(QRV2_FREE_FONT, 24),
                                                         TTF_CloseFont);
    ASSERT_NE(tall, nullptr);
    // With a font taller than 20 pixels the x and y rows overlap, so the single press at y 41
    // below falls in both.
    ASSERT_GT(TTF_FontHeight(tall.get()), 20) << "the rows lie 20 pixels apart";
    RoomMoveDialog dialog(40, 40, 300, 100, room, tall.get());
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Enter x move:", typed("5\n")),
                                      DialogAnswer("Enter y move:", typed("6\n"))});
        // One press opens the x entry, then the y entry, and the runner sees exactly those two.
        ASSERT_TRUE(press_at(dialog, 141, 41));
        EXPECT_EQ(runner.seen.size(), 2u);
    }
    EXPECT_EQ(dialog.dx, 5);
    EXPECT_EQ(dialog.dy, 6);
}

TEST_F(RoomDialogsTest, move_closed_by_cancel_or_f12_moves_nothing)
{
    place_on_planes({0, 1});
    const std::string before = room_now();
    // The empty close names no button, so the scripted answer presses none; the trace calls that
    // case F12.
    for (const char* close : {"CANCEL", ""}) {
        SCOPED_TRACE(*close ? close : "F12");
        std::vector<std::string> press;
        if (*close) press.push_back(close);
        // The callback marks plane 0 and sets dx to 16 in the open dialog, so an unchanged room
        // shows that the close dropped those edits.
        ScriptedRunner runner(mouse, {DialogAnswer("", {}, press, [](Dialog& d) {
                                  auto& move = static_cast<RoomMoveDialog&>(d);
                                  move.plane_list->mark_at(0);
                                  move.dx = 16;
                                  return true;
                              })});
        // This point of the edit panel is its MOVE button, which is expected to open the dialog at
        // x 40 and 200 wide.
        click(PaneSlot::room_edit_panel, 157, 30);  // MOVE
        ASSERT_EQ(runner.seen.size(), 1u);
        EXPECT_EQ(runner.seen[0].rect.x, 40);
        EXPECT_EQ(runner.seen[0].rect.w, 200);
        EXPECT_EQ(room_now(), before);
    }
}

// The settings dialog of a 2-plane room, stepped by hand.
class PlaneSettingsTest : public RoomDialogsTest {
public:
    void SetUp() override
    {
        RoomDialogsTest::SetUp();
        // Two planes give the list two names and the indices 0 and 1 of the per-plane arrays.
        room->plane_count = 2;
    }
    std::unique_ptr<PlaneSettingsDialog> open()
    {
        auto dialog = std::make_unique<PlaneSettingsDialog>(100, 100, 260, 170, room, font);
        // A step with no press paints the dialog, so its rows are placed before any test presses
        // them.
        run_step(*dialog, mouse, 0, 0, 0, screen);
        return dialog;
    }
    // A y inside the row that no row above it reaches (rows are fh high and
    // may be closer than that).
    int row_y(int y, int previous_y) const { return std::max(y + 1, previous_y + font_height() + 1); }
};

TEST_F(PlaneSettingsTest, speeds_reach_the_room_only_on_accept)
{
    // CANCEL runs first, so the ACCEPT pass starts from an unchanged room and takes its own
    // before.
    for (const char* close : {"CANCEL", "ACCEPT"}) {
        SCOPED_TRACE(close);
        const std::string before = room_now();
        auto dialog = open();
        EXPECT_EQ(dialog->plane_names.length(), 2);
        dialog->plane_list->select(1);
        {
            // Three backspaces clear the field before 50 is typed.
            ScriptedRunner runner(mouse, {DialogAnswer("Enter H. Speed:", typed("\b\b\b50\n"))});
            ASSERT_TRUE(press_at(*dialog, 121, 31));
        }
        EXPECT_FALSE(press_button(*dialog, close));
        if (std::string(close) == "CANCEL")
            EXPECT_EQ(room_now(), before);
        else
            EXPECT_EQ(room->h_speed[1], 50);
    }
    // Plane 0 was never selected, so its speed stays at 100 after both passes.
    EXPECT_EQ(room->h_speed[0], 100);
}

TEST_F(PlaneSettingsTest, v_speed_changes_only_the_vertical_speed_of_the_plane)
{
    const std::string expected = expected_room([](Room& r) { r.v_speed[1] = -30; });
    auto dialog = open();
    dialog->plane_list->select(1);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Enter V. Speed:", typed("\b\b\b-30\n"))});
        // For example, with a font 12 high, row_y(40, 30) gives max(41, 43) = 43, below anything
        // the H. Speed row reaches.
        ASSERT_TRUE(press_at(*dialog, 121, row_y(40, 30)));
    }
    EXPECT_FALSE(press_button(*dialog, "ACCEPT"));
    EXPECT_EQ(room_now(), expected);
}

TEST_F(PlaneSettingsTest, align_and_order_rows_cycle_through_their_words)
{
    struct Case {
        const char* name;
        int y;
        std::function<int(const PlaneSettingsDialog&)> value;
        std::vector<int> sequence;
    };
    // Each sequence lists the value after each press, wrapping back to 0: H. Align takes 1, 2, 0,
    // 1, and D. Order runs 1 to 4 before it returns to 0.
    const Case cases[] = {
        {"H. Align", row_y(60, 40), [](const PlaneSettingsDialog& d) { return d.h_align[1]; },
         {1, 2, 0, 1}},
        {"V. Align", row_y(70, 60), [](const PlaneSettingsDialog& d) { return d.v_align[1]; },
         {1, 2, 0}},
        {"D. Order", row_y(90, 70), [](const PlaneSettingsDialog& d) { return d.draw_order; },
         {1, 2, 3, 4, 0}},
        {"H. Circularity", row_y(100, 90),
         [](const PlaneSettingsDialog& d) { return int(d.h_circular); }, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = open();
        dialog->plane_list->select(1);
        for (int expected : c.sequence) {
            ASSERT_TRUE(press_at(*dialog, 121, c.y));
            EXPECT_EQ(c.value(*dialog), expected);
        }
        // Plane 0's H. Align stays 0, since the presses act only on the selected plane 1.
        EXPECT_EQ(dialog->h_align[0], 0);
    }
}

TEST_F(PlaneSettingsTest, without_a_plane_selected_only_the_room_rows_react)
{
    auto dialog = open();
    // A runner with no answers: the H. Speed press must open no entry while no plane is selected.
    ScriptedRunner runner(mouse, {});
    ASSERT_TRUE(press_at(*dialog, 121, 31));  // H. Speed: no entry opens
    ASSERT_TRUE(press_at(*dialog, 121, row_y(60, 40)));
    EXPECT_EQ(dialog->h_align[0], 0);
    EXPECT_EQ(dialog->h_align[1], 0);
    ASSERT_TRUE(press_at(*dialog, 121, row_y(90, 70)));
    // D. Order belongs to the room rather than to a plane, so it still steps from 0 to 1.
    EXPECT_EQ(dialog->draw_order, 1);
}

TEST_F(PlaneSettingsTest, a_press_where_rows_overlap_acts_on_both_the_upper_first)
{
    ASSERT_GT(font_height(), 10) << "the rows overlap only with a font taller than their pitch";
    auto dialog = open();
    dialog->plane_list->select(0);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Enter H. Speed:", typed("\b\b\b7\n")),
                                      DialogAnswer("Enter V. Speed:", typed("\b\b\b9\n"))});
        // y 41 lies in both the H. Speed and V. Speed rows, so one press opens both entries, H.
        // Speed first.
        ASSERT_TRUE(press_at(*dialog, 121, 41));
        EXPECT_EQ(runner.seen.size(), 2u);
    }
    EXPECT_EQ(dialog->h_speed[0], 7);
    EXPECT_EQ(dialog->v_speed[0], 9);
    // y 71 likewise falls in both the H. Align and V. Align rows, and each steps once.
    ASSERT_TRUE(press_at(*dialog, 121, 71));  // H. Align and V. Align
    EXPECT_EQ(dialog->h_align[0], 1);
    EXPECT_EQ(dialog->v_align[0], 1);
    {  // H. Speed alone
        ScriptedRunner runner(mouse, {DialogAnswer("Enter H. Speed:", typed("\b5\n"))});
        // y 34 is above the V. Speed row at 40, so only H. Speed opens; one backspace clears the 7
        // before 5 is typed.
        ASSERT_TRUE(press_at(*dialog, 121, 34));
        EXPECT_EQ(runner.seen.size(), 1u);
    }
}

TEST_F(PlaneSettingsTest, collision_grid_counts_below_one_keep_the_previous_count)
{
    struct Case {
        std::string typed;
        int columns;
    };
    // 0 and -4 are below one, so the 16 set before stays; 1 and 24 are kept as typed.
    const Case cases[] = {{"0\n", 16}, {"-4\n", 16}, {"1\n", 1}, {"24\n", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset on each pass, since the ACCEPT of the previous case wrote its count into the room.
        room->collision_columns = room->collision_rows = 16;
        auto dialog = open();
        {
            // Two backspaces clear the two digits of 16.
            ScriptedRunner runner(mouse, {DialogAnswer("Enter grid DX:", typed("\b\b" + c.typed)),
                                          DialogAnswer("Enter grid DY:", typed("\b\b" + c.typed))});
            ASSERT_TRUE(press_at(*dialog, 121, row_y(130, 110)));
            ASSERT_TRUE(press_at(*dialog, 121, row_y(140, 130)));
        }
        EXPECT_FALSE(press_button(*dialog, "ACCEPT"));
        EXPECT_EQ(room->collision_columns, c.columns);
        EXPECT_EQ(room->collision_rows, c.columns);
    }
}

}  // namespace
}  // namespace qrv2::test
