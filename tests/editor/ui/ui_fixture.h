// Test support for the editor's toolkit: SDL video on its dummy driver with
// the editor's 800 by 600 screen, the free TrueType font opened as the
// editor opens its interface font, a test mouse and a test clock in place
// of SDL's, and a scripted modal runner that answers dialogs through their
// own code.
#pragma once

#include "editor/ui/Dialog.h"
#include "editor/ui/interface_font.h"
#include "editor/ui/mouse.h"
#include "foundation/SurfacePtr.h"
#include "foundation/clock.h"
#include "runtime/sdl_start.h"
#include "tests/support/TempDir.h"
#include "tests/support/surface_pixels.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2::test {

// The mouse that poll_mouse reads while installed.
struct TestMouse {
    int x = 0;
    int y = 0;
    Uint8 buttons = 0;

    void install()
    {
        set_mouse_source([this](int* mx, int* my) {
            *mx = x;
            *my = y;
            return buttons;
        });
    }
    // Moves the mouse and takes one sample.
    void sample(int to_x, int to_y, Uint8 held)
    {
        x = to_x;
        y = to_y;
        buttons = held;
        poll_mouse();
    }
};

// Watches the frames of a real modal loop through the mouse, which the loop
// samples once at every step before the dialog's cycle. Each sample looks
// whether the mark that the one before left on the screen was painted over
// (a frame was drawn after that step), lets the test act for the coming
// step (move the mouse, push an event), and leaves a new mark. At the
// last step it pushes F12, after which the loop runs one more step.
// Installed for its lifetime in place of the test mouse's own source.
class FrameWatch {
public:
    FrameWatch(TestMouse& mouse, int steps, std::function<void(int step)> act = {})
        : mouse(mouse), steps(steps), act(std::move(act))
    {
        set_mouse_source([this](int* mx, int* my) { return sample(mx, my); });
    }
    ~FrameWatch() { this->mouse.install(); }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    std::vector<bool> drawn;  // whether a frame followed step 1, 2, ...

private:
    Uint8 sample(int* mx, int* my)
    {
        ++step;
        // At the tip of the pointer, which every frame draws over, even one
        // that draws the dialog alone; in no colour of a frame.
        int mark_x = 0, mark_y = 0;
        SDL_GetMouseState(&mark_x, &mark_y);
        const Uint32 mark = 0x123456;
        if (step > 1) drawn.push_back(get_pixel(display_state().screen, mark_x, mark_y) != mark);
        if (act) act(step);
        put_pixel(display_state().screen, mark_x, mark_y, mark);
        if (step == steps) {
            SDL_Event f12{};
            f12.type = SDL_KEYDOWN;
            f12.key.keysym.sym = SDLK_F12;
            SDL_PushEvent(&f12);
        }
        *mx = mouse.x;
        *my = mouse.y;
        return mouse.buttons;
    }

    TestMouse& mouse;
    int steps;
    std::function<void(int step)> act;
    int step = 0;
};

// The ticks the loops read. By default every read moves 20 ms, so that every
// pass of a modal loop runs one step; script replaces that by a table of
// reads. After budget reads the clock stops the loop with a quit request
// and fails the test, so that no loop hangs. The loops' rests are noted in
// rests and take no time.
struct TestClock {
    std::function<Uint32(int read)> script = [](int read) { return Uint32(20 * read); };
    int reads = 0;
    int budget = 20000;
    std::vector<Uint32> rests;  // ms, in the order asked

    void install()
    {
        set_rest_sink([this](Uint32 ms) { rests.push_back(ms); });
        set_tick_source([this] {
            int read = reads++;
            if (read == budget) {
                ADD_FAILURE() << "a loop was still running after " << budget << " clock reads";
                push_quit();
            }
            return script(read);
        });
    }
    static void push_quit()
    {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
};

inline SDL_Event key_event(SDLKey sym, Uint16 unicode = 0, Uint8 type = SDL_KEYDOWN)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.unicode = unicode;
    return event;
}

// A quick Alt+Return tap as a loop finds it queued: the press carrying its
// Alt, the releases of Return and Alt; the caller clears SDL's modifier
// state, which by then says no Alt.
inline std::vector<SDL_Event> alt_return_tap()
{
    SDL_Event press = key_event(SDLK_RETURN, 13);
    press.key.keysym.mod = KMOD_LALT;
    SDL_Event release = key_event(SDLK_RETURN, 0, SDL_KEYUP);
    release.key.keysym.mod = KMOD_LALT;
    return {press, release, key_event(SDLK_LALT, 0, SDL_KEYUP)};
}

// The key presses that type a text of plain ASCII characters.
inline std::vector<SDL_Event> typed(const std::string& text)
{
    std::vector<SDL_Event> keys;
    for (char c : text) {
        SDLKey sym = c == '\n' ? SDLK_RETURN : c == '\b' ? SDLK_BACKSPACE : SDLKey(c);
        Uint16 unicode = c == '\n' ? 13 : Uint16(static_cast<unsigned char>(c));
        keys.push_back(key_event(sym, unicode));
    }
    return keys;
}

// One step of a pane as the modal loop runs it: a mouse sample, the cycle
// at the pane's own place and, while it stays open, a paint onto target.
inline bool run_step(Pane& pane, TestMouse& mouse, int mx, int my, Uint8 held,
                     SDL_Surface* target)
{
    mouse.sample(mx, my, held);
    if (!pane.cycle(pane.x, pane.y)) return false;
    pane.draw(target, pane.x, pane.y, pane.w, pane.h);
    return true;
}

