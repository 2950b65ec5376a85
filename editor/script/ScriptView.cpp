/*
 * Lays out, draws, hit-tests and edits a script tree as nested coloured boxes; its root is an
 * action, a condition or a value, and any of these may be absent. One walk follows each node's
 * template and reports boxes and text to a LayoutVisitor, and the measuring, drawing and
 * box-collecting visitors share that walk, so their sizes and positions agree. Measured sizes are
 * cached in each node's box_width and box_height, and clean_up clears them through the whole tree
 * after every edit. A press re-finds the box under the mouse, opens the word menu or the
 * operations menu, then simplifies and tidies the tree. save_bmp draws the same picture off-screen
 * without hover.
 */
#include "editor/script/ScriptView.h"

#include "editor/script/ValueDialogs.h"
#include "editor/script/script_operations.h"
#include "editor/script/script_templates.h"
#include "editor/script/script_words.h"
#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/file_saving.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/ObjectType.h"
#include "model/records/Sample.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {

namespace {

// Box colours: fill and outline of each class (0xRRGGBB).
struct BoxColours {
    Uint32 fill;
    Uint32 outline;
};
// colours_of gives variable values a darker red than other values, so the two kinds stand apart.
constexpr BoxColours action_colours{0x0000A0, 0x0000F0};
constexpr BoxColours condition_colours{0xA000A0, 0xF000F0};
constexpr BoxColours variable_colours{0x770000, 0xAA0000};
constexpr BoxColours value_colours{0xAA0000, 0xFF0000};
constexpr Uint32 hover_outline = 0xFFFFFF;

// Text entries kept before the cache starts afresh.
constexpr size_t text_cache_limit = 4096;

// Splits the packed 0xRRGGBB value into its bytes, so 0xA000A0 maps as red 0xA0, green 0 and blue
// 0xA0.
Uint32 pixel_of(SDL_Surface* surface, Uint32 rgb)
{
    return SDL_MapRGB(surface->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb));
}

// SDL's rectangles are 16-bit: the fill is cut to the surface first.
void fill_clipped(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel)
{
    // Example: x = -10 and w = 30 on a surface 100 wide gives left 0 and right 20, so the fill is
    // 20 wide and no negative value reaches the 16-bit fields.
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + w, surface->w), bottom = std::min(y + h, surface->h);
    if (right <= left || bottom <= top) return;
    SDL_Rect rect{Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
    SDL_FillRect(surface, &rect, pixel);
}

// Null for an empty node and for a kind whose template lookup gives none. walk and measure treat
// null as nothing to lay out.
const ScriptTemplate* template_of(ScriptNode node)
{
    if (node.action) return action_template(int(node.action->kind));
    if (node.condition) return condition_template(int(node.condition->kind));
    if (node.value) return value_template(int(node.value->kind));
    return nullptr;
}

// which 0 gives the width field, and any other value the height. The node must not be empty,
// because the last branch dereferences the value without a check.
int* cached_size(ScriptNode node, int which)
{
    if (node.action) return which ? &node.action->box_height : &node.action->box_width;
    if (node.condition) return which ? &node.condition->box_height : &node.condition->box_width;
    return which ? &node.value->box_height : &node.value->box_width;
}

BoxColours colours_of(ScriptNode node)
{
    if (node.action) return action_colours;
    if (node.condition) return condition_colours;
    // As in cached_size, a node that is neither an action nor a condition must hold a value.
    return node.value->kind == ValueKind::VARIABLE ? variable_colours : value_colours;
}

ScriptNode action_node(Action* a) { return {a, nullptr, nullptr}; }
ScriptNode condition_node(Condition* c) { return {nullptr, c, nullptr}; }
ScriptNode value_node(Value* v) { return {nullptr, nullptr, v}; }

