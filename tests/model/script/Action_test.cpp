/*
 * Tests the action tree of the script language: reading and printing every kind, how the reader
 * handles malformed text, copying, assigning, resetting, simplifying after an edit, and searching
 * for a sample. Trees are built with the fixture's tree helper from printed text and compared
 * through print, so most checks state the expected result as script text. Some tests change fields
 * by hand, such as marking a node DELETED or setting run-time counters, to reach states the reader
 * never produces.
 */
#include "model/script/Action.h"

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

// One row per action kind. operands must equal action_operand_count for the kind, and sub_actions
// is the number of child_actions that the read tree must hold.
struct KindCase {
    ActionKind kind;
    std::string text;
    int operands;  // operand slots that hold INTEGER slot-number values
    int sub_actions;
};

// Every action kind in its printed form.
const KindCase action_kind_cases[] = {
    {ActionKind::NONE, "NONE", 0, 0},
    {ActionKind::SEQ, "SEQ ( NONE , TERMINATE )", 0, 2},
    {ActionKind::PARALLEL, "PARALLEL ( STOP_MUSIC , LEAVELADDER , NONE )", 0, 3},
    {ActionKind::IF, "IF ( TRUE ) TERMINATE ELSE NONE", 0, 2},
    {ActionKind::WHILE, "WHILE ( INVINCIBLE ) { GET_PARENT }", 0, 1},
    {ActionKind::DO, "DO { GET_ROOT } WHILE ( INLADDER )", 0, 1},
    {ActionKind::PAUSE, "PAUSE " + numbered_operands(1), 1, 0},
    {ActionKind::ATOMIC, "ATOMIC ( CLEAR_FOCUSING )", 0, 1},
    {ActionKind::GET_CHILD, "GET_CHILD ( INTEGER 0 , TRUE )", 1, 0},
    {ActionKind::PLAY_MUSIC, "PLAY_MUSIC " + numbered_operands(3), 3, 0},
    {ActionKind::TERMINATE, "TERMINATE", 0, 0},
    {ActionKind::TERMINATE_CHILD, "TERMINATE_CHILD ( INTEGER 0 , INVINCIBLE )", 1, 0},
    {ActionKind::STATE, "STATE " + numbered_operands(1), 1, 0},
    {ActionKind::SET, "SET INTEGER 0 = INTEGER 1", 2, 0},
    {ActionKind::STOP_MUSIC, "STOP_MUSIC", 0, 0},
    {ActionKind::ADD_FOCUSING, "ADD_FOCUSING " + numbered_operands(1), 1, 0},
    {ActionKind::DRAWPIXEL, "DRAWPIXEL " + numbered_operands(6), 6, 0},
    {ActionKind::DRAWLINE, "DRAWLINE " + numbered_operands(8), 8, 0},
    {ActionKind::DRAWBOX, "DRAWBOX " + numbered_operands(8), 8, 0},
    {ActionKind::CHANGEMAP, "CHANGEMAP " + numbered_operands(3), 3, 0},
    {ActionKind::MOVE, "MOVE " + numbered_operands(2), 2, 0},
    {ActionKind::CREATEOBJECT, "CREATEOBJECT " + numbered_operands(4), 4, 0},
    {ActionKind::CREATECHILD, "CREATECHILD " + numbered_operands(6), 6, 0},
    {ActionKind::CREATEGLUEDCHILD, "CREATEGLUEDCHILD " + numbered_operands(6), 6, 0},
    {ActionKind::DM_MODE, "DM_MODE " + numbered_operands(2), 2, 0},
    {ActionKind::DM_COLOR1, "DM_COLOR1 " + numbered_operands(4), 4, 0},
    {ActionKind::DM_COLOR2, "DM_COLOR2 " + numbered_operands(4), 4, 0},
    {ActionKind::SET_INVINCIBLE, "SET_INVINCIBLE ( PAUSE ( INTEGER 50 ) )", 0, 1},
    {ActionKind::LEAVELADDER, "LEAVELADDER", 0, 0},
    {ActionKind::DM_BLINK, "DM_BLINK " + numbered_operands(3), 3, 0},
    {ActionKind::WHILE_ELSE, "WHILE_ELSE ( TRUE ) { NONE } ELSE { TERMINATE }", 0, 2},
    {ActionKind::DELETE_VIEWPORT, "DELETE_VIEWPORT " + numbered_operands(1), 1, 0},
    {ActionKind::NEWVARIABLE, "NEWVARIABLE " + numbered_operands(1), 1, 0},
    {ActionKind::KILLVARIABLE, "KILLVARIABLE " + numbered_operands(1), 1, 0},
    {ActionKind::PLAY_SAMPLE, "PLAY_SAMPLE " + numbered_operands(2), 2, 0},
    {ActionKind::PLAY_SAMPLE_PAN, "PLAY_SAMPLE_PAN " + numbered_operands(3), 3, 0},
    {ActionKind::SUB_FOCUSING, "SUB_FOCUSING " + numbered_operands(1), 1, 0},
    {ActionKind::RESET_GAME, "RESET_GAME", 0, 0},
    {ActionKind::STOP_GAME, "STOP_GAME", 0, 0},
    {ActionKind::RESUME_GAME, "RESUME_GAME", 0, 0},
    {ActionKind::SETPLAYERNAME, "SETPLAYERNAME " + numbered_operands(2), 2, 0},
    {ActionKind::GETPLAYER, "GETPLAYER " + numbered_operands(1), 1, 0},
    {ActionKind::SETPLAYERKEYBOARD, "SETPLAYERKEYBOARD " + numbered_operands(9), 9, 0},
    {ActionKind::GAMEMODE, "GAMEMODE " + numbered_operands(2), 2, 0},
    {ActionKind::DRAWBITMAP, "DRAWBITMAP " + numbered_operands(4), 4, 0},
    {ActionKind::GET_PARENT, "GET_PARENT", 0, 0},
    {ActionKind::GET_ROOT, "GET_ROOT", 0, 0},
    {ActionKind::CLEAR_FOCUSING, "CLEAR_FOCUSING", 0, 0},
    {ActionKind::CASE, "CASE ( INTEGER 0 ) { INTEGER 1 NONE , INTEGER 2 TERMINATE }", 1, 2},
    {ActionKind::RANDOM_CASE, "RANDOM_CASE { INTEGER 3 NONE , INTEGER 1 PAUSE ( INTEGER 10 ) }", 0, 2},
    {ActionKind::MENU_ADDOPTION, "MENU_ADDOPTION " + numbered_operands(1), 1, 0},
    {ActionKind::MENU_CLEAROPTIONS, "MENU_CLEAROPTIONS", 0, 0},
    {ActionKind::MENU_SUBSTOPTION, "MENU_SUBSTOPTION " + numbered_operands(2), 2, 0},
};

