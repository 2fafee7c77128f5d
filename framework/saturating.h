#pragma once
// Adding to a stored count (coins, counters): a sum past the int range stays at its end instead
// of wrapping to the other sign.
#include <limits>

namespace game {

// A wide result held within the int range.
inline int SaturateToInt(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

inline int SaturatingAdd(int a, int b) {
    return SaturateToInt(static_cast<long long>(a) + b);
}

inline int SaturatingSubtract(int a, int b) {
    return SaturateToInt(static_cast<long long>(a) - b);
}

}  // namespace game
