/*
 * Exercises the per-cycle behaviour of ObjectInstance: snapshots taken at the start of a cycle,
 * sub-pixel movement held inside the int range, user states and priority events with their
 * animations and scripts, blinking, glued children, and cleanup of deleted objects. Lamps builds a
 * running world with one lamp type and hands out objects in its running room. Top-level objects
 * are owned by unique_ptr, and children are owned by their parent's lists. step runs a whole cycle
 * in the order begin_cycle, cycle, end_cycle, which most tests rely on so that previous values,
 * timers and deletions line up.
 */
#include "runtime/ObjectInstance.h"

#include "model/records/Room.h"
#include "model/script/ExecutionContext.h"
#include "runtime/MapInstance.h"
#include "tests/runtime/running_world.h"

#include <climits>
#include <memory>
#include <vector>

namespace qrv2 {
namespace {

using test::RunningWorld;

// A STANDARD type of four 16 x 16 frames whose hot spot 0 is (5, 7) and hot
// spot 1 (9, 7), so that a child glued to hot spot 1 sits 4 pixels right of
// its parent. State 0 shows frames 1, 2, 1 ...; state 1 frames 3, 2, 3 ...
ObjectType* lamp_type(Game& game)
{
    ObjectType* type = test::add_type(game, "lamp", test::add_tile(game, 0), 5, 7);
    type->hot_spot_count[0] = 2;
    type->hot_spot_x[0][1] = 9;
    type->hot_spot_y[0][1] = 7;
    test::add_frames(type, 4);
    test::add_user_state(type, {test::loop_animation({1, 2})});
    test::add_user_state(type, {test::loop_animation({3, 2})});
    return type;
}

// A world with the lamp type and a way to make objects in its room.
struct Lamps {
    RunningWorld world;
    // Declared after world so that world.game already exists when lamp_type runs, since members
    // are initialised in declaration order.
    ObjectType* type = lamp_type(world.game);

    std::unique_ptr<ObjectInstance> make(int x = 0, int y = 0, ObjectType* of = nullptr)
    {
        // A null type falls back to the lamp type, so most tests need only a position.
        return std::make_unique<ObjectInstance>(x, y, -1, of ? of : type, world.running_room,
                                                nullptr);
    }
    // A new child of parent, owned by the parent's list.
    ObjectInstance* add_child(ObjectInstance* parent, bool glued, ObjectType* of = nullptr)
    {
        // Allocated with new because the parent's list takes it over, so the test must never
        // delete it. glued chooses glued_children or independent_children, which the tests below
        // read back.
        auto* child = new ObjectInstance(0, 0, -1, of ? of : type, world.running_room, nullptr);
        parent->add_child(child, glued);
        return child;
    }
};

// begin_cycle must come first, because it records the previous values that the cycle compares
// against, and end_cycle comes last, because it deletes terminated children after everything has
// run.
void step(ObjectInstance& object)
{
    object.begin_cycle();
    object.cycle(nullptr, 0);
    object.end_cycle();
}

TEST(ObjectCycle, begin_cycle_remembers_the_start_of_the_cycle_in_the_whole_subtree)
{
    Lamps lamps;
    auto object = lamps.make(10, 20);
    ObjectInstance* child = lamps.add_child(object.get(), true);
    ObjectInstance other(0, 0, -1, lamps.type, lamps.world.running_room, nullptr);
    // carriers and created point to a stack object here; begin_cycle empties both lists, so
    // nothing refers to it after the cycle.
    object->carriers.append(&other);
    object->created.append(&other);
    object->set_x(12);
    object->assign_frame(3, 0);
    // Scale is in percent and angle in degrees: 50 gives a total scale of 0.5 and 180 gives pi
    // radians.
    object->set_scale(50);
    object->set_angle(180);
    child->set_y(-4);
    object->begin_cycle();

    EXPECT_EQ(object->previous_x, 12);
    EXPECT_EQ(object->previous_y, 20);
    EXPECT_EQ(object->previous_frames[0], 3);
    EXPECT_FLOAT_EQ(object->previous_total_scale, 0.5f);
    EXPECT_FLOAT_EQ(object->previous_total_angle, 3.141592654f);
    EXPECT_TRUE(object->carriers.is_empty());
    EXPECT_TRUE(object->created.is_empty());
    // The child's total scale carries the parent's 50 percent.
    EXPECT_EQ(child->previous_y, -4);
    EXPECT_FLOAT_EQ(child->previous_total_scale, 0.5f);
}

TEST(ObjectCycle, move_by_moves_whole_pixels_and_keeps_signed_remainders)
{
    // Speeds are in hundredths of a pixel. The remainder is added first, whole pixels are taken
    // with truncation toward zero, and the rest keeps its sign. For example, 50 + 60 = 110 moves x
    // from 2 to 3 and leaves 10, and 10 - 150 = -140 moves it back to 2 and leaves -40.
    const struct {
        int dx, dy;
        int x, y;
        int remainder_x, remainder_y;
    } moves[] = {
        {250, -250, 2, -2, 50, -50},
        {60, 60, 3, -2, 10, 10},
        {-150, 0, 2, -2, -40, 10},
        {40, 89, 2, -2, 0, 99},
        {-99, 1, 2, -1, -99, 0},
        {-1, -100, 1, -2, 0, 0},
    };
    Lamps lamps;
    auto object = lamps.make();
    // The rows run in order on one object, so each one starts from the previous row's result.
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.dx) + ", " + std::to_string(m.dy));
        object->move_by(m.dx, m.dy);
        EXPECT_EQ(object->x, m.x);
        EXPECT_EQ(object->y, m.y);
        EXPECT_EQ(object->remainder_x, m.remainder_x);
        EXPECT_EQ(object->remainder_y, m.remainder_y);
    }
}