// Each row must round-trip and agree on operand count, child count and keyword, where the keyword
// is the text before the first space. The set size must equal action_kind_count, so a kind with no
// row makes the test fail.
TEST(Action, every_kind_prints_and_reads_back_its_own_text)
{
    std::set<ActionKind> kinds;
    for (const KindCase& c : action_kind_cases) {
        SCOPED_TRACE(c.text);
        kinds.insert(c.kind);
        // check_round_trip is handed the operand count so it can check the numbered INTEGER slots.
        auto node = test::check_round_trip<Action>(c.text, c.operands);
        EXPECT_EQ(node->kind, c.kind);
        EXPECT_EQ(action_operand_count(c.kind), c.operands);
        EXPECT_EQ(node->child_actions.length(), c.sub_actions);
        EXPECT_STREQ(action_keyword(c.kind), c.text.substr(0, c.text.find(' ')).c_str());
    }
    EXPECT_EQ(kinds.size(), static_cast<size_t>(action_kind_count));
}

TEST(Action, reads_the_example_script_line_into_its_tree)
{
    const char* line =
        "SEQ ( PAUSE ( INTEGER 25 ) , SET VARIABLE 3 lives = ADD ( VARIABLE 3 lives , INTEGER 1 ) )";
    auto action = tree<Action>(line);
    ASSERT_EQ(action->child_actions.length(), 2);
    Action* set = action->child_actions.get(1);
    EXPECT_EQ(set->kind, ActionKind::SET);
    EXPECT_EQ(set->operands[0]->kind, ValueKind::VARIABLE);
    // scope holds the number written after VARIABLE, here 3.
    EXPECT_EQ(set->operands[0]->scope, 3);
    EXPECT_EQ(set->operands[1]->kind, ValueKind::ADD);
    // The second operand of ADD is the literal 1, which shows that nested values keep their order.
    EXPECT_EQ(set->operands[1]->operands[1]->int_value, 1);
    EXPECT_EQ(print(*action), line);
}

