/*
 * Shows every variable the object type open in the object view can use, in four sections. The
 * object section holds the common built-ins, the weapon and per-kind built-ins, and then the
 * type's user variables, each with its current value. The other sections are plain name lists: the
 * variables of every room of every map, of every map, and of the game. build_lists fills all four
 * and runs from cycle whenever the rebuild flag is set, which deleting, renaming and ADD all set.
 * Only object lines can be edited. Sizing, drawing and hit-testing walk the same layout: a heading
 * line, one line per name, then a blank line.
 */
#include "editor/shell/ObjectVariablesDialog.h"

#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Variable.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qrv2 {
namespace {

// Ids given to add_button and tested in button().
enum ButtonId { ACCEPT = 1, ADD = 2 };
// The non-zero values follow the order of the edit menu's entries; CANCEL is the value preset
// before the menu opens.
enum Action { CANCEL = 0, DELETE = 1, RENAME = 2, INTEGER_VALUE = 3, STRING_VALUE = 4 };

// Vertical distance between lines.
constexpr int line_pitch = 10;

// Built-ins added to the object section by the type's kind.
const char* const character_names[] = {"jumping_ctnt", "gravity_ctnt", "walking_speed",
                                        "ladder_up_speed", "ladder_down_speed"};
const char* const text_names[] = {
    "text_text",          "text_font",        "text_size",         "text_spacing",
    "text_r",             "text_g",           "text_b",            "text_a",
    "text_h_align",       "text_v_align",     "text_frame",        "text_frame_point_x",
    "text_frame_point_y", "text_frame_r1",    "text_frame_g1",     "text_frame_b1",
    "text_frame_a1",      "text_frame_r2",    "text_frame_g2",     "text_frame_b2",
    "text_frame_a2",      "text_frame_width", "text_frame_radius", "text_max_w"};
const char* const gwindow_names[] = {"gw_dx",       "gw_dy",       "gw_scale",   "gw_min_hs_x",
                                     "gw_min_hs_y", "gw_max_hs_x", "gw_max_hs_y"};
// The menu kind reuses several text_ names alongside its own.
const char* const menu_names[] = {
    "menu_dx",          "menu_dy",           "menu_title",       "menu_appearance_flags",
    "menu_entry_effect_flags", "menu_blink_timmer", "menu_zoom_factor", "menu_appear_factor",
    "text_font",        "text_size",         "text_spacing",     "text_r",
    "text_g",           "text_b",            "text_a",           "text_frame_r1",
    "text_frame_g1",    "text_frame_b1",     "text_frame_a1",    "menu_text_r2",
    "menu_text_g2",     "menu_text_b2",      "menu_text_a2",     "text_h_align"};

template <std::size_t N>
void append_all(List<char>& names, const char* const (&list)[N])
{
    // Each name is copied with copy_text, so the list holds its own copies.
    for (const char* name : list) names.append(copy_text(name));
}

void append_variable_names(List<char>& names, const List<Variable>& variables)
{
    // A variable without a name is listed as an empty string.
    for (auto* node = variables.first(); node; node = node->next())
        names.append(copy_text(node->item()->name() ? node->item()->name() : ""));
}

// The built-ins that hold texts; every other built-in holds an integer.
bool is_text_builtin(const char* name)
{
    // Picks which editor a built-in gets when no user variable carries its name.
    for (const char* text : {"damage_type", "text_text", "text_font", "menu_title"})
        if (std::strcmp(name, text) == 0) return true;
    return false;
}

// Indexed in the same order as the sections array.
const char* const headings[] = {"OBJECT VARIABLES:", "ROOM VARIABLES:", "MAP VARIABLES:",
                                "GAME VARIABLES:"};

}  // namespace

ObjectVariablesPane::ObjectVariablesPane(int x, int y, int w, int h, Application* app,
                                         TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
}

// Dereferences the object view's type unchecked, so one must be open.
ObjectType& ObjectVariablesPane::type() const { return *app->object_view.object_type; }

