#pragma once
// The sound controller: named one-shots from a table of clips played on a pool of voices,
// looping sounds on child sources switched on and off by name, and the global audio switch.
// Requests arrive over the event bus; when no controller listens, nothing plays.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"

namespace game {

// One entry of the one-shot table.
struct SoundsAndName {
    std::string name;
    eng::ClipPtr clip;
    float volume = 0.5f;
    static void reflect(eng::RecordReflector<SoundsAndName>& r);
};

class SoundController : public eng::Behaviour {
    TB_COMPONENT(SoundController, eng::Behaviour)
  public:
    // The voices that play one-shots; topped up at start-up.
    std::vector<eng::Ref<eng::AudioSource>> audioSources;
    // One source per looping sound; the name of the source's object is the loop's name.
    std::vector<eng::Ref<eng::AudioSource>> loopSounds;
    std::vector<SoundsAndName> SingleShotSounds;
    eng::Ref<eng::AudioSource> _engineSound;

    // The engine loop's source, published whenever a controller is enabled; empty before.
    static eng::AudioSource* engineSound();
    static void engineSound(eng::AudioSource* source);

    // Plays every table entry whose name contains `name`.
    void playSingleShotSoundFromName(const std::string& name);
    // Starts every disabled loop source whose object name contains `name`, from its start.
    void playLoopSoundFromName(const std::string& name);
    // Stops and disables every loop source whose object name contains `name`.
    void stopLoopSoundFromName(const std::string& name);
    // The global listener volume to 1 (StartMusic) or 0 (StopMusic): all audio, not only music.
    void StartMusic();
    void StopMusic();

    // The same, as bus handlers: the sender of the named events is the sound's name.
    void playSingleShotSoundFromName(const Sender& sender, const EventArgs& e);
    void playLoopSoundFromName(const Sender& sender, const EventArgs& e);
    void stopLoopSoundFromName(const Sender& sender, const EventArgs& e);
    void StartMusic(const Sender& sender, const EventArgs& e);
    void StopMusic(const Sender& sender, const EventArgs& e);

    static void reflect(eng::Reflector<SoundController>& r);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    // The sound name a named event carries; none (with an error in the log) for a non-text.
    static const std::string* soundName(const Sender& sender, const char* event);
};

}  // namespace game