TEST(Action, pairs_and_conditions_land_where_their_text_stands)
{
    auto random = tree<Action>("RANDOM_CASE { INTEGER 3 NONE , INTEGER 1 PAUSE ( INTEGER 10 ) }");
    ASSERT_EQ(random->case_values.length(), 2);
    // case_values and child_actions are parallel lists: weight 3 goes with NONE, and weight 1 goes
    // with PAUSE.
    EXPECT_EQ(random->case_values.get(0)->int_value, 3);
    EXPECT_EQ(random->case_values.get(1)->int_value, 1);
    EXPECT_EQ(random->child_actions.get(1)->kind, ActionKind::PAUSE);

    auto loop = tree<Action>("DO { NONE } WHILE ( TEST INTEGER 1 < INTEGER 2 )");
    EXPECT_EQ(loop->condition->kind, ConditionKind::TEST_LESS);
}

// What the reader makes of texts that the printer would not write.
TEST(Action, reader_quirks)
{
    // Among these cases, a missing comma ends a list ("SEQ ( NONE NONE )" keeps one element), any
    // words stand in for the brackets of IF and DO, an unpaired case value is dropped, and
    // keywords must match in case exactly ("seq" and "Set" fail).
    const test::ReadCase cases[] = {
        {"NONE PAUSE", true, "NONE", " PAUSE"},
        {"SEQ (  )", true, "SEQ (  )", ""},
        {"PARALLEL (  )", true, "PARALLEL (  )", ""},
        {"SEQ ( NONE , NONE )", true, "SEQ ( NONE , NONE )", ""},
        {"SEQ ( NONE NONE )", true, "SEQ ( NONE )", ""},
        {"SEQ ( NONE , X , NONE )", true, "SEQ ( NONE )", " , NONE )"},
        {"SEQ (", true, "SEQ (  )", ""},
        {"SEQ ( NONE", false, "SEQ ( NONE )", ""},
        {"SEQ", false, "SEQ (  )", ""},
        {"IF a TRUE b NONE c NONE", true, "IF ( TRUE ) NONE ELSE NONE", ""},
        {"DO < TERMINATE > UNTIL [ TRUE ]", true, "DO { TERMINATE } WHILE ( TRUE )", ""},
        {"CASE ( INTEGER 1 ) {  }", true, "CASE ( INTEGER 1 ) {  }", ""},
        {"CASE ( INTEGER 1 ) { INTEGER 2 }", true, "CASE ( INTEGER 1 ) {  }", ""},
        {"RANDOM_CASE { INTEGER 1 NONE INTEGER 2 NONE }", true, "RANDOM_CASE { INTEGER 1 NONE }", " NONE }"},
        {"WHILE_ELSE ( FALSE ) { NONE } ELSE { TERMINATE }", true,
         "WHILE_ELSE ( FALSE ) { NONE } ELSE { TERMINATE }", ""},
        {"seq (  )", false, "NONE", " (  )"},
        {"SEQUENCE (  )", false, "NONE", " (  )"},
        {"Set INTEGER 1 = INTEGER 2", false, "NONE", " INTEGER 1 = INTEGER 2"},
        {"SEQ ( SEQ ( PARALLEL ( NONE , SEQ (  ) ) ) , NONE )", true,
         "SEQ ( SEQ ( PARALLEL ( NONE , SEQ (  ) ) ) , NONE )", ""},
        {"SEQ ( IF ( TRUE ) NONE ELSE X , NONE )", true, "SEQ (  )", " , NONE )"},
        {"IF ( TRUE ) NONE ELSE X", false, "IF ( TRUE ) NONE ELSE NONE", ""},
        {"PAUSE ( INTEGER x )", false, "PAUSE ( INTEGER 0 )", "x )"},
    };
    for (const auto& c : cases) test::check_read<Action>(c);
}

