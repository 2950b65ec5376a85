/*
 * Implements the variable picker. VariableDialog lays out ACCEPT, CANCEL and seven scope buttons
 * beside a VariableListPane. A scope button only stores the scope in the pane's requested_scope,
 * and the pane's next cycle rebuilds its names for that scope from the Application's game and from
 * whichever of the object type, room, map or interface it holds. A later press picks a line into
 * selected. CANCEL clears selected before closing; ACCEPT closes and leaves it.
 */
#include "editor/shell/VariableDialog.h"

#include "editor/shell/Application.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/script/ValueType.h"
#include "model/script/Variable.h"

#include <algorithm>
#include <cstring>

namespace qrv2 {

// builtin_object_name_count names, listed first in the FOREIGN scope.
const char* const builtin_object_names[builtin_object_name_count] = {
    "state", "this", "x", "y", "scale", "angle", "energy", "experience",
    "relative_precedence", "damage", "damage_type", "dm_drawing_mode", "dm_color1_r",
    "dm_color1_g", "dm_color1_b", "dm_color1_a", "dm_color2_r", "dm_color2_g", "dm_color2_b",
    "dm_color2_a", "dm_factor", "dm_blink_f0", "dm_blink_f1", "dm_blink_speed", "object_plane",
    "text_text", "text_font", "text_size", "text_spacing", "text_r", "text_g", "text_b",
    "text_a", "text_h_align", "text_v_align", "text_frame", "text_frame_point_x",
    "text_frame_point_y", "text_frame_r1", "text_frame_g1", "text_frame_b1", "text_frame_a1",
    "text_frame_r2", "text_frame_g2", "text_frame_b2", "text_frame_a2", "text_frame_width",
    "text_frame_radius", "text_max_w", "gw_focusing", "gw_focusing_x", "gw_focusing_y",
    "gw_dx", "gw_dy", "gw_scale", "gw_min_hs_x", "gw_min_hs_y", "gw_max_hs_x", "gw_max_hs_y",
    "key_up", "key_down", "key_left", "key_right", "key_fire1", "key_fire2", "key_fire3",
    "key_fire4", "jumping_ctnt", "gravity_ctnt", "walking_speed", "ladder_up_speed",
    "ladder_down_speed", "menu_dx", "menu_dy", "menu_title", "menu_appearance_flags",
    "menu_entry_effect_flags", "menu_blink_timmer", "menu_zoom_factor", "menu_appear_factor",
    "menu_text_r2", "menu_text_g2", "menu_text_b2", "menu_text_a2", "menu_timmer",
    "menu_selected",
};

namespace {

// Scope button ids run from FIRST_SCOPE, 10, to 16 in the order of scope_buttons.
enum ButtonId { ACCEPT = 1, CANCEL = 2, FIRST_SCOPE = 10 };

// The scope buttons from the top: INTERFACE (5) stands above FOREIGN (4).
struct ScopeButton {
    const char* label;
    VariableScope scope;
};
// The position in this array sets each button's id and its row.
const ScopeButton scope_buttons[] = {
    {"OBJECT", VariableScope::OBJECT},       {"ROOM", VariableScope::ROOM},
    {"MAP", VariableScope::MAP},             {"GAME", VariableScope::GAME},
    {"INTERFACE", VariableScope::INTERFACE}, {"FOREIGN", VariableScope::FOREIGN},
    {"APPLICATION", VariableScope::APPLICATION},
};

// Indexed by the VariableScope value, so index 4 is FOREIGN and 5 INTERFACE; -1 or 7 and above
// give the empty heading.
const char* scope_heading(int scope)
{
    static const char* const headings[] = {
        "OBJECT VARIABLES:",  "ROOM VARIABLES:",      "MAP VARIABLES:",
        "GAME VARIABLES:",    "FOREIGN VARIABLES:",   "INTERFACE VARIABLES:",
        "APPLICATION VARIABLES:"};
    return scope >= 0 && scope < 7 ? headings[scope] : "";
}

// Names start at y 13 under the heading and x 10, one every 10 pixels; cycle turns a press into a
// row with the same numbers.
constexpr int first_name_y = 13;
constexpr int name_step = 10;
constexpr int name_x = 10;

// A linear scan by strcmp, used only when add_name is asked for once.
bool has_line(const List<char>& names, const char* name)
{
    for (auto* node = names.first(); node; node = node->next())
        if (std::strcmp(node->item(), name) == 0) return true;
    return false;
}

// A copy of name at the end; with once, only when no line holds it yet.
void add_name(List<char>& names, const char* name, bool once = false)
{
    // A null name becomes an empty line rather than a null one.
    if (!name) name = "";
    // once checks against every line already in names, those from earlier lists included.
    if (once && has_line(names, name)) return;
    names.append(copy_text(name));
}

void add_names(List<char>& names, const List<Variable>& variables, bool once = false)
{
    for (auto* node = variables.first(); node; node = node->next())
        add_name(names, node->item()->name(), once);
}

}  // namespace

VariableListPane::VariableListPane(int x, int y, int w, int h, Application* app,
                                   ObjectType* object_type, Room* room, Map* map, Game* game,
                                   Interface* interface, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app), object_type(object_type), room(room), map(map),
      game(game), interface(interface)
{
}

// selected points into names, so it is cleared along with them.
VariableListPane::~VariableListPane() { selected = nullptr; }

void VariableListPane::build_list()
{
    names.clear();
    // selected points at a line of names and would dangle after the clear.
    selected = nullptr;
    const Game& g = *app->game;
    switch (VariableScope(requested_scope)) {
    case VariableScope::OBJECT:
        // OBJECT lists the type's own variable names; without a type it stays empty.
        if (object_type) object_type->variable_names(names);
        break;
    case VariableScope::ROOM:
        // From an object type, ROOM lists the variables of every room of every map, repeats kept;
        // from a room only that room's; with neither, nothing.
        if (object_type) {
            for (auto* m = g.maps.first(); m; m = m->next())
                for (auto* r = m->item()->rooms.first(); r; r = r->next())
                    add_names(names, r->item()->variables);
        } else if (room) {
            add_names(names, room->variables);
        }
        break;
    case VariableScope::MAP:
        // MAP lists every map's variables from a room or object type, the given map's from a map
        // alone.
        if (room || object_type) {
            for (auto* m = g.maps.first(); m; m = m->next()) add_names(names, m->item()->variables);
        } else if (map) {
            add_names(names, map->variables);
        }
        break;
    case VariableScope::GAME:
        // The game's variables come first, then the built-in game_cycle.
        add_names(names, g.game_variables);
        add_name(names, "game_cycle");
        break;
    case VariableScope::FOREIGN:
        // The built-ins first, then each type's user variables; once drops a name already present,
        // built-in or from an earlier type.
        for (const char* name : builtin_object_names) add_name(names, name);
        for (auto* t = g.object_types.first(); t; t = t->next())
            add_names(names, t->item()->variables, true);
        break;
    case VariableScope::INTERFACE:
        // With no interface given, every interface's variables are merged without repeats.
        if (interface) {
            add_names(names, interface->variables);
        } else {
            for (auto* i = g.interfaces.first(); i; i = i->next())
                add_names(names, i->item()->variables, true);
        }
        // The two built-ins follow either list and are added even if a user variable already has
        // the name.
        add_name(names, "interf_focusing_x");
        add_name(names, "interf_focusing_y");
        break;
    case VariableScope::APPLICATION:
        // The four built-ins first, then the game's application variables, repeats kept.
        for (const char* name : {"music_volume", "sfx_volume", "music_priority", "music_playing"})
            add_name(names, name);
        add_names(names, g.application_variables);
        break;
    }
    shown_scope = requested_scope;
    // -1 means no rebuild is pending; only a scope button sets it again.
    requested_scope = -1;
    mark_dirty();
}

bool VariableListPane::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // The list is rebuilt before the press is read, so a press maps to the new lines.
    if (requested_scope != -1) build_list();
    // Only a fresh press of either button inside the view selects; holding the button does nothing
    // more.
    if (!(is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) || !is_mouse_in_view())
        return true;
    // A press on the heading (a negative row) takes the first name.
    const int row = (mouse_y - first_name_y) / name_step;
    // A press left of x 13 or below the last row clears selected.
    selected = mouse_x >= name_x + 3 && row < names.length() ? names.get(std::max(row, 0))
                                                             : nullptr;
    mark_dirty();
    return true;
}

