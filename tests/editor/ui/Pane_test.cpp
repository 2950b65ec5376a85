/*
 * Checks the base Pane through Canvas, a subclass whose content size and fill colour the test sets
 * and whose button hook records pressed ids. The tests cover when scroll bars appear, the size and
 * position of a bar's thumb, dragging and paging, hover and press handling against the shared
 * mouse state, message boxes opened from a button, hidden buttons, focus cleanup and a cache that
 * cannot be made. They also check that draw_filled matches draw over black, and how place_at_mouse
 * clamps a box. Each test draws first so the pane has its view and bar geometry, then samples the
 * mouse and calls cycle.
 */
#include "editor/ui/Pane.h"

#include "editor/ui/MessageDialog.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "tests/editor/ui/ui_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

constexpr Uint32 content_colour = 0x123456;
constexpr Uint32 backdrop = 0x00AA00;

// A pane of a given content size, filled with one colour, whose buttons
// report their ids.
class Canvas : public Pane {
public:
    Canvas(int x, int y, int w, int h, int cw, int ch, TTF_Font* font)
        : Pane(x, y, w, h, font), cw(cw), ch(ch)
    {
    }
    // A positive cw overrides the size; 0 falls back to the base measure, which the hidden-buttons
    // test shows is the extent of the visible buttons.
    void content_size(int* width, int* height) override
    {
        if (cw > 0) {
            *width = cw;
            *height = ch;
        } else {
            Pane::content_size(width, height);
        }
    }
    void draw_content(SDL_Surface* surface, int ox, int oy, int width, int height) override
    {
        // Fills the whole surface handed in before the base class draws its buttons on top; paints
        // counts the repaints.
        if (cw > 0) SDL_FillRect(surface, nullptr, content_colour);
        Pane::draw_content(surface, ox, oy, width, height);
        ++paints;
    }
    bool button(int id) override
    {
        pressed.push_back(id);
        // Without a handler every press is answered true.
        return on_button ? on_button(id) : true;
    }

    int cw, ch;  // 0: the default size from the buttons
    int paints = 0;
    std::vector<int> pressed;
    std::function<bool(int)> on_button;
};

class PaneTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A 400 by 400 backdrop-filled target, so any pixel the pane did not touch reads backdrop.
        target.reset(create_surface(0, 400, 400, false));
        SDL_FillRect(target.get(), nullptr, backdrop);
    }
    Uint32 at(int px, int py) { return get_pixel(target.get(), px, py); }

    SurfacePtr target;
};

