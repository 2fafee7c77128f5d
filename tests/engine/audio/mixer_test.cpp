#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/audio/mixer.h"

namespace eng {
namespace {

// A mixer without ramps, release fades or the limiter, so outputs equal the arithmetic of the
// samples.
MixerSettings exact() {
    MixerSettings s;
    s.rampFrames = 0;
    s.releaseFrames = 0;
    s.limit = false;
    return s;
}

ClipPtr monoClip(std::vector<float> samples, const char* name = "c") {
    return AudioClip::fromSamples(name, 1, std::move(samples));
}

ClipPtr rampClip(int frames, float step = 0.01f) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = float(i) * step;
    return monoClip(std::move(s));
}

std::vector<float> render(Mixer& m, int frames) {
    std::vector<float> out(size_t(frames) * 2);
    m.render(out.data(), frames);
    return out;
}

std::vector<float> left(const std::vector<float>& stereo) {
    std::vector<float> l;
    for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
    return l;
}

TEST(Mixer, VolumeAndListenerVolumeScaleEverySample) {
    struct Case {
        float volume, listener, expectedGain;
    } cases[] = {{1, 1, 1}, {0.5f, 1, 0.5f}, {0.5f, 0.5f, 0.25f}, {1, 0, 0}, {2, 1, 1}, {-1, 1, 0}};
    for (const Case& c : cases) {
        Mixer m(exact());
        m.volume(c.listener);
        MixerSource* s = m.createSource();
        s->clip(rampClip(8));
        s->volume(c.volume);
        ASSERT_TRUE(s->play());
        auto out = render(m, 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_FLOAT_EQ(out[2 * i], float(i) * 0.01f * c.expectedGain) << c.volume;
            EXPECT_FLOAT_EQ(out[2 * i + 1], out[2 * i]) << "mono goes to both channels";
        }
    }
}

TEST(Mixer, PitchResamplesAlongTheClip) {
    // On a straight line the interpolation is exact, so sample i of the output is the clip's
    // value at position i * pitch.
    for (float pitch : {1.0f, 2.0f, 0.5f, 0.75f, 3.0f}) {
        Mixer m(exact());
        MixerSource* s = m.createSource();
        s->clip(rampClip(100));
        s->pitch(pitch);
        s->play();
        auto out = left(render(m, 30));
        for (int i = 0; i < 30; ++i) {
            if (i * pitch > 0 && i * pitch < 1) continue;  // silence before the clip bends it
            EXPECT_NEAR(out[size_t(i)], float(i) * pitch * 0.01f, 1e-6f) << "pitch " << pitch;
        }
    }
}

TEST(Mixer, ClipEndsOrLoopsAtItsEnd) {
    Mixer m(exact());
    MixerSource* once = m.createSource();
    once->clip(monoClip({1, 2, 3, 4}));
    once->play();
    auto out = left(render(m, 6));
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 0, 0}));
    EXPECT_FALSE(once->isPlaying());

    once->loop(true);
    once->play();
    out = left(render(m, 9));
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 1, 2, 3, 4, 1}));
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 1.0 / kAudioSampleRate, 1e-12);
}

