#pragma once
// A seeded generator with the same results on every platform (no std distributions).
// Integer ranges exclude their upper bound; float ranges include both bounds.
#include <cstdint>

namespace eng {

class Random {
  public:
    explicit Random(uint64_t seed = 0x5EED) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint32_t next();
    // [min, max) for integers; min when max <= min.
    int range(int min, int max);
    // [min, max] for floats.
    float range(float min, float max);
    float value() { return range(0.f, 1.f); }

    // The current engine's generator.
    static Random& global();
    static int Range(int min, int max) { return global().range(min, max); }
    static float Range(float min, float max) { return global().range(min, max); }

  private:
    uint64_t state_ = 0, inc_ = 0;
};

}  // namespace eng