// Speeds and positions that scripts may set to the int range's ends: the
// move does not overflow, the position is held at the range and the
// remainder keeps the movement's sign.
TEST(ObjectCycle, moves_glue_and_groups_hold_extreme_positions_at_the_int_range)
{
    // Worked example: INT_MAX + 99 = 2147483746 gives 21474837 pixels and 46 left over, with the
    // sum taken without overflowing. In the third row, 50 + 1000 = 1050 gives 10 pixels, which are
    // held at INT_MAX, and the remainder 50 stays.
    const struct {
        const char* name;
        int x, remainder;  // before
        int dx;
        int moved_x, moved_remainder;
    } cases[] = {
        {"the largest speed onto a remainder", 0, 99, INT_MAX, 21474837, 46},
        {"the smallest speed onto a remainder", 0, -99, INT_MIN, -21474837, -47},
        {"past the largest position", INT_MAX - 1, 50, 1000, INT_MAX, 50},
        {"past the smallest position", INT_MIN + 1, -50, -1000, INT_MIN, -50},
        {"the largest speed at the largest position", INT_MAX, 99, INT_MAX, INT_MAX, 46},
        {"back from the largest position", INT_MAX, 0, -250, INT_MAX - 2, -50},
    };
    Lamps lamps;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = lamps.make();
        // The same values go on both axes, so x and y are checked together.
        object->set_position(c.x, c.x);
        object->remainder_x = object->remainder_y = c.remainder;
        object->move_by(c.dx, c.dx);
        EXPECT_EQ(object->x, c.moved_x);
        EXPECT_EQ(object->y, c.moved_x);
        EXPECT_EQ(object->remainder_x, c.moved_remainder);
        EXPECT_EQ(object->remainder_y, c.moved_remainder);
    }

    // A glued child beyond its parent at the range's end, and the objects a
    // creator there takes along, are held at it too.
    auto parent = lamps.make(INT_MAX - 1, 0);
    // Frame 0 is the one given a second hot spot, so the glue point exists.
    parent->assign_frame(0, 0);
    ObjectInstance* child = lamps.add_child(parent.get(), true);
    child->glue_hot_spot = 1;  // 4 pixels right of the parent
    // INT_MAX - 1 plus the 4-pixel offset would pass INT_MAX, so the child is held there.
    parent->follow_parent();
    EXPECT_EQ(child->x, INT_MAX);
    auto made = lamps.make(INT_MAX - 2, INT_MIN + 2);
    parent->created.append(made.get());
    // move_group moves by whole pixels: INT_MAX - 2 + INT_MAX is held at INT_MAX, and INT_MIN + 2
    // + INT_MIN is held at INT_MIN.
    parent->move_group(INT_MAX, INT_MIN);
    EXPECT_EQ(made->x, INT_MAX);
    EXPECT_EQ(made->y, INT_MIN);
}

