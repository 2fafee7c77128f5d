// Audio costs: mixing a second of audio with ten voices against plain loops that only copy
// or sum the same samples, the synthesised music per second of audio, and making the sounds.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/music.h"
#include "audio/sound_bank.h"
#include "audio/synth.h"
#include "engine/audio/dsp.h"
#include "engine/audio/mixer.h"

namespace {

constexpr int kVoices = 10;
constexpr int kFrame = 735;  // one frame at 60 frames a second
constexpr int kSecond = eng::kAudioSampleRate;

std::vector<float> noise(int frames, uint32_t seed) {
    eng::dsp::Rng rng(seed);
    std::vector<float> s(static_cast<size_t>(frames));
    for (float& x : s) x = rng.bipolar() * 0.1f;
    return s;
}

// Baseline: copy one second of stereo samples.
void BM_CopyOneSecond(benchmark::State& state) {
    std::vector<float> in = noise(kSecond * 2, 1), out(in.size());
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) out[i] = in[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOneSecond)->Unit(benchmark::kMicrosecond);

// Baseline: ten mono buffers summed into stereo with a gain each, no resampling.
void BM_SumTenVoicesOneSecond(benchmark::State& state) {
    std::vector<std::vector<float>> in;
    for (int v = 0; v < kVoices; ++v) in.push_back(noise(kSecond, uint32_t(v + 1)));
    std::vector<float> out(size_t(kSecond) * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const float g = 0.1f * float(v + 1);
            const float* src = in[size_t(v)].data();
            for (int i = 0; i < kSecond; ++i) {
                out[2 * size_t(i)] += src[i] * g;
                out[2 * size_t(i) + 1] += src[i] * g;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SumTenVoicesOneSecond)->Unit(benchmark::kMicrosecond);

// The mixer: ten looping voices, one second rendered in frame-sized pieces. The first argument
// 0 plays every voice at pitch 1; 1 gives each voice its own pitch (interpolated resampling).
// The second is the master bus's limiter, on (1, as the game runs) or off (0); the ten voices
// add up far beyond full scale, so it works on every frame.
void BM_MixerTenVoicesOneSecond(benchmark::State& state) {
    const bool pitched = state.range(0) != 0;
    eng::MixerSettings settings;
    settings.limit = state.range(1) != 0;
    eng::Mixer mixer(settings);
    for (int v = 0; v < kVoices; ++v) {
        eng::MixerSource* s = mixer.createSource();
        s->clip(eng::AudioClip::fromSamples("n", 1, noise(kSecond, uint32_t(v + 1))));
        s->loop(true);
        s->volume(0.1f * float(v + 1));
        s->pitch(pitched ? 0.7f + 0.13f * float(v) : 1.0f);
        s->play();
    }
    std::vector<float> out(size_t(kFrame) * 2);
    for (auto _ : state) {
        for (int done = 0; done < kSecond; done += kFrame) {
            mixer.render(out.data(), kFrame);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_MixerTenVoicesOneSecond)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

// The synthesised music: one second of each track, rendered as the mixer pulls it.
void BM_MusicOneSecond(benchmark::State& state) {
    auto songs = game::music::backgroundTracks();
    auto clip = game::synth::streamedClip(songs[size_t(state.range(0))]);
    auto stream = clip->openStream();
    std::vector<float> out(size_t(kFrame) * 2);
    int64_t at = 0;
    for (auto _ : state) {
        for (int done = 0; done < kSecond; done += kFrame) {
            stream->render(at, out.data(), kFrame, true);
            at += kFrame;
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_MusicOneSecond)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Making every clip at start-up.
void BM_SoundBankCreateAll(benchmark::State& state) {
    for (auto _ : state) {
        eng::ClipLibrary lib;
        game::SoundBank::createAll(lib);
        benchmark::DoNotOptimize(lib.size());
    }
}
BENCHMARK(BM_SoundBankCreateAll)->Unit(benchmark::kMillisecond);

}  // namespace
