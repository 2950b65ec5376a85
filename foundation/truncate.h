// Conversions to int that never overflow.
#pragma once

#include <limits>

namespace qrv2 {

// Towards zero like a cast, but saturating at the ends of int; NaN gives 0.
inline int truncate_to_int(float value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

inline int truncate_to_int(double value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// A wide value held to the range of int: sums of values read from files are
// taken in 64 bits and brought back with this.
inline int clamp_to_int(long long value)
{
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// -v held at the int range: INT_MIN turns into INT_MAX instead of
// overflowing.
inline int negated(int v) { return clamp_to_int(-static_cast<long long>(v)); }

// A count one on, held at INT_MAX.
inline int counted_on(int count) { return clamp_to_int(count + 1LL); }

}  // namespace qrv2