// At least the pane's own size, so that a press anywhere in the black area
// (below the last name, too) is a press on the list.
void VariableListPane::content_size(int* width, int* height)
{
    // The widest heading plus its 2-pixel indent is the smallest width.
    int widest = text_width("APPLICATION VARIABLES:", font) + 2;
    for (auto* node = names.first(); node; node = node->next())
        widest = std::max(widest, text_width(node->item(), font) + name_x);
    *width = std::max(w, widest);
    *height = std::max(h, first_name_y + name_step * names.length());
}

void VariableListPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int, int)
{
    // The whole cache is cleared to black before the heading and names.
    SDL_FillRect(cache, nullptr, 0);
    draw_text(scope_heading(shown_scope), font, 255, 255, 255, cache, 2 - origin_x, 3 - origin_y);
    const int fh = TTF_FontHeight(font);
    int y = first_name_y;
    for (auto* node = names.first(); node; node = node->next(), y += name_step) {
        const char* name = node->item();
        // Lines are compared by text, so every repeat of the selected name, as ROOM keeps them, is
        // marked too.
        if (selected && std::strcmp(name, selected) == 0) {
            // The red bar starts at the left edge and runs 20 pixels past the name's width, the
            // height of one font line.
            SDL_Rect bar{Sint16(-origin_x), Sint16(y - origin_y),
                         Uint16(text_width(name, font) + 20), Uint16(fh)};
            SDL_FillRect(cache, &bar, 0xFF0000);
        }
        draw_text(name, font, 255, 255, 255, cache, name_x - origin_x, y - origin_y);
    }
}

