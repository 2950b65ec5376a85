// The display templates of the script view: per node kind, the words and
// the directives that place its operands, condition, children and case
// values inside its box.
#pragma once

#include <string>
#include <vector>

namespace qrv2 {

// One token of a template.
enum class TemplateToken : int {
    WORD,           // drawn unchanged
    VALUE,          // "%VS": the next operand
    CONDITION,      // "%CS": the action's or value's condition, or the next sub-condition
    ACTION,         // "%AS": the next child, when there is one
    LIST,           // "%L": every remaining child, one row each
    LIST_BUT_LAST,  // "%1L": the same without the last child
    CASE_LIST,      // "%VL": every remaining child beside its case value
    INTEGER,        // "%I"
    STRING,         // "%S"
    KEY,            // "%K"
    VARIABLE,       // "%V"
    SAMPLE,         // "%SAM"
};

struct TemplatePiece {
    TemplateToken token;
    std::string word;  // WORD only
};
using ScriptTemplate = std::vector<TemplatePiece>;

// The template of a kind, null when the kind has none (the deletion mark,
// a kind outside the tables).
const ScriptTemplate* action_template(int kind);
const ScriptTemplate* condition_template(int kind);
const ScriptTemplate* value_template(int kind);

// The text of "%V": the name followed by its scope in parentheses; no scope
// text for a scope outside 0 to 6.
std::string variable_label(const char* name, int scope);

}  // namespace qrv2