// The text a value directive shows.
std::string value_text(const Value& value, TemplateToken token)
{
    // Tokens that show no value give empty text. A null STRING shows as empty, a missing sample as
    // "-", and an unnamed sample as empty.
    switch (token) {
    case TemplateToken::INTEGER:
        return std::to_string(value.int_value);
    case TemplateToken::STRING:
        return value.text ? value.text : "";
    case TemplateToken::KEY:
        return key_name(value.int_value);
    case TemplateToken::VARIABLE:
        return variable_label(value.variable_name, value.scope);
    case TemplateToken::SAMPLE: {
        const Sample* sample = value.sample();
        return sample ? (sample->name ? sample->name : "") : "-";
    }
    default:
        return {};
    }
}

// The walk that measures: the extent of what is placed, relative to the
// cursor's start.
class MeasureVisitor : public LayoutVisitor {
public:
    MeasureVisitor(int font_height) : font_height(font_height) {}
    void box(ScriptNode, int x, int y, int w, int h) override
    {
        // The 4 covers the 2-pixel border on each side that draw_node adds around a box's content.
        // Example: a box at x = 10 with w = 20 extends the width to 34.
        width = std::max(width, x + w + 4);
        height = std::max(height, y + h + 4);
    }
    void text(const std::string&, int x, int y, int t) override
    {
        width = std::max(width, x + t);
        height = std::max(height, y + font_height);
    }
    int font_height;
    int width = 0;
    int height = 0;
};

class DrawVisitor : public LayoutVisitor {
public:
    // The size is ignored because draw_node measures again, normally from the cache.
    DrawVisitor(ScriptView& view, SDL_Surface* surface) : view(view), surface(surface) {}
    void box(ScriptNode node, int x, int y, int, int) override
    {
        view.draw_node(surface, node, x, y);
    }
    void text(const std::string& text, int x, int y, int width) override
    {
        view.draw_text_at(surface, text, width, x, y);
    }
    ScriptView& view;
    SDL_Surface* surface;
};

class BoxesVisitor : public LayoutVisitor {
public:
    BoxesVisitor(ScriptView& view, std::vector<PlacedBox>& boxes) : view(view), boxes(boxes) {}
    void box(ScriptNode node, int x, int y, int w, int h) override
    {
        // Records the outer box and then recurses into its content, which is inset by 2 pixels. A
        // parent therefore always comes before its children in the vector, and hover_at_mouse
        // relies on that order.
        boxes.push_back({node, {x, y, w + 4, h + 4}});
        view.walk(node, x + 2, y + 2, *this);
    }
    void text(const std::string&, int, int, int) override {}
    ScriptView& view;
    std::vector<PlacedBox>& boxes;
};

// Conditions that Action::simplify and Condition::simplify do not reach
// (those of actions other than the four loops and IF, and of COUNT and
// COUNTCHILDREN values) are tidied here, so that no deletion mark survives.
void tidy_value(Value& value);

// Tidies operand values at every depth of child conditions. Only the top condition is simplified,
// in tidy_condition.
void tidy_condition_operands(Condition& condition)
{
    for (Value* operand : condition.operands)
        if (operand) tidy_value(*operand);
    for (auto* link = condition.child_conditions.first(); link; link = link->next())
        tidy_condition_operands(*link->item());
}

void tidy_condition(Condition& condition)
{
    condition.simplify();
    tidy_condition_operands(condition);
}

// Simplifies the value's own condition and recurses into its operands; the value itself is not
// simplified here.
void tidy_value(Value& value)
{
    if (value.condition) tidy_condition(*value.condition);
    for (Value* operand : value.operands)
        if (operand) tidy_value(*operand);
}

// Tidies the action's condition, then its operands, its case values and its child actions,
// recursing through every child.
void tidy_action(Action& action)
{
    tidy_condition(*action.condition);
    for (Value* operand : action.operands)
        if (operand) tidy_value(*operand);
    for (auto* link = action.case_values.first(); link; link = link->next())
        tidy_value(*link->item());
    for (auto* link = action.child_actions.first(); link; link = link->next())
        tidy_action(*link->item());
}

}  // namespace

