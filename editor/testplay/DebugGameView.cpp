/*
 * Implements the debugger's test run on top of the plain game view. cycle advances the game only
 * under RUN or a single STEP, and on a fresh press it takes the run buttons and picks the object
 * under the mouse through each viewport's game windows. GameView::run then calls after_step, which
 * drops a selection the game no longer holds, rebuilds the script tabs, takes a tab click and
 * feeds the state pane. draw_run_frame paints the game, the cycle counter, the buttons, the
 * inspector lines, the tabs and the pane. The selection and the tabs point into the running game,
 * so they are checked again at each step and frame.
 */
#include "editor/testplay/DebugGameView.h"

#include "editor/ui/mouse.h"
#include "foundation/CollisionMask.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace qrv2 {

namespace {

constexpr int every_collision_kind = 127;

// The map pixel of a room object's room's top left corner.
void room_origin(const ObjectInstance& object, int* x, int* y)
{
    *x = *y = 0;
    // An object outside a room, or in a room without a definition, gets the origin (0,0).
    if (!object.room || !object.room->definition) return;
    *x = Room::tile_size * object.room->definition->pos_x();
    *y = Room::tile_size * object.room->definition->pos_y();
}

// Tests the object at its map position (its room position plus its room's origin) against the
// one-pixel mask at map point (px, py), with every collision kind.
bool hits(ObjectInstance& object, int px, int py, CollisionMask* point)
{
    int ox = 0, oy = 0;
    room_origin(object, &ox, &oy);
    return object.collides_with_mask(object.x + ox, object.y + oy, px, py, point,
                                     every_collision_kind, true);
}

// The deepest descendant of a hit object that the point hits as well: at
// every level the last child hit, independent children before glued ones.
ObjectInstance* deepest_hit(ObjectInstance* object, int px, int py, CollisionMask* point)
{
    // Each pass scans the independent children, then the glued ones, so a glued child hit
    // overrides an independent one at the same level; the loop ends at the first level with no
    // child hit.
    for (;;) {
        ObjectInstance* child_hit = nullptr;
        for (const List<ObjectInstance>* children :
             {&object->independent_children, &object->glued_children})
            for (auto* node = children->first(); node; node = node->next())
                if (hits(*node->item(), px, py, point)) child_hit = node->item();
        if (!child_hit) return object;
        object = child_hit;
    }
}

// The point's pick in one game window of a viewport: the window shows the
// room of the first object it follows, from its camera at its last drawing.
ObjectInstance* pick_in_window(const Viewport& viewport, const ObjectInstance& window, int mx,
                               int my, CollisionMask* point)
{
    const ObjectInstance* followed = window.focus.get(0);
    // The zoom check keeps the divisions below from dividing by zero or flipping the sign.
    if (!followed || !followed->room || viewport.zoom <= 0.0f) return nullptr;
    RoomInstance& room = *followed->room;
    int ox = 0, oy = 0;
    room_origin(*followed, &ox, &oy);
    // Screen to map pixels, for example: mx 250, draw_x 50 and zoom 2.0 give 100; a window at x 20
    // whose view starts at x 30 gives 110 room pixels, and then the room's map origin is added.
    int px = int(float(mx - viewport.draw_x) / viewport.zoom) - window.x + window.gw_view_x + ox;
    int py = int(float(my - viewport.draw_y) / viewport.zoom) - window.y + window.gw_view_y + oy;
    // Later objects, and later planes, override earlier hits; each top-level hit is refined to its
    // deepest child hit before it is kept.
    ObjectInstance* picked = nullptr;
    for (const List<ObjectInstance>& plane : room.objects)
        for (auto* node = plane.first(); node; node = node->next())
            if (hits(*node->item(), px, py, point))
                picked = deepest_hit(node->item(), px, py, point);
    return picked;
}

// The format attribute makes the compiler check the arguments against the format string as it does
// for printf.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A formatted line of any length: type names and texts come from the game.
std::string printed(const char* format, ...)
{
    // Two passes: the first only measures. va_copy is needed because that first vsnprintf uses up
    // the argument list.
    va_list arguments, again;
    va_start(arguments, format);
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // A negative length (a formatting error) gives an empty line; size() + 1 leaves room for the
    // terminator that std::string keeps after its characters.
    std::string line(length > 0 ? size_t(length) : 0, '\0');
    std::vsnprintf(&line[0], line.size() + 1, format, again);
    va_end(again);
    return line;
}

const char* type_name(const ObjectInstance& object)
{
    // An empty string when the type or its name is missing, so the %s formats never receive null.
    return object.type && object.type->name ? object.type->name : "";
}

// The label, then " , name(address)" for every child.
std::string children_line(const char* label, const List<ObjectInstance>& children)
{
    // For example, the label "GLUED CHILDREN:" with two children gives "GLUED CHILDREN: , A(0x…) ,
    // B(0x…)"; with no children the line is just the label.
    std::string line = label;
    for (auto* node = children.first(); node; node = node->next())
        line += printed(" , %s(%p)", type_name(*node->item()), static_cast<void*>(node->item()));
    return line;
}

const char* yes_no(bool flag) { return flag ? "true" : "false"; }

}  // namespace

