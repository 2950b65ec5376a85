/*
 * Implements the variables panes of the editor's views. VariableLinesPane draws, hit-tests and
 * edits rows of variables: each row has the name at x 0 and the value text at x 180, and rows are
 * line_height()+2 apart. RecordVariablesPane puts a script line and those rows over whatever list
 * and script slot its subclass's variables() and script() return. It asks for them again on every
 * size, draw, cycle and button call, so with no current map, room or interface it shows only its
 * labels and ignores clicks. Edits run as modal dialogs in place, and mark_dirty then has the pane
 * repainted.
 */
#include "editor/shell/VariablesPane.h"

#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// Ids given to add_button and compared in RecordVariablesPane::button.
enum ButtonId { NEW_VARIABLE = 1, DISPLAY = 2 };

// Lets a unique_ptr free texts from to_text through free_text, so a temporary such as
// value_text(v).get() lives until the end of the statement that uses it and is freed then.
struct TextFree {
    void operator()(char* text) const { free_text(text); }
};
using Text = std::unique_ptr<char, TextFree>;

Text value_text(const Variable& variable) { return Text(variable.to_text()); }
// An empty script slot gives a null Text, so callers receive a null pointer rather than a text.
Text script_text(const Action* script) { return Text(script ? script->to_text() : nullptr); }

}  // namespace

const char* display_mode_label(int mode)
{
    static const char* const labels[] = {"TOPLEFT",  "CENTERED",   "SCALE",
                                         "SCALE UP", "SCALE DOWN", "SCROLL"};
    // Modes outside 0 to 5 give null, which draw_content takes as no label; button() wraps the
    // mode from 5 back to 0, so edits made here stay in range.
    return mode >= 0 && mode < 6 ? labels[mode] : nullptr;
}

int VariableLinesPane::line_height() const { return TTF_FontHeight(font); }

bool VariableLinesPane::cycle_click(int screen_x, int screen_y)
{
    // Pane::cycle always runs first and its result is dropped; a click is only a fresh left or
    // right press while the mouse is inside the view.
    Pane::cycle(screen_x, screen_y);
    return (is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) && is_mouse_in_view();
}

void VariableLinesPane::draw_variable_lines(SDL_Surface* cache, int origin_x, int origin_y,
                                            const List<Variable>& variables, int first_y)
{
    int y = first_y;
    // Rows use the same pitch as click_variable_lines, so a click lands on the row drawn there;
    // with a 14-pixel font, rows start at first_y, first_y+16, first_y+32.
    for (auto* node = variables.first(); node; node = node->next(), y += line_height() + 2) {
        // Subtracting the origin turns content coordinates into cache coordinates, so scrolling
        // moves the rows.
        draw_text(node->item()->name(), font, 255, 255, 255, cache, -origin_x, y - origin_y);
        draw_text(value_text(*node->item()).get(), font, 255, 255, 255, cache, 180 - origin_x,
                  y - origin_y);
    }
}

int VariableLinesPane::variable_lines_width(const List<Variable>& variables)
{
    int width = 0;
    // Names are not measured, because the value column starts at 180: a value 60 pixels wide gives
    // 240, and an empty list gives 0.
    for (auto* node = variables.first(); node; node = node->next())
        width = std::max(width, text_width(value_text(*node->item()).get(), font) + 180);
    return width;
}

bool VariableLinesPane::on_script_line(const Action* script, int text_x, int y)
{
    const int right = text_x + text_width(script_text(script).get(), font);
    // The test starts at x 0, not at text_x, so a press on the label to the left of the script
    // text also counts; the row is line_height() tall from y.
    return mouse_x >= 0 && mouse_x < right && mouse_y >= y && mouse_y < y + line_height();
}

void VariableLinesPane::open_script(std::unique_ptr<Action>* slot, ScriptContext context)
{
    // The editor writes into slot itself; mark_dirty runs even when nothing changed.
    app->make_script_editor({30, 30, 640, 480, slot, nullptr, nullptr, context})->run();
    mark_dirty();
}

