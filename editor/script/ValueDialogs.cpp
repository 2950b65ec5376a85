/*
 * Each prompt is built on the stack at a place near the mouse, run modally, and gone when its call
 * returns. The answer reaches the caller through the pointer it passed in; variable also reports
 * through its result whether anything was chosen, and sample returns the chosen sample.
 */
#include "editor/script/ValueDialogs.h"

#include "editor/script/ScriptView.h"
#include "editor/shell/Application.h"
#include "editor/shell/SampleDialog.h"
#include "editor/shell/VariableDialog.h"
#include "editor/ui/KeyDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "runtime/sdl_start.h"

#include <algorithm>

namespace qrv2 {

namespace {

int screen_width() { return display_state().settings->screen_width; }
int screen_height() { return display_state().settings->screen_height; }

}  // namespace

void ValueDialogs::number(int* number, ScriptContext context)
{
    const int w = 140, h = 60;
    int x = 0, y = 0;
    // Only object scripts centre the prompt by place_at_mouse; any other context uses the
    // placement below.
    if (context == ScriptContext::OBJECT) {
        place_at_mouse(w, h, &x, &y);
    } else {
        // The other scripts put the prompt left of the mouse.
        x = current_mouse.x - 110;
        y = std::min(current_mouse.y, screen_height() - h);
        // x is kept inside [0, screen width − w]: with the mouse at x 50 the prompt would start at
        // −60, so it starts at 0.
        x = std::max(std::min(x, screen_width() - w), 0);
    }
    NumberDialog prompt(x, y, w, h, "Enter value:", number, 6, view.font);
    prompt.run();
}

void ValueDialogs::text(std::string* text)
{
    // 80% of the screen width, e.g. 512 pixels on a 640-pixel screen; the answer is limited to 128
    // characters.
    const int w = int(screen_width() * 0.8), h = 60;
    int x = 0, y = 0;
    place_at_mouse(w, h, &x, &y);
    TextDialog prompt(x, y, w, h, "Enter string:", text, 128, "", view.font);
    prompt.run();
}

void ValueDialogs::key(int* code)
{
    int x = 0, y = 0;
    place_at_mouse(250, 100, &x, &y);
    KeyDialog prompt(x, y, 250, 100, "Enter key:", code, view.font);
    prompt.run();
}

bool ValueDialogs::variable(std::string* name, int* scope)
{
    int x = 0, y = 0;
    place_at_mouse(300, 300, &x, &y);
    // Object variables are offered in object scripts only.
    ObjectType* type = view.context == ScriptContext::OBJECT ? view.object_type : nullptr;
    VariableDialog chooser(x, y, 300, 300, view.application, type, view.room, view.map, view.game,
                           view.interface, view.font);
    chooser.run();
    // The chooser owns the name: it is copied before the chooser goes.
    const char* chosen = chooser.pane->selected;
    // Closing the chooser without a selection leaves name and scope as they were.
    if (!chosen) return false;
    *name = chosen;
    *scope = chooser.pane->shown_scope;
    return true;
}

Sample* ValueDialogs::sample()
{
    int x = 0, y = 0;
    place_at_mouse(200, 200, &x, &y);
    // Stays null unless the chooser writes a sample through the pointer, so the caller gets null
    // when nothing was picked.
    Sample* chosen = nullptr;
    SampleDialog chooser(x, y, 200, 200, view.application, &chosen, view.font);
    chooser.run();
    return chosen;
}

}  // namespace qrv2
