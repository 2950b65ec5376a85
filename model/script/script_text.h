// Token helpers shared by the printers and readers of the one-line script
// text of actions, conditions and values.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qrv2 {

// Deepest nesting of nodes that a reader accepts; deeper input fails so that
// a hostile line cannot exhaust the stack of the reader or of the code that
// later copies, prints and destroys the tree.
constexpr int max_script_nesting = 1000;

// Why a node of a script did not read.
enum class ScriptFault {
    none,
    unknown_word,        // a keyword that no kind of its class has
    unknown_comparison,  // a TEST operator other than the five (the test reads as TRUE)
    file_end,            // the file ended inside the node
    no_number,           // a number was due
    too_deep,            // nesting beyond max_script_nesting
};

// What a script read left out or failed on, for the programs' messages. The
// text form goes on past a list element that does not read (files written
// elsewhere rely on it), so the loss is only said, never mended.
struct ScriptNote {
    ScriptFault fault = ScriptFault::none;
    std::string word;     // unknown_word, unknown_comparison: the word, shortened and printable
    int line = 0;         // of the word, or where the read stood; 0 when not known
    bool failed = false;  // the whole script did not read; else it read without the part
};

// A note in words, without its line: for example
// script cut at unknown word "WHILLE"; the rest of its list is left out
std::string describe(const ScriptNote& note);

// Collects, while it lives, the notes of the script reads of this thread
// (the game file's load holds one); the first `kept` notes are kept, the
// rest only counted, so a hostile file cannot grow them without end.
class ScriptNotes {
public:
    static constexpr size_t kept = 100;

    ScriptNotes();
    ~ScriptNotes();
    ScriptNotes(const ScriptNotes&) = delete;
    ScriptNotes& operator=(const ScriptNotes&) = delete;

    std::vector<ScriptNote> notes;
    int more = 0;  // notes beyond the kept ones
    // A script read failed on a whole word of no kind: it stopped at that
    // word, also where the word ends the file.
    bool failed_on_word = false;

private:
    ScriptNotes* previous;
};

// What the readers of one script's nested nodes share. A node deeper than
// the limit fails the whole read, not only itself: a list would otherwise
// take that element for its end, answer true and leave the rest of the line
// to the next record reader.
struct ScriptReading {
    int depth = 0;          // nodes open around the one being read
    bool too_deep = false;  // once set, every node of this read fails
    // Why the node that failed last did and where; cleared by the list that
    // takes the failed element as its end, so a fault that reaches the
    // outermost node is the reason that the whole script did not read.
    // A failure ends every node around it at once, so the file still stands
    // where the fault is when a list or the outermost node takes it up,
    // and its line is counted only then.
    ScriptFault fault = ScriptFault::none;
    int fault_depth = 0;
    std::string fault_word;
    std::FILE* file = nullptr;  // of the fault
};

// Keeps why the node being read fails (word: the word at fault, if any)
// and answers false.
bool fail(ScriptReading& reading, std::FILE* file, ScriptFault fault, const std::string& word = {});

// Notes a part of a script that the read goes on without, at the line where
// file stands.
void note_dropped(std::FILE* file, ScriptFault fault, const std::string& word);

// A list (SEQ, PARALLEL, AND, OR, CASE, RANDOM_CASE) whose element failed
// ends there. When the element met the list's closing mark as its own first
// word, the list ended as written; any other failure dropped a part of the
// script, which is noted. Answers what the list node answers: false only
// when the read is too deep.
bool end_list(ScriptReading& reading, const char* closing);

// Opens one node of a read for the node's lifetime; a node without an outer
// read (null) starts a read of its own, and a fault that it still holds at
// its end, when the whole script failed, is noted.
class ScriptNesting {
public:
    explicit ScriptNesting(ScriptReading* outer) : reading(outer ? *outer : own)
    {
        if (++reading.depth > max_script_nesting) reading.too_deep = true;
    }
    ~ScriptNesting();
    ScriptNesting(const ScriptNesting&) = delete;
    ScriptNesting& operator=(const ScriptNesting&) = delete;

    bool too_deep() const { return reading.too_deep; }
    ScriptReading* inner() { return &reading; }
    ScriptReading& state() { return reading; }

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
