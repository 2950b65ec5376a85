/*
 * Maps value kinds to their keywords and text forms, provides the operand-slot helpers that all
 * three node classes use, and gives Value its copy, assignment, sample search and one-line text
 * form. INTEGER, KEY, STRING, VARIABLE and SAMPLE write and read their own fields after the
 * keyword. Every other kind walks its form string piece by piece, as conditions do, with "$c"
 * standing for the value's condition. SAMPLE is stored by the sample's quoted name and turned back
 * into a pointer through the game while loading. write_text and load mirror each other, so a value
 * that is written reads back as the same kind with the same fields.
 */
#include "model/script/Value.h"

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Sample.h"
#include "model/script/Condition.h"
#include "model/script/script_text.h"
#include "model/script/script_tree.h"

#include <cassert>
#include <cctype>

namespace qrv2 {

namespace {

struct ValueForm {
    const char* keyword;
    const char* form;  // pieces after the keyword (script_text.h)
};

// The one keyword table of the value kinds, in kind order. INTEGER, STRING,
// KEY, VARIABLE and SAMPLE carry fields instead of a form.
const ValueForm value_forms[value_kind_count] = {
    {"INTEGER", ""},
    {"STRING", ""},
    {"KEY", ""},
    {"VARIABLE", ""},
    {"KEYPRESS_KEY", ""},
    {"RANDOM", "( $0 , $1 )"},
    {"ADD", "( $0 , $1 )"},
    {"SUB", "( $0 , $1 )"},
    {"MUL", "( $0 , $1 )"},
    {"DIV", "( $0 , $1 )"},
    {"COUNT", "( $0 , $1 , $c )"},
    {"COUNTCHILDREN", "( $0 , $c )"},
    {"CONCATENATE", "( $0 , $1 )"},
    {"REMOVE_SUBSTRING", "( $0 , $1 )"},
    {"MAKE_VARIABLE", "( $0 , $1 )"},
    {"KEYPRESS_ASCII", ""},
    {"SAMPLE", ""},
    {"GETNPLAYERS", ""},
    {"GETPLAYERNAME", "( $0 )"},
    {"GETPLAYERTYPE", "( $0 )"},
    {"GET_FOCUSING", ""},
    {"NEW_VIEWPORT", "( $0 , $1 , $2 , $3 , $4 , $5 )"},
    {"KEYPRESS_NAME", "( $0 )"},
    {"ITOA", "( $0 , $1 )"},
    {"ATOI", "( $0 )"},
    {"DOT", "( $0 , $1 )"},
    {"ABS", "( $0 )"},
    {"NEW_PLAYER", "( $0 , $1 , $2 , $3 )"},
    {"GET_NFOCUSING", ""},
    {"DISTANCE", "( $0 , $1 )"},
};

// DELETED (-1), the clipboard mark, lies outside the table and so has no text form.
bool has_form(ValueKind kind)
{
    int k = static_cast<int>(kind);
    return k >= 0 && k < value_kind_count;
}

const char* form_of(ValueKind kind) { return has_form(kind) ? value_forms[static_cast<int>(kind)].form : ""; }

// A SAMPLE without a sample is stored as "SAMPLE ?": the reader takes a lone
// "?" for no sample instead of hunting for the next quote further down the
// file.
bool read_lone_question_mark(std::FILE* file)
{
    if (peek_after_space(file) != '?') return false;
    read_byte(file);
    // The byte after "?" decides the case: end of file or whitespace makes the "?" a lone mark,
    // and any other byte is put back for the next read.
    int after = read_byte(file);
    if (after == EOF) return true;
    unread_byte(file, after);
    if (std::isspace(after)) return true;
    // "?" glued to more text is no mark of its own; the quoted name is
    // searched from here on.
    return false;
}

}  // namespace

void copy_operands(Value* const* source, Value** target, int count)
{
    // The target slots are overwritten without being freed, so the target must hold no values of
    // its own, as in a constructor.
    for (int i = 0; i < count; ++i) target[i] = source[i] ? new Value(*source[i]) : nullptr;
}

void assign_operands(Value* const* source, Value** target, int count)
{
    // Reusing target values where both sides are set keeps the existing nodes, so no value is
    // reallocated.
    for (int i = 0; i < count; ++i) {
        if (!source[i]) {
            delete target[i];
            target[i] = nullptr;
        } else {
            if (!target[i]) target[i] = new Value;
            target[i]->assign(*source[i]);
        }
    }
}

void delete_operands(Value** slots, int count)
{
    for (int i = 0; i < count; ++i) {
        // Each slot is nulled after its delete, so a later assign or delete finds it empty.
        delete slots[i];
        slots[i] = nullptr;
    }
}

bool operands_use_sample(Value* const* slots, int count, const Sample* target)
{
    for (int i = 0; i < count; ++i)
        if (slots[i] && slots[i]->uses_sample(target)) return true;
    return false;
}

bool load_operand(Value*& slot, std::FILE* file, Game* game, ScriptReading* reading)
{
    // The old value is deleted first. On a failed read the partly read new value stays in the slot
    // and belongs to the node.
    delete slot;
    slot = new Value;
    return slot->load(file, game, reading);
}

void write_operand(const Value* operand, std::string& out)
{
    if (operand)
        operand->write_text(out);
    else
        out += "INTEGER 0";
}

const char* value_keyword(ValueKind kind)
{
    return has_form(kind) ? value_forms[static_cast<int>(kind)].keyword : nullptr;
}

ValueKind value_kind_of(const std::string& word)
{
    // A linear scan over the 30 keywords; the first whole match wins.
    for (int k = 0; k < value_kind_count; ++k)
        if (word == value_forms[k].keyword) return static_cast<ValueKind>(k);
    return ValueKind::DELETED;
}

// For example, NEW_VIEWPORT names $0 to $5 and so uses all six slots.
int value_operand_count(ValueKind kind) { return form_operand_count(form_of(kind)); }

// True only for COUNT and COUNTCHILDREN, the two forms in the table that name "$c".
bool value_uses_condition(ValueKind kind) { return form_names(form_of(kind), "$c"); }

Value::Value() = default;

// Texts and the condition are duplicated, while the sample pointer is shared because the game owns
// the sample. The box sizes are not copied and start at 0.
Value::Value(const Value& source)
    : kind(source.kind), int_value(source.int_value), text(copy_text(source.text)), scope(source.scope),
      variable_name(copy_text(source.variable_name)),
      condition(source.condition ? new Condition(*source.condition) : nullptr), sample_ptr(source.sample_ptr)
{
    copy_operands(source.operands, operands, slot_count);
}

Value::~Value()
{
    free_text(text);
    free_text(variable_name);
    delete_operands(operands, slot_count);
    delete condition;
}

// Texts are replaced in place, and operands and the condition are reused when present. The box is
// zeroed so the editor measures the value again.
Value& Value::assign(const Value& source)
{
    assert(&source != this);
    kind = source.kind;
    int_value = source.int_value;
    replace_text(&text, source.text);
    scope = source.scope;
    replace_text(&variable_name, source.variable_name);
    assign_operands(source.operands, operands, slot_count);
    sample_ptr = source.sample_ptr;
    if (!source.condition) {
        delete condition;
        condition = nullptr;
    } else {
        if (!condition) condition = new Condition;
        condition->assign(*source.condition);
    }
    box_width = box_height = 0;
    return *this;
}

bool Value::uses_sample(const Sample* target) const
{
    // A null target matches nothing, so a SAMPLE without a sample is never counted as using one.
    if (!target) return false;
    // sample_ptr counts only while the kind is SAMPLE.
    if (kind == ValueKind::SAMPLE && sample_ptr == target) return true;
    if (operands_use_sample(operands, slot_count, target)) return true;
    return condition && condition->uses_sample(target);
}

char* Value::to_text() const { return text_of(*this); }

void Value::write_text(std::string& out) const
{
    if (!has_form(kind)) {
        out += "INTEGER 0";
        return;
    }
    out += value_keyword(kind);
    switch (kind) {
    case ValueKind::INTEGER:
    case ValueKind::KEY:
        out += ' ';
        // KEY writes its key code as a plain number, as INTEGER does, so both read back through
        // read_int.
        out += std::to_string(int_value);
        return;
    case ValueKind::STRING:
        out += ' ';
        out += quoted(text);
        return;
    case ValueKind::VARIABLE:
        out += ' ';
        out += std::to_string(scope);
        out += ' ';
        // A value whose name is not chosen yet still prints one token, so
        // that the rest of its line reads as written.
        // Variable records allow blanks in names, so such a name is quoted.
        out += variable_name && *variable_name ? token_or_quoted(variable_name) : "?";
        return;
    case ValueKind::SAMPLE:
        out += ' ';
        // The "?" written for a missing sample is what read_lone_question_mark recognises on the
        // way back.
        out += sample_ptr ? quoted(sample_ptr->name) : "?";
        return;
    default:
        break;
    }
    // Example: ADD with INTEGER 1 and INTEGER 2 writes "ADD ( INTEGER 1 , INTEGER 2 )", with one
    // space before each piece.
    for_each_piece(form_of(kind), [&](const std::string& piece) {
        out += ' ';
        int slot = placeholder_slot(piece);
        if (slot >= 0)
            write_operand(operands[slot], out);
        else if (piece == "$c" && condition)
            condition->write_text(out);
        else if (piece == "$c")
            out += "FALSE";
        else
            out += piece;
        return true;
    });
}

bool Value::load(std::FILE* file, Game* game, ScriptReading* reading)
{
    ScriptNesting nesting(reading);
    ScriptReading& read_state = nesting.state();
    auto fails = [&](ScriptFault fault, const std::string& word = {}) {
        return fail(read_state, file, fault, word);
    };
    // The depth check comes before any token is consumed.
    if (nesting.too_deep()) return fails(ScriptFault::too_deep);
    std::string keyword;
    if (!read_token(file, keyword)) return fails(ScriptFault::file_end);
    ValueKind read_kind = value_kind_of(keyword);
    if (read_kind == ValueKind::DELETED) return fails(ScriptFault::unknown_word, keyword);
    kind = read_kind;
    switch (kind) {
    case ValueKind::INTEGER:
    case ValueKind::KEY:
        // Through ||, fails runs only when the number is missing, and its result becomes the
        // return value.
        return read_int(file, &int_value) || fails(ScriptFault::no_number);
    case ValueKind::STRING: {
        // The old text is freed and nulled first, so a failed read leaves no text rather than a
        // freed pointer.
        free_text(text);
        text = nullptr;
        return read_quoted(file, &text) || fails(ScriptFault::file_end);
    }
    case ValueKind::VARIABLE: {
        std::string name;
        // The scope number is stored as read; it is not checked here against VariableScope.
        if (!read_int(file, &scope)) return fails(ScriptFault::no_number);
        if (!read_token_or_quoted(file, name)) return fails(ScriptFault::file_end);
        replace_text(&variable_name, name.c_str());
        return true;
    }
    case ValueKind::SAMPLE: {
        free_text(text);
        text = nullptr;
        // Cleared first, so a missing name, a failed read or a null game leaves a SAMPLE without a
        // sample.
        sample_ptr = nullptr;
        if (read_lone_question_mark(file)) return true;
        std::string name;
        if (!read_quoted(file, name)) return fails(ScriptFault::file_end);
        if (game) sample_ptr = game->find_sample(name.c_str());
        return true;
    }
    default:
        break;
    }
    // Each operand and the condition are read one nesting level down. A "$c" piece replaces any
    // condition the value already held.
    return for_each_piece(form_of(kind), [&](const std::string& piece) {
        int slot = placeholder_slot(piece);
        if (slot >= 0) return load_operand(operands[slot], file, game, nesting.inner());
        if (piece == "$c") {
            delete condition;
            condition = new Condition;
            return condition->load(file, game, nesting.inner());
        }
        // Literal pieces such as "(" and "," are skipped as tokens without being compared with the
        // form.
        return skip_token(file) || fails(ScriptFault::file_end);
    });
}

bool Value::save(std::FILE* file) const { return save_line(file, *this); }

}  // namespace qrv2
