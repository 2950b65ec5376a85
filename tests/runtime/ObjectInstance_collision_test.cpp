/*
 * Checks how ObjectInstance tells whether two objects meet. Each object's parts are compared pixel
 * by pixel, and the tests cover which parts each side counts, children, hidden frames, scale, and
 * glued children placed at their offsets from the start of the cycle. Previous-frame tests are
 * also checked, along with the Condition that picks the object they return, and whether repeated
 * tests on the same objects follow every change made between them. Scene builds a RunningWorld
 * with four 8 x 8 tiles. Each table-driven case builds a fresh Scene of its own.
 */
#include "runtime/ObjectInstance.h"

#include "foundation/CollisionMask.h"
#include "model/script/Condition.h"
#include "tests/runtime/collision_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

// An n by n triangle: the upper left half (x + y < n) or the rest.
std::vector<std::string> triangle(int n, bool upper_left)
{
    // Each row starts blank, and a cell is filled where its side of the diagonal matches. With n =
    // 8 and upper_left set, (7, 0) is filled because 7 < 8, but (7, 1) is not because 8 is not
    // below 8. The two halves are exact complements, so no cell is filled in both.
    std::vector<std::string> rows(n, std::string(n, '.'));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((x + y < n) == upper_left) rows[y][x] = '#';
    return rows;
}

// A world with a few tiles to build objects of.
struct Scene {
    ObjectType* type_of(Tile* tile, CollisionKind kind)
    {
        return kind_type(world.game, "t", tile, kind);
    }
    ObjectInstance* put(Tile* tile, CollisionKind kind, int x, int y)
    {
        return world.add_object(type_of(tile, kind), x, y);
    }
    // An ITEM at (0, 0) whose SOLID glued child stood at (30, 30) at the
    // cycle's start and stands at (0, 40) now, tried at (x, y) against a
    // SOLID square at (bx, by).
    bool glued_child_meets(int x, int y, int bx, int by)
    {
        ObjectInstance* a = put(square, CollisionKind::ITEM, 0, 0);
        ObjectInstance* child = add_child(a, type_of(square, CollisionKind::SOLID), true);
        // Gives the child a start-of-cycle place different from its current one, so the two cases
        // below can tell which place is used.
        child->previous_x = child->previous_y = 30;
        child->set_x(0);
        child->set_y(40);
        // At trial (5, 5) the child counts from (35, 35), covering 35..42, and overlaps the square
        // at 40..47. At trial (0, 0) it counts from (30, 30), covering 30..37, and misses the
        // square at (0, 40) where it stands now.
        return a->collides_with(x, y, put(square, CollisionKind::SOLID, bx, by), true);
    }

    // World is declared before the tiles because the tile initialisers below use world.game, and
    // members are built in declaration order.
    RunningWorld world;
    Tile* upper_left = pattern_tile(world.game, triangle(8, true));
    Tile* lower_right = pattern_tile(world.game, triangle(8, false));
    Tile* square = tile_colliding_everywhere(world.game, 8, 8);
    // Every pixel is '.', so this tile gives a part that has a frame but offers no pixels.
    Tile* blank = pattern_tile(world.game, std::vector<std::string>(8, std::string(8, '.')));
};

struct ObjectCollision : ::testing::Test, Scene {};