void ObjectVariablesPane::build_lists()
{
    // Emptied first, so repeated rebuilds never duplicate names.
    object_names.clear();
    room_names.clear();
    map_names.clear();
    game_names.clear();
    const ObjectType& t = type();
    // Every type gets these three; WEAPON collision types add damage and damage_type.
    for (const char* name : {"state", "energy", "experience"}) object_names.append(copy_text(name));
    if (t.collision_kind == CollisionKind::WEAPON)
        for (const char* name : {"damage", "damage_type"}) object_names.append(copy_text(name));
    switch (t.kind) {
    case ObjectKind::CHARACTER: append_all(object_names, character_names); break;
    case ObjectKind::TEXT: append_all(object_names, text_names); break;
    case ObjectKind::GWINDOW: append_all(object_names, gwindow_names); break;
    case ObjectKind::MENU: append_all(object_names, menu_names); break;
    default: break;
    }
    append_variable_names(object_names, t.variables);
    // Names from all maps are appended in list order, and repeated names are kept.
    for (auto* map = app->game->maps.first(); map; map = map->next()) {
        for (auto* room = map->item()->rooms.first(); room; room = room->next())
            append_variable_names(room_names, room->item()->variables);
        append_variable_names(map_names, map->item()->variables);
    }
    append_variable_names(game_names, app->game->game_variables);
    // The flag is cleared so the next cycle does not rebuild again; dirty makes the new lists
    // paint.
    rebuild = false;
    mark_dirty();
}

std::string ObjectVariablesPane::object_line(const char* name) const
{
    int value = 0;
    const char* text = nullptr;
    // A string value with no text shows "-", as does any value type that is neither integer nor
    // string.
    switch (type().get_variable(name, &value, &text)) {
    case ValueType::INTEGER: return std::string(name) + ": " + std::to_string(value);
    case ValueType::STRING: return std::string(name) + ": " + (text ? text : "-");
    default: return std::string(name) + ": -";
    }
}

bool ObjectVariablesPane::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // The rebuild comes before hit-testing, so presses are matched against the current lists.
    if (rebuild) build_lists();
    if (!(is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) || !is_mouse_in_view())
        return true;
    const int fh = TTF_FontHeight(font);
    // The font is taller than the line pitch, so a press can lie in two
    // boxes: only the first one acts, as the designer sees one line.
    int y = 3;
    const List<char>* sections[] = {&object_names, &room_names, &map_names, &game_names};
    for (const List<char>* section : sections) {
        // Skips the section's heading line.
        y += line_pitch;
        for (auto* node = section->first(); node; node = node->next(), y += line_pitch) {
            const char* name = node->item();
            std::string text = section == &object_names ? object_line(name) : name;
            // The box runs from x 10 to the end of the line's text and one font height down from
            // y.
            if (mouse_x <= 9 || mouse_x >= text_width(text.c_str(), font) + 10 || mouse_y < y ||
                mouse_y >= y + fh)
                continue;
            // The name's copy: an edit may rebuild or free the list.
            if (section == &object_names) edit(std::string(name).c_str());
            mark_dirty();
            return true;
        }
        // Blank line after each section.
        y += line_pitch;
    }
    return true;
}

void ObjectVariablesPane::edit(const char* name)
{
    ObjectType& t = type();
    Variable* user = first_variable(t.variables, name);
    // A name with no user variable goes straight to the editor matching its built-in value type; a
    // user variable opens the menu instead.
    int action = is_text_builtin(name) ? STRING_VALUE : INTEGER_VALUE;
    if (user) {
        action = CANCEL;
        MenuDialog menu(-1, -1, 0, 0, "Choose action:",
                        "Delete\nRename\nInteger Value\nString Value\n", &action, font);
        menu.run();
    }
    int x = 0, y = 0;
    switch (action) {
    case DELETE:
        // Only reachable through the menu, so user is non-null here; the name list is rebuilt on
        // the next cycle.
        t.variables.remove_item(user);
        delete user;
        rebuild = true;
        break;
    case RENAME: {
        std::string buffer = name;
        place_at_mouse(320, 60, &x, &y);
        // The buffer starts as the current name.
        TextDialog dialog(x, y, 320, 60, "Enter variable name:", &buffer, 40, " ", font);
        dialog.run();
        // An empty name could not be saved or found again: the old one stays.
        if (!buffer.empty()) user->rename(buffer.c_str());
        rebuild = true;
        break;
    }
    case INTEGER_VALUE: {
        int value = 0;
        // The current value starts the number editor; it stays 0 when get_variable sets none.
        t.get_variable(name, &value, nullptr);
        place_at_mouse(140, 60, &x, &y);
        NumberDialog dialog(x, y, 140, 60, "Enter initial value:", &value, 8, font);
        dialog.run();
        // Whatever the dialog leaves is written back, even if unchanged.
        t.set_int_variable(name, value);
        break;
    }
    case STRING_VALUE: {
        const char* text = nullptr;
        std::string buffer;
        // The old text is offered only when the variable currently holds a string.
        if (t.get_variable(name, nullptr, &text) == ValueType::STRING && text) buffer = text;
        // The text entry is four fifths of the screen width wide.
        const int width = display_state().settings->screen_width * 4 / 5;
        place_at_mouse(width, 60, &x, &y);
        TextDialog dialog(x, y, width, 60, "Enter initial value:", &buffer, 128, nullptr, font);
        dialog.run();
        t.set_string_variable(name, buffer.c_str());
        break;
    }
    default: break;
    }
}

