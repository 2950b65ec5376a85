#include "editor/ui/Dialog.h"

#include "editor/ui/video_restart.h"
#include "foundation/drawing.h"
#include "runtime/sdl_start.h"
#include "tests/editor/ui/ui_fixture.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

// A framed dialog that records what reaches it.
class Probe : public Dialog {
public:
    Probe(TTF_Font* font, int x = 100, int y = 100, int w = 200, int h = 80)
        : Dialog(x, y, w, h, font)
    {
    }

    bool event(const SDL_Event& event) override
    {
        if (event.type == SDL_KEYDOWN) keys.push_back(event.key.keysym.sym);
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_g) {
            spot = 0x00FF00;
            mark_dirty();
        }
        return !(close_on_return && event.type == SDL_KEYDOWN &&
                 event.key.keysym.sym == SDLK_RETURN);
    }
    bool cycle(int px, int py) override
    {
        fresh_in_cycle.push_back(is_fresh_press(mouse_left));
        if (on_cycle) on_cycle();
        return Dialog::cycle(px, py);
    }
    void content_size(int* width, int* height) override
    {
        *width = w - shrink;
        *height = h - shrink;
    }
    void draw_content(SDL_Surface* surface, int ox, int oy, int cw, int ch) override
    {
        draw_frame(surface, ox, oy, cw, ch, "Probe");
        SDL_Rect square{Sint16(10 - ox), Sint16(10 - oy), 10, 10};
        SDL_FillRect(surface, &square, spot);
        ++paints;
    }
    const char* dialog_title() const override { return "Probe"; }

    bool close_on_return = false;
    std::function<void()> on_cycle;  // before each step's cycle
    std::vector<int> keys;
    std::vector<bool> fresh_in_cycle;
    int paints = 0;
    Uint32 spot = 255;  // a square at content (10, 10); G turns it green
    int shrink = 0;     // the content is this much narrower and lower than the dialog
};

class DialogRun : public UiTest {
protected:
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        UiTest::TearDown();
    }
    static void push(const SDL_Event& event)
    {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 0);
    }
    // Pushes F12 at the given clock read, so that a loop that has nothing
    // else to end it ends there.
    void close_at_read(int read, std::function<Uint32(int)> ticks)
    {
        clock.script = [read, ticks](int r) {
            if (r == read) push(key_event(SDLK_F12));
            return ticks(r);
        };
    }
};

TEST_F(DialogRun, f12_quit_and_return_end_only_the_dialog)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        bool close_on_return;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"F12 closes", {key_event(SDLK_F12)}, false, {}},
        {"events that came with F12 still reach the dialog",
         {key_event(SDLK_F12), key_event(SDLK_a, 'a')}, false, {SDLK_a}},
        {"closing the window closes the dialog", {quit}, false, {}},
        {"Return without Alt reaches the dialog", {key_event(SDLK_RETURN, 13)}, true,
         {SDLK_RETURN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe dialog(font);
        dialog.close_on_return = c.close_on_return;
        for (const SDL_Event& event : c.events) push(event);
        dialog.run();
        EXPECT_EQ(dialog.keys, c.keys);
        SDL_Event left{};
        EXPECT_EQ(SDL_PollEvent(&left), 0) << "nothing is passed on";
    }
}

TEST_F(DialogRun, a_step_draws_the_snapshot_the_dialog_and_the_pointer_and_keeps_the_focus)
{
    SDL_FillRect(screen, nullptr, 0x00AA00);
    Pane other(0, 0, 10, 10, font);
    focused_pane = &other;
    Probe dialog(font);
    // What the screen shows when the second step begins: the first step's
    // picture.
    std::vector<Uint32> shown;
    dialog.on_cycle = [&] {
        if (dialog.fresh_in_cycle.size() == 2)
            shown = {get_pixel(screen, 100, 100), get_pixel(screen, 150, 150),
                     get_pixel(screen, 50, 300)};
    };
    close_at_read(5, [](int r) { return Uint32(20 * r); });
    dialog.run();
    EXPECT_GT(dialog.paints, 0);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], 127u);
    EXPECT_EQ(shown[1], 255u);
    EXPECT_EQ(shown[2], 0x00AA00u) << "the snapshot around it";
    EXPECT_EQ(focused_pane, &dialog) << "focus is not given back";
}