TEST_F(PaneTest, content_gets_scroll_bars_only_when_larger_than_the_pane)
{
    struct Case {
        const char* name;
        int cw, ch;
        bool bars;
        int view_right, view_bottom;
    };
    // The pane is 100 by 80. Content 101 wide or 81 tall overflows on one side, yet both bars
    // appear, each 12 thick, so the view shrinks to 88 by 68. Content of exactly the pane's size
    // fits with no bars.
    const Case cases[] = {
        {"exactly the pane's size fits", 100, 80, false, 100, 80},
        {"smaller fits", 30, 20, false, 30, 20},
        {"wider but not taller gets both bars", 101, 10, true, 88, 68},
        {"taller but not wider gets both bars", 10, 81, true, 88, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(target.get(), nullptr, backdrop);
        Canvas pane(0, 0, 100, 80, c.cw, c.ch, font);
        pane.draw(target.get(), 10, 20, 100, 80);
        EXPECT_EQ(pane.view_right, c.view_right);
        EXPECT_EQ(pane.view_bottom, c.view_bottom);
        // Right after draw, a pane without bars reports -1 for scroll_x and both bar positions;
        // after one cycle, scroll_x and scroll_y are 0 either way.
        EXPECT_EQ(pane.scroll_x, c.bars ? 0 : -1);
        EXPECT_EQ(pane.vbar_x, c.bars ? 88 : -1);
        EXPECT_EQ(pane.hbar_y, c.bars ? 68 : -1);
        if (c.bars) {
            // The dark bar beside the thumb's column; the corner stays.
            EXPECT_EQ(at(10 + 88, 20 + 30), 127u);
            // The square where the two bars meet is left unpainted.
            EXPECT_EQ(at(10 + 95, 20 + 75), backdrop);
        } else {
            // Only the content's own area is painted.
            EXPECT_EQ(at(10 + c.cw - 1, 20 + c.ch - 1), content_colour);
            EXPECT_EQ(at(10 + c.cw, 20 + c.ch - 1), backdrop);
        }
        EXPECT_EQ(at(10 + 5, 20 + 5), content_colour);
        ASSERT_TRUE(pane.cycle(10, 20));
        EXPECT_EQ(pane.scroll_x, 0);
        EXPECT_EQ(pane.scroll_y, 0);
    }
}

TEST_F(PaneTest, dragging_the_vertical_bar_scrolls_by_content_over_track_and_stops_at_the_end)
{
    // Content 1000 tall in a pane whose view is 200 tall, along a track of 198. The thumb is
    // trunc(198 * 200 / 1000) = 39 rows long, so rows 1 to 39 are thumb and row 40 is bar.
    Canvas pane(0, 0, 100, 212, 88, 1000, font);
    pane.draw(target.get(), 0, 0, 100, 212);
    EXPECT_EQ(pane.vbar_track, 198);
    // Thumb: 198 * 200 / 1000 = 39 pixels from y 1, inside the dark bar.
    EXPECT_EQ(at(92, 1), 255u);
    EXPECT_EQ(at(92, 39), 255u);
    EXPECT_EQ(at(92, 40), 127u);
    EXPECT_EQ(at(88, 20), 127u);
    EXPECT_EQ(at(87, 20), content_colour);

    // A sample with the button up comes first, so the next sample is a fresh press on the thumb.
    mouse.sample(94, 20, 0);
    mouse.sample(94, 20, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.scroll_y, 0) << "a press on the thumb without movement scrolls nothing";
    mouse.sample(94, 30, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    // A drag scrolls by the mouse movement times content over track, truncated: 10 * 1000 / 198 =
    // 50.5, giving 50.
    EXPECT_EQ(pane.scroll_y, 50);  // trunc(10 * 1000 / 198)
    EXPECT_TRUE(pane.is_dirty());

    // Leaving the band stops the drag; coming back resumes from there.
    mouse.sample(40, 100, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.scroll_y, 50);
    mouse.sample(94, 100, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.scroll_y, 50);
    // 90 * 1000 / 198 = 454.5, truncated to 454, added to 50 gives 504.
    mouse.sample(94, 190, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.scroll_y, 504);  // + trunc(90 * 1000 / 198)
    // Re-entering at y 10 and dragging 90 rows would add another 454, reaching 958, but scrolling
    // stops at 1000 - 200 = 800.
    mouse.sample(40, 10, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    mouse.sample(94, 10, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    mouse.sample(94, 100, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.scroll_y, 800) << "1000 - 200 visible";

    SDL_FillRect(target.get(), nullptr, backdrop);
    pane.draw(target.get(), 0, 0, 100, 212);
    EXPECT_EQ(pane.view_bottom, 1000);
    // At 800 the thumb starts at 1 + trunc(198 * 800 / 1000) = 159, so row 158 is still bar.
    EXPECT_EQ(at(92, 158), 127u);  // thumb from trunc(198 * 0.8) + 1 = 159
    EXPECT_EQ(at(92, 159), 255u);
}

TEST_F(PaneTest, the_horizontal_bar_and_its_thumb_follow_the_content_width)
{
    Canvas pane(0, 0, 212, 100, 1000, 50, font);
    pane.draw(target.get(), 0, 0, 212, 100);
    // The same geometry turned on its side: the thumb covers columns 1 to 39 of a 198-pixel track.
    EXPECT_EQ(pane.hbar_track, 198);
    EXPECT_EQ(at(1, 92), 255u);
    EXPECT_EQ(at(39, 92), 255u);
    EXPECT_EQ(at(40, 92), 127u);
    mouse.sample(30, 94, 0);
    mouse.sample(30, 94, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    // Dragging left from offset 0 cannot go below 0.
    mouse.sample(10, 94, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.scroll_x, 0) << "held at the start";
    mouse.sample(50, 94, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.scroll_x, 202);  // trunc(40 * 1000 / 198)
}

// Content 1000 long in a pane that shows 200 of it along a track of 198:
// the thumb is 39 long and starts at 1 + trunc(198 * offset / 1000).
TEST_F(PaneTest, a_press_on_the_track_beside_the_thumb_scrolls_a_page_towards_it)
{
    struct Case {
        const char* name;
        bool vertical;
        int offset;  // before the press
        int at;      // along the bar, from the pane's edge
        int scrolled;
    };
    // A press beside the thumb pages by the 200 visible rows toward the press, held within 0 to
    // 800. From offset 400 the thumb starts at 1 + 79 = 80, so y 20 is above it and the result is
    // 200. From 700 the thumb starts at 139, and paging from below it would reach 900, held at
    // 800. From 100 the thumb starts at 20, so y 5 is above and 100 - 200 is held at 0.
    const Case cases[] = {
        {"below the thumb", true, 0, 100, 200},
        {"above the thumb", true, 400, 20, 200},
        {"below the thumb near the end stops at the end", true, 700, 190, 800},
        {"above the thumb near the start stops at the start", true, 100, 5, 0},
        {"on the thumb moves nothing", true, 400, 100, 400},
        {"right of the thumb", false, 0, 150, 200},
        {"left of the thumb", false, 600, 30, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = c.vertical ? 100 : 212, h = c.vertical ? 212 : 100;
        Canvas pane(0, 0, w, h, c.vertical ? 88 : 1000, c.vertical ? 1000 : 88, font);
        pane.draw(target.get(), 0, 0, w, h);
        (c.vertical ? pane.scroll_y : pane.scroll_x) = c.offset;
        const int mx = c.vertical ? 94 : c.at, my = c.vertical ? c.at : 94;
        mouse.sample(mx, my, 0);
        mouse.sample(mx, my, SDL_BUTTON_LMASK);
        pane.cycle(0, 0);
        EXPECT_EQ(c.vertical ? pane.scroll_y : pane.scroll_x, c.scrolled);
        EXPECT_EQ(c.vertical ? pane.scroll_x : pane.scroll_y, 0);
        // Held there, it pages no further.
        mouse.sample(mx, my, SDL_BUTTON_LMASK);
        pane.cycle(0, 0);
        EXPECT_EQ(c.vertical ? pane.scroll_y : pane.scroll_x, c.scrolled);
    }
}

TEST_F(PaneTest, a_pane_whose_content_fits_again_does_not_page_where_its_bar_was)
{
    Canvas pane(0, 0, 100, 212, 88, 1000, font);
    pane.draw(target.get(), 0, 0, 100, 212);
    // With 100 rows of content the second draw removes the bars, so a press where the bar was
    // neither scrolls nor is used up.
    pane.ch = 100;
    pane.draw(target.get(), 0, 0, 100, 212);
    mouse.sample(94, 100, 0);
    mouse.sample(94, 100, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.scroll_y, 0);
    EXPECT_TRUE(is_fresh_press(mouse_left)) << "the press is still the content's";
}

TEST_F(PaneTest, a_press_that_pages_is_no_press_for_what_lies_under_the_bar)
{
    // A button on the last visible row, which the bar's top row borders:
    // a press there is over both.
    Canvas pane(0, 0, 212, 100, 1000, 88, font);
    pane.add_button(150, 80, 20, 12, "under", 7);
    pane.draw(target.get(), 0, 0, 212, 100);
    mouse.sample(155, 88, 0);
    mouse.sample(155, 88, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    // The bar wins: it pages right by 200 and uses up the press, so the button sees no click.
    EXPECT_EQ(pane.scroll_x, 200);
    EXPECT_FALSE(is_fresh_press(mouse_left));
    EXPECT_TRUE(pane.pressed.empty());
}

TEST_F(PaneTest, a_held_press_clicks_one_button_once)
{
    Canvas pane(0, 0, 200, 100, 0, 0, font);
    pane.add_button(10, 10, 50, 12, "A", 1);
    pane.add_button(70, 10, 50, 12, "B", 2);
    pane.draw(target.get(), 0, 0, 200, 100);

    mouse.sample(20, 15, 0);
    pane.cycle(0, 0);
    // Only the fresh press clicks. Holding the button and then sliding onto B neither repeats A
    // nor clicks B, and the click gives the pane focus.
    for (int i = 0; i < 3; ++i) {
        mouse.sample(20, 15, SDL_BUTTON_LMASK);
        pane.cycle(0, 0);
    }
    mouse.sample(80, 15, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_EQ(pane.pressed, std::vector<int>{1});
    EXPECT_EQ(focused_pane, &pane);

    // The press is consumed: a second pane under the mouse in the same step
    // does not see it.
    mouse.sample(80, 15, 0);
    pane.cycle(0, 0);
    mouse.sample(80, 15, SDL_BUTTON_LMASK);
    Canvas below(0, 0, 200, 100, 0, 0, font);
    below.add_button(0, 0, 200, 100, "all", 9);
    below.draw(target.get(), 0, 0, 200, 100);
    // With the button set down, the next cycle is a fresh press on B. Once pane has clicked B the
    // press is used up, so below records nothing at the same point.
    current_mouse.buttons = SDL_BUTTON_LMASK;  // built after the poll, as a sibling would be
    pane.cycle(0, 0);
    below.cycle(0, 0);
    EXPECT_EQ(pane.pressed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(below.pressed.empty());
}

TEST_F(PaneTest, after_a_button_ran_a_dialog_no_later_pane_sees_a_fresh_press)
{
    // The message box is answered by its button, or closed with F12 right
    // after a press on its face that no button took.
    auto press_on_face = [this](Dialog& dialog) {
        // Presses on the dialog's face two pixels inside its corner, where no button is.
        run_step(dialog, mouse, dialog.x + 2, dialog.y + 2, 0, target.get());
        run_step(dialog, mouse, dialog.x + 2, dialog.y + 2, SDL_BUTTON_LMASK, target.get());
        return true;
    };
    const std::vector<DialogAnswer> answers = {{"Saved", {}, {"Accept"}},
                                               {"Saved", {}, {}, press_on_face}};
    for (const DialogAnswer& answer : answers) {
        SCOPED_TRACE(answer.press.empty() ? "F12" : "Accept");
        Canvas pane(0, 0, 200, 100, 0, 0, font);
        pane.add_button(10, 10, 50, 12, "Open", 1);
        pane.on_button = [&](int) {
            pane.message_box("Saved");
            return true;
        };
        Canvas below(0, 0, 800, 600, 0, 0, font);
        below.add_button(0, 0, 800, 600, "everywhere", 9);
        pane.draw(target.get(), 0, 0, 200, 100);
        below.draw(nullptr, 0, 0, 800, 600);

        ScriptedRunner runner(mouse, {answer});
        mouse.sample(20, 15, 0);
        mouse.sample(20, 15, SDL_BUTTON_LMASK);
        // Once the dialog has closed, the press that opened it is no longer fresh, so below's
        // cycle presses nothing.
        EXPECT_TRUE(pane.cycle(0, 0));
        EXPECT_FALSE(is_fresh_press(mouse_left));
        below.cycle(0, 0);
        EXPECT_TRUE(below.pressed.empty());
        ASSERT_EQ(runner.seen.size(), 1u) << "one click opened one dialog";
        // The message box sits at the mouse, as wide as its text plus 40.
        const SeenDialog& box = runner.seen[0];
        int box_w = text_width("Saved", font) + 40;
        EXPECT_EQ(box.rect.w, box_w);
        EXPECT_EQ(box.rect.h, 50);
        // The box is centred on the mouse's x and held at 0 on the left; its top edge is at the
        // mouse's y.
        EXPECT_EQ(box.rect.x, std::max(0, 20 - box_w / 2));
        EXPECT_EQ(box.rect.y, 15);
        EXPECT_EQ(box.labels, (std::vector<std::string>{"Accept", "Cancel"}));
    }
}

// A text wider than the screen (a peer's words, say) is cut with a mark, so
// that its box, as wide as the text and a margin, stays on the screen.
TEST_F(PaneTest, a_message_too_wide_for_the_screen_is_cut_to_fit_it)
{
    const std::string text(200, 'm');
    // 200 'm's are wider than 760, so the text is cut to fit 760, which keeps a box of text width
    // plus 40 within the 800-pixel screen.
    const std::string shown = cut_to_width(text.c_str(), font, 800 - 40);
    ASSERT_LT(shown.size(), text.size());
    Canvas pane(0, 0, 200, 100, 0, 0, font);
    mouse.sample(700, 300, 0);
    ScriptedRunner runner(mouse, {{shown, {}, {"Accept"}}});
    pane.message_box(text.c_str());
    ASSERT_EQ(runner.seen.size(), 1u);
    const SDL_Rect& box = runner.seen[0].rect;
    EXPECT_GE(box.x, 0);
    EXPECT_LE(box.x + box.w, 800);
    EXPECT_EQ(box.w, text_width(shown.c_str(), font) + 40);
}

TEST_F(PaneTest, invisible_buttons_are_neither_drawn_measured_nor_pressed)
{
    Canvas pane(0, 0, 300, 100, 0, 0, font);
    pane.add_button(0, 0, 40, 12, "shown", 1);
    // Both hidden buttons share id 2, so hide_buttons(2) hides both. Content is measured from the
    // shown button only: 40 by 12.
    pane.add_button(100, 50, 40, 12, "hidden", 2);
    pane.add_button(10, 20, 40, 12, "hidden", 2);
    pane.hide_buttons(2);
    int cw = 0, ch = 0;
    pane.content_size(&cw, &ch);
    EXPECT_EQ(cw, 40);
    EXPECT_EQ(ch, 12);

    pane.draw(target.get(), 0, 0, 300, 100);
    EXPECT_EQ(at(1, 1), 207u) << "the shown button's face";
    // The content is 40 by 12, so only that area is painted, and the hidden button at (10,20) is
    // neither drawn nor pressed.
    EXPECT_EQ(at(11, 21), backdrop) << "outside the content, nothing drawn";
    mouse.sample(15, 25, 0);
    pane.cycle(0, 0);
    mouse.sample(15, 25, SDL_BUTTON_LMASK);
    pane.cycle(0, 0);
    EXPECT_TRUE(pane.pressed.empty());

    pane.show_buttons(2);
    pane.content_size(&cw, &ch);
    // Showing them again, the button at (100,50), 40 by 12, stretches the content to 140 by 62.
    EXPECT_EQ(cw, 140);
    EXPECT_EQ(ch, 62);
}

TEST_F(PaneTest, hover_follows_the_mouse_and_marks_the_pane_dirty)
{
    Canvas pane(0, 0, 200, 100, 0, 0, font);
    Button* b = pane.add_button(10, 10, 50, 12, "A", 1);
    pane.draw(target.get(), 0, 0, 200, 100);
    EXPECT_EQ(at(10, 10), 127u);
    mouse.sample(20, 15, 0);
    pane.cycle(0, 0);
    EXPECT_TRUE(b->hover);
    EXPECT_TRUE(pane.is_dirty());
    pane.draw(target.get(), 0, 0, 200, 100);
    // A hovered button's outline turns white, and draw clears the dirty mark.
    EXPECT_EQ(at(10, 10), 0xFFFFFFu) << "highlighted outline";
    EXPECT_FALSE(pane.is_dirty());
    mouse.sample(20, 15, 0);
    pane.cycle(0, 0);
    // The pane is marked dirty only when hover changes.
    EXPECT_FALSE(pane.is_dirty()) << "no change, no repaint";
    mouse.sample(100, 50, 0);
    pane.cycle(0, 0);
    EXPECT_FALSE(b->hover);
    EXPECT_TRUE(pane.is_dirty());

    // Straight from the button to a point off the pane.
    mouse.sample(20, 15, 0);
    pane.cycle(0, 0);
    pane.draw(target.get(), 0, 0, 200, 100);
    ASSERT_TRUE(b->hover);
    // Moving straight off the pane still clears the hover.
    mouse.sample(300, 300, 0);
    pane.cycle(0, 0);
    EXPECT_FALSE(b->hover);
    EXPECT_TRUE(pane.is_dirty());
}

TEST_F(PaneTest, building_a_pane_makes_a_held_press_fresh_at_the_next_sample)
{
    mouse.sample(20, 15, SDL_BUTTON_LMASK);
    mouse.sample(20, 15, SDL_BUTTON_LMASK);
    EXPECT_FALSE(is_fresh_press(mouse_left));
    Canvas pane(0, 0, 10, 10, 0, 0, font);
    // Building the pane sets no fresh press in the current step; the press only counts as fresh at
    // the next sample.
    EXPECT_FALSE(is_fresh_press(mouse_left)) << "not pressed again in this step";
    mouse.sample(20, 15, SDL_BUTTON_LMASK);
    EXPECT_TRUE(is_fresh_press(mouse_left));
}

TEST_F(PaneTest, a_destroyed_pane_is_no_longer_focused)
{
    auto pane = std::make_unique<Canvas>(0, 0, 100, 100, 0, 0, font);
    // A press on the pane in its cycle gives it focus.
    mouse.sample(5, 5, SDL_BUTTON_LMASK);
    pane->cycle(0, 0);
    EXPECT_EQ(focused_pane, pane.get());
    pane.reset();
    // Destroying the focused pane clears focused_pane.
    EXPECT_EQ(focused_pane, nullptr);
}

TEST_F(PaneTest, a_cache_that_cannot_be_made_draws_nothing)
{
    // A 20000-wide cache cannot be made, so draw paints nothing, leaves cache null, and cycle
    // still answers true.
    Canvas pane(0, 0, 20000, 10, 20000, 10, font);
    pane.draw(target.get(), 0, 0, 20000, 10);
    EXPECT_EQ(pane.cache, nullptr);
    EXPECT_EQ(at(0, 0), backdrop);
    EXPECT_TRUE(pane.cycle(0, 0));
}

// draw_filled over any backdrop gives what draw gives over a black one:
// content beside the pane, the gaps around the bars and a pane without a
// cache are filled, nothing outside the rectangle is touched.
TEST_F(PaneTest, a_filled_draw_over_any_backdrop_equals_a_draw_over_black)
{
    struct Case {
        const char* name;
        int w, h, cw, ch;
    } cases[] = {
        {"content smaller than the pane", 100, 80, 40, 30},
        {"content of the pane's size", 100, 80, 100, 80},
        {"content wider: both bars", 100, 80, 300, 30},
        {"content larger both ways", 100, 80, 300, 300},
        {"a pane too small for its bars", 10, 10, 300, 300},
        {"a cache that cannot be made", 20000, 10, 20000, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas plain(0, 0, c.w, c.h, c.cw, c.ch, font), filled(0, 0, c.w, c.h, c.cw, c.ch, font);
        SurfacePtr expected(create_surface(0, 400, 400, false));
        SDL_FillRect(expected.get(), nullptr, backdrop);
        // The expected image is a black rectangle, clipped to the 400 by 400 surface at offset
        // (20,30), with a plain draw on top; the filled draw over backdrop must match it pixel for
        // pixel.
        SDL_Rect area{20, 30, Uint16(std::min(c.w, 380)), Uint16(std::min(c.h, 370))};
        SDL_FillRect(expected.get(), &area, 0);
        plain.draw(expected.get(), 20, 30, c.w, c.h);
        SDL_FillRect(target.get(), nullptr, backdrop);
        filled.draw_filled(target.get(), 20, 30, c.w, c.h, 0);
        for (int py = 0; py < 400; ++py)
            for (int px = 0; px < 400; ++px)
                ASSERT_EQ(at(px, py), get_pixel(expected.get(), px, py)) << px << "," << py;
    }
}

TEST_F(PaneTest, place_at_mouse_centres_the_top_edge_and_keeps_the_box_on_the_screen)
{
    struct Case {
        const char* name;
        int mouse_x, mouse_y, w, h;
        int x, y;
    };
    // The box's top edge is centred on the mouse: 400 - 200/2 = 300, and 201/2 truncates to 100,
    // giving 300 again. It is then held inside 800 by 600: 800 - 200 = 600 and 600 - 60 = 540.
    // Negative positions become 0, as does any box larger than the screen.
    const Case cases[] = {
        {"free", 400, 300, 200, 60, 300, 300},
        {"odd width", 400, 300, 201, 60, 300, 300},
        {"bottom right corner", 790, 590, 200, 60, 600, 540},
        {"left and above the screen", 50, -10, 200, 60, 0, 0},
        {"larger than the screen shows its top left part", 400, 300, 900, 700, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse.sample(c.mouse_x, c.mouse_y, 0);
        // Both start at 1, so a result of 0 shows place_at_mouse wrote them.
        int x = 1, y = 1;
        place_at_mouse(c.w, c.h, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

}  // namespace
}  // namespace qrv2::test
