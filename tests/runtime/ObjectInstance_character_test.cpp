#include "runtime/ObjectInstance.h"

#include "model/records/Animation.h"
#include "model/records/Sample.h"
#include "model/script/Action.h"
#include "runtime/SoundRequest.h"
#include "runtime/world_hash.h"
#include "tests/runtime/character_level.h"
#include "tests/runtime/running_world.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::CharacterLevel;
using Keys = std::vector<int>;
using S = CharacterState;

constexpr int LEFT = CharacterLevel::LEFT;
constexpr int RIGHT = CharacterLevel::RIGHT;
constexpr int UP = CharacterLevel::UP;
constexpr int DOWN = CharacterLevel::DOWN;

int code(S state) { return static_cast<int>(state); }

// The vertical moves of cycles run with the same keys held until the
// character lands and stands again (state 0 or 1 after a landing state), at
// most limit cycles; each entry is the y change of one cycle.
std::vector<int> moves_until_standing(CharacterLevel& level, const Keys& held, int limit = 200)
{
    std::vector<int> moves;
    ObjectInstance* hero = level.character;
    bool landed = false;
    for (int i = 0; i < limit; ++i) {
        const int before = hero->y;
        level.step(held);
        moves.push_back(hero->y - before);
        if (hero->state == code(S::LANDING_RIGHT) || hero->state == code(S::LANDING_LEFT))
            landed = true;
        else if (landed)
            break;
    }
    return moves;
}

// The level of most traces: a floor whose top is y 160 across the room.
struct Floored : CharacterLevel {
    Floored() { wall(0, 160, 320, 16); }
};