TEST_F(ObjectCollision, pixel_tests_compare_the_bits_of_the_parts_each_side_counts)
{
    // These are passed as the masks of parts each side counts, and the tests only use them as
    // given.
    constexpr int all = 127;
    constexpr int platforms = 66;
    constexpr auto SOLID = CollisionKind::SOLID;
    constexpr auto ITEM = CollisionKind::ITEM;
    struct Case {
        const char* name;
        std::function<bool(Scene&)> test;
        bool expected;
    };
    const Case cases[] = {
        {"boxes overlap, bits do not",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.upper_left, SOLID, 10, 10);
             return a->collides_with(10, 10, f.put(f.lower_right, SOLID, 10, 10), all, all, false);
         },
         false},
        {"one pixel nearer, the diagonals meet",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.upper_left, SOLID, 10, 10);
             // At x 10 the upper half covers world cells with X + Y < 28, and the lower half
             // covers X + Y >= 28, so they are disjoint. Moving to x 11 makes the first X + Y <
             // 29, so cells with X + Y = 28, such as (11, 17), lie in both.
             return a->collides_with(11, 10, f.put(f.lower_right, SOLID, 10, 10), all, all, false);
         },
         true},
        {"an ITEM tested as a platform offers none of its parts",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.square, ITEM, 10, 10);
             // Both squares overlap at 12..17, so the false result comes only from the ITEM part
             // not being counted under the platforms mask.
             return a->collides_with(f.put(f.square, SOLID, 12, 12), platforms, all, false);
         },
         false},
        {"but its SOLID child does, children included",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.square, ITEM, 0, 0);
             ObjectInstance* child = add_child(a, f.type_of(f.square, SOLID), false);
             child->previous_x = 20;
             child->set_x(20);
             // The child's square covers x 20..27 and meets the square at 24, while the ITEM
             // parent at 0..7 does not count. The final argument set to true brings the child in.
             return a->collides_with(f.put(f.square, SOLID, 24, 0), platforms, all, true);
         },
         true},
        {"and not without its children",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.square, ITEM, 0, 0);
             add_child(a, f.type_of(f.square, SOLID), false)->set_x(20);
             return a->collides_with(f.put(f.square, SOLID, 24, 0), platforms, all, false);
         },
         false},
        {"the other side's descendants count always, by their own kinds",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.square, SOLID, 20, 0);
             ObjectInstance* b = f.put(f.square, ITEM, 0, 0);
             add_child(b, f.type_of(f.square, SOLID), true)->set_x(24);
             // The other side is b, which is ITEM, but its SOLID child at x 24..31 overlaps a at
             // 20..27, and it counts even with the last argument false.
             return a->collides_with(b, all, platforms, false);
         },
         true},
        {"a part showing frame -1 is skipped",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.square, SOLID, 0, 0);
             a->assign_frame(-1, 0);
             return a->collides_with(f.put(f.square, SOLID, 0, 0), false);
         },
         false},
        {"an other whose root shows -1 offers its other parts neither",
         [](Scene& f) {
             ObjectType* two = f.type_of(f.square, SOLID);
             add_part(two, f.square, 30, 0);
             ObjectInstance* b = f.world.add_object(two, 0, 0);
             b->assign_frame(-1, 0);  // part 1 now lies at the root's place
             return f.put(f.square, SOLID, 0, 0)->collides_with(b, false);
         },
         false},
        {"an other whose root shows a frame offers a far part",
         [](Scene& f) {
             ObjectType* two = f.type_of(f.blank, SOLID);
             add_part(two, f.square, 30, 0);
             ObjectInstance* b = f.world.add_object(two, 0, 0);
             // The root's blank tile gives no pixels, so only the part at x 30..37 can meet the
             // probe, which covers 34..41.
             return f.put(f.square, SOLID, 34, 4)->collides_with(b, false);
         },
         true},
        {"at 100 % an 8-pixel square stops short of one 10 pixels on",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.square, SOLID, 10, 10);
             // The first square covers x 10..17 and the second starts at 20, leaving a two-pixel
             // gap.
             return a->collides_with(f.put(f.square, SOLID, 20, 10), false);
         },
         false},
        {"at 200 % it reaches it",
         [](Scene& f) {
             ObjectInstance* a = f.put(f.square, SOLID, 10, 10);
             a->set_scale(200);
             return a->collides_with(f.put(f.square, SOLID, 20, 10), false);
         },
         true},
        {"a glued child is tested at its start-of-cycle offset from the trial place",
         [](Scene& f) { return f.glued_child_meets(5, 5, 40, 40); }, true},
        {"not where it stands now", [](Scene& f) { return f.glued_child_meets(0, 0, 0, 40); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Scene per case keeps objects put in by earlier cases out of this case's tests.
        Scene fixture;
        EXPECT_EQ(c.test(fixture), c.expected);
    }
}

TEST_F(ObjectCollision, previous_frames_are_tested_and_the_condition_picks_the_object)
{
    ObjectType* changing = type_of(square, CollisionKind::SOLID);
    add_frames(changing, 2);
    // Frame 0 shows the square and frame 1 shows the blank tile, so changing a part's frame
    // switches it between full and empty.
    changing->frame_tiles[1] = blank;
    ObjectInstance* a = world.add_object(changing, 0, 0);
    ObjectInstance* b = world.add_object(changing, 4, 4);
    auto accept = tree<Condition>("TRUE");
    auto refuse = tree<Condition>("FALSE");
    ObjectRef slot;

    // Both show the blank frame now and showed the square at the start.
    a->assign_frame(1, 0);
    b->assign_frame(1, 0);
    // Only the blank frame is shown now, so the current test finds nothing even though the squares
    // at (0, 0) and (4, 4) would overlap.
    EXPECT_FALSE(a->collides_with(b, false));
    EXPECT_EQ(a->collides_with_previous(0, 0, b, 127, 127, accept.get(), &slot, false), b);
    EXPECT_EQ(slot.get(), b);
    // When the condition refuses, the slot is cleared as well as a null result being returned.
    EXPECT_EQ(a->collides_with_previous(0, 0, b, 127, 127, refuse.get(), &slot, false), nullptr);
    EXPECT_EQ(slot.get(), nullptr);
    // The mask form too takes the frames of the start of the cycle.
    int bx = 0, by = 0;
    b->map_position(&bx, &by);
    EXPECT_TRUE(a->collides_with_previous(bx - 4, by - 4, bx, by, square->collision_mask.get(), 127,
                                          false));
    // Same place and mask as the previous-frame call above, so the difference comes only from
    // which frames are tested.
    EXPECT_FALSE(a->collides_with_mask(bx - 4, by - 4, bx, by, square->collision_mask.get(), 127,
                                       false));

    // Shown now, blank before: the current tests meet, the previous not.
    a->previous_frames[0] = b->previous_frames[0] = 1;
    a->assign_frame(0, 0);
    b->assign_frame(0, 0);
    EXPECT_TRUE(a->collides_with(b, false));
    EXPECT_EQ(a->collides_with_previous(0, 0, b, 127, 127, accept.get(), &slot, false), nullptr);
}

