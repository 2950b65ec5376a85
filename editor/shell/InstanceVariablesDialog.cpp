/*
 * Edits one placed object's own starting values. These are overrides kept in the placement's
 * variable list, set on top of its type's defaults. The pane takes the type's variable names once,
 * then rebuilds each "name: value" line from the override or the default whenever it measures,
 * draws or hit-tests. A fresh press on a line opens a menu that resets the line, or makes it an
 * integer or string override. Every edit goes straight into the placement. The dialog frames the
 * pane at (10, 10) and ignores its answer, so only the dialog's own loop ends it.
 */
#include "editor/shell/InstanceVariablesDialog.h"

#include "editor/ui/MenuDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/script/Variable.h"
#include "runtime/sdl_start.h"

#include <algorithm>

namespace qrv2 {
namespace {

// Lines start at y 3 and follow every 10 pixels, with their text at x 3.
constexpr int first_line_y = 3;
constexpr int line_step = 10;
constexpr int line_x = 3;
// Length limit handed to the string editor's TextDialog.
constexpr int max_text_length = 80;

}  // namespace

InstanceVariablesPane::InstanceVariablesPane(int x, int y, int w, int h,
                                             ObjectPlacement* placement, TTF_Font* font)
    : Pane(x, y, w, h, font), placement(placement)
{
    // Names are gathered only here; a null placement or type leaves the list empty.
    if (placement && placement->type) placement->type->variable_names(names);
}

std::string InstanceVariablesPane::line_text(const char* name) const
{
    std::string line = std::string(name) + ": ";
    // An override found by first_variable in the placement's own list wins over the type.
    if (const Variable* override = first_variable(placement->variables, name)) {
        // The text from to_text is released by TextPtr; a null text shows as an empty value.
        TextPtr value(override->to_text());
        return line + (value ? value.get() : "");
    }
    int number = 0;
    const char* text = nullptr;
    // Falls back to the type's default; a string default with no text, or any other value type,
    // shows "-".
    switch (placement->type->get_variable(name, &number, &text)) {
    case ValueType::INTEGER:
        return line + std::to_string(number);
    case ValueType::STRING:
        if (text) return line + text;
        break;
    default:
        break;
    }
    return line + "-";
}

void InstanceVariablesPane::content_size(int* width, int* height)
{
    int widest = 0;
    // Width is the widest line plus the left margin; height is 3 plus 10 per name, e.g. 4 names
    // give 43.
    for (auto* node = names.first(); node; node = node->next())
        widest = std::max(widest, text_width(line_text(node->item()).c_str(), font));
    *width = widest + line_x;
    *height = first_line_y + line_step * names.length();
}

void InstanceVariablesPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int,
                                         int)
{
    SDL_FillRect(cache, nullptr, 0);
    int y = first_line_y;
    for (auto* node = names.first(); node; node = node->next(), y += line_step)
        draw_text(line_text(node->item()).c_str(), font, 255, 255, 255, cache, line_x - origin_x,
                  y - origin_y);
}

bool InstanceVariablesPane::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // Either button's fresh press counts, and only inside the view.
    if ((!is_fresh_press(mouse_left) && !is_fresh_press(mouse_right)) || !is_mouse_in_view())
        return true;
    // Lines are 10 pixels apart but as high as the font: where two boxes
    // overlap, the upper line alone takes the press.
    const int fh = TTF_FontHeight(font);
    const char* hit = nullptr;
    int y = first_line_y;
    for (auto* node = names.first(); node && !hit; node = node->next(), y += line_step) {
        const int right = text_width(line_text(node->item()).c_str(), font) + line_x;
        // The box runs from x 3 to the end of the line's text; the loop condition stops at the
        // first hit.
        if (mouse_x > 2 && mouse_x < right && mouse_y >= y && mouse_y < y + fh) hit = node->item();
    }
    if (!hit) return true;
    int answer = 0;
    {
        // Entries are numbered 1 to 3 in menu order; answer starts at 0, so a menu closed without
        // a choice leaves 0.
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Reset\nInteger Value\nString Value\n",
                        &answer, font);
        // The block ends the menu's life before the chosen editor opens its own dialog.
        menu.run();
    }
    switch (answer) {
    case 1:
        reset(hit);
        break;
    case 2:
        enter_integer(hit);
        break;
    case 3:
        enter_string(hit);
        break;
    default:
        // No choice means nothing changed, so the pane is not marked dirty.
        return true;
    }
    mark_dirty();
    return true;
}

