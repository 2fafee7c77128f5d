#pragma once
// The soft limiter on the mixer's master bus. Below its threshold a signal passes unchanged;
// above it the gain of both channels drops at once, by a smooth curve that approaches the
// ceiling without reaching it, and recovers over the release time. So however many sources
// add up, the mix never leaves (-ceiling, ceiling) and a 16-bit output never clips, while a
// quiet mix is bit for bit what the sources made. Deterministic and sample by sample: splitting
// a render into smaller ones changes nothing.
namespace eng {

class Limiter {
  public:
    static constexpr float kThreshold = 0.7f;  // linear amplitude where limiting starts
    static constexpr float kCeiling = 0.98f;   // never reached
    static constexpr float kReleaseSeconds = 0.1f;

    explicit Limiter(int sampleRate);

    // Limits interleaved stereo frames in place.
    void process(float* stereo, int frames);
    // The gain applied to the last frame (1 when not limiting).
    float gain() const { return 1.0f - reduction_; }
    void reset() { reduction_ = 0.0f; }

  private:
    float releaseKeep_;  // share of the gain reduction left after a frame
    float reduction_ = 0.0f;
};

}  // namespace eng
