#include "foundation/RandomGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qrv2 {

namespace {

constexpr int lag = 10;
constexpr int rotation_a = 13;
constexpr int rotation_b = 9;
constexpr std::uint32_t multiplier = 2891336453u;
constexpr int warm_up = 9;

std::uint32_t rotl(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

}  // namespace

RandomGenerator::RandomGenerator(int seed_value)
{
    seed(seed_value);
    // Which half of a double holds its high word, as this machine stores it.
    // Every mode yields the same value; the mode only records the layout.
    double probe = 0;
    std::uint32_t halves[2] = {};
    const std::uint64_t bits = static_cast<std::uint64_t>(0x3FF00000u) << 32;
    std::memcpy(&probe, &bits, sizeof probe);
    std::memcpy(halves, &probe, sizeof halves);
    mode = halves[1] == 0x3FF00000u ? 0 : halves[0] == 0x3FF00000u ? 1 : 2;
}

void RandomGenerator::seed(int seed_value)
{
    std::uint32_t s = static_cast<std::uint32_t>(seed_value);
    for (int i = 0; i < words; ++i) {
        s = s * multiplier + 1;
        buffer[i] = s;
    }
    p1 = 0;
    p2 = lag;
    std::memcpy(copy, buffer, sizeof buffer);
    std::memcpy(copy + words, buffer, sizeof buffer);
    for (int i = 0; i < warm_up; ++i) random();
}

double RandomGenerator::random()
{
    std::uint32_t y = rotl(buffer[p2], rotation_a) + rotl(buffer[p1], rotation_b);
    buffer[p1] = y;
    if (--p1 < 0) p1 = words - 1;
    if (--p2 < 0) p2 = words - 1;
    if (buffer[p1] == copy[0] &&
        std::memcmp(buffer, copy + (words - p1), sizeof buffer) == 0) {
        if ((p2 + words - p1) % words == lag)
            std::printf("Random number generator returned to initial state");
        else
            std::printf("Random number generator not initialized");
        std::fflush(stdout);
        std::exit(1);
    }
    return static_cast<double>(y) * (1.0 / 4294967296.0);
}

int RandomGenerator::irandom(int min, int max)
{
    // The span is computed wide: a range wider than int holds still draws.
    long long n = static_cast<long long>(max) - min + 1;
    if (n <= 0) return min;
    long long k = static_cast<long long>(random() * static_cast<double>(n));
    if (k > n - 1) k = n - 1;
    return static_cast<int>(min + k);
}

}  // namespace qrv2
