/*
 * Edits the current object type's settings: its collision kind and object kind, shown as names
 * beside the CONS. and CTRL. buttons that step through them, four header check boxes, and rows of
 * states with names, scripts and one animation cell per part. A single layout walk, walk_rows,
 * lays out the state rows and runs in several modes: CELLS fills the cell backgrounds, PAINT draws
 * the text, and CLICK finds the one cell a press acts on, while rows_end uses only the height the
 * walk reaches. Because one walk serves every use, what is drawn and what a click hits keep the
 * same positions. The buttons add and remove user and special states and open the variables and
 * drawing mode dialogs.
 */
#include "editor/level/ObjectPropertiesPane.h"

#include "editor/level/DrawingModeDialog.h"
#include "editor/level/object_type_edits.h"
#include "editor/shell/Application.h"
#include "editor/shell/ObjectVariablesDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"

#include <algorithm>
#include <cstring>

namespace qrv2 {
namespace {

enum ButtonId {
    CONS = 1,
    C_STATE = 2,
    C_SUB = 3,
    VARIABLES = 4,
    HEADER_BOX = 5,
    CHARACTER_BOX = 6,
    STATE = 7,
    SUB = 8,
    DRAWING_MODE = 9,
    CTRL = 10,
};

// Each step gives a kind's value, its shown name and the value that follows it, so each table
// forms a closed cycle.
struct KindStep {
    int value;
    const char* name;
    int next;
};
// CONS. steps through 1, 2, 64, 4, 8, 16, 32 and back to 1.
const KindStep collision_steps[] = {{1, "NONE", 2},       {2, "SOLID", 64},
                                    {64, "SOLID_SFC", 4}, {4, "WEAPON", 8},
                                    {8, "LADDER", 16},    {16, "CHARACTER", 32},
                                    {32, "ITEM", 1}};
// CTRL. steps through 0, 2, 3, 1, 4 and back to 0.
const KindStep object_steps[] = {
    {0, "STANDARD", 2}, {2, "TEXT", 3}, {3, "GWINDOW", 1}, {1, "CHARACTER", 4}, {4, "MENU", 0}};

template <std::size_t N>
const KindStep* find_step(const KindStep (&steps)[N], int value)
{
    // This is a linear search, and a value not in the table gives null.
    for (const KindStep& step : steps)
        if (step.value == value) return &step;
    return nullptr;
}

}  // namespace

const char* collision_kind_name(int kind)
{
    const KindStep* step = find_step(collision_steps, kind);
    // An unknown kind has no name, and draw_content then draws nothing for it.
    return step ? step->name : nullptr;
}

int next_collision_kind(int kind)
{
    const KindStep* step = find_step(collision_steps, kind);
    // An unknown collision kind steps to 1, NONE, which puts it back into the cycle.
    return step ? step->next : 1;
}

const char* object_kind_name(int kind)
{
    const KindStep* step = find_step(object_steps, kind);
    return step ? step->name : nullptr;
}

int next_object_kind(int kind)
{
    const KindStep* step = find_step(object_steps, kind);
    // An unknown object kind steps to 0, STANDARD.
    return step ? step->next : 0;
}

std::string cell_text(const std::string& text)
{
    // Text over 12 characters keeps its first 11 and adds "...", so 13 characters become 14; text
    // of exactly 12 is kept whole.
    return text.size() > 12 ? text.substr(0, 11) + "..." : text;
}

ObjectPropertiesPane::ObjectPropertiesPane(int x, int y, int w, int h, Application* app,
                                           TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(4, 4, 50, 12, "CONS.", CONS);
    add_button(120, 4, 50, 12, "CTRL.", CTRL);
    add_button(4, 20, 60, 12, "STATE", STATE);
    add_button(70, 20, 40, 12, "SUB", SUB);
    add_button(120, 20, 70, 12, "C.STATE", C_STATE);
    add_button(196, 20, 40, 12, "SUB", C_SUB);
    add_button(4, 36, 100, 12, "VARIABLES", VARIABLES);
    add_button(120, 36, 100, 12, "DRAWING MODE", DRAWING_MODE);
    // Every box is 10 by 10 with no text; the header boxes all share HEADER_BOX, because cycle
    // tells them apart by position, not by id.
    auto box = [](int bx, int by, int id) { return std::make_unique<Button>(bx, by, 10, 10, "", id); };
    // The header boxes lie 15 pixels apart at x 244, and draw_content puts their labels at x 264.
    active_box = box(244, 4, HEADER_BOX);
    pushable_box = box(244, 19, HEADER_BOX);
    multiroom_box = box(244, 34, HEADER_BOX);
    test_collision_box = box(244, 49, HEADER_BOX);
    // Where a CHARACTER without state sounds has them; every layout walk
    // moves them to their rows.
    ladder_box = box(4, 210, CHARACTER_BOX);
    stop_at_each_floor_box = box(20, 290, CHARACTER_BOX);
    jump_box = box(4, 310, CHARACTER_BOX);
    variable_jump_box = box(20, 350, CHARACTER_BOX);
    controllable_box = box(20, 360, CHARACTER_BOX);
}

ObjectType* ObjectPropertiesPane::type() const { return app->object_view.object_type; }

void ObjectPropertiesPane::walk_rows(Walk& walk)
{
    // The state rows start at y 60, below the buttons and the header boxes.
    walk.row_y = 60;
    switch (type()->kind) {
    case ObjectKind::CHARACTER: character_rows(walk); break;
    case ObjectKind::STANDARD: user_state_rows(walk, true); break;
    case ObjectKind::TEXT:
    case ObjectKind::GWINDOW:
    case ObjectKind::MENU: user_state_rows(walk, false); break;
    default: return;  // a kind outside the table shows no state rows
    }
    const ObjectKind kind = type()->kind;
    // The special state rows follow the kind's own rows; the flag is true only for STANDARD and
    // CHARACTER.
    special_state_rows(walk, kind == ObjectKind::STANDARD || kind == ObjectKind::CHARACTER);
}

int ObjectPropertiesPane::rows_end()
{
    // Without a type, the rows end where they would start.
    if (!type()) return 60;
    Walk walk;
    walk_rows(walk);
    return walk.row_y;
}

void ObjectPropertiesPane::text(Walk& walk, int tx, int ty, const char* s, bool secondary)
{
    // Text is drawn only in PAINT walks; in the other modes the walk only moves through the
    // positions.
    if (walk.mode != Walk::PAINT) return;
    // Secondary text uses half red and green with full blue, so it stands apart from the white
    // text.
    const int level = secondary ? 128 : 255;
    draw_text(s, font, level, level, 255, walk.cache, tx - walk.origin_x, ty - walk.origin_y);
}

bool ObjectPropertiesPane::hit(Walk& walk, int x0, int x1, int row_y)
{
    // Only a CLICK walk can hit, and once one cell has hit no other does, so a press acts on at
    // most one cell.
    if (walk.mode != Walk::CLICK || walk.acted) return false;
    // The hit area spans x from x0 up to but not including x1, and one font height down from
    // row_y.
    if (mouse_x < x0 || mouse_x >= x1 || mouse_y < row_y || mouse_y >= row_y + TTF_FontHeight(font))
        return false;
    walk.acted = true;
    return true;
}

void ObjectPropertiesPane::animation_cells(Walk& walk, int row_y,
                                           const PartAnimation& animation_of)
{
    const int fh = TTF_FontHeight(font);
    // There is one cell per part, up to MAX_PARTS, each 100 wide from x 140, so part 2 starts at x
    // 340.
    for (int p = 0; p < type()->part_count && p < ObjectType::MAX_PARTS; ++p) {
        const int cx = 140 + 100 * p;
        if (walk.mode == Walk::CELLS) {
            SDL_Rect box{Sint16(cx - walk.origin_x), Sint16(row_y - 1 - walk.origin_y), 100,
                         Uint16(fh + 2)};
            // Even and odd parts get different background shades, so neighbouring cells can be
            // told apart.
            SDL_FillRect(walk.cache, &box, p % 2 == 0 ? 32 : 64);
        } else if (walk.mode == Walk::PAINT) {
            std::string shown;
            if (Animation* animation = animation_of(p)) {
                // The animation's text is made, shortened to fit the cell and then freed; a part
                // with no animation shows an empty cell.
                char* made = animation->to_text();
                shown = cell_text(made ? made : "");
                free_text(made);
            }
            text(walk, cx + 10, row_y, shown.c_str());
        } else if (hit(walk, cx, cx + 100, row_y)) {
            // A click on a cell opens that part's animation for editing.
            open_animation(animation_of(p));
        }
    }
}

void ObjectPropertiesPane::place_box(Button& box, int bx, int by)
{
    box.x = bx;
    box.y = by;
}

bool ObjectPropertiesPane::is_over(const Button& box) const
{
    // A box's hit area is 10 by 10 from its top left corner, excluding the right and bottom edges.
    return mouse_x >= box.x && mouse_x < box.x + 10 && mouse_y >= box.y && mouse_y < box.y + 10;
}

bool ObjectPropertiesPane::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    if (!type()) return true;
    // Only a fresh left or right press inside the view counts.
    if (!(is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) || !is_mouse_in_view())
        return true;
    Walk walk;
    walk.mode = Walk::CLICK;
    walk_rows(walk);
    // A press that hit a cell in the state rows does not also toggle a header box.
    if (walk.acted) return true;
    ObjectType& t = *type();
    // Each header box is paired with the flag it toggles, in the same order draw_content uses.
    const std::pair<Button*, bool*> boxes[] = {{active_box.get(), &t.active},
                                               {pushable_box.get(), &t.pushable},
                                               {multiroom_box.get(), &t.multiroom},
                                               {test_collision_box.get(), &t.test_collision}};
    for (auto [box, flag] : boxes)
        if (is_over(*box)) {
            *flag = !*flag;
            mark_dirty();
        }
    return true;
}

