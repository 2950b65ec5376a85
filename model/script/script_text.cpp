/*
 * Keeps why a script read failed and turns it into notes for the load messages. fail stores the
 * fault, the node depth and a shortened printable word in the shared ScriptReading and answers
 * false, so every enclosing node returns at once. A list takes the fault up through end_list; the
 * outermost ScriptNesting takes up any fault still held when it closes. Both pass it to add_note,
 * which writes into this thread's innermost ScriptNotes. The form helpers at the end split a
 * kind's text form into pieces and count its operand slots.
 */
#include "model/script/script_text.h"

#include "foundation/text.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace qrv2 {

namespace {

// The innermost live ScriptNotes of this thread, or null; each one keeps the one before it, so
// collectors must end in the reverse order of their start.
thread_local ScriptNotes* collector = nullptr;

// A word of a file as a message shows it: printable, and no more than a
// line's worth of it.
std::string printable(const std::string& word)
{
    // For example, a 50-byte word shows its first 40 bytes and then "...".
    constexpr size_t longest = 40;
    std::string shown = printable_text(word.substr(0, longest));
    if (word.size() > longest) shown += "...";
    return shown;
}

}  // namespace

std::string describe(const ScriptNote& note)
{
    const std::string word = "\"" + note.word + "\"";
    if (note.fault == ScriptFault::unknown_comparison)
        return "unknown comparison " + word + " in a script; its test reads as TRUE";
    std::string where;
    switch (note.fault) {
    case ScriptFault::unknown_word:
        where = note.failed ? "unknown word " + word : "at unknown word " + word;
        break;
    case ScriptFault::file_end:
        where = note.failed ? "the file ends inside it" : "where the file ends";
        break;
    case ScriptFault::no_number:
        where = note.failed ? "a number is due" : "where a number is due";
        break;
    case ScriptFault::too_deep:
        where = "it nests deeper than " + std::to_string(max_script_nesting) + " levels";
        break;
    default:
        where = note.failed ? "a part does not read" : "where a part does not read";
        break;
    }
    return note.failed ? "script does not read: " + where
                       : "script cut " + where + "; the rest of its list is left out";
}

ScriptNotes::ScriptNotes() : previous(collector) { collector = this; }

ScriptNotes::~ScriptNotes() { collector = previous; }

namespace {

// The line is counted only for a note that is kept: counting is a walk of
// the read buffer, and a hostile file may hold any number of faults.
void add_note(std::FILE* file, ScriptFault fault, const std::string& word, bool failed)
{
    // With no collector, faults are dropped without a note.
    if (!collector) return;
    if (collector->notes.size() < ScriptNotes::kept)
        collector->notes.push_back({fault, word, BufferedText::line_of(file), failed});
    else
        ++collector->more;
}

}  // namespace

bool fail(ScriptReading& reading, std::FILE* file, ScriptFault fault, const std::string& word)
{
    reading.fault = fault;
    // The depth lets end_list tell whether the failing element was the list's own direct child.
    reading.fault_depth = reading.depth;
    reading.fault_word = printable(word);
    reading.file = file;
    return false;
}

void note_dropped(std::FILE* file, ScriptFault fault, const std::string& word)
{
    add_note(file, fault, printable(word), false);
}

bool end_list(ScriptReading& reading, const char* closing)
{
    // When the read is too deep, the fault is not cleared here, so it rises to the outermost node.
    if (reading.too_deep) return false;
    // The element's own depth is one below the list's node.
    const bool as_written = reading.fault == ScriptFault::unknown_word &&
                            reading.fault_depth == reading.depth + 1 &&
                            reading.fault_word == closing;
    // For example, a list at depth 2 reads its element at depth 3; only an unknown word equal to
    // closing at depth 3 counts as the written end.
    if (!as_written) add_note(reading.file, reading.fault, reading.fault_word, false);
    reading.fault = ScriptFault::none;
    return true;
}

ScriptNesting::~ScriptNesting()
{
    --reading.depth;
    // Only the outermost node, which owns its reading, reports; inner nodes only close their
    // level.
    if (&reading != &own || reading.fault == ScriptFault::none) return;
    add_note(reading.file, reading.fault, reading.fault_word, true);
    if (collector && reading.fault == ScriptFault::unknown_word) collector->failed_on_word = true;
}

bool read_token(std::FILE* file, std::string& out) { return read_word(file, out); }

bool skip_token(std::FILE* file)
{
    std::string token;
    return read_word(file, token);
}

int placeholder_slot(const std::string& piece)
{
    if (!is_placeholder(piece) || piece[1] < '0' || piece[1] > '8') return -1;
    return piece[1] - '0';
}

int form_operand_count(const char* form)
{
    int count = 0;
    for_each_piece(form, [&](const std::string& piece) {
        int slot = placeholder_slot(piece);
        // Slot -1 leaves the count alone; "$0 X $2" counts 3 even without "$1".
        if (slot + 1 > count) count = slot + 1;
        return true;
    });
    return count;
}

bool form_names(const char* form, const char* wanted)
{
    // for_each_piece answers false only when it stops at a piece equal to wanted.
    return !for_each_piece(form, [&](const std::string& piece) { return piece != wanted; });
}

}  // namespace qrv2
