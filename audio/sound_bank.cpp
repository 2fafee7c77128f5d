#include "audio/sound_bank.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/music.h"
#include "audio/synth.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/dsp.h"

namespace game {

using namespace eng::dsp;
using synth::Instrument;
using synth::SongBuilder;

namespace {

constexpr float kRateF = float(eng::kAudioSampleRate);

int64_t framesOf(double seconds) {
    return int64_t(std::llround(seconds * eng::kAudioSampleRate));
}

// Scales a buffer so that its peak is `peak`.
void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float x : s) m = std::max(m, std::fabs(x));
    if (m > 0)
        for (float& x : s) x *= peak / m;
}

// Short fades at both ends, so that no effect starts or stops with a click.
void fadeEdges(std::vector<float>& s, int channels, int inFrames, int outFrames) {
    const int frames = int(s.size()) / channels;
    for (int i = 0; i < std::min(inFrames, frames); ++i)
        for (int c = 0; c < channels; ++c)
            s[size_t(i * channels + c)] *= float(i) / float(inFrames);
    for (int i = 0; i < std::min(outFrames, frames); ++i)
        for (int c = 0; c < channels; ++c)
            s[size_t((frames - 1 - i) * channels + c)] *= float(i) / float(outFrames);
}

// Song effects play as streams: they cost nothing at start-up and little while they sound.
// Their levels are set so that the peaks land near `peak` (measured once, by ear and meter).
eng::ClipPtr fromSong(SongBuilder& b, double seconds, float gain) {
    b.song().lengthFrames = framesOf(seconds);
    b.song().fadeOutFrames = int(framesOf(0.08));
    b.song().masterGain = gain;
    return synth::streamedClip(b.finish());
}

}  // namespace

// A single-cylinder buzz: 48 firing pulses a second, each a burst of decaying resonances
// and exhaust noise. The loop is one second long and holds a whole number of pulses; pulse
// tails that run past the end are wrapped to the start, so the loop has no seam. The bike
// raises the source's pitch with the throttle, which raises the firing rate with it.
eng::ClipPtr SoundBank::engineLoop() {
    const int frames = eng::kAudioSampleRate;
    const int pulses = 48;
    std::vector<float> loop(size_t(frames), 0.0f);
    Rng rng(4242);
    const int tail = int(0.045f * kRateF);
    for (int p = 0; p < pulses; ++p) {
        const double at = double(p) * frames / pulses;
        const int start = int(std::floor(at));
        const float offset = float(at - start);
        float amp = 1.0f + 0.12f * rng.bipolar();
        if (p % 2) amp *= 0.82f;  // uneven firing gives the motor its lope
        const float phase = rng.uniform() * 0.1f;
        for (int k = 0; k < tail; ++k) {
            const float t = (float(k) - offset) / kRateF;
            if (t < 0) continue;
            float v = std::sin(kTwoPi * 105.0f * t + phase) * std::exp(-t / 0.011f);
            v += 0.55f * std::sin(kTwoPi * 265.0f * t) * std::exp(-t / 0.006f);
            v += 0.25f * std::sin(kTwoPi * 610.0f * t + 1.0f) * std::exp(-t / 0.0035f);
            v += 0.12f * std::sin(kTwoPi * 1480.0f * t) * std::exp(-t / 0.0018f);
            v += 0.35f * rng.bipolar() * std::exp(-t / 0.004f);
            loop[size_t((start + k) % frames)] += v * amp;
        }
    }
    // Tame the noise and add some grit; the filter runs twice round the loop so that its
    // state at the seam matches.
    Svf lp;
    lp.set(3200.0f, 0.6f);
    OnePole dc;
    dc.set(25.0f);
    std::vector<float> out(static_cast<size_t>(frames));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < frames; ++i) {
            const float y = softClip(1.4f * dc.highpass(lp.lowpass(loop[size_t(i)])));
            if (pass == 1) out[size_t(i)] = y;
        }
    normalise(out, 0.7f);
    return eng::AudioClip::fromSamples(SoundClips::EngineSound, 1, std::move(out));
}

