/*
 * Carries out the script view's node operations. operation_title and operation_options give the
 * menu for a node, and apply_operation runs the chosen option, numbered from 1 in the order of the
 * options text, on the value, else the condition, else the action. Copy and cut put a copy into
 * the application's clipboard, replacing what was there; paste assigns it only when the clipboard
 * holds that kind, and otherwise shows a message. Delete and cut only mark the node (DELETED, or
 * an integer 0 for a value), for the view's clean-up to remove.
 */
#include "editor/script/script_operations.h"

#include "editor/shell/Application.h"
#include "editor/ui/MessageDialog.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"

namespace qrv2 {

namespace {

void refuse(const char* text, TTF_Font* font)
{
    // Placed at a fixed screen position; run returns when the message is accepted.
    MessageDialog message(40, 40, 250, 50, text, "Accept", nullptr, font);
    message.run();
}

bool is_case_list(const Action& action)
{
    return action.kind == ActionKind::CASE || action.kind == ActionKind::RANDOM_CASE;
}

void delete_value(Value& value)
{
    // What else the value holds stays in it, unshown.
    value.kind = ValueKind::INTEGER;
    value.int_value = 0;
}

void value_operation(Value& value, int option, Application& app, TTF_Font* font)
{
    switch (option) {
    case 1:  // Delete
        delete_value(value);
        break;
    case 2:  // copy
    case 3:  // cut
        app.script_clipboard.clipboard_kind = ClipboardKind::VALUE;
        // The copy is made before a cut blanks the value, so the clipboard keeps the old content.
        app.script_clipboard.clipboard_value = std::make_unique<Value>(value);
        if (option == 3) delete_value(value);
        break;
    case 4:  // paste
        if (app.script_clipboard.clipboard_kind == ClipboardKind::VALUE &&
            app.script_clipboard.clipboard_value)
            value.assign(*app.script_clipboard.clipboard_value);
        else
            refuse("The clipboard doesn't contain a value", font);
        break;
    default:
        break;
    }
}

// The condition becomes kind over the copy of what it was, with a new false
// condition before or after it (or none, for NOT).
void wrap(Condition& condition, ConditionKind kind, bool false_first, bool with_false)
{
    // The node is rewritten in place, not replaced, so whatever points at it now points at the new
    // AND, OR or NOT, and its old content lives on as the copy. For example, option 2 gives
    // AND(old, new) and option 3 gives AND(new, old).
    Condition* before = new Condition(condition);
    condition.child_conditions.clear();
    if (with_false && false_first) condition.child_conditions.append(new Condition);
    condition.child_conditions.append(before);
    if (with_false && !false_first) condition.child_conditions.append(new Condition);
    condition.kind = kind;
}

void condition_operation(Condition& condition, int option, Application& app, TTF_Font* font)
{
    switch (option) {
    case 1:  // Delete
        // The children go before the mark, so a deleted condition holds none.
        condition.child_conditions.clear();
        condition.kind = ConditionKind::DELETED;
        break;
    case 2:
        wrap(condition, ConditionKind::AND, false, true);
        break;
    case 3:
        wrap(condition, ConditionKind::AND, true, true);
        break;
    case 4:
        wrap(condition, ConditionKind::OR, false, true);
        break;
    case 5:
        wrap(condition, ConditionKind::OR, true, true);
        break;
    case 6:
        wrap(condition, ConditionKind::NOT, false, false);
        break;
    case 7:  // copy
    case 8:  // cut
        app.script_clipboard.clipboard_kind = ClipboardKind::CONDITION;
        app.script_clipboard.clipboard_condition = std::make_unique<Condition>(condition);
        if (option == 8) condition.kind = ConditionKind::DELETED;
        break;
    case 9:  // paste
        if (app.script_clipboard.clipboard_kind == ClipboardKind::CONDITION &&
            app.script_clipboard.clipboard_condition)
            condition.assign(*app.script_clipboard.clipboard_condition);
        else
            refuse("The clipboard doesn't contain a condition", font);
        break;
    default:
        break;
    }
}

// The action becomes a list of kind over the copy of what it was and a new
// NONE action before or after it.
void insert(Action& action, ActionKind kind, bool none_first)
{
    Action* before = new Action(action);
    action.child_actions.clear();
    // Option 2 ("Insert before") gives SEQ(new NONE, old); options 3 and 4 put the new action
    // after the old one.
    if (none_first) action.child_actions.append(new Action);
    action.child_actions.append(before);
    if (!none_first) action.child_actions.append(new Action);
    action.kind = kind;
}

void action_operation(Action& action, int option, Application& app, TTF_Font* font)
{
    switch (option) {
    case 1:  // Delete
        action.kind = ActionKind::DELETED;
        break;
    case 2:
        insert(action, ActionKind::SEQ, true);
        break;
    case 3:
        insert(action, ActionKind::SEQ, false);
        break;
    case 4:
        insert(action, ActionKind::PARALLEL, false);
        break;
    case 5:  // copy
    case 6:  // cut
        app.script_clipboard.clipboard_kind = ClipboardKind::ACTION;
        app.script_clipboard.clipboard_action = std::make_unique<Action>(action);
        if (option == 6) action.kind = ActionKind::DELETED;
        break;
    case 7:  // paste
        if (app.script_clipboard.clipboard_kind == ClipboardKind::ACTION &&
            app.script_clipboard.clipboard_action)
            action.assign(*app.script_clipboard.clipboard_action);
        else
            refuse("The clipboard doesn't contain an action", font);
        break;
    case 8:  // Add Case
        // On actions that are not case lists, options 8 and 9 do nothing.
        if (!is_case_list(action)) break;
        // A child action and a case value are added together, so the two lists grow in step.
        action.child_actions.append(new Action);
        action.case_values.append(new Value);
        break;
    case 9:  // Sub Case
        if (!is_case_list(action)) break;
        delete action.child_actions.pop_back();
        delete action.case_values.pop_back();
        break;
    default:
        break;
    }
}

}  // namespace

const char* operation_title(ScriptNode node)
{
    // Values, conditions, and actions or an empty node each get their own title.
    if (node.value) return "Delete value?:";
    if (node.condition) return "Operation:";
    return "Operation";
}

std::string operation_options(ScriptNode node)
{
    if (node.value) return "Delete\ncopy\ncut\npaste\n";
    if (node.condition)
        return "Delete\nAnd after\nAnd before\nOr after\nOr before\nNegate\ncopy\ncut\npaste\n";
    std::string options =
        "Delete\nInsert before\nInsert after\nInsert in parallel\ncopy\ncut\npaste\n";
    // Add Case and Sub Case appear only for CASE and RANDOM_CASE, as options 8 and 9, matching
    // action_operation.
    if (node.action && is_case_list(*node.action)) options += "Add Case\nSub Case\n";
    return options;
}

void apply_operation(ScriptNode node, int option, Application& app, TTF_Font* font)
{
    // An empty node has no operations, so nothing happens.
    if (node.value)
        value_operation(*node.value, option, app, font);
    else if (node.condition)
        condition_operation(*node.condition, option, app, font);
    else if (node.action)
        action_operation(*node.action, option, app, font);
}

}  // namespace qrv2
