/*
 * Drives the script editor's right-click operation menus with scripted dialog answers and checks
 * each rewritten tree through its printed text form. Each test builds a tree from text and shows
 * it in the fixture's view. A Pick function then chooses the node to click, and operate answers
 * the menu with one label, followed by any dialogs the operation opens afterwards. After each
 * change, has_mark walks every Value, Condition and Action link to prove that no DELETED kind is
 * left behind. The clipboard tests read the application's shared script_clipboard between
 * operations, so their steps depend on the order they run in.
 */
#include "editor/script/script_operations.h"

#include "editor/shell/Application.h"
#include "tests/editor/script/script_editor_fixture.h"

#include <functional>

namespace qrv2::test {
namespace {

// True when a deletion mark is left anywhere in the tree.
bool has_mark(const Condition& condition);
// A value is marked only through its condition or its operands, so the search recurses into both
// and never tests the value's own kind.
bool has_mark(const Value& value)
{
    // A value without a condition has a null pointer here, which is skipped.
    if (value.condition && has_mark(*value.condition)) return true;
    // Operand slots may hold null pointers; those are skipped rather than followed.
    for (const Value* operand : value.operands)
        if (operand && has_mark(*operand)) return true;
    return false;
}
bool has_mark(const Condition& condition)
{
    // This is the mark a deletion leaves on a condition; finding it anywhere means a deleted
    // condition stayed in the tree.
    if (condition.kind == ConditionKind::DELETED) return true;
    for (const Value* operand : condition.operands)
        if (operand && has_mark(*operand)) return true;
    // Child conditions are kept in a linked list, walked from first() through next() until null.
    for (auto* link = condition.child_conditions.first(); link; link = link->next())
        if (has_mark(*link->item())) return true;
    return false;
}
bool has_mark(const Action& action)
{
    // The action's own kind and its condition are checked first, before any operands or lists are
    // walked.
    if (action.kind == ActionKind::DELETED || has_mark(*action.condition)) return true;
    for (const Value* operand : action.operands)
        if (operand && has_mark(*operand)) return true;
    // Case values are walked too, so a mark left in a CASE or RANDOM_CASE branch is found.
    for (auto* link = action.case_values.first(); link; link = link->next())
        if (has_mark(*link->item())) return true;
    for (auto* link = action.child_actions.first(); link; link = link->next())
        if (has_mark(*link->item())) return true;
    return false;
}

using Pick = std::function<ScriptNode(Action& root)>;

// Each Pick resolves its node only when called with the freshly built root, so one case table can
// serve every tree it builds.
Pick root_action() { return [](Action& a) { return node_of(&a); }; }
// Picks the n-th child action of the root, counting from zero.
Pick child_at(int n) { return [n](Action& a) { return node_of(child(&a, n)); }; }
// Picks the condition the root action carries, such as the test of an IF or a WHILE.
Pick root_condition() { return [](Action& a) { return node_of(a.condition); }; }

// Adds operate to the script editor fixture, so every test below works through the same
// click-and-answer path.
class ScriptOperationsTest : public ScriptEditorTest {
protected:
    // Right click on the picked node, the menu answered by the label.
    void operate(Action& root, const Pick& pick, const char* title, const char* label,
                 std::vector<DialogAnswer> more = {})
    {
        // The first answer chooses the label in the menu with this title. Actions use "Operation",
        // conditions use "Operation:", and values use "Delete value?:".
        std::vector<DialogAnswer> answers{DialogAnswer(title, {}, {label})};
        // Extra answers follow the menu answer in order, for dialogs the chosen operation opens
        // next, such as a refusal notice.
        for (DialogAnswer& answer : more) answers.push_back(std::move(answer));
        // The pick runs against the current root, so a node replaced by an earlier operation is
        // looked up again.
        click(pick(root), SDL_BUTTON_RMASK, std::move(answers));
        // Releasing all buttons after the click lets the next operate start from a released mouse.
        press(0);
    }
};

// Each case starts from its own fresh tree and applies one menu operation to it.
TEST_F(ScriptOperationsTest, node_operations_rewrite_the_tree)
{
    // The trees are shared by several cases; each is parsed anew, so no case sees another's
    // changes.
    const char* seq3 = "SEQ ( PAUSE ( INTEGER 1 ) , PAUSE ( INTEGER 2 ) , PAUSE ( INTEGER 3 ) )";
    const char* seq2 = "SEQ ( PAUSE ( INTEGER 1 ) , PAUSE ( INTEGER 2 ) )";
    const char* par2 = "PARALLEL ( PAUSE ( INTEGER 1 ) , PAUSE ( INTEGER 2 ) )";
    const char* if_true = "IF ( TRUE ) NONE ELSE TERMINATE";
    struct Case {
        const char* name;
        const char* tree;
        Pick pick;
        const char* title;
        const char* label;
        const char* expected;
    };
    // Deleting from a two-child SEQ leaves only the remaining child. A deleted root becomes NONE,
    // and a deleted condition becomes FALSE. Inserting in parallel inside a SEQ wraps the picked
    // child in its own PARALLEL.
    const Case cases[] = {
        {"Delete the middle of three", seq3, child_at(1), "Operation", "Delete",
         "SEQ ( PAUSE ( INTEGER 1 ) , PAUSE ( INTEGER 3 ) )"},
        {"Delete one of two collapses the SEQ", seq2, child_at(1), "Operation", "Delete",
         "PAUSE ( INTEGER 1 )"},
        {"Delete the root", "TERMINATE", root_action(), "Operation", "Delete", "NONE"},
        {"Insert before the root", "TERMINATE", root_action(), "Operation", "Insert before",
         "SEQ ( NONE , TERMINATE )"},
        {"Insert after the root", "TERMINATE", root_action(), "Operation", "Insert after",
         "SEQ ( TERMINATE , NONE )"},
        {"Insert in parallel at the root", "TERMINATE", root_action(), "Operation",
         "Insert in parallel", "PARALLEL ( TERMINATE , NONE )"},
        {"Insert before inside a SEQ", seq2, child_at(1), "Operation", "Insert before",
         "SEQ ( PAUSE ( INTEGER 1 ) , NONE , PAUSE ( INTEGER 2 ) )"},
        {"Insert after inside a SEQ", seq2, child_at(1), "Operation", "Insert after",
         "SEQ ( PAUSE ( INTEGER 1 ) , PAUSE ( INTEGER 2 ) , NONE )"},
        {"Insert in parallel inside a PARALLEL", par2, child_at(0), "Operation",
         "Insert in parallel", "PARALLEL ( PAUSE ( INTEGER 1 ) , NONE , PAUSE ( INTEGER 2 ) )"},
        {"Insert in parallel inside a SEQ", seq2, child_at(0), "Operation", "Insert in parallel",
         "SEQ ( PARALLEL ( PAUSE ( INTEGER 1 ) , NONE ) , PAUSE ( INTEGER 2 ) )"},
        {"And after", if_true, root_condition(), "Operation:", "And after",
         "IF ( AND ( TRUE , FALSE ) ) NONE ELSE TERMINATE"},
        {"And before", if_true, root_condition(), "Operation:", "And before",
         "IF ( AND ( FALSE , TRUE ) ) NONE ELSE TERMINATE"},
        {"Or after", if_true, root_condition(), "Operation:", "Or after",
         "IF ( OR ( TRUE , FALSE ) ) NONE ELSE TERMINATE"},
        {"Or before", if_true, root_condition(), "Operation:", "Or before",
         "IF ( OR ( FALSE , TRUE ) ) NONE ELSE TERMINATE"},
        {"Delete a condition of an IF", if_true, root_condition(), "Operation:", "Delete",
         "IF ( FALSE ) NONE ELSE TERMINATE"},
        {"Delete a sub-condition of an AND",
         "IF ( AND ( TRUE , INVINCIBLE ) ) NONE ELSE NONE",
         [](Action& a) { return node_of(a.condition->child_conditions.get(0)); }, "Operation:",
         "Delete", "IF ( INVINCIBLE ) NONE ELSE NONE"},
        {"Add Case", "CASE ( INTEGER 5 ) { INTEGER 1 TERMINATE }", root_action(), "Operation",
         "Add Case", "CASE ( INTEGER 5 ) { INTEGER 1 TERMINATE , INTEGER 0 NONE }"},
        {"Sub Case", "RANDOM_CASE { INTEGER 1 TERMINATE , INTEGER 2 NONE }", root_action(),
         "Operation", "Sub Case", "RANDOM_CASE { INTEGER 1 TERMINATE }"},
        {"Delete a value", "SET VARIABLE 3 lives = ADD ( INTEGER 1 , INTEGER 2 )",
         [](Action& a) { return node_of(a.operands[1]); }, "Delete value?:", "Delete",
         "SET VARIABLE 3 lives = INTEGER 0"},
    };
    // SCOPED_TRACE tags any failure with the case name, so the failing row can be told apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = tree<Action>(c.tree);
        show(script.get());
        operate(*script, c.pick, c.title, c.label);
        // The printed text is compared first, then the tree is checked for marks the deletion
        // could have left unprinted.
        EXPECT_EQ(print(*script), c.expected);
        EXPECT_FALSE(has_mark(*script));
    }
}

// Later operations act on whatever node the previous one left in place, so their effects add up.
TEST_F(ScriptOperationsTest, repeated_operations_build_on_the_node_they_left)
{
    auto script = tree<Action>("CASE ( INTEGER 5 ) {  }");
    show(script.get());
    // With no case branches, Sub Case has nothing to remove, and the text stays as it was.
    operate(*script, root_action(), "Operation", "Sub Case");  // nothing to remove
    EXPECT_EQ(print(*script), "CASE ( INTEGER 5 ) {  }");
    // Each Add Case appends one INTEGER 0 NONE branch, so two calls give two branches.
    operate(*script, root_action(), "Operation", "Add Case");
    operate(*script, root_action(), "Operation", "Add Case");
    EXPECT_EQ(print(*script), "CASE ( INTEGER 5 ) { INTEGER 0 NONE , INTEGER 0 NONE }");

    auto loop = tree<Action>("WHILE ( KEYPRESS ( KEY 13 ) ) { NONE }");
    const std::string before = print(*loop);
    show(loop.get());
    // Negate wraps the condition in NOT. Applying it again to the NOT removes the wrapper, so the
    // text matches the first print.
    operate(*loop, root_condition(), "Operation:", "Negate");
    EXPECT_EQ(print(*loop), "WHILE ( NOT ( KEYPRESS ( KEY 13 ) ) ) { NONE }");
    operate(*loop, root_condition(), "Operation:", "Negate");
    EXPECT_EQ(print(*loop), before);
}

// These conditions hang below values or special actions rather than directly in an action's
// condition slot. Deleting one must still leave no DELETED mark.
TEST_F(ScriptOperationsTest, conditions_out_of_the_models_reach_lose_their_marks_too)
{
    struct Case {
        const char* name;
        const char* tree;
        Pick pick;
        const char* expected;
    };
    // A deleted direct condition becomes FALSE. A deleted member of a two-member OR or AND
    // collapses its group to the other member.
    const Case cases[] = {
        {"the condition of a GET_CHILD", "GET_CHILD ( STRING \"x\" , INVINCIBLE )",
         root_condition(), "GET_CHILD ( STRING \"x\" , FALSE )"},
        {"a sub-condition under a TERMINATE_CHILD",
         "TERMINATE_CHILD ( STRING \"x\" , OR ( INVINCIBLE , INLADDER ) )",
         [](Action& a) { return node_of(a.condition->child_conditions.get(1)); },
         "TERMINATE_CHILD ( STRING \"x\" , INVINCIBLE )"},
        {"the condition of a COUNT inside a TEST",
         "IF ( TEST COUNT ( STRING \"a\" , STRING \"room\" , INVINCIBLE ) = INTEGER 0 ) NONE ELSE NONE",
         [](Action& a) { return node_of(a.condition->operands[0]->condition); },
         "IF ( TEST COUNT ( STRING \"a\" , STRING \"room\" , FALSE ) = INTEGER 0 ) NONE ELSE NONE"},
        {"a COUNTCHILDREN operand of an operand",
         "SET VARIABLE 0 n = ADD ( INTEGER 1 , COUNTCHILDREN ( STRING \"a\" , AND ( INLADDER , INVINCIBLE ) ) )",
         [](Action& a) {
             // The path runs through two levels of operands and a value's condition before
             // reaching the AND's first member.
             return node_of(a.operands[1]->operands[1]->condition->child_conditions.get(0));
         },
         "SET VARIABLE 0 n = ADD ( INTEGER 1 , COUNTCHILDREN ( STRING \"a\" , INVINCIBLE ) )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = tree<Action>(c.tree);
        show(script.get());
        // Every case uses the same condition menu and label; only the tree and the pick differ.
        operate(*script, c.pick, "Operation:", "Delete");
        // Here the mark check comes before the text check, so a leftover DELETED node is reported
        // even when the print looks right.
        EXPECT_FALSE(has_mark(*script));
        EXPECT_EQ(print(*script), c.expected);
    }
}

// The clipboard records which kind it last received. A paste goes only where that kind fits, and
// otherwise a notice is shown.
TEST_F(ScriptOperationsTest, the_clipboard_keeps_each_class_and_refuses_the_others)
{
    auto script =
        tree<Action>("IF ( TRUE ) SET VARIABLE 3 lives = ADD ( INTEGER 1 , INTEGER 2 ) ELSE NONE");
    show(script.get());
    // Picks operand n of the SET action that is the IF's first child. Operand 0 is the assigned
    // target and operand 1 is the assigned value.
    auto operand = [](int n) {
        return [n](Action& a) { return node_of(child(&a, 0)->operands[n]); };
    };

    // Cut stores the value in the clipboard and leaves INTEGER 0 in its place.
    operate(*script, operand(1), "Delete value?:", "cut");
    EXPECT_EQ(print(*script), "IF ( TRUE ) SET VARIABLE 3 lives = INTEGER 0 ELSE NONE");
    EXPECT_EQ(app->script_clipboard.clipboard_kind, ClipboardKind::VALUE);
    ASSERT_NE(app->script_clipboard.clipboard_value, nullptr);
    EXPECT_EQ(print(*app->script_clipboard.clipboard_value), "ADD ( INTEGER 1 , INTEGER 2 )");

    // Pasting into an action or a condition is refused; the payload stays.
    operate(*script, root_action(), "Operation", "paste",
            {DialogAnswer("The clipboard doesn't contain an action", {}, {"Accept"})});
    operate(*script, root_condition(), "Operation:", "paste",
            {DialogAnswer("The clipboard doesn't contain a condition", {}, {"Accept"})});
    // Both refused pastes left the tree unchanged.
    EXPECT_EQ(print(*script), "IF ( TRUE ) SET VARIABLE 3 lives = INTEGER 0 ELSE NONE");

    // The same payload pastes any number of times.
    operate(*script, operand(0), "Delete value?:", "paste");
    operate(*script, operand(1), "Delete value?:", "paste");
    EXPECT_EQ(print(*script),
              "IF ( TRUE ) SET ADD ( INTEGER 1 , INTEGER 2 ) = ADD ( INTEGER 1 , INTEGER 2 ) ELSE "
              "NONE");
    EXPECT_EQ(print(*app->script_clipboard.clipboard_value), "ADD ( INTEGER 1 , INTEGER 2 )");

    // A copied action replaces the kind but not the value payload.
    operate(*script, root_action(), "Operation", "copy");
    EXPECT_EQ(app->script_clipboard.clipboard_kind, ClipboardKind::ACTION);
    EXPECT_NE(app->script_clipboard.clipboard_value, nullptr);
    // With the kind now ACTION, pasting a value is refused even though a value payload is still
    // held.
    operate(*script, operand(0), "Delete value?:", "paste",
            {DialogAnswer("The clipboard doesn't contain a value", {}, {"Accept"})});
    operate(*script, root_condition(), "Operation:", "paste",
            {DialogAnswer("The clipboard doesn't contain a condition", {}, {"Accept"})});

    // A value copied after it: the action still held is not pasted, the kind
    // decides.
    operate(*script, operand(1), "Delete value?:", "copy");
    EXPECT_EQ(app->script_clipboard.clipboard_kind, ClipboardKind::VALUE);
    ASSERT_NE(app->script_clipboard.clipboard_action, nullptr);
    const std::string before = print(*script);
    operate(*script, child_at(0), "Operation", "paste",
            {DialogAnswer("The clipboard doesn't contain an action", {}, {"Accept"})});
    EXPECT_EQ(print(*script), before);
}

// The clipboard belongs to the application, so its payload outlives the view and the tree it came
// from.
TEST_F(ScriptOperationsTest, a_copy_pastes_into_another_views_script)
{
    auto first = tree<Action>("IF ( KEYPRESS ( KEY 32 ) ) TERMINATE ELSE NONE");
    auto second = tree<Action>("WHILE ( TRUE ) { NONE }");
    show(first.get(), ScriptContext::OBJECT);
    operate(*first, root_condition(), "Operation:", "copy");
    // The cut after the copy replaces the clipboard's condition again and leaves FALSE in the IF.
    operate(*first, root_condition(), "Operation:", "cut");
    EXPECT_EQ(print(*first), "IF ( FALSE ) TERMINATE ELSE NONE");
    // The view is reset before its tree is freed, and the clipboard payload must survive both.
    view.reset();
    first.reset();

    show(second.get(), ScriptContext::ROOM);  // contexts are not checked
    // The pasted condition replaces the WHILE's TRUE, even though the script now shown is a room
    // script and not an object script.
    operate(*second, root_condition(), "Operation:", "paste");
    EXPECT_EQ(print(*second), "WHILE ( KEYPRESS ( KEY 32 ) ) { NONE }");
    // The clipboard holds a condition, so pasting an action is still refused.
    operate(*second, child_at(0), "Operation", "paste",
            {DialogAnswer("The clipboard doesn't contain an action", {}, {"Accept"})});
}

}  // namespace
}  // namespace qrv2::test
