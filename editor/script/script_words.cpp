/*
 * Turns the option picked in a script node's menu into an edit of that node. The menu shown is one
 * of seventeen word lists, chosen by whether the node is a value, condition or action and by the
 * script's context. apply_word maps the option to a word and finds the word's handler or row in
 * value_words, condition_words or action_words. The handler sets the new kind and rebuilds the
 * parts that kind uses: operands, condition, sub-conditions, sub-actions and case values. Some
 * handlers keep those parts when the previous kind is of the same family, and several value words
 * ask the user for input through ValuePrompts.
 */
#include "editor/script/script_words.h"

#include "editor/shell/Application.h"
#include "foundation/text.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"

#include <cassert>
#include <cstring>
#include <initializer_list>

namespace qrv2 {

namespace {

// Default nodes that words make

Value* integer(int n)
{
    // Only int_value is set; string_value below also sets the kind to STRING.
    Value* value = new Value;
    value->int_value = n;
    return value;
}

Value* string_value(const char* text)
{
    Value* value = new Value;
    value->kind = ValueKind::STRING;
    // The value holds its own copy of the text, which drop_text or replace_text later releases or
    // replaces.
    value->text = copy_text(text);
    return value;
}

// Slots are counted from 1, as the words name them.
void make_operand(Value** slots, int k, Value* made)
{
    // Slot k is index k-1, so k must lie from 1 to the number of slots. The old tree in the slot
    // is deleted before the new one is stored, e.g. make_operand(slots, 2, x) deletes slots[1] and
    // stores x there.
    delete slots[k - 1];
    slots[k - 1] = made;
}

void empty_operand(Value** slots, int k)
{
    // Nulling the slot after the delete keeps a later make_operand or empty_operand from deleting
    // the same tree twice.
    delete slots[k - 1];
    slots[k - 1] = nullptr;
}

void make_integers(Value** slots, int first, int last, int n)
{
    // When first is above last no slot is touched; condition rows use 0 and -1 for this, so index
    // -1 is never reached.
    for (int k = first; k <= last; ++k) make_operand(slots, k, integer(n));
}

void make_sub_actions(Action& action, int count)
{
    // Replaces every existing child with count default actions.
    action.child_actions.clear();
    for (int i = 0; i < count; ++i) action.child_actions.append(new Action);
}

void make_case_values(Action& action, std::initializer_list<int> numbers)
{
    // Rebuilt as integers in the given order, one per sub-action that the case words make.
    action.case_values.clear();
    for (int n : numbers) action.case_values.append(integer(n));
}

void make_sub_conditions(Condition& condition, int count)
{
    condition.child_conditions.clear();
    for (int i = 0; i < count; ++i) condition.child_conditions.append(new Condition);
}

// Changes only the kind of the existing condition and reads action.condition without a null check,
// so the action must already have one.
void reset_condition(Action& action) { action.condition->kind = ConditionKind::TRUE; }

template <class Kind>
bool is_one_of(Kind kind, std::initializer_list<Kind> family)
{
    for (Kind k : family)
        if (k == kind) return true;
    return false;
}

// Value words

using VK = ValueKind;

// The word must be spelled exactly as in the lists of make_lists, since find_word compares the
// text.
struct ValueWord {
    const char* word;
    void (*apply)(Value& value, const WordPlace& place, ValuePrompts& prompts);
};

void drop_text(Value& value)
{
    // Nulled after the free so a second drop, or a replace_text on the same field, does not see
    // freed memory.
    free_text(value.text);
    value.text = nullptr;
}

void empty_first_two(Value& value)
{
    empty_operand(value.operands, 1);
    empty_operand(value.operands, 2);
}

// The text is dropped before the prompt, so an integer value keeps no leftover string. The prompt
// receives the script context.
void word_integer(Value& value, const WordPlace& place, ValuePrompts& prompts)
{
    value.kind = VK::INTEGER;
    drop_text(value);
    prompts.number(&value.int_value, place.context);
    empty_first_two(value);
}

void word_string(Value& value, const WordPlace&, ValuePrompts& prompts)
{
    value.kind = VK::STRING;
    value.int_value = 0;
    // The prompt edits a copy of the whole text; only its own limit cuts it.
    std::string edited = value.text ? value.text : "";
    prompts.text(&edited);
    replace_text(&value.text, edited.c_str());
    empty_first_two(value);
}

// The key code is stored in int_value through the prompt.
void word_key(Value& value, const WordPlace&, ValuePrompts& prompts)
{
    value.kind = VK::KEY;
    drop_text(value);
    prompts.key(&value.int_value);
    empty_first_two(value);
}

void word_variable(Value& value, const WordPlace&, ValuePrompts& prompts)
{
    std::string name;
    int scope = 0;
    // A refused prompt returns before anything is written, so the value keeps its old kind, text
    // and operands.
    if (!prompts.variable(&name, &scope)) return;
    value.kind = VK::VARIABLE;
    value.int_value = 0;
    drop_text(value);
    replace_text(&value.variable_name, name.c_str());
    value.scope = scope;
    empty_first_two(value);
}

// The sample pointer is cleared first and then replaced by whatever the prompt returns.
void word_sample(Value& value, const WordPlace&, ValuePrompts& prompts)
{
    value.kind = VK::SAMPLE;
    value.int_value = 0;
    drop_text(value);
    value.sample_ptr = nullptr;
    value.sample_ptr = prompts.sample();
    empty_first_two(value);
}

// Both operands are rebuilt on every pick, so a RANDOM value picked again goes back to 0 and 1.
void word_random(Value& value, const WordPlace&, ValuePrompts&)
{
    value.kind = VK::RANDOM;
    make_operand(value.operands, 1, integer(0));
    make_operand(value.operands, 2, integer(1));
}

// The arithmetic family keeps its operand trees, in object scripts only.
template <VK kind>
void word_arithmetic(Value& value, const WordPlace& place, ValuePrompts&)
{
    // For example, in an object script a switch from ADD to MUL keeps both operand trees, while
    // the same switch in a room script, or a switch from INTEGER to ADD anywhere, makes them 0 and
    // 0.
    const bool keeps = place.context == ScriptContext::OBJECT &&
                       is_one_of(value.kind, {VK::ADD, VK::SUB, VK::MUL, VK::DIV});
    value.kind = kind;
    if (!keeps) make_integers(value.operands, 1, 2, 0);
}

// COUNT and COUNTCHILDREN test their condition: a value without one gets a
// false condition, one it has stays.
void ensure_condition(Value& value)
{
    if (!value.condition) value.condition = new Condition;
}

// Operand 1 becomes "none" and operand 2 "room", replacing any trees already there.
void word_count(Value& value, const WordPlace&, ValuePrompts&)
{
    value.kind = VK::COUNT;
    make_operand(value.operands, 1, string_value("none"));
    make_operand(value.operands, 2, string_value("room"));
    ensure_condition(value);
}

// Slot 2 is emptied because COUNTCHILDREN uses only one operand besides its condition.
void word_countchildren(Value& value, const WordPlace&, ValuePrompts&)
{
    value.kind = VK::COUNTCHILDREN;
    make_operand(value.operands, 1, string_value("none"));
    empty_operand(value.operands, 2);
    ensure_condition(value);
}

// Words that set the kind and make the same two string operands.
template <VK kind>
void word_two_nones(Value& value, const WordPlace&, ValuePrompts&)
{
    value.kind = kind;
    make_operand(value.operands, 1, string_value("none"));
    make_operand(value.operands, 2, string_value("none"));
}

// Operand 1 becomes "none" and operand 2 becomes "object".
void word_make_variable(Value& value, const WordPlace&, ValuePrompts&)
{
    value.kind = VK::MAKE_VARIABLE;
    make_operand(value.operands, 1, string_value("none"));
    make_operand(value.operands, 2, string_value("object"));
}

// Words without operands: the kind, and the first two slots emptied when
// the word says so.
template <VK kind, bool empties>
void word_plain(Value& value, const WordPlace&, ValuePrompts&)
{
    // Operands are left in place unless empties is set; only keypress_ascii and keypress_key set
    // it.
    value.kind = kind;
    if (empties) empty_first_two(value);
}

// Words that make integer zeros in slots 1 to count.
template <VK kind, int count>
void word_zeros(Value& value, const WordPlace&, ValuePrompts&)
{
    // Slots above count are left as they were, e.g. ITOA remakes slots 1 and 2 and ABS only slot
    // 1.
    value.kind = kind;
    make_integers(value.operands, 1, count, 0);
}

void word_keypress_name(Value& value, const WordPlace&, ValuePrompts&)
{
    // One integer operand; slot 2 is emptied so no stale second operand remains.
    value.kind = VK::KEYPRESS_NAME;
    make_operand(value.operands, 1, integer(0));
    empty_operand(value.operands, 2);
}

void word_atoi(Value& value, const WordPlace&, ValuePrompts&)
{
    // The numeric text "0" is the default operand for ATOI.
    value.kind = VK::ATOI;
    make_operand(value.operands, 1, string_value("0"));
    empty_operand(value.operands, 2);
}

void word_distance(Value& value, const WordPlace&, ValuePrompts&)
{
    // Operand 1 becomes 0 and operand 2 becomes "xy".
    value.kind = VK::DISTANCE;
    make_operand(value.operands, 1, integer(0));
    make_operand(value.operands, 2, string_value("xy"));
}

void word_new_viewport(Value& value, const WordPlace&, ValuePrompts&)
{
    // Slots 1 to 4 become 0, slot 5 becomes 100 and slot 6 becomes "interface".
    value.kind = VK::NEW_VIEWPORT;
    make_integers(value.operands, 1, 4, 0);
    make_operand(value.operands, 5, integer(100));
    make_operand(value.operands, 6, string_value("interface"));
}

void word_new_player(Value& value, const WordPlace&, ValuePrompts&)
{
    // Slot 1 becomes "player", slots 2 and 3 become 0 and slot 4 becomes "map".
    value.kind = VK::NEW_PLAYER;
    make_operand(value.operands, 1, string_value("player"));
    make_integers(value.operands, 2, 3, 0);
    make_operand(value.operands, 4, string_value("map"));
}

// Each entry's text must match a word in make_lists exactly, or find_word fails its assertion.
const ValueWord value_words[] = {
    {"integer", word_integer},
    {"string", word_string},
    {"key", word_key},
    {"variable", word_variable},
    {"random", word_random},
    {"+", word_arithmetic<VK::ADD>},
    {"-", word_arithmetic<VK::SUB>},
    {"*", word_arithmetic<VK::MUL>},
    {"/", word_arithmetic<VK::DIV>},
    {"count", word_count},
    {"countchildren", word_countchildren},
    {"concatenate", word_two_nones<VK::CONCATENATE>},
    {"remove_substring", word_two_nones<VK::REMOVE_SUBSTRING>},
    {"make_variable", word_make_variable},
    {"keypress_ascii", word_plain<VK::KEYPRESS_ASCII, true>},
    {"keypress_key", word_plain<VK::KEYPRESS_KEY, true>},
    {"keypress_name", word_keypress_name},
    {"sample", word_sample},
    {"getnplayers", word_plain<VK::GETNPLAYERS, false>},
    {"getplayername", word_zeros<VK::GETPLAYERNAME, 1>},
    {"getplayertype", word_zeros<VK::GETPLAYERTYPE, 1>},
    {"itoa", word_zeros<VK::ITOA, 2>},
    {"atoi", word_atoi},
    {".", word_zeros<VK::DOT, 2>},
    {"abs", word_zeros<VK::ABS, 1>},
    {"distance", word_distance},
    {"get_focusing", word_plain<VK::GET_FOCUSING, false>},
    {"get_nfocusing", word_plain<VK::GET_NFOCUSING, false>},
    {"new_viewport", word_new_viewport},
    {"new_player", word_new_player},
};

// Condition words: each sets its kind and, unless the previous kind is of
// its family, makes its operands and sub-conditions.

using CK = ConditionKind;

// One row drives apply_condition_word: it gives the new kind, the family that keeps parts, and the
// operands and sub-conditions made otherwise.
struct ConditionWord {
    const char* word;
    CK kind;
    CK keeps[2];                      // the family whose parts it keeps, or no_family
    int zeros_from, zeros_to;         // operand slots made integer 0 (none: 0, -1)
    const char* first_string;         // operand 1 made this string, or null
    int sub_conditions;               // false conditions made, or 0 for none
};

// A word without a family makes its parts every time.
constexpr CK no_family = CK::DELETED;

// For example, "collision_with_object" sets operand 1 to "none", operands 2 and 3 to 0 and one
// false sub-condition, unless the previous kind is COLLISION_WITH_OBJECT or
// H_COLLISION_WITH_OBJECT.
const ConditionWord condition_words[] = {
    {"true", CK::TRUE, {no_family, no_family}, 0, -1, nullptr, 0},
    {"false", CK::FALSE, {no_family, no_family}, 0, -1, nullptr, 0},
    {"not", CK::NOT, {no_family, no_family}, 0, -1, nullptr, 1},
    {"and", CK::AND, {CK::AND, CK::OR}, 0, -1, nullptr, 2},
    {"or", CK::OR, {CK::AND, CK::OR}, 0, -1, nullptr, 2},
    {"timmer", CK::TIMMER, {no_family, no_family}, 1, 1, nullptr, 0},
    {"collision", CK::COLLISION, {CK::COLLISION, CK::H_COLLISION}, 1, 2, nullptr, 0},
    {"collision_with_object", CK::COLLISION_WITH_OBJECT,
     {CK::COLLISION_WITH_OBJECT, CK::H_COLLISION_WITH_OBJECT}, 2, 3, "none", 1},
    {"inside_room", CK::INSIDE_ROOM, {CK::INSIDE_ROOM, CK::H_INSIDE_ROOM}, 1, 2, nullptr, 0},
    {"partially_inside_room", CK::PARTIALLY_INSIDE_ROOM,
     {CK::PARTIALLY_INSIDE_ROOM, CK::H_PARTIALLY_INSIDE_ROOM}, 1, 2, nullptr, 0},
    {"sense_object", CK::SENSE_OBJECT, {no_family, no_family}, 2, 5, "none", 1},
    {"sense_specific_object", CK::SENSE_SPECIFIC_OBJECT, {no_family, no_family}, 2, 5, "none", 1},
    {"keypress", CK::KEYPRESS, {CK::KEYPRESS, CK::KEYPRESSED}, 1, 1, nullptr, 0},
    {"keypressed", CK::KEYPRESSED, {CK::KEYPRESS, CK::KEYPRESSED}, 1, 1, nullptr, 0},
    {"eq", CK::TEST_EQUAL, {no_family, no_family}, 1, 2, nullptr, 0},
    {"gr", CK::TEST_GREATER, {no_family, no_family}, 1, 2, nullptr, 0},
    {"greq", CK::TEST_GREATER_EQUAL, {no_family, no_family}, 1, 2, nullptr, 0},
    {"lw", CK::TEST_LESS, {no_family, no_family}, 1, 2, nullptr, 0},
    {"lweq", CK::TEST_LESS_EQUAL, {no_family, no_family}, 1, 2, nullptr, 0},
    {"find_substring", CK::FIND_SUBSTRING, {no_family, no_family}, 1, 2, nullptr, 0},
    {"invincible", CK::INVINCIBLE, {no_family, no_family}, 0, -1, nullptr, 0},
    {"inladder", CK::INLADDER, {no_family, no_family}, 0, -1, nullptr, 0},
    {"h_collision", CK::H_COLLISION, {CK::COLLISION, CK::H_COLLISION}, 1, 2, nullptr, 0},
    {"h_collision_with_object", CK::H_COLLISION_WITH_OBJECT,
     {CK::COLLISION_WITH_OBJECT, CK::H_COLLISION_WITH_OBJECT}, 2, 3, "none", 1},
    {"h_inside_room", CK::H_INSIDE_ROOM, {CK::INSIDE_ROOM, CK::H_INSIDE_ROOM}, 1, 2, nullptr, 0},
    {"h_partially_inside_room", CK::H_PARTIALLY_INSIDE_ROOM,
     {CK::PARTIALLY_INSIDE_ROOM, CK::H_PARTIALLY_INSIDE_ROOM}, 1, 2, nullptr, 0},
    {"valid_object", CK::VALID_OBJECT, {no_family, no_family}, 1, 1, nullptr, 0},
    {"loadgame", CK::LOADGAME, {no_family, no_family}, 0, -1, "savegame.sav", 0},
    {"savegame", CK::SAVEGAME, {no_family, no_family}, 0, -1, "savegame.sav", 0},
};

// The five comparisons keep each other's operands.
bool is_comparison(CK kind)
{
    // Treats every kind numbered from TEST_EQUAL to TEST_LESS_EQUAL as a comparison, so it matches
    // the five only while they stay consecutive in ConditionKind.
    return int(kind) >= int(CK::TEST_EQUAL) && int(kind) <= int(CK::TEST_LESS_EQUAL);
}

void apply_condition_word(Condition& condition, const ConditionWord& word)
{
    // Read before the overwrite, since whether the parts are kept depends on the old kind.
    const CK previous = condition.kind;
    condition.kind = word.kind;
    // The no_family test stops a DELETED condition from matching the no_family entries of words
    // without a family, which would otherwise keep no parts at all.
    const bool in_family = previous != no_family &&
                           (previous == word.keeps[0] || previous == word.keeps[1]);
    // The kind is already set when keeps is true, e.g. OR to AND keeps both sub-conditions, and
    // "gr" after "eq" keeps both operands.
    const bool keeps = in_family || (is_comparison(word.kind) && is_comparison(previous));
    if (keeps) return;
    // The string goes to slot 1 and the zeros always start at slot 1 or 2 without covering a
    // string slot, so the order does not matter.
    if (word.first_string) make_operand(condition.operands, 1, string_value(word.first_string));
    make_integers(condition.operands, word.zeros_from, word.zeros_to, 0);
    // Sub-conditions are remade only for words that list some; the others leave existing children
    // as they are.
    if (word.sub_conditions) make_sub_conditions(condition, word.sub_conditions);
}

// Action words

using AK = ActionKind;

// The handler receives the object kind, though the handlers shown here do not read it.
struct ActionWord {
    const char* word;
    void (*apply)(Action& action, ObjectKind object_kind);
};

// Only the kind changes; operands, condition and children stay as they were.
template <AK kind>
void set_only(Action& action, ObjectKind)
{
    action.kind = kind;
}

void word_seq_or_parallel(Action& action, AK kind)
{
    // SEQ and PARALLEL keep each other's children, e.g. SEQ with five children becomes PARALLEL
    // with five; any other previous kind gets two fresh sub-actions.
    if (!is_one_of(action.kind, {AK::SEQ, AK::PARALLEL})) make_sub_actions(action, 2);
    action.kind = kind;
}

void word_seq(Action& action, ObjectKind) { word_seq_or_parallel(action, AK::SEQ); }
void word_parallel(Action& action, ObjectKind) { word_seq_or_parallel(action, AK::PARALLEL); }

void word_if(Action& action, ObjectKind)
{
    // IF always starts over: its condition becomes TRUE and it gets two new sub-actions, even when
    // it was an IF before.
    action.kind = AK::IF;
    reset_condition(action);
    make_sub_actions(action, 2);
}

void word_loop(Action& action, AK kind)
{
    // WHILE and DO keep each other's condition and body; from any other kind the condition is
    // reset and one body action is made.
    if (!is_one_of(action.kind, {AK::WHILE, AK::DO})) {
        reset_condition(action);
        make_sub_actions(action, 1);
    }
    action.kind = kind;
}

void word_while(Action& action, ObjectKind) { word_loop(action, AK::WHILE); }
void word_do(Action& action, ObjectKind) { word_loop(action, AK::DO); }

void word_while_else(Action& action, ObjectKind)
{
    // From WHILE or DO one action is appended after the kept body, giving body and ELSE branch.
    // From any other kind, WHILE_ELSE included, the condition is reset and two new sub-actions
    // replace the children.
    if (is_one_of(action.kind, {AK::WHILE, AK::DO})) {
        action.child_actions.append(new Action);
    } else {
        reset_condition(action);
        make_sub_actions(action, 2);
    }
    action.kind = AK::WHILE_ELSE;
}

// Words that make their operands every time: integer zeros in slots 1 to
// zeros, after the named strings and numbers below.
template <AK kind, int zeros>
void word_zero_operands(Action& action, ObjectKind)
{
    // For example, "set" makes slots 1 and 2 zero and "drawline" makes slots 1 to 8 zero, every
    // time the word is picked.
    action.kind = kind;
    make_integers(action.operands, 1, zeros, 0);
}

void word_one_sub_action(Action& action, AK kind)
{
    // The single child replaces all existing children.
    action.kind = kind;
    make_sub_actions(action, 1);
}

void word_atomic(Action& action, ObjectKind) { word_one_sub_action(action, AK::ATOMIC); }
void word_set_invincible(Action& action, ObjectKind)
{
    word_one_sub_action(action, AK::SET_INVINCIBLE);
}

template <AK kind>
void word_zero_and_condition(Action& action, ObjectKind)
{
    // Used by TERMINATE_CHILD and GET_CHILD: operand 1 becomes 0 and the existing condition
    // becomes TRUE.
    action.kind = kind;
    make_operand(action.operands, 1, integer(0));
    reset_condition(action);
}

bool is_create(AK kind)
{
    return is_one_of(kind, {AK::CREATEOBJECT, AK::CREATECHILD, AK::CREATEGLUEDCHILD});
}

void make_create_place(Action& action)
{
    // Slot 1 becomes "none" and slots 2 and 3 become 0.
    make_operand(action.operands, 1, string_value("none"));
    make_integers(action.operands, 2, 3, 0);
}

void word_createobject(Action& action, ObjectKind)
{
    // The three create kinds keep each other's slots 1 to 3, but slot 4 is always reset to 0 here.
    if (!is_create(action.kind)) make_create_place(action);
    make_operand(action.operands, 4, integer(0));
    action.kind = AK::CREATEOBJECT;
}

template <AK kind>
void word_create_child(Action& action, ObjectKind)
{
    if (!is_create(action.kind)) make_create_place(action);
    // Slots 4 to 6 are kept only between CREATECHILD and CREATEGLUEDCHILD; coming from
    // CREATEOBJECT, its slot 4 is replaced as well.
    if (!is_one_of(action.kind, {AK::CREATECHILD, AK::CREATEGLUEDCHILD}))
        make_integers(action.operands, 4, 6, 0);
    action.kind = kind;
}

void word_dm_mode(Action& action, ObjectKind)
{
    action.kind = AK::DM_MODE;
    make_operand(action.operands, 1, string_value("normal"));
    make_operand(action.operands, 2, integer(100));
}

void word_dm_blink(Action& action, ObjectKind)
{
    action.kind = AK::DM_BLINK;
    make_operand(action.operands, 1, integer(0));
    make_operand(action.operands, 2, integer(100));
    make_operand(action.operands, 3, integer(1));
}

template <AK kind, int colour>
void word_dm_color(Action& action, ObjectKind)
{
    // Switching between DM_COLOR1 and DM_COLOR2 keeps all four operands. From another kind,
    // dm_color1 makes 255, 255, 255, -1 and dm_color2 makes 0, 0, 0, -1.
    if (!is_one_of(action.kind, {AK::DM_COLOR1, AK::DM_COLOR2})) {
        make_integers(action.operands, 1, 3, colour);
        make_operand(action.operands, 4, integer(-1));
    }
    action.kind = kind;
}

// Words whose first operand is a name string, then the numbers given.
template <AK kind>
void word_noname(Action& action, ObjectKind)
{
    // Only slot 1 is remade; other slots keep whatever they held.
    action.kind = kind;
    make_operand(action.operands, 1, string_value("noname"));
}

void word_play_sample(Action& action, ObjectKind)
{
    action.kind = AK::PLAY_SAMPLE;
    make_operand(action.operands, 1, string_value("noname"));
    // Operand 2 becomes 100; play_sample_pan below adds a third operand of 0.
    make_operand(action.operands, 2, integer(100));
}

void word_play_sample_pan(Action& action, ObjectKind)
{
    action.kind = AK::PLAY_SAMPLE_PAN;
    make_operand(action.operands, 1, string_value("noname"));
    make_operand(action.operands, 2, integer(100));
    make_operand(action.operands, 3, integer(0));
}

void word_changemap(Action& action, ObjectKind)
{
    action.kind = AK::CHANGEMAP;
    // Slot 1 becomes "mapname" and slots 2 and 3 become 0.
    make_operand(action.operands, 1, string_value("mapname"));
    make_integers(action.operands, 2, 3, 0);
}

void word_setplayername(Action& action, ObjectKind)
{
    action.kind = AK::SETPLAYERNAME;
    make_operand(action.operands, 1, integer(0));
    make_operand(action.operands, 2, string_value("none"));
}

void word_case(Action& action, ObjectKind)
{
    // The selector operand becomes 0, with two sub-actions paired with case values 0 and 1.
    action.kind = AK::CASE;
    make_operand(action.operands, 1, integer(0));
    make_sub_actions(action, 2);
    make_case_values(action, {0, 1});
}

void word_random_case(Action& action, ObjectKind)
{
    // No selector operand is made; the two sub-actions get case values 1 and 1.
    action.kind = AK::RANDOM_CASE;
    make_sub_actions(action, 2);
    make_case_values(action, {1, 1});
}

void word_menu_addoption(Action& action, ObjectKind)
{
    action.kind = AK::MENU_ADDOPTION;
    // Only operand 1 is made; the option's action slot is not touched here.
    make_operand(action.operands, 1, integer(0));
}

void word_play_music(Action& action, ObjectKind)
{
    // Operand 1 becomes "noname", operand 2 becomes 100 and operand 3 becomes 0.
    action.kind = AK::PLAY_MUSIC;
    make_operand(action.operands, 1, string_value("noname"));
    make_operand(action.operands, 2, integer(100));
    make_operand(action.operands, 3, integer(0));
}

void word_gamemode(Action& action, ObjectKind)
{
    // Operand 1 becomes 0 and operand 2 becomes "default.rpl".
    action.kind = AK::GAMEMODE;
    make_operand(action.operands, 1, integer(0));
    make_operand(action.operands, 2, string_value("default.rpl"));
}

// The application menu offers it, but no kind belongs to it.
void word_add_player(Action&, ObjectKind) {}

// Each entry's text must match the action words in make_lists, since apply_word finds the handler
// by that text.
const ActionWord action_words[] = {
    {"none", set_only<AK::NONE>},
    {"seq", word_seq},
    {"parallel", word_parallel},
    {"if", word_if},
    {"while", word_while},
    {"while_else", word_while_else},
    {"do", word_do},
    {"pause", word_zero_operands<AK::PAUSE, 1>},
    {"atomic", word_atomic},
    {"terminate", set_only<AK::TERMINATE>},
    {"terminatechild", word_zero_and_condition<AK::TERMINATE_CHILD>},
    {"state", word_zero_operands<AK::STATE, 1>},
    {"set", word_zero_operands<AK::SET, 2>},
    {"move", word_zero_operands<AK::MOVE, 2>},
    {"createobject", word_createobject},
    {"createchild", word_create_child<AK::CREATECHILD>},
    {"creategluedchild", word_create_child<AK::CREATEGLUEDCHILD>},
    {"dm_mode", word_dm_mode},
    {"dm_blink", word_dm_blink},
    {"dm_color1", word_dm_color<AK::DM_COLOR1, 255>},
    {"dm_color2", word_dm_color<AK::DM_COLOR2, 0>},
    {"set_invincible", word_set_invincible},
    {"leaveladder", set_only<AK::LEAVELADDER>},
    {"newvariable", word_noname<AK::NEWVARIABLE>},
    {"killvariable", word_noname<AK::KILLVARIABLE>},
    {"play_sample", word_play_sample},
    {"play_sample_pan", word_play_sample_pan},
    {"get_child", word_zero_and_condition<AK::GET_CHILD>},
    {"get_parent", set_only<AK::GET_PARENT>},
    {"get_root", set_only<AK::GET_ROOT>},
    {"drawpixel", word_zero_operands<AK::DRAWPIXEL, 6>},
    {"drawline", word_zero_operands<AK::DRAWLINE, 8>},
    {"drawbox", word_zero_operands<AK::DRAWBOX, 8>},
    {"drawbitmap", word_zero_operands<AK::DRAWBITMAP, 4>},
    {"changemap", word_changemap},
    {"getplayer", word_zero_operands<AK::GETPLAYER, 1>},
    {"setplayername", word_setplayername},
    {"case", word_case},
    {"random_case", word_random_case},
    {"add_focusing", word_zero_operands<AK::ADD_FOCUSING, 1>},
    {"sub_focusing", word_zero_operands<AK::SUB_FOCUSING, 1>},
    {"clear_focusing", set_only<AK::CLEAR_FOCUSING>},
    {"menu_addoption", word_menu_addoption},
    {"menu_clearoptions", set_only<AK::MENU_CLEAROPTIONS>},
    {"menu_substoption", word_zero_operands<AK::MENU_SUBSTOPTION, 2>},
    {"play_music", word_play_music},
    {"stop_music", set_only<AK::STOP_MUSIC>},
    {"setplayerkeyboard", word_zero_operands<AK::SETPLAYERKEYBOARD, 9>},
    {"gamemode", word_gamemode},
    {"reset_game", set_only<AK::RESET_GAME>},
    {"stop_game", set_only<AK::STOP_GAME>},
    {"resume_game", set_only<AK::RESUME_GAME>},
    {"delete_viewport", word_zero_operands<AK::DELETE_VIEWPORT, 1>},
    {"add_player", word_add_player},
};

template <class Word, size_t N>
const Word& find_word(const Word (&words)[N], const char* text)
{
    // A linear search with strcmp. In a build without assertions a miss falls through to the
    // table's first entry.
    for (const Word& word : words)
        if (std::strcmp(word.word, text) == 0) return word;
    assert(false && "a listed word without a handler");
    return words[0];
}

// The seventeen lists. A list that extends another begins with its words.

using Words = std::vector<const char*>;

Words joined(Words first, std::initializer_list<const char*> more)
{
    // first is taken by value, so the list passed in stays unchanged for the other lists built
    // from it.
    first.insert(first.end(), more);
    return first;
}

WordList make_list(int number, Words words)
{
    std::string text;
    // Each word is followed by a line feed, e.g. {"true", "false"} gives "true\nfalse\n".
    for (const char* word : words) text += std::string(word) + "\n";
    return {number, std::move(words), std::move(text)};
}

std::vector<WordList> make_lists()
{
    const Words value_gwindow = {
        "integer", "string", "key", "variable", "random", "+", "-", "*", "/", "count",
        "countchildren", "concatenate", "remove_substring", "make_variable", "keypress_ascii",
        "keypress_key", "keypress_name", "sample", "getnplayers", "getplayername",
        "getplayertype", "itoa", "atoi", ".", "abs", "distance", "get_focusing", "get_nfocusing"};
    // The first 26 words end at "distance", so object values lack get_focusing and get_nfocusing.
    const Words value_object(value_gwindow.begin(), value_gwindow.begin() + 26);
    const Words value_level = {
        "integer", "string", "key", "variable", "random", "+", "-", "*", "/", "count",
        "concatenate", "remove_substring", "make_variable", "keypress_ascii", "keypress_key",
        "keypress_name", "sample", "itoa", "atoi", ".", "abs"};
    const Words value_interface = {
        "integer", "string", "key", "variable", "random", "+", "-", "*", "/", "count",
        "concatenate", "remove_substring", "make_variable", "keypress_ascii", "keypress_key",
        "keypress_name", "sample", "getnplayers", "getplayername", "getplayertype", "itoa",
        "atoi", ".", "abs"};
    const Words value_application = {
        "integer", "string", "key", "variable", "random", "+", "-", "*", "/", "count",
        "concatenate", "remove_substring", "make_variable", "keypress_ascii", "keypress_key",
        "keypress_name", "sample", "getnplayers", "getplayername", "getplayertype",
        "new_viewport", "itoa", "atoi", ".", "abs", "new_player"};
    const Words condition_object = {
        "true", "false", "not", "and", "or", "timmer", "collision", "collision_with_object",
        "inside_room", "partially_inside_room", "sense_object", "sense_specific_object",
        "keypress", "keypressed", "eq", "gr", "greq", "lw", "lweq", "find_substring",
        "invincible", "inladder", "h_collision", "h_collision_with_object", "h_inside_room",
        "h_partially_inside_room", "valid_object"};
    const Words condition_room = {
        "true", "false", "not", "and", "or", "timmer", "sense_object", "sense_specific_object",
        "keypress", "keypressed", "eq", "gr", "greq", "lw", "lweq", "find_substring",
        "valid_object"};
    const Words condition_map = {
        "true", "false", "not", "and", "or", "timmer", "keypress", "keypressed", "eq", "gr",
        "greq", "lw", "lweq", "find_substring", "valid_object"};
    const Words action_object = {
        "none", "seq", "parallel", "if", "while", "while_else", "do", "pause", "atomic",
        "terminate", "terminatechild", "state", "set", "move", "createobject", "createchild",
        "creategluedchild", "dm_mode", "dm_blink", "dm_color1", "dm_color2", "set_invincible",
        "leaveladder", "newvariable", "killvariable", "play_sample", "play_sample_pan",
        "get_child", "get_parent", "get_root", "drawpixel", "drawline", "drawbox", "drawbitmap",
        "changemap", "getplayer", "setplayername", "case", "random_case"};
    const Words action_room = {
        "none", "seq", "parallel", "if", "while", "while_else", "do", "pause", "atomic", "set",
        "createobject", "newvariable", "killvariable", "play_sample", "play_sample_pan",
        "play_music", "stop_music", "drawpixel", "drawline", "drawbox", "drawbitmap",
        "changemap", "case", "random_case"};
    const Words action_map = {
        "none", "seq", "parallel", "if", "while", "while_else", "do", "pause", "atomic", "set",
        "newvariable", "killvariable", "play_sample", "play_sample_pan", "play_music",
        "stop_music", "case", "random_case"};
    const Words action_application = {
        "none", "seq", "parallel", "if", "while", "while_else", "do", "pause", "atomic", "set",
        "newvariable", "killvariable", "play_sample", "play_sample_pan", "play_music",
        "stop_music", "delete_viewport", "add_player", "reset_game", "stop_game", "resume_game",
        "terminate", "getplayer", "setplayername", "setplayerkeyboard", "gamemode", "case",
        "random_case"};
    // Each number must equal its position plus one, since word_list indexes by number - 1. Lists 8
    // and 10 are the room and map conditions with loadgame and savegame added.
    return {
        make_list(1, value_gwindow),
        make_list(2, value_object),
        make_list(3, value_level),
        make_list(4, value_interface),
        make_list(5, value_application),
        make_list(6, condition_object),
        make_list(7, condition_room),
        make_list(8, joined(condition_room, {"loadgame", "savegame"})),
        make_list(9, condition_map),
        make_list(10, joined(condition_map, {"loadgame", "savegame"})),
        make_list(11, joined(action_object, {"add_focusing", "sub_focusing", "clear_focusing"})),
        make_list(12, joined(action_object,
                             {"menu_addoption", "menu_clearoptions", "menu_substoption"})),
        make_list(13, action_object),
        make_list(14, action_room),
        make_list(15, joined(action_room, {"getplayer", "setplayername", "setplayerkeyboard",
                                           "gamemode", "reset_game", "stop_game", "resume_game"})),
        make_list(16, action_map),
        make_list(17, action_application),
    };
}

// Values, then conditions, are tested before actions. For example, a value in a room or map script
// falls to list 3, a condition in an application script to list 10, and an action in an interface
// context with place.interface set to list 15.
int list_number(ScriptNode node, const WordPlace& place)
{
    const ScriptContext context = place.context;
    const bool gwindow = place.object_kind == ObjectKind::GWINDOW;
    if (node.value) {
        switch (context) {
        case ScriptContext::OBJECT: return gwindow ? 1 : 2;
        case ScriptContext::INTERFACE: return 4;
        case ScriptContext::APPLICATION: return 5;
        default: return 3;
        }
    }
    if (node.condition) {
        switch (context) {
        case ScriptContext::OBJECT: return 6;
        case ScriptContext::ROOM: return 7;
        case ScriptContext::INTERFACE: return 8;
        case ScriptContext::APPLICATION: return 10;
        default: return 9;
        }
    }
    switch (context) {
    case ScriptContext::OBJECT:
        return gwindow ? 11 : place.object_kind == ObjectKind::MENU ? 12 : 13;
    case ScriptContext::ROOM:
    case ScriptContext::INTERFACE:
        return place.interface ? 15 : 14;
    case ScriptContext::APPLICATION: return 17;
    default: return 16;
    }
}

}  // namespace

const WordList& word_list(int number)
{
    // Built on the first call and kept, so the references returned stay valid for the program's
    // life.
    static const std::vector<WordList> lists = make_lists();
    // Numbers run from 1 to 17; with assertions off, a number outside them indexes outside the
    // vector.
    assert(number >= 1 && number <= int(lists.size()));
    return lists[size_t(number - 1)];
}

const WordList& word_list(ScriptNode node, const WordPlace& place)
{
    return word_list(list_number(node, place));
}

bool apply_word(ScriptNode node, int option, const WordPlace& place, ValuePrompts& prompts)
{
    // A node with no value, condition or action is left alone and reports false.
    if (node.is_empty()) return false;
    const WordList& list = word_list(node, place);
    // Options count from 1, so 0 or one past the list's end changes nothing and returns false.
    if (option < 1 || option > int(list.words.size())) return false;
    const char* word = list.words[size_t(option - 1)];
    // The value pointer is checked first, then the condition; only when both are null is the
    // action used.
    if (node.value)
        find_word(value_words, word).apply(*node.value, place, prompts);
    else if (node.condition)
        apply_condition_word(*node.condition, find_word(condition_words, word));
    else
        find_word(action_words, word).apply(*node.action, place.object_kind);
    // True means a handler ran, even one that changed nothing, such as a refused variable prompt
    // or "add_player".
    return true;
}

}  // namespace qrv2
