// Test support for the OBJECT view's panes and dialogs: the shell's fixture
// with its object type current, and presses at content points of a pane or
// dialog through its own cycle.
#pragma once

#include "tests/editor/shell/object_frames.h"
#include "tests/editor/shell/shell_fixture.h"

#include <string>
#include <vector>

namespace qrv2::test {

class ObjectViewTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        app->object_view.object_type = type;
    }

    // A press of held at content point (cx, cy) of a pane shown at (px, py)
    // in w by h, then a release: the steps the editor's loop would run.
    void press(Pane& pane, int cx, int cy, Uint8 held = SDL_BUTTON_LMASK, int px = 0, int py = 0,
               int w = 800, int h = 600)
    {
        pane.draw(screen, px, py, w, h);
        // A pane whose content fits shows it from its top left corner.
        const int sx = px + cx + (pane.scroll_x > 0 ? -pane.scroll_x : 0);
        const int sy = py + cy + (pane.scroll_y > 0 ? -pane.scroll_y : 0);
        mouse.sample(sx, sy, 0);
        pane.cycle(px, py);
        mouse.sample(sx, sy, held);
        pane.cycle(px, py);
        pane.draw(screen, px, py, w, h);
        mouse.sample(sx, sy, 0);
        pane.cycle(px, py);
    }

    // The same inside a running dialog, at its own place; false when the
    // press closed it.
    bool press_in(Dialog& dialog, int cx, int cy, Uint8 held = SDL_BUTTON_LMASK)
    {
        const int sx = dialog.x + cx, sy = dialog.y + cy;
        return run_step(dialog, mouse, sx, sy, 0, screen) &&
               run_step(dialog, mouse, sx, sy, held, screen) &&
               run_step(dialog, mouse, sx, sy, 0, screen);
    }

    // A press on the dialog's visible button of that label; false when it
    // closed the dialog.
    bool press_button(Dialog& dialog, const std::string& label)
    {
        for (auto* node = dialog.buttons.first(); node; node = node->next()) {
            const Button& b = *node->item();
            if (b.visible && label == b.label)
                return press_in(dialog, b.x + b.width / 2, b.y + b.height / 2);
        }
        ADD_FAILURE() << "no button " << label;
        return true;
    }

    std::string record() const { return type_record(*type, app->game.get()); }

    // Titles of the dialogs a runner saw.
    static std::vector<std::string> titles(const ScriptedRunner& runner)
    {
        std::vector<std::string> out;
        for (const SeenDialog& seen : runner.seen) out.push_back(seen.title);
        return out;
    }
};

// The keys that clear a number entry and type text, then Return.
inline std::vector<SDL_Event> retyped(const std::string& text)
{
    return typed(std::string(8, '\b') + text + "\n");
}

}  // namespace qrv2::test
