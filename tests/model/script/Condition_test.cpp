/*
 * Tests the script condition tree: reading its text form, printing it back, and the edits made to
 * a parsed tree. Each test builds a Condition through the fixture helpers (tree, parse,
 * check_round_trip, check_read) and then checks its kind, operands, child conditions, timers or
 * printed text. The kind table drives a round trip over every ConditionKind and is counted against
 * condition_kind_count, so a new kind without a row fails. Later tests cover reset, copy, assign,
 * simplify and uses_sample, several of which follow child conditions down the tree.
 */
#include "model/script/Condition.h"

#include "model/script/Value.h"
#include "tests/model/script/script_fixture.h"

#include <set>
#include <vector>

namespace qrv2 {
namespace {

using test::numbered_operands;
using test::parse;
using test::print;
using test::tree;

// One row per kind: the kind, its printed text, how many operand slots hold numbered INTEGER
// values, and how many child conditions the reader must build.
struct KindCase {
    ConditionKind kind;
    std::string text;
    int operands;  // operand slots that hold INTEGER slot-number values
    // For SENSE_OBJECT and COLLISION_WITH_OBJECT-style rows the trailing condition inside the
    // parentheses counts as the one child.
    int children;
};

// Bare operand lists, so that rows with a trailing condition can append it before their own
// closing parenthesis.
const std::string five = "INTEGER 0 , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4";
const std::string three = "INTEGER 0 , INTEGER 1 , INTEGER 2";

// Every condition kind in its printed form.
const KindCase condition_kind_cases[] = {
    {ConditionKind::TRUE, "TRUE", 0, 0},
    {ConditionKind::FALSE, "FALSE", 0, 0},
    {ConditionKind::NOT, "NOT ( INVINCIBLE )", 0, 1},
    {ConditionKind::AND, "AND ( TRUE , FALSE , INLADDER )", 0, 3},
    {ConditionKind::OR, "OR ( TRUE , NOT ( FALSE ) )", 0, 2},
    {ConditionKind::TIMMER, "TIMMER " + numbered_operands(1), 1, 0},
    {ConditionKind::COLLISION, "COLLISION " + numbered_operands(2), 2, 0},
    {ConditionKind::INSIDE_ROOM, "INSIDE_ROOM " + numbered_operands(2), 2, 0},
    {ConditionKind::KEYPRESS, "KEYPRESS " + numbered_operands(1), 1, 0},
    {ConditionKind::KEYPRESSED, "KEYPRESSED " + numbered_operands(1), 1, 0},
    {ConditionKind::TEST_EQUAL, "TEST INTEGER 0 = INTEGER 1", 2, 0},
    {ConditionKind::TEST_GREATER, "TEST INTEGER 0 > INTEGER 1", 2, 0},
    {ConditionKind::TEST_GREATER_EQUAL, "TEST INTEGER 0 >= INTEGER 1", 2, 0},
    {ConditionKind::TEST_LESS, "TEST INTEGER 0 < INTEGER 1", 2, 0},
    {ConditionKind::TEST_LESS_EQUAL, "TEST INTEGER 0 <= INTEGER 1", 2, 0},
    {ConditionKind::SENSE_OBJECT, "SENSE_OBJECT ( " + five + " , TRUE )", 5, 1},
    {ConditionKind::PARTIALLY_INSIDE_ROOM, "PARTIALLY_INSIDE_ROOM " + numbered_operands(2), 2, 0},
    {ConditionKind::COLLISION_WITH_OBJECT, "COLLISION_WITH_OBJECT ( " + three + " , FALSE )", 3, 1},
    {ConditionKind::FIND_SUBSTRING, "FIND_SUBSTRING " + numbered_operands(2), 2, 0},
    {ConditionKind::INVINCIBLE, "INVINCIBLE", 0, 0},
    {ConditionKind::INLADDER, "INLADDER", 0, 0},
    {ConditionKind::SENSE_SPECIFIC_OBJECT, "SENSE_SPECIFIC_OBJECT ( " + five + " , INLADDER )", 5, 1},
    {ConditionKind::H_COLLISION, "H_COLLISION " + numbered_operands(2), 2, 0},
    {ConditionKind::H_COLLISION_WITH_OBJECT, "H_COLLISION_WITH_OBJECT ( " + three + " , TRUE )", 3, 1},
    {ConditionKind::H_INSIDE_ROOM, "H_INSIDE_ROOM " + numbered_operands(2), 2, 0},
    {ConditionKind::H_PARTIALLY_INSIDE_ROOM, "H_PARTIALLY_INSIDE_ROOM " + numbered_operands(2), 2, 0},
    {ConditionKind::LOADGAME, "LOADGAME " + numbered_operands(1), 1, 0},
    {ConditionKind::SAVEGAME, "SAVEGAME " + numbered_operands(1), 1, 0},
    {ConditionKind::VALID_OBJECT, "VALID_OBJECT " + numbered_operands(1), 1, 0},
};

// Each row is read, printed and compared, and then kind, operand count, child count and keyword
// are checked against the table.
TEST(Condition, every_kind_prints_and_reads_back_its_own_text)
{
    std::set<ConditionKind> kinds;
    for (const KindCase& c : condition_kind_cases) {
        SCOPED_TRACE(c.text);
        kinds.insert(c.kind);
        auto node = test::check_round_trip<Condition>(c.text, c.operands);
        EXPECT_EQ(node->kind, c.kind);
        EXPECT_EQ(condition_operand_count(c.kind), c.operands);
        EXPECT_EQ(node->child_conditions.length(), c.children);
        // For "TRUE", find returns npos and substr keeps the whole text. For "TEST INTEGER 0 =
        // INTEGER 1" the keyword is "TEST", which all five comparison kinds share.
        EXPECT_STREQ(condition_keyword(c.kind), c.text.substr(0, c.text.find(' ')).c_str());
    }
    // The rows must name as many distinct kinds as condition_kind_count; a duplicated kind shrinks
    // the set and fails here.
    EXPECT_EQ(kinds.size(), static_cast<size_t>(condition_kind_count));
}

// What the reader makes of texts that the printer would not write.
TEST(Condition, reader_quirks)
{
    // Each row gives the input, whether reading succeeds, the printed result and the text left
    // unread. The reader accepts [ ] and ; as delimiters, skips stray words between TIMMER
    // operands and matches keywords case-sensitively. An unknown child ends the list and leaves
    // the rest unread. An unclosed list fails yet keeps the children read so far.
    const test::ReadCase cases[] = {
        {"AND (  )", true, "AND (  )", ""},
        {"OR ( TRUE )", true, "OR ( TRUE )", ""},
        {"AND ( TRUE FALSE )", true, "AND ( TRUE )", ""},
        {"AND ( TRUE , X , FALSE )", true, "AND ( TRUE )", " , FALSE )"},
        {"AND ( TRUE , and ( FALSE ) )", true, "AND ( TRUE )", " ( FALSE ) )"},
        {"OR [ TRUE ; FALSE ]", true, "OR ( TRUE , FALSE )", ""},
        {"NOT [ NOT [ TRUE ] ]", true, "NOT ( NOT ( TRUE ) )", ""},
        {"TEST INTEGER 1 == INTEGER 1", true, "TRUE", ""},
        {"TEST INTEGER 1 =< INTEGER 1 )", true, "TRUE", " )"},
        {"TIMMER x INTEGER 50 y", true, "TIMMER ( INTEGER 50 )", ""},
        {"TIMER ( INTEGER 50 )", false, "FALSE", " ( INTEGER 50 )"},
        {"true", false, "FALSE", ""},
        {"Test INTEGER 1 = INTEGER 1", false, "FALSE", " INTEGER 1 = INTEGER 1"},
        {"AND ( TRUE ,", true, "AND ( TRUE )", ""},
        {"AND ( TRUE", false, "AND ( TRUE )", ""},
        {"NOT ( TRUE", false, "NOT ( TRUE )", ""},
        {"NOT ( X )", false, "NOT ( FALSE )", " )"},
    };
    for (const auto& c : cases) test::check_read<Condition>(c);
}

// An unrecognised comparison operator leaves the node as TRUE with both operand slots empty, which
// is why "==" prints as TRUE above.
TEST(Condition, test_operator_chooses_the_comparison)
{
    EXPECT_EQ(tree<Condition>("TEST INTEGER 1 = INTEGER 1")->kind, ConditionKind::TEST_EQUAL);
    EXPECT_EQ(tree<Condition>("TEST INTEGER 1 <= INTEGER 2")->kind, ConditionKind::TEST_LESS_EQUAL);
    auto unknown = tree<Condition>("TEST INTEGER 1 == INTEGER 1");
    EXPECT_EQ(unknown->kind, ConditionKind::TRUE);
    EXPECT_EQ(unknown->operands[0], nullptr);
    EXPECT_EQ(unknown->operands[1], nullptr);
}

// Reading keeps a double NOT as two nodes, since only simplify removes such pairs. A TIMMER starts
// with timer_count 0, not with its operand 50.
TEST(Condition, reader_does_not_simplify_and_starts_timers_at_zero)
{
    auto nested = tree<Condition>("NOT ( NOT ( TRUE ) )");
    ASSERT_EQ(nested->child_conditions.length(), 1);
    EXPECT_EQ(nested->child_conditions.get(0)->kind, ConditionKind::NOT);
    EXPECT_EQ(tree<Condition>("TIMMER ( INTEGER 50 )")->timer_count, 0);
}

// A default Condition and a DELETED one both print as FALSE, also when nested as a child. A
// SENSE_OBJECT with no operands or child prints INTEGER 0 for each empty slot and FALSE for the
// missing condition.
TEST(Condition, new_and_marked_conditions_print_as_false)
{
    Condition fresh;
    EXPECT_EQ(print(fresh), "FALSE");
    Condition marked;
    marked.kind = ConditionKind::DELETED;
    EXPECT_EQ(print(marked), "FALSE");
    auto holder = tree<Condition>("OR ( TRUE , INVINCIBLE )");
    holder->child_conditions.get(1)->kind = ConditionKind::DELETED;
    EXPECT_EQ(print(*holder), "OR ( TRUE , FALSE )");
    Condition missing;
    missing.kind = ConditionKind::SENSE_OBJECT;
    EXPECT_EQ(print(missing),
              "SENSE_OBJECT ( INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 , FALSE )");
}

// save appends a newline after each printed condition. The % characters in strings are written
// exactly as they stand.
TEST(Condition, save_writes_the_text_and_a_line_end)
{
    test::TextSink sink;
    EXPECT_TRUE(tree<Condition>("TRUE")->save(sink.get()));
    auto percent = tree<Condition>("OR ( FIND_SUBSTRING ( STRING \"100%s\" , STRING \"%\" ) )");
    EXPECT_TRUE(percent->save(sink.get()));
    EXPECT_EQ(sink.text(), "TRUE\nOR ( FIND_SUBSTRING ( STRING \"100%s\" , STRING \"%\" ) )\n");
}

// Timer counts of every TIMMER in the tree, in the order of the text.
void collect_timers(const Condition& condition, std::vector<int>& out)
{
    if (condition.kind == ConditionKind::TIMMER) out.push_back(condition.timer_count);
    for (auto* node = condition.child_conditions.first(); node; node = node->next())
        collect_timers(*node->item(), out);
}

// Writes count into every node, not just TIMMER nodes, so the test can tell which timers reset
// actually touched.
void set_timers(Condition& condition, int count)
{
    condition.timer_count = count;
    for (auto* node = condition.child_conditions.first(); node; node = node->next())
        set_timers(*node->item(), count);
}

// reset walks only through NOT, AND and OR. Timers under them return to 0, while a TIMMER under
// SENSE_OBJECT or COLLISION_WITH_OBJECT keeps the 7 set before. reset also rewinds the root's
// child cursor to the first child.
TEST(Condition, reset_restarts_timers_through_not_and_or_only)
{
    const struct {
        std::string text;
        std::vector<int> timers;
    } cases[] = {
        {"TIMMER ( INTEGER 5 )", {0}},
        {"NOT ( TIMMER ( INTEGER 5 ) )", {0}},
        {"AND ( TIMMER ( INTEGER 5 ) , OR ( TRUE , TIMMER ( INTEGER 1 ) ) )", {0, 0}},
        {"SENSE_OBJECT ( " + five + " , TIMMER ( INTEGER 5 ) )", {7}},
        {"COLLISION_WITH_OBJECT ( " + three + " , AND ( TIMMER ( INTEGER 5 ) ) )", {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto condition = tree<Condition>(c.text);
        set_timers(*condition, 7);
        // Moving the cursor to the last child first means the cursor check below passes only if
        // reset rewinds it.
        condition->child_conditions.to_last();
        condition->reset();
        std::vector<int> timers;
        collect_timers(*condition, timers);
        EXPECT_EQ(timers, c.timers);
        EXPECT_EQ(condition->child_conditions.cursor(), condition->child_conditions.first());
    }
}

// Copy construction gives every child and operand new storage, yet keeps timer_count 3 and the
// cursor on index 2. box_height, set to 12, is not copied and comes out 0.
TEST(Condition, copy_is_deep_and_keeps_timer_and_cursor)
{
    auto source = tree<Condition>("AND ( TIMMER ( INTEGER 5 ) , TRUE , TEST VARIABLE 0 x = INTEGER 1 )");
    source->timer_count = 3;
    source->child_conditions.seek(2);
    source->box_height = 12;
    Condition copy(*source);
    EXPECT_EQ(print(copy), print(*source));
    EXPECT_EQ(copy.timer_count, 3);
    EXPECT_EQ(copy.child_conditions.current(), copy.child_conditions.get(2));
    EXPECT_NE(copy.child_conditions.get(2), source->child_conditions.get(2));
    EXPECT_NE(copy.child_conditions.get(2)->operands[0], source->child_conditions.get(2)->operands[0]);
    EXPECT_EQ(copy.box_height, 0);
}

// When source and target have the same child count (2 and 2), assign keeps the target's child
// objects (first keeps its address) and takes the source's kind, timer_count and cursor.
TEST(Condition, assign_pairs_children_of_equal_count_and_copies_otherwise)
{
    auto target = tree<Condition>("OR ( TRUE , FALSE )");
    Condition* first = target->child_conditions.get(0);
    auto same = tree<Condition>("AND ( INVINCIBLE , TEST INTEGER 1 < INTEGER 2 )");
    same->timer_count = 4;
    same->child_conditions.seek(1);
    target->assign(*same);
    EXPECT_EQ(print(*target), "AND ( INVINCIBLE , TEST INTEGER 1 < INTEGER 2 )");
    EXPECT_EQ(target->child_conditions.get(0), first);
    EXPECT_EQ(target->timer_count, 4);
    EXPECT_EQ(target->child_conditions.current(), target->child_conditions.get(1));

    // With a different child count the children are rebuilt, and operand slots that the source
    // lacks (NOT has none) end up null.
    target->assign(*tree<Condition>("NOT ( INLADDER )"));
    EXPECT_EQ(print(*target), "NOT ( INLADDER )");
    EXPECT_EQ(target->operands[0], nullptr);
}

// Each row may mark one node DELETED and then calls simplify. The rows show that an AND inside an
// AND merges and that an OR with one child collapses into it. Mixed AND/OR nesting stays. Pairs of
// NOT cancel. A deleted child is dropped from its list, but a deleted sole child of NOT or a
// deleted SENSE_OBJECT condition becomes FALSE.
TEST(Condition, simplify_cleans_up_after_an_edit)
{
    const struct {
        const char* text;
        std::vector<int> deleted;  // path of child indexes to mark; empty: none
        const char* simplified;
    } cases[] = {
        {"AND ( AND ( TRUE , FALSE ) , INVINCIBLE )", {}, "AND ( TRUE , FALSE , INVINCIBLE )"},
        {"OR ( TRUE , FALSE )", {1}, "TRUE"},
        {"NOT ( NOT ( INLADDER ) )", {}, "INLADDER"},
        {"NOT ( NOT ( NOT ( INLADDER ) ) )", {}, "NOT ( INLADDER )"},
        {"NOT ( INLADDER )", {0}, "NOT ( FALSE )"},
        {"AND (  )", {}, "AND (  )"},
        {"OR ( AND ( TRUE , FALSE ) , INVINCIBLE )", {}, "OR ( AND ( TRUE , FALSE ) , INVINCIBLE )"},
        {"AND ( OR ( AND ( TRUE , FALSE ) ) , INLADDER )", {}, "AND ( TRUE , FALSE , INLADDER )"},
        {"AND ( TRUE , OR ( FALSE , INLADDER ) )", {1, 0}, "AND ( TRUE , INLADDER )"},
        {"SENSE_OBJECT ( " "INTEGER 0 , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INLADDER )", {0},
         "SENSE_OBJECT ( INTEGER 0 , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , FALSE )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto condition = tree<Condition>(c.text);
        Condition* mark = condition.get();
        // The path {1, 0} selects child 1, then that node's child 0: the FALSE inside the OR of
        // "AND ( TRUE , OR ( FALSE , INLADDER ) )".
        for (int index : c.deleted) mark = mark->child_conditions.get(index);
        if (!c.deleted.empty()) mark->kind = ConditionKind::DELETED;
        condition->simplify();
        EXPECT_EQ(print(*condition), c.simplified);
    }
    // A DELETED root is turned into FALSE rather than left DELETED.
    Condition root;
    root.kind = ConditionKind::DELETED;
    root.simplify();
    EXPECT_EQ(root.kind, ConditionKind::FALSE);
}

// uses_sample finds the sample through NOT, AND and a TEST operand, and through the trailing
// condition of COLLISION_WITH_OBJECT. A STRING holding the same name does not count.
TEST(Condition, uses_sample_searches_operands_and_children)
{
    Game game;
    Sample* boom = test::add_sample(game, "boom");
    EXPECT_TRUE(tree<Condition>("NOT ( AND ( TRUE , TEST SAMPLE \"boom\" = INTEGER 0 ) )", &game)->uses_sample(boom));
    EXPECT_TRUE(tree<Condition>("COLLISION_WITH_OBJECT ( " + three + " , TEST INTEGER 1 = SAMPLE \"boom\" )", &game)
                    ->uses_sample(boom));
    EXPECT_FALSE(tree<Condition>("TEST STRING \"boom\" = INTEGER 0", &game)->uses_sample(boom));
}

}  // namespace
}  // namespace qrv2
