// The properties pane's rows of user states (STATES) and special states
// (C.STATES), and the script and animation editors the rows open.
#include "editor/level/ObjectPropertiesPane.h"

#include "editor/level/object_type_edits.h"
#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"

#include <cstdio>
#include <memory>
#include <string>

namespace qrv2 {
namespace {

// The user-state menu lists only Duplicate, so 1 is its only answer. The special-state menu lists
// all three in this order.
enum StateChoice { DUPLICATE = 1, MOVE_UP = 2, MOVE_DOWN = 3 };

// The number is padded to two digits: state 3 reads "STATE 03:", and 100 or more shows every
// digit.
std::string state_label(int i)
{
    char label[32];
    std::snprintf(label, sizeof label, "STATE %.2i:", i);
    return label;
}

// Works for both Action and Condition. The text from to_text is copied before free_text is called
// on it, and a null script gives an empty string.
template <class T>
std::string script_text(const T* script)
{
    char* made = script ? script->to_text() : nullptr;
    std::string text = made ? made : "";
    free_text(made);
    return text;
}

}  // namespace

// The number's area, as wide as "STATE 00", opens the action menu. The name's area, from 64 to
// 264, opens the name entry. hit lets only one of them act per click.
void ObjectPropertiesPane::state_heading(Walk& walk, int i, char** name, bool special)
{
    const int r = walk.row_y;
    text(walk, 4, r, state_label(i).c_str());
    text(walk, 64, r, *name, true);
    if (hit(walk, 4, 4 + text_width("STATE 00", font), r))
        special ? special_state_menu(i) : user_state_menu(i);
    if (hit(walk, 64, 264, r)) edit_state_name(name);
}

// Each state takes a heading row, an ANIM row only with animations, and an ACTION row. That is 30
// pixels with animations and 20 without, plus 10 after the last state. The total is read again
// each turn, so a state duplicated by a click here is walked in the same pass.
void ObjectPropertiesPane::user_state_rows(Walk& walk, bool with_animations)
{
    ObjectType& t = *type();
    for (int i = 0; i < user_state_total(t); ++i) {
        const size_t u = size_t(i);
        const int r = walk.row_y;
        state_heading(walk, i, &t.user_state_names[u], false);
        int row = r + 10;
        if (with_animations) {
            text(walk, 4, row, "          ANIM:");
            animation_cells(walk, row, [&t, u](int p) { return t.user_state_animations[p][u]; });
            row += 10;
        }
        const std::string script = script_text(t.user_state_scripts[u]);
        text(walk, 4, row, "          ACTION:");
        text(walk, 144, row, script.c_str());
        // The action area starts at 140 while the text starts at 144, and it is as wide as the
        // script's text.
        if (hit(walk, 140, 140 + text_width(script.c_str(), font), row))
            open_script(&t.user_state_scripts[u], 640, 480);
        walk.row_y = row + 10;
    }
    walk.row_y += 10;
}

// Rows: heading, CONDITION, optional ANIM, ACTION, then EXCLUSIVE with PRIORITY on the same line.
// With one spare row, a state advances 60 pixels with animations and 50 without.
void ObjectPropertiesPane::special_state_rows(Walk& walk, bool with_animations)
{
    ObjectType& t = *type();
    for (int i = 0; i < special_state_total(t); ++i) {
        const size_t c = size_t(i);
        const int r = walk.row_y;
        state_heading(walk, i, &t.special_state_names[c], true);
        const std::string condition = script_text(t.special_state_conditions[c]);
        text(walk, 4, r + 10, "         CONDITION:");
        text(walk, 140, r + 10, condition.c_str());
        if (hit(walk, 140, 140 + text_width(condition.c_str(), font), r + 10))
            open_condition(&t.special_state_conditions[c]);
        int row = r + 20;
        if (with_animations) {
            text(walk, 4, row, "         ANIM:");
            animation_cells(walk, row,
                            [&t, c](int p) { return t.special_state_animations[p][c]; });
            row += 10;
        }
        const std::string script = script_text(t.special_state_scripts[c]);
        text(walk, 4, row, "         ACTION:");
        text(walk, 140, row, script.c_str());
        if (hit(walk, 140, 140 + text_width(script.c_str(), font), row))
            open_script(&t.special_state_scripts[c], 640, 480);
        row += 10;
        const char* exclusive = t.special_state_exclusive[c] ? "YES" : "NO";
        text(walk, 4, row, "         EXCLUSIVE:");
        text(walk, 140, row, exclusive);
        text(walk, 200, row, ("PRIORITY: " + std::to_string(t.special_state_priorities[c])).c_str());
        // A click flips the flag at once. The area is as wide as the shown YES or NO.
        if (hit(walk, 140, 140 + text_width(exclusive, font), row)) {
            t.special_state_exclusive[c] = !t.special_state_exclusive[c];
            mark_dirty();
        }
        // The priority area is as wide as "PRIORITY: YES" whatever the value.
        if (hit(walk, 200, 200 + text_width("PRIORITY: YES", font), row))
            edit_number("Enter priority ctnt:", 140, &t.special_state_priorities[c], 2);
        walk.row_y = row + 20;
    }
}

// The pane is marked dirty whatever the answer, even when the menu is cancelled.
void ObjectPropertiesPane::user_state_menu(int i)
{
    int choice = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Duplicate\n", &choice, font);
        menu.run();
    }
    if (choice == DUPLICATE) duplicate_user_state(*type(), i);
    mark_dirty();
}

