/*
 * Turns songs into stereo samples while they play. SongBuilder converts beats to frame positions,
 * and finish() sorts the notes and hands over a read-only song. streamedClip() wraps that song in
 * a clip whose factory makes a new SongStream, and with it a new Player, on each call, so all
 * changing state belongs to one stream. The Player cuts time into short segments that end at note
 * starts, renders the active voices into a dry mix and a reverb send, then filters, scales and
 * soft-clips the sum.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/dsp.h"

namespace game::synth {

using namespace eng::dsp;

namespace {

// The number of notes that can sound at once; one more takes over a voice in use.
constexpr int kVoices = 32;
// Must stay a power of two, because positions in the line wrap with a bit mask.
constexpr int kPluckBuffer = 4096;  // lowest pluck ~11 Hz

// A slot plays one note after another: start() sets it up and tick() clears `active` when the note
// has died away.
struct Voice {
    bool active = false;
    Instrument inst = Instrument::Pluck;
    float hz = 440, vel = 1, gainL = 0, gainR = 0, send = 0;
    // Frames since the start, frames until release, and the running number of the note. The number
    // decides which voice is oldest and seeds its noise.
    int64_t age = 0, gateFrames = 0, serial = 0;
    bool released = false;
    Envelope amp, mod;
    Svf filter, filter2;
    float p1 = 0, p2 = 0, p3 = 0;  // oscillator phases in turns
    Rng rng;
    // Pluck
    std::vector<float> line;
    int write = 0;
    float delay = 100, feedback = 0.996f, lastRead = 0;
    float decay = 1, decayRate = 1;  // a plain exponential for tines and drum sweeps
    Svf excite;
    float brightness = 1;  // FM depth, less for high notes so that sidebands stay below Nyquist
};

float advance(float& phase, float hz) {
    const float p = phase;
    phase += hz * (1.0f / kRate);
    if (phase >= 1.0f) phase -= fastFloor(phase);
    return p;
}

void start(Voice& v, const Note& n, const Song& song, int64_t serial) {
    v.active = true;
    v.inst = n.instrument;
    v.hz = midiToHz(n.pitch);
    v.vel = n.velocity;
    const float pan = std::clamp(n.pan, -1.0f, 1.0f);
    // A level of zero or less counts as unset and plays at full level, so it cannot be used to
    // mute an instrument.
    const float level = song.level[size_t(n.instrument)] > 0 ? song.level[size_t(n.instrument)] : 1;
    // Equal-power pan.
    v.gainL = std::cos((pan + 1.0f) * 0.25f * kPi) * 1.41421356f * level;
    // In the centre both gains are 1 times the level; hard left they are 1.414 and 0. The sum of
    // their squares stays the same across the range.
    v.gainR = std::sin((pan + 1.0f) * 0.25f * kPi) * 1.41421356f * level;
    // The send is not multiplied by the level, so changing an instrument's level leaves its reverb
    // as loud as before.
    v.send = song.send[size_t(n.instrument)];
    v.age = 0;
    v.gateFrames = n.length;
    v.serial = serial;
    v.released = false;
    v.p1 = v.p2 = v.p3 = 0;
    // Seeding from the serial gives each note its own noise, yet a new Player repeats the same
    // noise for the same song.
    v.rng = Rng(uint32_t(serial * 2654435761u + 12345u));
    v.filter = Svf();
    v.filter2 = Svf();
    v.amp = Envelope();
    v.mod = Envelope();
    // Full depth up to 600 Hz, then falling with pitch: 0.5 at 1200 Hz.
    v.brightness = std::min(1.0f, 600.0f / v.hz);
    v.decay = 1.0f;
    v.decayRate = 1.0f;
    switch (v.inst) {
        case Instrument::Pluck: {
            if (v.line.empty()) v.line.assign(kPluckBuffer, 0.0f);
            // The string reads ahead of what it has written during its first period, so leftovers
            // of the slot's previous note would be heard.
            std::fill(v.line.begin(), v.line.end(), 0.0f);
            v.write = 0;
            // One trip round the string must last one period. The averaging in tick() delays by
            // half a sample, so a period of 100 samples needs a delay of 99.5. The upper limit
            // keeps the read point inside the buffer.
            v.delay = std::clamp(kRate / v.hz - 0.5f, 2.0f, float(kPluckBuffer - 4));
            // Longer ring for low strings, darker pluck for soft notes.
            v.feedback = 0.9965f + 0.0025f * std::clamp((220.0f - v.hz) / 220.0f, 0.0f, 1.0f);
            v.excite.set(1200.0f + 4000.0f * v.vel, 0.6f);
            v.lastRead = 0;
            v.amp.set(0.0005f, 10.0f, 1.0f, 0.08f);
            break;
        }
        case Instrument::EPiano:
            // The tine falls to 37% in 25 ms and reaches the cut-off in tick() after about 0.17 s.
            v.decayRate = std::exp(-40.0f / kRate);
            v.amp.set(0.002f, 1.6f, 0.0f, 0.3f);
            v.mod.set(0.001f, 0.45f, 0.1f, 0.3f);
            break;
        case Instrument::Pad:
            v.amp.set(0.35f, 1.5f, 0.75f, 0.9f);
            // Different starting phases keep the oscillators from rising in step at the onset.
            v.p2 = 0.33f;
            v.p3 = 0.71f;
            break;
        case Instrument::Lead:
            v.amp.set(0.012f, 0.35f, 0.7f, 0.12f);
            v.mod.set(0.005f, 0.25f, 0.3f, 0.2f);
            break;
        case Instrument::Bass:
            v.amp.set(0.004f, 0.5f, 0.55f, 0.07f);
            v.mod.set(0.001f, 0.12f, 0.0f, 0.1f);
            break;
        case Instrument::Bell:
            v.amp.set(0.001f, 1.4f, 0.0f, 0.5f);
            v.mod.set(0.001f, 0.5f, 0.05f, 0.5f);
            break;
        case Instrument::Marimba:
            v.amp.set(0.001f, 0.45f, 0.0f, 0.15f);
            v.mod.set(0.0005f, 0.06f, 0.0f, 0.05f);
            break;
        case Instrument::Brass:
            v.amp.set(0.03f, 0.4f, 0.8f, 0.15f);
            v.mod.set(0.06f, 0.3f, 0.35f, 0.2f);
            break;
        case Instrument::Chip:
            v.amp.set(0.003f, 0.25f, 0.5f, 0.04f);
            // Chip, the snare, the hats and the shaker keep the cutoff set here; pad, lead, bass
            // and brass set theirs in tick().
            v.filter.set(4000.0f, 0.7f);
            break;
        case Instrument::Kick:
            v.decayRate = std::exp(-28.0f / kRate);
            v.amp.set(0.0005f, 0.28f, 0.0f, 0.2f);
            break;
        case Instrument::Snare:
            v.amp.set(0.0005f, 0.13f, 0.0f, 0.1f);
            v.mod.set(0.0005f, 0.05f, 0.0f, 0.05f);
            v.filter.set(2200.0f, 0.6f);
            v.filter2.set(600.0f, 0.7f);
            break;
        case Instrument::HatClosed:
            v.amp.set(0.0005f, 0.03f, 0.0f, 0.02f);
            v.filter.set(7500.0f, 0.8f);
            break;
        case Instrument::HatOpen:
            v.amp.set(0.001f, 0.22f, 0.0f, 0.1f);
            v.filter.set(7000.0f, 0.8f);
            break;
        case Instrument::Shaker:
            v.amp.set(0.012f, 0.05f, 0.0f, 0.03f);
            v.filter.set(6500.0f, 1.2f);
            break;
        case Instrument::Count:
            break;
    }
    v.amp.gate(true);
    v.mod.gate(true);
}

// One sample of a voice, before level and pan. The instrument is a template argument so that
// a block of one voice runs without a dispatch per sample.
template <Instrument I>
float tick(Voice& v) {
    const float t = float(v.age) * (1.0f / kRate);
    // Runs once per note, when its age reaches the gate length. The voice sounds on until its
    // release has faded.
    if (!v.released && v.age >= v.gateFrames) {
        v.released = true;
        v.amp.gate(false);
        v.mod.gate(false);
        if (I == Instrument::Pluck) v.feedback = 0.96f;  // a lifted finger damps the string
    }
    // From here on the first sample has age 1, which the periodic filter updates below rely on.
    ++v.age;
    const float env = v.amp.next();
    float out = 0;
    switch (I) {
        case Instrument::Pluck: {
            // Noise is fed in for about one period to fill the line; after that the string lives
            // on its own feedback. Velocity sets both the strength and, through the filter set in
            // start(), the brightness.
            const float excite = v.age <= int64_t(v.delay + 1.0f)
                                     ? v.excite.lowpass(v.rng.bipolar()) * v.vel * 1.4f
                                     : 0.0f;
            // Reads between two samples, because a whole-number delay would put high notes out of
            // tune. With the write position at 10 and a delay of 99.5, the position wraps to
            // 4006.5, halfway between samples 4006 and 4007.
            auto read = [&](float d) {
                float pos = float(v.write) - d;
                while (pos < 0) pos += kPluckBuffer;
                const int i = int(pos);
                const float f = pos - float(i);
                const float a = v.line[size_t(i & (kPluckBuffer - 1))];
                const float b = v.line[size_t((i + 1) & (kPluckBuffer - 1))];
                return a + (b - a) * f;
            };
            const float y = read(v.delay);
            // Averaging neighbouring samples is a gentle low-pass applied on each trip, so the
            // high harmonics die first, as on a real string.
            const float filtered = 0.5f * (y + v.lastRead);
            v.lastRead = y;
            const float next = excite + filtered * v.feedback;
            v.line[size_t(v.write)] = next;
            v.write = (v.write + 1) & (kPluckBuffer - 1);
            // Full loudness holds while the envelope is above a quarter; below that it fades in
            // proportion.
            out = next * 1.6f * std::min(1.0f, env * 4.0f);
            // The pluck returns early, past the shared ending, so it needs its own end tests. Its
            // velocity is already in the excitation and must not be applied twice.
            if (v.released && env < 1e-4f) v.active = false;
            // Frees the slot after six seconds, even if the note is still held.
            if (v.age > int64_t(kRate * 6)) v.active = false;
            return out;
        }
        case Instrument::EPiano: {
            const float m = v.mod.next();
            const float pm = advance(v.p2, v.hz);
            const float pc = advance(v.p1, v.hz);
            // Harder notes get deeper modulation and so a brighter tone: the factor is 0.3 for the
            // softest and 1.7 at full velocity.
            const float index = (0.3f + 1.4f * v.vel) * m * v.brightness;
            float body = sinTurns(pc + index * 0.16f * sinTurns(pm));
            v.decay *= v.decayRate;
            // Once the tine is too faint to hear, its oscillator is no longer computed.
            const float tine =
                v.decay > 1e-3f ? sinTurns(advance(v.p3, v.hz * 14.0f)) * v.decay * 0.12f : 0.0f;
            out = (body + tine) * env * (0.6f + 0.4f * v.vel);
            break;
        }
        case Instrument::Pad: {
            // The two saws sit 0.4% above and below the pitch. At 220 Hz they run at 220.88 and
            // 219.12 Hz and beat 1.76 times a second.
            const float a = sawBlep(advance(v.p1, v.hz * 1.004f), v.hz / kRate);
            const float b = sawBlep(advance(v.p2, v.hz * 0.996f), v.hz / kRate);
            const float sub = sinTurns(advance(v.p3, v.hz * 0.5f)) * 0.4f;
            // The serial shifts the slow sweep, so the notes of a chord do not move together.
            const float lfo = sinTurns(t * 0.3f + float(v.serial % 7) * 0.13f);
            // Setting the filter every 32 samples saves work. Age 1 passes the test, so the new
            // filter is set before its first use.
            if ((v.age & 31) == 1) v.filter.set(v.hz * 2.5f + 700.0f + 250.0f * lfo, 0.6f);
            out = v.filter.lowpass((a + b) * 0.35f + sub) * env;
            break;
        }
        case Instrument::Lead: {
            // Vibrato begins after a quarter of a second and takes a third of a second to reach
            // its full 0.4%, so short notes stay steady.
            const float vib =
                t > 0.25f ? sinTurns(t * 5.5f) * 0.004f * std::min(1.0f, (t - 0.25f) * 3.0f) : 0.0f;
            const float hz = v.hz * (1.0f + vib);
            const float ph = advance(v.p1, hz);
            const float sq = squareBlep(ph, hz / kRate, 0.38f);
            const float sw = sawBlep(advance(v.p2, hz * 1.003f), hz / kRate);
            const float m = v.mod.next();
            if ((v.age & 15) == 1) v.filter.set(v.hz * (2.0f + 5.0f * m) + 500.0f, 0.8f);
            out = v.filter.lowpass(sq * 0.5f + sw * 0.3f) * env;
            break;
        }
        case Instrument::Bass: {
            const float ph = advance(v.p1, v.hz);
            const float saw = sawBlep(ph, v.hz / kRate);
            const float sub = sinTurns(advance(v.p2, v.hz));
            const float m = v.mod.next();
            // Velocity opens the filter further: a 55 Hz note rests at 310 Hz and reaches 1910 Hz
            // at full modulation and velocity.
            if ((v.age & 15) == 1) v.filter.set(v.hz * 2.0f + 200.0f + 1600.0f * m * v.vel, 1.1f);
            out = (v.filter.lowpass(saw) * 0.6f + sub * 0.55f) * env;
            break;
        }
        case Instrument::Bell: {
            const float m = v.mod.next();
            // A modulator at 3.5 times the pitch adds partials that are not whole multiples of it,
            // which gives the metallic ring.
            const float pm = advance(v.p2, v.hz * 3.5f);
            const float pc = advance(v.p1, v.hz);
            out = sinTurns(pc + m * 0.35f * v.brightness * sinTurns(pm)) * env;
            // Squaring the envelope makes the octave die sooner than the main tone: at 0.5 it is
            // down to 0.25.
            out += sinTurns(advance(v.p3, v.hz * 2.0f)) * env * env * 0.2f;
            break;
        }
        case Instrument::Marimba: {
            const float m = v.mod.next();
            out = sinTurns(advance(v.p1, v.hz)) * env;
            // The overtones follow the second envelope, much shorter than the main one, so they
            // colour only the strike.
            out += sinTurns(advance(v.p2, v.hz * 3.93f)) * m * 0.35f;
            out += sinTurns(advance(v.p3, v.hz * 9.2f)) * m * m * 0.1f;
            break;
        }
        case Instrument::Brass: {
            const float m = v.mod.next();
            const float vib = sinTurns(t * 5.0f) * 0.006f * std::min(1.0f, t * 2.0f);
            const float hz = v.hz * (1.0f + vib);
            const float saw = sawBlep(advance(v.p1, hz), hz / kRate);
            const float saw2 = sawBlep(advance(v.p2, hz * 1.005f), hz / kRate);
            if ((v.age & 15) == 1) v.filter.set(v.hz * (1.2f + 5.0f * m) + 250.0f, 1.4f);
            out = v.filter.lowpass((saw + saw2) * 0.45f) * env;
            break;
        }
        case Instrument::Chip: {
            const float ph = advance(v.p1, v.hz);
            out =
                v.filter.lowpass(squareBlep(ph, v.hz / kRate, 0.5f) * 0.6f + sinTurns(ph) * 0.4f) *
                env;
            break;
        }
        case Instrument::Kick: {
            v.decay *= v.decayRate;
            // The pitch drops from about 166 Hz towards 46 Hz, passing 90 Hz after some 36 ms.
            const float hz = 46.0f + 120.0f * v.decay;
            out = sinTurns(advance(v.p1, hz)) * env * 1.2f;
            if (v.age < 90) out += v.rng.bipolar() * 0.15f * (1.0f - float(v.age) / 90.0f);
            break;
        }
        case Instrument::Snare: {
            const float m = v.mod.next();
            const float tone = sinTurns(advance(v.p1, 190.0f)) * m * 0.5f;
            const float n = v.rng.bipolar();
            // One noise sample drives both filters: the first supplies the body, the second adds
            // the hiss above it.
            v.filter.run(n);
            out = (tone + (v.filter.band * 0.9f + v.filter2.highpass(n) * 0.25f)) * env;
            break;
        }
        case Instrument::HatClosed:
        case Instrument::HatOpen:
            out = v.filter.highpass(v.rng.bipolar()) * env * 0.5f;
            break;
        case Instrument::Shaker:
            out = v.filter.bandpass(v.rng.bipolar()) * env * 0.7f;
            break;
        case Instrument::Count:
            break;
    }
    // The shared ending: the slot becomes free once the release is over, and velocity scales the
    // sample for all but the pluck.
    if (v.amp.done()) v.active = false;
    return out * v.vel;
}

template <Instrument I>
void runVoice(Voice& v, float* buf, int n) {
    for (int k = 0; k < n; ++k) {
        buf[k] = tick<I>(v);
        if (!v.active) {
            // The buffer is reused from voice to voice, so the rest must be cleared or the
            // previous voice's samples would be mixed in again.
            std::fill(buf + k + 1, buf + n, 0.0f);
            return;
        }
    }
}

void renderVoice(Voice& v, float* buf, int n) {
    switch (v.inst) {
// Turns the runtime instrument into a template argument once per block. A new instrument needs a
// line here, or its voice would leave the buffer unwritten.
#define TB_VOICE(name)                         \
    case Instrument::name:                     \
        runVoice<Instrument::name>(v, buf, n); \
        break;
        TB_VOICE(Pluck)
        TB_VOICE(EPiano)
        TB_VOICE(Pad)
        TB_VOICE(Lead)
        TB_VOICE(Bass)
        TB_VOICE(Bell)
        TB_VOICE(Marimba)
        TB_VOICE(Brass)
        TB_VOICE(Chip)
        TB_VOICE(Kick)
        TB_VOICE(Snare)
        TB_VOICE(HatClosed)
        TB_VOICE(HatOpen)
        TB_VOICE(Shaker)
#undef TB_VOICE
        case Instrument::Count:
            std::fill(buf, buf + n, 0.0f);
            v.active = false;
            break;
    }
}

// The longest segment, and therefore the size of the mixing buffers below.
constexpr int kSegment = 64;

class Player {
  public:
    // The reverb is built from `song_`, so `song_` must stay declared before it.
    explicit Player(std::shared_ptr<const Song> song)
        : song_(std::move(song)), reverb_(song_->roomSize, song_->damping) {
        // The vector is never resized after this, which keeps the indices in `playing_` valid.
        voices_.resize(kVoices);
        playing_.reserve(kVoices);
        dcL_.set(18.0f);
        dcR_.set(18.0f);
    }

    // `first` counts on across loop passes. Voices, filters and reverb carry over from one call to
    // the next, so the sound is continuous only when blocks are asked for in order.
    void render(int64_t first, float* out, int frames, bool looping) {
        const Song& s = *song_;
        const int64_t len = s.lengthFrames;
        int i = 0;
        while (i < frames) {
            const int64_t n = first + i;
            // Notes due at this frame, in this pass or (looping) the pass it belongs to; the
            // segment then runs up to the next note.
            int64_t next = n + kSegment;
            if (looping || n < len) {
                // With a length of 1000, frame 2300 is frame 300 of pass 2. A looping song needs a
                // length above zero.
                const int64_t pass = n / len;
                const int64_t local = n - pass * len;
                // A new pass only rewinds the notes; voices still sounding ring on across the
                // seam. `pass_` starts at -1, so the first block enters here too.
                if (pass != pass_) {
                    pass_ = pass;
                    cursor_ = 0;
                }
                // Notes before this frame are passed over unplayed, which matters when rendering
                // starts in mid-song. In continuous play each note is met exactly, because
                // segments stop at note starts.
                while (cursor_ < s.notes.size() && s.notes[cursor_].start <= local) {
                    if (s.notes[cursor_].start == local) trigger(s.notes[cursor_]);
                    ++cursor_;
                }
                // After the last note the segment may run to the end of the pass, so the next pass
                // begins on a segment of its own.
                next = std::min(next, cursor_ < s.notes.size() ? pass * len + s.notes[cursor_].start
                                                               : (pass + 1) * len);
            }
            const int seg = int(std::min<int64_t>(frames - i, next - n));
            std::fill(mixL_, mixL_ + seg, 0.0f);
            std::fill(mixR_, mixR_ + seg, 0.0f);
            std::fill(wet_, wet_ + seg, 0.0f);
            // Voices are summed in the order they started (removal keeps the order), so the
            // output does not depend on where segments fall.
            for (size_t k = 0; k < playing_.size();) {
                Voice& v = voices_[size_t(playing_[k])];
                renderVoice(v, voiceBuf_, seg);
                for (int j = 0; j < seg; ++j) {
                    const float x = voiceBuf_[j];
                    mixL_[j] += x * v.gainL;
                    mixR_[j] += x * v.gainR;
                    wet_[j] += x * v.send;
                }
                // Erasing moves the next voice into position k, so k advances only when the voice
                // stays.
                if (v.active)
                    ++k;
                else
                    playing_.erase(playing_.begin() + std::ptrdiff_t(k));
            }
            for (int j = 0; j < seg; ++j) {
                const int64_t at = n + j;
                float rl = 0, rr = 0;
                // Runs even when the send is silent, so that the reverb's tail can ring out.
                reverb_.process(wet_[j], rl, rr);
                float gain = s.masterGain;
                // A linear fade to the end of the song: with length 1000 and a fade of 100, frame
                // 950 plays at half gain, and frames from 1000 on are silent. Looping playback is
                // not faded.
                if (!looping && s.fadeOutFrames > 0 && at > len - s.fadeOutFrames)
                    gain *= std::max(0.0f, float(len - at) / float(s.fadeOutFrames));
                out[2 * (i + j)] = softClip(dcL_.highpass(mixL_[j] + rl * s.reverbLevel) * gain);
                out[2 * (i + j) + 1] =
                    softClip(dcR_.highpass(mixR_[j] + rr * s.reverbLevel) * gain);
            }
            i += seg;
        }
    }

  private:
    void trigger(const Note& n) {
        Voice* slot = nullptr;
        for (Voice& v : voices_)
            if (!v.active) {
                slot = &v;
                break;
            }
        if (!slot) {  // steal the oldest, preferring released voices
            for (Voice& v : voices_) {
                if (!slot || (v.released && !slot->released) ||
                    (v.released == slot->released && v.serial < slot->serial))
                    slot = &v;
            }
        }
        start(*slot, n, *song_, ++serial_);
        const int index = int(slot - voices_.data());
        // A stolen voice is still listed and keeps its place; a second entry would render it twice
        // per segment.
        if (std::find(playing_.begin(), playing_.end(), index) == playing_.end())
            playing_.push_back(index);
    }

    std::shared_ptr<const Song> song_;
    std::vector<Voice> voices_;
    std::vector<int> playing_;  // indices of the active voices
    Reverb reverb_;
    OnePole dcL_, dcR_;  // pulse waves and plucked strings carry some DC
    int64_t pass_ = -1;
    size_t cursor_ = 0;
    int64_t serial_ = 0;
    float mixL_[kSegment], mixR_[kSegment], wet_[kSegment], voiceBuf_[kSegment];
};

class SongStream : public eng::ClipStream {
  public:
    explicit SongStream(std::shared_ptr<const Song> song) : player_(std::move(song)) {}
    void render(int64_t first, float* out, int frames, bool looping) override {
        player_.render(first, out, frames, looping);
    }

  private:
    Player player_;
};

}  // namespace

// The frames per beat must be set first, as frameOf() uses them for the length. At 120 bpm a beat
// lasts half a second.
SongBuilder::SongBuilder(std::string name, double bpm, double totalBeats)
    : framesPerBeat_(60.0 / bpm * kRate) {
    song_.name = std::move(name);
    song_.lengthFrames = frameOf(totalBeats);
    for (auto& l : song_.level) l = 1.0f;
}

// Rounds from the absolute beat, so errors do not add up along the song.
int64_t SongBuilder::frameOf(double beat) const {
    return int64_t(std::llround(beat * framesPerBeat_));
}

double SongBuilder::swung(double beat) const {
    if (swing_ == 0) return beat;
    const double eighth = beat * 2.0;
    const double whole = std::floor(eighth + 1e-9);
    // Only odd eighths move: with a swing of 0.2, beat 1.5 becomes 1.6, while 1.0 and 1.25 stay.
    // The tolerances admit beats that carry small rounding errors.
    if (std::fabs(eighth - whole) < 1e-6 && (int64_t(whole) & 1)) return beat + swing_ * 0.5;
    return beat;
}

void SongBuilder::note(double beat, double beats, Instrument inst, float pitch, float velocity,
                       float pan) {
    Note n;
    const double b0 = swung(beat);
    n.start = frameOf(b0);
    // Taking the difference of two rounded positions lets a note end exactly where the next
    // begins. The end is measured from the swung start, so swing shifts a note without shortening
    // it. The minimum is one frame.
    n.length = int32_t(std::max<int64_t>(1, frameOf(b0 + beats) - n.start));
    n.instrument = inst;
    n.pitch = pitch;
    n.velocity = velocity;
    n.pan = pan;
    // Notes that start outside the song are dropped silently; one that starts inside may ring past
    // the end.
    if (n.start < 0 || n.start >= song_.lengthFrames) return;
    song_.notes.push_back(n);
}

std::shared_ptr<const Song> SongBuilder::finish() {
    // The Player's cursor needs the notes in time order. A stable sort keeps simultaneous notes in
    // the order they were added, and with it their serials and noise.
    std::stable_sort(song_.notes.begin(), song_.notes.end(),
                     [](const Note& a, const Note& b) { return a.start < b.start; });
    // The song is moved out, so finish() must be the last call on a builder.
    return std::make_shared<const Song>(std::move(song_));
}

eng::ClipPtr streamedClip(std::shared_ptr<const Song> song) {
    const std::string name = song->name;
    const int64_t len = song->lengthFrames;
    // The factory holds a share of the song, which keeps it alive as long as the clip can make
    // streams.
    return eng::AudioClip::streamed(name, 2, len,
                                    [song] { return std::make_unique<SongStream>(song); });
}

}  // namespace game::synth