ObjectInstance* pick_object(GameInstance& game, int mx, int my)
{
    // One white pixel: a mask without bits counts as its whole box.
    CollisionMask point;
    point.w = 1;
    point.h = 1;
    ObjectInstance* picked = nullptr;
    // A later viewport holding the point overrides the pick of an earlier one.
    for (auto* v = game.viewports.first(); v; v = v->next()) {
        const Viewport& viewport = *v->item();
        const SDL_Rect& r = viewport.rect;
        if (mx < r.x || mx >= r.x + r.w || my < r.y || my >= r.y + r.h) continue;
        if (!viewport.interface) continue;
        for (const List<ObjectInstance>& plane : viewport.interface->objects)
            for (auto* node = plane.first(); node; node = node->next()) {
                const ObjectInstance& window = *node->item();
                // Only game windows that follow at least one object can show a room.
                if (window.type->kind != ObjectKind::GWINDOW || window.focus.is_empty()) continue;
                if (ObjectInstance* hit = pick_in_window(viewport, window, mx, my, &point))
                    picked = hit;
            }
    }
    return picked;
}

std::vector<ScriptTab> script_tabs(const GameInstance& game, const ObjectInstance* selected)
{
    std::vector<ScriptTab> tabs;
    // Order for two maps, the first with two active rooms: G, M0, R1-0, R1-1, M1; map labels count
    // from 0, room labels from map number 1.
    tabs.push_back({"G", game.script.get()});
    int m = 0;
    for (auto* map = game.maps.first(); map; map = map->next(), m++) {
        tabs.push_back({printed("M%i", m), map->item()->script.get()});
        int r = 0;
        for (auto* room = map->item()->active_rooms.first(); room; room = room->next(), r++)
            tabs.push_back({printed("R%i-%i", m + 1, r), room->item()->script.get()});
    }
    if (!selected) return tabs;
    // The user state script appears only when the state indexes into the script list.
    int state = selected->state;
    if (selected->type->kind == ObjectKind::STANDARD && state >= 0 &&
        state < int(selected->user_state_scripts.size()))
        tabs.push_back({printed("O%i", state), selected->user_state_scripts[state].get()});
    // The smaller of the two sizes keeps both vectors indexed within their bounds.
    size_t specials = std::min(selected->special_state_scripts.size(), selected->special_active.size());
    for (size_t c = 0; c < specials; c++)
        if (selected->special_active[c])
            tabs.push_back({printed("OC%i", int(c)), selected->special_state_scripts[c].get()});
    return tabs;
}

