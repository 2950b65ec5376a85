/*
 * Checks rotate_point and rotated_size against tables of cases, each under SCOPED_TRACE:
 * truncation towards zero, sizes kept even and at least two, and results beyond int held at its
 * ends.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace qrv2 {
namespace {

constexpr float pi_f = 3.14159265358979f;

TEST(Geometry, rotate_point_truncates_towards_zero)
{
    struct Case {
        int x, y;
        float angle;
        int ex, ey;
    } cases[] = {
        {10, 0, 0.0f, 10, 0},
        {10, 0, pi_f / 2, 0, -9},
        {3, 4, pi_f, -3, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " by " << c.angle);
        // Starting at 99 shows that both outputs get written rather than left as they were.
        int x = 99, y = 99;
        rotate_point(c.x, c.y, c.angle, &x, &y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
}

TEST(Geometry, rotated_size_is_even_and_at_least_two)
{
    struct Case {
        int w, h;
        double angle, scale;
        int ew, eh;
    } cases[] = {
        {16, 16, 0, 1, 16, 16},
        {15, 15, 0, 1, 14, 14},
        {1, 1, 0, 1, 2, 2},
        {16, 8, 0, 2, 32, 16},
        {16, 8, pi_f / 2, 1, 10, 18},
        {16, 16, pi_f / 4, 1, 24, 24},
    };
    // 15 comes down to 14 and 1 goes up to 2, so an odd size drops to the even one below it, with
    // two as the floor.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " angle " << c.angle);
        int w = 0, h = 0;
        rotated_size(c.w, c.h, c.angle, c.scale, &w, &h);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
}

TEST(Geometry, results_beyond_int_are_held_at_its_ends)
{
    int x = 0, y = 0;
    rotate_point(INT_MAX, INT_MAX, pi_f / 4, &x, &y);
    EXPECT_EQ(x, INT_MAX);
    rotate_point(INT_MIN, INT_MIN, pi_f / 4, &x, &y);
    EXPECT_EQ(x, INT_MIN);

    // INT_MAX - 1 is the largest even int, so a huge scale of either sign ends there, and a NaN
    // scale falls to the floor of two.
    struct Case {
        double scale;
        int expected;
    } cases[] = {{1e12, INT_MAX - 1}, {-1e12, INT_MAX - 1}, {NAN, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        int w = 0, h = 0;
        rotated_size(16, 8, 0, c.scale, &w, &h);
        EXPECT_EQ(w, c.expected);
        EXPECT_EQ(h, c.expected);
    }
}

}  // namespace
}  // namespace qrv2