void VariableLinesPane::click_variable_lines(List<Variable>& variables, int first_y)
{
    // Deletions wait until the walk ends, because deleting the current node would leave
    // node->next() reading freed memory.
    std::vector<Variable*> doomed;
    int y = first_y;
    for (auto* node = variables.first(); node; node = node->next(), y += line_height() + 2) {
        Variable& variable = *node->item();
        const int right = text_width(value_text(variable).get(), font) + 180;
        // A row takes y to y+line_height() inclusive and x 0 to the end of its value inclusive;
        // with a 14-pixel font, a row at 41 takes 41 to 55, the next starts at 57, and pixel 56
        // hits no row.
        if (mouse_y < y || mouse_y > y + line_height() || mouse_x < 0 || mouse_x > right)
            continue;
        // answer starts at 0, so a menu that records no choice ends in default.
        int answer = 0;
        {
            MenuDialog menu(-1, -1, 0, 0, "Choose action:",
                            "Edit name\nInteger value\nString value\nDelete\n", &answer, font);
            menu.run();
        }
        switch (answer) {
        case 1:
            // is_builtin is false in this class; a pane that overrides it keeps those rows from
            // being renamed or deleted.
            if (is_builtin(variable))
                refusal("Cannot rename this variable");
            else
                edit_name(variable);
            break;
        case 2:
            edit_integer(variable);
            break;
        case 3:
            edit_string(variable);
            break;
        case 4:
            if (is_builtin(variable))
                refusal("Cannot delete this variable");
            else
                doomed.push_back(&variable);
            break;
        // continue skips mark_dirty when there is no choice or the choice is not known.
        default:
            continue;
        }
        mark_dirty();
    }
    // Each row is visited once, so no variable is collected twice; each one is unlinked first and
    // then deleted.
    for (Variable* variable : doomed) {
        variables.remove_item(variable);
        delete variable;
    }
}

void VariableLinesPane::edit_name(Variable& variable)
{
    // A variable with no name opens the dialog with an empty buffer.
    std::string buffer = variable.name() ? variable.name() : "";
    int x = 0, y = 0;
    place_at_mouse(320, 60, &x, &y);
    TextDialog dialog(x, y, 320, 60, "Enter variable name:", &buffer, 40, " ", font);
    dialog.run();
    // The game file cannot keep an empty name: the old one stays.
    if (!buffer.empty()) variable.rename(buffer.c_str());
}

void VariableLinesPane::edit_integer(Variable& variable)
{
    // Switching from a string value restarts at 0; an integer keeps its value as the dialog's
    // starting value.
    if (variable.type != ValueType::INTEGER) variable.int_value = 0;
    variable.type = ValueType::INTEGER;
    int x = 0, y = 0;
    place_at_mouse(140, 60, &x, &y);
    NumberDialog dialog(x, y, 140, 60, "Enter initial value:", &variable.int_value, 8, font);
    dialog.run();
}

void VariableLinesPane::edit_string(Variable& variable)
{
    std::string buffer;
    // Only an existing string value fills the buffer, cut to the same 128 characters passed to the
    // dialog; an integer variable starts empty.
    if (variable.type == ValueType::STRING && variable.text)
        buffer = std::string(variable.text).substr(0, 128);
    variable.type = ValueType::STRING;
    // Four fifths of the screen width: 640 gives 512.
    const int width = display_state().settings->screen_width * 4 / 5;
    int x = 0, y = 0;
    place_at_mouse(width, 60, &x, &y);
    TextDialog dialog(x, y, width, 60, "Enter initial value:", &buffer, 128, nullptr, font);
    dialog.run();
    // The value is stored even when the text is unchanged, since the type already became STRING
    // above.
    variable.set_string(buffer.c_str());
}

void VariableLinesPane::refusal(const char* text)
{
    int x = 0, y = 0;
    place_at_mouse(240, 50, &x, &y);
    MessageDialog dialog(x, y, 240, 50, text, "Accept", nullptr, font);
    dialog.run();
}

void VariableLinesPane::add_new_variable(List<Variable>& variables)
{
    std::string name = "new_variable";
    // Tries names until first_variable finds no match: with new_variable and new_variable_1 taken,
    // the new variable is new_variable_2.
    for (int i = 1; first_variable(variables, name.c_str()); ++i)
        name = "new_variable_" + std::to_string(i);
    variables.append(new Variable(name.c_str(), 0));
    mark_dirty();
}

RecordVariablesPane::RecordVariablesPane(int x, int y, int w, int h, Application* app,
                                         TTF_Font* font, const char* script_label,
                                         const char* variables_label, ScriptContext context,
                                         bool is_interface)
    : VariableLinesPane(x, y, w, h, app, font), script_label(script_label),
      variables_label(variables_label), context(context), is_interface(is_interface)
{
    add_button(110, 20 + top(), 100, 12, "NEW VARIABLE", NEW_VARIABLE);
    // DISPLAY takes the top-left 80x12 area, and its mode label is drawn at x 83 beside it; this
    // is why the interface pane's rows sit 20 lower.
    if (is_interface) add_button(0, 0, 80, 12, "DISPLAY", DISPLAY);
}