VariableDialog::VariableDialog(int x, int y, int w, int h, Application* app,
                               ObjectType* object_type, Room* room, Map* map, Game* game,
                               Interface* interface, TTF_Font* font)
    : Dialog(x, y, w, h, font), app(app)
{
    // The same ACCEPT and CANCEL layout as the sample picker, along the bottom.
    add_button(20, h - 20, text_width("ACCEPT", font) + 10, 12, "ACCEPT", ACCEPT);
    add_button(text_width("ACCEPT", font) + 50, h - 20, text_width("CANCEL", font) + 10, 12,
               "CANCEL", CANCEL);
    int id = FIRST_SCOPE;
    for (const ScopeButton& scope : scope_buttons) {
        // The scope buttons form a column at x 5, 20 pixels apart: OBJECT at y 5, APPLICATION at y
        // 125.
        add_button(5, 5 + 20 * (id - FIRST_SCOPE), text_width(scope.label, font) + 10, 12,
                   scope.label, id);
        ++id;
    }
    // The pane's 85, 10 position and w - 95 by h - 60 size are repeated in cycle and draw_content.
    pane = std::make_unique<VariableListPane>(85, 10, w - 95, h - 60, app, object_type, room, map,
                                              game, interface, font);
}

bool VariableDialog::cycle(int screen_x, int screen_y)
{
    // A false from Dialog::cycle ends the dialog before the pane runs.
    if (!Dialog::cycle(screen_x, screen_y)) return false;
    pane->cycle(screen_x + 85, screen_y + 10);
    if (pane->is_dirty()) mark_dirty();
    return true;
}

void VariableDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                  int content_width, int content_height)
{
    draw_frame(cache, origin_x, origin_y, content_width, content_height, nullptr);
    // Only when both sizes are positive, since w - 95 and h - 60 would wrap in Uint16.
    if (w > 95 && h > 60) {
        SDL_Rect area{Sint16(85 - origin_x), Sint16(10 - origin_y), Uint16(w - 95), Uint16(h - 60)};
        SDL_FillRect(cache, &area, 0);
    }
    // The buttons go over the frame, and the list pane is drawn last, over the black area.
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    pane->draw(cache, 85 - origin_x, 10 - origin_y, w - 95, h - 60);
}

bool VariableDialog::button(int id)
{
    if (id >= FIRST_SCOPE && id < FIRST_SCOPE + 7) {
        pane->requested_scope = int(scope_buttons[id - FIRST_SCOPE].scope);
        // The dialog stays open; the new list appears at the pane's next cycle.
        return true;
    }
    // Every id other than a scope button closes the dialog; ACCEPT keeps the selection.
    if (id == CANCEL) pane->selected = nullptr;
    return false;
}

}  // namespace qrv2