// How the scripted runner answers one dialog: act runs first (false: it
// closed the dialog), then the keys are handed to the dialog's event
// operation, then the buttons are pressed by label in order; a dialog that
// is still open after all that is closed as F12 closes it.
struct DialogAnswer {
    DialogAnswer(std::string title, std::vector<SDL_Event> keys = {},
                 std::vector<std::string> press = {}, std::function<bool(Dialog&)> act = {})
        : title(std::move(title)), keys(std::move(keys)), press(std::move(press)),
          act(std::move(act))
    {
    }

    std::string title;               // the title the dialog is expected to show
    std::vector<SDL_Event> keys;
    std::vector<std::string> press;  // button labels
    std::function<bool(Dialog&)> act;
};

// What the runner saw of one dialog.
struct SeenDialog {
    std::string title;
    SDL_Rect rect;
    std::vector<std::string> labels;  // visible buttons, in order
};

// Installed for its lifetime. Answers the dialogs in the order they open;
// an unexpected dialog, an unknown label or a dialog still open after the
// step budget fails the test and is closed. Answers left over at the end
// fail it too.
class ScriptedRunner {
public:
    ScriptedRunner(TestMouse& mouse, std::vector<DialogAnswer> answers,
                   SDL_Surface* screen = nullptr)
        : mouse(mouse), answers(std::move(answers)), screen(screen)
    {
        set_modal_runner([this](Dialog& dialog) { answer(dialog); });
    }
    ~ScriptedRunner()
    {
        set_modal_runner(nullptr);
        EXPECT_EQ(next, answers.size()) << "dialogs that never opened";
    }

    std::vector<SeenDialog> seen;
    int step_budget = 50;

private:
    void answer(Dialog& dialog)
    {
        SeenDialog look{dialog.dialog_title(),
                        {Sint16(dialog.x), Sint16(dialog.y), Uint16(dialog.w), Uint16(dialog.h)},
                        {}};
        for (auto* node = dialog.buttons.first(); node; node = node->next())
            if (node->item()->visible) look.labels.push_back(node->item()->label);
        seen.push_back(look);
        focused_pane = &dialog;
        if (next == answers.size()) {
            ADD_FAILURE() << "unexpected dialog \"" << look.title << "\"";
            return;
        }
        const DialogAnswer& given = answers[next++];
        EXPECT_EQ(given.title, look.title);
        if (given.act && !given.act(dialog)) return;
        for (const SDL_Event& key : given.keys)
            if (!dialog.event(key)) return;
        for (size_t i = 0; i < given.press.size(); ++i)
            if (!press(dialog, given.press[i], i + 1 == given.press.size())) return;
    }

    // Presses a button: a step with the mouse up at its centre, then steps
    // with it held; the last press steps until the dialog closes. False
    // when the dialog closed.
    bool press(Dialog& dialog, const std::string& label, bool last)
    {
        const Button* target = nullptr;
        for (auto* node = dialog.buttons.first(); node; node = node->next())
            if (node->item()->visible && label == node->item()->label) target = node->item();
        if (!target) {
            ADD_FAILURE() << "no button \"" << label << "\" in \"" << dialog.dialog_title()
                          << "\"";
            return false;
        }
        int cx = dialog.x + target->x + target->width / 2;
        int cy = dialog.y + target->y + target->height / 2;
        if (!step(dialog, cx, cy, 0)) return false;
        for (int i = 0; i < (last ? step_budget : 2); ++i)
            if (!step(dialog, cx, cy, SDL_BUTTON_LMASK)) return false;
        if (last) ADD_FAILURE() << "\"" << dialog.dialog_title() << "\" still open";
        return !last;
    }

    bool step(Dialog& dialog, int mx, int my, Uint8 held)
    {
        if (!scratch) scratch.reset(SDL_CreateRGBSurface(0, 800, 600, 32, 0, 0, 0, 0));
        return run_step(dialog, mouse, mx, my, held, screen ? screen : scratch.get());
    }

    TestMouse& mouse;
    std::vector<DialogAnswer> answers;
    size_t next = 0;
    SDL_Surface* screen;
    SurfacePtr scratch;
};

// SDL video with the editor's settings and its 800 by 600 screen, the interface font, the test mouse
// and clock installed, and the program-wide samples and focus cleared.
class UiTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(TTF_Init(), 0);
        saved_display = display_state();
        display_state().settings = &editor_settings;
        display_state().full_screen = false;
        screen = set_program_video_mode(false);
        ASSERT_NE(screen, nullptr);
        std::filesystem::create_directories(dir.file("fonts"));
        std::filesystem::copy_file(QRV2_FREE_FONT, dir.file("fonts/free.ttf"));
        work = std::make_unique<WorkingDir>(dir.path());
        interface_font = open_interface_font(dir.file("fonts/free.ttf").c_str());
        font = interface_font.get();
        ASSERT_NE(font, nullptr);
        current_mouse = previous_mouse = MouseSample{};
        focused_pane = nullptr;
        mouse.install();
        clock.install();
    }
    void TearDown() override
    {
        set_mouse_source(nullptr);
        set_tick_source(nullptr);
        set_rest_sink(nullptr);
        set_modal_runner(nullptr);
        current_mouse = previous_mouse = MouseSample{};
        focused_pane = nullptr;
        interface_font.reset();
        work.reset();
        TTF_Quit();
        SDL_Quit();
        display_state() = saved_display;
    }

    int font_height() const { return TTF_FontHeight(font); }

    TempDir dir;
    std::unique_ptr<WorkingDir> work;
    TtfFontPtr interface_font;
    TTF_Font* font = nullptr;
    SDL_Surface* screen = nullptr;
    DisplayState saved_display;
    TestMouse mouse;
    TestClock clock;
};

}  // namespace qrv2::test
