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
#include "runtime/script/world_actions.h"

#include <cerrno>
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

// The holder of a variable that SET writes: one running holder, or none.
struct Holder {
    VariableScope scope = VariableScope::OBJECT;
    ObjectInstance* object = nullptr;  // OBJECT and FOREIGN
    RoomInstance* room = nullptr;
    MapInstance* map = nullptr;
    GameInstance* game = nullptr;
    InterfaceInstance* interface = nullptr;
    ApplicationInstance* application = nullptr;
};

Holder holder_of_scope(int scope, const ExecutionContext& context)
{
    Holder holder;
    holder.scope = static_cast<VariableScope>(scope);
    switch (holder.scope) {
    case VariableScope::OBJECT: holder.object = context.object; break;
    case VariableScope::ROOM: holder.room = context.room; break;
    case VariableScope::MAP: holder.map = context.map; break;
    case VariableScope::GAME: holder.game = context.game; break;
    case VariableScope::FOREIGN:
        if (context.foreign_slot && is_alive(*context.foreign_slot, context))
            holder.object = *context.foreign_slot;
        break;
    case VariableScope::INTERFACE: holder.interface = context.interface; break;
    case VariableScope::APPLICATION: holder.application = context.application; break;
    default: break;
    }
    return holder;
}

// The holder that a MAKE_VARIABLE scope word names; "interface " and a
// number (as "%i" reads it) names the interface of that viewport.
Holder holder_of_word(const char* word, const ExecutionContext& context)
{
    // In scope order.
    static const char* const words[] = {"object", "room",      "map",        "game",
                                        "foreign", "interface", "application"};
    for (int scope = 0; scope < 7; ++scope)
        if (std::strcmp(word, words[scope]) == 0) return holder_of_scope(scope, context);
    Holder none;
    none.scope = VariableScope::INTERFACE;
    if (std::strncmp(word, "interface ", 10) != 0) return none;
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(word + 10, &end, 0);
    GameInstance* game = context_game(context);
    if (end == word + 10 || errno == ERANGE || n < 0 || n > INT_MAX || !game) return none;
    if (Viewport* viewport = game->viewports.get(static_cast<int>(n)))
        none.interface = viewport->interface.get();
    return none;
}

template <class Target>
void set_variable(Target* target, const char* name, ValueType type, int number,
                  const char* text, ObjectInstance* object)
{
    if (!target) return;
    switch (type) {
    case ValueType::INTEGER: target->set_int_variable(name, number); break;
    case ValueType::STRING: target->set_string_variable(name, text); break;
    case ValueType::OBJECT: target->set_object_variable(name, object); break;
    case ValueType::NONE: break;
    }
}

void set_in_holder(const Holder& holder, const char* name, ValueType type, int number,
                   const char* text, ObjectInstance* object)
{
    set_variable(holder.object, name, type, number, text, object);
    set_variable(holder.room, name, type, number, text, object);
    set_variable(holder.map, name, type, number, text, object);
    set_variable(holder.game, name, type, number, text, object);
    set_variable(holder.interface, name, type, number, text, object);
    set_variable(holder.application, name, type, number, text, object);
    // The linked copies of a foreign object keep the same value.
    if (holder.scope == VariableScope::FOREIGN && holder.object)
        for (ListNode<ObjectInstance>* c = holder.object->copies.first(); c; c = c->next())
            if (c->item() != holder.object)
                set_variable(c->item(), name, type, number, text, object);
}

void execute_set(Action& action, const ExecutionContext& context)
{
    Value* target = action.operands[0];
    if (!target) return;
    Holder holder;
    const char* name = nullptr;
    switch (target->kind) {
    case ValueKind::VARIABLE:
        holder = holder_of_scope(target->scope, context);
        name = target->variable_name;
        break;
    case ValueKind::MAKE_VARIABLE: {
        const char* word;
        if (evaluate_text(target->operands[0], context, &name) &&
            evaluate_text(target->operands[1], context, &word))
            holder = holder_of_word(word, context);
        break;
    }
    case ValueKind::DOT: {
        ObjectInstance* object = nullptr;
        if (target->operands[0] &&
            target->operands[0]->evaluate(nullptr, nullptr, &object, context) ==
                ValueType::OBJECT &&
            evaluate_text(target->operands[1], context, &name) && is_alive(object, context))
            holder.object = object;
        break;
    }
    default: return;  // not a variable: the source is not evaluated
    }

    int number = 0;
    const char* text = nullptr;
    ObjectInstance* object = nullptr;
    ValueType type = action.operands[1]
                         ? action.operands[1]->evaluate(&number, &text, &object, context)
                         : ValueType::NONE;
    if (name) set_in_holder(holder, name, type, number, text, object);
}

// The variables of the first holder of the context among the object, the
// room, the map and the game.
List<Variable>* first_variables(const ExecutionContext& context)
{
    if (context.object) return &context.object->variables;
    if (context.room) return &context.room->variables;
    if (context.map) return &context.map->variables;
    if (GameInstance* game = context_game(context)) return &game->variables;
    return nullptr;
}

void new_variable(Action& action, const ExecutionContext& context)
{
    const char* name;
    if (!evaluate_text(action.operands[0], context, &name)) return;
    if (List<Variable>* variables = first_variables(context))
        variables->append(new Variable(name, 0));
}

