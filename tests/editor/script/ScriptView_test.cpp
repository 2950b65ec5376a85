/*
 * These tests check how ScriptView lays out, draws, measures, hovers and edits script trees. Each
 * test reads a tree from its text form and shows it in a fresh view through the fixture, which
 * paints onto a scratch surface. Expected boxes are built from the same font measures the view
 * uses (text widths and the font height), so they hold for any font. They are compared in order
 * against placed_boxes(), which lists the root first and the rest in drawing order. Hovering and
 * pressing go through run_step, one step at a time, as the editor's loop drives the view.
 */
#include "editor/script/ScriptView.h"

#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "tests/editor/script/script_editor_fixture.h"

#include <functional>

namespace qrv2::test {
namespace {

// outer() gives the whole box around a content area, with a 2-pixel margin on each side. A root
// box at (4, 4) therefore has its content at (6, 6), and a box nested one level deeper has its
// content at 8.
class ScriptViewTest : public ScriptEditorTest {
protected:
    int tw(const char* text) const { return text_width(text, font); }
    int F() const { return font_height(); }
    // A box of content size w by h at content (x, y): margins added.
    static ScriptBox outer(int x, int y, int w, int h) { return {x, y, w + 4, h + 4}; }
    // The order of placed_boxes() is kept, so comparing vectors checks both where each box lies
    // and the order the boxes are drawn in.
    std::vector<ScriptBox> boxes()
    {
        std::vector<ScriptBox> out;
        for (const PlacedBox& placed : view->placed_boxes()) out.push_back(placed.box);
        return out;
    }
};

TEST_F(ScriptViewTest, layout_places_every_box_by_its_template)
{
    const int f = F();
    const int none = tw("NONE");
    struct Row {
        const char* name;
        std::function<std::unique_ptr<Action>()> tree;
        std::function<std::vector<ScriptBox>()> expected;  // root first, then in drawing order
    };
    auto read = [](const char* text) { return [text] { return tree<Action>(text); }; };
    // A SEQ's children start after the "SEQ(" text and a gap one font height wide. A child in that
    // column has its box at 6 + seq_x, because the root's content starts at 6.
    const int seq_x = tw("SEQ(") + f;
    const Row rows[] = {
        {"NONE", read("NONE"), [&] { return std::vector<ScriptBox>{outer(4, 4, none, f)}; }},
        {"empty SEQ", read("SEQ (  )"),
         [&] { return std::vector<ScriptBox>{outer(4, 4, seq_x + tw(")"), f)}; }},
        {"SEQ of three, ) under the children", read("SEQ ( NONE , NONE , NONE )"),
         [&] {
             // Each child row is f + 5 tall: a box of f + 4 and a 1-pixel gap. Three rows plus the
             // ")" row below them make the height 3 * (f + 5) + f. The width is the wider of a
             // child box (none + 4) and the ")".
             return std::vector<ScriptBox>{
                 outer(4, 4, seq_x + std::max(none + 4, tw(")")), 3 * (f + 5) + f),
                 outer(6 + seq_x, 6, none, f), outer(6 + seq_x, 6 + f + 5, none, f),
                 outer(6 + seq_x, 6 + 2 * (f + 5), none, f)};
         }},
        {"IF with its two branch rows", read("IF ( TRUE ) NONE ELSE TERMINATE"),
         [&] {
             // The condition box follows "IF" and a gap of f. The branch rows start after that box
             // (tw("TRUE") + 4) and another gap. The second branch lies f + 5 below the first,
             // which makes the content height f + 5 + f + 4.
             const int cond_x = tw("IF") + f;
             const int rows_x = cond_x + tw("TRUE") + 4 + f;
             return std::vector<ScriptBox>{
                 outer(4, 4, rows_x + std::max(none, tw("TERMINATE")) + 4, f + 5 + f + 4),
                 outer(6 + cond_x, 6, tw("TRUE"), f), outer(6 + rows_x, 6, none, f),
                 outer(6 + rows_x, 6 + f + 5, tw("TERMINATE"), f)};
         }},
        {"WHILE_ELSE with the last child after ELSE",
         [] {
             // The text form gives the loop two children, and a third is appended here. The layout
             // puts this last child after "} ELSE", on the row below both others, at last_y = 2 *
             // (f + 5).
             auto loop = tree<Action>("WHILE_ELSE ( TRUE ) { NONE } ELSE { TERMINATE }");
             Action* last = new Action;
             last->kind = ActionKind::LEAVELADDER;
             loop->child_actions.append(last);
             return loop;
         },
         [&] {
             const int cond_x = tw("WHILE(") + f;
             // The branch rows start after the condition box, then ")", then "{", each followed by
             // a gap of f.
             const int rows_x = cond_x + tw("TRUE") + 4 + f + tw(")") + f + tw("{") + f;
             const int last_x = rows_x + tw("}") + f + tw("ELSE") + f;
             const int last_y = 2 * (f + 5);
             return std::vector<ScriptBox>{
                 outer(4, 4, last_x + tw("LEAVELADDER") + 4, last_y + f + 4),
                 outer(6 + cond_x, 6, tw("TRUE"), f), outer(6 + rows_x, 6, none, f),
                 outer(6 + rows_x, 6 + f + 5, tw("TERMINATE"), f),
                 outer(6 + last_x, 6 + last_y, tw("LEAVELADDER"), f)};
         }},
        {"CASE rows as tall as the taller box",
         read("CASE ( INTEGER 7 ) { INTEGER 0 NONE , INTEGER 1 SEQ ( NONE , NONE ) }"),
         [&] {
             const int value_x = tw("CASE(") + f;
             const int rows_x = value_x + tw("7") + 4 + f + tw(")") + f + tw("{") + f;
             // A CASE row is as tall as its taller box. The nested SEQ has content height 2 * (f +
             // 5) + f. The "}" row starts at end_y, which is second + seq_h + 4 for the SEQ's
             // margins, plus the 1-pixel row gap.
             const int seq_h = 2 * (f + 5) + f;
             const int second = f + 5;
             const int end_y = second + seq_h + 5;
             // The second row ends after the value box, one more pixel, and the SEQ box (seq_x +
             // none + 4 content plus 4 of margin). The root takes the wider of that row and the
             // "}" row.
             const int width = std::max(rows_x + tw("1") + 5 + seq_x + none + 4 + 4,
                                        rows_x + tw("}"));
             return std::vector<ScriptBox>{
                 outer(4, 4, width, end_y + f),
                 outer(6 + value_x, 6, tw("7"), f),
                 outer(6 + rows_x, 6, tw("0"), f),
                 outer(6 + rows_x + tw("0") + 5, 6, none, f),
                 outer(6 + rows_x, 6 + second, tw("1"), f),
                 outer(6 + rows_x + tw("1") + 5, 6 + second, seq_x + none + 4, seq_h),
                 outer(8 + rows_x + tw("1") + 5 + seq_x, 8 + second, none, f),
                 outer(8 + rows_x + tw("1") + 5 + seq_x, 8 + second + f + 5, none, f)};
         }},
        {"a marked node is an empty box",
         [] {
             // A DELETED child is laid out as an empty box of zero content, so its outer box is 4
             // by 4 and its row is 5 tall. The SEQ's height is therefore (f + 5) + 5 + f.
             auto seq = tree<Action>("SEQ ( NONE , NONE )");
             child(seq.get(), 1)->kind = ActionKind::DELETED;
             return seq;
         },
         [&] {
             return std::vector<ScriptBox>{
                 outer(4, 4, seq_x + std::max(none + 4, tw(")")), (f + 5) + 5 + f),
                 outer(6 + seq_x, 6, none, f), outer(6 + seq_x, 6 + f + 5, 0, 0)};
         }},
    };
    // Each row builds a new tree and a new view. SCOPED_TRACE names the row that failed.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto script = row.tree();
        show(script.get());
        EXPECT_EQ(boxes(), row.expected());
    }
}

// Only the root value's content width is checked. A variable shows its name and its scope in
// parentheses. A variable with neither shows nothing. A sample value with no sample shows
// "SAMPLE", a gap of f, then "-". A string shows without its quotes.
TEST_F(ScriptViewTest, value_texts_show_names_scopes_and_placeholders)
{
    const int f = F();
    struct Row {
        const char* text;
        int width;  // content width
    };
    const Row rows[] = {
        {"VARIABLE 3 lives", tw("lives(GAME)")},
        {"VARIABLE 6 music", tw("music(APPLICATION)")},
        {"VARIABLE 9 odd", 0},  // no scope text, and no name either
        {"KEY 13", tw(key_name(13))},
        {"SAMPLE ?", tw("SAMPLE") + f + tw("-")},
        {"INTEGER -42", tw("-42")},
        {"STRING \"two words\"", tw("two words")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        auto value = tree<Value>(row.text);
        // The value is shown as the view's only root, in the GAME context.
        show_nodes(nullptr, nullptr, value.get(), ScriptContext::GAME);
        EXPECT_EQ(boxes(), std::vector<ScriptBox>{outer(4, 4, row.width, f)});
    }
}

TEST_F(ScriptViewTest, boxes_are_filled_and_outlined_in_their_class_colours)
{
    auto variable = tree<Value>("VARIABLE 3 lives");
    auto number = tree<Value>("INTEGER 5");
    auto condition = tree<Condition>("TRUE");
    auto action = tree<Action>("NONE");
    struct Row {
        const char* name;
        ScriptNode root;
        Uint32 fill, outline;
    };
    const Row rows[] = {
        {"VARIABLE on the darker red", node_of(variable.get()), 0x770000, 0xAA0000},
        {"other values", node_of(number.get()), 0xAA0000, 0xFF0000},
        {"conditions", node_of(condition.get()), 0xA000A0, 0xF000F0},
        {"actions", node_of(action.get()), 0x0000A0, 0x0000F0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The mouse at (0, 0) lies in the view's margin, so no box is hovered. A hovered box is
        // outlined in white (see the hover test), which would hide the class outline at (4, 4).
        mouse.sample(0, 0, 0);
        show_nodes(row.root.action, row.root.condition, row.root.value, ScriptContext::GAME);
        SDL_Surface* cache = view->cache.get();
        EXPECT_EQ(get_pixel(cache, 4, 4), row.outline);
        EXPECT_EQ(get_pixel(cache, 5, 5), row.fill);
        // (3, 3) lies just outside the root box, which starts at (4, 4).
        EXPECT_EQ(get_pixel(cache, 3, 3), 0u);  // the black background
    }
}

// Measuring stores each node's size in its box_width and box_height fields. Marked nodes keep 0
// there and are measured again on every pass.
TEST_F(ScriptViewTest, measuring_caches_sizes_but_never_those_of_marked_nodes)
{
    auto seq = tree<Action>("SEQ ( NONE , NONE )");
    Action* marked = child(seq.get(), 1);
    marked->kind = ActionKind::DELETED;
    show(seq.get());
    EXPECT_NE(seq->box_width, 0);
    EXPECT_NE(child(seq.get(), 0)->box_height, 0);
    EXPECT_EQ(marked->box_width, 0);
    EXPECT_EQ(marked->box_height, 0);

    // A cached size is taken as it stands until the clean-up clears it.
    seq->box_width = 1000;
    int w = 0, h = 0;
    // measure_action returns a cached width as it stands, without measuring again, so the planted
    // 1000 comes back.
    view->measure_action(seq.get(), &w, &h);
    EXPECT_EQ(w, 1000);
    view->clean_up();
    // clean_up clears the cached sizes, so this measure computes the real width, which is below
    // 1000.
    view->measure_action(seq.get(), &w, &h);
    EXPECT_LT(w, 1000);
}

TEST_F(ScriptViewTest, the_clean_up_resizes_every_box_around_an_edited_operand)
{
    // A NEW_VIEWPORT's fourth operand inside a CASE's case value, and a
    // COUNT's condition: the edit must reach the sizes of all their parents.
    auto script = tree<Action>(
        "CASE ( COUNT ( STRING \"a\" , STRING \"room\" , NOT ( TEST INTEGER 1 = INTEGER 2 ) ) ) "
        "{ NEW_VIEWPORT ( INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 , STRING \"x\" ) "
        "NONE }");
    show(script.get());
    // operands[3] is the "INTEGER 4" of the NEW_VIEWPORT that serves as the first case value.
    // compared is the "INTEGER 2" on the right of the TEST, which sits under NOT inside the COUNT.
    Value* fourth = script->case_values.get(0)->operands[3];
    Value* compared = script->operands[0]->condition->child_conditions.get(0)->operands[1];
    const ScriptBox before = box_of(node_of(script.get()));
    const ScriptBox fourth_before = box_of(node_of(fourth));
    const ScriptBox compared_before = box_of(node_of(compared));

    // Changing the numbers does not touch the cached sizes. Only clean_up followed by a paint
    // measures them again.
    fourth->int_value = 123456789;
    compared->int_value = 987654321;
    view->clean_up();
    paint();
    // The root must grow by more than growth. The case value widens its case row, and the compared
    // value widens the CASE header, which pushes rows_x to the right as well.
    const int growth = tw("123456789") - tw("4");
    EXPECT_EQ(box_of(node_of(fourth)).w, fourth_before.w + growth);
    EXPECT_EQ(box_of(node_of(compared)).w, compared_before.w + tw("987654321") - tw("2"));
    EXPECT_GT(box_of(node_of(script.get())).w, before.w + growth);
}

TEST_F(ScriptViewTest, the_innermost_box_under_the_mouse_is_hovered_and_outlined)
{
    auto script = tree<Action>("IF ( TEST INTEGER 1 = INTEGER 2 ) NONE ELSE NONE");
    show(script.get());
    Condition* test = script->condition;
    Value* left = test->operands[0];

    // hover(node) puts the mouse at box.x + 1, box.y + 1, inside the node's margin where no inner
    // box lies. That makes this value the innermost box under the mouse.
    hover(node_of(left));
    EXPECT_EQ(view->hovered_value, left);
    EXPECT_EQ(view->hovered_condition, nullptr);
    EXPECT_EQ(view->hovered_action, nullptr);
    const ScriptBox box = box_of(node_of(left));
    EXPECT_EQ(view->hovered_box, box);
    // The hovered box is outlined in white, in place of its class colour.
    EXPECT_EQ(get_pixel(view->cache.get(), box.x, box.y), 0xFFFFFFu);

    // The margin inside the test's box, left of its first word.
    const ScriptBox test_box = box_of(node_of(test));
    // This point is inside the TEST box but left of its first word and its operands, so the
    // condition is hovered and the hovered value is cleared.
    hover(test_box.x + 1, test_box.y + 1);
    EXPECT_EQ(view->hovered_condition, test);
    EXPECT_EQ(view->hovered_value, nullptr);

    const ScriptBox root = box_of(node_of(script.get()));
    // root.y + root.h - 2 lies in the root's own bottom margin, below all of its inner boxes.
    hover(root.x + 1, root.y + root.h - 2);
    EXPECT_EQ(view->hovered_action, script.get());

    hover(2, 2);  // the view's own margin, outside every box
    EXPECT_EQ(view->hovered_action, nullptr);
    EXPECT_EQ(view->hovered_condition, nullptr);
    EXPECT_EQ(view->hovered_value, nullptr);
}

TEST_F(ScriptViewTest, a_tree_larger_than_the_pane_scrolls_and_is_still_hovered_right)
{
    // Sixty PAUSE rows, each f + 5 tall, are far taller than the 100-pixel pane.
    std::string text = "SEQ ( PAUSE ( INTEGER 0 )";
    for (int i = 1; i < 60; ++i) text += " , PAUSE ( INTEGER " + std::to_string(i) + " )";
    auto script = tree<Action>(text + " )");
    show(script.get(), ScriptContext::GAME, 200, 100);
    int cw = 0, ch = 0;
    view->content_size(&cw, &ch);
    EXPECT_GT(ch, 100);
    EXPECT_EQ(view->scroll_y, 0);  // scroll bars: the content does not fit

    // The scroll position is set directly, then a paint redraws at that scroll. box_of still
    // reports content coordinates, which scrolling does not change.
    view->scroll_y = 400;
    paint();
    // A value in the part shown, far below the top of the tree.
    Value* deep = nullptr;
    ScriptBox box;
    for (auto* link = script->child_actions.first(); link && !deep; link = link->next()) {
        box = box_of(node_of(link->item()->operands[0]));
        // The loop picks the first operand whose box lies wholly within the band shown at scroll
        // 400, stopping 12 pixels short of the pane's bottom edge.
        if (box.y > 400 && box.y + box.h < 400 + 100 - 12) deep = link->item()->operands[0];
    }
    ASSERT_NE(deep, nullptr);
    hover(node_of(deep));
    EXPECT_EQ(view->hovered_value, deep);
    // hovered_box is in pane coordinates: the content y minus the scroll of 400.
    EXPECT_EQ(view->hovered_box, (ScriptBox{box.x, box.y - 400, box.w, box.h}));
}

TEST_F(ScriptViewTest, a_click_outside_every_box_opens_nothing)
{
    auto script = tree<Action>("TERMINATE");
    const std::string before = print(*script);
    show(script.get());
    // (2, 300) is left of the root box at x = 4 and below the single TERMINATE box, so no node
    // lies under it.
    hover(2, 300);
    {
        ScriptedRunner runner(mouse, {});  // any dialog fails the test
        press(SDL_BUTTON_LMASK);
        press(0);
        press(SDL_BUTTON_RMASK);
    }
    // edit_node reports false when no node is hovered.
    EXPECT_FALSE(view->edit_node());
    EXPECT_EQ(print(*script), before);
}

// The loop draws after the step: a press in the step that moved the mouse
// must not act on the box of the drawing before.
TEST_F(ScriptViewTest, a_press_acts_on_the_box_under_the_mouse_not_on_the_last_drawing)
{
    auto script = tree<Action>("IF ( TEST INTEGER 1 = INTEGER 2 ) NONE ELSE NONE");
    const std::string before = print(*script);
    show(script.get());
    Value* left = script->condition->operands[0];
    const ScriptBox root = box_of(node_of(script.get()));
    const ScriptBox value = box_of(node_of(left));

    // The last drawing records the root as hovered. The next step moves onto the value and
    // right-presses in the same step.
    hover(root.x + 1, root.y + 1);
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Delete value?:", {}, {}, [&](Dialog&) {
                                  // When the dialog opens, the hovered value is already the
                                  // operand under the new mouse position, not the root from the
                                  // drawing before.
                                  EXPECT_EQ(view->hovered_value, left);
                                  return false;
                              })});
        run_step(*view, mouse, screen_x(value.x + 1), screen_y(value.y + 1), SDL_BUTTON_RMASK,
                 scratch.get());
    }
    // Releasing the button makes the next left press a fresh one.
    press(0);

    // This is the reverse case: the drawing records the value, then one step moves off every box
    // and left-presses, so no dialog may open.
    hover(value.x + 1, value.y + 1);
    {
        ScriptedRunner runner(mouse, {});  // off every box: no dialog
        run_step(*view, mouse, screen_x(2), screen_y(300), SDL_BUTTON_LMASK, scratch.get());
    }
    EXPECT_EQ(print(*script), before);
}