// Without a font, font_height is 0 and the layout loses its font-height gaps between pieces.
ScriptView::ScriptView(int x, int y, int w, int h, Action* root_action, Condition* root_condition,
                       Value* root_value, ObjectType* object_type, Room* room, Map* map, Game* game,
                       Interface* interface, Application* application, ScriptContext context,
                       TTF_Font* font)
    : Pane(x, y, w, h, font), application(application), root_action(root_action),
      root_condition(root_condition), root_value(root_value), object_type(object_type),
      room(room), map(map), game(game), interface(interface), context(context),
      font_height(font ? TTF_FontHeight(font) : 0)
{
}

// Layout

void ScriptView::walk(ScriptNode node, int x0, int y0, LayoutVisitor& visitor)
{
    // A node without a template places nothing, so it is measured as 0 by 0.
    const ScriptTemplate* form = template_of(node);
    if (!form) return;
    Value* const* slots = node.action ? node.action->operands
                          : node.condition ? node.condition->operands
                                           : node.value->operands;
    // slot_count bounds the operand index, because a template may ask for more VALUE pieces than
    // the node has slots.
    const int slot_count = node.action ? Action::slot_count
                           : node.condition ? Condition::slot_count
                                            : Value::slot_count;
    // These three cursors advance independently as template pieces use up children, sub-conditions
    // and case values, so one piece can leave the rest of a list for a later piece.
    ListNode<Action>* child = node.action ? node.action->child_actions.first() : nullptr;
    ListNode<Condition>* sub = node.condition ? node.condition->child_conditions.first() : nullptr;
    ListNode<Value>* case_value = node.action ? node.action->case_values.first() : nullptr;
    int operand = 0;
    int x = x0, y = y0;

    // A box at the cursor, then the cursor right of it; nothing for a
    // missing node.
    auto place = [&](ScriptNode placed) {
        if (placed.is_empty()) return;
        int w = 0, h = 0;
        measure(placed, &w, &h);
        visitor.box(placed, x, y, w, h);
        // Advances by the box's outer width plus a gap of one font height. Example: w = 30 and
        // font_height = 12 moves x on by 46.
        x += w + 4 + font_height;
    };
    auto place_text = [&](const std::string& text) {
        int t = text_width(text.c_str(), font);
        visitor.text(text, x, y, t);
        x += t + font_height;
    };
    // One row under another from the cursor, 1 pixel apart.
    auto rows = [&](auto*& link, bool all, auto make) {
        // LIST places every remaining link. LIST_BUT_LAST stops before the last link, so a later
        // ACTION piece can place it: with three children it places two and leaves link on the
        // third. Each row moves y down by its outer height h + 4 plus a 1-pixel gap. x is not
        // reset, so the pieces that follow continue on the new line.
        while (link && (all || link->next())) {
            int w = 0, h = 0;
            ScriptNode row = make(link->item());
            measure(row, &w, &h);
            visitor.box(row, x, y, w, h);
            y += h + 5;
            link = link->next();
        }
    };

    for (const TemplatePiece& piece : *form) {
        switch (piece.token) {
        case TemplateToken::WORD:
            place_text(piece.word);
            break;
        case TemplateToken::VALUE:
            // A slot beyond slot_count, or an empty one, places nothing but still uses up an
            // operand index.
            place(value_node(operand < slot_count ? slots[operand] : nullptr));
            ++operand;
            break;
        case TemplateToken::CONDITION:
            if (node.action) {
                place(condition_node(node.action->condition));
            } else if (node.condition) {
                if (sub) {
                    place(condition_node(sub->item()));
                    sub = sub->next();
                }
            } else {
                // A value's condition takes a position in the operand numbering, so the VALUE
                // pieces after it read from the next slot.
                place(condition_node(node.value->condition));
                ++operand;
            }
            break;
        case TemplateToken::ACTION:
            if (child) {
                place(action_node(child->item()));
                child = child->next();
            }
            break;
        case TemplateToken::LIST:
        case TemplateToken::LIST_BUT_LAST: {
            const bool all = piece.token == TemplateToken::LIST;
            // A value node places nothing for LIST pieces.
            if (node.action)
                rows(child, all, action_node);
            else if (node.condition)
                rows(sub, all, condition_node);
            break;
        }
        case TemplateToken::CASE_LIST:
            // Pairs each remaining child action with the next case value on its left. Once the
            // case values run out, wv stays 0 and the action sits 5 pixels right of x. Each row is
            // as tall as the taller of the two, plus 5.
            for (; child; child = child->next()) {
                int wv = 0, hv = 0, wa = 0, ha = 0;
                if (case_value) {
                    measure(value_node(case_value->item()), &wv, &hv);
                    visitor.box(value_node(case_value->item()), x, y, wv, hv);
                    case_value = case_value->next();
                }
                measure(action_node(child->item()), &wa, &ha);
                visitor.box(action_node(child->item()), x + wv + 5, y, wa, ha);
                y += std::max(hv, ha) + 5;
            }
            break;
        default:
            // An empty text still moves the cursor by one font height, but draw_text_at draws
            // nothing for it.
            if (node.value) place_text(value_text(*node.value, piece.token));
            break;
        }
    }
}