void ObjectVariablesPane::content_size(int* width, int* height)
{
    *width = text_width(headings[0], font) + 2;
    int y = 3;
    const List<char>* sections[] = {&object_names, &room_names, &map_names, &game_names};
    for (const List<char>* section : sections) {
        // Each section takes two pitches (heading and trailing blank) besides its names, e.g. 3
        // object names and empty other sections give 3 + 4 * 20 + 3 * 10 = 113.
        y += 2 * line_pitch;
        for (auto* node = section->first(); node; node = node->next(), y += line_pitch) {
            std::string text = section == &object_names ? object_line(node->item()) : node->item();
            *width = std::max(*width, text_width(text.c_str(), font) + 10);
        }
    }
    *height = y;
}

void ObjectVariablesPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int, int)
{
    // Clears the whole cache to 0 before the lines are drawn.
    SDL_FillRect(cache, nullptr, 0);
    int y = 3;
    const List<char>* sections[] = {&object_names, &room_names, &map_names, &game_names};
    for (int s = 0; s < 4; ++s) {
        draw_text(headings[s], font, 255, 255, 255, cache, 2 - origin_x, y - origin_y);
        y += line_pitch;
        for (auto* node = sections[s]->first(); node; node = node->next(), y += line_pitch) {
            // Only object lines carry values; other sections show bare names.
            std::string text = s == 0 ? object_line(node->item()) : node->item();
            draw_text(text.c_str(), font, 255, 255, 255, cache, 10 - origin_x, y - origin_y);
        }
        y += line_pitch;
    }
}

ObjectVariablesDialog::ObjectVariablesDialog(int x, int y, int w, int h, Application* app,
                                             TTF_Font* font)
    : Dialog(x, y, w, h, font),
      pane(std::make_unique<ObjectVariablesPane>(10, 10, w - 160, h - 60, app, font)), app(app)
{
    const int accept_width = text_width("ACCEPT", font);
    add_button(20, h - 20, accept_width + 10, 12, "ACCEPT", ACCEPT);
    // ADD sits 40 pixels to the right of the ACCEPT button's right edge.
    add_button(accept_width + 50, h - 20, text_width("ADD", font) + 10, 12, "ADD", ADD);
}

bool ObjectVariablesDialog::cycle(int screen_x, int screen_y)
{
    // The pane's answer is not used; only Pane::cycle can end the dialog here.
    if (!Pane::cycle(screen_x, screen_y)) return false;
    pane->cycle(screen_x + 10, screen_y + 10);
    if (pane->is_dirty()) mark_dirty();
    return true;
}

void ObjectVariablesDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                         int width, int height)
{
    draw_frame(cache, origin_x, origin_y, width, height, nullptr);
    // Guards the Uint16 casts against wrapping.
    if (width > 20 && height > 60) {
        SDL_Rect area{Sint16(10 - origin_x), Sint16(10 - origin_y), Uint16(width - 20),
                      Uint16(height - 60)};
        SDL_FillRect(cache, &area, 0);
    }
    Pane::draw_content(cache, origin_x, origin_y, width, height);
    pane->draw(cache, 10 - origin_x, 10 - origin_y, width - 20, height - 60);
}

bool ObjectVariablesDialog::button(int id)
{
    // Every id but ADD ends the dialog; ADD keeps it open.
    if (id != ADD) return false;
    ObjectType& t = *app->object_view.object_type;
    std::string name = "new_variable";
    // Tries "new_variable", then "new_variable_1", "new_variable_2" and so on, e.g. with the first
    // two taken it picks "new_variable_2".
    for (int i = 1; first_variable(t.variables, name.c_str()); ++i)
        name = "new_variable_" + std::to_string(i);
    t.variables.append(new Variable(name.c_str(), 0));
    // The new name shows once the pane rebuilds on its next cycle.
    pane->rebuild = true;
    pane->mark_dirty();
    mark_dirty();
    return true;
}

}  // namespace qrv2
