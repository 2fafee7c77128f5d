// The test course ridden headless with the mix captured to a WAV file, as
// `trialbike --headless --scene TestCourse --audio-out FILE` does: the engine is heard from the
// start, and its note rises when the throttle opens.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/headless_runner.h"
#include "app/options.h"
#include "engine/audio/wav.h"
#include "tests/engine/store/temp_dir.h"

namespace game {
namespace {

// The mono mix of [from, from + length) seconds.
std::vector<float> window(const eng::WavData& w, double from, double length) {
    std::vector<float> out;
    const size_t first = size_t(from * w.sampleRate), n = size_t(length * w.sampleRate);
    for (size_t i = first; i < first + n && (i + 1) * w.channels <= w.samples.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < w.channels; ++c) sum += w.samples[i * w.channels + c];
        out.push_back(sum / w.channels);
    }
    return out;
}

float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return s.empty() ? 0.f : float(std::sqrt(sum / s.size()));
}

// The strongest period between 1/400 s and 1/30 s by autocorrelation, as a frequency.
double fundamental(const std::vector<float>& s, int sampleRate) {
    int bestLag = 0;
    double best = -1e300;
    for (int lag = sampleRate / 400; lag < sampleRate / 30; ++lag) {
        double sum = 0;
        for (size_t i = 0; i + lag < s.size(); ++i) sum += double(s[i]) * s[i + lag];
        sum /= double(s.size() - lag);
        if (sum > best) best = sum, bestLag = lag;
    }
    return bestLag ? double(sampleRate) / bestLag : 0;
}

TEST(EngineSoundCapture, TheEngineIsHeardAndRisesInPitchWhenTheThrottleOpens) {
    tbtest::TempDir dir;
    std::ofstream(dir.file("throttle.txt")) << "1 key down Up\n";
    Options o;
    o.mode = Options::Mode::Headless;
    o.contentDir = TB_SOURCE_DIR "/content";
    o.dataDir = dir.file("data");
    o.scene = "TestCourse";
    o.scriptFile = dir.file("throttle.txt");
    o.seconds = 2.6;
    o.audioOut = dir.file("ride.wav");
    o.quiet = true;
    ASSERT_EQ(runHeadless(o), 0);

    eng::WavData wav;
    std::string error;
    ASSERT_TRUE(eng::readWavFile(o.audioOut, wav, error)) << error;
    ASSERT_GE(wav.samples.size() / wav.channels, size_t(2.5 * wav.sampleRate));

    const auto idle = window(wav, 0.3, 0.2), open = window(wav, 1.8, 0.2);
    EXPECT_GT(rms(idle), 0.02f);
    EXPECT_GT(rms(open), 0.02f);
    const double idleHz = fundamental(idle, wav.sampleRate),
                 openHz = fundamental(open, wav.sampleRate);
    EXPECT_GT(idleHz, 30);
    EXPECT_GT(openHz / idleHz, 1.1) << idleHz << " Hz idle, " << openHz << " Hz with the throttle";
    EXPECT_LT(openHz / idleHz, 1.35) << idleHz << " Hz idle, " << openHz << " Hz with the throttle";
}

}  // namespace
}  // namespace game
