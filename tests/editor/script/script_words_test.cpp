/*
 * Tests the seventeen numbered word lists that the script editor offers as command menus. They
 * cover which list a node gets in each context, object kind and interface, and how apply_word
 * rewrites a node for each word. The apply helper finds a word's 1-based option by its text and
 * applies it with NoPrompts, and check_effects parses a tree, applies one word and compares the
 * printed result. Some words keep the operands, children or condition pointers they find, while
 * others rebuild defaults or change only the kind. A final fixture opens the real left-click menu
 * to count its rows and check that the longest one fits an 800 by 600 screen.
 */
#include "editor/script/script_words.h"

#include "editor/script/ValueDialogs.h"
#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/NumberDialog.h"
#include "model/records/ObjectType.h"
#include "tests/editor/script/script_editor_fixture.h"

#include <cstring>

namespace qrv2::test {
namespace {

// Returns the word's option number. It is 1-based, so the first word in list.words is option 1,
// and a missing word records a failure and yields 0.
int option_of(const WordList& list, const char* word)
{
    for (size_t i = 0; i < list.words.size(); ++i)
        if (std::strcmp(list.words[i], word) == 0) return int(i) + 1;
    // ADD_FAILURE records a non-fatal failure, so the test goes on and the caller receives option
    // 0.
    ADD_FAILURE() << "no word \"" << word << "\" in list " << list.number;
    return 0;
}

// Kind and interface default to a standard object and no interface. Only the context is needed for
// most rows.
WordPlace place_of(ScriptContext context, ObjectKind kind = ObjectKind::STANDARD,
                   const Interface* interface = nullptr)
{
    WordPlace place;
    place.context = context;
    place.object_kind = kind;
    place.interface = interface;
    return place;
}

// Applies a word by its text, without a menu and without prompts.
void apply(ScriptNode node, const char* word, const WordPlace& place)
{
    // NoPrompts is passed so words that would ask the user something can be applied in a test
    // without dialogs.
    NoPrompts prompts;
    // apply_word must report success, so a word that does not apply in this place fails the
    // expectation.
    EXPECT_TRUE(apply_word(node, option_of(word_list(node, place), word), place, prompts));
}

TEST(ScriptWords, the_seventeen_lists_have_their_lengths_and_shared_places)
{
    // Entry n-1 is the expected length of list n. For example, list 11 has 42 words and list 13
    // has 39.
    const size_t lengths[] = {28, 26, 21, 24, 26, 27, 17, 19, 15, 17, 42, 42, 39, 24, 31, 18, 28};
    for (int n = 1; n <= 17; ++n) {
        SCOPED_TRACE(n);
        const WordList& list = word_list(n);
        EXPECT_EQ(list.number, n);
        EXPECT_EQ(list.words.size(), lengths[n - 1]);
        std::string text;
        for (const char* word : list.words) text += std::string(word) + "\n";
        // The menu text must be each word followed by a newline, in list order, with nothing else.
        EXPECT_EQ(list.menu_text, text);
    }
    // A list that extends another keeps its words on the same options.
    const std::pair<int, int> extensions[] = {{2, 1}, {7, 8}, {9, 10}, {13, 11}, {13, 12}, {14, 15}};
    for (auto [base, longer] : extensions) {
        SCOPED_TRACE(std::to_string(base) + " in " + std::to_string(longer));
        const auto& shorter = word_list(base).words;
        const auto& words = word_list(longer).words;
        for (size_t i = 0; i < shorter.size(); ++i) EXPECT_STREQ(words[i], shorter[i]);
    }
    struct Spot {
        int list, option;
        const char* word;
    };
    // Option numbers are 1-based, as in option_of. The lookup below subtracts one to index the
    // words vector.
    const Spot spots[] = {
        {1, 27, "get_focusing"}, {1, 28, "get_nfocusing"}, {2, 26, "distance"},
        {3, 11, "concatenate"},  {5, 21, "new_viewport"},  {5, 26, "new_player"},
        {6, 15, "eq"},           {8, 18, "loadgame"},      {10, 17, "savegame"},
        {11, 40, "add_focusing"}, {12, 40, "menu_addoption"}, {12, 42, "menu_substoption"},
        {13, 39, "random_case"}, {15, 25, "getplayer"},    {16, 15, "play_music"},
        {17, 18, "add_player"},  {17, 22, "terminate"},
    };
    for (const Spot& spot : spots)
        EXPECT_STREQ(word_list(spot.list).words[size_t(spot.option - 1)], spot.word)
            << "list " << spot.list << " option " << spot.option;
}

TEST(ScriptWords, the_list_follows_node_context_object_kind_and_interface)
{
    Action action;
    Condition condition;
    Value value;
    // The pointer is never read through; it only makes the interface pointer non-null.
    const Interface* some = reinterpret_cast<const Interface*>(&value);  // only tested for null
    using C = ScriptContext;
    using K = ObjectKind;
    struct Row {
        ScriptNode node;
        WordPlace place;
        int list;
    };
    // Value nodes map to lists 1 to 5, conditions to 6 to 10, and actions to 11 to 17. Object rows
    // split by kind, and room rows split by whether an interface is set.
    const Row rows[] = {
        {node_of(&value), place_of(C::OBJECT, K::GWINDOW), 1},
        {node_of(&value), place_of(C::OBJECT, K::MENU), 2},
        {node_of(&value), place_of(C::ROOM), 3},
        {node_of(&value), place_of(C::MAP), 3},
        {node_of(&value), place_of(C::GAME), 3},
        {node_of(&value), place_of(C::INTERFACE, K::STANDARD, some), 4},
        {node_of(&value), place_of(C::APPLICATION), 5},
        {node_of(&condition), place_of(C::OBJECT, K::GWINDOW), 6},
        {node_of(&condition), place_of(C::ROOM, K::STANDARD, some), 7},
        {node_of(&condition), place_of(C::INTERFACE, K::STANDARD, some), 8},
        {node_of(&condition), place_of(C::MAP), 9},
        {node_of(&condition), place_of(C::GAME), 9},
        {node_of(&condition), place_of(C::APPLICATION), 10},
        {node_of(&action), place_of(C::OBJECT, K::GWINDOW), 11},
        {node_of(&action), place_of(C::OBJECT, K::MENU), 12},
        {node_of(&action), place_of(C::OBJECT, K::CHARACTER), 13},
        {node_of(&action), place_of(C::OBJECT, K::TEXT), 13},
        {node_of(&action), place_of(C::ROOM), 14},
        {node_of(&action), place_of(C::INTERFACE), 14},
        {node_of(&action), place_of(C::ROOM, K::STANDARD, some), 15},
        {node_of(&action), place_of(C::INTERFACE, K::STANDARD, some), 15},
        {node_of(&action), place_of(C::MAP), 16},
        {node_of(&action), place_of(C::GAME), 16},
        {node_of(&action), place_of(C::APPLICATION), 17},
    };
    // Only the chosen list's number is compared; its contents are covered by the length and prefix
    // test.
    for (const Row& row : rows) EXPECT_EQ(word_list(row.node, row.place).number, row.list);
}

// Words applied straight to a node read from its text form, compared
// through the text form again.
template <class Node>
struct Effect {
    // Label for SCOPED_TRACE, so a failing entry can be told apart from the rest.
    const char* name;
    const char* before;
    const char* word;
    WordPlace place;
    const char* after;
};

// Node cannot be deduced from a braced list, so callers name it, as in check_effects<Value>.
template <class Node>
void check_effects(std::initializer_list<Effect<Node>> effects)
{
    for (const Effect<Node>& e : effects) {
        SCOPED_TRACE(e.name);
        // Each effect parses its own tree, so entries are independent of one another.
        auto node = tree<Node>(e.before);
        apply(node_of(node.get()), e.word, e.place);
        EXPECT_EQ(print(*node), e.after);
    }
}

// A word keeps the operands it finds only in some contexts and for some kinds. Otherwise it builds
// its default operands, such as INTEGER 0 or a fixed STRING.
TEST(ScriptWords, value_words_set_kinds_and_make_their_defaults)
{
    using C = ScriptContext;
    const WordPlace object = place_of(C::OBJECT);
    check_effects<Value>({
        {"+ keeps an arithmetic pair in objects", "SUB ( INTEGER 1 , INTEGER 2 )", "+", object,
         "ADD ( INTEGER 1 , INTEGER 2 )"},
        {"+ never keeps elsewhere", "SUB ( INTEGER 1 , INTEGER 2 )", "+", place_of(C::ROOM),
         "ADD ( INTEGER 0 , INTEGER 0 )"},
        {"/ on a non-arithmetic value", "CONCATENATE ( STRING \"a\" , STRING \"b\" )", "/",
         object, "DIV ( INTEGER 0 , INTEGER 0 )"},
        {"random makes its range again", "RANDOM ( INTEGER 5 , INTEGER 9 )", "random", object,
         "RANDOM ( INTEGER 0 , INTEGER 1 )"},
        {"count keeps its condition", "COUNT ( STRING \"a\" , STRING \"b\" , INVINCIBLE )",
         "count", object, "COUNT ( STRING \"none\" , STRING \"room\" , INVINCIBLE )"},
        {"countchildren", "INTEGER 3", "countchildren", object,
         "COUNTCHILDREN ( STRING \"none\" , FALSE )"},
        {"make_variable", "INTEGER 3", "make_variable", object,
         "MAKE_VARIABLE ( STRING \"none\" , STRING \"object\" )"},
        {"keypress_name", "INTEGER 3", "keypress_name", object, "KEYPRESS_NAME ( INTEGER 0 )"},
        {"atoi", "INTEGER 3", "atoi", object, "ATOI ( STRING \"0\" )"},
        {"distance", "INTEGER 3", "distance", object, "DISTANCE ( INTEGER 0 , STRING \"xy\" )"},
        {".", "INTEGER 3", ".", object, "DOT ( INTEGER 0 , INTEGER 0 )"},
        {"get_nfocusing", "INTEGER 3", "get_nfocusing", place_of(C::OBJECT, ObjectKind::GWINDOW),
         "GET_NFOCUSING"},
        {"new_viewport", "INTEGER 3", "new_viewport", place_of(C::APPLICATION),
         "NEW_VIEWPORT ( INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 100 , STRING "
         "\"interface\" )"},
        {"new_player", "INTEGER 3", "new_player", place_of(C::APPLICATION),
         "NEW_PLAYER ( STRING \"player\" , INTEGER 0 , INTEGER 0 , STRING \"map\" )"},
        {"integer drops the text and the operands", "STRING \"abc\"", "integer", object,
         "INTEGER 0"},
        {"key keeps the number as the code", "INTEGER 65", "key", object, "KEY 65"},
        {"string without a text starts empty", "INTEGER 65", "string", object, "STRING \"\""},
    });
}

// The tests below compare pointers, not just text, to tell kept subtrees from rebuilt ones.
TEST(ScriptWords, value_words_keep_or_drop_the_trees_below)
{
    auto sum = tree<Value>("SUB ( INTEGER 1 , VARIABLE 3 lives )");
    Value* left = sum->operands[0];
    Value* right = sum->operands[1];
    // Changing SUB to MUL keeps both operand objects in the same slots.
    apply(node_of(sum.get()), "*", place_of(ScriptContext::OBJECT));
    EXPECT_EQ(sum->operands[0], left);
    EXPECT_EQ(sum->operands[1], right);
    // A word without operands changes only the kind. The old operands stay in place but no longer
    // print.
    apply(node_of(sum.get()), "getnplayers", place_of(ScriptContext::OBJECT));
    EXPECT_EQ(sum->operands[0], left);  // only the kind changes
    EXPECT_EQ(print(*sum), "GETNPLAYERS");

    // count gives a value without a condition a false one; one it has stays.
    auto plain = tree<Value>("INTEGER 4");
    // A value without a condition gets a new FALSE condition from count.
    apply(node_of(plain.get()), "count", place_of(ScriptContext::GAME));
    ASSERT_NE(plain->condition, nullptr);
    EXPECT_EQ(plain->condition->kind, ConditionKind::FALSE);
    auto counted = tree<Value>("COUNTCHILDREN ( STRING \"a\" , INLADDER )");
    Condition* kept = counted->condition;
    // A value that already has a condition keeps the same condition object under count.
    apply(node_of(counted.get()), "count", place_of(ScriptContext::GAME));
    EXPECT_EQ(counted->condition, kept);
}

// Words within a family keep their operands and children, while words from another family rebuild
// defaults. For example, AND and OR swap freely, and gr keeps a TEST's operands.
TEST(ScriptWords, condition_words_keep_within_their_families)
{
    using C = ScriptContext;
    const WordPlace object = place_of(C::OBJECT);
    check_effects<Condition>({
        {"and on an OR keeps", "OR ( TRUE , INLADDER , INVINCIBLE , FALSE , TRUE )", "and", object,
         "AND ( TRUE , INLADDER , INVINCIBLE , FALSE , TRUE )"},
        {"and on a NOT makes two", "NOT ( INLADDER )", "and", object, "AND ( FALSE , FALSE )"},
        {"not on a NOT makes one", "NOT ( AND ( TRUE , INLADDER ) )", "not", object,
         "NOT ( FALSE )"},
        {"gr keeps a comparison", "TEST INTEGER 1 = INTEGER 2", "gr", object,
         "TEST INTEGER 1 > INTEGER 2"},
        {"eq on a COLLISION", "COLLISION ( INTEGER 4 , INTEGER 5 )", "eq", object,
         "TEST INTEGER 0 = INTEGER 0"},
        {"h_collision keeps", "COLLISION ( INTEGER 4 , INTEGER 5 )", "h_collision", object,
         "H_COLLISION ( INTEGER 4 , INTEGER 5 )"},
        {"inside_room does not", "COLLISION ( INTEGER 4 , INTEGER 5 )", "inside_room", object,
         "INSIDE_ROOM ( INTEGER 0 , INTEGER 0 )"},
        {"h_collision_with_object keeps all",
         "COLLISION_WITH_OBJECT ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INLADDER )",
         "h_collision_with_object", object,
         "H_COLLISION_WITH_OBJECT ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INLADDER )"},
        {"sense_specific_object resets",
         "SENSE_OBJECT ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INLADDER )",
         "sense_specific_object", object,
         "SENSE_SPECIFIC_OBJECT ( STRING \"none\" , INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 "
         ", FALSE )"},
        {"timmer resets", "TIMMER ( INTEGER 50 )", "timmer", object, "TIMMER ( INTEGER 0 )"},
        {"keypress gives an integer", "INLADDER", "keypress", place_of(C::GAME),
         "KEYPRESS ( INTEGER 0 )"},
        {"keypressed keeps keypress", "KEYPRESS ( KEY 13 )", "keypressed", place_of(C::GAME),
         "KEYPRESSED ( KEY 13 )"},
        {"loadgame", "TRUE", "loadgame", place_of(C::INTERFACE),
         "LOADGAME ( STRING \"savegame.sav\" )"},
        {"savegame", "TRUE", "savegame", place_of(C::APPLICATION),
         "SAVEGAME ( STRING \"savegame.sav\" )"},
        {"valid_object", "VALID_OBJECT ( INTEGER 9 )", "valid_object", place_of(C::ROOM),
         "VALID_OBJECT ( INTEGER 0 )"},
    });

    // "eq" on a SENSE_OBJECT leaves its later operands and trailing
    // condition in place, unseen.
    auto sense = tree<Condition>(
        "SENSE_OBJECT ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INLADDER )");
    // These pointers are saved so the next checks can show that eq left the slots beyond a TEST's
    // two operands untouched.
    Value* third = sense->operands[2];
    Condition* trailing = sense->child_conditions.get(0);
    // eq turns the SENSE_OBJECT into a TEST, whose print shows only two operands.
    apply(node_of(sense.get()), "eq", place_of(C::OBJECT));
    EXPECT_EQ(sense->operands[2], third);
    EXPECT_EQ(sense->child_conditions.get(0), trailing);
}

// Object-script action words, including the kind-specific options of game window and menu objects.
TEST(ScriptWords, action_words_of_object_scripts)
{
    using C = ScriptContext;
    const WordPlace object = place_of(C::OBJECT);
    // Loop words keep the condition and body when moving between WHILE, DO and WHILE_ELSE, but
    // start afresh on a WHILE_ELSE source. The create words keep shared leading operands and fill
    // the rest with INTEGER 0.
    check_effects<Action>({
        {"seq on a PARALLEL keeps",
         "PARALLEL ( TERMINATE , NONE , LEAVELADDER , GET_ROOT , GET_PARENT )", "seq", object,
         "SEQ ( TERMINATE , NONE , LEAVELADDER , GET_ROOT , GET_PARENT )"},
        {"seq on an IF makes two", "IF ( TRUE ) TERMINATE ELSE TERMINATE", "seq", object,
         "SEQ ( NONE , NONE )"},
        {"if on an IF starts afresh", "IF ( INLADDER ) TERMINATE ELSE TERMINATE", "if", object,
         "IF ( TRUE ) NONE ELSE NONE"},
        {"while_else on a WHILE adds the ELSE branch", "WHILE ( INLADDER ) { TERMINATE }",
         "while_else", object, "WHILE_ELSE ( INLADDER ) { TERMINATE } ELSE { NONE }"},
        {"while_else on a DO", "DO { TERMINATE } WHILE ( INLADDER )", "while_else", object,
         "WHILE_ELSE ( INLADDER ) { TERMINATE } ELSE { NONE }"},
        {"while_else on a WHILE_ELSE starts afresh",
         "WHILE_ELSE ( INLADDER ) { TERMINATE } ELSE { TERMINATE }", "while_else", object,
         "WHILE_ELSE ( TRUE ) { NONE } ELSE { NONE }"},
        {"do keeps a WHILE", "WHILE ( INLADDER ) { TERMINATE }", "do", object,
         "DO { TERMINATE } WHILE ( INLADDER )"},
        {"while on a WHILE_ELSE starts afresh",
         "WHILE_ELSE ( INLADDER ) { TERMINATE } ELSE { TERMINATE }", "while", object,
         "WHILE ( TRUE ) { NONE }"},
        {"pause makes its count again", "PAUSE ( INTEGER 9 )", "pause", object,
         "PAUSE ( INTEGER 0 )"},
        {"createchild on a CREATEOBJECT",
         "CREATEOBJECT ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 3 )", "createchild",
         object,
         "CREATECHILD ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 0 , INTEGER 0 , INTEGER 0 )"},
        {"creategluedchild keeps a CREATECHILD",
         "CREATECHILD ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 )",
         "creategluedchild", object,
         "CREATEGLUEDCHILD ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , "
         "INTEGER 5 )"},
        {"createobject on a CREATECHILD",
         "CREATECHILD ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 )",
         "createobject", object, "CREATEOBJECT ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 0 )"},
        {"createobject on a MOVE", "MOVE ( INTEGER 1 , INTEGER 2 )", "createobject", object,
         "CREATEOBJECT ( STRING \"none\" , INTEGER 0 , INTEGER 0 , INTEGER 0 )"},
        {"dm_color2 keeps DM_COLOR1",
         "DM_COLOR1 ( INTEGER 255 , INTEGER 255 , INTEGER 255 , INTEGER -1 )", "dm_color2",
         object, "DM_COLOR2 ( INTEGER 255 , INTEGER 255 , INTEGER 255 , INTEGER -1 )"},
        {"dm_color1 on a DM_MODE", "DM_MODE ( STRING \"normal\" , INTEGER 100 )", "dm_color1",
         object, "DM_COLOR1 ( INTEGER 255 , INTEGER 255 , INTEGER 255 , INTEGER -1 )"},
        {"dm_color2 fresh", "NONE", "dm_color2", object,
         "DM_COLOR2 ( INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER -1 )"},
        {"dm_blink", "NONE", "dm_blink", object,
         "DM_BLINK ( INTEGER 0 , INTEGER 100 , INTEGER 1 )"},
        {"changemap on a MOVE", "MOVE ( INTEGER 1 , INTEGER 2 )", "changemap", object,
         "CHANGEMAP ( STRING \"mapname\" , INTEGER 0 , INTEGER 0 )"},
        {"setplayername on a SET", "SET INTEGER 1 = INTEGER 2", "setplayername", object,
         "SETPLAYERNAME ( INTEGER 0 , STRING \"none\" )"},
        {"case starts afresh", "CASE ( INTEGER 4 ) { INTEGER 7 TERMINATE }", "case", object,
         "CASE ( INTEGER 0 ) { INTEGER 0 NONE , INTEGER 1 NONE }"},
        {"random_case", "TERMINATE", "random_case", object,
         "RANDOM_CASE { INTEGER 1 NONE , INTEGER 1 NONE }"},
        {"get_child", "TERMINATE", "get_child", object, "GET_CHILD ( INTEGER 0 , TRUE )"},
        {"play_sample_pan", "TERMINATE", "play_sample_pan", object,
         "PLAY_SAMPLE_PAN ( STRING \"noname\" , INTEGER 100 , INTEGER 0 )"},
        {"add_focusing in a game window", "TERMINATE", "add_focusing",
         place_of(C::OBJECT, ObjectKind::GWINDOW), "ADD_FOCUSING ( INTEGER 0 )"},
        {"menu_substoption in a menu", "TERMINATE", "menu_substoption",
         place_of(C::OBJECT, ObjectKind::MENU), "MENU_SUBSTOPTION ( INTEGER 0 , INTEGER 0 )"},
    });

    // Option 40 follows the object type's kind.
    Action gwindow, menu;
    NoPrompts prompts;
    // Option 40 exists only in the 42-word lists. It is add_focusing in list 11 for game windows
    // and menu_addoption in list 12 for menus.
    apply_word(node_of(&gwindow), 40, place_of(C::OBJECT, ObjectKind::GWINDOW), prompts);
    apply_word(node_of(&menu), 40, place_of(C::OBJECT, ObjectKind::MENU), prompts);
    EXPECT_EQ(gwindow.kind, ActionKind::ADD_FOCUSING);
    EXPECT_EQ(menu.kind, ActionKind::MENU_ADDOPTION);
    // For an object of standard kind, option 40 is refused, and apply_word returns false.
    EXPECT_FALSE(apply_word(node_of(&gwindow), 40, place_of(C::OBJECT), prompts));
}

TEST(ScriptWords, action_words_keep_the_trees_they_name)
{
    const WordPlace object = place_of(ScriptContext::OBJECT);
    // Each block saves pointers before applying a word, then compares them after to tell kept
    // subtrees from rebuilt ones.
    auto loop = tree<Action>("WHILE ( INLADDER ) { TERMINATE }");
    Condition* condition = loop->condition;
    Action* body = child(loop.get(), 0);
    // while_else keeps both the WHILE's condition object and its body action.
    apply(node_of(loop.get()), "while_else", object);
    EXPECT_EQ(loop->condition, condition);
    EXPECT_EQ(child(loop.get(), 0), body);

    auto choice = tree<Action>("IF ( INLADDER ) TERMINATE ELSE TERMINATE");
    condition = choice->condition;
    apply(node_of(choice.get()), "if", object);
    // The IF's condition keeps its identity, but its kind is reset to TRUE.
    EXPECT_EQ(choice->condition, condition);  // only its kind is reset
    EXPECT_EQ(condition->kind, ConditionKind::TRUE);

    auto made = tree<Action>(
        "CREATECHILD ( STRING \"a\" , INTEGER 1 , INTEGER 2 , INTEGER 3 , INTEGER 4 , INTEGER 5 )");
    Value* name = made->operands[0];
    Value* fifth = made->operands[4];
    apply(node_of(made.get()), "createobject", object);
    // createobject keeps the name operand. The fifth operand of the former CREATECHILD stays in
    // its slot, though it no longer prints.
    EXPECT_EQ(made->operands[0], name);
    EXPECT_EQ(made->operands[4], fifth);  // unused now, left in place

    auto seq = tree<Action>("SEQ ( TERMINATE , LEAVELADDER )");
    Action* first = child(seq.get(), 0);
    // menu_addoption leaves the child list in place, and the print shows only its one operand.
    apply(node_of(seq.get()), "menu_addoption", place_of(ScriptContext::OBJECT, ObjectKind::MENU));
    EXPECT_EQ(child(seq.get(), 0), first);
    EXPECT_EQ(print(*seq), "MENU_ADDOPTION ( INTEGER 0 )");

    auto weights = tree<Action>("CASE ( INTEGER 4 ) { INTEGER 7 TERMINATE }");
    Value* compared = weights->operands[0];
    // random_case keeps the compared value in its operand slot.
    apply(node_of(weights.get()), "random_case", object);
    EXPECT_EQ(weights->operands[0], compared);
}

TEST(ScriptWords, action_words_of_the_other_contexts)
{
    using C = ScriptContext;
    int some_interface = 0;
    // Like the earlier pointer, this one is only tested for null and never read through.
    const Interface* hud = reinterpret_cast<const Interface*>(&some_interface);
    // In these contexts most words rebuild their operands with defaults. In the application list,
    // add_player leaves the action as it was.
    check_effects<Action>({
        {"play_music makes its operands every time",
         "PLAY_MUSIC ( STRING \"a\" , INTEGER 5 , INTEGER 6 )", "play_music", place_of(C::MAP),
         "PLAY_MUSIC ( STRING \"noname\" , INTEGER 100 , INTEGER 0 )"},
        {"setplayerkeyboard", "NONE", "setplayerkeyboard", place_of(C::ROOM, ObjectKind::STANDARD, hud),
         "SETPLAYERKEYBOARD ( INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER "
         "0 , INTEGER 0 , INTEGER 0 , INTEGER 0 )"},
        {"gamemode", "SET INTEGER 1 = INTEGER 2", "gamemode", place_of(C::APPLICATION),
         "GAMEMODE ( INTEGER 0 , STRING \"default.rpl\" )"},
        {"delete_viewport", "NONE", "delete_viewport", place_of(C::APPLICATION),
         "DELETE_VIEWPORT ( INTEGER 0 )"},
        {"add_player changes nothing", "PAUSE ( INTEGER 3 )", "add_player",
         place_of(C::APPLICATION), "PAUSE ( INTEGER 3 )"},
        {"newvariable in a game script", "NONE", "newvariable", place_of(C::GAME),
         "NEWVARIABLE ( STRING \"noname\" )"},
    });

    // stop_music and terminate change only the kind; a later word decides
    // from the kind they left.
    auto music = tree<Action>("PLAY_MUSIC ( STRING \"a\" , INTEGER 5 , INTEGER 6 )");
    Value* list = music->operands[0];
    // stop_music changes only the kind, and the old operand objects remain in their slots.
    apply(node_of(music.get()), "stop_music", place_of(C::GAME));
    EXPECT_EQ(music->operands[0], list);
    EXPECT_EQ(print(*music), "STOP_MUSIC");

    auto seq = tree<Action>("SEQ ( TERMINATE , LEAVELADDER )");
    // terminate changes only the kind, so the two children stay attached.
    apply(node_of(seq.get()), "terminate", place_of(C::APPLICATION));
    EXPECT_EQ(seq->child_actions.length(), 2);
    // seq decides from TERMINATE, the kind now in place, not from the old SEQ. It builds a fresh
    // pair of NONE children instead of keeping the old ones.
    apply(node_of(seq.get()), "seq", place_of(C::APPLICATION));
    EXPECT_EQ(print(*seq), "SEQ ( NONE , NONE )");
}

}  // namespace
}  // namespace qrv2::test

