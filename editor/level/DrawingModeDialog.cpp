/*
 * Edits an object type's drawing values on copies. The constructor reads the twelve fields through
 * copied_fields, and a click on a number area from value_areas opens a NumberDialog whose result
 * clamp brings into range. ACCEPT writes all twelve back through the same table, while DRAWING
 * MODE cycles the mode through five names. draw_content puts labels and numbers at the spots the
 * areas are laid out for, so moving one needs the other moved too.
 */
#include "editor/level/DrawingModeDialog.h"

#include "editor/ui/NumberDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "model/records/ObjectType.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qrv2 {
namespace {

enum ButtonId { ACCEPT = 1, CANCEL = 2, DRAWING_MODE = 3 };

// Gives null for a mode outside 0 to 4, and draw_content then draws no mode name.
const char* mode_name(int mode)
{
    static const char* const names[] = {"NORMAL", "SHADED", "BICOLOR", "REFLECT", "REFRACT"};
    return mode >= 0 && mode < 5 ? names[mode] : nullptr;
}

}  // namespace

using D = DrawingModeDialog;
// Colour 1's areas lie over its values, colour 2's over its labels (its
// values are drawn from x 150).
const D::ValueArea D::value_areas[11] = {
    {&D::factor, 70, 99, 40, "Enter factor value:", 3, 0, 100, false},
    {&D::color1_r, 50, 79, 70, "Enter Red value:", 3, -1, 255, false},
    {&D::color1_g, 50, 79, 80, "Enter Green value:", 3, -1, 255, false},
    {&D::color1_b, 50, 79, 90, "Enter Blue value:", 3, -1, 255, false},
    {&D::color1_a, 50, 79, 100, "Enter Alpha value:", 3, -1, 255, false},
    {&D::color2_r, 120, 149, 70, "Enter Red value:", 3, -1, 255, false},
    {&D::color2_g, 120, 149, 80, "Enter Green value:", 3, -1, 255, false},
    {&D::color2_b, 120, 149, 90, "Enter Blue value:", 3, -1, 255, false},
    {&D::color2_a, 120, 149, 100, "Enter Alpha value:", 3, -1, 255, false},
    {&D::scale, 80, 109, 120, "Enter Scale value:", 4, 0, 6400, false},
    {&D::angle, 80, 109, 130, "Enter Angle value:", 3, 0, 359, true},
};

// A wrapping area maps the value into low to high by whole turns of high - low + 1, and a negative
// remainder from % gets one turn added. For angle (0 to 359), 370 gives 10 and -30 gives 330.
// Other areas are cut to the nearer end, so a factor of 150 gives 100.
int DrawingModeDialog::clamp(const ValueArea& area, int value)
{
    if (area.wraps) {
        const int turn = area.high - area.low + 1;
        value = (value - area.low) % turn;
        return (value < 0 ? value + turn : value) + area.low;
    }
    return std::min(std::max(value, area.low), area.high);
}

namespace {

// The twelve values and the type's fields they are copied from and back to.
const std::pair<int D::*, int ObjectType::*> copied_fields[12] = {
    {&D::mode, &ObjectType::dm_drawing_mode}, {&D::factor, &ObjectType::dm_factor},
    {&D::color1_r, &ObjectType::dm_color1_r}, {&D::color1_g, &ObjectType::dm_color1_g},
    {&D::color1_b, &ObjectType::dm_color1_b}, {&D::color1_a, &ObjectType::dm_color1_a},
    {&D::color2_r, &ObjectType::dm_color2_r}, {&D::color2_g, &ObjectType::dm_color2_g},
    {&D::color2_b, &ObjectType::dm_color2_b}, {&D::color2_a, &ObjectType::dm_color2_a},
    {&D::scale, &ObjectType::scale},          {&D::angle, &ObjectType::angle},
};

}  // namespace

DrawingModeDialog::DrawingModeDialog(int x, int y, int w, int h, ObjectType* type, TTF_Font* font)
    : Dialog(x, y, w, h, font), type(type)
{
    // Each pointer-to-member pair copies one type field into its dialog member; ACCEPT walks the
    // same pairs the other way.
    for (auto [own, field] : copied_fields) this->*own = type->*field;
    add_button(20, 20, text_width("DRAWING MODE", font) + 10, 12, "DRAWING MODE", DRAWING_MODE);
    add_button(20, h - 20, text_width("ACCEPT", font) + 10, 12, "ACCEPT", ACCEPT);
    add_button(120, h - 20, text_width("CANCEL", font) + 10, 12, "CANCEL", CANCEL);
}

bool DrawingModeDialog::button(int id)
{
    switch (id) {
    case ACCEPT:
        for (auto [own, field] : copied_fields) type->*field = this->*own;
        return false;
    case CANCEL: return false;
    case DRAWING_MODE:
        // The mode cycles 0 to 4 and back to 0; a mode read from the type outside that range is
        // left as it is.
        if (mode >= 0 && mode <= 4) mode = (mode + 1) % 5;
        mark_dirty();
        return true;
    default: return true;
    }
}

bool DrawingModeDialog::cycle(int screen_x, int screen_y)
{
    // A false result from Pane::cycle is passed on at once, before any press is looked at.
    if (!Pane::cycle(screen_x, screen_y)) return false;
    if (!(is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) || !is_mouse_in_view())
        return true;
    const int fh = TTF_FontHeight(font);
    // The rows are 10 pixels apart and the font taller: a press near a row's
    // lower edge lies in two areas, and only the first one opens its entry.
    for (const ValueArea& area : value_areas) {
        if (mouse_x < area.x0 || mouse_x > area.x1 || mouse_y < area.top ||
            mouse_y >= area.top + fh)
            continue;
        // The 140 by 60 entry is centred on the mouse, but moved left and up to stay inside this
        // dialog's right and bottom edges, and never left of screen x 0.
        int left = std::max(std::min(current_mouse.x - 70, x + w - 140), 0);
        int top = std::min(current_mouse.y, y + h - 60);
        // The entry writes straight into the dialog member through the area's pointer, and clamp
        // then brings whatever was typed into range.
        NumberDialog entry(left, top, 140, 60, area.title, &(this->*area.value), area.digits,
                           font);
        entry.run();
        this->*area.value = clamp(area, this->*area.value);
        mark_dirty();
        break;
    }
    return true;
}

void DrawingModeDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int width,
                                     int height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, width, height, nullptr);
    auto text = [&](const char* s, int tx, int ty) {
        draw_text(s, font, 255, 255, 255, cache, tx - origin_x, ty - origin_y);
    };
    auto number = [&](int value, int tx, int ty) { text(std::to_string(value).c_str(), tx, ty); };
    if (const char* name = mode_name(mode)) text(name, 120, 22);
    text("FACTOR:", 20, 40);
    number(factor, 70, 40);
    text("COLOR 1:", 20, 60);
    text("COLOR 2:", 120, 60);
    const char* const letters[] = {"R", "G", "B", "A"};
    const int first[] = {color1_r, color1_g, color1_b, color1_a};
    const int second[] = {color2_r, color2_g, color2_b, color2_a};
    // Rows lie 10 pixels apart from y 70, so R is at 70 and A at 100, matching the tops in
    // value_areas.
    for (int i = 0; i < 4; ++i) {
        const int row = 70 + 10 * i;
        text(letters[i], 20, row);
        number(first[i], 50, row);
        text(letters[i], 120, row);
        number(second[i], 150, row);
    }
    text("SCALE", 20, 120);
    number(scale, 80, 120);
    text("ANGLE", 20, 130);
    number(angle, 80, 130);
}

}  // namespace qrv2
