#pragma once
// Rounding to a whole number: to the nearest integer, a half to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0). Independent of the floating-point rounding mode.
#include <cmath>
#include <limits>

namespace game {

inline double RoundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    double lower = std::floor(x);
    double diff = x - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

inline float Round(float x) {
    return float(RoundHalfEven(double(x)));
}

// Values beyond the int range are held at its ends; NaN gives 0.
inline int RoundToInt(float x) {
    double r = RoundHalfEven(double(x));
    if (std::isnan(r)) return 0;
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(r);
}

}  // namespace game