TEST(ObjectCycle, a_user_state_steps_its_animations_and_runs_its_script_until_it_finishes)
{
    Lamps lamps;
    auto object = lamps.make();
    // A new object shows the first frame of state 0 before any cycle.
    EXPECT_EQ(object->frames[0], 1);
    const int shown[] = {2, 1, 2};
    for (int cycle = 0; cycle < 3; ++cycle) {
        step(*object);
        EXPECT_EQ(object->frames[0], shown[cycle]);
        // previous_frames is the frame recorded by begin_cycle, so it lags one cycle behind
        // frames.
        EXPECT_EQ(object->previous_frames[0], cycle == 0 ? 1 : shown[cycle - 1]);
        EXPECT_EQ(object->state_timer, cycle + 1);
        // State 0 was given no script, so its script counts as finished after each cycle.
        EXPECT_TRUE(object->user_script_done);
    }

    // Set from outside between cycles: the new state's frame shows at once.
    object->set_int_variable("state", 1);
    EXPECT_EQ(object->frames[0], 3);
    EXPECT_FALSE(object->user_script_done);
    step(*object);
    // state_timer restarts with the new state, so one cycle brings it to 1.
    EXPECT_EQ(object->state_timer, 1);
    EXPECT_FALSE(object->state_restart);
    EXPECT_TRUE(object->user_script_done);
}

TEST(ObjectCycle, an_exclusive_event_that_finishes_returns_to_the_state_where_it_stopped)
{
    Lamps lamps;
    // Priority 2, exclusive, with one frame 0. The lamp has two user states, so this first event
    // is state 2.
    test::add_special_state(lamps.type, 2, true, test::loop_animation({0}));
    auto object = lamps.make();
    step(*object);  // state 0 shows frame 2
    // These lines put the object by hand into the state of a running exclusive event that
    // interrupted user state 0.
    object->special_active[0] = true;
    object->state_before_special = 0;
    object->state = 2;

    step(*object);  // the event shows its frame, and its script finishes
    EXPECT_EQ(object->frames[0], 0);
    EXPECT_FALSE(object->special_active[0]);
    EXPECT_EQ(object->state, 0);
    // The timer kept its value of 1 from the first cycle because the user state was not stepped
    // while the event ran.
    EXPECT_EQ(object->state_timer, 1);  // no user state ran in the event's cycle

    step(*object);  // the user state's animation goes on: 2 was shown, then 1
    // The user animation resumes where it stopped: frame 2 was shown, then 1.
    EXPECT_EQ(object->frames[0], 1);
    EXPECT_EQ(object->state_timer, 2);
}

