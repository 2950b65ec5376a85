/*
 * Tests the screen-settings dialog of a test run, which writes straight into the player list and
 * the width, height, renderer, MSG and FPS variables it is given. The fixture owns those variables
 * and builds players whose viewport width marks them as taking part. Tests check that opening the
 * dialog or pressing a button lays the marked players out as rows of viewports and resets their
 * zoom. They also check that resolution presses cycle the screen size, that preview clicks step a
 * zoom, and that cancel leaves the changes in place.
 */
#include "editor/testplay/ScreenDialog.h"

#include "editor/testplay/protocol/Network.h"
#include "tests/editor/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace qrv2 {
namespace {

// Viewport rectangle compared field by field so that a whole layout can be checked with one
// EXPECT_EQ on a vector.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Lets gtest print a mismatching Rect as readable numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.x << ", " << r.y << ", " << r.w << " x " << r.h;
}

class ScreenDialogTest : public test::UiTest {
protected:
    // count players, the first marked ones with a viewport of width 1 (as
    // the launcher's ADD leaves it).
    void add_players(int count, int marked)
    {
        for (int i = 0; i < count; i++) {
            auto* player = new Player{};
            std::snprintf(player->name, sizeof player->name, "player %i", i + 1);
            player->w = i < marked ? 1 : 0;
            player->zoom = 1.0f;
            players.append(player);
        }
    }

    // The dialog gets pointers to the fixture's fields, so each test reads what the dialog changed
    // directly from players, width, height, hardware, msg and fps.
    std::unique_ptr<ScreenDialog> open(bool debug)
    {
        return std::make_unique<ScreenDialog>(0, 0, 320, 220, &players, &width, &height,
                                              &hardware, &msg, &fps, debug, font);
    }

    // Copies each player's viewport in list order; unmarked players are expected to come out as
    // all zeros.
    std::vector<Rect> viewports() const
    {
        std::vector<Rect> out;
        for (int i = 0; i < players.length(); i++) {
            const Player* p = players.at(i);
            out.push_back({p->x, p->y, p->w, p->h});
        }
        return out;
    }

    List<Player> players;
    int width = 640, height = 480, hardware = 0;
    bool msg = false, fps = false;
};