// A soft wooden tick for buttons.
eng::ClipPtr SoundBank::click() {
    const int frames = int(0.045f * kRateF);
    std::vector<float> s(static_cast<size_t>(frames));
    Rng rng(1);
    float phase = 0;
    OnePole hp;
    hp.set(400.0f);
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRateF;
        const float hz = 1100.0f + 700.0f * std::exp(-t / 0.004f);
        phase += hz / kRateF;
        float v = sinTurns(phase) * std::exp(-t / 0.007f);
        v += 0.35f * rng.bipolar() * std::exp(-t / 0.0012f);
        s[size_t(i)] = hp.highpass(v);
    }
    normalise(s, 0.55f);
    fadeEdges(s, 1, 8, 200);
    return eng::AudioClip::fromSamples(SoundClips::Click, 1, std::move(s));
}

// A heavy thud with a crunch and a metallic clank.
eng::ClipPtr SoundBank::obstacleHit() {
    const int frames = int(0.75f * kRateF);
    std::vector<float> s(static_cast<size_t>(frames));
    Rng rng(2);
    Svf crunch;
    crunch.set(900.0f, 0.8f);
    float thudPhase = 0;
    const float partials[5] = {523, 1187, 1731, 2489, 3311};
    const float amps[5] = {0.5f, 0.35f, 0.3f, 0.2f, 0.12f};
    const float decays[5] = {0.25f, 0.18f, 0.13f, 0.09f, 0.06f};
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / kRateF;
        thudPhase += (42.0f + 95.0f * std::exp(-t / 0.045f)) / kRateF;
        float v = sinTurns(thudPhase) * std::exp(-t / 0.14f) * 1.1f;
        v += crunch.bandpass(rng.bipolar()) * std::exp(-t / 0.06f) * 1.6f;
        const float tm = t - 0.006f;
        if (tm > 0)
            for (int k = 0; k < 5; ++k)
                v += amps[k] * 0.45f * sinTurns(partials[k] * tm) * std::exp(-tm / decays[k]);
        s[size_t(i)] = softClip(v * 1.3f);
    }
    normalise(s, 0.85f);
    fadeEdges(s, 1, 4, 2000);
    return eng::AudioClip::fromSamples(SoundClips::ObstacleHit, 1, std::move(s));
}

// The falling "wah-wah-wah-waah" of a lost life.
eng::ClipPtr SoundBank::playerDeath() {
    SongBuilder b(SoundClips::PlayerDeath, 100, 8);
    const float notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 3; ++i) b.note(i * 0.5, 0.42, Instrument::Brass, notes[i], 0.8f);
    b.note(1.5, 1.6, Instrument::Brass, notes[3], 0.85f);
    b.song().send[size_t(Instrument::Brass)] = 0.25f;
    return fromSong(b, 2.0, 0.75f);
}

// A bright rising fanfare that settles on a major chord with bells on top.
eng::ClipPtr SoundBank::gameComplete() {
    SongBuilder b(SoundClips::GameComplete, 150, 12);
    const float run[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        b.note(i * 0.5, 0.45, Instrument::Lead, run[i], 0.8f, -0.1f);
        b.note(i * 0.5, 0.45, Instrument::Pluck, run[i] - 12, 0.6f, 0.2f);
    }
    for (float n : {60.0f, 64.0f, 67.0f, 72.0f, 76.0f})
        b.note(2.0, 2.6, Instrument::Brass, n, 0.65f, (n - 68.0f) / 20.0f);
    const float sparkle[6] = {79, 84, 88, 91, 88, 91};
    for (int i = 0; i < 6; ++i)
        b.note(2.0 + i * 0.25, 1.0, Instrument::Bell, sparkle[i], 0.5f, i % 2 ? 0.5f : -0.5f);
    auto& s = b.song();
    s.level[size_t(Instrument::Brass)] = 0.45f;
    s.level[size_t(Instrument::Bell)] = 0.35f;
    s.send[size_t(Instrument::Lead)] = 0.3f;
    s.send[size_t(Instrument::Brass)] = 0.3f;
    s.send[size_t(Instrument::Bell)] = 0.5f;
    return fromSong(b, 3.0, 0.55f);
}