// A zero in the cache means not yet measured, so a node whose extent is 0 in either direction is
// walked again every time. The result is the content extent; the box itself is 4 pixels larger
// each way.
void ScriptView::measure(ScriptNode node, int* w, int* h)
{
    *w = *h = 0;
    if (node.is_empty()) return;
    int* width = cached_size(node, 0);
    int* height = cached_size(node, 1);
    if (*width != 0 && *height != 0) {
        *w = *width;
        *h = *height;
        return;
    }
    if (!template_of(node)) return;  // never cached: measured anew next time
    MeasureVisitor extent(font_height);
    walk(node, 0, 0, extent);
    *w = *width = extent.width;
    *h = *height = extent.height;
}

void ScriptView::measure_action(Action* action, int* w, int* h)
{
    measure(action_node(action), w, h);
}
void ScriptView::measure_condition(Condition* condition, int* w, int* h)
{
    measure(condition_node(condition), w, h);
}
void ScriptView::measure_value(Value* value, int* w, int* h) { measure(value_node(value), w, h); }

// Lays each root out at (4, 4) in content coordinates, the same place draw_content uses before the
// scroll shift.
std::vector<PlacedBox> ScriptView::placed_boxes()
{
    std::vector<PlacedBox> boxes;
    BoxesVisitor visitor(*this, boxes);
    for (ScriptNode root : {action_node(root_action), condition_node(root_condition),
                            value_node(root_value)}) {
        if (root.is_empty()) continue;
        int w = 0, h = 0;
        measure(root, &w, &h);
        visitor.box(root, 4, 4, w, h);
    }
    return boxes;
}

// Zeroes every cached size below and including the action, because an edit to one child changes
// the size of every box that contains it.
void ScriptView::clear_layout_action(Action* action)
{
    if (!action) return;
    for (Value* operand : action->operands) clear_layout_value(operand);
    clear_layout_condition(action->condition);
    for (auto* link = action->case_values.first(); link; link = link->next())
        clear_layout_value(link->item());
    for (auto* link = action->child_actions.first(); link; link = link->next())
        clear_layout_action(link->item());
    action->box_width = action->box_height = 0;
}

void ScriptView::clear_layout_condition(Condition* condition)
{
    if (!condition) return;
    for (Value* operand : condition->operands) clear_layout_value(operand);
    for (auto* link = condition->child_conditions.first(); link; link = link->next())
        clear_layout_condition(link->item());
    condition->box_width = condition->box_height = 0;
}