void RecordVariablesPane::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    *width = std::max(*width, 210);
    int count = 0;
    if (List<Variable>* list = variables()) {
        std::unique_ptr<Action>* slot = script();
        // script() is non-null whenever variables() is, in each of the four subclasses, because
        // both test the same record.
        if (*slot)
            *width = std::max(*width, text_width(script_text(slot->get()).get(), font) + text_x());
        *width = std::max(*width, variable_lines_width(*list));
        count = list->length();
    }
    *height = std::max(*height, count * (line_height() + 2) + 35 + top());
}

void RecordVariablesPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                       int content_width, int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    List<Variable>* list = variables();
    // A non-null list means the interface exists, so the mode is read only then.
    if (is_interface && list)
        if (const char* label = display_mode_label(app->interface_view.interface->display_mode))
            draw_text(label, font, 255, 255, 255, cache, 83 - origin_x, 2 - origin_y);
    // The labels are drawn even with no record; the script text and rows are drawn only with one.
    draw_text(script_label, font, 255, 255, 255, cache, -origin_x, 3 + top() - origin_y);
    if (list)
        draw_text(script_text(script()->get()).get(), font, 255, 255, 255, cache,
                  text_x() - origin_x, 3 + top() - origin_y);
    draw_text(variables_label, font, 255, 255, 255, cache, -origin_x, 23 + top() - origin_y);
    if (list)
        draw_variable_lines(cache, origin_x, origin_y, *list, line_height() + 27 + top());
}

bool RecordVariablesPane::cycle(int screen_x, int screen_y)
{
    if (!cycle_click(screen_x, screen_y)) return true;
    List<Variable>* list = variables();
    if (!list) return true;
    // The script line covers 3 to 3+line_height() and the rows start at line_height()+27, so their
    // y ranges never meet.
    if (on_script_line(script()->get(), text_x(), 3 + top())) open_script(script(), context);
    click_variable_lines(*list, line_height() + 27 + top());
    return true;
}

bool RecordVariablesPane::button(int id)
{
    List<Variable>* list = variables();
    if (!list) return true;
    if (id == NEW_VARIABLE) {
        add_new_variable(*list);
    } else if (id == DISPLAY && is_interface) {
        int& mode = app->interface_view.interface->display_mode;
        // Steps 0 to 5, then wraps to 0; the new label appears on the next draw.
        if (++mode > 5) mode = 0;
        mark_dirty();
    }
    return true;
}

GameVariablesPane::GameVariablesPane(int x, int y, int w, int h, Application* app,
                                     TTF_Font* font)
    : RecordVariablesPane(x, y, w, h, app, font, "GAME SCRIPT:", "GAME VARIABLES:",
                          ScriptContext::GAME, false)
{
}
// The game's own list, so the GAME pane always lists rows.
List<Variable>* GameVariablesPane::variables() const { return &app->game->game_variables; }
std::unique_ptr<Action>* GameVariablesPane::script() const { return &app->game->game_script; }

MapVariablesPane::MapVariablesPane(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : RecordVariablesPane(x, y, w, h, app, font, "MAP SCRIPT:", "MAP VARIABLES:",
                          ScriptContext::MAP, false)
{
}
List<Variable>* MapVariablesPane::variables() const
{
    // Map and room panes follow the Application's current selection, so a new selection shows at
    // the next draw without rebuilding the pane.
    return app->selection.map ? &app->selection.map->variables : nullptr;
}
std::unique_ptr<Action>* MapVariablesPane::script() const
{
    return app->selection.map ? &app->selection.map->script : nullptr;
}

RoomVariablesPane::RoomVariablesPane(int x, int y, int w, int h, Application* app,
                                     TTF_Font* font)
    : RecordVariablesPane(x, y, w, h, app, font, "ROOM SCRIPT:", "ROOM VARIABLES:",
                          ScriptContext::ROOM, false)
{
}
List<Variable>* RoomVariablesPane::variables() const
{
    return app->selection.room ? &app->selection.room->variables : nullptr;
}
std::unique_ptr<Action>* RoomVariablesPane::script() const
{
    return app->selection.room ? &app->selection.room->script : nullptr;
}

InterfaceVariablesPane::InterfaceVariablesPane(int x, int y, int w, int h, Application* app,
                                               TTF_Font* font)
    : RecordVariablesPane(x, y, w, h, app, font, "INTERFACE SCRIPT:", "I.F. VARIABLES:",
                          ScriptContext::INTERFACE, true)
{
}
List<Variable>* InterfaceVariablesPane::variables() const
{
    // The INTERFACE pane follows the interface being viewed, and returns null while there is none.
    return app->interface_view.interface ? &app->interface_view.interface->variables : nullptr;
}
std::unique_ptr<Action>* InterfaceVariablesPane::script() const
{
    return app->interface_view.interface ? &app->interface_view.interface->script : nullptr;
}

}  // namespace qrv2