std::vector<std::string> inspector_lines(const ObjectInstance* selected)
{
    // With no selection the inspector has this single line.
    if (!selected) return {"SELECTED OBJECT: -"};
    const ObjectInstance& o = *selected;
    const ObjectType& type = *o.type;
    std::vector<std::string> lines;
    lines.push_back(printed("SELECTED OBJECT: %s(%p)", type_name(o), static_cast<const void*>(&o)));
    if (o.parent)
        lines.push_back(printed("PARENT: %p -> %s [GLUED TO PART %i(%i) + (%i,%i)] PRECEDENCE: %i",
                                static_cast<const void*>(o.parent), type_name(*o.parent),
                                o.glue_part, o.glue_hot_spot, o.glue_dx, o.glue_dy,
                                o.relative_precedence));
    else
        lines.push_back("PARENT: -");
    lines.push_back(children_line("GLUED CHILDREN:", o.glued_children));
    lines.push_back(children_line("INDEPENDENT CHILDREN:", o.independent_children));
    lines.push_back(printed("STATE: %i/%i TIMMER: %i", o.state, o.previous_state, o.state_timer));
    lines.push_back(printed("STATE BEFORE SPECIAL: %i", o.state_before_special));
    std::string tiles = "PART TILES:";
    // Capped at MAX_PARTS so that frames is never read past its end.
    for (int p = 0; p < std::min(type.part_count, int(ObjectInstance::MAX_PARTS)); p++)
        tiles += printed(" , %i", o.frames[p]);
    lines.push_back(tiles);
    lines.push_back(printed("POSITION: (%i,%i) + (%i,%i)/100", int(o.x), int(o.y), o.remainder_x,
                            o.remainder_y));
    lines.push_back(printed("ENERGY: %i", o.energy));
    if (type.kind == ObjectKind::CHARACTER) {
        lines.push_back(printed("JUMP: INERTIA: %i  STOPPED: %s", o.jump_inertia,
                                yes_no(o.jump_stopped)));
        lines.push_back(printed("LOOKING_RIGHT_IN_LADDER: %s", yes_no(o.looking_right_in_ladder)));
    }
    if (type.collision_kind == CollisionKind::WEAPON)
        lines.push_back(printed("DAMAGE: %i, TYPE: %s", o.damage,
                                type.damage_type ? type.damage_type : "-"));
    for (auto* node = o.variables.first(); node; node = node->next()) {
        const Variable& variable = *node->item();
        const char* name = variable.name() ? variable.name() : "";
        int number = 0;
        const char* text = nullptr;
        ObjectInstance* object = nullptr;
        // get fills only the output that matches the type it returns; any other type prints as
        // #OBJ#.
        switch (variable.get(&number, &text, &object)) {
        case ValueType::INTEGER: lines.push_back(printed("VARIABLE %s: %i", name, number)); break;
        case ValueType::STRING:
            lines.push_back(printed("VARIABLE %s: %s", name, text ? text : ""));
            break;
        default: lines.push_back(printed("VARIABLE %s: #OBJ#", name)); break;
        }
    }
    return lines;
}

// The base game view runs with its statistics lines off; the state pane sits right of tabs_x and
// below state_pane_y and starts with no state.
DebugGameView::DebugGameView(int width, int height, TTF_Font* view_font,
                             RunStatistics& statistics, Game* definition, ReplayMode mode, bool fps, const char* replay_file_name,
                             const List<Player>& players, std::unique_ptr<InputDevices> devices)
    : GameView(width, height, view_font, statistics, definition, mode, false, fps, replay_file_name, players,
               std::move(devices)),
      state_pane(new ScriptStatePane(tabs_x, state_pane_y, width - tabs_x, height - state_pane_y,
                                     nullptr, view_font))
{
}

// The tabs point into the running game, which the game view deletes after
// this: nothing of them is freed here.
DebugGameView::~DebugGameView() = default;

bool DebugGameView::cycle(int, int)
{
    // Under STOP the game is frozen, yet the buttons and picking below still work; STEP runs
    // exactly one game cycle and then falls back to STOP.
    if (run_state != RunState::STOP) {
        if (run_state == RunState::STEP) run_state = RunState::STOP;
        // Returns false only when the game step fails, which ends the run loop.
        if (!test_step()) return false;
    }
    mouse_x = current_mouse.x;
    mouse_y = current_mouse.y;
    if (!is_fresh_press(mouse_left) && !is_fresh_press(mouse_right)) return true;
    // The array order must match RunState's values (0 STOP, 1 STEP, 2 RUN), since the index
    // becomes the state: a press inside step_button (x 0 to 39, y 70 to 89) sets STEP.
    const Button* run_buttons[3] = {&stop_button, &step_button, &run_button};
    for (int state = 0; state < 3; state++) {
        const Button& b = *run_buttons[state];
        if (mouse_x >= b.x && mouse_x < b.x + b.width && mouse_y >= b.y &&
            mouse_y < b.y + b.height)
            run_state = RunState(state);
    }
    // The pick area is x at least 100 and y from 0 up to 319; a press there replaces the selection
    // with the reference to whatever is picked, while a press elsewhere keeps it.
    if (mouse_x >= pick_left && mouse_y >= 0 && mouse_y < pick_bottom)
        selected_object = reference_to(pick_object(*game, mouse_x, mouse_y));
    return true;
}

