/*
 * Tests script Value nodes: the text reader, the printer, and the tree operations copy, assign and
 * uses_sample. Values are built either by parsing text through the fixture helpers or by setting
 * fields on a default Value, and are then checked mostly by printing them. A Game with added
 * samples is passed to the reader when SAMPLE names must resolve; without one, a name reads as no
 * sample. The kind table must cover value_kind_count distinct kinds, so each new kind needs a row.
 */
#include "model/script/Value.h"

#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "tests/model/script/script_fixture.h"

#include <climits>
#include <set>

namespace qrv2 {
namespace {

using test::numbered_operands;
using test::parse;
using test::print;
using test::tree;

// One row per kind: its printed text and how many operand slots hold numbered INTEGER values.
// Whether the kind also carries a condition is checked through value_uses_condition rather than
// stored here.
struct KindCase {
    ValueKind kind;
    std::string text;
    int operands;  // operand slots that hold INTEGER slot-number values
};

// Every value kind in its printed form.
const KindCase value_kind_cases[] = {
    {ValueKind::INTEGER, "INTEGER 25", 0},
    {ValueKind::STRING, "STRING \"Game over\"", 0},
    {ValueKind::KEY, "KEY 323", 0},
    {ValueKind::VARIABLE, "VARIABLE 3 lives", 0},
    {ValueKind::KEYPRESS_KEY, "KEYPRESS_KEY", 0},
    {ValueKind::RANDOM, "RANDOM " + numbered_operands(2), 2},
    {ValueKind::ADD, "ADD " + numbered_operands(2), 2},
    {ValueKind::SUB, "SUB " + numbered_operands(2), 2},
    {ValueKind::MUL, "MUL " + numbered_operands(2), 2},
    {ValueKind::DIV, "DIV " + numbered_operands(2), 2},
    {ValueKind::COUNT, "COUNT ( INTEGER 0 , INTEGER 1 , TRUE )", 2},
    {ValueKind::COUNTCHILDREN, "COUNTCHILDREN ( INTEGER 0 , INVINCIBLE )", 1},
    {ValueKind::CONCATENATE, "CONCATENATE " + numbered_operands(2), 2},
    {ValueKind::REMOVE_SUBSTRING, "REMOVE_SUBSTRING " + numbered_operands(2), 2},
    {ValueKind::MAKE_VARIABLE, "MAKE_VARIABLE " + numbered_operands(2), 2},
    {ValueKind::KEYPRESS_ASCII, "KEYPRESS_ASCII", 0},
    {ValueKind::SAMPLE, "SAMPLE \"boom\"", 0},
    {ValueKind::GETNPLAYERS, "GETNPLAYERS", 0},
    {ValueKind::GETPLAYERNAME, "GETPLAYERNAME " + numbered_operands(1), 1},
    {ValueKind::GETPLAYERTYPE, "GETPLAYERTYPE " + numbered_operands(1), 1},
    {ValueKind::GET_FOCUSING, "GET_FOCUSING", 0},
    {ValueKind::NEW_VIEWPORT, "NEW_VIEWPORT " + numbered_operands(6), 6},
    {ValueKind::KEYPRESS_NAME, "KEYPRESS_NAME " + numbered_operands(1), 1},
    {ValueKind::ITOA, "ITOA " + numbered_operands(2), 2},
    {ValueKind::ATOI, "ATOI " + numbered_operands(1), 1},
    {ValueKind::DOT, "DOT " + numbered_operands(2), 2},
    {ValueKind::ABS, "ABS " + numbered_operands(1), 1},
    {ValueKind::NEW_PLAYER, "NEW_PLAYER " + numbered_operands(4), 4},
    {ValueKind::GET_NFOCUSING, "GET_NFOCUSING", 0},
    {ValueKind::DISTANCE, "DISTANCE " + numbered_operands(2), 2},
};

// Rows are read with the game so that SAMPLE "boom" resolves. The keyword check takes the text up
// to the first blank, or all of it for bare kinds such as GETNPLAYERS.
TEST(Value, every_kind_prints_and_reads_back_its_own_text)
{
    Game game;
    Sample* boom = test::add_sample(game, "boom");
    std::set<ValueKind> kinds;
    for (const KindCase& c : value_kind_cases) {
        SCOPED_TRACE(c.text);
        kinds.insert(c.kind);
        auto node = test::check_round_trip<Value>(c.text, c.operands, &game);
        EXPECT_EQ(node->kind, c.kind);
        EXPECT_EQ(value_operand_count(c.kind), c.operands);
        // In this table only the COUNT and COUNTCHILDREN rows carry a trailing condition; for
        // every other kind, condition must stay null.
        EXPECT_EQ(node->condition != nullptr, value_uses_condition(c.kind));
        EXPECT_STREQ(value_keyword(c.kind), c.text.substr(0, c.text.find(' ')).c_str());
    }
    EXPECT_EQ(kinds.size(), static_cast<size_t>(value_kind_count));
    EXPECT_EQ(tree<Value>("SAMPLE \"boom\"", &game)->sample(), boom);
}

// VARIABLE reads the scope and then the name, KEY fills int_value, and STRING fills text without
// its quotes.
TEST(Value, fields_read_from_their_tokens)
{
    auto variable = tree<Value>("VARIABLE 6 fps");
    EXPECT_EQ(variable->scope, 6);
    EXPECT_STREQ(variable->variable_name, "fps");

    auto key = tree<Value>("KEY 323");
    EXPECT_EQ(key->int_value, 323);

    auto string = tree<Value>("STRING \"Game over\"");
    EXPECT_STREQ(string->text, "Game over");
}

// Integers read as in C's base-0 conversion: 0x10 gives 16, a leading 0 means octal so 010 gives
// 8, and a plus sign is accepted. Both int limits survive, and printing is always plain decimal.
TEST(Value, integers_read_like_the_c_library_and_print_in_decimal)
{
    const struct {
        const char* text;
        int value;
        const char* printed;
    } cases[] = {
        {"INTEGER -2147483648", INT_MIN, "INTEGER -2147483648"},
        {"INTEGER 2147483647", INT_MAX, "INTEGER 2147483647"},
        {"INTEGER 0x10", 16, "INTEGER 16"},
        {"INTEGER 010", 8, "INTEGER 8"},
        {"INTEGER +7", 7, "INTEGER 7"},
        {"KEY 0", 0, "KEY 0"},
        {"KEY -9", -9, "KEY -9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = parse<Value>(c.text);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.node->int_value, c.value);
        EXPECT_EQ(print(*read.node), c.printed);
    }
}

// Words between operands that are not values (x, y, z) are skipped. Reading ends after the second
// operand, leaving " NEXT".
TEST(Value, marks_are_read_without_being_compared)
{
    auto read = parse<Value>("ADD x INTEGER 1 y INTEGER 2 z NEXT");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(print(*read.node), "ADD ( INTEGER 1 , INTEGER 2 )");
    EXPECT_EQ(read.rest, " NEXT");
}

// Printing escapes quotes and backslashes with a backslash but writes the newline and % as raw
// bytes. Reading undoes the escapes, so the text returns byte for byte.
TEST(Value, strings_keep_every_byte_through_print_and_read)
{
    const char* text = "a \"b\" c\\d\n100%s done";
    Value value;
    value.kind = ValueKind::STRING;
    value.text = copy_text(text);
    std::string printed = print(value);
    EXPECT_EQ(printed, "STRING \"a \\\"b\\\" c\\\\d\n100%s done\"");
    auto read = parse<Value>(printed);
    ASSERT_TRUE(read.ok);
    EXPECT_STREQ(read.node->text, text);
}

// A STRING with null text prints "" and reads back as an empty text that is not null.
TEST(Value, string_without_text_prints_two_quotes_and_reads_back_empty)
{
    Value value;
    value.kind = ValueKind::STRING;
    EXPECT_EQ(print(value), "STRING \"\"");
    auto read = parse<Value>(print(value));
    ASSERT_TRUE(read.ok);
    ASSERT_NE(read.node->text, nullptr);
    EXPECT_STREQ(read.node->text, "");
}

// An unquoted name ends at the first blank, so " var" stays unread.
TEST(Value, variable_name_is_one_token)
{
    auto read = parse<Value>("VARIABLE 3 my var");
    ASSERT_TRUE(read.ok);
    EXPECT_STREQ(read.node->variable_name, "my");
    EXPECT_EQ(read.rest, " var");
}

// Variable records keep names with blanks, so scripts that name such a
// variable must read back too.
TEST(Value, variable_names_with_blanks_or_quotes_are_written_quoted_and_read_back)
{
    // Names with a blank, a tab or a quote are printed quoted with inner quotes escaped, while a
    // backslash alone is written bare. Each name sits inside a SET line, so the text after it must
    // survive the read.
    struct Case {
        const char* name;
        std::string printed;
    } cases[] = {
        {"lives", "VARIABLE 3 lives"},
        {"my var", "VARIABLE 3 \"my var\""},
        {"tab\tname", "VARIABLE 3 \"tab\tname\""},
        {"\"quoted\"", "VARIABLE 3 \"\\\"quoted\\\"\""},
        {"back\\slash", "VARIABLE 3 back\\slash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = tree<Action>("SET VARIABLE 3 x = INTEGER 1");
        replace_text(&line->operands[0]->variable_name, c.name);
        std::string text = print(*line);
        EXPECT_EQ(text, "SET " + c.printed + " = INTEGER 1");
        auto read = parse<Action>(text);
        ASSERT_TRUE(read.ok);
        EXPECT_STREQ(read.node->operands[0]->variable_name, c.name);
        EXPECT_EQ(print(*read.node), text);
    }
}

// A null or empty name prints the ? mark. A SET line whose name was removed still reads back and
// prints identically, with = and its value after the mark.
TEST(Value, variable_without_a_name_prints_a_token_that_keeps_its_line_aligned)
{
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        Value value;
        value.kind = ValueKind::VARIABLE;
        value.scope = 3;
        value.variable_name = copy_text(name);
        EXPECT_EQ(print(value), "VARIABLE 3 ?");
    }
    auto line = tree<Action>("SET VARIABLE 3 x = INTEGER 1");
    free_text(line->operands[0]->variable_name);
    line->operands[0]->variable_name = nullptr;
    auto read = parse<Action>(print(*line));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(print(*read.node), "SET VARIABLE 3 ? = INTEGER 1");
}

// With two samples named boom, the reader picks the one added later. text stays null because the
// value refers to the sample itself.
TEST(Value, sample_name_resolves_to_the_last_sample_of_that_name)
{
    Game game;
    test::add_sample(game, "boom");
    test::add_sample(game, "hit");
    Sample* later = test::add_sample(game, "boom");
    auto read = parse<Value>("SAMPLE \"boom\"", &game);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.node->sample(), later);
    EXPECT_EQ(read.node->text, nullptr);
}

// Both an unknown name and a stored ? read as a SAMPLE with no sample, printing back as SAMPLE ?.
// Only the quoted name or the mark is consumed, whether a comma, a newline or the end of the text
// follows.
TEST(Value, sample_without_a_sample_is_stored_so_that_it_reads_back_without_one)
{
    Game game;
    test::add_sample(game, "boom");
    const struct {
        const char* name;
        std::string text;
        std::string rest;
    } cases[] = {
        {"unknown name", "SAMPLE \"nothing\" ) \"boom\"", " ) \"boom\""},
        {"stored mark, more follows", "SAMPLE ? , STRING \"boom\" )", " , STRING \"boom\" )"},
        {"stored mark at the end of the file", "SAMPLE ?", ""},
        {"stored mark at the end of the line", "SAMPLE ?\nNEXT", "\nNEXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = parse<Value>(c.text, &game);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.node->kind, ValueKind::SAMPLE);
        EXPECT_EQ(read.node->sample(), nullptr);
        EXPECT_EQ(read.rest, c.rest);
        EXPECT_EQ(print(*read.node), "SAMPLE ?");
    }
}

// Without a Game there is nothing to resolve the name against, so sample() is null.
TEST(Value, sample_reads_without_a_game_as_no_sample)
{
    auto read = parse<Value>("SAMPLE \"boom\"");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.node->sample(), nullptr);
}

// A case change, a misspelling, a keyword with extra characters, empty text and blank text all
// fail. The node keeps its defaults, INTEGER 0.
TEST(Value, unknown_keyword_fails_and_leaves_the_value_unchanged)
{
    for (const char* text : {"integer 5", "INTEGR 5", "INTEGER_ 5", "", "   \n"}) {
        SCOPED_TRACE(text);
        auto read = parse<Value>(text);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.node->kind, ValueKind::INTEGER);
        EXPECT_EQ(read.node->int_value, 0);
    }
}

// A default Value and a DELETED one both print INTEGER 0, also as an operand, and an empty operand
// slot prints the same. COUNTCHILDREN with no condition prints FALSE in its place.
TEST(Value, new_and_cut_values_print_as_integer_zero)
{
    Value fresh;
    EXPECT_EQ(print(fresh), "INTEGER 0");
    Value cut;
    cut.kind = ValueKind::DELETED;
    EXPECT_EQ(print(cut), "INTEGER 0");
    Value nested;
    nested.kind = ValueKind::ADD;
    nested.operands[0] = new Value;
    nested.operands[0]->kind = ValueKind::DELETED;
    EXPECT_EQ(print(nested), "ADD ( INTEGER 0 , INTEGER 0 )");
    Value count;
    count.kind = ValueKind::COUNTCHILDREN;
    EXPECT_EQ(print(count), "COUNTCHILDREN ( INTEGER 0 , FALSE )");
}

// save appends a newline; %s inside a string is written as it stands.
TEST(Value, save_writes_the_text_and_a_line_end)
{
    test::TextSink sink;
    auto value = tree<Value>("ADD ( INTEGER 1 , STRING \"%s\" )");
    EXPECT_TRUE(value->save(sink.get()));
    EXPECT_EQ(sink.text(), "ADD ( INTEGER 1 , STRING \"%s\" )\n");
}

// sample() returns sample_ptr only when the kind is SAMPLE. An INTEGER with a leftover pointer and
// a SAMPLE with none both give null.
TEST(Value, sample_accessor_answers_only_for_a_sample_value)
{
    Game game;
    Sample* boom = test::add_sample(game, "boom");
    Value integer;
    integer.sample_ptr = boom;  // left over from an edit: not a SAMPLE
    EXPECT_EQ(integer.sample(), nullptr);
    Value empty;
    empty.kind = ValueKind::SAMPLE;
    EXPECT_EQ(empty.sample(), nullptr);
}

// Operands, names, texts and the condition all get new storage, but a SAMPLE still points at the
// same sample of the game. box_width, set to 40, is not copied and comes out 0.
TEST(Value, copy_is_deep)
{
    Game game;
    Sample* boom = test::add_sample(game, "boom");
    auto source = tree<Value>(
        "COUNT ( VARIABLE 0 this , CONCATENATE ( STRING \"a\" , SAMPLE \"boom\" ) , TRUE )", &game);
    source->box_width = 40;
    Value copy(*source);
    EXPECT_EQ(print(copy), print(*source));
    EXPECT_NE(copy.operands[0], source->operands[0]);
    EXPECT_NE(copy.operands[0]->variable_name, source->operands[0]->variable_name);
    EXPECT_NE(copy.operands[1]->operands[0]->text, source->operands[1]->operands[0]->text);
    EXPECT_NE(copy.condition, source->condition);
    EXPECT_EQ(copy.operands[1]->operands[1]->sample(), boom);
    EXPECT_EQ(copy.box_width, 0);
}

// Assigning ABS over COUNT reuses the object in slot 0, while slot 1 and the condition, which ABS
// lacks, become null. Assigning COUNTCHILDREN afterwards builds the condition again.
TEST(Value, assign_reuses_slots_and_drops_what_the_source_lacks)
{
    auto target = tree<Value>("COUNT ( INTEGER 1 , STRING \"x\" , TRUE )");
    Value* kept = target->operands[0];
    auto source = tree<Value>("ABS ( VARIABLE 2 speed )");
    target->assign(*source);
    EXPECT_EQ(print(*target), "ABS ( VARIABLE 2 speed )");
    EXPECT_EQ(target->operands[0], kept);
    EXPECT_EQ(target->operands[1], nullptr);
    EXPECT_EQ(target->condition, nullptr);

    target->assign(*tree<Value>("COUNTCHILDREN ( INTEGER 4 , NOT ( TRUE ) )"));
    EXPECT_EQ(print(*target), "COUNTCHILDREN ( INTEGER 4 , NOT ( TRUE ) )");

    // Switching a VARIABLE to a STRING clears variable_name and fills text.
    auto variable = tree<Value>("VARIABLE 1 door");
    variable->assign(*tree<Value>("STRING \"open\""));
    EXPECT_EQ(variable->variable_name, nullptr);
    EXPECT_STREQ(variable->text, "open");
}

// uses_sample compares against one exact sample and finds it through the sixth NEW_VIEWPORT
// operand, the COUNT condition and nested ADD operands. A string with the same name does not
// match.
TEST(Value, uses_sample_searches_operands_and_condition)
{
    Game game;
    Sample* boom = test::add_sample(game, "boom");
    Sample* other = test::add_sample(game, "other");
    const struct {
        const char* text;
        bool uses;
    } cases[] = {
        {"SAMPLE \"boom\"", true},
        {"SAMPLE \"other\"", false},
        {"NEW_VIEWPORT ( INTEGER 0 , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , SAMPLE \"boom\" )", true},
        {"COUNT ( INTEGER 0 , INTEGER 1 , TEST SAMPLE \"boom\" = INTEGER 1 )", true},
        {"ADD ( INTEGER 0 , ADD ( INTEGER 1 , SAMPLE \"boom\" ) )", true},
        {"STRING \"boom\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = tree<Value>(c.text, &game);
        EXPECT_EQ(value->uses_sample(boom), c.uses);
    }
    // A different sample of the game does not match a value that refers to boom.
    EXPECT_FALSE(tree<Value>("SAMPLE \"boom\"", &game)->uses_sample(other));
}

}  // namespace
}  // namespace qrv2
