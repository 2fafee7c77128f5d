/*
 * Connects audio components to the mixer. Setters and reflection change only a component's own
 * fields; sync() copies them to a mixer source, which is made on first need. Playing syncs at
 * once, and the module syncs the sources in use at the end of each frame before the device
 * advances. Mixer sources belong to one mixer generation, so a stored pointer is used only while
 * its generation matches.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/modules.h"

namespace eng {

namespace {
// Raw pointers, not owned: the constructor adds each source and the destructor removes it.
std::vector<AudioSource*>& liveSources() {
    static std::vector<AudioSource*> list;
    return list;
}
}  // namespace

TB_REGISTER(AudioSource)
TB_REGISTER(AudioListener)

void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("loop", &AudioSource::loop_)
        .field("playOnAwake", &AudioSource::playOnAwake_)
        .field("mute", &AudioSource::mute_);
    r.op("Play", &AudioSource::Play).op("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource() {
    liveSources().push_back(this);
}

AudioSource::~AudioSource() {
    auto& l = liveSources();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    // After Audio::reset the old mixer is gone and source_ dangles, so it must not be passed to
    // the new one.
    if (source_ && generation_ == Audio::generation()) Audio::mixer().destroySource(source_);
}

MixerSource* AudioSource::source() {
    // Covers first use and a replaced mixer; the new mixer source takes over the component's
    // current enabled state.
    if (!source_ || generation_ != Audio::generation()) {
        source_ = Audio::mixer().createSource();
        generation_ = Audio::generation();
        source_->enabled(isActiveAndEnabled());
    }
    return source_;
}

void AudioSource::volume(float v) {
    // v == v is false only for NaN, which std::clamp would let through; here it becomes 0.
    volume_ = std::clamp(v == v ? v : 0.0f, 0.0f, 1.0f);
}
void AudioSource::pitch(float p) {
    pitch_ = std::clamp(p == p ? p : 1.0f, 0.0f, 3.0f);
}

void AudioSource::sync() {
    MixerSource* s = source();
    s->clip(clip_);
    s->volume(volume_);
    s->pitch(pitch_);
    s->loop(loop_);
    s->mute(mute_);
}

void AudioSource::syncAll() {
    // Inactive sources that never had a mixer source are skipped, so none is created for them.
    for (AudioSource* s : liveSources())
        if (s->source_ || s->isActiveAndEnabled()) s->sync();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // Fields changed since the last frame must reach the mixer before the sound starts.
    sync();
    source()->play();
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
    if (!isActiveAndEnabled() || !clip) return;
    sync();
    source()->playOneShot(clip, volumeScale);
}

void AudioSource::Stop() {
    if (source_ && generation_ == Audio::generation()) source_->stop();
}

bool AudioSource::isPlaying() const {
    return source_ && generation_ == Audio::generation() && source_->isPlaying();
}

float AudioSource::time() const {
    return isPlaying() ? float(source_->time()) : 0.0f;
}

void AudioSource::onEnable() {
    source()->enabled(true);
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::onDisable() {
    source()->enabled(false);
}

namespace {
struct ListenerLevels {
    float volume = 1.f;
    float master = 1.f;
    unsigned generation = 0;
};
// A fresh audio state (Audio::reset) starts at full volume, as its new mixer does.
ListenerLevels& levels() {
    static ListenerLevels l;
    // Audio's generation starts at 1 and this one at 0, so the first call also takes this path.
    if (l.generation != Audio::generation()) l = ListenerLevels{1.f, 1.f, Audio::generation()};
    return l;
}
float unit(float v) {
    return v > 1.f ? 1.f : (v >= 0.f ? v : 0.f);  // NaN reads as 0
}
void applyLevels() {
    // Listener volume 0.5 with master 0.4 gives 0.2; keeping the factors apart lets either change
    // without losing the other.
    Audio::mixer().volume(levels().volume * levels().master);
}
}  // namespace

float AudioListener::volume() {
    return levels().volume;
}
void AudioListener::volume(float v) {
    levels().volume = unit(v);
    applyLevels();
}
float AudioListener::masterVolume() {
    return levels().master;
}
void AudioListener::masterVolume(float v) {
    levels().master = unit(v);
    applyLevels();
}
bool AudioListener::pause() {
    return Audio::mixer().paused();
}
void AudioListener::pause(bool p) {
    Audio::mixer().paused(p);
}

// The frame loop's audio: at the end of each frame, after every behaviour has had its say,
// the sources' fields go to the mixer and the device mixes the frame's unscaled time.
namespace {

class AudioModule : public EngineSystem {
  public:
    void endFrame() override {
        // Syncing comes first, so this frame's field changes are heard in the frames mixed next.
        AudioSource::syncAll();
        Audio::update(Engine::get().time().unscaledDeltaTime);
    }
    ~AudioModule() override { Audio::shutdown(); }
};

}  // namespace

std::unique_ptr<EngineSystem> createAudioSystem(const ModuleConfig& config) {
    // A windowed game's device opens beside its first frames (see Audio::openInBackground).
    if (config.headless)
        Audio::open(AudioDeviceKind::Null);
    else
        Audio::openInBackground();
    // Runs after the device is chosen; a capture file that cannot be opened makes creation fail
    // with null.
    if (!config.audioOut.empty() && !Audio::captureTo(config.audioOut)) return nullptr;
    return std::make_unique<AudioModule>();
}

}  // namespace eng
