#pragma once
// Audio components. An AudioSource plays a clip through the mixer; its scene fields are
// "clip" (a clip name), "volume", "pitch", "loop", "playOnAwake" and "mute". A disabled source
// (or one on an inactive object) is silent and refuses to play. AudioListener carries the
// class-wide listener volume and pause, which apply to every source, and the player's master
// volume, which scales the listener volume: a listener volume of 0 stays silent at any master
// volume, and switching the listener back to 1 keeps the player's level.
#include <vector>

#include "engine/audio/audio_fields.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace eng {

class AudioSource : public Component {
    TB_COMPONENT(AudioSource, Component)
  public:
    AudioSource();
    ~AudioSource() override;

    const ClipPtr& clip() const { return clip_; }
    void clip(ClipPtr clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void volume(float v);
    float pitch() const { return pitch_; }
    void pitch(float p);
    bool loop() const { return loop_; }
    void loop(bool l) { loop_ = l; }
    bool mute() const { return mute_; }
    void mute(bool m) { mute_ = m; }
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool p) { playOnAwake_ = p; }

    // Plays the clip from its start; nothing happens when the source is disabled or clipless.
    void Play();
    // Plays `clip` once over whatever the source plays, at volume() * volumeScale.
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    // Pushes the fields to the mixer (fields may be written by reflection); the audio system
    // does this for every source once a frame.
    void sync();
    static void syncAll();

    static void reflect(Reflector<AudioSource>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    MixerSource* source();
    ClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    MixerSource* source_ = nullptr;
    unsigned generation_ = 0;  // of the mixer the source belongs to
};

class AudioListener : public Component {
    TB_COMPONENT(AudioListener, Component)
  public:
    static float volume();
    static void volume(float v);
    // Held within [0, 1]; the mix plays at volume() x masterVolume().
    static float masterVolume();
    static void masterVolume(float v);
    static bool pause();
    static void pause(bool p);
};

}  // namespace eng
