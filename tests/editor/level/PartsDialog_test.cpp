#include "editor/level/PartsDialog.h"

#include "editor/shell/BitmapDialog.h"
#include "foundation/drawing.h"
#include "tests/editor/level/object_view_fixture.h"
#include "tests/support/surface_pixels.h"

#include <algorithm>
#include <vector>

namespace qrv2::test {
namespace {

class PartsDialogTest : public ObjectViewTest {
public:
    void SetUp() override
    {
        ObjectViewTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            Tile* picture = coloured_tile(16, 16, 0x00FF00);
            app->game->tile_banks[0].append(picture);
            add_frame(*type, picture, 2, 3);
        }
    }
    // Runs the dialog at (100, 50) with zoom 4: act first, then buttons,
    // then the answers to what they open.
    void run(std::vector<std::string> buttons, std::function<bool(PartsDialog&)> act = {},
             std::vector<DialogAnswer> then = {})
    {
        std::vector<DialogAnswer> answers{DialogAnswer("", {}, buttons, [&](Dialog& d) {
            return !act || act(static_cast<PartsDialog&>(d));
        })};
        answers.insert(answers.end(), then.begin(), then.end());
        ScriptedRunner runner(mouse, answers);
        PartsDialog dialog(100, 50, 512, 384, type, 4, font);
        dialog.run();
    }
    // Presses the buttons of labels in turn, then reads the dialog.
    std::function<bool(PartsDialog&)> pressing(std::vector<std::string> labels,
                                               std::function<void(PartsDialog&)> read = {})
    {
        return [this, labels, read](PartsDialog& d) {
            for (const std::string& label : labels)
                if (!press_label(d, label)) return false;
            if (read) read(d);
            return true;
        };
    }
    // The steppers share labels: "<" and ">" are told apart by their row.
    bool press_label(PartsDialog& d, const std::string& label)
    {
        const size_t space = label.find(' ');
        if (space == std::string::npos) return press_button(d, label);
        const std::string text = label.substr(0, space);
        const int row = std::stoi(label.substr(space + 1));
        for (auto* node = d.buttons.first(); node; node = node->next()) {
            const Button& b = *node->item();
            if (text == b.label && b.y == row)
                return press_in(d, b.x + b.width / 2, b.y + b.height / 2);
        }
        ADD_FAILURE() << "no button " << label;
        return true;
    }
};

TEST_F(PartsDialogTest, the_steppers_stop_at_their_bounds)
{
    struct Case {
        const char* name;
        std::vector<std::string> labels;
        int count, selected, parent, la, lb;
    };
    auto times = [](int n, const char* label) { return std::vector<std::string>(size_t(n), label); };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // The root's parent is -1, which no stepper changes.
        {"+ up to 16 parts", times(20, "+"), 16, 0, -1, 0, 0},
        {"- keeps one part", times(3, "-"), 1, 0, -1, 0, 0},
        {"selection within the parts", join(times(3, "+"), times(5, "> 120")), 4, 3, 0, 0, 0},
        {"selection not below 0", times(2, "< 120"), 1, 0, -1, 0, 0},
        {"parent below the count", join(join(times(2, "+"), {"> 120"}), times(4, "> 160")), 3, 1,
         2, 0, 0},
        {"links up to 15", join(times(18, "> 180"), times(20, "> 200")), 1, 0, -1, 15, 15},
        {"links and parent not below 0", {"+", "> 120", "< 160", "< 180", "< 200"}, 2, 1, 0, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int seen[5] = {};
        run({"CANCEL"}, pressing(c.labels, [&](PartsDialog& d) {
                const int s = d.selected_part;
                int values[5] = {d.part_count, s, d.parent[s], d.link_a[s], d.link_b[s]};
                std::copy(values, values + 5, seen);
            }));
        EXPECT_EQ(seen[0], c.count);
        EXPECT_EQ(seen[1], c.selected);
        EXPECT_EQ(seen[2], c.parent);
        EXPECT_EQ(seen[3], c.la);
        EXPECT_EQ(seen[4], c.lb);
    }
}

TEST_F(PartsDialogTest, accept_writes_the_dialogs_arrays_and_cancel_or_f12_nothing)
{
    const std::string before = record();
    // Part 1 hangs on part 0 by its hot spots 1 and 2, shows slot 1 and is
    // drawn at precedence 7.
    for (std::vector<std::string> close : {std::vector<std::string>{"CANCEL"}, {}}) {
        run(close, pressing({"+", "> 120", "> 180", "> 200", "> 200"}));
        EXPECT_EQ(record(), before);
    }
    run({"ACCEPT"}, [&](PartsDialog& d) {
        if (!pressing({"+", "> 120", "> 180", "> 200", "> 200"})(d)) return false;
        d.bitmap[1] = 1;
        // The precedence entry at "PREC:".
        return press_in(d, 12, 226);
    }, {DialogAnswer("Enter precedence:", retyped("7"))});
    EXPECT_EQ(type->part_count, 2);
    EXPECT_EQ(type->parents, (std::vector<int>{-1, 0}));
    EXPECT_EQ(type->parent_hot_spots, (std::vector<int>{0, 1}));
    EXPECT_EQ(type->own_hot_spots, (std::vector<int>{0, 2}));
    EXPECT_EQ(type->initial_frames[1], 1);
    EXPECT_EQ(type->precedences[1], 7);
}

TEST_F(PartsDialogTest, a_new_part_takes_the_defaults_also_after_a_removed_one)
{
    int added[5] = {-9, -9, -9, -9, -9};
    run({"CANCEL"}, [&](PartsDialog& d) {
        if (!pressing({"+", "> 120", "> 180", "> 200", "> 160"})(d)) return false;
        d.precedence[1] = 9;
        d.bitmap[1] = 1;
        if (!pressing({"-", "+"})(d)) return false;
        int values[5] = {d.bitmap[1], d.parent[1], d.link_a[1], d.link_b[1], d.precedence[1]};
        std::copy(values, values + 5, added);
        return true;
    });
    for (int value : added) EXPECT_EQ(value, 0);
}

TEST_F(PartsDialogTest, tile_takes_none_and_keeps_the_slot_on_cancel)
{
    struct Case {
        const char* chooser_button;
        int bitmap;
    };
    for (const Case& c : {Case{"NONE", -1}, Case{"CANCEL", 1}}) {
        SCOPED_TRACE(c.chooser_button);
        int bitmap = -9;
        run({"CANCEL"}, [&](PartsDialog& d) {
            d.bitmap[0] = 1;
            if (!press_button(d, "TILE")) return false;
            bitmap = d.bitmap[0];
            return true;
        }, {DialogAnswer("", {}, {c.chooser_button})});
        EXPECT_EQ(bitmap, c.bitmap);
    }
}

TEST_F(PartsDialogTest, parts_are_drawn_by_ascending_precedence_in_part_order)
{
    std::vector<int> order;
    run({"CANCEL"}, [&](PartsDialog& d) {
        if (!pressing({"+", "+"})(d)) return false;
        const int precedences[] = {5, 1, 5};
        std::copy(precedences, precedences + 3, d.precedence);
        int drawn[PartsDialog::max_parts];
        order.assign(drawn, drawn + d.drawing_order(drawn));
        return true;
    });
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
}

TEST_F(PartsDialogTest, one_part_has_its_cross_at_the_preview_origin)
{
    // Hot spot 0 of slot 0 is (2, 3); at zoom 4 the origin lies 16 * 4 + 96
    // plus 2 * 4 from the left, 24 plus 3 * 4 from the top.
    const int ox = 16 * 4 + 96 + 2 * 4, oy = 24 + 3 * 4;
    clock.script = [](int) { return Uint32(1024); };  // the pulse at its start
    for (bool bitmaps : {false, true}) {
        SCOPED_TRACE(bitmaps ? "bitmaps" : "outlines");
        SurfacePtr shown(SDL_CreateRGBSurface(0, 512, 384, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        run({"CANCEL"}, [&](PartsDialog& d) {
            if (bitmaps && !press_button(d, "VIEW")) return false;
            run_step(d, mouse, 0, 0, 0, screen);
            EXPECT_EQ(d.preview_origin_x, ox);
            EXPECT_EQ(d.preview_origin_y, oy);
            d.draw_content(shown.get(), 0, 0, 512, 384);
            return true;
        });
        auto colour = [&](int px, int py) { return get_pixel(shown.get(), px, py) & 0xFFFFFF; };
        // The selected part's cross is red, and so is its outline; the
        // bitmap sits with its hot spot on the origin.
        for (auto [dx, dy] : {std::pair{0, 0}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}})
            EXPECT_EQ(colour(ox + dx, oy + dy), 0xFF0000u);
        EXPECT_EQ(colour(ox - 8, oy - 12 + 20), bitmaps ? 0x00FF00u : 0xFF0000u);
        EXPECT_EQ(colour(ox - 8 + 20, oy - 12 + 20), bitmaps ? 0x00FF00u : 0u);
        EXPECT_EQ(colour(ox - 9, oy - 12 + 20), 0u);
    }
}

// The selected part's shade is g * 100 / 256 of g = (ms / 2) mod 512,
// folded at 256: at 20 ms 3 percent, at 600 ms 82, at 1000 ms 4, at
// every step, not on a coarser grid. Another part stays as it is.
TEST_F(PartsDialogTest, the_selected_part_pulses_towards_white)
{
    struct Case {
        Uint32 ms;
        int shade;  // percent, of the selected part
    };
    const Case cases[] = {{0, 0},     {512, 100}, {1024 + 512, 100}, {2048, 0},
                          {20, 3},    {600, 82},  {1000, 4},         {1024 + 20, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        clock.script = [&c](int) { return c.ms; };
        SurfacePtr shown(SDL_CreateRGBSurface(0, 512, 384, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        int at[2][2] = {};
        run({"CANCEL"}, [&](PartsDialog& d) {
            if (!pressing({"VIEW", "+", "> 120", "> 180"})(d)) return false;
            // Part 1 hangs 20 pixels right of part 0 by slot 0's hot spot 1.
            type->hot_spot_count[0] = 2;
            type->hot_spot_x[0][1] = 7;
            run_step(d, mouse, 0, 0, 0, screen);
            d.draw_content(shown.get(), 0, 0, 512, 384);
            d.part_position(0, &at[0][0], &at[0][1]);
            d.part_position(1, &at[1][0], &at[1][1]);
            return true;
        });
        EXPECT_EQ(at[1][0] - at[0][0], (7 - 2) * 4);
        // Part 1 covers part 0 from 20 pixels on.
        auto colour = [&](int p) {
            return get_pixel(shown.get(), at[p][0] - 8 + (p ? 50 : 2), at[p][1] - 12 + 2) &
                   0xFFFFFF;
        };
        // The picture as the tile draws itself in that shade.
        SurfacePtr reference(SDL_CreateRGBSurface(0, 64, 64, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        type->frame_tiles[0]->draw_shaded_rotated(0, 0, reference.get(), 4.0f, 0.0f, c.shade, 255,
                                                 255, 255, -1);
        const Uint32 expected = get_pixel(reference.get(), 30, 30) & 0xFFFFFF;
        EXPECT_EQ(colour(1), expected);
        EXPECT_EQ(colour(0), 0x00FF00u);
        // Each shade of the table has a picture of its own.
        const Uint32 red = expected >> 16;
        EXPECT_EQ(red == 0, c.shade == 0);
        EXPECT_EQ(red == 0xFF, c.shade == 100);
    }
}

// Each slot's picture is kept apart: a part on another slot shows its own
// tile, not the one drawn first.
TEST_F(PartsDialogTest, parts_on_different_slots_show_their_own_pictures)
{
    Tile* blue = coloured_tile(16, 16, 0x0000FF);
    app->game->tile_banks[0].append(blue);
    type->frame_tiles[1] = blue;
    // Part 1 hangs by slot 0's hot spot 1, 64 pixels right of part 0, so
    // the two pictures do not overlap.
    type->hot_spot_count[0] = 2;
    type->hot_spot_x[0][1] = 18;
    type->hot_spot_y[0][1] = 3;
    clock.script = [](int) { return Uint32(1024); };  // the pulse at its start
    SurfacePtr shown(SDL_CreateRGBSurface(0, 512, 384, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    int at[2][2] = {};
    run({"CANCEL"}, [&](PartsDialog& d) {
        if (!pressing({"VIEW", "+"})(d)) return false;
        d.bitmap[1] = 1;
        d.link_a[1] = 1;
        run_step(d, mouse, 0, 0, 0, screen);
        d.draw_content(shown.get(), 0, 0, 512, 384);
        for (int p = 0; p < 2; ++p) d.part_position(p, &at[p][0], &at[p][1]);
        return true;
    });
    EXPECT_EQ(at[1][0] - at[0][0], 64);
    // Each picture's corner lies 8, 12 up left of its cross; look inside,
    // off the cross.
    auto colour = [&](int p, int dx, int dy) {
        return get_pixel(shown.get(), at[p][0] - 8 + dx, at[p][1] - 12 + dy) & 0xFFFFFF;
    };
    for (auto [dx, dy] : {std::pair{2, 2}, {40, 50}, {61, 61}}) {
        SCOPED_TRACE(dx);
        EXPECT_EQ(colour(0, dx, dy), 0x00FF00u);
        EXPECT_EQ(colour(1, dx, dy), 0x0000FFu);
    }
}

// The dialog's loop draws only a dialog that asks for it. Over a pulse a
// pulsing picture asks at the very steps at which its picture changes (a
// second dialog, drawn at every step, shows which), which is nearly every
// step; outlines and empty slots ask for their first frame alone.
TEST_F(PartsDialogTest, frames_follow_the_changes_of_the_pulse)
{
    struct Case {
        const char* name;
        bool bitmaps;
        int bitmap;  // of the selected part
        bool pulses;
    };
    const Case cases[] = {{"a picture", true, 0, true},
                          {"an outline", false, 0, false},
                          {"no picture", true, -1, false}};
    const int steps = 1024 / 20 + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Uint32 now = 1000;
        clock.script = [&now](int) { return now; };
        std::vector<bool> asked, changed;
        run({"CANCEL"}, [&](PartsDialog& d) {
            PartsDialog every(d.x, d.y, d.w, d.h, type, 4, font);
            for (PartsDialog* p : {&d, &every}) {
                p->view_bitmaps = c.bitmaps;
                p->bitmap[0] = c.bitmap;
            }
            auto surface = [] {
                return SurfacePtr(SDL_CreateRGBSurface(0, 512, 384, 32, 0xFF0000, 0xFF00, 0xFF, 0));
            };
            SurfacePtr shown = surface(), picture = surface();
            std::vector<Uint32> last;
            for (int step = 0; step < steps; ++step, now += 20) {
                mouse.sample(0, 0, 0);
                d.cycle(d.x, d.y);
                every.cycle(every.x, every.y);
                asked.push_back(d.needs_drawing());
                if (asked.back()) d.draw(shown.get(), 0, 0, 512, 384);
                every.mark_dirty();
                every.draw(picture.get(), 0, 0, 512, 384);
                const std::vector<Uint32> pixels = surface_pixels(picture.get());
                changed.push_back(pixels != last);
                last = pixels;
            }
            return true;
        });
        EXPECT_EQ(asked, changed);
        const long frames = std::count(asked.begin(), asked.end(), true);
        if (c.pulses) {
            EXPECT_GT(frames, steps / 2);
        } else {
            EXPECT_EQ(frames, 1);
        }
    }
}

TEST_F(PartsDialogTest, parts_on_empty_or_missing_slots_measure_and_draw_nothing)
{
    type->frame_tiles[1] = nullptr;
    SurfacePtr shown(SDL_CreateRGBSurface(0, 512, 384, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    run({"CANCEL"}, [&](PartsDialog& d) {
        if (!pressing({"VIEW", "+", "+", "+"})(d)) return false;
        d.bitmap[0] = -1;  // the root's outline and origin use slot 0
        d.bitmap[1] = 1;   // no tile
        d.bitmap[2] = 5;   // past the slots
        d.bitmap[3] = 1;
        d.link_a[3] = 3;   // hot spots the slots lack count as 0, 0
        d.link_b[3] = 9;
        d.parent[2] = 1;
        run_step(d, mouse, 0, 0, 0, screen);
        EXPECT_EQ(d.preview_origin_x, 16 * 4 + 96 + 2 * 4);
        EXPECT_EQ(d.preview_width, 16 * 4 - 2 * 4 + 32 * 4 + 2 * 4);
        d.draw_content(shown.get(), 0, 0, 512, 384);
        // An empty slot keeps its hot spots, as in the game; a slot of -1 or
        // past the slots, and hot spots a slot lacks, count as 0, 0.
        const std::pair<int, int> expected[] = {{-8, -12}, {0, 0}, {0, 0}};
        for (int p = 1; p < 4; ++p) {
            SCOPED_TRACE(p);
            int px = 0, py = 0;
            d.part_position(p, &px, &py);
            EXPECT_EQ(px - d.preview_origin_x, expected[p - 1].first);
            EXPECT_EQ(py - d.preview_origin_y, expected[p - 1].second);
        }
        return true;
    });
}

}  // namespace
}  // namespace qrv2::test
