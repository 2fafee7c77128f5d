/*
 * Pseudo-random numbers come from 64 bits of state and an increment derived from the seed. Each
 * draw advances the state, so results depend on the seed and on the order of calls.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace eng {

// PCG32 (O'Neill): small, fast, and the same sequence everywhere.
void Random::setSeed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // Masking with 31 turns the left shift of 32 that rot 0 would give into 0; shifting a 32-bit
    // value by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widening first avoids int overflow: -2000000000 to 2000000000 spans 4000000000.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(next() % span));
}

float Random::range(float min, float max) {
    // 24 random bits over [0, 2^24] inclusive of both ends.
    float t = float(next() % 16777217u) / 16777216.0f;
    return min + (max - min) * t;
}

Random& Random::global() {
    if (Engine::exists()) return Engine::get().random();
    static Random fallback;
    return fallback;
}

}  // namespace eng
