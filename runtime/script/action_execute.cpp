/*
 * Runs one cycle of a script action tree. Action::execute counts a tick, dispatches on the kind
 * through execute_kind, and returns whether the action has finished. An unfinished action is
 * called again on a later cycle and keeps its progress in its own fields: first_cycle,
 * condition_result, in_else, the child cursor, done_flags and tick_count. Control kinds run their
 * children and reset a child before running it again. Leaf kinds act on variables, children,
 * states and movement, and world kinds go to execute_world_action. SET_INVINCIBLE may replace the
 * running invincibility script, which is installed only when that script's root call returns.
 */
#include "model/script/Action.h"

#include "model/records/ObjectType.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Value.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"
#include "runtime/script/script_support.h"
#include "runtime/script/world_actions.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace qrv2 {
namespace {

// ATOMIC runs its sub-action at most this many rounds in one call and then
// reports that it has not finished, so that a body that cannot finish in one
// cycle (a WHILE that stays true, a PAUSE of a text) never hangs the step;
// the next call goes on where this one stopped.
constexpr int atomic_round_limit = 10000;

// SET gives the value to the holder; a foreign object's linked copies keep
// the same value.
void set_in_holder(const VariableHolder& holder, bool with_copies, const char* name,
                   ValueType type, int number, const char* text, ObjectInstance* object)
{
    // each starts as the holder itself and then has its object swapped for each linked copy in
    // turn, so the holder is always set first.
    VariableHolder each = holder;
    ListNode<ObjectInstance>* copy = with_copies ? holder.object->copies.first() : nullptr;
    for (;;) {
        switch (type) {
        case ValueType::INTEGER: each.set_int_variable(name, number); break;
        case ValueType::STRING: each.set_string_variable(name, text); break;
        case ValueType::OBJECT: each.set_object_variable(name, object); break;
        case ValueType::NONE: break;
        }
        while (copy && copy->item() == holder.object) copy = copy->next();
        if (!copy) return;
        each.object = copy->item();
        copy = copy->next();
    }
}

void execute_set(Action& action, const ExecutionContext& context)
{
    Value* target = action.operands[0];
    if (!target || (target->kind != ValueKind::VARIABLE &&
                    target->kind != ValueKind::MAKE_VARIABLE && target->kind != ValueKind::DOT))
        return;  // not a variable: the source is not evaluated
    VariableHolder holder;
    const char* name = nullptr;
    bool found = variable_reference(*target, context, &holder, &name);
    // The foreign scope, named by number or by word, reaches the copies.
    bool foreign = found && holder.object &&
                   (target->kind == ValueKind::VARIABLE
                        ? target->scope == static_cast<int>(VariableScope::FOREIGN)
                        : target->kind == ValueKind::MAKE_VARIABLE && context.foreign_slot &&
                              holder.object == context.foreign_slot->get() &&
                              holder.object != context.object);

    int number = 0;
    const char* text = nullptr;
    ObjectInstance* object = nullptr;
    // The source is evaluated even when the target was not found, so its side effects still
    // happen. Only the store below depends on found.
    ValueType type = action.operands[1]
                         ? action.operands[1]->evaluate(&number, &text, &object, context)
                         : ValueType::NONE;
    if (found) set_in_holder(holder, foreign, name, type, number, text, object);
}

// The variables of the first holder of the context among the object, the
// room, the map and the game.
List<Variable>* first_variables(const ExecutionContext& context)
{
    // The object wins over the room, the room over the map, and the map over the game. NEWVARIABLE
    // and KILLVARIABLE only ever touch this one holder.
    if (context.object) return &context.object->variables;
    if (context.room) return &context.room->variables;
    if (context.map) return &context.map->variables;
    if (GameInstance* game = context_game(context)) return &game->variables;
    return nullptr;
}

void new_variable(Action& action, const ExecutionContext& context)
{
    const char* name;
    if (!text_operand(action.operands[0], context, &name)) return;
    if (List<Variable>* variables = first_variables(context))
        variables->append(new Variable(name, 0));
}

void kill_variable(Action& action, const ExecutionContext& context)
{
    const char* name;
    if (!text_operand(action.operands[0], context, &name)) return;
    List<Variable>* variables = first_variables(context);
    if (!variables) return;
    // Only the first variable of that name is removed. A later duplicate stays.
    if (Variable* variable = first_variable(*variables, name)) {
        if (context.object) context.object->forget_variable_slots();
        variables->remove_item(variable);
        delete variable;
    }
}

// GET_CHILD and TERMINATE_CHILD: the direct children of that type, glued
// first, each put into the foreign slot (one of the call's own when the
// script has none) while the condition is asked about it without input.
void choose_child(Action& action, const ExecutionContext& context, bool terminate)
{
    ObjectInstance* object = context.object;
    const char* name;
    if (!object || !text_operand(action.operands[0], context, &name)) return;
    ObjectRef own_slot;
    // Without a foreign slot in the script, a local one is used, so the condition can still see
    // each candidate. The choice is then lost when the call returns.
    ObjectRef* slot = context.foreign_slot ? context.foreign_slot : &own_slot;
    ExecutionContext asking = candidate_context(context, slot);
    *slot = ObjectRef();
    for (List<ObjectInstance>* children : {&object->glued_children, &object->independent_children}) {
        for (ListNode<ObjectInstance>* c = children->first(); c; c = c->next()) {
            ObjectInstance* child = c->item();
            if (!child->type->has_name(name)) continue;
            *slot = reference_to(child);
            // GET_CHILD stops at the first child that holds and leaves it in the slot.
            // TERMINATE_CHILD marks every child that holds and leaves the slot empty at the end.
            bool holds = action.condition->evaluate(asking);
            if (terminate) {
                if (holds) child->terminated = true;
            } else if (holds) {
                return;
            }
            *slot = ObjectRef();
        }
    }
}

void execute_state(Action& action, const ExecutionContext& context)
{
    ObjectInstance* object = context.object;
    int n;
    if (!object || !int_operand(action.operands[0], context, &n) || n < 0) return;
    // Characters accept any of STATE_COUNT states, and other objects accept only their type's own
    // count. With user_state_count 3, states 0 to 2 are set and 3 is ignored.
    int count = object->type->kind == ObjectKind::CHARACTER ? ObjectInstance::STATE_COUNT
                                                            : object->type->user_state_count;
    if (n >= count) return;
    object->state_requested = true;
    object->set_int_variable("state", n);
}

// Whether node lies in the tree below root (root included).
bool holds_node(const Action* root, const Action* node)
{
    if (root == node) return true;
    for (ListNode<Action>* c = root->child_actions.first(); c; c = c->next())
        if (holds_node(c->item(), node)) return true;
    return false;
}

bool set_invincible(Action& action, const ExecutionContext& context)
{
    ObjectInstance* object = context.object;
    if (!object) return false;
    // A copy, so that the source is never part of the tree it is assigned
    // to.
    Action* body = action.child_actions.get(0);
    // With no body, the copy is an empty action, so the invincibility script becomes one that does
    // nothing.
    auto source = body ? std::make_unique<Action>(*body) : std::make_unique<Action>();
    // holds_node checks whether this SET_INVINCIBLE is itself inside the invincibility script now
    // installed on the object.
    if (object->invincible_script && holds_node(object->invincible_script.get(), &action)) {
        // The running script replaces itself: its nodes are still on the
        // call stack, so the root installs the copy when its call returns.
        object->invincible_replacement = std::move(source);
        return true;
    }
    if (!object->invincible_script) object->invincible_script = std::make_unique<Action>();
    object->invincible_script->assign(*source);
    // assign then reset, so the new script starts from its beginning on its next run.
    object->invincible_script->reset();
    return true;
}

bool execute_seq(Action& action, const ExecutionContext& context)
{
    List<Action>& elements = action.child_actions;
    // Only the current element runs. The cursor moves on when it finishes, and the next element is
    // reset before its first call, so SEQ moves forward by at most one element per call.
    if (Action* current = elements.current()) {
        if (current->execute(context)) {
            elements.advance();
            if (Action* next = elements.current()) next->reset();
        }
    }
    return elements.at_end();
}

bool execute_parallel(Action& action, const ExecutionContext& context)
{
    bool all_done = true;
    ListNode<bool>* flag = action.done_flags.first();
    for (ListNode<Action>* c = action.child_actions.first(); c; c = c->next()) {
        // done_flags grows to match child_actions, one flag per element in the same order.
        if (!flag) {  // run without a reset: the element gets its flag now
            action.done_flags.append(new bool(false));
            flag = action.done_flags.last();
        }
        // An element with its flag set is not run again. PARALLEL finishes in the call where the
        // last unfinished element finishes.
        if (!*flag->item()) {
            if (c->item()->execute(context))
                *flag->item() = true;
            else
                all_done = false;
        }
        flag = flag->next();
    }
    return all_done;
}

bool execute_while(Action& action, const ExecutionContext& context)
{
    Action* body = action.child_actions.get(0);
    // first_cycle marks the start of an iteration, the only point where a false condition ends the
    // loop. Mid-body the condition is still evaluated but the body runs on. Example: the body
    // finishes on call 3, and call 4 then finds the condition false and returns true.
    if (action.first_cycle) {
        action.first_cycle = false;
        action.condition_result = action.condition->evaluate(context);
        if (!action.condition_result) return true;
    } else {
        action.condition_result = action.condition->evaluate(context);
    }
    // Without a body, each call whose condition is true returns false, and the condition is
    // checked again on the next call.
    if (!body || body->execute(context)) {
        if (body) body->reset();
        action.first_cycle = true;
    }
    return false;
}

bool execute_do(Action& action, const ExecutionContext& context)
{
    Action* body = action.child_actions.get(0);
    // The condition that decides the loop is asked only once the body has finished. A true answer
    // resets the body for another pass, and a false one ends DO.
    if (!body || body->execute(context)) {
        action.condition_result = action.condition->evaluate(context);
        if (action.condition_result && body) body->reset();
    } else {
        // Asked for its side effects only. The result is dropped and the body keeps running.
        action.condition->evaluate(context);
    }
    return !action.condition_result;
}

bool execute_while_else(Action& action, const ExecutionContext& context)
{
    Action* body = action.child_actions.get(0);
    Action* otherwise = action.child_actions.get(1);
    if (!action.in_else) {
        bool starts = action.first_cycle;
        action.first_cycle = false;
        action.condition_result = action.condition->evaluate(context);
        // Mid-iteration the body runs on whatever the condition says. At an iteration start, a
        // false condition switches to the else branch, so the else branch runs when the loop ends,
        // whether or not the loop ever ran. in_else is not cleared in this function.
        if (!starts || action.condition_result) {
            if (!body || body->execute(context)) {
                if (body) body->reset();
                action.first_cycle = true;
            }
            return false;
        }
        action.in_else = true;
    }
    return !otherwise || otherwise->execute(context);
}

bool execute_pause(Action& action, const ExecutionContext& context)
{
    int n;
    // tick_count is raised before the dispatch, so on the nth call since it was last zero it
    // equals n: PAUSE 3 finishes on the third such call. An operand that is not an integer never
    // finishes.
    return int_operand(action.operands[0], context, &n) && action.tick_count >= n;
}

bool execute_atomic(Action& action, const ExecutionContext& context)
{
    Action* body = action.child_actions.get(0);
    if (!body) return true;
    // The body is not reset between rounds, so after the limit the next call carries on inside the
    // same body.
    for (int round = 0; round < atomic_round_limit; ++round)
        if (body->execute(context)) return true;
    return false;
}

// Makes branch i of CASE or RANDOM_CASE current and resets it; a branch
// past the end leaves the cursor at the end (nothing to run).
void choose_branch(Action& action, int i)
{
    action.child_actions.seek(i);
    if (Action* branch = action.child_actions.current()) branch->reset();
}

void choose_case(Action& action, const ExecutionContext& context)
{
    int value;
    if (int_operand(action.operands[0], context, &value)) {
        int i = 0;
        for (ListNode<Value>* v = action.case_values.first(); v; v = v->next(), ++i) {
            int candidate;
            if (int_operand(v->item(), context, &candidate) && candidate == value) {
                choose_branch(action, i);
                return;
            }
        }
    }
    // No match, or a selector that is not an integer: the cursor sits at the end, and
    // run_chosen_branch then finishes at once.
    action.child_actions.seek(action.child_actions.length());
}

void choose_random_case(Action& action, const ExecutionContext& context)
{
    action.child_actions.seek(action.child_actions.length());
    std::vector<int> weights;
    long long sum = 0;
    for (ListNode<Value>* v = action.case_values.first(); v; v = v->next()) {
        int weight;
        // A weight that is not an integer counts as 0, so the weights stay aligned with the
        // branches by index.
        if (!int_operand(v->item(), context, &weight)) weight = 0;
        weights.push_back(weight);
        sum += weight;
    }
    RandomGenerator* generator = script_generator(context);
    if (weights.empty() || sum <= 0 || !generator) return;
    // Weights whose sum passes the int range draw over the range's top.
    int r = generator->irandom(0, static_cast<int>(std::min<long long>(sum - 1, INT_MAX)));
    long long total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Example: weights 1 and 3 give sum 4 and r in 0 to 3. r = 0 picks branch 0, and r = 1, 2
        // or 3 picks branch 1.
        if (r < total + weights[i]) {
            choose_branch(action, static_cast<int>(i));
            return;
        }
        total += weights[i];
    }
}

