#pragma once
// Adding to a stored count (coins, counters): a sum past the int range stays at its end instead
// of wrapping to the other sign.
#include <limits>

namespace game {

inline int SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace game
