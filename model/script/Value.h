// The expression node of a script tree, its kinds and their keywords, and the
// one-line text form in which scripts are stored.
#pragma once

#include "foundation/cell_pool.h"
#include "model/script/ValueType.h"

#include <cstdio>
#include <string>

namespace qrv2 {

class Condition;
class Game;
class ObjectInstance;
class Sample;
struct ExecutionContext;
struct ScriptReading;

enum class ValueKind : int {
    DELETED = -1,  // cut to the script editor's clipboard
    INTEGER = 0,
    STRING,
    KEY,
    VARIABLE,
    KEYPRESS_KEY,
    RANDOM,
    ADD,
    SUB,
    MUL,
    DIV,
    COUNT,
    COUNTCHILDREN,
    CONCATENATE,
    REMOVE_SUBSTRING,
    MAKE_VARIABLE,
    KEYPRESS_ASCII,
    SAMPLE,
    GETNPLAYERS,
    GETPLAYERNAME,
    GETPLAYERTYPE,
    GET_FOCUSING,
    NEW_VIEWPORT,
    KEYPRESS_NAME,
    ITOA,
    ATOI,
    DOT,
    ABS,
    NEW_PLAYER,
    GET_NFOCUSING,
    DISTANCE,
};
constexpr int value_kind_count = 30;

// The keyword of a kind (null outside 0 to 29) and the kind of a keyword
// (DELETED when the word is none of the 30; compared whole, case-sensitive).
const char* value_keyword(ValueKind kind);
ValueKind value_kind_of(const std::string& word);
// Number of operand slots the kind uses (slots 0 to n - 1), and whether it
// holds a condition (COUNT, COUNTCHILDREN).
int value_operand_count(ValueKind kind);
bool value_uses_condition(ValueKind kind);

// One expression. Allocated on its own and deleted by its owner; owns its
// texts, its operands and its condition. The sample belongs to the game.
// A value whose fields are all zero is INTEGER 0.
class Value : public PoolAllocated {
public:
    static constexpr int slot_count = 6;

    // Construction, deep copy and destruction
    Value();
    Value(const Value& source);
    ~Value();
    Value& operator=(const Value&) = delete;

    // Tree operations. The source of assign is another tree.
    void reset() {}  // values keep no run-time state
    Value& assign(const Value& source);
    void simplify() {}
    bool uses_sample(const Sample* target) const;
    Sample* sample() const { return kind == ValueKind::SAMPLE ? sample_ptr : nullptr; }

    // Text form. to_text gives a new text (free_text); a value without a text
    // form (the clipboard mark) prints as INTEGER 0, so a save never writes
    // garbage. A SAMPLE without a sample prints "SAMPLE ?", which reads back
    // as a SAMPLE without a sample; a VARIABLE without a name prints the
    // name "?".
    char* to_text() const;
    void write_text(std::string& out) const;
    // Reads one value into this new value, resolving SAMPLE names among the
    // game's samples (game may be null: no sample). False on a failed read;
    // the value keeps what was read so far. `reading` is the read of the
    // enclosing node (null for a node read on its own).
    bool load(std::FILE* file, Game* game, ScriptReading* reading = nullptr);
    bool save(std::FILE* file) const;  // the text and a line end; always true

    // Evaluation in the running world (defined by the game runtime). Answers
    // the result's type and stores the result through the out-pointer of
    // that type only, when it is given: the int for INTEGER, the text for
    // STRING, the object for OBJECT; NONE (no value here) stores nothing.
    // A text handed out is never the caller's: it belongs to the tree, the
    // game model, a variable (valid until it changes), the running game or
    // the step's texts (GameInstance::step_texts, valid until the step
    // ends); a caller that keeps it copies it.
    ValueType evaluate(int* int_out, const char** text_out, ObjectInstance** object_out,
                       const ExecutionContext& context);

    ValueKind kind = ValueKind::INTEGER;
    int int_value = 0;                 // INTEGER: the number; KEY: the key code
    char* text = nullptr;              // STRING: owned, may be null
    int scope = 0;                     // VARIABLE: a VariableScope as read
    char* variable_name = nullptr;     // VARIABLE: owned, may be null
    Value* operands[slot_count] = {};  // each owned or null
    Condition* condition = nullptr;    // COUNT, COUNTCHILDREN: owned or null
    Sample* sample_ptr = nullptr;      // SAMPLE: not owned
    int box_width = 0;                 // script editor's box; 0: not measured
    int box_height = 0;
};

// Operand slots, as all three node classes hold them: arrays of owned values
// or nulls.
void copy_operands(Value* const* source, Value** target, int count);
// Slot by slot: both null, nothing; only the source set, a new value
// assigned; only the target set, deleted; both set, Value::assign.
void assign_operands(Value* const* source, Value** target, int count);
void delete_operands(Value** slots, int count);
bool operands_use_sample(Value* const* slots, int count, const Sample* target);
// Replaces the value in the slot by a new one read from the file.
bool load_operand(Value*& slot, std::FILE* file, Game* game, ScriptReading* reading);
// The operand's text; an empty slot prints as INTEGER 0.
void write_operand(const Value* operand, std::string& out);

}  // namespace qrv2
