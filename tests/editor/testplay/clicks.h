// Clicks on a dialog of the test-play tests, as its modal loop would see
// them: a step with the mouse up at the point, then one with a button down,
// each painting onto the screen of that moment (a test run started by the
// click sets video modes of its own).
#pragma once

#include "editor/ui/Dialog.h"
#include "runtime/sdl_start.h"
#include "tests/editor/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qrv2::test {

// At a content point of the dialog with the given button mask (left by
// default). False when the dialog closed.
inline bool click_at(Dialog& dialog, TestMouse& mouse, int cx, int cy,
                     Uint8 held = SDL_BUTTON_LMASK)
{
    int sx = dialog.x + cx, sy = dialog.y + cy;
    for (Uint8 buttons : {Uint8(0), held}) {
        mouse.sample(sx, sy, buttons);
        if (!dialog.cycle(dialog.x, dialog.y)) return false;
        dialog.draw(display_state().screen, dialog.x, dialog.y, dialog.w, dialog.h);
    }
    return true;
}

// On the middle of the visible button with that label.
inline bool click(Dialog& dialog, TestMouse& mouse, const std::string& label)
{
    for (auto* node = dialog.buttons.first(); node; node = node->next()) {
        const Button& b = *node->item();
        if (b.visible && label == b.label)
            return click_at(dialog, mouse, b.x + b.width / 2, b.y + b.height / 2);
    }
    ADD_FAILURE() << "no button " << label;
    return false;
}

}  // namespace qrv2::test
