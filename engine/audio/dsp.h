#pragma once
// Small building blocks for synthesising sounds in code: a seeded noise source, a table sine,
// band-limited oscillators, filters, envelopes, a stereo reverb and a soft clipper. All of them
// are deterministic and keep their state per instance, one sample at a time.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng::dsp {

constexpr double kPiD = 3.14159265358979323846;
constexpr float kPi = float(kPiD);
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = float(kAudioSampleRate);

inline float midiToHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}
inline float dbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// xorshift32: the same seed gives the same sounds on every platform.
class Rng {
  public:
    explicit Rng(uint32_t seed = 0x9E3779B9u) : s_(seed ? seed : 1u) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float uniform() { return float(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float bipolar() { return uniform() * 2.0f - 1.0f; }                    // [-1, 1)
    int range(int lo, int hiExclusive) {
        return lo + int(next() % uint32_t(hiExclusive > lo ? hiExclusive - lo : 1));
    }

  private:
    uint32_t s_;
};

// floor() without the library call that x86-64 builds without SSE4.1 make of std::floor.
inline float fastFloor(float x) {
    const float t = float(int(x));
    return t > x ? t - 1.0f : t;
}

struct SineTable {
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> v{};
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[size_t(i)] = float(std::sin(2.0 * kPiD * i / kSize));
    }
};
inline const SineTable kSineTable;

// sin(2*pi*phase) for phase in turns (|phase| < 2^31), from a table with linear interpolation
// (error about -100 dB).
inline float sinTurns(float phase) {
    phase -= fastFloor(phase);
    const float x = phase * SineTable::kSize;
    const int i = int(x);
    const float f = x - float(i);
    const float a = kSineTable.v[size_t(i)];
    return a + (kSineTable.v[size_t(i) + 1] - a) * f;
}

// Polynomial band-limited step, to take the aliasing out of saw and square edges.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Phasor {
    float phase = 0;
    float step(float hz) {
        const float p = phase;
        phase += hz / kRate;
        if (phase >= 1.0f) phase -= fastFloor(phase);
        return p;
    }
};

inline float sawBlep(float phase, float dt) {
    return 2.0f * phase - 1.0f - polyBlep(phase, dt);
}
inline float squareBlep(float phase, float dt, float width = 0.5f) {
    float v = phase < width ? 1.0f : -1.0f;
    v += polyBlep(phase, dt);
    float t2 = phase + (1.0f - width);
    if (t2 >= 1.0f) t2 -= 1.0f;
    v -= polyBlep(t2, dt);
    return v;
}

// Topology-preserving state-variable filter (low, band and high pass from one state).
class Svf {
  public:
    void set(float cutoffHz, float q) {
        cutoffHz = std::fmin(std::fmax(cutoffHz, 10.0f), kRate * 0.45f);
        g_ = std::tan(kPi * cutoffHz / kRate);
        k_ = 1.0f / std::fmax(q, 0.05f);
        a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    // Runs one sample; the three outputs are then in low, band and high.
    void run(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        low = v2;
        band = v1;
        high = x - k_ * v1 - v2;
    }
    float lowpass(float x) {
        run(x);
        return low;
    }
    float bandpass(float x) {
        run(x);
        return band;
    }
    float highpass(float x) {
        run(x);
        return high;
    }
    float low = 0, band = 0, high = 0;

  private:
    float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

class OnePole {
  public:
    void set(float cutoffHz) { a_ = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate); }
    float lowpass(float x) { return z_ += a_ * (x - z_); }
    float highpass(float x) { return x - lowpass(x); }

  private:
    float a_ = 1, z_ = 0;
};

// Attack, decay to a sustain level, release; the decay and release are exponential.
class Envelope {
  public:
    void set(float attackS, float decayS, float sustain, float releaseS) {
        attack_ = attackS > 0 ? 1.0f / (attackS * kRate) : 1.0f;
        decay_ = std::exp(-1.0f / (std::fmax(decayS, 1e-4f) * kRate));
        sustain_ = sustain;
        release_ = std::exp(-1.0f / (std::fmax(releaseS, 1e-4f) * kRate));
    }
    void gate(bool on) { stage_ = on ? Attack : Release; }
    // Silent for good (-60 dB): released, or decayed away with no sustain.
    bool done() const {
        return stage_ != Attack && level_ < 1e-3f && (stage_ == Release || sustain_ == 0);
    }
    float next() {
        switch (stage_) {
            case Attack:
                level_ += attack_;
                if (level_ >= 1.0f) level_ = 1.0f, stage_ = Decay;
                break;
            case Decay:
                level_ = sustain_ + (level_ - sustain_) * decay_;
                break;
            case Release:
                level_ *= release_;
                break;
        }
        return level_;
    }
    float level() const { return level_; }

  private:
    enum Stage { Attack, Decay, Release } stage_ = Attack;
    float attack_ = 1, decay_ = 0.999f, sustain_ = 1, release_ = 0.999f, level_ = 0;
};

// A small stereo reverb in the manner of Freeverb: damped combs into allpasses per side, with
// slightly different delays left and right for width.
class Reverb {
  public:
    explicit Reverb(float roomSize = 0.8f, float damping = 0.3f) {
        static const int combs[kCombs] = {1116, 1188, 1277, 1356};
        static const int allpasses[kAllpasses] = {556, 441};
        for (int s = 0; s < 2; ++s) {
            for (int i = 0; i < kCombs; ++i)
                comb_[s][i].buf.assign(size_t(combs[i] + s * 23), 0.0f);
            for (int i = 0; i < kAllpasses; ++i)
                allpass_[s][i].buf.assign(size_t(allpasses[i] + s * 23), 0.0f);
        }
        feedback_ = 0.7f + 0.28f * roomSize;
        damp_ = damping;
    }
    // Adds the reverberated `in` (mono send) to left and right.
    void process(float in, float& left, float& right) {
        // A constant far below hearing keeps the decaying lines out of denormal numbers,
        // which are a hundred times slower on most processors.
        in += 1e-15f;
        float out[2];
        for (int s = 0; s < 2; ++s) {
            float acc = 0;
            for (auto& c : comb_[s]) {
                float y = c.buf[c.pos];
                c.store = y * (1.0f - damp_) + c.store * damp_;
                c.buf[c.pos] = in + c.store * feedback_;
                if (++c.pos >= c.buf.size()) c.pos = 0;
                acc += y;
            }
            for (auto& a : allpass_[s]) {
                float b = a.buf[a.pos];
                a.buf[a.pos] = acc + b * 0.5f;
                if (++a.pos >= a.buf.size()) a.pos = 0;
                acc = b - acc;
            }
            out[s] = acc;
        }
        left += out[0] * 0.25f;
        right += out[1] * 0.25f;
    }

  private:
    static constexpr int kCombs = 4, kAllpasses = 2;
    struct Line {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    Line comb_[2][kCombs], allpass_[2][kAllpasses];
    float feedback_, damp_;
};

// Smooth saturation that passes small signals unchanged and keeps everything within (-1, 1).
inline float softClip(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

}  // namespace eng::dsp
