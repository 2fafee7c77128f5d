/*
 * Mixes every source into interleaved stereo, in blocks of at most 256 frames. For each block
 * renderSource turns a source's volume and pitch into per-frame gains and rates, mixVoice readies
 * the sample data of a voice, and mixKernel adds it to the output. A voice that is stopped or
 * replaced moves to the mixer's released list and fades there, independent of its source. Listener
 * volume and then the limiter follow once all voices are summed. The gain and rate buffers are
 * shared by all voices, so they must be filled just before the voices that use them.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/same_bits.h"

namespace eng {

namespace {

// Also the size of gains_ and rates_, so no block may be longer. Volume and pitch targets are
// picked up once per block.
constexpr int kBlock = 256;

// pos + rate added `count` times, one addition after the other, as the mixing loop does it.
// Where every partial sum is a double without rounding (pos and rate on the grid of rate's
// last mantissa bit, and the end well below 2^53 steps of that grid) the sum is one step.
double addedRepeatedly(double pos, float rate, int count) {
    if (count <= 0 || rate == 0.0f) return pos;
    if (rate > 0.0f && count <= kBlock) {
        // For a rate of 1.5 the grain is 2^-23, so the shortcut holds while the end lies below
        // 2^29 frames.
        const double grain = std::ldexp(1.0, std::ilogb(rate) - 23);
        const double units = pos / grain;  // exact: a power of two
        const double steps = double(count) * (double(rate) / grain);
        if (std::isfinite(units) && units == std::floor(units) && units + steps < 0x1p52)
            return pos + double(count) * double(rate);  // count * rate is exact below 2^32
    }
    // Otherwise each addition may round, and only the same sequence of additions lands on the same
    // position.
    for (int i = 0; i < count; ++i) pos += double(rate);
    return pos;
}

float held(float v, float lo, float hi) {
    // Without this test a NaN would pass through std::clamp, whose comparisons are all false for
    // it.
    if (!(v == v)) return lo;  // NaN
    return std::clamp(v, lo, hi);
}

// 4-point, 3rd-order Hermite (Catmull-Rom) interpolation between x0 and x1; exact on lines.
inline float hermite(float xm1, float x0, float x1, float x2, float t) {
    // The cubic gives x0 at t = 0 and x1 at t = 1. For the points 0, 0, 1, 1 the coefficients are
    // 0.5, 1.5 and -1, which gives 0.5 at t = 0.5.
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace

// --- MixerSource ---------------------------------------------------------------------------

void MixerSource::Ramp::aim(float value, int frames) {
    // The mixer aims again on each block. Recomputing the step for an unchanged target would
    // stretch the glide, since the shrinking distance would be spread over the full frame count
    // each time.
    if (value == target) return;
    target = value;
    if (frames <= 0) {
        current = target;
        step = 0;
    } else {
        step = (target - current) / float(frames);
    }
}

float MixerSource::Ramp::next() {
    if (current != target) {
        current += step;
        // Rounding can carry the sum past the target, so it is pinned there. Callers compare
        // current and target for equality to tell that the glide is over.
        if (step == 0 || (step > 0 && current > target) || (step < 0 && current < target))
            current = target;
    }
    return current;
}

void MixerSource::volume(float v) {
    volume_ = held(v, 0.0f, 1.0f);
}
void MixerSource::pitch(float p) {
    pitch_ = held(p, 0.0f, 3.0f);
}

void MixerSource::loop(bool loop) {
    loop_ = loop;
    // The voice keeps its own copy of the flag, so a clip already playing has to be told too.
    // One-shot layers keep loop off.
    main_.loop = loop;
}

void MixerSource::enabled(bool enabled) {
    if (!enabled && enabled_) stop();
    enabled_ = enabled;
}

// The clip must not be null; both callers check. An empty clip leaves the voice inactive, and a
// negative or NaN scale becomes 0.
void MixerSource::startVoice(Voice& v, ClipPtr clip, bool loop, float scale) {
    v = Voice{};
    v.loop = loop;
    v.scale = std::max(0.0f, scale);
    v.active = clip->frames() > 0;
    if (clip->isStreamed()) v.stream = clip->openStream();
    v.clip = std::move(clip);
}

void MixerSource::release(Voice& v) {
    // The gain and rate are those reached so far, even in mid-glide, so the fade starts at the
    // level now sounding.
    if (v.active) mixer_->retire(std::move(v), gain_.current, rate_.current);
    v = Voice{};
}

bool MixerSource::play() {
    if (!enabled_ || !clip_) return false;
    // Must be tested before release() clears the main voice. A restart of a sounding source keeps
    // its glides, while a start from silence takes its volume and pitch at once.
    if (!isPlaying()) fresh_ = true;
    release(main_);
    startVoice(main_, clip_, loop_, 1.0f);
    return true;
}

bool MixerSource::playOneShot(ClipPtr clip, float volumeScale) {
    if (!enabled_ || !clip) return false;
    if (!isPlaying()) fresh_ = true;
    // New layers go to the back, so the front one is the oldest. A limit below 1 counts as 1.
    if (int(layers_.size()) >= std::max(1, mixer_->settings_.maxLayers)) {
        release(layers_.front());
        layers_.erase(layers_.begin());
    }
    layers_.emplace_back();
    startVoice(layers_.back(), std::move(clip), false, volumeScale);
    return true;
}

void MixerSource::stop() {
    release(main_);
    for (auto& l : layers_) release(l);
    layers_.clear();
}

bool MixerSource::isPlaying() const {
    if (main_.active) return true;
    for (const auto& l : layers_)
        if (l.active) return true;
    return false;
}

double MixerSource::time() const {
    if (!main_.active) return 0.0;
    const double len = double(main_.clip->frames());
    double pos = main_.pos;
    // With a clip of 44100 frames, position 66150 reads as 0.5 seconds. An active voice has a clip
    // with frames, so the length is not 0.
    if (pos >= len) pos = std::fmod(pos, len);  // looping stream: position runs on
    return pos / kAudioSampleRate;
}

// --- Mixer ---------------------------------------------------------------------------------

Mixer::Mixer(MixerSettings settings)
    : settings_(settings), gains_(kBlock), rates_(kBlock), limiter_(kAudioSampleRate) {}

Mixer::~Mixer() = default;

MixerSource* Mixer::createSource() {
    // The constructor is private, which rules out std::make_unique. Holding pointers keeps each
    // source at its address when the vector grows.
    sources_.push_back(std::unique_ptr<MixerSource>(new MixerSource(this)));
    return sources_.back().get();
}

void Mixer::destroySource(MixerSource* source) {
    auto it = std::find_if(sources_.begin(), sources_.end(),
                           [&](const auto& p) { return p.get() == source; });
    // A null or unknown pointer is ignored. For a known one, stop() must run before the erase,
    // because it hands the sounding voices to released_, where they outlive the source.
    if (it == sources_.end()) return;
    (*it)->stop();
    sources_.erase(it);
}

void Mixer::volume(float v) {
    volume_ = held(v, 0.0f, 1.0f);
}

void Mixer::retire(MixerSource::Voice&& v, float gain, float rate) {
    // With no release time, or at zero gain, there is nothing to fade, so the voice is dropped by
    // the caller's reset.
    if (settings_.releaseFrames <= 0 || gain * v.scale <= 0.0f) return;
    Released r{std::move(v), gain, rate};
    r.voice.fade = 1.0f;
    released_.push_back(std::move(r));
}

void Mixer::fillRates(float rate, int n) {
    // A longer fill serves a shorter request: 256 entries of the same rate cover a block of 88.
    if (!(ratesHeld_ >= n && sameBits(ratesValue_, rate))) {
        std::fill(rates_.begin(), rates_.begin() + n, rate);
        ratesValue_ = rate;
        ratesHeld_ = n;
    }
    constantRate_ = true;
}

void Mixer::fillGains(float gain, int n) {
    // Nothing reads the gains while advancing.
    if (silent_) {
        // The buffer is not filled here, so the next audible block has to fill it afresh.
        gainsHeld_ = 0;
        return;
    }
    if (!(gainsHeld_ >= n && sameBits(gainsValue_, gain))) {
        std::fill(gains_.begin(), gains_.begin() + n, gain);
        gainsValue_ = gain;
        gainsHeld_ = n;
    }
}

void Mixer::advance(int frames) {
    // render() rejects a null output unless this flag is set, and clears it for no one, so it must
    // be reset afterwards.
    silent_ = true;
    render(nullptr, frames);
    silent_ = false;
}

void Mixer::render(float* out, int frames) {
    if (frames <= 0 || (!out && !silent_)) return;
    if (out) std::fill(out, out + size_t(frames) * kMixerChannels, 0.0f);
    // Comes after the clearing, so a paused mixer outputs silence. Positions, fades, ramps and the
    // rendered count all stand still.
    if (paused_) return;
    for (int off = 0; off < frames; off += kBlock) {
        // A render of 600 frames runs as blocks of 256, 256 and 88.
        const int n = std::min(kBlock, frames - off);
        float* o = out ? out + size_t(off) * kMixerChannels : nullptr;
        for (auto& s : sources_) renderSource(*s, o, n);
        for (auto& r : released_) {
            fillGains(r.gain, n);
            fillRates(r.rate, n);
            mixVoice(r.voice, gains_.data(), rates_.data(), o, n, true);
        }
        released_.erase(std::remove_if(released_.begin(), released_.end(),
                                       [](const Released& r) { return !r.voice.active; }),
                        released_.end());
        if (listenerFresh_) {
            listenerGain_.set(volume_);
            listenerFresh_ = false;
        } else {
            listenerGain_.aim(volume_, settings_.rampFrames);
        }
        // A settled gain has nothing to move on when no frame is written.
        const bool gliding = listenerGain_.current != listenerGain_.target;
        // At a settled gain of 1 the mix is left untouched. While advancing, a glide must still be
        // stepped so that it ends at the same frame.
        if ((o || gliding) && (listenerGain_.current != 1.0f || listenerGain_.target != 1.0f))
            for (int i = 0; i < n; ++i) {
                const float g = listenerGain_.next();
                if (!o) continue;
                o[2 * i] *= g;
                o[2 * i + 1] *= g;
            }
        // Runs after the listener volume, so it limits the level that is actually output.
        if (o && settings_.limit) limiter_.process(o, n);
    }
    rendered_ += frames;
}

void Mixer::renderSource(MixerSource& s, float* out, int n) {
    if (!s.isPlaying()) {
        s.fresh_ = true;
        return;
    }
    if (s.fresh_) {
        s.gain_.set(s.targetGain());
        s.rate_.set(s.pitch_);
        s.fresh_ = false;
    } else {
        // Muting aims at gain 0 but leaves the voices active, so they play on silently and come
        // back in place.
        s.gain_.aim(s.targetGain(), settings_.rampFrames);
        s.rate_.aim(s.pitch_, settings_.rampFrames);
    }
    if (s.gain_.current == s.gain_.target && s.rate_.current == s.rate_.target) {
        fillGains(s.gain_.current, n);
        fillRates(s.rate_.current, n);
    } else {
        for (int i = 0; i < n; ++i) {
            gains_[i] = s.gain_.next();
            rates_[i] = s.rate_.next();
        }
        // The buffers now hold differing values, so the next constant fill must not be skipped.
        gainsHeld_ = ratesHeld_ = 0;
        constantRate_ = false;
    }
    if (s.main_.active) mixVoice(s.main_, gains_.data(), rates_.data(), out, n, false);
    for (auto& l : s.layers_)
        if (l.active) mixVoice(l, gains_.data(), rates_.data(), out, n, false);
    // Finished layers are removed after the loop over them. The main voice stays in place when its
    // clip ends, which keeps its played count readable.
    s.layers_.erase(std::remove_if(s.layers_.begin(), s.layers_.end(),
                                   [](const MixerSource::Voice& v) { return !v.active; }),
                    s.layers_.end());
}

void Mixer::mixVoice(MixerSource::Voice& v, const float* gains, const float* rates, float* out,
                     int n, bool releasing) {
    const AudioClip& clip = *v.clip;
    const int ch = clip.channels();
    const int64_t len = clip.frames();
    const bool streamed = v.stream != nullptr;

    if (streamed) {
        // Make sure the window covers every frame this block can touch.
        float maxRate = constantRate_ ? rates[0] : 0.0f;
        if (!constantRate_)
            for (int i = 0; i < n; ++i) maxRate = std::max(maxRate, rates[i]);
        // Interpolation reads one frame before the position and two after it, hence the -1 here
        // and the exclusive end of +3 below. At position 100.5, rate 1 and 256 frames, this asks
        // for frames 99 to 358.
        int64_t first = std::max<int64_t>(0, int64_t(v.pos) - 1);
        int64_t end = int64_t(v.pos + double(maxRate) * n) + 3;
        if (!v.loop) end = std::min(end, len);
        const int64_t windowEnd = v.windowStart + int64_t(v.window.size()) / ch;
        if (end > windowEnd) {
            // Frames before `first` are no longer needed. At rate 1 the first block of 256 loads
            // frames 0 to 258; the second drops 255 of them, keeps 4 and appends 256 from frame
            // 259.
            const int64_t drop = std::min(first, windowEnd) - v.windowStart;
            if (drop > 0) {
                v.window.erase(v.window.begin(), v.window.begin() + size_t(drop) * ch);
                v.windowStart += drop;
            }
            const size_t old = v.window.size();
            v.window.resize(old + size_t(end - windowEnd) * ch);
            if (silent_)
                std::fill(v.window.begin() + std::ptrdiff_t(old), v.window.end(), 0.0f);
            else
                v.stream->render(windowEnd, v.window.data() + old, int(end - windowEnd), v.loop);
        }
    }
    const float* data = streamed ? v.window.data() : clip.samples().data();
    const int64_t base = streamed ? v.windowStart : 0;
    const int64_t windowEnd = streamed ? base + int64_t(v.window.size()) / ch : len;
    // The settings can change while voices fade. A release of 0 frames then gives a step of 1,
    // which ends the fade on its first frame.
    const float fadeStep = releasing ? 1.0f / float(std::max(1, settings_.releaseFrames)) : 0.0f;
    if (silent_) {
        if (ch == 2)
            mixKernel<2, true>(v, data, base, windowEnd, gains, rates, out, n, releasing, fadeStep);
        else
            mixKernel<1, true>(v, data, base, windowEnd, gains, rates, out, n, releasing, fadeStep);
    } else if (ch == 2) {
        mixKernel<2, false>(v, data, base, windowEnd, gains, rates, out, n, releasing, fadeStep);
    } else {
        mixKernel<1, false>(v, data, base, windowEnd, gains, rates, out, n, releasing, fadeStep);
    }
}

// With Silent the kernel only moves the voice on: the same positions, loops, ends and fades,
// no sample read and nothing written to `out`.
template <int CH, bool Silent>
void Mixer::mixKernel(MixerSource::Voice& v, const float* data, int64_t base, int64_t windowEnd,
                      const float* gains, const float* rates, float* out, int n, bool releasing,
                      float fadeStep) {
    const int64_t len = v.clip->frames();
    const bool streamed = v.stream != nullptr;
    int i = 0;

    // Straight playback (pitch 1 on a whole frame): runs of plain multiply-adds.
    bool straight = !releasing && v.pos == double(int64_t(v.pos));
    if (constantRate_)
        straight = straight && rates[0] == 1.0f;
    else
        for (int k = 0; straight && k < n; ++k) straight = rates[k] == 1.0f;
    if (straight) {
        int64_t ip = int64_t(v.pos);
        while (i < n) {
            if (ip >= len) {
                if (!v.loop) break;
                // A looping stream is not wrapped, since its window is indexed by frames that run
                // on past the length.
                if (!streamed) ip -= len;
            }
            int64_t avail = (streamed ? windowEnd : len) - ip;
            if (!v.loop || !streamed) avail = std::min(avail, len - ip);
            if (avail <= 0) break;  // the window always covers the block; this is a safeguard
            // In a looping sample clip of 1000 frames, a block of 256 from frame 900 takes a run
            // of 100, wraps, then takes 156.
            const int run = int(std::min<int64_t>(n - i, avail));
            if constexpr (!Silent) {
                const float* p = data + (ip - base) * CH;
                const float scale = v.scale;
                for (int k = 0; k < run; ++k) {
                    const float g = gains[i + k] * scale;
                    const float l = p[k * CH];
                    const float r = CH == 2 ? p[k * CH + 1] : l;
                    out[2 * (i + k)] += l * g;
                    out[2 * (i + k) + 1] += r * g;
                }
            }
            i += run;
            ip += run;
            v.played += run;
        }
        // An end that falls exactly on the block's last frame is caught here, so the voice stops
        // counting as playing in this block.
        if (ip >= len) {
            if (!v.loop) {
                v.active = false;
                v.pos = double(ip);
                return;
            }
            if (!streamed) ip -= len;
        }
        v.pos = double(ip);
        if (i >= n) return;
    }

    [[maybe_unused]] auto at = [&](int64_t k, int c) -> float {
        // Past the ends a one-shot reads silence and a loop wraps: with 1000 frames, -1 reads 999
        // and 1001 reads 1. The remainder of a negative index is negative, hence the added length.
        if (!streamed) {
            if (k >= 0 && k < len) return data[k * CH + c];
            if (!v.loop) return 0.0f;
            k %= len;
            if (k < 0) k += len;
            return data[k * CH + c];
        }
        if (k < base || k >= windowEnd) return 0.0f;
        return data[(k - base) * CH + c];
    };
    // Frames whose four neighbours can be read directly.
    [[maybe_unused]] const int64_t lo = base + 1, hi = (streamed ? windowEnd : len) - 3;

    if constexpr (Silent) {
        // Far from the end and not fading, moving on is only the sum of the rates, added in
        // the same order as below.
        if (!releasing) {
            float maxRate = constantRate_ ? rates[i] : 0.0f;
            if (!constantRate_)
                for (int k = i; k < n; ++k) maxRate = std::max(maxRate, rates[k]);
            // If the fastest rate could reach the end within this block, the loop below tests for
            // it frame by frame instead.
            if (v.pos + double(maxRate) * double(n - i) + 1.0 < double(len)) {
                const int from = i;
                if (constantRate_)
                    v.pos = addedRepeatedly(v.pos, rates[i], n - i), i = n;
                else
                    for (; i < n; ++i) v.pos += double(rates[i]);
                v.played += n - from;
                return;
            }
        }
    }
    for (; i < n; ++i) {
        [[maybe_unused]] float g = gains[i] * v.scale;
        if (releasing) {
            // The fade drops before it is used, so with 220 release frames the first one is
            // already at 219/220.
            v.fade -= fadeStep;
            if (v.fade <= 0.0f) {
                v.active = false;
                return;
            }
            g *= v.fade;
        }
        if constexpr (!Silent) {
            const int64_t ip = int64_t(v.pos);  // positions are never negative
            const float t = float(v.pos - double(ip));
            float l, r;
            if (ip >= lo && ip <= hi) {
                const float* p = data + (ip - base) * CH;
                if (t == 0.0f) {
                    l = p[0];
                    r = CH == 2 ? p[1] : l;
                } else {
                    l = hermite(p[-CH], p[0], p[CH], p[2 * CH], t);
                    r = CH == 2 ? hermite(p[-CH + 1], p[1], p[CH + 1], p[2 * CH + 1], t) : l;
                }
            } else if (t == 0.0f) {
                l = at(ip, 0);
                r = CH == 2 ? at(ip, 1) : l;
            } else {
                l = hermite(at(ip - 1, 0), at(ip, 0), at(ip + 1, 0), at(ip + 2, 0), t);
                r = CH == 2 ? hermite(at(ip - 1, 1), at(ip, 1), at(ip + 1, 1), at(ip + 2, 1), t)
                            : l;
            }
            out[2 * i] += l * g;
            out[2 * i + 1] += r * g;
        }
        v.pos += double(rates[i]);
        // Counts output frames, not clip frames: at pitch 2 a block of 256 adds 256 here while the
        // position moves by 512.
        ++v.played;
        if (v.pos >= double(len)) {
            if (!v.loop) {
                v.active = false;
                return;
            }
            // fmod keeps the fraction and copes with a step longer than the clip: with 2 frames,
            // position 4.5 becomes 0.5.
            if (!streamed) v.pos = std::fmod(v.pos, double(len));
        }
    }
}

}  // namespace eng
