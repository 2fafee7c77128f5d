#pragma once
// The software mixer. Sources play clips with a volume, a pitch (by resampling) and looping, and
// can layer one-shots on top of their main clip. The mixer renders stereo float frames at
// 44.1 kHz; it is single-threaded and deterministic: the same calls and the same render sizes
// give the same samples, and splitting a render into smaller ones changes nothing. The master
// bus ends in a soft limiter (limiter.h), so the mix stays within full scale.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/limiter.h"

namespace eng {

constexpr int kMixerChannels = 2;

struct MixerSettings {
    // Volume and pitch changes on a sounding source glide over this many frames, so that they
    // do not click; changes made before a source starts apply at once.
    int rampFrames = 441;
    // A voice that is stopped or restarted fades out over this many frames.
    int releaseFrames = 220;
    // One-shot layers per source; beyond this the oldest layer is released.
    int maxLayers = 16;
    // The master bus's soft limiter; off only to look at the plain sum of the sources.
    bool limit = true;
};

class Mixer;

class MixerSource {
  public:
    const ClipPtr& clip() const { return clip_; }
    void clip(ClipPtr clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void volume(float v);  // held within [0, 1]
    float pitch() const { return pitch_; }
    void pitch(float p);  // held within [0, 3]; 0 holds the playback position
    bool loop() const { return loop_; }
    void loop(bool loop);
    bool mute() const { return mute_; }
    void mute(bool mute) { mute_ = mute; }
    bool enabled() const { return enabled_; }
    void enabled(bool enabled);  // disabling stops the source

    // Plays the clip from the start (restarting it if it plays). False when disabled or clipless.
    bool play();
    // Plays `clip` once on top of whatever the source plays, at the source's volume times
    // `volumeScale`, following the source's pitch. False when disabled or clipless.
    bool playOneShot(ClipPtr clip, float volumeScale = 1.0f);
    // Stops the main clip and every one-shot layer.
    void stop();
    bool isPlaying() const;
    // Position of the main clip in seconds (0 when it does not play).
    double time() const;
    // Frames of the main clip played since the last play (grows past the length when looping).
    int64_t playedFrames() const { return main_.played; }

  private:
    friend class Mixer;
    struct Voice {
        ClipPtr clip;
        std::unique_ptr<ClipStream> stream;
        std::vector<float> window;  // frames of the stream from windowStart on
        int64_t windowStart = 0;
        double pos = 0;  // position in clip frames; kept within the clip for looping sample clips
        int64_t played = 0;
        float scale = 1.0f;
        bool loop = false;
        bool active = false;
        float fade = 1.0f;  // release fade, 1 while the voice plays normally
    };
    struct Ramp {
        float current = 0, target = 0, step = 0;
        void set(float value) { current = target = value, step = 0; }
        void aim(float value, int frames);
        float next();
    };

    explicit MixerSource(Mixer* mixer) : mixer_(mixer) {}
    void startVoice(Voice& v, ClipPtr clip, bool loop, float scale);
    void release(Voice& v);
    float targetGain() const { return mute_ ? 0.0f : volume_; }

    Mixer* mixer_;
    ClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool enabled_ = true;
    bool fresh_ = true;  // nothing rendered since it started: parameter changes apply at once
    Ramp gain_, rate_;
    Voice main_;
    std::vector<Voice> layers_;
};

class Mixer {
  public:
    explicit Mixer(MixerSettings settings = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    const MixerSettings& settings() const { return settings_; }
    void settings(const MixerSettings& s) { settings_ = s; }

    // Sources live until destroyed; destroying a sounding source lets it fade out.
    MixerSource* createSource();
    void destroySource(MixerSource* source);
    size_t sourceCount() const { return sources_.size(); }

    // The listener: a volume over the whole mix, and a pause that freezes every source.
    float volume() const { return volume_; }
    void volume(float v);
    bool paused() const { return paused_; }
    void paused(bool p) { paused_ = p; }

    // Renders `frames` interleaved stereo frames into `out` (overwriting it) and advances
    // playback by as much.
    void render(float* out, int frames);
    // Advances playback by `frames` exactly as render() would (positions, loops, ends, fades,
    // ramps), without computing any sound: for an output that nobody hears.
    void advance(int frames);
    int64_t renderedFrames() const { return rendered_; }
    // Voices fading out after a stop.
    size_t releasingVoices() const { return released_.size(); }
    // The master bus's limiter gain at the last rendered frame (1: not limiting).
    float limiterGain() const { return limiter_.gain(); }

  private:
    friend class MixerSource;
    struct Released {
        MixerSource::Voice voice;
        float gain, rate;
    };
    void renderSource(MixerSource& s, float* out, int n);
    void mixVoice(MixerSource::Voice& v, const float* gains, const float* rates, float* out, int n,
                  bool releasing);
    template <int CH, bool Silent>
    void mixKernel(MixerSource::Voice& v, const float* data, int64_t base, int64_t windowEnd,
                   const float* gains, const float* rates, float* out, int n, bool releasing,
                   float fadeStep);
    void retire(MixerSource::Voice&& v, float gain, float rate);
    // The first n gains or rates set to one value; left alone when they hold it already.
    void fillGains(float gain, int n);
    void fillRates(float rate, int n);

    MixerSettings settings_;
    std::vector<std::unique_ptr<MixerSource>> sources_;
    std::vector<Released> released_;
    float volume_ = 1.0f;
    MixerSource::Ramp listenerGain_;
    bool listenerFresh_ = true;
    bool paused_ = false;
    bool silent_ = false;  // advancing: no samples are read or written
    int64_t rendered_ = 0;
    std::vector<float> gains_, rates_;
    // How many leading entries of gains_ / rates_ hold gainsValue_ / ratesValue_, and whether
    // the block being mixed has one rate throughout.
    int gainsHeld_ = 0, ratesHeld_ = 0;
    float gainsValue_ = 0, ratesValue_ = 0;
    bool constantRate_ = false;
    Limiter limiter_;
};

}  // namespace eng