TEST(CharacterJump, the_rise_and_fall_follow_the_curves_of_the_jump_and_gravity_constants)
{
    // Each list holds the y change of every cycle after the one in which the
    // jump key was pressed, the jump key held, until the hero stands again.
    // Rise, two (g = 2: three) cycles without rise, three of hovering, the
    // fall until the floor stops it (the landing cycle moves what is left),
    // and the cycle in which the landing ends.
    struct Case {
        const char* name;
        int j;
        int g;
        std::vector<int> moves;
    };
    const std::vector<Case> cases = {
        {"defaults", 11, 1,
         {-14, -12, -12, -12, -10, -10, -10, -8, -8, -6, -4, -2, 0, 0,  // rise
          0, 0, 0,                                                     // hover
          2, 4, 6, 8, 8, 10, 10, 10, 12, 12, 12, 12, 2,                // fall and landing
          0}},
        {"gravity 2", 11, 2,
         {-7, -7, -6, -6, -6, -6, -6, -6, -5, -5, -5, -5, -5, -5, -4, -4, -4, -4, -3, -3, -2, -2,
          -1, -1, 0, 0, 0,  //
          0, 0, 0,          //
          1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 2,  //
          0}},
        // The first steps of the curve are skipped; the fall ends exactly
        // on the floor, so the next cycle's move is the one stopped.
        {"J = 8", 8, 1,
         {-12, -10, -10, -10, -8, -8, -6, -4, -2, 0, 0,  //
          0, 0, 0,                                      //
          2, 4, 6, 8, 8, 10, 10, 10, 12, 0,             //
          0}},
        // Three cycles before the curve starts.
        {"J = 14", 14, 1,
         {0, 0, 0, -14, -12, -12, -12, -10, -10, -10, -8, -8, -6, -4, -2, 0, 0,  //
          0, 0, 0,                                                            //
          2, 4, 6, 8, 8, 10, 10, 10, 12, 12, 12, 12, 2,                       //
          0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Floored level;
        ObjectInstance* hero = level.start(100, 160);
        hero->jumping_ctnt = c.j;
        hero->gravity_ctnt = c.g;
        level.step({UP});
        EXPECT_EQ(code(S::JUMP_RIGHT), hero->state);
        EXPECT_EQ(160, hero->y);
        EXPECT_EQ(c.moves, moves_until_standing(level, {UP}));
        EXPECT_EQ(160, hero->y);
        EXPECT_EQ(code(S::STAND_RIGHT), hero->state);
        EXPECT_EQ(100, hero->x);
    }
}

TEST(CharacterJump, the_rise_enters_the_jump_fall_in_its_second_still_cycle)
{
    Floored level;
    ObjectInstance* hero = level.start(100, 160);
    level.step({UP});
    std::vector<int> states;
    for (int i = 0; i < 18; ++i) {
        level.step({UP});
        states.push_back(hero->state);
    }
    const int rise = code(S::JUMP_RIGHT);
    const int fall = code(S::JUMP_FALL_RIGHT);
    const std::vector<int> expected = {rise, rise, rise, rise, rise, rise, rise, rise, rise,
                                       rise, rise, rise, rise, fall, fall, fall, fall, fall};
    EXPECT_EQ(expected, states);
}

TEST(CharacterJump, releasing_the_key_cuts_a_variable_jump_and_not_a_fixed_one)
{
    // The key is held for the start and two rising cycles, then released.
    struct Case {
        bool variable;
        std::vector<int> moves;
    };
    const std::vector<Case> cases = {
        {true, {-14, -12, -2, 0, 0, 0, 0, 0, 2, 4, 6, 8, 8, 0, 0}},
        {false,
         {-14, -12, -12, -12, -10, -10, -10, -8, -8, -6, -4, -2, 0, 0, 0, 0, 0, 2, 4, 6, 8, 8, 10,
          10, 10, 12, 12, 12, 12, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? "variable" : "fixed");
        Floored level;
        level.hero->variable_jump = c.variable;
        ObjectInstance* hero = level.start(100, 160);
        level.step({UP});
        std::vector<int> moves;
        for (int i = 0; i < 2; ++i) {
            const int before = hero->y;
            level.step({UP});
            moves.push_back(hero->y - before);
        }
        for (int move : moves_until_standing(level, {})) moves.push_back(move);
        EXPECT_EQ(c.moves, moves);
        EXPECT_EQ(160, hero->y);
    }
}

TEST(CharacterJump, a_ceiling_stops_the_rise_and_the_jump_state_runs_its_course)
{
    Floored level;
    level.wall(0, 100, 320, 10);  // its bottom at y 110: the head stops there
    ObjectInstance* hero = level.start(100, 160);
    level.step({UP});
    std::vector<int> ys;
    std::vector<int> states;
    for (int i = 0; i < 15; ++i) {
        level.step({UP});
        ys.push_back(hero->y);
        states.push_back(hero->state);
    }
    const std::vector<int> expected_ys = {146, 134, 126, 126, 126, 126, 126, 126,
                                          126, 126, 126, 126, 126, 126, 126};
    EXPECT_EQ(expected_ys, ys);
    EXPECT_TRUE(hero->jump_stopped);
    // Still rising (k up to 12), the jump fall from k = 13 on.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(code(S::JUMP_RIGHT), states[i]) << i;
    EXPECT_EQ(code(S::JUMP_FALL_RIGHT), states[13]);
    const std::vector<int> fall = {0, 0, 2, 4, 6, 8, 8, 6, 0};
    EXPECT_EQ(fall, moves_until_standing(level, {UP}));
    EXPECT_EQ(160, hero->y);
}

TEST(CharacterJump, a_walking_jump_keeps_its_inertia_until_a_wall_stops_it)
{
    Floored level;
    level.wall(130, 60, 16, 100);
    ObjectInstance* hero = level.start(100, 160);
    level.step({RIGHT});
    level.step({RIGHT});
    level.step({RIGHT, UP});  // walks to 108 and jumps
    EXPECT_EQ(code(S::JUMP_RIGHT), hero->state);
    EXPECT_EQ(400, hero->jump_inertia);
    std::vector<int> xs;
    for (int i = 0; i < 6; ++i) {
        level.step({UP});
        xs.push_back(hero->x);
    }
    // Its right edge (x + 8) stops at the wall's side, x 130.
    const std::vector<int> expected = {112, 116, 120, 122, 122, 122};
    EXPECT_EQ(expected, xs);
    EXPECT_EQ(0, hero->jump_inertia);
}

TEST(CharacterJump, a_standing_jump_takes_its_direction_from_the_held_keys)
{
    // Standing right or left, the jump key pressed with the keys held: the
    // state the jump starts in and its inertia; against the facing wins.
    struct Case {
        bool facing_right;
        Keys held;
        S state;
        int inertia;
    };
    const std::vector<Case> cases = {
        {true, {}, S::JUMP_RIGHT, 0},
        {true, {RIGHT}, S::JUMP_RIGHT, 400},
        {true, {LEFT}, S::JUMP_LEFT, -400},
        {true, {LEFT, RIGHT}, S::JUMP_LEFT, -400},
        {false, {}, S::JUMP_LEFT, 0},
        {false, {LEFT}, S::JUMP_LEFT, -400},
        {false, {RIGHT}, S::JUMP_RIGHT, 400},
        {false, {LEFT, RIGHT}, S::JUMP_RIGHT, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing_right << " " << c.held.size());
        Floored level;
        level.hero->state = code(c.facing_right ? S::STAND_RIGHT : S::STAND_LEFT);
        ObjectInstance* hero = level.start(100, 160);
        Keys keys = c.held;
        keys.push_back(UP);
        level.step(keys);
        EXPECT_EQ(code(c.state), hero->state);
        EXPECT_EQ(c.inertia, hero->jump_inertia);
        EXPECT_EQ(100, hero->x);
    }
}

TEST(CharacterJump, turning_round_in_the_jump_fall_keeps_the_fall_going)
{
    Floored level;
    ObjectInstance* hero = level.start(100, 160);
    level.step({UP});
    for (int i = 0; i < 19; ++i) level.step({UP});  // rise, hover, falls of 2 and 4
    ASSERT_EQ(code(S::JUMP_FALL_RIGHT), hero->state);
    ASSERT_EQ(5, hero->state_timer);
    std::vector<int> moves;
    const int x = hero->x;
    for (int i = 0; i < 3; ++i) {
        const int before = hero->y;
        level.step({LEFT});
        moves.push_back(hero->y - before);
    }
    EXPECT_EQ(code(S::JUMP_FALL_LEFT), hero->state);
    EXPECT_EQ(8, hero->state_timer);
    const std::vector<int> expected = {6, 8, 8};  // the fall curve goes on
    EXPECT_EQ(expected, moves);
    EXPECT_EQ(x - 12, hero->x);  // the full walking speed without inertia
}

TEST(CharacterWalk, off_a_ledge_below_8_pixels_it_steps_down_and_from_higher_it_falls)
{
    // The upper floor ends at x 100; the hero (16 wide, x its middle) walks
    // right from x 80 and leaves it at x 108. The y of the cycles from
    // there, with the state.
    struct Case {
        int drop;
        std::vector<int> ys;
        std::vector<int> states;
    };
    const int walk = code(S::WALKING_RIGHT);
    const int fall = code(S::FALLING_RIGHT);
    const int land = code(S::LANDING_RIGHT);
    const std::vector<Case> cases = {
        {1, {161, 161}, {walk, walk}},
        {7, {167, 167}, {walk, walk}},
        {8, {160, 162, 166, 168, 168}, {fall, fall, fall, land, walk}},
        // A fall that ends exactly on the floor lands in the next cycle.
        {20, {160, 162, 166, 172, 180, 180, 180}, {fall, fall, fall, fall, fall, land, walk}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        CharacterLevel level;
        level.wall(0, 160, 100, 16);
        level.wall(100, 160 + c.drop, 220, 16);
        ObjectInstance* hero = level.start(80, 160);
        for (int i = 0; i < 7; ++i) level.step({RIGHT});
        EXPECT_EQ(104, hero->x);
        EXPECT_EQ(160, hero->y);
        std::vector<int> ys;
        std::vector<int> states;
        for (size_t i = 0; i < c.ys.size(); ++i) {
            level.step({RIGHT});
            ys.push_back(hero->y);
            states.push_back(hero->state);
        }
        EXPECT_EQ(c.ys, ys);
        EXPECT_EQ(c.states, states);
    }
}

TEST(CharacterWalk, walks_and_turns_by_its_keys_at_its_own_speed)
{
    Floored level;
    ObjectInstance* hero = level.start(100, 160);
    struct Step {
        Keys held;
        int x;
        S state;
    };
    const std::vector<Step> steps = {
        {{RIGHT}, 100, S::WALKING_RIGHT},  // the first cycle only changes the state
        {{RIGHT}, 104, S::WALKING_RIGHT},
        {{RIGHT, LEFT}, 108, S::WALKING_LEFT},  // LEFT pressed while walking right
        {{RIGHT, LEFT}, 104, S::WALKING_LEFT},
        {{RIGHT}, 100, S::STAND_LEFT},  // LEFT let go; RIGHT is not pressed anew
        {{RIGHT}, 100, S::WALKING_RIGHT},
        {{}, 104, S::STAND_RIGHT},
        {{}, 104, S::STAND_RIGHT},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        level.step(steps[i].held);
        EXPECT_EQ(steps[i].x, hero->x);
        EXPECT_EQ(code(steps[i].state), hero->state);
        EXPECT_EQ(160, hero->y);
    }
    hero->walking_speed = 250;  // a script's change of the constant counts at once
    level.step({LEFT});
    level.step({LEFT});
    level.step({LEFT});
    EXPECT_EQ(104 - 5, hero->x);  // 2.5 pixels twice
    EXPECT_EQ(0, hero->remainder_x);
}

// Speeds and places that a script may set to the int range's ends move the
// character without overflowing: a walk at the largest speed goes as far as
// the speed says, a negative speed walks the other way, and a fall held at
// the range stays there.
TEST(CharacterWalk, speeds_and_places_at_the_int_range_move_without_overflow)
{
    struct Case {
        const char* name;
        int x, y, speed;
        Keys held;
        int cycles;
        int moved_x, moved_y, remainder_x;
    };
    const Case cases[] = {
        {"the largest speed", 100, 160, INT_MAX, {RIGHT}, 2, 100 + 21474836, 160, 47},
        {"the smallest speed", 100, 160, INT_MIN, {RIGHT}, 2, 100 - 21474836, 160, -48},
        {"the smallest speed, walking left", 100, 160, INT_MIN, {LEFT}, 2, 100 + 21474836, 160, 47},
        {"the largest speed, walking left", 100, 160, INT_MAX, {LEFT}, 2, 100 - 21474836, 160, -47},
        {"a jump at the largest speed", 100, 160, INT_MAX, {RIGHT, SDLK_SPACE}, 1, 100, 160, 0},
        {"falling at the bottom of the range", 100, INT_MAX - 3, 400, {}, 20, 100, INT_MAX, 0},
        {"outside the room at the right end: it falls", INT_MAX - 3, 160, 1000, {RIGHT}, 20, INT_MAX - 3, 160 + 190, 0},
        {"outside the room at the left end: it falls", INT_MIN + 3, 160, 1000, {LEFT}, 20, INT_MIN + 3, 160 + 190, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Floored level;
        ObjectInstance* hero = level.start(c.x, c.y);
        hero->walking_speed = c.speed;
        for (int i = 0; i < c.cycles; ++i) level.step(c.held);
        EXPECT_EQ(hero->x, c.moved_x);
        EXPECT_EQ(hero->y, c.moved_y);
        EXPECT_EQ(hero->remainder_x, c.remainder_x);
    }
    // The jump carries the largest speed on, held at the range.
    Floored level;
    ObjectInstance* hero = level.start(INT_MAX - 3, 160);
    hero->jump_inertia = INT_MAX;
    hero->state = code(S::JUMP_RIGHT);
    level.step({RIGHT});
    EXPECT_EQ(hero->x, INT_MAX);

    // A gravity a script set below 1 counts as 1, whatever the state's count.
    for (S state : {S::JUMP_RIGHT, S::JUMP_FALL_RIGHT, S::FALLING_RIGHT}) {
        SCOPED_TRACE(code(state));
        Floored falling;
        ObjectInstance* jumper = falling.start(100, 100);
        jumper->state = code(state);
        jumper->state_timer = INT_MIN;
        jumper->gravity_ctnt = -1;
        falling.step({});
        EXPECT_EQ(jumper->gravity_ctnt, 1);
        EXPECT_LE(jumper->y, 112);  // at most the fastest fall of a cycle
    }
    // The count of a state kept for ever stays at the top of the range.
    Floored standing;
    ObjectInstance* stander = standing.start(100, 160);
    stander->state_timer = INT_MAX;
    standing.step({});
    EXPECT_EQ(stander->state, code(S::STAND_RIGHT));
    EXPECT_EQ(stander->state_timer, INT_MAX);
}

TEST(CharacterPlatform, a_solid_surface_holds_from_above_lets_a_jump_through_from_below_and_a_walk_from_the_side)
{
    {
        SCOPED_TRACE("from above");
        Floored level;
        level.platform(100, 100, 120, 8);
        ObjectInstance* hero = level.start(160, 60);
        std::vector<int> ys;
        for (int i = 0; i < 10; ++i) {
            level.step({});
            ys.push_back(hero->y);
        }
        const std::vector<int> expected = {60, 62, 66, 72, 80, 88, 98, 100, 100, 100};
        EXPECT_EQ(expected, ys);
        EXPECT_EQ(code(S::STAND_RIGHT), hero->state);
    }
    {
        SCOPED_TRACE("from below");
        Floored level;
        level.platform(100, 100, 120, 8);
        ObjectInstance* hero = level.start(160, 160);
        level.step({UP});
        std::vector<int> moves = moves_until_standing(level, {UP});
        EXPECT_EQ(100, hero->y);  // on the platform, through which it rose
        EXPECT_EQ(code(S::STAND_RIGHT), hero->state);
        const std::vector<int> fall = {2, 4, 6, 8, 8, 10, 10, 0, 0};
        ASSERT_GE(moves.size(), fall.size());
        EXPECT_EQ(fall, std::vector<int>(moves.end() - fall.size(), moves.end()));
    }
    {
        // A low jump (J = 4) whose top ends inside the platform: standing
        // inside it, the hero falls on through it.
        SCOPED_TRACE("inside");
        Floored level;
        level.platform(100, 130, 120, 8);
        ObjectInstance* hero = level.start(160, 160);
        hero->jumping_ctnt = 4;
        level.step({UP});
        const std::vector<int> moves = {-8, -8, -6, -4, -2, 0, 0, 0, 0, 0, 2, 4, 6, 8, 8, 0, 0};
        EXPECT_EQ(moves, moves_until_standing(level, {UP}));
        EXPECT_EQ(160, hero->y);
        EXPECT_EQ(160, hero->x);  // never pushed aside
    }
    {
        // Put inside a platform with nothing solid under it, the hero does
        // not stand on the platform but falls out of it.
        SCOPED_TRACE("put inside");
        Floored level;
        level.platform(100, 130, 120, 8);
        ObjectInstance* hero = level.start(160, 134);
        level.step({});
        EXPECT_EQ(code(S::FALLING_RIGHT), hero->state);
        const std::vector<int> moves = {2, 4, 6, 8, 6, 0};
        EXPECT_EQ(moves, moves_until_standing(level, {}));
        EXPECT_EQ(160, hero->x);
    }
    // Walking right into a block standing on the floor: a surface is walked
    // through, a solid block stops the hero at its side.
    struct Case {
        CollisionKind kind;
        int x;
    };
    for (Case c : {Case{CollisionKind::SOLID_SFC, 180}, Case{CollisionKind::SOLID, 132}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Floored level;
        level.place(c.kind, 140, 150, 30, 10);
        ObjectInstance* hero = level.start(100, 160);
        for (int i = 0; i < 21; ++i) level.step({RIGHT});
        EXPECT_EQ(c.x, hero->x);
        EXPECT_EQ(160, hero->y);
        EXPECT_EQ(code(S::WALKING_RIGHT), hero->state);
    }
}

// The ladder level: the floor at y 160, an upper floor from y 96 to 112
// right across, and a ladder in column x 160 to 176 from y 32 down to the
// floor. The hero climbs with its x on the ladder's middle, 168.
struct LadderLevel : Floored {
    LadderLevel()
    {
        wall(0, 96, 320, 16);
        ladder(160, 32, 128);
        hero->ladder_on = true;
    }
};

// The y after each of count cycles with the keys held, and the state at
// the end.
std::vector<int> ys_over(CharacterLevel& level, int count, const Keys& held)
{
    std::vector<int> ys;
    for (int i = 0; i < count; ++i) {
        level.step(held);
        ys.push_back(level.character->y);
    }
    return ys;
}

std::vector<int> range(int from, int to, int by)
{
    std::vector<int> values;
    for (int v = from; by > 0 ? v <= to : v >= to; v += by) values.push_back(v);
    return values;
}

TEST(CharacterLadder, climbs_up_to_the_next_floor_or_to_the_ladder_top_without_stops)
{
    {
        SCOPED_TRACE("stop at each floor");
        LadderLevel level;
        ObjectInstance* hero = level.start(166, 160);
        level.step({UP});
        EXPECT_EQ(code(S::UP_STAIRS), hero->state);
        EXPECT_EQ(168, hero->x);  // centred on the ladder
        EXPECT_EQ(158, hero->y);
        EXPECT_EQ(range(156, 96, -2), ys_over(level, 31, {UP}));
        EXPECT_EQ(code(S::STAND_RIGHT), hero->state);  // out of the upper floor: standing on it
        EXPECT_EQ(nullptr, hero->ladder);
        EXPECT_EQ(std::vector<int>(3, 96), ys_over(level, 3, {UP}));
    }
    {
        SCOPED_TRACE("no stops");
        LadderLevel level;
        level.hero->stop_at_each_floor = false;
        ObjectInstance* hero = level.start(168, 160);
        level.step({UP});
        EXPECT_EQ(range(156, 32, -2), ys_over(level, 63, {UP}));
        EXPECT_EQ(code(S::UP_STAIRS), hero->state);
        // Above the ladder's top it lets go and falls back onto the floor.
        const std::vector<int> expected = {32, 34, 38, 44, 52, 60, 70, 80, 90, 96, 96};
        EXPECT_EQ(expected, ys_over(level, 11, {UP}));
        EXPECT_EQ(code(S::STAND_RIGHT), hero->state);
    }
}

TEST(CharacterLadder, climbs_down_to_the_floor_or_to_the_ladder_end_without_stops)
{
    struct Case {
        bool stops;
        int last_y;
    };
    for (Case c : {Case{true, 160}, Case{false, 174}}) {
        SCOPED_TRACE(c.stops);
        LadderLevel level;
        level.hero->stop_at_each_floor = c.stops;
        ObjectInstance* hero = level.start(168, 96);
        level.step({});
        level.step({DOWN});
        EXPECT_EQ(code(S::DOWN_STAIRS), hero->state);
        EXPECT_EQ(98, hero->y);
        const std::vector<int> ys = ys_over(level, (c.last_y - 98) / 2 + 2, {DOWN});
        EXPECT_EQ(range(100, c.last_y, 2), std::vector<int>(ys.begin(), ys.end() - 2));
        EXPECT_EQ(c.last_y, ys.back());
        EXPECT_EQ(code(S::STAND_RIGHT), hero->state);
        EXPECT_EQ(nullptr, hero->ladder);
    }
}

TEST(CharacterLadder, up_climbs_where_a_ladder_is_and_jumps_elsewhere)
{
    struct Case {
        int x;
        S state;
        int y;
    };
    for (Case c : {Case{168, S::UP_STAIRS, 158}, Case{60, S::JUMP_RIGHT, 160}}) {
        SCOPED_TRACE(c.x);
        LadderLevel level;
        ObjectInstance* hero = level.start(c.x, 160);
        level.step({UP});
        EXPECT_EQ(code(c.state), hero->state);
        EXPECT_EQ(c.y, hero->y);
    }
}

TEST(CharacterLadder, steps_off_sideways_onto_ground_unless_a_wall_stands_there)
{
    struct Case {
        bool wall;
        int x;
        int y;
        S state;
    };
    for (Case c : {Case{false, 172, 160, S::STAND_RIGHT}, Case{true, 168, 156, S::QUIET_RIGHT_STAIRS}}) {
        SCOPED_TRACE(c.wall);
        LadderLevel level;
        if (c.wall) level.wall(176, 120, 16, 40);
        ObjectInstance* hero = level.start(168, 160);
        level.step({UP});
        level.step({UP});
        level.step({});
        EXPECT_EQ(code(S::QUIET_UP_STAIRS), hero->state);
        EXPECT_EQ(156, hero->y);
        level.step({RIGHT});
        EXPECT_EQ(c.x, hero->x);
        EXPECT_EQ(c.y, hero->y);  // stepped off: down the small step onto the floor
        EXPECT_EQ(code(c.state), hero->state);
        EXPECT_EQ(c.wall, hero->ladder != nullptr);
    }
}

TEST(CharacterLadder, a_ladder_whose_type_or_room_is_gone_is_no_ladder)
{
    for (bool type_gone : {true, false}) {
        SCOPED_TRACE(type_gone ? "type" : "room");
        LadderLevel level;
        ObjectInstance* hero = level.start(168, 160);
        level.step({UP});
        ASSERT_EQ(code(S::UP_STAIRS), hero->state);
        if (type_gone)
            hero->ladder->type = nullptr;
        else
            hero->ladder->room = nullptr;
        level.step({UP});
        // Off the ladder, down the two pixels it had climbed.
        EXPECT_EQ(nullptr, hero->ladder);
        EXPECT_EQ(code(S::STAND_RIGHT), hero->state);
        EXPECT_EQ(168, hero->x);
        EXPECT_EQ(160, hero->y);
    }
}

TEST(CharacterState, energy_below_1_gives_the_dead_state_of_the_facing)
{
    // The state the hero is in (on the floor, no key held, no ladder), its
    // facing on a ladder, and the dead state it ends the cycle in.
    struct Case {
        int state;
        bool looking_right;
        S dead;
    };
    const std::vector<Case> cases = {
        {0, false, S::DEAD_RIGHT},  {1, true, S::DEAD_LEFT},    {2, true, S::DEAD_LEFT},
        {3, false, S::DEAD_RIGHT},  {4, true, S::DEAD_LEFT},    {5, false, S::DEAD_RIGHT},
        {6, true, S::DEAD_LEFT},    {7, false, S::DEAD_RIGHT},  {8, true, S::DEAD_LEFT},
        {9, false, S::DEAD_RIGHT},  {10, true, S::DEAD_LEFT},   {13, true, S::DEAD_RIGHT},
        {13, false, S::DEAD_LEFT},  {14, true, S::DEAD_RIGHT},  {15, false, S::DEAD_LEFT},
        {16, true, S::DEAD_RIGHT},  {17, false, S::DEAD_RIGHT}, {18, true, S::DEAD_LEFT},
        {19, false, S::DEAD_RIGHT}, {20, true, S::DEAD_LEFT},   {21, false, S::DEAD_RIGHT},
        {22, true, S::DEAD_LEFT},   {23, true, S::DEAD_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.looking_right);
        Floored level;
        ObjectInstance* hero = level.start(100, 160);
        hero->state = c.state;
        hero->looking_right_in_ladder = c.looking_right;
        hero->energy = 0;
        level.step({});
        EXPECT_EQ(code(c.dead), hero->state);
        EXPECT_FALSE(hero->terminated);
    }
}

TEST(CharacterState, a_dead_character_terminates_when_its_dead_animation_has_ended)
{
    Floored level;
    std::unique_ptr<Animation> dying(test::loop_animation({0, 0}));
    dying->kind = AnimationKind::SEQ;
    level.hero->state_animations[0][code(S::DEAD_LEFT)]->assign(*dying);
    ObjectInstance* hero = level.start(100, 160);
    hero->state = code(S::WALKING_LEFT);
    hero->energy = 0;
    level.step({LEFT});
    EXPECT_EQ(code(S::DEAD_LEFT), hero->state);
    // Its second frame shows for a cycle; the room deletes it in the cycle
    // in which nothing is shown any more.
    level.step({});
    EXPECT_FALSE(hero->terminated);
    EXPECT_EQ(2, level.running_room->objects[0].length());
    level.step({});
    EXPECT_EQ(1, level.running_room->objects[0].length());  // only the floor is left
}

TEST(CharacterState, a_hit_recovers_in_the_first_cycle_that_begins_at_timer_4)
{
    for (S hit : {S::RECOVER_HIT_RIGHT, S::RECOVER_HIT_LEFT}) {
        SCOPED_TRACE(code(hit));
        Floored level;
        ObjectInstance* hero = level.start(100, 160);
        hero->set_int_variable("state", code(hit));
        std::vector<int> states;
        for (int i = 0; i < 6; ++i) {
            level.step({});
            states.push_back(hero->state);
        }
        const int back = code(hit == S::RECOVER_HIT_RIGHT ? S::STAND_RIGHT : S::STAND_LEFT);
        const std::vector<int> expected = {code(hit), code(hit), code(hit), code(hit), back, back};
        EXPECT_EQ(expected, states);
    }
}

TEST(CharacterState, without_an_input_a_character_neither_moves_nor_animates)
{
    for (int index : {-1, 1}) {  // not a player; a player without an input state
        SCOPED_TRACE(index);
        CharacterLevel level;  // nothing to stand on
        test::add_frames(level.hero, 2);
        std::unique_ptr<Animation> standing(test::loop_animation({1, 0}));
        level.hero->state_animations[0][code(S::STAND_RIGHT)]->assign(*standing);
        ObjectInstance* hero = level.start(100, 60);
        hero->input_index = index;
        for (int i = 0; i < 5; ++i) level.step({RIGHT, UP});
        EXPECT_EQ(100, hero->x);
        EXPECT_EQ(60, hero->y);
        EXPECT_EQ(code(S::STAND_RIGHT), hero->state);
        EXPECT_EQ(0, hero->state_timer);
        EXPECT_EQ(0, hero->frames[0]);
    }
}

TEST(CharacterState, the_invincibility_script_runs_a_step_a_cycle_for_the_character_then_goes)
{
    Floored level;
    ObjectInstance* hero = level.start(100, 160);
    hero->invincible_script = running_copy(
        *test::tree<Action>("SEQ ( SET VARIABLE 0 energy = INTEGER 5 , PAUSE ( INTEGER 2 ) )"));
    hero->input_index = -1;  // without an input it waits
    level.step({});
    EXPECT_EQ(1, hero->energy);
    hero->input_index = 0;
    std::vector<bool> still;
    for (int i = 0; i < 4; ++i) {
        level.step({});
        still.push_back(hero->invincible_script != nullptr);
    }
    EXPECT_EQ(5, hero->energy);  // its object is the character
    const std::vector<bool> expected = {true, true, false, false};
    EXPECT_EQ(expected, still);
}

TEST(CharacterKeys, any_jump_key_code_and_the_own_key_slots_start_a_jump)
{
    // The type's jump key, the key pressed, and whether the hero jumps. Own
    // key slots follow the object's keys; codes beyond the input's keys are
    // never held.
    struct Case {
        int jump_key;
        int fire1;
        int pressed;
        bool jumps;
    };
    const std::vector<Case> cases = {
        {-3, SDLK_SPACE, UP, true},          {SDLK_a, SDLK_SPACE, SDLK_a, true},
        {-5, SDLK_SPACE, SDLK_SPACE, true},  {-5, SDLK_z, SDLK_z, true},
        {-5, SDLK_z, SDLK_SPACE, false},     {-8, SDLK_SPACE, SDLK_b, true},
        {-5, 5000, SDLK_SPACE, false},       {-5, -40, SDLK_SPACE, false},
        {-9, SDLK_SPACE, SDLK_SPACE, false}, {100000, SDLK_SPACE, SDLK_SPACE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jump_key << " " << c.fire1 << " " << c.pressed);
        Floored level;
        level.hero->jump_key = c.jump_key;
        ObjectInstance* hero = level.start(100, 160);
        hero->key_fire1 = c.fire1;
        level.step({c.pressed});
        EXPECT_EQ(c.jumps, hero->state == code(S::JUMP_RIGHT));
    }
}

// A sample, with a state sound of a mode on state 0 (standing right) and
// state 3 (walking right).
struct SoundLevel : Floored {
    SoundLevel(StateSoundMode mode, int interval)
    {
        for (S state : {S::STAND_RIGHT, S::WALKING_RIGHT}) {
            hero->state_samples[code(state)] = &sample;
            hero->state_sound_modes[code(state)] = mode;
            hero->state_sound_steps[code(state)] = interval;
            hero->state_sound_volumes[code(state)] = 50;
        }
    }
    // The pans of the requests queued since the last call, which it clears.
    std::vector<int> pans()
    {
        std::vector<int> found;
        List<SoundRequest>& sounds = application->sounds;
        for (ListNode<SoundRequest>* n = sounds.first(); n; n = n->next()) {
            SoundRequest* request = n->item();
            EXPECT_EQ(&sample, request->sample);
            EXPECT_EQ(50, request->volume);  // the state's volume, unscaled
            EXPECT_EQ(running_room, request->room);
            EXPECT_TRUE(request->positioned);
            found.push_back(request->pan);
        }
        sounds.clear();
        return found;
    }

    Sample sample;
};

TEST(CharacterSound, state_sounds_play_by_their_mode_with_their_volume_and_pan)
{
    // Four cycles standing at x 80 of the 320-pixel room (pan -50), then two
    // walking right (entered in the fourth): the pans requested per cycle.
    using Pans = std::vector<std::vector<int>>;
    struct Case {
        StateSoundMode mode;
        int interval;
        Pans pans;
    };
    const std::vector<Case> cases = {
        {StateSoundMode::NO_SAMPLE, 0, {{}, {}, {}, {}, {}, {}}},
        {StateSoundMode::PLAY_ONCE, 0, {{0}, {}, {}, {}, {0}, {}}},
        {StateSoundMode::REPEAT_SYNCHRONIZED, 2, {{0}, {}, {0}, {}, {0}, {}}},
        {StateSoundMode::REPEAT_SYNCHRONIZED, 0, {{0}, {0}, {0}, {0}, {0}, {0}}},
        {StateSoundMode::PLAY_ONCE_AT_EXIT, 0, {{}, {}, {}, {0}, {}, {}}},
        {StateSoundMode::PLAY_ONCE_PAN, 0, {{-50}, {}, {}, {}, {-50}, {}}},
        {StateSoundMode::REPEAT_SYNCHRONIZED_PAN, 3, {{-50}, {}, {}, {-50}, {-50}, {}}},
        {StateSoundMode::PLAY_ONCE_AT_EXIT_PAN, 0, {{}, {}, {}, {-50}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.interval);
        SoundLevel level(c.mode, c.interval);
        level.start(80, 160);
        Pans pans;
        for (const Keys& keys : std::vector<Keys>{{}, {}, {}, {RIGHT}, {RIGHT}, {RIGHT}}) {
            level.step(keys);
            pans.push_back(level.pans());
        }
        EXPECT_EQ(c.pans, pans);
    }
}

TEST(CharacterSound, the_pan_follows_the_place_across_the_room_and_is_centred_in_a_room_without_width)
{
    struct Case {
        int room_width;  // tiles
        int x;
        int pan;
    };
    const std::vector<Case> cases = {
        {20, 0, -100}, {20, -30, -100}, {20, 160, 0}, {20, 320, 100}, {20, 900, 100},
        {0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room_width << " " << c.x);
        SoundLevel level(StateSoundMode::PLAY_ONCE_PAN, 0);
        level.room->width_tiles = c.room_width;
        level.start(c.x, 160);
        level.step({});
        EXPECT_EQ(std::vector<int>{c.pan}, level.pans());
    }
}

TEST(CharacterSound, animation_samples_of_the_states_are_scaled_to_the_mixer_volume)
{
    Floored level;
    Sample sample;
    std::unique_ptr<Animation> walking(test::loop_animation({0}));
    walking->frames.get(0)->sample = &sample;
    walking->frames.get(0)->volume = 50;
    level.hero->state_animations[0][code(S::WALKING_RIGHT)]->assign(*walking);
    level.start(100, 160);
    level.step({RIGHT});  // entered: the animation restarts
    List<SoundRequest>& sounds = level.application->sounds;
    EXPECT_EQ(1, sounds.length());
    sounds.clear();
    level.step({RIGHT});  // one step of the one-frame loop starts its sample again
    ASSERT_EQ(1, sounds.length());
    EXPECT_EQ(&sample, sounds.get(0)->sample);
    EXPECT_EQ(63, sounds.get(0)->volume);
    EXPECT_EQ(0, sounds.get(0)->pan);
    EXPECT_EQ(100, sounds.get(0)->x);
}

// A level of floors, platforms and ladders with three heroes, two driven
// by input 0 and one by input 1.
struct Playground : CharacterLevel {
    Playground()
    {
        wall(0, 176, 320, 16);
        wall(0, 0, 8, 176);
        wall(312, 0, 8, 176);
        wall(120, 112, 80, 16);
        platform(40, 128, 48, 8);
        platform(232, 96, 56, 8);
        ladder(144, 48, 128);
        hero->ladder_on = true;
        hero->stop_at_each_floor = false;
    }
    // A new run of the level; the one before ends.
    void begin()
    {
        start(40, 176);
        add_character(200, 176);
        add_character(280, 176)->input_index = 1;
        auto devices = std::make_unique<test::HeldKeys>();
        second_keyboard = devices.get();
        second = std::make_unique<InputState>(std::move(devices));
    }

    test::HeldKeys* second_keyboard = nullptr;  // owned by second
    std::unique_ptr<InputState> second;
};

// A recorded play: the keys held in each cycle by two players, each
// holding a few of its keys for seven cycles at a time.
std::vector<std::vector<Keys>> recorded_keys(int cycles)
{
    const int choices[] = {LEFT, RIGHT, UP, DOWN, SDLK_SPACE};
    std::vector<std::vector<Keys>> record(cycles, std::vector<Keys>(2));
    unsigned seed = 12345;
    for (int player = 0; player < 2; ++player) {
        Keys held;
        for (int i = 0; i < cycles; ++i) {
            if (i % 7 == 0) {
                held.clear();
                seed = seed * 1103515245u + 12345u;
                for (int b = 0; b < 5; ++b)
                    if ((seed >> (16 + b)) & 1) held.push_back(choices[b]);
            }
            record[i][player] = held;
        }
    }
    return record;
}

TEST(CharacterReplay, a_recorded_play_gives_the_same_world_twice_and_through_the_input_text_form)
{
    const int cycles = 2000;
    const std::vector<std::vector<Keys>> record = recorded_keys(cycles);
    test::TempDir folder;
    const std::string path = folder.file("play.rpl");

    // Plays the record from the keyboards (saving every cycle's two input
    // states when a file is given) or, with a file to read, from the input
    // states read back from it. Answers the world's hash after every cycle.
    // The runs share the one game model, as the runs of a game do.
    Playground level;
    std::vector<bool> seen(ObjectInstance::STATE_COUNT, false);
    auto play = [&](std::FILE* save_to, std::FILE* read_from) {
        level.begin();
        std::vector<std::uint64_t> hashes;
        InputState* inputs[] = {level.input.get(), level.second.get()};
        test::HeldKeys* keyboards[] = {level.keyboard, level.second_keyboard};
        for (int i = 0; i < cycles; ++i) {
            for (int p = 0; p < 2; ++p) {
                if (read_from) {
                    EXPECT_TRUE(inputs[p]->load(read_from));
                    continue;
                }
                keyboards[p]->hold(record[i][p]);
                inputs[p]->poll();
                if (save_to) inputs[p]->save(save_to);
            }
            level.running_room->cycle(inputs, 2);
            for (const List<ObjectInstance>& plane : level.running_room->objects)
                for (ListNode<ObjectInstance>* n = plane.first(); n; n = n->next())
                    if (n->item()->input_index >= 0 && n->item()->state >= 0 &&
                        n->item()->state < ObjectInstance::STATE_COUNT)
                        seen[n->item()->state] = true;
            hashes.push_back(world_hash(*level.running));
        }
        return hashes;
    };

    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, out);
    const std::vector<std::uint64_t> first = play(out, nullptr);
    std::fclose(out);
    EXPECT_EQ(first, play(nullptr, nullptr));
    std::FILE* in = std::fopen(path.c_str(), "r");
    ASSERT_NE(nullptr, in);
    EXPECT_EQ(first, play(nullptr, in));
    std::fclose(in);

    // The play went through walking, jumping, falling and climbing.
    for (S state : {S::WALKING_RIGHT, S::WALKING_LEFT, S::JUMP_RIGHT, S::JUMP_FALL_LEFT,
                    S::FALLING_RIGHT, S::UP_STAIRS, S::DOWN_STAIRS})
        EXPECT_TRUE(seen[code(state)]) << code(state);
}

}  // namespace
}  // namespace qrv2