void ScriptView::clear_layout_value(Value* value)
{
    if (!value) return;
    for (Value* operand : value->operands) clear_layout_value(operand);
    value->box_width = value->box_height = 0;
    clear_layout_condition(value->condition);
}

// Drawing

void ScriptView::record_hover(ScriptNode node, const ScriptBox& box)
{
    // An empty node clears all three hovered pointers; any other node sets exactly one of them.
    hovered_action = node.action;
    hovered_condition = node.condition;
    hovered_value = node.value;
    hovered_box = box;
}

void ScriptView::draw_node(SDL_Surface* surface, ScriptNode node, int bx, int by)
{
    if (node.is_empty()) return;
    int w = 0, h = 0;
    measure(node, &w, &h);
    // The size comes from the cache after the first measure; the box adds the 2-pixel border on
    // each side.
    const ScriptBox box{bx, by, w + 4, h + 4};
    // The pane keeps the mouse in content coordinates and draws shifted by
    // the scroll position; the innermost box under the mouse wins, as inner
    // boxes are drawn after their parent.
    const ScriptBox in_content{bx + scroll_x, by + scroll_y, box.w, box.h};
    if (tracking_mouse && in_content.contains(mouse_x, mouse_y))
        record_hover(node, box);
    else if (bx >= surface->w || by >= surface->h || bx + box.w <= 0 || by + box.h <= 0)
        return;  // wholly off the surface: nothing inside it shows or is hovered
    // The fill goes first, then the outline, then the contents inset by 2 pixels, so inner boxes
    // cover their parent.
    const BoxColours colours = colours_of(node);
    fill_clipped(surface, bx, by, box.w, box.h, pixel_of(surface, colours.fill));
    draw_rect(surface, bx, by, box.w, box.h, pixel_of(surface, colours.outline));
    DrawVisitor visitor(*this, surface);
    walk(node, bx + 2, by + 2, visitor);
}

void ScriptView::draw_action(SDL_Surface* surface, Action* action, int x, int y)
{
    draw_node(surface, action_node(action), x, y);
}
void ScriptView::draw_condition(SDL_Surface* surface, Condition* condition, int x, int y)
{
    draw_node(surface, condition_node(condition), x, y);
}
void ScriptView::draw_value(SDL_Surface* surface, Value* value, int x, int y)
{
    draw_node(surface, value_node(value), x, y);
}

void ScriptView::draw_text_at(SDL_Surface* surface, const std::string& text, int width, int x,
                              int y)
{
    // SDL_ttf makes a surface as wide as the text and copies it onto the
    // stack: a text longer than a surface can be is not drawn.
    if (text.empty() || width <= 0 || width > max_surface_side ||
        text.size() > size_t(max_surface_side))
        return;
    // Text wholly off the surface is skipped before rendering, so it never takes a cache entry.
    if (x >= surface->w || y >= surface->h || x + width <= 0 || y + font_height <= 0) return;
    auto found = text_cache.find(text);
    if (found == text_cache.end()) {
        // When 4096 entries are reached, the whole cache is dropped and refilled. A failed render
        // is stored as null and is skipped on every later drawing.
        if (text_cache.size() >= text_cache_limit) text_cache.clear();
        SDL_Color white{255, 255, 255, 0};
        SurfacePtr rendered(TTF_RenderText_Solid(font, text.c_str(), white));
        found = text_cache.emplace(text, std::move(rendered)).first;
    }
    if (!found->second) return;
    // SDL_BlitSurface ignores the width and height of the destination rectangle and copies the
    // whole rendered text.
    SDL_Rect place{Sint16(x), Sint16(y), 0, 0};
    SDL_BlitSurface(found->second.get(), nullptr, surface, &place);
}

