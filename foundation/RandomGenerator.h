// The RANROT-B generator: every run of a game seeds its own with 0, so the
// same game and input draw the same numbers.
#pragma once

#include <cstdint>

namespace qrv2 {

// A lagged additive generator over 17 words with bit rotations, and a
// self-test that ends the program if the state ever comes back to the seed's.
class RandomGenerator {
public:
    explicit RandomGenerator(int seed);

    void seed(int seed);
    // The next number in [0, 1).
    double random();
    // A uniform integer from min to max inclusive; min when max < min.
    int irandom(int min, int max);
    // Hands every value the next numbers depend on to visit, in a fixed
    // order, so that two runs can be compared by their generators.
    template <class Visit>
    void visit_state(Visit&& visit) const
    {
        visit(p1);
        visit(p2);
        visit(mode);
        for (std::uint32_t word : buffer) visit(word);
    }

private:
    static constexpr int words = 17;

    int p1 = 0;                       // index of the word the next step replaces
    int p2 = 10;                      // index of the second word read
    std::uint32_t buffer[words] = {};
    std::uint32_t copy[2 * words] = {};  // the seeded state, twice, for the self-test
    int mode = 2;                     // how a word becomes a double (0, 1 or 2)
};

}  // namespace qrv2
