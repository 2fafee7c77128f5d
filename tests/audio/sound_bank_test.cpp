/*
 * Renders the sound bank's clips into memory and judges them by their samples. Peak and RMS level
 * show that a sound is audible and within full scale, the step between neighbouring samples shows
 * whether the engine loop joins smoothly, and exact comparison shows whether a music stream
 * depends on how it is read. Rendering is counted in frames of interleaved stereo, so each buffer
 * holds two floats per frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/sound_bank.h"
#include "engine/audio/mixer.h"

namespace game {
namespace {

// Plays a clip through a mixer for `seconds` and returns the left channel.
std::vector<float> play(const eng::ClipPtr& clip, double seconds, bool loop) {
    // A new mixer for each call, so no other source adds to the measured sound.
    eng::Mixer m;
    eng::MixerSource* s = m.createSource();
    s->clip(clip);
    s->loop(loop);
    s->play();
    const int frames = int(seconds * eng::kAudioSampleRate);
    std::vector<float> out(static_cast<size_t>(frames) * 2), left;
    m.render(out.data(), frames);
    // Frame i keeps its left sample at 2i and its right one at 2i + 1.
    for (int i = 0; i < frames; ++i) left.push_back(out[size_t(2 * i)]);
    return left;
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}
float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    // Needs at least one sample: an empty vector gives 0/0, a NaN that fails any greater-than
    // check.
    return float(std::sqrt(sum / double(s.size())));
}

TEST(SoundBank, EveryNamedSoundIsMadeAudibleAndWithinFullScale) {
    eng::ClipLibrary lib;
    SoundBank::createAll(lib);
    std::vector<std::string> names = {SoundClips::EngineSound,  SoundClips::Click,
                                      SoundClips::ObstacleHit,  SoundClips::PlayerDeath,
                                      SoundClips::GameComplete, SoundClips::GameOver,
                                      SoundClips::GameEnd,      SoundClips::CountdownBeep,
                                      SoundClips::CountdownGo,  SoundClips::LevelAmbience};
    for (int k = 1; k <= 5; ++k) names.push_back(SoundClips::backgroundMusic(k));
    for (const std::string& name : names) {
        eng::ClipPtr clip = lib.find(name);
        ASSERT_TRUE(clip) << name;
        // Six seconds at most, which spares the test from rendering music tracks of 20 s and more
        // in full.
        const double seconds = std::min(clip->length(), 6.0);
        auto s = play(clip, seconds, false);
        EXPECT_LT(peak(s), 1.0f) << name;
        // The ambience is meant to be faint, so its floor is a tenth of the others'.
        EXPECT_GT(rms(s), name == SoundClips::LevelAmbience ? 0.003f : 0.03f) << name;
    }
    for (int k = 1; k <= 5; ++k) {
        const double len = lib.find(SoundClips::backgroundMusic(k))->length();
        EXPECT_GE(len, 20.0) << k;
        EXPECT_LE(len, 40.0) << k;
    }
}

TEST(SoundBank, EngineLoopJoinsWithoutASeam) {
    eng::ClipPtr clip = SoundBank::engineLoop();
    ASSERT_EQ(clip->channels(), 1);
    const auto& s = clip->samples();
    float maxStep = 0;
    for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
    // The step from the last sample back to the first is no bigger than any step inside.
    EXPECT_LE(std::fabs(s.front() - s.back()), maxStep);
    // Played looping at a higher pitch it keeps sounding.
    eng::Mixer m;
    eng::MixerSource* src = m.createSource();
    src->clip(clip);
    src->loop(true);
    src->pitch(2.5f);
    src->play();
    std::vector<float> out(size_t(3 * eng::kAudioSampleRate) * 2);
    m.render(out.data(), 3 * eng::kAudioSampleRate);
    EXPECT_TRUE(src->isPlaying());
    // The last 20000 floats are 10000 frames. By then 3 s at pitch 2.5 has read 7.5 s of clip, so
    // a shorter clip must have wrapped around to be heard here.
    EXPECT_GT(rms(std::vector<float>(out.end() - 20000, out.end())), 0.1f);
}

TEST(SoundBank, MusicStreamsDoNotDependOnHowTheyAreRead) {
    auto tracks = SoundBank::backgroundMusic();
    for (size_t t : {size_t(0), size_t(1)}) {
        const int frames = 2 * eng::kAudioSampleRate;
        auto whole = tracks[t]->openStream();
        std::vector<float> a(size_t(frames) * 2), b(size_t(frames) * 2);
        whole->render(0, a.data(), frames, true);
        auto pieces = tracks[t]->openStream();
        int at = 0;
        // Uneven blocks, 5831 frames in all; the call after the loop reads the rest. Here at
        // counts frames, both as the stream position and, doubled, as the offset into b.
        for (int n : {1, 734, 1000, 4096}) {
            pieces->render(at, b.data() + size_t(at) * 2, n, true);
            at += n;
        }
        pieces->render(at, b.data() + size_t(at) * 2, frames - at, true);
        // Exact float equality: a sample may depend on its position but not on where a block
        // began, so rounding that builds up per block would fail here.
        EXPECT_EQ(a, b) << "track " << t + 1;
    }
    // The tracks differ from one another.
    std::vector<float> x(2000 * 2), y(2000 * 2);
    // Starts at frame 40000 on a newly opened stream, so a stream must be able to begin anywhere
    // without rendering what comes before.
    tracks[0]->openStream()->render(40000, x.data(), 2000, true);
    tracks[2]->openStream()->render(40000, y.data(), 2000, true);
    EXPECT_NE(x, y);
}

}  // namespace
}  // namespace game