// A slow minor descent for the end of a run.
eng::ClipPtr SoundBank::gameOver() {
    SongBuilder b(SoundClips::GameOver, 96, 8);
    const float line[3] = {67, 63, 60};
    for (int i = 0; i < 3; ++i) b.note(i * 0.6, 0.55, Instrument::Lead, line[i], 0.7f);
    for (float n : {48.0f, 55.0f, 60.0f, 63.0f})
        b.note(1.8, 2.4, Instrument::Pad, n, 0.7f, (n - 56.0f) / 16.0f);
    b.note(1.8, 2.4, Instrument::Bass, 36, 0.6f);
    auto& s = b.song();
    s.level[size_t(Instrument::Lead)] = 0.5f;
    s.level[size_t(Instrument::Pad)] = 0.45f;
    s.send[size_t(Instrument::Lead)] = 0.35f;
    s.send[size_t(Instrument::Pad)] = 0.4f;
    return fromSong(b, 3.0, 0.55f);
}

// Two bells and a warm chord for the score screen.
eng::ClipPtr SoundBank::gameEnd() {
    SongBuilder b(SoundClips::GameEnd, 120, 6);
    b.note(0, 1.0, Instrument::Bell, 79, 0.7f, -0.3f);
    b.note(0.5, 2.0, Instrument::Bell, 84, 0.75f, 0.3f);
    for (float n : {60.0f, 67.0f, 72.0f, 76.0f}) b.note(0.5, 2.0, Instrument::EPiano, n, 0.55f);
    auto& s = b.song();
    s.level[size_t(Instrument::EPiano)] = 0.45f;
    s.send[size_t(Instrument::Bell)] = 0.5f;
    s.send[size_t(Instrument::EPiano)] = 0.3f;
    return fromSong(b, 2.2, 0.5f);
}

eng::ClipPtr SoundBank::countdownBeep() {
    SongBuilder b(SoundClips::CountdownBeep, 120, 1);
    b.note(0, 0.25, Instrument::Chip, 81, 0.8f);
    return fromSong(b, 0.3, 0.6f);
}

eng::ClipPtr SoundBank::countdownGo() {
    SongBuilder b(SoundClips::CountdownGo, 120, 2);
    b.note(0, 0.9, Instrument::Chip, 88, 0.85f);
    b.note(0, 0.9, Instrument::Chip, 76, 0.5f);
    b.song().send[size_t(Instrument::Chip)] = 0.2f;
    return fromSong(b, 0.8, 0.65f);
}

// Two quick bright notes, a fourth apart.
eng::ClipPtr SoundBank::coin() {
    SongBuilder b(SoundClips::Coin, 240, 3);
    b.note(0, 0.4, Instrument::Chip, 83, 0.7f);
    b.note(0.4, 1.2, Instrument::Chip, 88, 0.8f);
    b.note(0.4, 1.2, Instrument::Bell, 100, 0.3f);
    b.song().send[size_t(Instrument::Chip)] = 0.15f;
    return fromSong(b, 0.55, 0.55f);
}

std::vector<eng::ClipPtr> SoundBank::backgroundMusic() {
    std::vector<eng::ClipPtr> out;
    for (auto& song : music::backgroundTracks()) out.push_back(synth::streamedClip(song));
    return out;
}

eng::ClipPtr SoundBank::ambience() {
    return music::ambienceClip();
}

double SoundBank::createAll(eng::ClipLibrary& library) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto& clip : {engineLoop(), click(), obstacleHit(), playerDeath(), gameComplete(),
                       gameOver(), gameEnd(), countdownBeep(), countdownGo(), coin(), ambience()})
        library.add(clip);
    for (auto& clip : backgroundMusic()) library.add(clip);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void SoundBank::ensureLoaded() {
    static bool loaded = false;
    if (loaded && eng::Audio::clips().contains(SoundClips::EngineSound)) return;
    loaded = true;
    // No timing in the log: the log is part of the state dump, which must be reproducible.
    createAll(eng::Audio::clips());
}

}  // namespace game