void InstanceVariablesPane::reset(const char* name)
{
    // Removing the override brings back the type's default; the entry is taken out of the list
    // first, then deleted.
    if (Variable* override = first_variable(placement->variables, name)) {
        placement->variables.remove_item(override);
        delete override;
    }
}

void InstanceVariablesPane::enter_integer(const char* name)
{
    Variable* override = first_variable(placement->variables, name);
    // A missing override is created in the placement's list, starting as integer 0.
    if (!override) placement->variables.append(override = new Variable(name, 0));
    // An override switching from another type starts from 0, not from a leftover int_value.
    if (override->type != ValueType::INTEGER) override->int_value = 0;
    override->type = ValueType::INTEGER;
    int x = 0, y = 0;
    place_at_mouse(140, 60, &x, &y);
    // The number dialog edits the override's int_value in place.
    NumberDialog dialog(x, y, 140, 60, "Enter initial value:", &override->int_value, 8, font);
    dialog.run();
}

void InstanceVariablesPane::enter_string(const char* name)
{
    Variable* override = first_variable(placement->variables, name);
    if (!override) placement->variables.append(override = new Variable(name, 0));
    std::string text;
    // The old text is offered only if the override already held a string.
    if (override->type == ValueType::STRING && override->text) text = override->text;
    override->type = ValueType::STRING;
    // The text entry is four fifths of the screen width wide.
    const int width = int(0.8 * display_state().settings->screen_width);
    int x = 0, y = 0;
    place_at_mouse(width, 60, &x, &y);
    TextDialog dialog(x, y, width, 60, "Enter initial value:", &text, max_text_length, nullptr,
                      font);
    dialog.run();
    // The edited text goes into the override only after the dialog closes.
    override->set_string(text.c_str());
}

InstanceVariablesDialog::InstanceVariablesDialog(int x, int y, int w, int h,
                                                 ObjectPlacement* placement, TTF_Font* font)
    : Dialog(x, y, w, h, font), placement(placement)
{
    add_button(20, h - 20, text_width("ACCEPT", font) + 10, 12, "ACCEPT", 1);
    // The pane is 10 in from the corner, 160 narrower and 60 shorter than the dialog.
    pane = std::make_unique<InstanceVariablesPane>(10, 10, w - 160, h - 60, placement, font);
}

bool InstanceVariablesDialog::cycle(int screen_x, int screen_y)
{
    if (!Dialog::cycle(screen_x, screen_y)) return false;
    // The pane's answer is not used; only Dialog::cycle can end the loop.
    pane->cycle(screen_x + 10, screen_y + 10);
    if (pane->is_dirty()) mark_dirty();
    return true;
}

void InstanceVariablesDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                           int content_width, int content_height)
{
    draw_frame(cache, origin_x, origin_y, content_width, content_height, nullptr);
    // Guards the Uint16 casts against wrapping.
    if (w > 20 && h > 60) {
        SDL_Rect area{Sint16(10 - origin_x), Sint16(10 - origin_y), Uint16(w - 20), Uint16(h - 60)};
        SDL_FillRect(cache, &area, 0);
    }
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    pane->draw(cache, 10 - origin_x, 10 - origin_y, w - 20, h - 60);
}

// For example, mouse (400, 300), a 200 by 300 dialog and a 640 by 480 screen: x = min(250, 440) =
// 250, y = min(300, 180) = 180, both kept at 0 or more.
void place_variables_dialog(int mx, int my, int w, int h, int screen_w, int screen_h, int* x,
                            int* y)
{
    *x = std::max(0, std::min(mx - 150, screen_w - w));
    *y = std::max(0, std::min(my, screen_h - h));
}

}  // namespace qrv2