TEST_F(ScreenDialogTest, lays_out_rows_of_viewports)
{
    struct Case {
        const char* name;
        int players, marked;
        bool msg, debug;
        std::vector<Rect> expected;
    };
    // Widths and heights are one less than the cell they sit in. On a 640x480 screen, two players
    // get 320-wide cells (w 319), and MSG takes the top 64 rows (480 - 64 = 416, h 415). A
    // debugging run leaves an area 540 wide from x 100 and 320 tall, so each of two cells is 270
    // wide. Five players give a row of two over a row of three 213-wide cells at x 0, 213 and 426.
    const Case cases[] = {
        {"one with MSG", 1, 1, true, false, {{0, 64, 639, 415}}},
        {"two", 2, 2, false, false, {{0, 0, 319, 479}, {320, 0, 319, 479}}},
        {"three: rows of one and two", 3, 3, false, false,
         {{0, 0, 639, 239}, {0, 240, 319, 239}, {320, 240, 319, 239}}},
        {"two in a debugging run", 2, 2, false, true, {{100, 0, 269, 319}, {370, 0, 269, 319}}},
        {"five: rows of two and three", 5, 5, false, false,
         {{0, 0, 319, 239}, {320, 0, 319, 239},
          {0, 240, 212, 239}, {213, 240, 212, 239}, {426, 240, 212, 239}}},
        {"one of three marked", 3, 1, false, false, {{0, 0, 639, 479}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"nobody marked", 3, 0, true, false, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list so players from the previous case do not add to the
        // layout.
        players.clear();
        add_players(c.players, c.marked);
        msg = c.msg;
        auto dialog = open(c.debug);
        EXPECT_EQ(viewports(), c.expected);
        // Laying out resets every player's zoom to 1, marked or not.
        for (int i = 0; i < players.length(); i++) EXPECT_EQ(players.at(i)->zoom, 1.0f);
    }
}

TEST_F(ScreenDialogTest, ten_players_fill_rows_of_three_three_and_four)
{
    add_players(10, 10);
    auto dialog = open(false);
    std::vector<int> row_lengths;
    int last_y = -1;
    for (const Rect& r : viewports()) {
        // A new y starts a new row, which works because viewports come back row by row.
        if (r.y != last_y) row_lengths.push_back(0);
        row_lengths.back()++;
        last_y = r.y;
        EXPECT_EQ(r.h, 159);
    }
    EXPECT_EQ(row_lengths, (std::vector<int>{3, 3, 4}));
    // The last row holds four 160-wide cells (640 / 4), so the tenth sits at x 480. Three rows
    // give 160-tall cells (480 / 3), so the last row starts at y 320.
    EXPECT_EQ(viewports()[9], (Rect{480, 320, 159, 159}));
}

TEST_F(ScreenDialogTest, resolution_cycles_with_and_without_debug)
{
    struct Case {
        const char* name;
        bool debug;
        int from_w, from_h;
        std::vector<int> widths;  // after each press
    };
    // Height always follows as width * 3 / 4. A plain run cycles 320, 512, 640, 800, 1024 and back
    // to 320. A debugging run skips 320 and 512 and wraps from 1024 to 640. A width not in the
    // cycle goes to 640.
    const Case cases[] = {
        {"plain", false, 320, 240, {512, 640, 800, 1024, 320}},
        {"debug", true, 640, 480, {800, 1024, 640, 800}},
        {"debug from 512 left by a plain run", true, 512, 384, {640}},
        {"unknown width", false, 700, 500, {640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        width = c.from_w;
        height = c.from_h;
        auto dialog = open(c.debug);
        if (c.from_w == 512) {  // set past the constructor, as a plain run left it
            width = 512;
            height = 384;
        }
        for (int expected : c.widths) {
            // A true answer means the dialog stays open after the press.
            EXPECT_TRUE(dialog->button(ScreenDialog::resolution_id));
            EXPECT_EQ(width, expected);
            EXPECT_EQ(height, expected * 3 / 4);
        }
    }
}

TEST_F(ScreenDialogTest, debug_raises_a_small_run_screen_at_once)
{
    width = 320;
    height = 240;
    auto plain = open(false);
    EXPECT_EQ(width, 320);
    // Only the debugging dialog raises a 320x240 screen, and it does so in its constructor, before
    // any button press.
    auto debug = open(true);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(ScreenDialogTest, buttons_change_the_settings_in_place_and_cancel_keeps_them)
{
    add_players(1, 1);
    auto dialog = open(false);
    EXPECT_EQ(viewports()[0], (Rect{0, 0, 639, 479}));
    players.at(0)->zoom = 3.0f;
    EXPECT_TRUE(dialog->button(ScreenDialog::msg_id));
    EXPECT_TRUE(msg);
    EXPECT_EQ(viewports()[0], (Rect{0, 64, 639, 415}));
    // The MSG press laid the player out again, which undid the zoom set just before it.
    EXPECT_EQ(players.at(0)->zoom, 1.0f);
    EXPECT_TRUE(dialog->button(ScreenDialog::render_id));
    EXPECT_EQ(hardware, 1);
    EXPECT_TRUE(dialog->button(ScreenDialog::fps_id));
    EXPECT_TRUE(fps);
    EXPECT_TRUE(dialog->button(ScreenDialog::resolution_id));
    // The resolution press lays out again at 800x600: 600 - 64 = 536 rows, so h is 535.
    EXPECT_EQ(viewports()[0], (Rect{0, 64, 799, 535}));
    // An id with no button behind it still answers true and leaves the dialog open.
    EXPECT_TRUE(dialog->button(99));
    // Cancel closes the dialog, yet width and hardware below keep the values the presses gave
    // them.
    EXPECT_FALSE(dialog->button(ScreenDialog::cancel_id));
    dialog.reset();
    EXPECT_EQ(width, 800);
    EXPECT_EQ(hardware, 1);
}

TEST_F(ScreenDialogTest, clicks_on_a_preview_step_its_zoom_between_the_ends)
{
    // Zoom steps by 0.125 up to 2.0 and by 0.5 above it, with 8.0 as the top and 0.125 as the
    // bottom. At an end, the function returns its input, which stops the loops below. Upward there
    // are 8 steps to 2.0 and 12 to 8.0, so 21 values counting the starting 1.0. Downward there are
    // 7 steps to 0.125, so 8 values.
    EXPECT_EQ(zoom_in(1.0f), 1.125f);
    EXPECT_EQ(zoom_out(1.0f), 0.875f);
    std::vector<float> up = {1.0f};
    while (zoom_in(up.back()) != up.back()) up.push_back(zoom_in(up.back()));
    EXPECT_EQ(up.size(), 8u + 12u + 1u);  // 1.125 ... 2.0, 2.5 ... 8.0
    EXPECT_EQ(up.back(), 8.0f);
    std::vector<float> down = {1.0f};
    while (zoom_out(down.back()) != down.back()) down.push_back(zoom_out(down.back()));
    EXPECT_EQ(down.size(), 8u);
    EXPECT_EQ(down.back(), 0.125f);
    EXPECT_EQ(zoom_out(8.0f), 7.5f);
    EXPECT_EQ(zoom_out(2.5f), 2.0f);
    EXPECT_EQ(zoom_out(2.0f), 1.875f);

    // Through the dialog: the first of two players, left then right clicks.
    add_players(2, 2);
    auto dialog = open(false);
    SDL_Rect first = dialog->preview_rect(*players.at(0));
    // Previews are the viewports scaled by 170/640 and shifted right by 140, so the first player's
    // 319-wide viewport gives a preview 84 wide.
    EXPECT_EQ(first.x, 140);
    EXPECT_EQ(first.w, 319 * 170 / 640);
    int mx = first.x + first.w / 2, my = first.y + first.h / 2;
    // Each click is a step with the buttons up followed by a step with the button down at the same
    // point.
    test::run_step(*dialog, mouse, mx, my, 0, screen);
    test::run_step(*dialog, mouse, mx, my, mouse_left, screen);
    EXPECT_EQ(players.at(0)->zoom, 1.125f);
    EXPECT_EQ(players.at(1)->zoom, 1.0f);
    test::run_step(*dialog, mouse, mx, my, 0, screen);
    test::run_step(*dialog, mouse, mx, my, mouse_right, screen);
    test::run_step(*dialog, mouse, mx, my, 0, screen);
    // Two right clicks from 1.125 step down twice: 1.125 to 1.0, then 1.0 to 0.875.
    test::run_step(*dialog, mouse, mx, my, mouse_right, screen);
    EXPECT_EQ(players.at(0)->zoom, 0.875f);
}

TEST_F(ScreenDialogTest, unmarking_a_player_in_the_list_lays_out_again)
{
    add_players(2, 2);
    auto dialog = open(false);
    players.at(1)->zoom = 2.0f;
    test::run_step(*dialog, mouse, 0, 0, 0, screen);
    // Middle of the player list's first line, which starts at y 50.
    int line_y = 50 + font_height() / 2;
    test::run_step(*dialog, mouse, 20, line_y, 0, screen);
    test::run_step(*dialog, mouse, 20, line_y, mouse_left, screen);
    EXPECT_FALSE(dialog->player_list->is_marked_at(0));
    // With the first player unmarked, the second has the whole screen, and the new layout reset
    // its zoom of 2.
    EXPECT_EQ(viewports(), (std::vector<Rect>{{0, 0, 0, 0}, {0, 0, 639, 479}}));
    EXPECT_EQ(players.at(1)->zoom, 1.0f);
}

}  // namespace
}  // namespace qrv2