namespace qrv2::test {
namespace {

// Uses the script editor fixture to open the real left-click command menu.
class CommandMenuTest : public ScriptEditorTest {};

TEST_F(CommandMenuTest, a_left_click_offers_the_list_of_its_place_and_cancel_changes_nothing)
{
    using C = ScriptContext;
    using K = ObjectKind;
    struct Row {
        const char* name;
        C context;
        K kind;
        bool interface;
        size_t value_words, condition_words, action_words;
    };
    // Counts are the word list lengths for each place. For example, a game window object gets 28
    // value, 27 condition and 42 action words.
    const Row rows[] = {
        {"game window object", C::OBJECT, K::GWINDOW, false, 28, 27, 42},
        {"menu object", C::OBJECT, K::MENU, false, 26, 27, 42},
        {"character object", C::OBJECT, K::CHARACTER, false, 26, 27, 39},
        {"room without an interface", C::ROOM, K::STANDARD, false, 21, 17, 24},
        {"room with an interface", C::ROOM, K::STANDARD, true, 21, 17, 31},
        {"map", C::MAP, K::STANDARD, false, 21, 15, 18},
        {"game", C::GAME, K::STANDARD, true, 21, 15, 18},
        {"interface", C::INTERFACE, K::STANDARD, true, 24, 19, 31},
        {"application", C::APPLICATION, K::STANDARD, false, 26, 17, 28},
    };
    const char* text = "IF ( TEST INTEGER 1 = INTEGER 2 ) NONE ELSE NONE";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture's object type and interface view are set for each row before the script is
        // shown, since they choose the list.
        type->kind = row.kind;
        app->object_view.object_type = type;
        app->interface_view.interface = row.interface ? ui : nullptr;
        auto script = tree<Action>(text);
        show(script.get(), row.context);
        // One click on each node class: the TEST's left operand, the TEST itself and the IF
        // action.
        const std::pair<ScriptNode, size_t> clicks[] = {
            {node_of(script->condition->operands[0]), row.value_words},
            {node_of(script->condition), row.condition_words},
            {node_of(script.get()), row.action_words},
        };
        for (const auto& [node, words] : clicks) {
            hover(node);
            // The runner answers the menu with CANCEL and records each dialog it sees, with its
            // labels and rectangle.
            ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"CANCEL"})});
            press(SDL_BUTTON_LMASK);
            press(0);
            ASSERT_EQ(runner.seen.size(), 1u);
            // The menu lists every word plus one CANCEL row, so a 42-word list shows 43 labels.
            EXPECT_EQ(runner.seen[0].labels.size(), words + 1);  // and CANCEL
            EXPECT_EQ(runner.seen[0].labels.back(), "CANCEL");
        }
        // Every menu was cancelled, so the tree must print as it did before the clicks.
        EXPECT_EQ(print(*script), text);
    }
}

