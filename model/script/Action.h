// The statement node of a script tree, its kinds and their keywords, and the
// one-line text form in which every script of a game is stored.
#pragma once

#include "foundation/List.h"
#include "foundation/cell_pool.h"

#include <cstdio>
#include <memory>
#include <string>

namespace qrv2 {

class Condition;
class Game;
class Sample;
class Value;
struct ExecutionContext;
struct ScriptReading;

enum class ActionKind : int {
    DELETED = -1,  // deleted by the script editor; simplify clears it
    NONE = 0,
    SEQ,
    PARALLEL,
    IF,
    WHILE,
    DO,
    PAUSE,
    ATOMIC,
    GET_CHILD,
    PLAY_MUSIC,
    TERMINATE,
    TERMINATE_CHILD,
    STATE,
    SET,
    STOP_MUSIC,
    ADD_FOCUSING,
    DRAWPIXEL,
    DRAWLINE,
    DRAWBOX,
    CHANGEMAP,
    MOVE,
    CREATEOBJECT,
    CREATECHILD,
    CREATEGLUEDCHILD,
    DM_MODE,
    DM_COLOR1,
    DM_COLOR2,
    SET_INVINCIBLE,
    LEAVELADDER,
    DM_BLINK,
    WHILE_ELSE,
    DELETE_VIEWPORT,
    NEWVARIABLE,
    KILLVARIABLE,
    PLAY_SAMPLE,
    PLAY_SAMPLE_PAN,
    SUB_FOCUSING,
    RESET_GAME,
    STOP_GAME,
    RESUME_GAME,
    SETPLAYERNAME,
    GETPLAYER,
    SETPLAYERKEYBOARD,
    GAMEMODE,
    DRAWBITMAP,
    GET_PARENT,
    GET_ROOT,
    CLEAR_FOCUSING,
    CASE,
    RANDOM_CASE,
    MENU_ADDOPTION,
    MENU_CLEAROPTIONS,
    MENU_SUBSTOPTION,
};
constexpr int action_kind_count = 53;

// The keyword of a kind (null outside 0 to 52) and the kind of a keyword
// (DELETED when the word is none of the 53; compared whole, case-sensitive).
const char* action_keyword(ActionKind kind);
ActionKind action_kind_of(const std::string& word);
// What a kind's text form names: operand slots 0 to n - 1, the condition,
// and the number of fixed sub-actions (act0, act1); the list kinds (SEQ,
// PARALLEL, CASE, RANDOM_CASE) hold any number of sub-actions.
int action_operand_count(ActionKind kind);
bool action_uses_condition(ActionKind kind);
int action_fixed_sub_actions(ActionKind kind);
bool action_has_list(ActionKind kind);

// One statement; a whole script is one Action tree. Allocated on its own and
// deleted by its owner; owns its operands, its condition and its lists.
// Trees of the game model are never run: the runtime runs a deep copy, reset
// before its first execution.
class Action : public PoolAllocated {
public:
    static constexpr int slot_count = 9;

    // Construction (NONE with a FALSE condition), deep copy and destruction.
    // A copy takes no run-time state: it holds what reset gives.
    Action();
    Action(const Action& source);
    ~Action();
    Action& operator=(const Action&) = delete;

    // Tree operations. The source of assign is another tree (never this node
    // or one below it); assign reuses this tree's nodes where it can.
    void reset();
    Action& assign(const Action& source);
    void simplify();  // the script editor's clean-up, called on the root
    bool uses_sample(const Sample* target) const;

    // Text form. to_text gives a new text (free_text); a node without a text
    // form (the editor's mark) prints as NONE, and a missing operand,
    // condition or fixed sub-action prints as the neutral form of its class
    // (INTEGER 0, FALSE, NONE), so a save never writes garbage. load reads
    // into a new node, resolving sample names among the game's samples; false
    // on a failed read, the node keeping what was read so far.
    char* to_text() const;
    void write_text(std::string& out) const;
    bool load(std::FILE* file, Game* game, ScriptReading* reading = nullptr);
    bool save(std::FILE* file) const;  // the text and a line end; always true

    // Runs one cycle of the tree in the running world (defined by the game
    // runtime); true when the action has finished, false when it wants to be
    // called again in a later cycle. Only running copies are executed.
    bool execute(const ExecutionContext& context);

    int tick_count = 0;  // run-time: executions since the last reset
    ActionKind kind = ActionKind::NONE;
    Value* operands[slot_count] = {};  // each owned or null
    Condition* condition;              // owned, never null
    bool condition_result = false;     // run-time: IF's outcome, the latest loop test
    bool first_cycle = true;           // run-time: start-up work still to do
    bool in_else = false;              // run-time: WHILE_ELSE runs its ELSE branch
    List<Action> child_actions;        // owning; the cursor is run-time state
    List<Value> case_values;           // owning; item i belongs to sub-action i
    List<bool> done_flags;             // owning; run-time, PARALLEL only
    int box_width = 0;                 // script editor's box; 0: not measured
    int box_height = 0;

private:
    bool load_list(std::FILE* file, Game* game, ScriptReading* reading);
};

// A running copy of a script of the game model: a deep copy, reset, ready
// for its first execute. The runtime runs only such copies.
std::unique_ptr<Action> running_copy(const Action& script);

}  // namespace qrv2