void DebugGameView::drop_lost_selection()
{
    // A deleted object reads as none, whatever took its address since.
    ObjectInstance* selected = selected_object.get();
    // Membership in the game is checked instead of trusting the pointer, because the object may
    // have been deleted.
    if (!selected || !game->contains_object(selected)) selected_object = ObjectRef();
}

void DebugGameView::after_step()
{
    // This must come before script_tabs, which requires the selection to be null or an object the
    // game contains.
    drop_lost_selection();
    tabs = script_tabs(*game, selected_object.get());
    if (is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) {
        int tab_x = tabs_x;
        for (const ScriptTab& tab : tabs) {
            // Tabs run left to right from tabs_x, each its text width plus a 10-pixel gap, with
            // the right and bottom edges inclusive: a tab "G" 8 pixels wide spans 300 to 308, and
            // the next starts at 318.
            int tab_w = text_width(tab.label.c_str(), font);
            if (current_mouse.x >= tab_x && current_mouse.x <= tab_x + tab_w &&
                current_mouse.y >= tabs_y && current_mouse.y <= tabs_y + TTF_FontHeight(font))
                selected_script = tab.script;
            tab_x += tab_w + 10;
        }
    }
    // A chosen script whose tab is gone (its room deactivated, or its object deselected) is
    // forgotten, and the pane is emptied.
    if (!selected_script) return;
    bool still_shown = std::any_of(tabs.begin(), tabs.end(), [this](const ScriptTab& tab) {
        return tab.script == selected_script;
    });
    if (!still_shown) {
        selected_script = nullptr;
        state_pane->set_state(nullptr);
        return;
    }
    state_pane->set_state(selected_script);
    state_pane->cycle(tabs_x, state_pane_y);
    // A press on the pane (its scroll bars) makes it the focused pane; it
    // takes no keys, and the run's key presses must still reach the game.
    focused_pane = this;
    // The pane is repainted every step because the script's running state may have changed.
    state_pane->mark_dirty();
}

void DebugGameView::draw_run_frame(SDL_Surface* screen)
{
    // This replaces the base frame, so the statistics lines are not drawn here; the cycle counter
    // sits at y 20, under the FPS line.
    SDL_FillRect(screen, nullptr, 0);
    game->draw(screen);
    if (show_fps) draw_fps_line(screen);
    char line[64];
    std::snprintf(line, sizeof line, "CYCLE: %i", game->cycle_count());
    draw_text(line, font, 255, 255, 255, screen, 0, 20);
    const Button* run_buttons[3] = {&stop_button, &step_button, &run_button};
    // Only the button of the current run state is drawn with the flag set.
    for (int state = 0; state < 3; state++)
        draw_button(screen, *run_buttons[state], 0, 0, run_state == RunState(state));

    // Checked again here because the inspector dereferences the selection.
    drop_lost_selection();
    int y = tabs_y;
    // The inspector starts at x 0 on the tabs' row, 10 pixels per line; the tabs begin at x 300.
    for (const std::string& text : inspector_lines(selected_object.get())) {
        draw_text(text.c_str(), font, 255, 255, 255, screen, 0, y);
        y += 10;
    }
    int tab_x = tabs_x;
    // The same advance as after_step's hit test, so clicks match the drawn labels; the chosen tab
    // is drawn red.
    for (const ScriptTab& tab : tabs) {
        bool shown = tab.script == selected_script;
        draw_text(tab.label.c_str(), font, 255, shown ? 0 : 255, shown ? 0 : 255, screen, tab_x,
                  tabs_y);
        tab_x += text_width(tab.label.c_str(), font) + 10;
    }
    if (selected_script)
        state_pane->draw(screen, tabs_x, state_pane_y, w - tabs_x, h - state_pane_y);
    draw_mouse_cursor(screen);
}

}  // namespace qrv2