// The game window's action words are the longest menu, 43 rows with CANCEL:
// too long for one column on the 600 pixels of the screen. Opened from the
// top of the script, it must still show its title (which the README names)
// and CANCEL.
TEST_F(CommandMenuTest, the_longest_menu_opened_at_the_top_is_whole_on_the_screen)
{
    // A game window object gets list 11 for actions, the longest with 42 words.
    type->kind = ObjectKind::GWINDOW;
    app->object_view.object_type = type;
    auto script = tree<Action>("NONE");
    show(script.get(), ScriptContext::OBJECT);
    hover(node_of(script.get()));
    // The node must sit near the top, so a menu placed from the click point would reach above the
    // screen.
    ASSERT_LT(mouse.y, 20);
    ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"clear_focusing"})});
    press(SDL_BUTTON_LMASK);
    press(0);
    ASSERT_EQ(runner.seen.size(), 1u);
    const SDL_Rect& menu = runner.seen[0].rect;
    // All four edges must lie within the 800 by 600 screen.
    EXPECT_GE(menu.x, 0);
    EXPECT_GE(menu.y, 0) << "the title row is above the screen";
    EXPECT_LE(menu.x + menu.w, 800);
    EXPECT_LE(menu.y + menu.h, 600) << "CANCEL is below the screen";
    // Choosing the word that replaced NONE proves the menu's rows were live and matched the list.
    EXPECT_EQ(print(*script), "CLEAR_FOCUSING");
}

}  // namespace
}  // namespace qrv2::test