TEST_F(ScriptViewTest, a_left_and_a_right_press_in_one_step_act_on_the_fresh_tree_only)
{
    // "seq" on the middle child splices it into its parent: the clicked node
    // is gone after the clean-up, and the right press of the same step must
    // not reach it.
    auto script = tree<Action>("SEQ ( PAUSE ( INTEGER 1 ) , TERMINATE , PAUSE ( INTEGER 3 ) )");
    // The menu callback marks both buttons as fresh again. The right press would therefore act if
    // the view still held the clicked node.
    show(script.get());
    Action* middle = child(script.get(), 1);
    hover(node_of(middle));
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {}, [](Dialog& d) {
                                  *static_cast<MenuDialog&>(d).result = 2;  // "seq"
                                  // Both buttons fresh again when the menu closes.
                                  previous_mouse.buttons = 0;
                                  current_mouse.buttons = mouse_left | mouse_right;
                                  return false;
                              })});
        mouse.sample(mouse.x, mouse.y, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK);
        view->cycle(view->x, view->y);
    }
    // The chosen word turns TERMINATE into a SEQ of two NONE, which the clean-up splices into the
    // parent, leaving four children. With the middle node gone, nothing stays hovered.
    EXPECT_EQ(print(*script),
              "SEQ ( PAUSE ( INTEGER 1 ) , NONE , NONE , PAUSE ( INTEGER 3 ) )");
    EXPECT_EQ(view->hovered_action, nullptr);
}

}  // namespace
}  // namespace qrv2::test