// The content is the root's size plus a 4-pixel margin on each side, and never smaller than the
// pane. Example: a 400 by 40 root in a 300 by 200 pane gives 408 by 200.
void ScriptView::content_size(int* width, int* height)
{
    int rw = 0, rh = 0;
    if (root_action) measure_action(root_action, &rw, &rh);
    if (root_condition) measure_condition(root_condition, &rw, &rh);
    if (root_value) measure_value(root_value, &rw, &rh);
    *width = std::max(w, rw + 8);
    *height = std::max(h, rh + 8);
}

void ScriptView::draw_content(SDL_Surface* surface, int origin_x, int origin_y, int, int)
{
    SDL_FillRect(surface, nullptr, 0);
    // Hover is found again during the drawing that follows, so a box the mouse has left loses its
    // outline.
    hovered_action = nullptr;
    hovered_condition = nullptr;
    hovered_value = nullptr;
    if (root_action) draw_action(surface, root_action, 4 - origin_x, 4 - origin_y);
    if (root_condition) draw_condition(surface, root_condition, 4 - origin_x, 4 - origin_y);
    if (root_value) draw_value(surface, root_value, 4 - origin_x, 4 - origin_y);
    // The outline is drawn after everything else, using the surface position that record_hover
    // stored, so no later box hides it.
    if (!hovered().is_empty())
        draw_rect(surface, hovered_box.x, hovered_box.y, hovered_box.w, hovered_box.h,
                  pixel_of(surface, hover_outline));
    mark_dirty();
}

// Clicks and edits

ScriptNode ScriptView::hovered() const
{
    if (hovered_value) return value_node(hovered_value);
    if (hovered_condition) return condition_node(hovered_condition);
    if (hovered_action) return action_node(hovered_action);
    return {};
}

bool ScriptView::cycle(int screen_x, int screen_y)
{
    // The pane's result is ignored, so this view always reports true.
    Pane::cycle(screen_x, screen_y);
    auto in_view = [this] {
        return mouse_x > scroll_x && mouse_y > scroll_y && mouse_x < view_right &&
               mouse_y < view_bottom;
    };
    // A press acts on the box under the mouse now: the last drawing may
    // predate the move that brought the mouse here.
    if (in_view() && (is_fresh_press(mouse_left) || is_fresh_press(mouse_right))) hover_at_mouse();
    // Both presses can be fresh in the same cycle. clean_up then clears the hover after the left
    // edit, and the right press finds no node and does nothing.
    if (in_view() && is_fresh_press(mouse_left)) {
        edit_node();
        clean_up();
    }
    if (in_view() && is_fresh_press(mouse_right)) {
        node_operations();
        clean_up();
    }
    return true;
}

void ScriptView::hover_at_mouse()
{
    // The surface shows the content from the scroll position, or from its
    // corner while the content fits (the pane then holds -1).
    const int origin_x = std::max(scroll_x, 0), origin_y = std::max(scroll_y, 0);
    // Converts the mouse to content coordinates and stores the hovered box in surface coordinates,
    // as draw_node does. Example: with scroll_x = 30 and mouse_x = 80, px is 80 and a box at
    // content x 60 is stored at surface x 30.
    const int px = mouse_x - scroll_x + origin_x, py = mouse_y - scroll_y + origin_y;
    record_hover({}, {});
    for (const PlacedBox& placed : placed_boxes())  // outer boxes first: the innermost wins
        if (placed.box.contains(px, py))
            record_hover(placed.node, {placed.box.x - origin_x, placed.box.y - origin_y,
                                       placed.box.w, placed.box.h});
}

void ScriptView::clean_up()
{
    // Simplifies each root first and then tidies the parts simplify does not reach. Only after
    // that are the cached sizes cleared, because both steps can change the tree.
    if (root_action) {
        root_action->simplify();
        tidy_action(*root_action);
    }
    if (root_condition) tidy_condition(*root_condition);
    if (root_value) {
        root_value->simplify();
        tidy_value(*root_value);
    }
    clear_layout_action(root_action);
    clear_layout_condition(root_condition);
    clear_layout_value(root_value);
    // Simplifying may have replaced or deleted the hovered node; a second
    // press of the same step must find none.
    hovered_action = nullptr;
    hovered_condition = nullptr;
    hovered_value = nullptr;
    hovered_box = {};
    mark_dirty();
}

