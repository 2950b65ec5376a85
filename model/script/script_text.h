// Token helpers shared by the printers and readers of the one-line script
// text of actions, conditions and values.
#pragma once

#include <cstdio>
#include <string>

namespace qrv2 {

// Deepest nesting of nodes that a reader accepts; deeper input fails so that
// a hostile line cannot exhaust the stack of the reader or of the code that
// later copies, prints and destroys the tree.
constexpr int max_script_nesting = 1000;

// What the readers of one script's nested nodes share. A node deeper than
// the limit fails the whole read, not only itself: a list would otherwise
// take that element for its end, answer true and leave the rest of the line
// to the next record reader.
struct ScriptReading {
    int depth = 0;          // nodes open around the one being read
    bool too_deep = false;  // once set, every node of this read fails
};

// Opens one node of a read for the node's lifetime; a node without an outer
// read (null) starts a read of its own.
class ScriptNesting {
public:
    explicit ScriptNesting(ScriptReading* outer) : reading(outer ? *outer : own)
    {
        if (++reading.depth > max_script_nesting) reading.too_deep = true;
    }
    ~ScriptNesting() { --reading.depth; }
    ScriptNesting(const ScriptNesting&) = delete;
    ScriptNesting& operator=(const ScriptNesting&) = delete;

    bool too_deep() const { return reading.too_deep; }
    ScriptReading* inner() { return &reading; }

private:
    ScriptReading own;
    ScriptReading& reading;
};

// One token: a run of characters without white space, any length, white
// space before it skipped. False at the end of the file.
bool read_token(std::FILE* file, std::string& out);
// Reads a token and drops it (a mark that is not compared).
bool skip_token(std::FILE* file);
// Numbers are read with read_int (foundation/text.h), the "%i" of the files.

// A kind's text form after its keyword is a blank-separated list of pieces:
// marks (printed as they stand, read and not compared) and placeholders of
// nested nodes: "$0" to "$8" an operand slot, "$c" the node's condition (for
// a condition: its first child condition), "$a" and "$b" the first and the
// second sub-action.
inline bool is_placeholder(const std::string& piece) { return piece.size() == 2 && piece[0] == '$'; }
// Slot number of "$0" to "$8", -1 for any other piece.
int placeholder_slot(const std::string& piece);

// Calls visit(piece) for each piece of a form in order; stops and answers
// false as soon as visit answers false.
template <class Visit>
bool for_each_piece(const char* form, Visit&& visit)
{
    std::string piece;
    for (const char* p = form;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!piece.empty() && !visit(piece)) return false;
            piece.clear();
            if (*p == '\0') return true;
        } else {
            piece += *p;
        }
    }
}

// Number of operand slots a form names (slots 0 to n - 1).
int form_operand_count(const char* form);
// True when the form holds the piece (for example "$c").
bool form_names(const char* form, const char* piece);

}  // namespace qrv2
