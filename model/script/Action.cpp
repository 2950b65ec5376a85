/*
 * Describes script actions through one table that maps each action kind to a keyword and a form. A
 * form is a run of pieces: $0, $1 and so on for operands, $c for the condition, $a and $b for
 * sub-actions, and literal tokens. Reading, writing, operand counts and sub-action counts are all
 * derived from that form. load reads the keyword, prepares a fresh condition and the fixed
 * sub-actions, then walks the form. SEQ, PARALLEL, CASE and RANDOM_CASE go on to read a list.
 * write_text walks the same form to produce text, and running_copy copies an action and resets it
 * so that it can run.
 */
#include "model/script/Action.h"

#include "foundation/text.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"
#include "model/script/script_text.h"
#include "model/script/script_tree.h"

#include <cassert>

namespace qrv2 {

namespace {

struct ActionForm {
    const char* keyword;
    const char* form;  // pieces after the keyword (script_text.h)
};

// The one keyword table of the action kinds, in kind order. SEQ and PARALLEL
// continue their form with a list of actions closed by ")", CASE and
// RANDOM_CASE with a list of value and action pairs closed by "}".
const ActionForm action_forms[action_kind_count] = {
    {"NONE", ""},
    {"SEQ", "("},
    {"PARALLEL", "("},
    {"IF", "( $c ) $a ELSE $b"},
    {"WHILE", "( $c ) { $a }"},
    {"DO", "{ $a } WHILE ( $c )"},
    {"PAUSE", "( $0 )"},
    {"ATOMIC", "( $a )"},
    {"GET_CHILD", "( $0 , $c )"},
    {"PLAY_MUSIC", "( $0 , $1 , $2 )"},
    {"TERMINATE", ""},
    {"TERMINATE_CHILD", "( $0 , $c )"},
    {"STATE", "( $0 )"},
    {"SET", "$0 = $1"},
    {"STOP_MUSIC", ""},
    {"ADD_FOCUSING", "( $0 )"},
    {"DRAWPIXEL", "( $0 , $1 , $2 , $3 , $4 , $5 )"},
    {"DRAWLINE", "( $0 , $1 , $2 , $3 , $4 , $5 , $6 , $7 )"},
    {"DRAWBOX", "( $0 , $1 , $2 , $3 , $4 , $5 , $6 , $7 )"},
    {"CHANGEMAP", "( $0 , $1 , $2 )"},
    {"MOVE", "( $0 , $1 )"},
    {"CREATEOBJECT", "( $0 , $1 , $2 , $3 )"},
    {"CREATECHILD", "( $0 , $1 , $2 , $3 , $4 , $5 )"},
    {"CREATEGLUEDCHILD", "( $0 , $1 , $2 , $3 , $4 , $5 )"},
    {"DM_MODE", "( $0 , $1 )"},
    {"DM_COLOR1", "( $0 , $1 , $2 , $3 )"},
    {"DM_COLOR2", "( $0 , $1 , $2 , $3 )"},
    {"SET_INVINCIBLE", "( $a )"},
    {"LEAVELADDER", ""},
    {"DM_BLINK", "( $0 , $1 , $2 )"},
    {"WHILE_ELSE", "( $c ) { $a } ELSE { $b }"},
    {"DELETE_VIEWPORT", "( $0 )"},
    {"NEWVARIABLE", "( $0 )"},
    {"KILLVARIABLE", "( $0 )"},
    {"PLAY_SAMPLE", "( $0 , $1 )"},
    {"PLAY_SAMPLE_PAN", "( $0 , $1 , $2 )"},
    {"SUB_FOCUSING", "( $0 )"},
    {"RESET_GAME", ""},
    {"STOP_GAME", ""},
    {"RESUME_GAME", ""},
    {"SETPLAYERNAME", "( $0 , $1 )"},
    {"GETPLAYER", "( $0 )"},
    {"SETPLAYERKEYBOARD", "( $0 , $1 , $2 , $3 , $4 , $5 , $6 , $7 , $8 )"},
    {"GAMEMODE", "( $0 , $1 )"},
    {"DRAWBITMAP", "( $0 , $1 , $2 , $3 )"},
    {"GET_PARENT", ""},
    {"GET_ROOT", ""},
    {"CLEAR_FOCUSING", ""},
    {"CASE", "( $0 ) {"},
    {"RANDOM_CASE", "{"},
    {"MENU_ADDOPTION", "( $0 )"},
    {"MENU_CLEAROPTIONS", ""},
    {"MENU_SUBSTOPTION", "( $0 , $1 )"},
};

// Guards every index into action_forms. Any kind outside 0 to action_kind_count - 1 has no form.
bool has_form(ActionKind kind)
{
    int k = static_cast<int>(kind);
    return k >= 0 && k < action_kind_count;
}

// A kind without a form gets the empty form, so every count derived from it is zero.
const char* form_of(ActionKind kind) { return has_form(kind) ? action_forms[static_cast<int>(kind)].form : ""; }

bool is_sequence(ActionKind kind) { return kind == ActionKind::SEQ || kind == ActionKind::PARALLEL; }

bool has_pairs(ActionKind kind) { return kind == ActionKind::CASE || kind == ActionKind::RANDOM_CASE; }

}  // namespace

const char* action_keyword(ActionKind kind)
{
    return has_form(kind) ? action_forms[static_cast<int>(kind)].keyword : nullptr;
}

// Searches the table in kind order for an exact, whole-word match, so "WHILE" gives WHILE and
// never WHILE_ELSE. DELETED is the answer when no keyword matches.
ActionKind action_kind_of(const std::string& word)
{
    for (int k = 0; k < action_kind_count; ++k)
        if (word == action_forms[k].keyword) return static_cast<ActionKind>(k);
    return ActionKind::DELETED;
}

int action_operand_count(ActionKind kind) { return form_operand_count(form_of(kind)); }

bool action_uses_condition(ActionKind kind) { return form_names(form_of(kind), "$c"); }

// A form naming $b has two sub-actions (IF, WHILE_ELSE). One naming only $a has one (WHILE, DO,
// ATOMIC, SET_INVINCIBLE). Every other kind has none.
int action_fixed_sub_actions(ActionKind kind)
{
    return form_names(form_of(kind), "$b") ? 2 : form_names(form_of(kind), "$a") ? 1 : 0;
}

bool action_has_list(ActionKind kind) { return is_sequence(kind) || has_pairs(kind); }

Action::Action() : condition(new Condition) {}

Action::Action(const Action& source) : kind(source.kind), condition(new Condition(*source.condition))
{
    copy_operands(source.operands, operands, slot_count);
    // A running copy goes on where its source stands: every list cursor on
    // the same position (assign alone leaves it on the first node).
    child_actions.assign(source.child_actions);
    child_actions.sync_cursor(source.child_actions);
    case_values.assign(source.case_values);
    case_values.sync_cursor(source.case_values);
}

Action::~Action()
{
    delete_operands(operands, slot_count);
    delete condition;
}

// Rewinds the action to its starting state and resets only the parts that run first. SEQ resets
// its first element. PARALLEL gets one done flag per child, in child order. The conditional and
// loop kinds reset their condition and both branches.
void Action::reset()
{
    tick_count = 0;
    child_actions.rewind();
    first_cycle = true;
    in_else = false;
    // Either pointer is null when the list is shorter, which is why each use below is checked.
    Action* first = child_actions.get(0);
    Action* second = child_actions.get(1);
    switch (kind) {
    case ActionKind::SEQ:
        // Each further element is reset when the sequence reaches it.
        if (first) first->reset();
        break;
    case ActionKind::PARALLEL:
        done_flags.clear();
        for (auto* node = child_actions.first(); node; node = node->next()) {
            done_flags.append(new bool(false));
            node->item()->reset();
        }
        break;
    case ActionKind::IF:
        condition->reset();
        if (first) first->reset();
        if (second) second->reset();
        break;
    case ActionKind::WHILE:
    case ActionKind::DO:
        condition->reset();
        condition_result = true;
        if (first) first->reset();
        break;
    case ActionKind::ATOMIC:
        if (first) first->reset();
        break;
    case ActionKind::WHILE_ELSE:
        condition->reset();
        condition_result = true;
        if (first) first->reset();
        if (second) second->reset();
        break;
    default:
        // CASE and RANDOM_CASE reset the branch they choose; the conditions of
        // GET_CHILD and TERMINATE_CHILD and SET_INVINCIBLE's script stay.
        break;
    }
}

// Unlike the copy constructor, assign also copies tick_count, first_cycle, in_else and
// condition_result, so the running state of the source carries over. The source must not be this
// action itself.
Action& Action::assign(const Action& source)
{
    assert(&source != this);
    tick_count = source.tick_count;
    first_cycle = source.first_cycle;
    in_else = source.in_else;
    kind = source.kind;
    assign_operands(source.operands, operands, slot_count);
    condition->assign(*source.condition);
    condition_result = source.condition_result;
    assign_list(child_actions, source.child_actions);
    assign_list(case_values, source.case_values);
    box_width = box_height = 0;
    return *this;
}

// Children are simplified first, with SEQ and PARALLEL passing true and NONE to simplify_children.
// After that, the kind itself is handled.
void Action::simplify()
{
    simplify_children(child_actions, is_sequence(kind), ActionKind::NONE);
    switch (kind) {
    // load never stores DELETED: it returns before assigning the kind when a word is unknown. Any
    // DELETED that reaches this point becomes NONE here.
    case ActionKind::DELETED:
        kind = ActionKind::NONE;
        break;
    case ActionKind::SEQ:
    case ActionKind::PARALLEL:
        splice_list(*this, &Action::child_actions);
        break;
    case ActionKind::IF:
    case ActionKind::WHILE:
    case ActionKind::DO:
    case ActionKind::WHILE_ELSE:
        condition->simplify();
        break;
    default:
        break;
    }
}

// Searches depth-first through the operands, the condition, the child actions and the case values,
// and answers true on the first one that uses target.
bool Action::uses_sample(const Sample* target) const
{
    if (operands_use_sample(operands, slot_count, target)) return true;
    if (condition->uses_sample(target)) return true;
    for (auto* node = child_actions.first(); node; node = node->next())
        if (node->item()->uses_sample(target)) return true;
    for (auto* node = case_values.first(); node; node = node->next())
        if (node->item()->uses_sample(target)) return true;
    return false;
}

char* Action::to_text() const { return text_of(*this); }

// Writes the keyword, then each form piece after a space. For IF, whose form is "( $c ) $a ELSE
// $b", the output is "IF ( cond ) a ELSE b". A missing sub-action is written as NONE so that the
// text still holds an action in that place.
void Action::write_text(std::string& out) const
{
    if (!has_form(kind)) {
        out += "NONE";
        return;
    }
    out += action_keyword(kind);
    for_each_piece(form_of(kind), [&](const std::string& piece) {
        out += ' ';
        int slot = placeholder_slot(piece);
        Action* sub = piece == "$a" ? child_actions.get(0) : piece == "$b" ? child_actions.get(1) : nullptr;
        if (slot >= 0)
            write_operand(operands[slot], out);
        else if (piece == "$c")
            condition->write_text(out);
        else if (sub)
            sub->write_text(out);
        else if (piece == "$a" || piece == "$b")
            out += "NONE";
        else
            out += piece;
        return true;
    });
    if (is_sequence(kind)) {
        out += ' ';
        write_list(child_actions, out);
        out += " )";
    } else if (has_pairs(kind)) {
        out += ' ';
        bool later = false;
        auto* value = case_values.first();
        for (auto* node = child_actions.first(); node && value; node = node->next(), value = value->next()) {
            if (later) out += " , ";
            value->item()->write_text(out);
            out += ' ';
            node->item()->write_text(out);
            later = true;
        }
        out += " }";
    }
}

// Reads entries until the closing token, which is "}" for pairs and ")" for sequences. Each entry
// is a value and then an action for CASE and RANDOM_CASE, and only an action otherwise. Any token
// after an entry other than the closing one, such as ",", moves on to the next entry.
bool Action::load_list(std::FILE* file, Game* game, ScriptReading* reading)
{
    const bool pairs = has_pairs(kind);
    const char* closing = pairs ? "}" : ")";
    for (;;) {
        Value* value = nullptr;
        if (pairs) {
            value = new Value;
            if (!value->load(file, game, reading)) {
                delete value;
                return end_list(*reading, closing);
            }
        }
        auto* action = new Action;
        if (!action->load(file, game, reading)) {
            // An entry that fails is freed whole. end_list then gives the answer from the reading
            // state and the expected closing token.
            delete value;
            delete action;
            return end_list(*reading, closing);
        }
        // The value is appended only after its action has also read, so case_values and
        // child_actions keep the same length.
        if (value) case_values.append(value);
        child_actions.append(action);
        std::string mark;
        if (!read_token(file, mark)) return fail(*reading, file, ScriptFault::file_end);
        if (mark == closing) return true;
    }
}

bool Action::load(std::FILE* file, Game* game, ScriptReading* reading)
{
    // The nesting guard limits recursion through sub-actions, conditions and operands. Input
    // nested too deep fails before any token is read.
    ScriptNesting nesting(reading);
    ScriptReading& read_state = nesting.state();
    if (nesting.too_deep()) return fail(read_state, file, ScriptFault::too_deep);
    std::string keyword;
    if (!read_token(file, keyword)) return fail(read_state, file, ScriptFault::file_end);
    // Both lists are emptied before the keyword is checked, so an unknown word still leaves them
    // cleared. The kind, however, stays as it was.
    child_actions.clear();
    case_values.clear();
    ActionKind read_kind = action_kind_of(keyword);
    if (read_kind == ActionKind::DELETED) return fail(read_state, file, ScriptFault::unknown_word, keyword);
    kind = read_kind;

    const char* form = form_of(kind);
    if (action_uses_condition(kind)) {
        // A fresh condition replaces the old one, so nothing from a previous load remains.
        delete condition;
        condition = new Condition;
    }
    // The fixed sub-actions exist before the form is walked, so $a and $b can load into positions
    // 0 and 1. List entries are appended after them.
    for (int i = action_fixed_sub_actions(kind); i > 0; --i) child_actions.append(new Action);

    bool read = for_each_piece(form, [&](const std::string& piece) {
        int slot = placeholder_slot(piece);
        if (slot >= 0) return load_operand(operands[slot], file, game, nesting.inner());
        if (piece == "$c") return condition->load(file, game, nesting.inner());
        if (piece == "$a") return child_actions.get(0)->load(file, game, nesting.inner());
        if (piece == "$b") return child_actions.get(1)->load(file, game, nesting.inner());
        // Literal pieces such as "(" or "ELSE" are passed over with skip_token and are not
        // compared with the form here.
        return skip_token(file) || fail(read_state, file, ScriptFault::file_end);
    });
    if (!read || !action_has_list(kind)) return read;
    return load_list(file, game, nesting.inner());
}

bool Action::save(std::FILE* file) const { return save_line(file, *this); }

// The copy constructor keeps the list cursors on the source's position, but reset then rewinds
// them, so the copy starts from the beginning.
std::unique_ptr<Action> running_copy(const Action& script)
{
    auto copy = std::make_unique<Action>(script);
    copy->reset();
    return copy;
}

}  // namespace qrv2