WordPlace ScriptView::word_place() const
{
    WordPlace place;
    place.context = context;
    // Without an object type, the words offered are those for a STANDARD object.
    place.object_kind = object_type ? object_type->kind : ObjectKind::STANDARD;
    place.interface = interface;
    return place;
}

bool ScriptView::edit_node()
{
    const ScriptNode node = hovered();
    if (node.is_empty()) return false;
    const WordPlace place = word_place();
    const WordList& list = word_list(node, place);
    int option = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose command:", list.menu_text.c_str(), &option, font);
        menu.run();
    }
    // Options are numbered from 1. A cancelled menu or an out-of-range choice edits nothing but
    // still counts as a hit.
    if (option < 1 || option > int(list.words.size())) return true;
    ValueDialogs prompts(*this);
    apply_word(node, option, place, prompts);
    return true;
}

void ScriptView::node_operations()
{
    const ScriptNode node = hovered();
    if (node.is_empty() || !application) return;  // the clipboard is the application's
    const std::string options = operation_options(node);
    int option = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, operation_title(node), options.c_str(), &option, font);
        menu.run();
    }
    // Only a cancelled menu (0) is checked here; apply_operation receives every other option.
    if (option < 1) return;
    apply_operation(node, option, *application, application->font);
}

// The picture

bool ScriptView::save_bmp(const char* path)
{
    int rw = 0, rh = 0;
    if (root_action) measure_action(root_action, &rw, &rh);
    if (root_condition) measure_condition(root_condition, &rw, &rh);
    if (root_value) measure_value(root_value, &rw, &rh);
    // Roots are drawn at (0, 0) and the content extent plus 4 is the outer box, so the picture is
    // exactly as large as the tree.
    SurfacePtr picture(create_surface(SDL_SWSURFACE, rw + 4, rh + 4, false));
    if (!picture) return false;
    SDL_FillRect(picture.get(), nullptr, 0);
    // With hover tracking off, draw_node records no hover for the picture. The saved hover state
    // is restored afterwards, so the screen's outline is unaffected.
    tracking_mouse = false;
    const ScriptBox hovered_before = hovered_box;
    Action* action_before = hovered_action;
    Condition* condition_before = hovered_condition;
    Value* value_before = hovered_value;
    if (root_action) draw_action(picture.get(), root_action, 0, 0);
    if (root_condition) draw_condition(picture.get(), root_condition, 0, 0);
    if (root_value) draw_value(picture.get(), root_value, 0, 0);
    tracking_mouse = true;
    hovered_box = hovered_before;
    hovered_action = action_before;
    hovered_condition = condition_before;
    hovered_value = value_before;

    // Checked by reading it back before it takes the old file's place, so
    // that an old file is replaced only by a whole picture.
    if (!path || !*path) return false;
    const std::string target = followed_links(path);
    std::string temp;
    std::FILE* file = open_replacement(target, &temp);
    if (!file) return false;
    // Autoclose 0 keeps the file open for finish_replacement. SDL_SaveBMP_RW with freedst 1 frees
    // the RWops, and fflush makes the bytes reach the temporary file before it is read back.
    SDL_RWops* out = SDL_RWFromFP(file, 0);
    bool written = out && SDL_SaveBMP_RW(picture.get(), out, 1) == 0 && std::fflush(file) == 0;
    if (written) {
        SurfacePtr back(SDL_LoadBMP(temp.c_str()));
        // The read-back check compares only the width and height with the picture.
        written = back && back->w == picture->w && back->h == picture->h;
    }
    return finish_replacement(file, temp, target, written);
}

}  // namespace qrv2
