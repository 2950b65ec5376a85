/*
 * Tests for the script text reader and printer: read_int, the loads of actions, conditions and
 * values, their printed text, the nesting limit, and the notes a read leaves. The fixture's parse
 * loads a node from a TextFile and collects the unread rest, and print copies a node's text. Real
 * script lines are read whole, at every prefix and after seeded random token changes; malformed
 * and very deep inputs must fail. The notes tests hold a ScriptNotes in scope and wrap the load in
 * a BufferedText so that each note carries a line number.
 */
#include "model/script/script_text.h"

#include "foundation/RandomGenerator.h"
#include "foundation/text.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"
#include "tests/model/script/script_fixture.h"

#include <climits>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::parse;
using test::print;
using test::TextFile;

TEST(ScriptText, numbers_read_like_the_c_library_percent_i)
{
    // read_int behaves like the C library's %i: it skips leading white space, takes a sign, 0x for
    // hexadecimal and a leading 0 for octal, so "08" reads 0 and leaves "8". Anything outside the
    // int range fails, yet "-0x80000000" reads as INT_MIN. Every failure leaves the value at 0,
    // and the rest shows how much was consumed: all digits on overflow, the "0x" before "g", the
    // "-" before " 5".
    const struct {
        const char* text;
        bool ok;
        int value;
        const char* rest;
    } cases[] = {
        {"42", true, 42, ""},
        {"  \n\t-17 x", true, -17, " x"},
        {"+5", true, 5, ""},
        {"0", true, 0, ""},
        {"0x1F)", true, 31, ")"},
        {"0XfF", true, 255, ""},
        {"017", true, 15, ""},
        {"08", true, 0, "8"},
        {"-0x80000000", true, INT_MIN, ""},
        {"2147483647", true, INT_MAX, ""},
        {"-2147483648", true, INT_MIN, ""},
        {"2147483648", false, 0, ""},
        {"-2147483649", false, 0, ""},
        {"0x100000000", false, 0, ""},
        {"99999999999999999999999999999999", false, 0, ""},
        {"0x", false, 0, ""},
        {"0xg", false, 0, "g"},
        {"-", false, 0, ""},
        {"- 5", false, 0, " 5"},
        {"x", false, 0, "x"},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextFile file(c.text);
        int value = 0;
        EXPECT_EQ(read_int(file.get(), &value), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(file.rest(), c.rest);
    }
}

// Real script lines: each reads whole and prints back the same; every cut of
// it reads cleanly (true or false, never a crash, a hang or a leak) and never
// into the whole tree.
const char* const real_lines[] = {
    "SEQ ( PAUSE ( INTEGER 25 ) , SET VARIABLE 3 lives = ADD ( VARIABLE 3 lives , INTEGER 1 ) )",
    // Lines split in the source are parenthesised: one element each.
    ("IF ( AND ( KEYPRESS ( KEY -5 ) , NOT ( TEST VARIABLE 0 energy <= INTEGER 0 ) ) ) "
     "PLAY_SAMPLE ( SAMPLE \"boom\" , INTEGER 127 ) ELSE WHILE_ELSE ( TIMMER ( INTEGER 3 ) ) "
     "{ MOVE ( INTEGER 100 , INTEGER 0 ) } ELSE { STATE ( INTEGER 2 ) }"),
    ("CASE ( VARIABLE 6 state ) { INTEGER 0 SET VARIABLE 5 title = CONCATENATE ( STRING \"Game, ( over ) }\" , "
     "ITOA ( VARIABLE 3 score , INTEGER 10 ) ) , INTEGER 1 RANDOM_CASE { INTEGER 3 NONE , INTEGER 1 "
     "GET_CHILD ( STRING \"gem\" , SENSE_OBJECT ( INTEGER 0 , INTEGER 1 , INTEGER 2 , INTEGER 3 , "
     "INTEGER 4 , TRUE ) ) } }"),
    ("DO { PARALLEL ( SET VARIABLE 0 n = COUNT ( STRING \"bat\" , INTEGER 50 , VALID_OBJECT ( "
     "VARIABLE 4 this ) ) , PLAY_SAMPLE ( SAMPLE \"none\" , INTEGER 1 ) ) } WHILE ( OR (  ) )"),
};

TEST(ScriptText, real_lines_read_whole_and_fail_cleanly_at_every_cut)
{
    // Only "boom" is added to the game, so the sample "none" in the fourth line names no sample
    // the game holds.
    Game game;
    test::add_sample(game, "boom");
    for (const char* line : real_lines) {
        SCOPED_TRACE(line);
        std::string text = line;
        auto whole = parse<Action>(text, &game);
        ASSERT_TRUE(whole.ok);
        std::string printed = print(*whole.node);
        // That line's printed text is not compared with the input, because its sample is unknown
        // to the game; it only has to read.
        if (text.find("\"none\"") == std::string::npos) {
            EXPECT_EQ(printed, text);
        }
        // Every proper prefix is tried, from empty to one byte short. A prefix may read or fail,
        // but if it reads it must never print the whole line's tree.
        for (size_t cut = 0; cut < text.size(); ++cut) {
            SCOPED_TRACE(cut);
            auto part = parse<Action>(text.substr(0, cut), &game);
            if (part.ok) {
                EXPECT_NE(print(*part.node), printed);
            }
        }
    }
}

// Token soup: the real lines with tokens dropped, doubled, swapped and
// replaced by marks, drawn from a fixed seed. Whatever reads must print a
// text that reads back to the same text.
TEST(ScriptText, mutated_lines_read_cleanly_and_print_consistently)
{
    Game game;
    test::add_sample(game, "boom");
    const char* const marks[] = {"(", ")", "{", "}", ",", "=", "ELSE", "WHILE", "\"", "?", "0x", "-"};
    // A fixed seed makes every run try the same mutations.
    RandomGenerator random(17);
    for (const char* line : real_lines) {
        std::vector<std::string> tokens;
        std::string token;
        // The line is split at single blanks, and an empty token between two blanks is dropped, so
        // "OR (  )" gives "OR", "(" and ")".
        for (const char* p = line;; ++p) {
            if (*p == ' ' || !*p) {
                if (!token.empty()) tokens.push_back(token);
                token.clear();
                if (!*p) break;
            } else {
                token += *p;
            }
        }
        const int count = static_cast<int>(tokens.size());
        for (int round = 0; round < 300; ++round) {
            std::vector<std::string> mutated = tokens;
            // Each round makes one to three changes: drop a token, double it, swap it with
            // another, or replace it with one of the marks.
            for (int change = random.irandom(1, 3); change > 0; --change) {
                int at = random.irandom(0, count - 1);
                switch (random.irandom(0, 3)) {
                case 0: mutated[at].clear(); break;
                case 1: mutated[at] += " " + mutated[at]; break;
                case 2: std::swap(mutated[at], mutated[random.irandom(0, count - 1)]); break;
                default: mutated[at] = marks[random.irandom(0, 11)]; break;
                }
            }
            std::string text;
            for (const std::string& t : mutated) text += t + " ";
            SCOPED_TRACE(text);
            auto read = parse<Action>(text, &game);
            // Texts that do not read are skipped. For the rest, the printed text must read again
            // and print identically, so printing reaches a fixed point after one pass.
            if (!read.ok) continue;
            std::string printed = print(*read.node);
            auto again = parse<Action>(printed, &game);
            EXPECT_TRUE(again.ok);
            EXPECT_EQ(print(*again.node), printed);
        }
    }
}

// Lines that go wrong in other ways than by ending early.
TEST(ScriptText, malformed_lines_fail_cleanly)
{
    // Words of 1 << 20 (1048576) bytes check that tokens of any length neither fail a read nor
    // stop it early.
    const std::string long_word(1 << 20, 'W');
    const std::string long_string = "\"" + std::string(1 << 20, 's') + "\"";
    // Action's answer varies by case: a long word where "(" or ")" is due still reads, a long
    // keyword does not. No case may read as a condition or a value.
    const struct {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        {"stray closing marks", ") ) )", false},
        {"mark in place of a keyword", ", NONE", false},
        {"stray mark inside a form", "PAUSE ( ) INTEGER 1 )", false},
        {"list of marks", "SEQ ( , , , )", true},
        {"huge integer", "PAUSE ( INTEGER 99999999999999999999 )", false},
        {"integer just past the range", "PAUSE ( INTEGER 2147483648 )", false},
        {"huge key", "STATE ( KEY -0x80000001 )", false},
        {"huge scope", "SET VARIABLE 12345678901 x = INTEGER 1", false},
        {"very long keyword", long_word, false},
        {"very long mark", "PAUSE " + long_word + " INTEGER 1 " + long_word, true},
        {"very long variable name", "SET VARIABLE 3 " + long_word + " = INTEGER 1", true},
        {"very long string", "MENU_ADDOPTION ( STRING " + long_string + " )", true},
        {"very long sample name", "PLAY_SAMPLE ( SAMPLE " + long_string + " , INTEGER 1 )", true},
        {"string never closed", "MENU_ADDOPTION ( STRING \"abc )", false},
        {"sample name never opened", "PLAY_SAMPLE ( SAMPLE boom , INTEGER 1 )", false},
        {"operator missing", "IF ( TEST INTEGER 1", false},
        {"binary noise", std::string("SEQ ( \x01\x02\xff , NONE )", 18), true},
        {"zero byte in a token", std::string("NO\0NE", 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse<Action>(c.text).ok, c.ok);
        EXPECT_FALSE(parse<Condition>(c.text).ok);
        EXPECT_FALSE(parse<Value>(c.text).ok);
    }
}

TEST(ScriptText, long_texts_print_whole)
{
    // A 100000-byte name and string must come back in full from to_text.
    const std::string long_word(100000, 'v');
    std::string line = "SET VARIABLE 3 " + long_word + " = STRING \"" + long_word + "\"";
    auto read = parse<Action>(line);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(print(*read.node), line);
}

// nested_nots(2) is "NOT ( NOT ( TRUE ) )", and depth 0 gives "TRUE".
std::string nested_nots(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "NOT ( ";
    text += "TRUE";
    for (int i = 0; i < depth; ++i) text += " )";
    return text;
}

TEST(ScriptText, deep_nesting_reads_up_to_a_limit_and_fails_beyond_it)
{
    // Ten levels below the limit must read and print back unchanged. A copy of that deep tree,
    // once simplified, must collapse to TRUE.
    std::string deep = nested_nots(max_script_nesting - 10);
    auto read = parse<Condition>(deep);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(print(*read.node), deep);
    Condition copy(*read.node);
    copy.simplify();
    EXPECT_EQ(print(copy), nested_nots(0));

    // Each of these inputs is far past the limit and never closed: a chain of conditions, a mix of
    // actions, conditions reaching through values, and a chain of values. All must fail, not just
    // chains of one kind.
    EXPECT_FALSE(parse<Condition>(nested_nots(200000)).ok);

    std::string actions;
    for (int i = 0; i < 100000; ++i) actions += "ATOMIC ( SEQ ( IF ( TRUE ) ";
    EXPECT_FALSE(parse<Action>(actions).ok);

    std::string mixed;
    for (int i = 0; i < 100000; ++i) mixed += "TEST COUNTCHILDREN ( INTEGER 1 , ";
    EXPECT_FALSE(parse<Condition>(mixed).ok);

    std::string values;
    for (int i = 0; i < 200000; ++i) values += "ABS ( ";
    EXPECT_FALSE(parse<Value>(values + "INTEGER 1").ok);
}

// `depth` openings around the inner text, closed in turn.
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// A list element that lies too deep must not pass for the end of its list:
// that would read true and leave the rest of the line to the next record.
TEST(ScriptText, lists_nested_past_the_limit_fail_the_whole_read)
{
    const int limit = max_script_nesting;
    const std::string ands = nested("AND ( ", "TRUE", " )", limit);
    // limit - 1 SEQ levels around NONE read, while limit levels fail, so the innermost node counts
    // toward the limit. The later cases hide the too-deep part below a fixed part of an element or
    // inside a case value.
    const struct {
        const char* name;
        std::string text;
        bool ok;
    } actions[] = {
        {"sequences at the limit", nested("SEQ ( ", "NONE", " )", limit - 1), true},
        {"sequences one past the limit", nested("SEQ ( ", "NONE", " )", limit), false},
        {"sequences far past the limit", nested("SEQ ( NONE , ", "NONE", " )", 3000), false},
        {"random cases past the limit", nested("RANDOM_CASE { INTEGER 1 ", "NONE", " }", limit), false},
        {"too deep below a fixed part of an element", "SEQ ( IF ( " + nested_nots(limit) + " ) NONE ELSE NONE , NONE )",
         false},
        {"too deep in a case value", "SEQ ( RANDOM_CASE { COUNTCHILDREN ( INTEGER 1 , " + ands + " ) NONE } , NONE )",
         false},
    };
    for (const auto& c : actions) {
        SCOPED_TRACE(c.name);
        auto read = parse<Action>(c.text);
        EXPECT_EQ(read.ok, c.ok);
        // A case that reads must also consume the whole text.
        if (c.ok) {
            EXPECT_EQ(read.rest, "");
        }
    }
    // The same AND chain, limit levels deep, must fail when read as a condition alone and when
    // wrapped in a value.
    EXPECT_FALSE(parse<Condition>(ands).ok);
    EXPECT_FALSE(parse<Value>("COUNTCHILDREN ( INTEGER 1 , " + ands + " )").ok);
}


// What a read of a script from its own file says it left out or failed on,
// each note as "line: words".
template <class Node>
std::vector<std::string> notes_of(const std::string& text, bool* ok)
{
    TextFile file(text);
    // Creating the ScriptNotes makes it collect whatever the load inside its scope notes.
    ScriptNotes notes;
    Node node;
    {
        // held exists only for the load; its line counting gives each note a line number.
        BufferedText held(file.get());  // counts the lines, as a game file's load does
        *ok = node.load(file.get(), nullptr);
    }
    std::vector<std::string> said;
    // Each note becomes its line number, ": " and describe's words.
    for (const ScriptNote& note : notes.notes)
        said.push_back(std::to_string(note.line) + ": " + describe(note));
    return said;
}

// A list ends at an element that does not read: when that element is the
// list's closing mark the list ended as written; any other word cut the
// script there, and the read says where and at which word.
TEST(ScriptText, a_read_names_the_line_and_the_word_where_a_script_lost_a_part)
{
    // Every note about a cut list ends with this text. The cases show that a cut list still lets
    // the whole read succeed, while an unknown word where the whole script is due fails it. A word
    // longer than 40 bytes is shown as its first 40 followed by "...", and bytes that do not print
    // are shown as "?".
    const std::string cut = "; the rest of its list is left out";
    const struct {
        const char* name;
        std::string text;
        bool ok;
        std::vector<std::string> notes;
    } cases[] = {
        {"lists as the printer writes them",
         "SEQ ( SEQ (  ) , PARALLEL ( NONE , NONE ) , CASE ( INTEGER 1 ) {  } ,\n"
         "RANDOM_CASE { INTEGER 3 NONE , INTEGER 1 PAUSE ( INTEGER 10 ) } ,\n"
         "IF ( AND ( OR (  ) , TRUE ) ) NONE ELSE NONE )",
         true,
         {}},
        {"a misspelt action",
         "SEQ ( PAUSE ( INTEGER 5 ) ,\nWHILLE ( TRUE ) { NONE } ,\nNONE )", true,
         {"2: script cut at unknown word \"WHILLE\"" + cut}},
        {"a misspelt value deep inside an element",
         "SEQ ( NONE ,\nIF ( TEST VARIABLE 3 x = INTEGR 1 ) NONE ELSE NONE )", true,
         {"2: script cut at unknown word \"INTEGR\"" + cut}},
        {"an element's inner node that meets the closing mark", "SEQ ( PAUSE ( ) )", true,
         {"1: script cut at unknown word \")\"" + cut}},
        {"a misspelt case value", "CASE ( INTEGER 1 ) { INTEGER 2 NONE ,\nINTEGRE 3 NONE }", true,
         {"2: script cut at unknown word \"INTEGRE\"" + cut}},
        {"a word where a number is due", "SEQ ( NONE ,\n\nPAUSE ( INTEGER x ) , NONE )", true,
         {"3: script cut where a number is due" + cut}},
        {"a file that ends inside a list", "SEQ ( NONE ,\n", true,
         {"2: script cut where the file ends" + cut}},
        // The rest of the condition's list is read as the IF's own marks and
        // branches, and the IF meets ")" where an action is due.
        {"a misspelt condition term", "IF ( AND ( TRUE ,\nTRUR ) ) NONE ELSE NONE", false,
         {"2: script cut at unknown word \"TRUR\"" + cut,
          "2: script does not read: unknown word \")\""}},
        {"a misspelt whole script", "\nWHILLE ( TRUE ) { NONE }", false,
         {"2: script does not read: unknown word \"WHILLE\""}},
        {"an unknown comparison", "IF ( TEST INTEGER 1 => INTEGER 1 ) NONE ELSE NONE", true,
         {"1: unknown comparison \"=>\" in a script; its test reads as TRUE"}},
        {"a long word, shortened", "SEQ ( " + std::string(50, 'W') + " )", true,
         {"1: script cut at unknown word \"" + std::string(40, 'W') + "...\"" + cut}},
        {"bytes that do not print", "SEQ ( \x1b[2J\xff )", true,
         {"1: script cut at unknown word \"?[2J?\"" + cut}},
        {"nesting past the limit", "SEQ ( " + nested("SEQ ( ", "NONE", " )", max_script_nesting) + " )",
         false,
         {"1: script does not read: it nests deeper than " + std::to_string(max_script_nesting) +
          " levels"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ok starts opposite the expected answer, so only the load's own answer can make the check
        // pass.
        bool ok = !c.ok;
        EXPECT_EQ(notes_of<Action>(c.text, &ok), c.notes);
        EXPECT_EQ(ok, c.ok);
    }
    // A special state's condition is a script of its own.
    bool ok = false;
    // A condition read as a whole script notes its cut list the same way an action does.
    EXPECT_EQ(notes_of<Condition>("OR ( TRUE , TRU )", &ok),
              std::vector<std::string>{"1: script cut at unknown word \"TRU\"" + cut});
    EXPECT_TRUE(ok);
}

// Without a collector, or outside a buffered file, reads note nothing and
// still read as before.
TEST(ScriptText, reads_without_a_collector_are_unchanged)
{
    // Without a collector the list still ends at WHILLE: the unknown word is consumed, and its
    // arguments and the list's closing mark are left unread.
    auto read = parse<Action>("SEQ ( NONE , WHILLE ( TRUE ) )");
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(print(*read.node), "SEQ ( NONE )");
    EXPECT_EQ(read.rest, " ( TRUE ) )");
    // With a collector in scope but no BufferedText around the load, the note is still recorded
    // with its word, but its line is 0.
    ScriptNotes notes;
    EXPECT_TRUE(parse<Action>("SEQ ( NONE , WHILLE )").ok);
    ASSERT_EQ(notes.notes.size(), 1u);
    EXPECT_EQ(notes.notes[0].line, 0) << "no line is known outside a buffered file";
    EXPECT_EQ(notes.notes[0].word, "WHILLE");
}

}  // namespace
}  // namespace qrv2