// Move up swaps with i - 1 and Move down with i + 1. The rows follow the new order on the next
// walk.
void ObjectPropertiesPane::special_state_menu(int i)
{
    int choice = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Duplicate\nMove up\nMove down\n",
                        &choice, font);
        menu.run();
    }
    switch (choice) {
    case DUPLICATE: duplicate_special_state(*type(), i); break;
    case MOVE_UP: swap_special_states(*type(), i, i - 1); break;
    case MOVE_DOWN: swap_special_states(*type(), i, i + 1); break;
    default: break;
    }
    mark_dirty();
}

// The entry allows 80 characters. The old text is freed and replaced by a fresh copy even when
// nothing was changed, so *name points to new storage afterwards.
void ObjectPropertiesPane::edit_state_name(char** name)
{
    // A longer name read from a game file is cut only once it is edited.
    std::string buffer = *name ? *name : "";
    int ex = 0, ey = 0;
    place_at_mouse(320, 60, &ex, &ey);
    TextDialog dialog(ex, ey, 320, 60, "Enter state description:", &buffer, 80, nullptr, font);
    dialog.run();
    free_text(*name);
    *name = copy_text(buffer.c_str());
    mark_dirty();
}

// The animation editor gets the animation and the current type, and runs until it is closed.
void ObjectPropertiesPane::open_animation(Animation* animation)
{
    app->make_animation_editor(AnimationEditorRequest{30, 30, 500, 300, animation, type()})->run();
    mark_dirty();
}

// The type holds its scripts by plain pointer; the editor takes an owning
// slot for the time it runs.
void ObjectPropertiesPane::open_script(Action** slot, int w, int h)
{
    // While the editor runs, the slot is null and held owns the script. release then gives back to
    // the type whatever held owns after the run, which may be a different script or null.
    std::unique_ptr<Action> held(*slot);
    *slot = nullptr;
    app->make_script_editor(
           ScriptEditorRequest{30, 30, w, h, &held, nullptr, nullptr, ScriptContext::OBJECT})
        ->run();
    *slot = held.release();
    mark_dirty();
}

// Uses the same hand-over as open_script, through the request's condition field, with a fixed 500
// by 300 editor.
void ObjectPropertiesPane::open_condition(Condition** slot)
{
    std::unique_ptr<Condition> held(*slot);
    *slot = nullptr;
    app->make_script_editor(
           ScriptEditorRequest{30, 30, 500, 300, nullptr, &held, nullptr, ScriptContext::OBJECT})
        ->run();
    *slot = held.release();
    mark_dirty();
}

}  // namespace qrv2