TEST(Action, menu_addoption_carries_its_value_and_no_sub_action)
{
    auto action = tree<Action>("MENU_ADDOPTION ( STRING \"Play\" )");
    EXPECT_TRUE(action->child_actions.is_empty());
    // A child appended by hand does not show in the print, because MENU_ADDOPTION prints only its
    // operand.
    action->child_actions.append(new Action);
    EXPECT_EQ(print(*action), "MENU_ADDOPTION ( STRING \"Play\" )");
}

TEST(Action, strings_print_byte_for_byte_inside_lists)
{
    const char* line =
        "SEQ ( SET VARIABLE 0 t = STRING \"%s %d 100%\" , "
        "CASE ( STRING \"%n\" ) { STRING \"%s\" NONE } )";
    auto action = tree<Action>(line);
    // Percent signs print verbatim, so strings are not passed through a format function.
    EXPECT_EQ(print(*action), line);
}

TEST(Action, missing_parts_print_as_neutral_forms)
{
    Action deleted;
    deleted.kind = ActionKind::DELETED;
    // A DELETED node prints as NONE, so a tree the editor has only half cut still prints valid
    // text.
    EXPECT_EQ(print(deleted), "NONE");

    Action bare_if;
    bare_if.kind = ActionKind::IF;
    // A fresh IF has only its default FALSE condition and no branches, so both branches print as
    // NONE.
    EXPECT_EQ(print(bare_if), "IF ( FALSE ) NONE ELSE NONE");

    Action set;
    set.kind = ActionKind::SET;
    set.operands[1] = new Value;
    set.operands[1]->kind = ValueKind::DELETED;
    // operands[0] is null and operands[1] is DELETED, and both print as INTEGER 0.
    EXPECT_EQ(print(set), "SET INTEGER 0 = INTEGER 0");

    auto child = tree<Action>("GET_CHILD ( STRING \"key\" , TRUE )");
    child->condition->kind = ConditionKind::DELETED;
    EXPECT_EQ(print(*child), "GET_CHILD ( STRING \"key\" , FALSE )");

    auto seq = tree<Action>("SEQ ( NONE , TERMINATE )");
    seq->child_actions.get(0)->kind = ActionKind::DELETED;
    EXPECT_EQ(print(*seq), "SEQ ( NONE , TERMINATE )");

    auto uneven = tree<Action>("CASE ( INTEGER 0 ) { INTEGER 1 NONE , INTEGER 2 TERMINATE }");
    // pop_back hands back the last case value, which is then deleted. One value is left for two
    // children, and only the complete pair prints.
    delete uneven->case_values.pop_back();
    EXPECT_EQ(print(*uneven), "CASE ( INTEGER 0 ) { INTEGER 1 NONE }");
}