bool run_chosen_branch(Action& action, const ExecutionContext& context)
{
    Action* branch = action.child_actions.current();
    return !branch || branch->execute(context);
}

bool execute_kind(Action& action, const ExecutionContext& context)
{
    ObjectInstance* object = context.object;
    switch (action.kind) {
    case ActionKind::NONE: return true;
    case ActionKind::SEQ: return execute_seq(action, context);
    case ActionKind::PARALLEL: return execute_parallel(action, context);
    case ActionKind::IF: {
        // The branch is chosen once, on the first cycle. Later calls go on running the same branch
        // even if the condition changes, and a missing branch finishes at once.
        if (action.first_cycle) {
            action.condition_result = action.condition->evaluate(context);
            action.first_cycle = false;
        }
        Action* branch = action.child_actions.get(action.condition_result ? 0 : 1);
        return !branch || branch->execute(context);
    }
    case ActionKind::WHILE: return execute_while(action, context);
    case ActionKind::DO: return execute_do(action, context);
    case ActionKind::WHILE_ELSE: return execute_while_else(action, context);
    case ActionKind::PAUSE: return execute_pause(action, context);
    case ActionKind::ATOMIC: return execute_atomic(action, context);
    case ActionKind::CASE:
    case ActionKind::RANDOM_CASE:
        // As with IF, the branch is chosen only on the first cycle and is then run until it
        // finishes.
        if (action.first_cycle) {
            action.first_cycle = false;
            if (action.kind == ActionKind::CASE)
                choose_case(action, context);
            else
                choose_random_case(action, context);
        }
        return run_chosen_branch(action, context);
    case ActionKind::GAMEMODE: return true;

    case ActionKind::SET: execute_set(action, context); return true;
    case ActionKind::NEWVARIABLE: new_variable(action, context); return true;
    case ActionKind::KILLVARIABLE: kill_variable(action, context); return true;

    case ActionKind::GET_CHILD: choose_child(action, context, false); return true;
    case ActionKind::TERMINATE_CHILD: choose_child(action, context, true); return true;
    case ActionKind::GET_PARENT:
        fill_foreign_slot(context, object ? static_cast<ObjectInstance*>(object->parent) : nullptr);
        return true;
    case ActionKind::GET_ROOT: {
        ObjectInstance* root = object;
        while (root && root->parent) root = root->parent;
        fill_foreign_slot(context, root);
        return true;
    }
    case ActionKind::TERMINATE:
        // Without an object, TERMINATE asks the whole application to stop.
        if (object)
            object->terminated = true;
        else if (context.application)
            context.application->stop_requested = true;
        return true;

    case ActionKind::STATE: execute_state(action, context); return true;
    case ActionKind::MOVE: {
        int dx, dy;
        if (object && int_operand(action.operands[0], context, &dx) &&
            int_operand(action.operands[1], context, &dy))
            object->move_by(dx, dy);
        return true;
    }
    case ActionKind::SET_INVINCIBLE: return set_invincible(action, context);
    case ActionKind::LEAVELADDER:
        if (object) object->ladder = nullptr;
        return true;

    default:
        if (is_world_action(action.kind)) return execute_world_action(action, context);
        return false;  // no kind of the table: never finishes, does nothing
    }
}

}  // namespace

bool Action::execute(const ExecutionContext& context)
{
    // Counted before the dispatch, so PAUSE sees the tick of the current call.
    ++tick_count;
    bool finished = execute_kind(*this, context);
    // A replacement that the invincibility script made for itself is
    // installed once the whole script's call is over (see set_invincible).
    ObjectInstance* object = context.object;
    // Only the root of the invincibility script installs the replacement, after every nested call
    // has returned. It returns false so that the new script runs from its start on the next call,
    // rather than being reported as finished.
    if (object && object->invincible_replacement && this == object->invincible_script.get()) {
        std::unique_ptr<Action> replacement = std::move(object->invincible_replacement);
        assign(*replacement);
        reset();
        return false;
    }
    return finished;
}

}  // namespace qrv2