// Events running beside the state show their frames over the state's on
// each part: the highest priority wins, the earlier event on a tie, and an
// animation that shows nothing (-2) gives way.
TEST(ObjectCycle, running_non_exclusive_events_show_the_frame_of_the_highest_priority)
{
    struct Event {
        int priority;
        std::vector<int> tiles;
    };
    const struct {
        const char* name;
        std::vector<Event> events;
        int frame;
    } cases[] = {
        {"one event", {{0, {3}}}, 3},
        {"the higher priority", {{2, {3}}, {4, {0}}, {1, {1}}}, 0},
        {"a tie keeps the earlier", {{4, {3}}, {4, {0}}}, 3},
        {"nothing shown gives way", {{2, {3}}, {5, {}}}, 3},
        {"only nothing shown", {{5, {}}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lamps lamps;
        // Events are added in order, so their index in special_active matches their position in
        // the case.
        for (const Event& e : c.events)
            test::add_special_state(lamps.type, e.priority, false, test::loop_animation(e.tiles));
        auto object = lamps.make();
        for (std::size_t i = 0; i < c.events.size(); ++i) object->special_active[i] = true;
        step(*object);
        EXPECT_EQ(object->frames[0], c.frame);
        // Events that are not exclusive never change state, which stays the user state 0.
        EXPECT_EQ(object->state, 0);
        // Their scripts finished at once: the events end.
        for (std::size_t i = 0; i < c.events.size(); ++i) EXPECT_FALSE(object->special_active[i]);
    }
}

TEST(ObjectCycle, the_drawing_factor_blinks_between_its_bounds)
{
    Lamps lamps;
    auto object = lamps.make();
    object->dm_factor = 0;
    object->dm_blink_f0 = 0;
    object->dm_blink_f1 = 25;
    object->dm_blink_speed = 10;
    // The factor rises by 10 per cycle. At 30 it would pass f1 = 25, so it is held at 25 and the
    // speed turns to -10. At -5 it is held at f0 = 0 and the speed turns back to 10.
    const int factors[] = {10, 20, 25, 15, 5, 0, 10};
    const int speeds[] = {10, 10, -10, -10, -10, 10, 10};
    for (int i = 0; i < 7; ++i) {
        step(*object);
        EXPECT_EQ(object->dm_factor, factors[i]) << i;
        EXPECT_EQ(object->dm_blink_speed, speeds[i]) << i;
    }
}

// A script may set the factor, the bounds and the speed anywhere in the
// int range: the blink is held at the range's ends instead of overflowing.
TEST(ObjectCycle, a_blink_at_the_int_range_is_held_there)
{
    // In the third row the speed INT_MIN would take the factor below 0, so the factor is held at
    // 0. Its negation cannot be represented, so the speed becomes INT_MAX. In the last row INT_MIN
    // + INT_MAX = -1 is inside the bounds, so the speed is kept.
    const struct {
        const char* name;
        int factor, f0, f1, speed;
        int next_factor, next_speed;
    } cases[] = {
        {"rising past the top", INT_MAX - 5, 0, INT_MAX, 10, INT_MAX, -10},
        {"falling past the bottom", INT_MIN + 5, INT_MIN, 0, -10, INT_MIN, 10},
        {"the smallest speed turns", 0, 0, 100, INT_MIN, 0, INT_MAX},
        {"the largest speed from the bottom", INT_MIN, INT_MIN, INT_MAX, INT_MAX, -1, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lamps lamps;
        auto object = lamps.make();
        object->dm_factor = c.factor;
        object->dm_blink_f0 = c.f0;
        object->dm_blink_f1 = c.f1;
        object->dm_blink_speed = c.speed;
        step(*object);
        EXPECT_EQ(object->dm_factor, c.next_factor);
        EXPECT_EQ(object->dm_blink_speed, c.next_speed);
    }
}

TEST(ObjectCycle, a_glued_child_follows_its_glue_point_with_the_parents_scale_and_angle)
{
    // dx and dy are hot spot 1's 4-pixel offset, multiplied by scale / 100 and turned by the
    // angle. A quarter turn of 90 degrees sends +x to -y, so doubling and turning give (0, -8).
    const struct {
        const char* name;
        int scale, angle;
        int dx, dy;
    } cases[] = {
        {"plain", 100, 0, 4, 0},
        {"doubled", 200, 0, 8, 0},
        {"halved", 50, 0, 2, 0},
        {"doubled and turned a quarter", 200, 90, 0, -8},
        {"turned a half", 100, 180, -4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lamps lamps;
        auto parent = lamps.make(100, 50);
        // Frame 0 carries hot spot 1, which both glued children use.
        parent->assign_frame(0, 0);
        parent->set_scale(c.scale);
        parent->set_angle(c.angle);
        ObjectInstance* child = lamps.add_child(parent.get(), true);
        child->glue_hot_spot = 1;
        ObjectInstance* grandchild = lamps.add_child(child, true);
        grandchild->glue_hot_spot = 1;
        ObjectInstance* loose = lamps.add_child(parent.get(), false);
        loose->set_x(7);

        // follow_parent places every glued child down the tree, including the grandchild through
        // the child.
        parent->follow_parent();
        // Turned points are truncated, so a quarter turn may lose a pixel.
        EXPECT_NEAR(child->x, 100 + c.dx, 1);
        EXPECT_NEAR(child->y, 50 + c.dy, 1);
        EXPECT_EQ(loose->x, 7);  // not glued: moves by itself
        // The grandchild hangs on the child, which has the parent's scale.
        if (c.angle == 0) {
            // Checked only without a turn, because a turned child changes where the grandchild's
            // offset points.
            EXPECT_EQ(grandchild->x, child->x + 4 * c.scale / 100);
            EXPECT_EQ(grandchild->y, child->y);
        }
    }
}

TEST(ObjectCycle, end_cycle_deletes_terminated_children_and_the_game_forgets_them)
{
    Lamps lamps;
    GameInstance& game = lamps.world.running;
    MapInstance& map = *lamps.world.running_map;
    auto parent = lamps.make();
    ObjectInstance* first = lamps.add_child(parent.get(), false);
    ObjectInstance* gone = lamps.add_child(parent.get(), false);
    // The grandchild is not terminated itself, but it goes with its terminated parent.
    ObjectInstance* gone_grandchild = lamps.add_child(gone, true);
    ObjectInstance* kept = lamps.add_child(parent.get(), true);
    ObjectInstance* gone_deeper = lamps.add_child(kept, false);
    gone->terminated = true;
    gone_deeper->terminated = true;
    // References the game keeps to objects: a player's character and an
    // object overhanging its room.
    game.characters.append(gone_grandchild);
    game.player_names.append(copy_text("ann"));
    game.characters.append(gone_deeper);
    game.player_names.append(copy_text("bob"));
    // overhanging and overhang_rooms are paired lists in the same way; deleting gone empties both.
    map.overhanging.append(gone);
    map.overhang_rooms.append(new List<Room>(not_owning));

    // end_cycle finds terminated objects at any depth: gone_deeper lies under the kept child.
    parent->end_cycle();
    EXPECT_EQ(parent->independent_children.length(), 1);
    EXPECT_EQ(parent->independent_children.get(0), first);
    // kept stays in the glued list, and only its terminated independent child goes.
    EXPECT_EQ(parent->glued_children.get(0), kept);
    EXPECT_TRUE(kept->independent_children.is_empty());
    EXPECT_TRUE(game.characters.is_empty());
    EXPECT_TRUE(game.player_names.is_empty());
    EXPECT_TRUE(map.overhanging.is_empty());
    EXPECT_TRUE(map.overhang_rooms.is_empty());
}

TEST(ObjectCycle, detach_room_deletes_the_children_of_that_room_anywhere_in_the_subtree)
{
    Lamps lamps;
    Room other_room(lamps.world.map, 2, 2);
    RoomInstance other(&other_room, lamps.world.running_map, &lamps.world.running);
    auto parent = lamps.make();
    ObjectInstance* here = lamps.add_child(parent.get(), false);
    ObjectInstance* there = lamps.add_child(parent.get(), true);
    // Children are matched by the room they are in, whether they are glued or independent.
    there->set_room(&other);
    ObjectInstance* deep_there = lamps.add_child(here, true);
    deep_there->set_room(&other);
    lamps.world.running.characters.append(deep_there);
    // The null name keeps player_names the same length as characters.
    lamps.world.running.player_names.append(nullptr);

    // here stays because it is in the running room, while its glued child in the other room is
    // removed and dropped from characters.
    parent->detach_room(&other);
    EXPECT_EQ(parent->independent_children.get(0), here);
    EXPECT_TRUE(parent->glued_children.is_empty());
    EXPECT_TRUE(here->glued_children.is_empty());
    EXPECT_TRUE(lamps.world.running.characters.is_empty());
}

TEST(ObjectCycle, a_menu_counts_its_blink_and_appearing_whatever_its_state)
{
    Lamps lamps;
    ObjectType* menu_type = test::add_type(lamps.world.game, "menu", nullptr);
    menu_type->kind = ObjectKind::MENU;
    menu_type->menu_blink_timmer = 3;
    menu_type->menu_appear_factor = 2;
    // No user state 4 exists, yet the menu timers below still count.
    menu_type->state = 4;  // no such user state
    auto menu = lamps.make(0, 0, menu_type);
    menu->set_int_variable("menu_active", 1);
    // Activating the menu sets the appear timer to menu_appear_factor.
    EXPECT_EQ(menu->menu_appear_timer, 2);
    // The blink counter counts through its period of 3: 1, 2, 0, 1. The appear timer counts down
    // from 2 and stays at 0.
    const int blinks[] = {1, 2, 0, 1};
    const int appears[] = {1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        step(*menu);
        EXPECT_EQ(menu->menu_blink_timer, blinks[i]) << i;
        EXPECT_EQ(menu->menu_appear_timer, appears[i]) << i;
    }

    // Without a period the counter stays at 0 instead of running away.
    menu_type->menu_blink_timmer = 0;
    step(*menu);
    EXPECT_EQ(menu->menu_blink_timer, 0);
}

TEST(ObjectCycle, an_object_with_copies_outside_its_room_leaves_the_cycle_to_its_copy)
{
    const struct {
        int x, y;
        bool linked;
        bool runs;
    } cases[] = {
        {-3, 10, true, false}, {64, 10, true, false},  {10, -1, true, false},
        {10, 64, true, false}, {63, 63, true, true},   {-3, 10, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Lamps lamps;  // the room is 4 x 4 tiles: 64 x 64 pixels
        auto object = lamps.make(c.x, c.y);
        ObjectInstance* child = lamps.add_child(object.get(), false);
        auto copy = lamps.make();
        if (c.linked) {
            object->copies.append(copy.get());
            copy->copies.append(object.get());
        }
        step(*object);
        EXPECT_EQ(object->state_timer, c.runs ? 1 : 0);
        // A skipped object also skips its children's cycles, so both timers stay at 0.
        EXPECT_EQ(child->state_timer, c.runs ? 1 : 0);
    }
}

TEST(ObjectCycle, the_objects_created_in_the_cycle_follow_their_creator)
{
    Lamps lamps;
    // Priority 1, not exclusive, with no animation, gives the type one event whose condition
    // counts a timer.
    test::add_special_state(lamps.type, 1, false, nullptr, "TIMMER ( INTEGER 5 )");
    auto creator = lamps.make(10, 10);
    auto made = lamps.make(30, 30);
    ObjectInstance* glued = lamps.add_child(creator.get(), true);
    glued->set_x(12);
    // Nonzero counts that moving with the creator must clear.
    made->user_state_scripts[1]->tick_count = 3;
    made->special_state_scripts[0]->tick_count = 3;
    made->special_state_conditions[0]->timer_count = 2;
    creator->created.append(made.get());
    creator->created.append(glued);

    // Each created object is moved by whole pixels (5, -2): 30 + 5 = 35 and 30 - 2 = 28. Its
    // script tick counts and condition timers are reset.
    creator->move_group(5, -2);
    EXPECT_EQ(made->x, 35);
    EXPECT_EQ(made->y, 28);
    // A created object that is also a glued child is not moved by the group.
    EXPECT_EQ(glued->x, 12);  // placed by its glue point instead
    EXPECT_EQ(made->user_state_scripts[1]->tick_count, 0);
    EXPECT_EQ(made->special_state_scripts[0]->tick_count, 0);
    EXPECT_EQ(made->special_state_conditions[0]->timer_count, 0);
}

TEST(ObjectCycle, boxes_cover_the_frames_and_the_chosen_children)
{
    Lamps lamps;  // the room stands at grid column 2, row 1
    ObjectType* roaming = lamp_type(lamps.world.game);
    roaming->multiroom = true;
    // Own box: the hot spot (5, 7) puts the left at 20 - 5 = 15 and the top at 30 - 7 = 23. A
    // 16-pixel frame gives 31 and 39.
    auto object = lamps.make(20, 30);
    object->assign_frame(0, 0);
    ObjectInstance* near = lamps.add_child(object.get(), false);
    near->set_x(100);
    near->set_y(100);
    ObjectInstance* far = lamps.add_child(object.get(), true, roaming);
    far->set_x(-50);
    far->set_y(30);
    ObjectInstance* below_far = lamps.add_child(far, false);
    below_far->set_x(20);
    below_far->set_y(-60);

    const struct {
        const char* name;
        bool with_children;
        BoxSpace space;
        BoxChildren children;
        int left, top, right, bottom;
    } cases[] = {
        {"own", false, BoxSpace::ROOM, BoxChildren::ALL, 15, 23, 31, 39},
        {"own in the map", false, BoxSpace::MAP, BoxChildren::ALL, 47, 39, 63, 55},
        {"all", true, BoxSpace::ROOM, BoxChildren::ALL, -55, -67, 111, 109},
        {"multiroom", true, BoxSpace::ROOM, BoxChildren::MULTIROOM, -55, -67, 31, 39},
        {"all in the map", true, BoxSpace::MAP, BoxChildren::ALL, -23, -51, 143, 125},
        {"multiroom in the map", true, BoxSpace::MAP, BoxChildren::MULTIROOM, -23, -51, 63, 55},
    };
    // The same expectations hold at 200 percent, so scale never enters the boxes.
    for (int scale : {100, 200}) {
        object->set_scale(scale);  // boxes are unscaled
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            int box[4] = {};
            if (c.with_children)
                object->bounding_box_with_children(&box[0], &box[1], &box[2], &box[3], c.space,
                                                   c.children);
            else
                object->bounding_box(&box[0], &box[1], &box[2], &box[3], c.space);
            EXPECT_EQ(box[0], c.left);
            EXPECT_EQ(box[1], c.top);
            EXPECT_EQ(box[2], c.right);
            EXPECT_EQ(box[3], c.bottom);
        }
    }

    // Without multiroom children the multiroom box is the own box.
    far->set_type(lamps.type);
    int box[4] = {};
    object->bounding_box_with_children(&box[0], &box[1], &box[2], &box[3], BoxSpace::ROOM,
                                       BoxChildren::MULTIROOM);
    EXPECT_EQ(box[0], 15);
    EXPECT_EQ(box[3], 39);
}

// Events whose condition holds start by priority against the top event at
// the start of the cycle; scripts that pause keep them running.
TEST(ObjectCycle, events_start_by_priority_exclusive_and_not)
{
    struct Event {
        int priority;
        bool exclusive;
        const char* condition;
        bool running_before;
        bool running_after;
    };
    const struct {
        const char* name;
        std::vector<Event> events;
        // With two user states, event i is state 2 + i. state_before_special stays 0 unless an
        // exclusive event starts from user state 1 or was already running.
        int state;  // after the cycle; the object is in user state 1 before
        int state_before_special;
    } cases[] = {
        {"an equal priority waits",
         {{3, true, "TRUE", true, true}, {3, true, "TRUE", false, false}}, 2, 1},
        {"a higher priority starts and becomes the top",
         {{3, true, "TRUE", true, true}, {4, true, "TRUE", false, true}}, 3, 1},
        {"a false condition", {{4, true, "FALSE", false, false}}, 1, 0},
        {"an exclusive one remembers the user state", {{0, true, "TRUE", false, true}}, 2, 1},
        {"priority -1 never starts", {{-1, false, "TRUE", false, false}}, 1, 0},
        {"a non-exclusive one leaves the state", {{0, false, "TRUE", false, true}}, 1, 0},
        {"below the top event, even not exclusive",
         {{5, true, "TRUE", true, true}, {2, false, "TRUE", false, false}}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lamps lamps;
        for (const Event& e : c.events)
            test::add_special_state(lamps.type, e.priority, e.exclusive, test::loop_animation({0}),
                                    e.condition, "PAUSE ( INTEGER 50 )");
        auto object = lamps.make();
        object->set_int_variable("state", 1);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            if (!c.events[i].running_before) continue;
            object->special_active[i] = true;
            object->state_before_special = 1;
            // Running events are set up by hand as if they had interrupted user state 1.
            object->state = 2 + static_cast<int>(i);
        }
        step(*object);
        for (std::size_t i = 0; i < c.events.size(); ++i)
            EXPECT_EQ(object->special_active[i], c.events[i].running_after) << i;
        EXPECT_EQ(object->state, c.state);
        EXPECT_EQ(object->state_before_special, c.state_before_special);
        // A started event shows its frame over the user state's.
        const bool any_started = c.state != 1 || c.events[0].running_after;
        // User state 1 shows frames 3, 2, so after one cycle with no event started it shows 2.
        EXPECT_EQ(object->frames[0], any_started ? 0 : 2);
    }
}

TEST(ObjectCycle, exclusive_events_starting_together_return_to_the_user_state)
{
    Lamps lamps;
    // Both events are exclusive and their conditions hold, so both start in the first cycle. The
    // higher priority one, event 1, becomes the state (3).
    test::add_special_state(lamps.type, 1, true, test::loop_animation({0}), "TRUE",
                            "PAUSE ( INTEGER 2 )");
    test::add_special_state(lamps.type, 2, true, test::loop_animation({0}), "TRUE",
                            "PAUSE ( INTEGER 3 )");
    auto object = lamps.make();
    object->set_int_variable("state", 1);
    step(*object);
    EXPECT_TRUE(object->special_active[0]);
    EXPECT_TRUE(object->special_active[1]);
    EXPECT_EQ(object->state, 3);
    EXPECT_EQ(object->state_before_special, 1);
    // Once both have ended, the object is back in its user state.
    for (auto& condition : object->special_state_conditions)
        condition = test::tree<Condition>("FALSE");
    bool back = false;
    // The pauses last 2 and 3 cycles, so 20 cycles are more than enough for both to end.
    for (int cycle = 0; cycle < 20 && !back; ++cycle) {
        step(*object);
        back = object->state == 1;
    }
    EXPECT_TRUE(back);
}

TEST(ObjectCycle, a_state_action_ends_the_exclusive_event_and_restarts_the_chosen_state)
{
    const struct {
        const char* name;
        const char* script;
        int state;
        int frame;
    } cases[] = {
        {"STATE restarts the chosen state", "STATE ( INTEGER 1 )", 1, 3},
        {"finishing returns without a restart", "NONE", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lamps lamps;
        test::add_special_state(lamps.type, 0, true, test::loop_animation({0}), "TRUE", c.script);
        auto object = lamps.make();
        step(*object);
        EXPECT_FALSE(object->special_active[0]);
        EXPECT_EQ(object->state, c.state);
        EXPECT_EQ(object->frames[0], c.frame);
    }
}

TEST(ObjectCycle, a_user_script_that_sets_the_state_restarts_the_new_one_in_the_same_cycle)
{
    Lamps lamps;
    // This third user state (2) loops frames 0 and 1 and switches to state 1 through its script.
    // The type starts objects in it.
    test::add_user_state(lamps.type, {test::loop_animation({0, 1})}, "STATE ( INTEGER 1 )");
    lamps.type->state = 2;
    auto object = lamps.make();
    // Moves state 1's animation on from its first frame, so the frame 3 seen after the cycle can
    // only come from a restart.
    object->user_state_animations[0][1]->step();  // state 1 has moved on before
    step(*object);
    EXPECT_EQ(object->state, 1);
    EXPECT_EQ(object->frames[0], 3);  // its first frame: restarted
    EXPECT_FALSE(object->user_script_done);
    // The switch inside the cycle restarts the state timer, so the new state has run one cycle.
    EXPECT_EQ(object->state_timer, 1);
}

}  // namespace
}  // namespace qrv2
