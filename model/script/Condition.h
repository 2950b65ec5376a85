// The test node of a script tree, its kinds and their keywords, and the
// one-line text form in which conditions are stored.
#pragma once

#include "foundation/List.h"
#include "foundation/cell_pool.h"

#include <cstdio>
#include <string>

namespace qrv2 {

class Game;
class Sample;
class Value;
struct ExecutionContext;
struct ScriptReading;

enum class ConditionKind : int {
    DELETED = -1,  // deleted or cut by the script editor
    TRUE = 0,
    FALSE,
    NOT,
    AND,
    OR,
    TIMMER,
    COLLISION,
    INSIDE_ROOM,
    KEYPRESS,
    KEYPRESSED,
    TEST_EQUAL,
    TEST_GREATER,
    TEST_GREATER_EQUAL,
    TEST_LESS,
    TEST_LESS_EQUAL,
    SENSE_OBJECT,
    PARTIALLY_INSIDE_ROOM,
    COLLISION_WITH_OBJECT,
    FIND_SUBSTRING,
    INVINCIBLE,
    INLADDER,
    SENSE_SPECIFIC_OBJECT,
    H_COLLISION,
    H_COLLISION_WITH_OBJECT,
    H_INSIDE_ROOM,
    H_PARTIALLY_INSIDE_ROOM,
    LOADGAME,
    SAVEGAME,
    VALID_OBJECT,
};
constexpr int condition_kind_count = 29;

// The keyword of a kind (null outside 0 to 28; the five comparisons share
// TEST) and the kind of a keyword (DELETED when none; TEST gives TEST_EQUAL).
const char* condition_keyword(ConditionKind kind);
ConditionKind condition_kind_of(const std::string& word);
// The comparison of a TEST operator ("=", ">", ">=", "<", "<="); DELETED for
// any other token.
ConditionKind comparison_of(const std::string& op);
// Number of operand slots the kind uses, and whether it holds child
// conditions (NOT, AND, OR and the four kinds with a trailing condition).
int condition_operand_count(ConditionKind kind);
bool condition_uses_children(ConditionKind kind);

// One test. Allocated on its own and deleted by its owner; owns its operands
// and its child conditions.
class Condition : public PoolAllocated {
public:
    static constexpr int slot_count = 6;

    // Construction (FALSE), deep copy and destruction
    Condition();
    Condition(const Condition& source);
    ~Condition();
    Condition& operator=(const Condition&) = delete;

    // Tree operations. The source of assign is another tree.
    void reset();
    Condition& assign(const Condition& source);
    void simplify();  // the script editor's clean-up after an edit
    bool uses_sample(const Sample* target) const;

    // Text form. to_text gives a new text (free_text); a condition without a
    // text form (the editor's mark) prints as FALSE, so a save never writes
    // garbage. load reads into a new condition; false on a failed read, the
    // condition keeping what was read so far.
    char* to_text() const;
    void write_text(std::string& out) const;
    bool load(std::FILE* file, Game* game, ScriptReading* reading = nullptr);
    bool save(std::FILE* file) const;  // the text and a line end; always true

    // True when the condition holds in the running world (defined by the
    // game runtime). Changes the tree's run-time state (timers).
    bool evaluate(const ExecutionContext& context);

    int timer_count = 0;  // run-time, TIMMER: evaluations below the limit since the reset
    ConditionKind kind = ConditionKind::FALSE;
    Value* operands[slot_count] = {};  // each owned or null; slot 5 is used by no kind
    List<Condition> child_conditions;  // owning
    int box_width = 0;                 // script editor's box; 0: not measured
    int box_height = 0;
};

}  // namespace qrv2