TEST(Action, printed_text_reads_back_into_a_text_equal_tree)
{
    Game game;
    test::add_sample(game, "boom");
    const char* line =
        "SEQ ( IF ( AND ( KEYPRESS ( KEY -5 ) , NOT ( TIMMER ( INTEGER 10 ) ) ) ) "
        "PLAY_SAMPLE ( SAMPLE \"boom\" , INTEGER 127 ) ELSE PARALLEL ( SET VARIABLE 4 hp = "
        "COUNT ( STRING \"enemy\" , INTEGER 50 , SENSE_OBJECT ( INTEGER 0 , INTEGER 1 , INTEGER 2 , "
        "INTEGER 3 , INTEGER 4 , TRUE ) ) ) , CASE ( VARIABLE 6 state ) { INTEGER 0 WHILE ( TRUE ) { "
        "PAUSE ( INTEGER 1 ) } , INTEGER 1 DO { NONE } WHILE ( FALSE ) } )";
    // The game is passed so that SAMPLE "boom" resolves against its sample list.
    auto first = tree<Action>(line, &game);
    std::string printed = print(*first);
    EXPECT_EQ(printed, line);
    auto second = tree<Action>(printed, &game);
    EXPECT_EQ(print(*second), line);
    // Checks that the second read still links to the game's sample object and does not just repeat
    // its name.
    EXPECT_TRUE(second->uses_sample(game.samples.get(0)));
}

TEST(Action, save_writes_the_text_and_a_line_end)
{
    test::TextSink sink;
    auto action = tree<Action>("SEQ ( NONE , STOP_MUSIC )");
    // save reports success and ends the text with a newline.
    EXPECT_TRUE(action->save(sink.get()));
    EXPECT_EQ(sink.text(), "SEQ ( NONE , STOP_MUSIC )\n");
}

TEST(Action, new_action_is_none_with_a_false_condition_and_nothing_else)
{
    Action action;
    EXPECT_EQ(action.kind, ActionKind::NONE);
    ASSERT_NE(action.condition, nullptr);
    EXPECT_EQ(action.condition->kind, ConditionKind::FALSE);
    // Every operand slot starts null, which the printer shows as INTEGER 0 for kinds that take
    // operands.
    for (Value* operand : action.operands) EXPECT_EQ(operand, nullptr);
    EXPECT_TRUE(action.child_actions.is_empty());
    EXPECT_TRUE(action.case_values.is_empty());
    EXPECT_TRUE(action.done_flags.is_empty());
    EXPECT_EQ(print(action), "NONE");
}

TEST(Action, copy_is_deep_keeps_cursors_and_drops_run_time_state)
{
    auto source = tree<Action>("PARALLEL ( NONE , SEQ ( PAUSE ( INTEGER 1 ) , NONE , TERMINATE ) )");
    // reset fills done_flags, so the copy below has something to drop.
    source->reset();
    source->tick_count = 9;
    source->condition_result = true;
    source->box_width = 30;
    Action* seq = source->child_actions.get(1);
    // Moves the inner SEQ's cursor to index 2, which the copy must keep.
    seq->child_actions.seek(2);

    Action copy(*source);
    EXPECT_EQ(print(copy), print(*source));
    // The copy keeps the tree and the list cursors but starts done_flags, tick_count,
    // condition_result and box_width afresh.
    EXPECT_TRUE(copy.done_flags.is_empty());
    EXPECT_EQ(copy.tick_count, 0);
    EXPECT_FALSE(copy.condition_result);
    EXPECT_EQ(copy.box_width, 0);
    Action* copied_seq = copy.child_actions.get(1);
    EXPECT_NE(copied_seq, seq);
    EXPECT_EQ(copied_seq->child_actions.current(), copied_seq->child_actions.get(2));
    // Operands of nested actions are distinct objects, so the copy is deep down to the values.
    EXPECT_NE(copied_seq->child_actions.get(0)->operands[0], seq->child_actions.get(0)->operands[0]);
    EXPECT_NE(copy.condition, source->condition);
}