void kill_variable(Action& action, const ExecutionContext& context)
{
    const char* name;
    if (!evaluate_text(action.operands[0], context, &name)) return;
    List<Variable>* variables = first_variables(context);
    if (!variables) return;
    if (Variable* variable = first_variable(*variables, name)) {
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
    if (!object || !evaluate_text(action.operands[0], context, &name)) return;
    ObjectInstance* own_slot = nullptr;
    ExecutionContext asking = context;
    if (!asking.foreign_slot) asking.foreign_slot = &own_slot;
    asking.input_states = nullptr;
    asking.input_count = 0;
    ObjectInstance** slot = asking.foreign_slot;
    *slot = nullptr;
    for (List<ObjectInstance>* children : {&object->glued_children, &object->independent_children}) {
        for (ListNode<ObjectInstance>* c = children->first(); c; c = c->next()) {
            ObjectInstance* child = c->item();
            if (!child->type->has_name(name)) continue;
            *slot = child;
            bool holds = action.condition->evaluate(asking);
            if (terminate) {
                if (holds) child->terminated = true;
            } else if (holds) {
                return;
            }
            *slot = nullptr;
        }
    }
}

void execute_state(Action& action, const ExecutionContext& context)
{
    ObjectInstance* object = context.object;
    int n;
    if (!object || !evaluate_int(action.operands[0], context, &n) || n < 0) return;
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
    auto source = body ? std::make_unique<Action>(*body) : std::make_unique<Action>();
    if (object->invincible_script && holds_node(object->invincible_script.get(), &action)) {
        // The running script replaces itself: its nodes are still on the
        // call stack, so the root installs the copy when its call returns.
        object->invincible_replacement = std::move(source);
        return true;
    }
    if (!object->invincible_script) object->invincible_script = std::make_unique<Action>();
    object->invincible_script->assign(*source);
    object->invincible_script->reset();
    return true;
}

bool execute_seq(Action& action, const ExecutionContext& context)
{
    List<Action>& elements = action.child_actions;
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
        if (!flag) {  // run without a reset: the element gets its flag now
            action.done_flags.append(new bool(false));
            flag = action.done_flags.last();
        }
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
    if (action.first_cycle) {
        action.first_cycle = false;
        action.condition_result = action.condition->evaluate(context);
        if (!action.condition_result) return true;
    } else {
        action.condition_result = action.condition->evaluate(context);
    }
    if (!body || body->execute(context)) {
        if (body) body->reset();
        action.first_cycle = true;
    }
    return false;
}

bool execute_do(Action& action, const ExecutionContext& context)
{
    Action* body = action.child_actions.get(0);
    if (!body || body->execute(context)) {
        action.condition_result = action.condition->evaluate(context);
        if (action.condition_result && body) body->reset();
    } else {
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
    return evaluate_int(action.operands[0], context, &n) && action.tick_count >= n;
}

bool execute_atomic(Action& action, const ExecutionContext& context)
{
    Action* body = action.child_actions.get(0);
    if (!body) return true;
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
    if (evaluate_int(action.operands[0], context, &value)) {
        int i = 0;
        for (ListNode<Value>* v = action.case_values.first(); v; v = v->next(), ++i) {
            int candidate;
            if (evaluate_int(v->item(), context, &candidate) && candidate == value) {
                choose_branch(action, i);
                return;
            }
        }
    }
    action.child_actions.seek(action.child_actions.length());
}

RandomGenerator* generator_of(const ExecutionContext& context)
{
    if (context.game) return &context.game->generator();
    return context.application ? &context.application->generator : nullptr;
}

void choose_random_case(Action& action, const ExecutionContext& context)
{
    action.child_actions.seek(action.child_actions.length());
    std::vector<int> weights;
    long long sum = 0;
    for (ListNode<Value>* v = action.case_values.first(); v; v = v->next()) {
        int weight;
        if (!evaluate_int(v->item(), context, &weight)) weight = 0;
        weights.push_back(weight);
        sum += weight;
    }
    RandomGenerator* generator = generator_of(context);
    if (weights.empty() || sum <= 0 || !generator) return;
    // Weights whose sum passes the int range draw over the range's top.
    int r = generator->irandom(0, static_cast<int>(std::min<long long>(sum - 1, INT_MAX)));
    long long total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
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
        fill_foreign_slot(context, object ? object->parent : nullptr);
        return true;
    case ActionKind::GET_ROOT: {
        ObjectInstance* root = object;
        while (root && root->parent) root = root->parent;
        fill_foreign_slot(context, root);
        return true;
    }
    case ActionKind::TERMINATE:
        if (object)
            object->terminated = true;
        else if (context.application)
            context.application->stop_requested = true;
        return true;

    case ActionKind::STATE: execute_state(action, context); return true;
    case ActionKind::MOVE: {
        int dx, dy;
        if (object && evaluate_int(action.operands[0], context, &dx) &&
            evaluate_int(action.operands[1], context, &dy))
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
    ++tick_count;
    bool finished = execute_kind(*this, context);
    // A replacement that the invincibility script made for itself is
    // installed once the whole script's call is over (see set_invincible).
    ObjectInstance* object = context.object;
    if (object && object->invincible_replacement && this == object->invincible_script.get()) {
        std::unique_ptr<Action> replacement = std::move(object->invincible_replacement);
        assign(*replacement);
        reset();
        return false;
    }
    return finished;
}

}  // namespace qrv2