// A question closes and a chooser opens without the editor drawing a frame
// between them: the chooser must not show the question behind it.
TEST_F(DialogRun, a_closed_dialog_gives_the_screen_back_and_says_where_it_was)
{
    SDL_FillRect(screen, nullptr, 0x00AA00);
    const std::vector<Uint32> before = surface_pixels(screen);
    std::vector<SDL_Rect> closed;
    set_dialog_close_listener([&](const SDL_Rect& covered) { closed.push_back(covered); });

    Probe question(font, 20, 10, 300, 50);
    close_at_read(5, [](int r) { return Uint32(20 * r); });
    question.run();
    EXPECT_EQ(surface_pixels(screen), before) << "the question is still on the screen";

    // The chooser's snapshot, as its steps show it outside the chooser.
    Probe chooser(font, 30, 30, 200, 200);
    Uint32 beside = 0;
    chooser.on_cycle = [&] {
        if (chooser.fresh_in_cycle.size() == 2) beside = get_pixel(screen, 280, 40);
    };
    close_at_read(clock.reads + 5, [](int r) { return Uint32(20 * r); });
    chooser.run();
    set_dialog_close_listener(nullptr);
    EXPECT_EQ(beside, 0x00AA00u) << "the question shows beside the chooser";
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].x, 20);
    EXPECT_EQ(closed[0].y, 10);
    EXPECT_EQ(closed[0].w, 300);
    EXPECT_EQ(closed[0].h, 50);
    EXPECT_EQ(closed[1].x, 30);
}