// The run-time marks that a reset must clear.
void dirty(Action& action)
{
    action.tick_count = 5;
    action.first_cycle = false;
    action.in_else = true;
    action.condition_result = false;
    action.condition->timer_count = 5;
    action.child_actions.to_last();
    for (auto* node = action.child_actions.first(); node; node = node->next()) dirty(*node->item());
}

TEST(Action, reset_restarts_what_the_kind_runs_first)
{
    const struct {
        const char* text;
        // Indexes of children whose tick_count is 0 after the reset. Children that the reset skips
        // keep the 5 set by dirty.
        std::vector<int> reset_children;  // sub-actions found reset afterwards
        bool condition_reset;
        bool condition_result;  // after the reset
    } cases[] = {
        {"SEQ ( NONE , NONE , NONE )", {0}, false, false},
        {"PARALLEL ( NONE , NONE , NONE )", {0, 1, 2}, false, false},
        {"IF ( TIMMER ( INTEGER 3 ) ) NONE ELSE NONE", {0, 1}, true, false},
        {"WHILE ( TIMMER ( INTEGER 3 ) ) { NONE }", {0}, true, true},
        {"DO { NONE } WHILE ( TIMMER ( INTEGER 3 ) )", {0}, true, true},
        {"ATOMIC ( NONE )", {0}, false, false},
        {"WHILE_ELSE ( TIMMER ( INTEGER 3 ) ) { NONE } ELSE { NONE }", {0, 1}, true, true},
        {"CASE ( INTEGER 1 ) { INTEGER 1 NONE , INTEGER 2 NONE }", {}, false, false},
        {"RANDOM_CASE { INTEGER 1 NONE }", {}, false, false},
        {"SET_INVINCIBLE ( NONE )", {}, false, false},
        {"GET_CHILD ( INTEGER 1 , TIMMER ( INTEGER 3 ) )", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto action = tree<Action>(c.text);
        dirty(*action);
        action->reset();
        EXPECT_EQ(action->tick_count, 0);
        EXPECT_TRUE(action->first_cycle);
        EXPECT_FALSE(action->in_else);
        EXPECT_EQ(action->condition_result, c.condition_result);
        EXPECT_EQ(action->child_actions.cursor(), action->child_actions.first());
        // A timer still at 5 shows that the reset did not touch the condition.
        EXPECT_EQ(action->condition->timer_count, c.condition_reset ? 0 : 5);
        std::vector<int> reset_children;
        int i = 0;
        for (auto* node = action->child_actions.first(); node; node = node->next(), ++i)
            if (node->item()->tick_count == 0) reset_children.push_back(i);
        EXPECT_EQ(reset_children, c.reset_children);
    }
}

TEST(Action, reset_of_parallel_leaves_one_false_done_flag_per_element)
{
    auto action = tree<Action>("PARALLEL ( NONE , NONE , NONE )");
    // One stale true flag beforehand, yet the reset leaves three false flags, one per PARALLEL
    // child.
    action->done_flags.append(new bool(true));
    action->reset();
    ASSERT_EQ(action->done_flags.length(), 3);
    for (auto* node = action->done_flags.first(); node; node = node->next()) EXPECT_FALSE(*node->item());
}

TEST(Action, assign_reuses_nodes_when_list_lengths_agree)
{
    auto target = tree<Action>("SEQ ( NONE , NONE , NONE )");
    std::vector<Action*> elements = {target->child_actions.get(0), target->child_actions.get(1),
                                     target->child_actions.get(2)};
    auto source = tree<Action>("SEQ ( PAUSE ( INTEGER 1 ) , TERMINATE , STATE ( INTEGER 2 ) )");
    source->tick_count = 4;
    source->first_cycle = false;
    source->in_else = true;
    source->condition_result = true;
    source->child_actions.seek(2);
    // Lengths match (3 and 3), so assign copies into the existing element nodes. Unlike the copy
    // constructor, it also copies tick_count, first_cycle, in_else, condition_result and the
    // cursor.
    target->assign(*source);
    EXPECT_EQ(print(*target), print(*source));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(target->child_actions.get(i), elements[i]);
    EXPECT_EQ(target->child_actions.current(), elements[2]);
    EXPECT_EQ(target->tick_count, 4);
    EXPECT_FALSE(target->first_cycle);
    EXPECT_TRUE(target->in_else);
    EXPECT_TRUE(target->condition_result);
    // The source's cursor is not moved by the walk.
    EXPECT_EQ(source->child_actions.current(), source->child_actions.get(2));
}

TEST(Action, assign_replaces_lists_of_other_lengths_and_empties_unused_slots)
{
    auto target = tree<Action>("SEQ ( NONE , NONE , NONE )");
    auto source = tree<Action>("SEQ ( TERMINATE , STOP_MUSIC )");
    target->assign(*source);
    EXPECT_EQ(print(*target), "SEQ ( TERMINATE , STOP_MUSIC )");
    // Three children against two, so the list is rebuilt with new nodes. These are not shared with
    // the source.
    EXPECT_NE(target->child_actions.get(0), source->child_actions.get(0));

    auto move = tree<Action>("MOVE ( INTEGER 1 , INTEGER 2 )");
    move->assign(*tree<Action>("STATE ( INTEGER 7 )"));
    EXPECT_EQ(print(*move), "STATE ( INTEGER 7 )");
    // MOVE has two operands and STATE has one, so the unused second slot is emptied to null.
    EXPECT_EQ(move->operands[1], nullptr);

    auto cases = tree<Action>("CASE ( INTEGER 0 ) { INTEGER 1 NONE }");
    Value* kept = cases->case_values.get(0);
    cases->assign(*tree<Action>("CASE ( INTEGER 5 ) { INTEGER 6 TERMINATE }"));
    // Both CASE lists hold one value, so the value node is kept and only its contents change.
    EXPECT_EQ(cases->case_values.get(0), kept);
    EXPECT_EQ(print(*cases), "CASE ( INTEGER 5 ) { INTEGER 6 TERMINATE }");
}

TEST(Action, assign_leaves_done_flags_alone)
{
    auto target = tree<Action>("PARALLEL ( NONE , NONE )");
    target->reset();
    target->assign(*tree<Action>("PARALLEL ( NONE , NONE , NONE )"));
    // The source has three children, but assign does not touch done_flags, so the target keeps the
    // two flags from its reset.
    EXPECT_EQ(target->done_flags.length(), 2);
}

TEST(Action, simplify_cleans_up_after_an_edit)
{
    const struct {
        const char* text;
        // Each index steps one level down from the root, so {1, 0} marks the first child of the
        // second child.
        std::vector<int> deleted;  // path of sub-action indexes to mark; empty: none
        const char* simplified;
    } cases[] = {
        {"SEQ ( STOP_MUSIC , TERMINATE )", {1}, "STOP_MUSIC"},
        {"SEQ ( SEQ ( NONE , TERMINATE ) , STOP_MUSIC )", {}, "SEQ ( NONE , TERMINATE , STOP_MUSIC )"},
        {"SEQ ( PARALLEL ( NONE , TERMINATE ) , STOP_MUSIC )", {},
         "SEQ ( PARALLEL ( NONE , TERMINATE ) , STOP_MUSIC )"},
        {"PARALLEL ( PARALLEL ( NONE ) , TERMINATE )", {}, "PARALLEL ( NONE , TERMINATE )"},
        {"IF ( TRUE ) TERMINATE ELSE STOP_MUSIC", {0}, "IF ( TRUE ) NONE ELSE STOP_MUSIC"},
        {"SEQ (  )", {}, "SEQ (  )"},
        {"SEQ ( TERMINATE )", {0}, "SEQ (  )"},
        {"SEQ ( SEQ ( SEQ ( NONE , TERMINATE ) ) , STOP_MUSIC )", {}, "SEQ ( NONE , TERMINATE , STOP_MUSIC )"},
        {"IF ( AND ( AND ( TRUE , FALSE ) ) ) NONE ELSE NONE", {}, "IF ( AND ( TRUE , FALSE ) ) NONE ELSE NONE"},
        {"WHILE ( NOT ( NOT ( TRUE ) ) ) { SEQ ( NONE ) }", {}, "WHILE ( TRUE ) { NONE }"},
        {"GET_CHILD ( INTEGER 1 , NOT ( NOT ( TRUE ) ) )", {}, "GET_CHILD ( INTEGER 1 , NOT ( NOT ( TRUE ) ) )"},
        {"CASE ( INTEGER 1 ) { INTEGER 1 SEQ ( SEQ ( NONE ) , NONE ) }", {},
         "CASE ( INTEGER 1 ) { INTEGER 1 SEQ ( NONE , NONE ) }"},
        {"SEQ ( PAUSE ( INTEGER 1 ) , SEQ ( TERMINATE , NONE ) )", {1, 0}, "SEQ ( PAUSE ( INTEGER 1 ) , NONE )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto action = tree<Action>(c.text);
        Action* mark = action.get();
        for (int index : c.deleted) mark = mark->child_actions.get(index);
        // Marking only sets the kind, leaving simplify to do all removal.
        if (!c.deleted.empty()) mark->kind = ActionKind::DELETED;
        action->simplify();
        EXPECT_EQ(print(*action), c.simplified);
    }
}

TEST(Action, simplify_turns_a_deleted_root_into_none)
{
    auto root = tree<Action>("PAUSE ( INTEGER 5 )");
    // The root has no parent to be removed from, so simplify turns it into NONE.
    root->kind = ActionKind::DELETED;
    root->simplify();
    EXPECT_EQ(root->kind, ActionKind::NONE);
}

TEST(Action, simplify_keeps_the_editor_mark_where_it_does_not_reach)
{
    auto action = tree<Action>("TERMINATE_CHILD ( INTEGER 1 , TRUE )");
    action->condition->kind = ConditionKind::DELETED;
    action->simplify();
    // simplify does not reach the condition of TERMINATE_CHILD, so the DELETED mark stays.
    EXPECT_EQ(action->condition->kind, ConditionKind::DELETED);
}

TEST(Action, uses_sample_searches_the_whole_tree)
{
    Game game;
    Sample* boom = test::add_sample(game, "boom");
    test::add_sample(game, "other");
    const struct {
        std::string text;
        bool uses;
    } cases[] = {
        {"SETPLAYERKEYBOARD ( INTEGER 0 , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 , "
         "INTEGER 6 , INTEGER 7 , SAMPLE \"boom\" )",
         true},
        {"SET VARIABLE 0 v = NEW_VIEWPORT ( INTEGER 0 , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , "
         "SAMPLE \"boom\" )",
         true},
        {"CASE ( INTEGER 0 ) { INTEGER 1 NONE , SAMPLE \"boom\" NONE }", true},
        {"GET_CHILD ( STRING \"x\" , TEST SAMPLE \"boom\" = INTEGER 0 )", true},
        {"SET VARIABLE 0 n = COUNT ( STRING \"x\" , INTEGER 5 , TEST SAMPLE \"boom\" = INTEGER 0 )", true},
        {"SEQ ( NONE , IF ( TRUE ) NONE ELSE PLAY_SAMPLE ( SAMPLE \"boom\" , INTEGER 1 ) )", true},
        {"PLAY_SAMPLE ( SAMPLE \"other\" , INTEGER 1 )", false},
        {"PLAY_SAMPLE ( STRING \"boom\" , INTEGER 1 )", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tree<Action>(c.text, &game)->uses_sample(boom), c.uses);
    }
}

}  // namespace
}  // namespace qrv2
