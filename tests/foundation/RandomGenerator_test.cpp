/*
 * Checks RandomGenerator's two draws: random() must give a fixed sequence for seed 0, and equal
 * seeds or a reseed must repeat it exactly; irandom() must stay inside inclusive bounds up to the
 * full int range and spread evenly over a small range.
 */
#include "foundation/RandomGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace qrv2 {
namespace {

// The raw words of seed 0 after the warm-up, worked out by hand from the
// RANROT-B recurrence (seed words 1, 2891336454, 3786291487, ...).
TEST(RandomGenerator, seed_zero_gives_the_known_sequence)
{
    const std::uint32_t expected[] = {2195687644u, 4067758914u, 704266789u, 3310242744u,
                                      887355520u};
    RandomGenerator gen(0);
    // Each raw 32-bit word divided by 2^32 is the double random() must return, so every result
    // lies in [0, 1).
    for (std::uint32_t word : expected) EXPECT_DOUBLE_EQ(gen.random(), word / 4294967296.0);
}

TEST(RandomGenerator, same_seed_same_sequence_and_reseeding_restarts)
{
    RandomGenerator a(42), b(42);
    double first[20];
    for (double& value : first) {
        value = a.random();
        EXPECT_EQ(value, b.random());
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
    }
    // Reseeding a used generator restarts it: the next 20 draws repeat the first 20 exactly.
    a.seed(42);
    for (double value : first) EXPECT_EQ(a.random(), value);
}

TEST(RandomGenerator, irandom_stays_inside_its_bounds)
{
    struct Case {
        int min, max;
    } cases[] = {{0, 9}, {5, 5}, {-3, 3}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX},
                 {INT_MIN, INT_MIN + 2}};
    RandomGenerator gen(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        for (int i = 0; i < 2000; ++i) {
            int v = gen.irandom(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
        }
    }
    // With min above max, irandom returns min (7 here), not a value between the two.
    EXPECT_EQ(gen.irandom(7, 3), 7);
}

TEST(RandomGenerator, irandom_reaches_every_value_of_a_small_range)
{
    RandomGenerator gen(0);
    int counts[10] = {};
    for (int i = 0; i < 10000; ++i) ++counts[gen.irandom(0, 9)];
    for (int count : counts) {
        // 10000 draws over 10 values average 1000 each, and the bounds allow 15% either way.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

}  // namespace
}  // namespace qrv2