bool ObjectPropertiesPane::button(int id)
{
    if (ObjectType* t = type()) {
        switch (id) {
        case CONS:
            // Steps to the next collision kind in collision_steps' cycle.
            t->collision_kind = CollisionKind(next_collision_kind(int(t->collision_kind)));
            break;
        // Changing the kind changes which rows walk_rows lays out on the next walk.
        case CTRL: t->kind = ObjectKind(next_object_kind(int(t->kind))); break;
        case STATE: add_user_state(*t); break;
        case SUB: remove_last_user_state(*t); break;
        case C_STATE: add_special_state(*t); break;
        case C_SUB: remove_last_special_state(*t); break;
        case VARIABLES: {
            ObjectVariablesDialog dialog(100, 50, 200, 300, app, font);
            dialog.run();
            break;
        }
        case DRAWING_MODE: {
            DrawingModeDialog dialog(100, 50, 200, 200, t, font);
            dialog.run();
            break;
        }
        default: break;
        }
    }
    // The pane repaints even when there is no type or the id is unknown.
    mark_dirty();
    return true;
}

void ObjectPropertiesPane::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    const ObjectType* t = type();
    if (!t) return;
    // The header is at least wide enough for the boxes at x 244 and the label "multiroom object"
    // at x 264.
    int content_w = 264 + text_width("multiroom object", font);
    for (int i = 0; i < user_state_total(*t); ++i) {
        content_w = std::max(content_w, 140 + text_width(t->user_state_names[size_t(i)], font));
        content_w = std::max(content_w, 140 + script_width(t->user_state_scripts[size_t(i)]));
    }
    if (t->kind == ObjectKind::CHARACTER)
        for (int i = 0; i < special_state_total(*t); ++i)
            content_w = std::max(content_w,
                                 140 + text_width(t->special_state_names[size_t(i)], font) +
                                     script_width(t->special_state_scripts[size_t(i)]) +
                                     condition_width(t->special_state_conditions[size_t(i)]));
    // Every animation cell can be reached: cells of parts 3 and up lie past
    // the widths above.
    const int states = user_state_total(*t) + special_state_total(*t);
    // The width reaches the end of the last part's cell: 140 plus 100 for each part shown.
    if (t->kind == ObjectKind::CHARACTER || (t->kind == ObjectKind::STANDARD && states > 0))
        content_w = std::max(content_w, 140 + 100 * std::min(t->part_count, ObjectType::MAX_PARTS));
    const int u = user_state_total(*t), s = special_state_total(*t);
    int content_h = 0;
    switch (t->kind) {
    // Row heights are fixed for these kinds; a STANDARD type with 2 user states and 1 special
    // state needs 70 + 60 + 60 = 190.
    case ObjectKind::STANDARD: content_h = 70 + 30 * u + 60 * s; break;
    case ObjectKind::TEXT:
    case ObjectKind::GWINDOW:
    case ObjectKind::MENU: content_h = 70 + 20 * u + 50 * s; break;
    // CHARACTER rows vary in height, so a layout walk measures them.
    case ObjectKind::CHARACTER: content_h = rows_end(); break;
    default: break;
    }
    *width = std::max(*width, content_w);
    *height = std::max(*height, content_h);
}

void ObjectPropertiesPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                        int content_width, int content_height)
{
    // The cache is cleared first, so the pane shows blank when no type is chosen.
    SDL_FillRect(cache, nullptr, 0);
    ObjectType* t = type();
    if (!t) return;
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    if (const char* name = collision_kind_name(int(t->collision_kind)))
        draw_text(name, font, 255, 255, 255, cache, 60 - origin_x, 6 - origin_y);
    if (const char* name = object_kind_name(int(t->kind)))
        draw_text(name, font, 255, 255, 255, cache, 180 - origin_x, 6 - origin_y);
    const std::pair<const Button*, bool> boxes[] = {{active_box.get(), t->active},
                                                    {pushable_box.get(), t->pushable},
                                                    {multiroom_box.get(), t->multiroom},
                                                    {test_collision_box.get(), t->test_collision}};
    const char* const labels[] = {"active object", "pushable object", "multiroom object",
                                  "test collision"};
    for (int i = 0; i < 4; ++i) {
        // A box is drawn checked when its flag is set, and its label goes at x 264 on the box's
        // row.
        draw_button(cache, *boxes[i].first, origin_x, origin_y, boxes[i].second);
        draw_text(labels[i], font, 255, 255, 255, cache, 264 - origin_x,
                  boxes[i].first->y - origin_y);
    }
    // The CELLS walk runs before the PAINT walk, so the text lands over the cell backgrounds and
    // not under them.
    for (Walk::Mode mode : {Walk::CELLS, Walk::PAINT}) {
        Walk walk;
        walk.mode = mode;
        walk.cache = cache;
        walk.origin_x = origin_x;
        walk.origin_y = origin_y;
        walk_rows(walk);
    }
}

int ObjectPropertiesPane::script_width(const Action* script) const
{
    char* made = script ? script->to_text() : nullptr;
    // The script's text is made only to be measured, then freed.
    const int width = text_width(made, font);
    free_text(made);
    return width;
}

int ObjectPropertiesPane::condition_width(const Condition* condition) const
{
    char* made = condition ? condition->to_text() : nullptr;
    const int width = text_width(made, font);
    free_text(made);
    return width;
}

}  // namespace qrv2