TEST_F(DialogRun, a_frame_is_drawn_first_then_only_after_a_step_that_changed_something)
{
    struct Case {
        const char* name;
        std::function<void(Probe&, TestMouse&)> change;  // just before step 4
        std::vector<bool> drawn;                          // after steps 1 to 6
    };
    const Case cases[] = {
        {"nothing changes", [](Probe&, TestMouse&) {}, {true, false, false, false, false, false}},
        {"an event comes, handled before step 5",
         [](Probe&, TestMouse&) { push(key_event(SDLK_a, 'a')); },
         {true, false, false, false, true, false}},
        {"the mouse moves", [](Probe&, TestMouse& m) { m.x += 1; },
         {true, false, false, true, false, false}},
        {"a button goes down where the mouse is",
         [](Probe&, TestMouse& m) { m.buttons = SDL_BUTTON_RMASK; },
         {true, false, false, true, false, false}},
        {"the dialog is marked dirty", [](Probe& d, TestMouse&) { d.mark_dirty(); },
         {true, false, false, true, false, false}},
        {"a new video mode", [](Probe&, TestMouse&) { set_program_video_mode(false); },
         {true, false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse.x = 300;
        mouse.y = 300;
        mouse.buttons = 0;
        Probe dialog(font);
        FrameWatch watch(mouse, 6, [&](int step) {
            if (step == 4) c.change(dialog, mouse);
        });
        dialog.run();
        EXPECT_EQ(watch.drawn, c.drawn);
    }
}

// What reaches the window of each frame, after the step that drew it: the
// whole screen, or the dialog's rectangle alone after a step that changed
// its picture alone, cut to the screen. F12 comes in step 6: the frame of
// step 7 is whole. (The dummy driver gives no double-buffered screen, whose
// frames are all whole.)
TEST_F(DialogRun, a_frame_of_the_picture_alone_reaches_the_window_as_the_dialogs_rectangle)
{
    struct Case {
        const char* name;
        int moved_x, moved_y;  // where the dialog moves itself in step 2 (100, 100: stays)
        std::function<void(Probe&)> change;  // in step 4
        std::vector<std::string> shown;      // "STEP whole" or "STEP X,Y WxH"
    };
    const Case cases[] = {
        {"nothing changes", 100, 100, [](Probe&) {}, {"1 whole", "7 whole"}},
        {"the picture changes", 100, 100, [](Probe& d) { d.mark_dirty(); },
         {"1 whole", "4 100,100 200x80", "7 whole"}},
        {"left and above the screen", -50, -30, [](Probe& d) { d.mark_dirty(); },
         {"1 whole", "2 whole", "4 0,0 150x50", "7 whole"}},
        {"past the right and bottom edges", 700, 560, [](Probe& d) { d.mark_dirty(); },
         {"1 whole", "2 whole", "4 700,560 100x40", "7 whole"}},
        {"off the screen", 900, 100, [](Probe& d) { d.mark_dirty(); },
         {"1 whole", "2 whole", "7 whole"}},
        {"the mouse moves", 100, 100, [this](Probe&) { mouse.x += 1; },
         {"1 whole", "5 whole", "7 whole"}},
        {"an event comes", 100, 100, [](Probe&) { push(key_event(SDLK_a, 'a')); },
         {"1 whole", "5 whole", "7 whole"}},
        {"a new video mode", 100, 100,
         [](Probe& d) {
             set_program_video_mode(false);
             d.mark_dirty();
         },
         {"1 whole", "4 whole", "7 whole"}},
        // Closed by its key before its first step, which it draws; the
        // other dialog's frame comes first.
        {"another dialog shows itself", 100, 100,
         [this](Probe& d) {
             push(key_event(SDLK_F12));
             Probe(font, 400, 400).run();
             d.mark_dirty();
         },
         {"1 whole", "4 whole", "4 whole", "7 whole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse.x = mouse.y = 300;
        mouse.buttons = 0;
        Probe dialog(font);
        std::vector<std::string> shown;
        set_frame_presenter([&](SDL_Surface* on, const SDL_Rect* part) {
            EXPECT_EQ(on, display_state().screen);
            std::string text = std::to_string(dialog.fresh_in_cycle.size()) + " ";
            if (!part) {
                text += "whole";
            } else {
                text += std::to_string(part->x) + "," + std::to_string(part->y) + " " +
                        std::to_string(part->w) + "x" + std::to_string(part->h);
            }
            shown.push_back(text);
        });
        dialog.on_cycle = [&] {
            const size_t step = dialog.fresh_in_cycle.size();
            if (step == 2) {
                dialog.x = c.moved_x;
                dialog.y = c.moved_y;
            }
            if (step == 4) c.change(dialog);
            if (step == 6) push(key_event(SDLK_F12));
        };
        dialog.run();
        set_frame_presenter(nullptr);
        EXPECT_EQ(shown, c.shown);
    }
}

// A step that changed the dialog's picture alone draws less than a whole
// frame, yet shows the same, on the screen and in the window, which gets
// only what each frame presents: with the pointer half over the dialog,
// with a content that shrinks, so that what it covered shows the snapshot
// again, and with a dialog that moves itself without an event, which leaves
// nothing where it stood.
TEST_F(DialogRun, a_frame_of_a_changed_picture_alone_shows_what_a_whole_frame_would)
{
    SDL_FillRect(screen, nullptr, 0x00AA00);
    SurfacePtr backdrop(create_surface(0, screen->w, screen->h, false));
    SDL_BlitSurface(screen, nullptr, backdrop.get(), nullptr);
    SurfacePtr window(create_surface(0, screen->w, screen->h, false));
    SDL_BlitSurface(screen, nullptr, window.get(), nullptr);
    set_frame_presenter([&](SDL_Surface* on, const SDL_Rect* part) {
        SDL_Rect from = part ? *part : SDL_Rect{0, 0, Uint16(on->w), Uint16(on->h)}, to = from;
        SDL_BlitSurface(on, &from, window.get(), &to);
    });
    SDL_WarpMouse(95, 95);
    mouse.x = 95;
    mouse.y = 95;
    mouse.buttons = 0;
    Probe dialog(font), twin(font);
    std::vector<size_t> differing;  // steps whose last frame was not the whole one
    dialog.on_cycle = [&] {
        const size_t step = dialog.fresh_in_cycle.size();
        if (step > 1) {
            SurfacePtr whole(create_surface(0, screen->w, screen->h, false));
            SDL_BlitSurface(backdrop.get(), nullptr, whole.get(), nullptr);
            twin.spot = dialog.spot;
            twin.shrink = dialog.shrink;
            twin.mark_dirty();
            twin.draw(whole.get(), dialog.x, dialog.y, dialog.w, dialog.h);
            draw_mouse_cursor(whole.get());
            if (surface_pixels(screen) != surface_pixels(whole.get()) ||
                surface_pixels(window.get()) != surface_pixels(whole.get()))
                differing.push_back(step);
        }
        dialog.spot = step % 2 ? 0xFF0000 : 0x0000FF;
        dialog.shrink = step % 3 == 0 ? 30 : 0;
        if (step % 4 == 2) dialog.x += 7;
        dialog.mark_dirty();
    };
    close_at_read(14, [](int r) { return Uint32(20 * r); });
    dialog.run();
    set_frame_presenter(nullptr);
    SDL_WarpMouse(0, 0);
    EXPECT_GE(dialog.paints, 8);
    EXPECT_EQ(differing, std::vector<size_t>{});
}

TEST_F(DialogRun, a_key_acts_in_the_step_it_came_before_and_its_frame_shows_it)
{
    Probe dialog(font);
    size_t keys_in_step_4 = 0;
    Uint32 shown_after_step_4 = 0;
    dialog.on_cycle = [&] {
        if (dialog.fresh_in_cycle.size() == 4) keys_in_step_4 = dialog.keys.size();
    };
    FrameWatch watch(mouse, 6, [&](int step) {
        if (step == 3) push(key_event(SDLK_g, 'g'));
        if (step == 5) shown_after_step_4 = get_pixel(screen, 115, 115);
    });
    dialog.run();
    EXPECT_EQ(keys_in_step_4, 1u);
    EXPECT_EQ(shown_after_step_4, 0x00FF00u);
    EXPECT_EQ(watch.drawn, (std::vector<bool>{true, false, false, true, false, false}));
}

// As the script editor: a press runs a menu, whose answer changes the
// picture, which changes with the input alone.
TEST_F(DialogRun, a_press_that_ran_another_dialog_is_drawn_whatever_that_loop_left_of_the_mouse)
{
    class Opener : public Probe {
    public:
        using Probe::Probe;
        bool needs_drawing() const override { return false; }
        bool cycle(int px, int py) override
        {
            if (is_fresh_press(mouse_left)) {
                // Closed by the key before its first step, the button let go.
                push(key_event(SDLK_F12));
                released();
                Probe menu(font, 400, 400);
                menu.run();
                spot = 0x00FF00;
                mark_dirty();
            }
            return Probe::cycle(px, py);
        }
        std::function<void()> released;
    };
    Opener dialog(font);
    dialog.released = [&] { mouse.buttons = 0; };
    Uint32 shown = 0;
    dialog.on_cycle = [&] {
        const size_t step = dialog.fresh_in_cycle.size();
        if (step == 1) mouse.buttons = SDL_BUTTON_LMASK;
        if (step == 3) shown = get_pixel(screen, 115, 115);
    };
    mouse.x = mouse.y = 150;
    close_at_read(6, [](int r) { return Uint32(20 * r); });
    dialog.run();
    EXPECT_EQ(shown, 0x00FF00u) << "the answer was not drawn";
}

TEST_F(DialogRun, a_dialog_that_would_leave_the_screen_is_moved_onto_it)
{
    struct Case {
        const char* name;
        int x, y, w, h;
        int shown_x, shown_y;
    };
    const Case cases[] = {
        {"on the screen stays", 600, 520, 200, 80, 600, 520},
        {"past the right and bottom edges", 700, 550, 200, 80, 600, 520},
        {"above and left of the screen", -30, -5, 200, 80, 0, 0},
        {"larger than the screen shows its top left part", 10, 10, 900, 700, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe dialog(font, c.x, c.y, c.w, c.h);
        set_modal_runner([](Dialog&) {});
        dialog.run();
        set_modal_runner(nullptr);
        EXPECT_EQ(dialog.x, c.shown_x);
        EXPECT_EQ(dialog.y, c.shown_y);
    }
}

TEST_F(DialogRun, a_jump_of_time_runs_one_step_and_the_loop_resumes_from_the_new_time)
{
    // Reads: the start at 0, a jump to 1000 (one step; the backlog is
    // dropped), 1010 (not due), 1020 (due), then standing still.
    const std::vector<Uint32> ticks = {0, 1000, 1010, 1020};
    close_at_read(8, [ticks](int r) { return r < 4 ? ticks[r] : 1020; });
    Probe dialog(font);
    dialog.run();
    EXPECT_EQ(dialog.fresh_in_cycle.size(), 2u);
    ASSERT_FALSE(clock.rests.empty()) << "the loop spun on the clock between steps";
    EXPECT_EQ(clock.rests[0], 10u) << "rests until the step after 1000 is due";
}

TEST_F(DialogRun, a_dialog_built_under_a_held_press_sees_it_fresh_in_its_first_step)
{
    mouse.sample(150, 150, SDL_BUTTON_LMASK);
    mouse.sample(150, 150, SDL_BUTTON_LMASK);
    Probe dialog(font);
    close_at_read(4, [](int r) { return Uint32(20 * r); });
    dialog.run();
    ASSERT_GE(dialog.fresh_in_cycle.size(), 2u);
    EXPECT_TRUE(dialog.fresh_in_cycle[0]);
    EXPECT_FALSE(dialog.fresh_in_cycle[1]);
}

// A quick tap: Alt is up again when the loop reads the press.
TEST_F(DialogRun, alt_return_switches_the_screen_mode_and_is_not_passed_on)
{
    bool before = display_state().full_screen;
    for (const SDL_Event& event : alt_return_tap()) push(event);
    SDL_SetModState(KMOD_NONE);
    close_at_read(6, [](int r) { return Uint32(20 * r); });
    Probe dialog(font);
    dialog.run();
    EXPECT_TRUE(dialog.keys.empty());
    EXPECT_NE(display_state().full_screen, before);
    ASSERT_NE(display_state().screen, nullptr);
    EXPECT_EQ(display_state().screen->w, 800);
    EXPECT_EQ(display_state().screen->h, 600);
    EXPECT_GT(dialog.paints, 0);
    // Back as it was, for the tests after this one.
    for (const SDL_Event& event : alt_return_tap()) push(event);
    close_at_read(clock.reads + 6, [](int r) { return Uint32(20 * r); });
    Probe again(font);
    again.run();
    EXPECT_EQ(display_state().full_screen, before);
}

// A step that sets video modes of its own, as a test run started from a
// dialog's button does: the loop goes on drawing on the new screen.
TEST_F(DialogRun, a_step_that_replaces_the_screen_is_drawn_on_the_new_one)
{
    class ModeSetter : public Probe {
    public:
        using Probe::Probe;
        bool cycle(int px, int py) override
        {
            if (++steps == 2) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                SDL_InitSubSystem(SDL_INIT_VIDEO);
                set_video_mode(320, 240, 0);
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                SDL_InitSubSystem(SDL_INIT_VIDEO);
                set_program_video_mode(false);
            }
            return Probe::cycle(px, py);
        }
        int steps = 0;
    };
    close_at_read(8, [](int r) { return Uint32(20 * r); });
    ModeSetter dialog(font);
    dialog.run();
    EXPECT_GT(dialog.steps, 2);
    ASSERT_NE(display_state().screen, nullptr);
    EXPECT_EQ(display_state().screen->w, 800);
}

TEST_F(DialogRun, when_video_does_not_come_back_the_dialog_closes_and_later_loops_return_at_once)
{
    for (const SDL_Event& event : alt_return_tap()) push(event);
    int restarts = 0;
    set_video_mode_restart([&restarts](int, int, Uint32) -> SDL_Surface* {
        ++restarts;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        display_state().screen = nullptr;
        return nullptr;
    });
    testing::internal::CaptureStderr();
    Probe dialog(font);
    dialog.run();
    std::string said = testing::internal::GetCapturedStderr();
    set_video_mode_restart(nullptr);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(restarts, video_mode_tries) << "tried again before giving up";
    EXPECT_NE(said.find('\n'), std::string::npos);
    EXPECT_EQ(display_state().screen, nullptr);

    int reads = clock.reads;
    Probe later(font);
    later.run();
    EXPECT_EQ(clock.reads, reads) << "no loop ran";
    EXPECT_TRUE(later.fresh_in_cycle.empty());
}

}  // namespace
}  // namespace qrv2::test