TEST_F(ObjectCollision, a_refused_object_leaves_the_search_to_its_descendants)
{
    ObjectInstance* a = put(square, CollisionKind::SOLID, 0, 0);
    ObjectInstance* b = put(square, CollisionKind::SOLID, 2, 0);
    // Passing false makes this a child that is not glued, and its square then moves down to y
    // 6..13, which still overlaps a at 0..7.
    ObjectInstance* child = add_child(b, type_of(square, CollisionKind::SOLID), false);
    child->set_y(6);
    // Only an object below y 5 is accepted: the parent is tried, refused,
    // and its child found.
    auto low = tree<Condition>("TEST VARIABLE 4 y > INTEGER 5");
    ObjectRef slot;
    ObjectInstance* found = a->collides_with_previous(0, 0, b, 127, 127, low.get(), &slot, false);
    EXPECT_EQ(found, child);
    EXPECT_EQ(slot.get(), child);
}

TEST_F(ObjectCollision, the_same_objects_tested_again_follow_their_changes_in_between)
{
    // b's part 1 hangs 30 pixels right of its root; a probe square tried
    // at (34, 0) meets only that part. Every change is made to the same
    // two objects, so that nothing worked out for an earlier test lingers.
    ObjectType* two = type_of(square, CollisionKind::SOLID);
    add_part(two, square, 30, 0);
    // Part 1 at offset 30 covers x 30..37 of b, and that is where the probe at x 34 overlaps.
    ObjectInstance* b = world.add_object(two, 0, 0);
    ObjectInstance* a = put(square, CollisionKind::SOLID, 60, 60);
    struct Step {
        const char* name;
        std::function<void(ObjectInstance&)> change;
        bool meets;
        // With part 1 shown, the right edge is 30 + 8 = 38. With part 1 hidden it is the root's 8,
        // and moved to x 100 it is 138. Scale and angle leave it at 38 in these steps.
        int box_right;  // of b's bounding box
    };
    const Step steps[] = {
        {"as built", [](ObjectInstance&) {}, true, 38},
        {"part 1 shows no frame", [](ObjectInstance& o) { o.assign_frame(-1, 1); }, false, 8},
        {"and again its frame", [](ObjectInstance& o) { o.assign_frame(1, 1); }, true, 38},
        {"moved away", [](ObjectInstance& o) { o.set_x(100); }, false, 138},
        {"moved back", [](ObjectInstance& o) { o.set_x(0); }, true, 38},
        {"at half its size", [](ObjectInstance& o) { o.set_scale(50); }, false, 38},
        {"at its size again", [](ObjectInstance& o) { o.set_scale(100); }, true, 38},
        {"half turned", [](ObjectInstance& o) { o.set_angle(180); }, false, 38},
        {"turned a full turn beyond", [](ObjectInstance& o) { o.set_angle(360 + 360); }, true, 38},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Every step changes the same object b, so a result left over from an earlier step would
        // show up as a failed expectation here.
        step.change(*b);
        // The probe a stands at (60, 60) but is tried at (34, 0), so only the trial place matters.
        EXPECT_EQ(a->collides_with(34, 0, b, false), step.meets);
        int left = 0, top = 0, right = 0, bottom = 0;
        b->bounding_box(&left, &top, &right, &bottom);
        EXPECT_EQ(right, step.box_right);
    }
    // The tests fold an angle beyond a turn where they always did.
    EXPECT_EQ(b->angle, 360);
}

}  // namespace
}  // namespace qrv2::test
