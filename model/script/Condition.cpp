/*
 * Maps condition kinds to their keywords and text forms, and gives Condition its deep copy,
 * assignment, reset, clean-up, sample search and one-line text form. write_text and load walk the
 * same form string of a kind piece by piece: "$n" is operand slot n, "$c" is the first child
 * condition and any other piece is a literal word, so what is written reads back the same way. The
 * five comparisons share the keyword TEST and are told apart by the operator between their two
 * operands. AND and OR follow their opening parenthesis with a list of terms that ends in ")".
 * Every nested read goes through ScriptNesting, which carries one reading state down the tree and
 * stops the read once the nesting gets too deep.
 */
#include "model/script/Condition.h"

#include "foundation/text.h"
#include "model/script/Value.h"
#include "model/script/script_text.h"
#include "model/script/script_tree.h"

#include <cassert>

namespace qrv2 {

namespace {

struct ConditionForm {
    const char* keyword;
    const char* form;  // pieces after the keyword; "$c" is the first child
};

// The one keyword table of the condition kinds, in kind order. AND and OR
// are lists; the comparisons are read by their operator.
const ConditionForm condition_forms[condition_kind_count] = {
    {"TRUE", ""},
    {"FALSE", ""},
    {"NOT", "( $c )"},
    {"AND", "("},
    {"OR", "("},
    {"TIMMER", "( $0 )"},
    {"COLLISION", "( $0 , $1 )"},
    {"INSIDE_ROOM", "( $0 , $1 )"},
    {"KEYPRESS", "( $0 )"},
    {"KEYPRESSED", "( $0 )"},
    {"TEST", "$0 = $1"},
    {"TEST", "$0 > $1"},
    {"TEST", "$0 >= $1"},
    {"TEST", "$0 < $1"},
    {"TEST", "$0 <= $1"},
    {"SENSE_OBJECT", "( $0 , $1 , $2 , $3 , $4 , $c )"},
    {"PARTIALLY_INSIDE_ROOM", "( $0 , $1 )"},
    {"COLLISION_WITH_OBJECT", "( $0 , $1 , $2 , $c )"},
    {"FIND_SUBSTRING", "( $0 , $1 )"},
    {"INVINCIBLE", ""},
    {"INLADDER", ""},
    {"SENSE_SPECIFIC_OBJECT", "( $0 , $1 , $2 , $3 , $4 , $c )"},
    {"H_COLLISION", "( $0 , $1 )"},
    {"H_COLLISION_WITH_OBJECT", "( $0 , $1 , $2 , $c )"},
    {"H_INSIDE_ROOM", "( $0 , $1 )"},
    {"H_PARTIALLY_INSIDE_ROOM", "( $0 , $1 )"},
    {"LOADGAME", "( $0 )"},
    {"SAVEGAME", "( $0 )"},
    {"VALID_OBJECT", "( $0 )"},
};

// Kept in the order TEST_EQUAL to TEST_LESS_EQUAL, because comparison_of turns index i into
// TEST_EQUAL + i.
const char* const comparison_operators[] = {"=", ">", ">=", "<", "<="};

// DELETED (-1) falls outside the table, so it has no keyword and no form.
bool has_form(ConditionKind kind)
{
    int k = static_cast<int>(kind);
    return k >= 0 && k < condition_kind_count;
}

const char* form_of(ConditionKind kind)
{
    // The empty form of a kind without a row gives it no operands and no child.
    return has_form(kind) ? condition_forms[static_cast<int>(kind)].form : "";
}

bool is_list(ConditionKind kind) { return kind == ConditionKind::AND || kind == ConditionKind::OR; }

bool is_comparison(ConditionKind kind)
{
    // Relies on the five comparison kinds being consecutive in the enum.
    return kind >= ConditionKind::TEST_EQUAL && kind <= ConditionKind::TEST_LESS_EQUAL;
}

}  // namespace

const char* condition_keyword(ConditionKind kind)
{
    return has_form(kind) ? condition_forms[static_cast<int>(kind)].keyword : nullptr;
}

ConditionKind condition_kind_of(const std::string& word)
{
    // The first match wins, so the shared word TEST always gives TEST_EQUAL (row 10); load then
    // picks the real comparison from the operator.
    for (int k = 0; k < condition_kind_count; ++k)
        if (word == condition_forms[k].keyword) return static_cast<ConditionKind>(k);
    return ConditionKind::DELETED;
}

ConditionKind comparison_of(const std::string& op)
{
    // For example, "<" is index 3 and gives TEST_EQUAL + 3 = TEST_LESS.
    for (int i = 0; i < 5; ++i)
        if (op == comparison_operators[i])
            return static_cast<ConditionKind>(static_cast<int>(ConditionKind::TEST_EQUAL) + i);
    return ConditionKind::DELETED;
}

int condition_operand_count(ConditionKind kind) { return form_operand_count(form_of(kind)); }

// AND and OR have the form "(" with no "$c" in it, so they are tested apart.
bool condition_uses_children(ConditionKind kind) { return is_list(kind) || form_names(form_of(kind), "$c"); }

Condition::Condition() = default;

Condition::Condition(const Condition& source) : timer_count(source.timer_count), kind(source.kind)
{
    copy_operands(source.operands, operands, slot_count);
    child_conditions.assign(source.child_conditions);
    // The cursor is copied as well, so the copy stands on the same child as its source.
    child_conditions.sync_cursor(source.child_conditions);  // assign leaves it on the first node
}

Condition::~Condition() { delete_operands(operands, slot_count); }

void Condition::reset()
{
    // The cursor goes back to the first child, so a run starts from the first term again.
    child_conditions.rewind();
    switch (kind) {
    case ConditionKind::NOT:
        if (Condition* first = child_conditions.get(0)) first->reset();
        break;
    case ConditionKind::AND:
    case ConditionKind::OR:
        for (auto* node = child_conditions.first(); node; node = node->next()) node->item()->reset();
        break;
    case ConditionKind::TIMMER:
        timer_count = 0;
        break;
    default:
        break;
    }
}

// Operands and children already present are reused and reassigned rather than rebuilt; the box is
// zeroed so the editor measures the new content again.
Condition& Condition::assign(const Condition& source)
{
    assert(&source != this);
    timer_count = source.timer_count;
    kind = source.kind;
    assign_operands(source.operands, operands, slot_count);
    assign_list(child_conditions, source.child_conditions);
    box_width = box_height = 0;
    return *this;
}

void Condition::simplify()
{
    // Children are simplified first, so the NOT and list steps below see children that are already
    // cleaned up.
    simplify_children(child_conditions, is_list(kind), ConditionKind::FALSE);
    if (kind == ConditionKind::DELETED) {
        kind = ConditionKind::FALSE;
    } else if (kind == ConditionKind::NOT) {
        // NOT NOT c becomes c.
        Condition* inner = child_conditions.get(0);
        if (inner && inner->kind == ConditionKind::NOT && inner->child_conditions.get(0)) {
            // The grandchild is copied first because assign rewrites child_conditions, which holds
            // the very node it would be read from, and assign's source must lie outside this tree.
            Condition copy(*inner->child_conditions.get(0));
            assign(copy);
        }
    } else if (is_list(kind)) {
        splice_list(*this, &Condition::child_conditions);
    }
}

bool Condition::uses_sample(const Sample* target) const
{
    // Every slot and every child is searched, whatever the kind.
    if (operands_use_sample(operands, slot_count, target)) return true;
    for (auto* node = child_conditions.first(); node; node = node->next())
        if (node->item()->uses_sample(target)) return true;
    return false;
}

char* Condition::to_text() const { return text_of(*this); }

void Condition::write_text(std::string& out) const
{
    // Example: TEST_GREATER with INTEGER 3 and INTEGER 2 writes "TEST INTEGER 3 > INTEGER 2".
    if (!has_form(kind)) {
        out += "FALSE";
        return;
    }
    out += condition_keyword(kind);
    for_each_piece(form_of(kind), [&](const std::string& piece) {
        out += ' ';
        int slot = placeholder_slot(piece);
        // "$c" prints only the first child; a missing one prints FALSE, so the line keeps its
        // shape.
        Condition* first = child_conditions.get(0);
        if (slot >= 0)
            write_operand(operands[slot], out);
        else if (piece == "$c" && first)
            first->write_text(out);
        else if (piece == "$c")
            out += "FALSE";
        else
            out += piece;
        return true;
    });
    // A list kind has already written " (" from its form; the terms and " )" are added here.
    if (is_list(kind)) {
        out += ' ';
        write_list(child_conditions, out);
        out += " )";
    }
}

bool Condition::load(std::FILE* file, Game* game, ScriptReading* reading)
{
    // The nesting object shares the enclosing read's state, or makes one for a condition read on
    // its own.
    ScriptNesting nesting(reading);
    ScriptReading& read_state = nesting.state();
    if (nesting.too_deep()) return fail(read_state, file, ScriptFault::too_deep);
    std::string keyword;
    if (!read_token(file, keyword)) return fail(read_state, file, ScriptFault::file_end);
    // Old children are dropped before reading, so a reused node does not append to them.
    child_conditions.clear();
    ConditionKind read_kind = condition_kind_of(keyword);
    if (read_kind == ConditionKind::DELETED)
        return fail(read_state, file, ScriptFault::unknown_word, keyword);

    // Example: "TEST INTEGER 3 >= INTEGER 2" reads TEST as TEST_EQUAL, then operand 0, then ">=",
    // which comparison_of turns into TEST_GREATER_EQUAL, then operand 1.
    if (is_comparison(read_kind)) {
        // The operator decides the kind; an unknown one leaves a plain TRUE.
        kind = ConditionKind::TRUE;
        std::string op;
        if (!load_operand(operands[0], file, game, nesting.inner())) return false;
        if (!read_token(file, op)) return fail(read_state, file, ScriptFault::file_end);
        const ConditionKind comparison = comparison_of(op);
        // An unknown operator is only noted; the second operand is still read so that the rest of
        // the line stays in step.
        if (comparison == ConditionKind::DELETED) note_dropped(file, ScriptFault::unknown_comparison, op);
        if (!load_operand(operands[1], file, game, nesting.inner())) return false;
        if (comparison != ConditionKind::DELETED) {
            kind = comparison;
        } else {
            // With no comparison, the plain TRUE keeps no operands.
            delete_operands(operands, 2);
        }
        return true;
    }

    kind = read_kind;
    bool read = for_each_piece(form_of(kind), [&](const std::string& piece) {
        int slot = placeholder_slot(piece);
        if (slot >= 0) return load_operand(operands[slot], file, game, nesting.inner());
        if (piece == "$c") {
            // The child is appended before it is read, so a child that fails stays owned by the
            // list with what it read.
            auto* child = new Condition;
            child_conditions.append(child);
            return child->load(file, game, nesting.inner());
        }
        // A literal piece is skipped as one token; its text is not compared with the word in the
        // file.
        return skip_token(file) || fail(read_state, file, ScriptFault::file_end);
    });
    if (!read || !is_list(kind)) return read;

    // Each term is read, then one token: ")" ends the list and any other token is taken as a
    // separator.
    for (;;) {
        auto* term = new Condition;
        if (!term->load(file, game, nesting.inner())) {
            delete term;
            // A term that fails is deleted before end_list settles the outcome with ")" as the
            // closing mark. The ")" of an empty list also lands here, since ")" is no keyword.
            return end_list(read_state, ")");
        }
        child_conditions.append(term);
        std::string mark;
        if (!read_token(file, mark)) return fail(read_state, file, ScriptFault::file_end);
        if (mark == ")") return true;
    }
}

bool Condition::save(std::FILE* file) const { return save_line(file, *this); }

}  // namespace qrv2