TEST(Mixer, LoopInterpolatesAcrossTheSeam) {
    Mixer m(exact());
    MixerSource* s = m.createSource();
    s->clip(monoClip({1, 2, 3, 4}));
    s->loop(true);
    s->pitch(0.5f);
    s->play();
    auto out = left(render(m, 10));
    // Neighbours wrap on both sides of the seam: 2.5 between 4 and 1; 1.25 and 3.75 where the
    // wrapped neighbour bends the curve.
    const std::vector<float> expected{1, 1.25f, 2, 2.5f, 3, 3.75f, 4, 2.5f, 1, 1.25f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

TEST(Mixer, OneShotsLayerOnTheSameSourceAndStopTogether) {
    Mixer m(exact());
    MixerSource* s = m.createSource();
    s->clip(monoClip({1, 1, 1, 1, 1, 1}));
    s->volume(0.5f);
    s->play();
    s->playOneShot(monoClip({2, 2}), 0.5f);
    s->playOneShot(monoClip({4}), 1.0f);
    auto out = left(render(m, 3));
    // main 1*0.5, first layer 2*0.5*0.5, second layer 4*0.5
    EXPECT_EQ(out, (std::vector<float>{0.5f + 0.5f + 2.0f, 0.5f + 0.5f, 0.5f}));
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(left(render(m, 2)), (std::vector<float>{0, 0}));

    // A one-shot alone keeps the source playing until it ends, and does not loop.
    s->loop(true);
    s->playOneShot(monoClip({1, 1}));
    EXPECT_TRUE(s->isPlaying());
    render(m, 2);
    EXPECT_FALSE(s->isPlaying());
}

TEST(Mixer, StereoClipKeepsItsChannels) {
    Mixer m(exact());
    MixerSource* s = m.createSource();
    s->clip(AudioClip::fromSamples("st", 2, {0.1f, -0.1f, 0.2f, -0.2f}));
    s->play();
    auto out = render(m, 3);
    EXPECT_EQ(out, (std::vector<float>{0.1f, -0.1f, 0.2f, -0.2f, 0, 0}));
}

TEST(Mixer, DisabledOrMutedSources) {
    Mixer m(exact());
    MixerSource* s = m.createSource();
    s->clip(monoClip({1, 1, 1, 1}));
    s->play();
    s->enabled(false);
    EXPECT_FALSE(s->isPlaying()) << "disabling stops";
    EXPECT_FALSE(s->play());
    EXPECT_FALSE(s->playOneShot(monoClip({1})));
    s->enabled(true);
    ASSERT_TRUE(s->play());
    s->mute(true);
    auto out = left(render(m, 2));
    EXPECT_EQ(out, (std::vector<float>{0, 0}));
    EXPECT_TRUE(s->isPlaying()) << "a muted source still advances";
    render(m, 2);
    EXPECT_FALSE(s->isPlaying());

    MixerSource* empty = m.createSource();
    EXPECT_FALSE(empty->play()) << "no clip";
}

TEST(Mixer, PauseFreezesPlayback) {
    Mixer m(exact());
    MixerSource* s = m.createSource();
    s->clip(monoClip({1, 2, 3}));
    s->play();
    render(m, 1);
    m.paused(true);
    EXPECT_EQ(left(render(m, 5)), (std::vector<float>(5, 0.0f)));
    EXPECT_TRUE(s->isPlaying());
    m.paused(false);
    EXPECT_EQ(left(render(m, 3)), (std::vector<float>{2, 3, 0}));
}

TEST(Mixer, ChangesWhileSoundingGlideAndStopsFadeOut) {
    MixerSettings settings;
    settings.rampFrames = 100;
    settings.releaseFrames = 50;
    settings.limit = false;
    Mixer m(settings);
    MixerSource* s = m.createSource();
    s->clip(monoClip(std::vector<float>(1000, 1.0f)));
    s->volume(0.2f);  // set before the start: applies at once
    s->play();
    auto out = left(render(m, 10));
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    s->volume(1.0f);
    out = left(render(m, 200));
    EXPECT_GT(out[0], 0.2f);
    EXPECT_LT(out[50], 0.9f);
    EXPECT_FLOAT_EQ(out[150], 1.0f);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_GE(out[i], out[i - 1]);

    s->stop();
    EXPECT_FALSE(s->isPlaying());
    out = left(render(m, 100));
    EXPECT_GT(out[0], 0.9f) << "no click: the stopped voice fades";
    EXPECT_GT(out[20], 0.0f);
    EXPECT_EQ(out[60], 0.0f);
    EXPECT_EQ(m.releasingVoices(), 0u);
}

// Renders a fixed script of changes with the given render sizes between the changes.
std::vector<float> scripted(const std::vector<std::vector<int>>& chunks) {
    Mixer m;  // default ramps and fades
    MixerSource* a = m.createSource();
    MixerSource* b = m.createSource();
    std::vector<float> tone(3000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(float(i) * 0.05f);
    a->clip(monoClip(tone));
    a->loop(true);
    a->play();
    std::vector<float> all;
    for (size_t phase = 0; phase < chunks.size(); ++phase) {
        if (phase == 1) {
            a->pitch(1.7f);
            b->playOneShot(rampClip(500, 0.001f), 0.7f);
        }
        if (phase == 2) {
            a->volume(0.3f);
            a->stop();
            a->play();
            m.volume(0.5f);
        }
        for (int n : chunks[phase]) {
            auto out = render(m, n);
            all.insert(all.end(), out.begin(), out.end());
        }
    }
    return all;
}

TEST(Mixer, SameCallsGiveTheSameSamplesWhateverTheRenderSizes) {
    auto whole = scripted({{1000}, {2000}, {1410}});
    auto split = scripted({{1, 999}, {7, 993, 256, 744}, {1000, 1, 409}});
    ASSERT_EQ(whole.size(), split.size());
    EXPECT_EQ(whole, split);
}

// A stream that renders f(n) = n * 0.001 modulo its length, as a sample clip of it would.
class RampStream : public ClipStream {
  public:
    explicit RampStream(int64_t length) : length_(length) {}
    void render(int64_t first, float* out, int frames, bool looping) override {
        EXPECT_EQ(first, next_) << "reads are sequential";
        next_ = first + frames;
        for (int i = 0; i < frames; ++i) {
            int64_t n = first + i;
            out[i] = (looping || n < length_) ? float(n % length_) * 0.001f : 0.0f;
        }
    }

  private:
    int64_t length_;
    int64_t next_ = 0;
};

TEST(Mixer, StreamedClipPlaysLikeTheSamplesItRenders) {
    const int64_t len = 700;
    auto streamed =
        AudioClip::streamed("s", 1, len, [&] { return std::make_unique<RampStream>(len); });
    std::vector<float> samples(static_cast<size_t>(len));
    for (int64_t i = 0; i < len; ++i) samples[size_t(i)] = float(i) * 0.001f;
    auto sampled = monoClip(samples);
    for (bool loop : {false, true}) {
        for (float pitch : {1.0f, 1.3f}) {
            Mixer m1(exact()), m2(exact());
            MixerSource* s1 = m1.createSource();
            MixerSource* s2 = m2.createSource();
            s1->clip(streamed);
            s2->clip(sampled);
            for (MixerSource* s : {s1, s2}) {
                s->loop(loop);
                s->pitch(pitch);
                s->play();
            }
            auto a = left(render(m1, 1500));
            auto b = left(render(m2, 1500));
            // Interpolation at the loop seam differs (a stream runs on, samples wrap), so
            // compare away from it.
            for (size_t i = 0; i < a.size(); ++i) {
                const double pos = std::fmod(double(i) * pitch, double(len));
                if (pitch != 1.0f && (pos < 2 || pos > len - 3)) continue;
                ASSERT_NEAR(a[i], b[i], 1e-5f)
                    << "loop " << loop << " pitch " << pitch << " i " << i;
            }
            EXPECT_EQ(s1->isPlaying(), s2->isPlaying());
            EXPECT_EQ(s1->isPlaying(), loop);
        }
    }
}

// An output nobody hears only moves playback on: positions, loop wraps, ends, one-shot layers,
// glides and release fades come out as if every frame had been mixed, and sound mixed after
// an advance is the same as after a render.
TEST(Mixer, AdvanceMovesPlaybackOnExactlyAsRenderDoes) {
    const int64_t len = 900;
    auto streamed =
        AudioClip::streamed("s", 1, len, [&] { return std::make_unique<RampStream>(len); });
    Mixer heard, unheard;
    struct Sources {
        MixerSource *loop, *once, *stream;
    };
    auto setUp = [&](Mixer& m) {
        Sources s{m.createSource(), m.createSource(), m.createSource()};
        s.loop->clip(rampClip(1000));
        s.loop->loop(true);
        s.loop->pitch(1.2f);
        s.once->clip(rampClip(3000, 0.0001f));
        s.stream->clip(streamed);
        for (MixerSource* x : {s.loop, s.once, s.stream}) x->play();
        s.once->playOneShot(rampClip(500), 0.5f);
        return s;
    };
    Sources a = setUp(heard), b = setUp(unheard);
    auto step = [&](int frames) {
        render(heard, frames);
        unheard.advance(frames);
        for (auto [x, y] : {std::pair{a.loop, b.loop}, {a.once, b.once}, {a.stream, b.stream}}) {
            ASSERT_EQ(x->isPlaying(), y->isPlaying());
            ASSERT_DOUBLE_EQ(x->time(), y->time());
        }
        ASSERT_EQ(heard.releasingVoices(), unheard.releasingVoices());
        ASSERT_EQ(heard.renderedFrames(), unheard.renderedFrames());
    };
    step(735);
    for (Sources s : {a, b}) s.loop->pitch(0.7f);  // a glide
    step(735);
    for (Sources s : {a, b}) s.once->stop();  // a release fade
    step(100);
    EXPECT_EQ(heard.releasingVoices(), 1u);
    step(1470);  // the fade and the stream end
    EXPECT_EQ(heard.releasingVoices(), 0u);
    EXPECT_FALSE(a.stream->isPlaying());
    EXPECT_TRUE(a.loop->isPlaying());
    EXPECT_EQ(render(heard, 441), render(unheard, 441));
}

// Minutes of pitched playback, unheard, end on the very position and frame that mixing every
// frame reaches: the positions are not approximated, however long the ride. The listener's
// volume is off as the game leaves it between songs, and the gains are switched back and forth.
TEST(Mixer, LongUnheardPlaybackKeepsExactlyTheMixedPositions) {
    Mixer heard, unheard;
    struct Sources {
        MixerSource *loop, *once, *coarse;
    };
    auto setUp = [&](Mixer& m) {
        m.volume(0.0f);
        Sources s{m.createSource(), m.createSource(), m.createSource()};
        s.loop->clip(rampClip(44100));
        s.loop->loop(true);
        s.loop->pitch(1.37f);
        s.once->clip(rampClip(300000));
        s.once->pitch(0.83f);
        s.coarse->clip(rampClip(70000));
        s.coarse->loop(true);
        s.coarse->pitch(2.0f / 3.0f);
        for (MixerSource* x : {s.loop, s.once, s.coarse}) x->play();
        return s;
    };
    Sources a = setUp(heard), b = setUp(unheard);
    for (int frame = 0; frame < 60 * 20; ++frame) {
        render(heard, 735);
        unheard.advance(735);
        if (frame % 300 == 299)
            for (Sources s : {a, b}) {
                s.loop->pitch(s.loop->pitch() == 1.37f ? 1.1f : 1.37f);  // glides, then holds
                s.coarse->volume(s.coarse->volume() == 1.0f ? 0.25f : 1.0f);
            }
        for (auto [x, y] : {std::pair{a.loop, b.loop}, {a.once, b.once}, {a.coarse, b.coarse}}) {
            ASSERT_EQ(x->isPlaying(), y->isPlaying()) << frame;
            ASSERT_EQ(x->time(), y->time()) << frame;
            ASSERT_EQ(x->playedFrames(), y->playedFrames()) << frame;
        }
    }
    EXPECT_FALSE(a.once->isPlaying()) << "the long one-shot ran out";
    EXPECT_TRUE(a.loop->isPlaying());
}

TEST(Mixer, DestroyedSourceFadesOutAndIsGone) {
    Mixer m;
    MixerSource* s = m.createSource();
    s->clip(monoClip(std::vector<float>(2000, 0.5f)));
    s->play();
    render(m, 100);
    m.destroySource(s);
    EXPECT_EQ(m.sourceCount(), 0u);
    auto out = left(render(m, 400));
    EXPECT_GT(out[0], 0.0f);
    EXPECT_EQ(out[399], 0.0f);
}

}  // namespace
// The master bus's limiter: a mix far beyond full scale stays within it, a quiet one passes bit
// for bit, and a quiet signal after a loud burst comes back exact once the limiter has let go.
TEST(Mixer, TheLimiterHoldsALoudMixWithinFullScaleAndLeavesAQuietOneAlone) {
    auto sine = [](float amplitude, double hz, int frames) {
        std::vector<float> s(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            s[size_t(i)] = amplitude * float(std::sin(2 * M_PI * hz * i / kAudioSampleRate));
        return monoClip(std::move(s));
    };
    const int second = kAudioSampleRate;
    auto mix = [&](bool limit, const std::vector<float>& amplitudes, int frames, int pieces) {
        MixerSettings settings = exact();
        settings.limit = limit;
        Mixer m(settings);
        double hz = 220;
        for (float a : amplitudes) {
            MixerSource* s = m.createSource();
            s->clip(sine(a, hz, second));
            s->play();
            hz *= 1.5;
        }
        std::vector<float> out(size_t(frames) * 2);
        const int piece = frames / pieces;  // the split changes nothing
        for (int off = 0; off < frames; off += piece)
            m.render(out.data() + size_t(off) * 2, std::min(piece, frames - off));
        return out;
    };
    auto peak = [](const std::vector<float>& s) {
        float p = 0;
        for (float x : s) p = std::max(p, std::fabs(x));
        return p;
    };
    const std::vector<float> loud = {0.9f, 0.9f, 0.8f, 0.7f};
    ASSERT_GT(peak(mix(false, loud, second / 2, 1)), 2.f) << "the plain sum is far over";
    const auto limited = mix(true, loud, second / 2, 1);
    EXPECT_LT(peak(limited), Limiter::kCeiling);
    int clipped16 = 0;
    for (float x : limited) clipped16 += std::lrint(std::fabs(x) * 32767.f) >= 32767;
    EXPECT_EQ(clipped16, 0);
    EXPECT_EQ(mix(true, loud, second / 2, 7), limited);

    const std::vector<float> quiet = {0.3f, 0.3f};  // peaks below the threshold
    EXPECT_EQ(mix(true, quiet, second / 2, 1), mix(false, quiet, second / 2, 1));

    // A loud half second, then the quiet signal alone: exact again within 1.5 s.
    Mixer m;
    MixerSource* burst = m.createSource();
    burst->clip(sine(1.f, 330, second / 2));
    burst->play();
    MixerSource* tone = m.createSource();
    tone->clip(sine(0.5f, 220, 3 * second));
    tone->play();
    render(m, second / 2);
    EXPECT_LT(m.limiterGain(), 1.f);
    render(m, 3 * second / 2);
    EXPECT_EQ(m.limiterGain(), 1.f);
}

}  // namespace eng
