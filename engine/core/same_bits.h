#pragma once
// Bit-for-bit equality of plain values made of 32-bit words (floats, vectors, quaternions): a
// NaN equals itself, and 0 and -0 differ, as each can change what a computation gives. The
// browser build's C++ library has no std::bit_cast.
#include <cstdint>
#include <cstring>

namespace eng {

template <class T>
bool sameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(uint32_t) == 0);
    constexpr size_t n = sizeof(T) / sizeof(uint32_t);
    uint32_t x[n], y[n];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    uint32_t diff = 0;
    for (size_t i = 0; i < n; ++i) diff |= x[i] ^ y[i];
    return diff == 0;
}

}  // namespace eng
