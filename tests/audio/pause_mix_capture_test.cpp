// The mix with the pause panel up, where the panel's music plays at full volume over the idling
// engine, captured to a WAV file as `trialbike --headless --audio-out FILE` does: it stays
// within full scale, with no 16-bit sample clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/headless_runner.h"
#include "app/options.h"
#include "engine/audio/wav.h"
#include "tests/engine/store/temp_dir.h"

namespace game {
namespace {

TEST(PauseMixCapture, ThePausePanelsMixDoesNotClip) {
    tbtest::TempDir dir;
    std::ofstream(dir.file("pause.txt")) << "0.5 key down Up\n2.0 key down P\n";
    Options o;
    o.mode = Options::Mode::Headless;
    o.contentDir = TB_SOURCE_DIR "/content";
    o.dataDir = dir.file("data");
    o.scene = "GamePlay";
    o.ads = "never";
    o.scriptFile = dir.file("pause.txt");
    o.seconds = 8;
    o.audioOut = dir.file("pause.wav");
    o.quiet = true;
    ASSERT_EQ(runHeadless(o), 0);

    eng::WavData wav;
    std::string error;
    ASSERT_TRUE(eng::readWavFile(o.audioOut, wav, error)) << error;
    const size_t from = size_t(2.2 * wav.sampleRate) * size_t(wav.channels);
    ASSERT_GT(wav.samples.size(), from + size_t(5 * wav.sampleRate) * size_t(wav.channels));
    float peak = 0;
    int clipped = 0;
    for (size_t i = from; i < wav.samples.size(); ++i) {
        const float a = std::fabs(wav.samples[i]);
        peak = std::max(peak, a);
        if (a >= 32767.f / 32768.f) ++clipped;
    }
    EXPECT_GT(peak, 0.3f) << "the music and the engine are heard";
    EXPECT_EQ(clipped, 0) << "peak " << peak;
}

}  // namespace
}  // namespace game
