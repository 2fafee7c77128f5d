/*
 * Plays sounds by name on a pool of voices and a list of loop sources. Requests come as direct
 * calls or, while the component is enabled, as bus events, whose handlers take the name from the
 * sender and pass it to the overload that does the work. awake() fills both lists and leaves the
 * loops disabled, a state the loop methods then read as "not playing". The engine sound's source
 * is kept in a static handle, shared by all controllers.
 */
#include "audio/sound_controller.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "framework/oru_events.h"

namespace game {

namespace {
// Built on first use, so it does not depend on the order in which other files' statics are made.
// All controllers write to this one handle.
eng::Ref<eng::AudioSource>& engineSoundHandle() {
    static eng::Ref<eng::AudioSource> handle;
    return handle;
}
// Case-sensitive. An empty `part` is found in any text, so an empty name addresses every entry.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

TB_REGISTER(SoundController)

void SoundsAndName::reflect(eng::RecordReflector<SoundsAndName>& r) {
    r.field("name", &SoundsAndName::name)
        .field("clip", &SoundsAndName::clip)
        .field("volume", &SoundsAndName::volume);
}

void SoundController::reflect(eng::Reflector<SoundController>& r) {
    r.field("audioSources", &SoundController::audioSources)
        .field("loopSounds", &SoundController::loopSounds)
        .field("SingleShotSounds", &SoundController::SingleShotSounds)
        .field("_engineSound", &SoundController::_engineSound);
    using Named = void (SoundController::*)(const std::string&);
    using Plain = void (SoundController::*)();
    // Each of these names has two overloads, so the casts pick the one without sender and
    // arguments.
    r.op("playSingleShotSoundFromName", Named(&SoundController::playSingleShotSoundFromName))
        .op("playLoopSoundFromName", Named(&SoundController::playLoopSoundFromName))
        .op("stopLoopSoundFromName", Named(&SoundController::stopLoopSoundFromName))
        .op("StartMusic", Plain(&SoundController::StartMusic))
        .op("StopMusic", Plain(&SoundController::StopMusic));
}

eng::AudioSource* SoundController::engineSound() {
    return engineSoundHandle().get();
}
void SoundController::engineSound(eng::AudioSource* source) {
    engineSoundHandle().reset(source);
}

void SoundController::awake() {
    // A short list of loops (three or fewer) is taken as unset: every source below the
    // controller's object stands in, in hierarchy order, the controller's own excepted.
    if (loopSounds.size() <= 3) {
        loopSounds.clear();
        // The controller's own sources serve as one-shot voices; listed here, they would be
        // disabled and set to loop below.
        for (eng::AudioSource* s : gameObject().getComponentsInChildren<eng::AudioSource>(false))
            if (&s->gameObject() != &gameObject()) loopSounds.emplace_back(s);
    }
    // Four voices or fewer get six more on the controller's own object.
    if (audioSources.size() <= 4) {
        // Four voices become ten, none become six, five stay five. New voices go to the back,
        // where the coin voice is taken from.
        for (int i = 0; i < 6; ++i)
            audioSources.emplace_back(gameObject().addComponent<eng::AudioSource>());
    }
    // Loops must start disabled, because playLoopSoundFromName() skips a source that is already
    // enabled.
    for (auto& ref : loopSounds) {
        if (eng::AudioSource* s = ref.get()) {
            s->setEnabled(false);
            s->loop(true);
        }
    }
}

// Each subscription here has its counterpart in onDisable(); a new event needs a line in both.
void SoundController::onEnable() {
    OruEvents::PlaySingleShotSound.Subscribe(this, &SoundController::playSingleShotSoundFromName);
    OruEvents::PlayLoopSound.Subscribe(this, &SoundController::playLoopSoundFromName);
    OruEvents::StopLoopSound.Subscribe(this, &SoundController::stopLoopSoundFromName);
    OruEvents::playSound.Subscribe(this, &SoundController::StartMusic);
    OruEvents::MuteSound.Subscribe(this, &SoundController::StopMusic);
    // The controller enabled last sets the handle; onDisable() leaves it as it is.
    engineSound(_engineSound.get());
}

void SoundController::onDisable() {
    OruEvents::PlaySingleShotSound.Unsubscribe(this, &SoundController::playSingleShotSoundFromName);
    OruEvents::PlayLoopSound.Unsubscribe(this, &SoundController::playLoopSoundFromName);
    OruEvents::StopLoopSound.Unsubscribe(this, &SoundController::stopLoopSoundFromName);
    OruEvents::playSound.Unsubscribe(this, &SoundController::StartMusic);
    OruEvents::MuteSound.Unsubscribe(this, &SoundController::StopMusic);
}

// The pointer comes straight from the sender, without a copy, so use it only while the event is
// handled. Null tells the handler to do nothing.
const std::string* SoundController::soundName(const Sender& sender, const char* event) {
    const std::string* name = sender.text();
    // Only a text names a sound; anything else is a caller's mistake, reported, not played.
    if (!name)
        eng::Log::error(std::string(event) + ": the sender is not a sound name (" +
                        sender.ToString() + ")");
    return name;
}

void SoundController::playSingleShotSoundFromName(const Sender& sender, const EventArgs&) {
    if (const std::string* name = soundName(sender, "PlaySingleShotSound"))
        playSingleShotSoundFromName(*name);
}

void SoundController::playLoopSoundFromName(const Sender& sender, const EventArgs&) {
    if (const std::string* name = soundName(sender, "PlayLoopSound")) playLoopSoundFromName(*name);
}

void SoundController::stopLoopSoundFromName(const Sender& sender, const EventArgs&) {
    if (const std::string* name = soundName(sender, "StopLoopSound")) stopLoopSoundFromName(*name);
}

void SoundController::StartMusic(const Sender&, const EventArgs&) {
    StartMusic();
}
void SoundController::StopMusic(const Sender&, const EventArgs&) {
    StopMusic();
}

// One request can start several clips: "Hit" would match both "ObstacleHit" and "BigHit". The
// requested text must lie within the entry's name, not the other way round.
void SoundController::playSingleShotSoundFromName(const std::string& name) {
    for (const SoundsAndName& entry : SingleShotSounds) {
        if (!contains(entry.name, name)) continue;
        if (!entry.clip) {
            eng::Log::info("Audio clip was not attached to clipNamed : " + name);
            continue;
        }
        if (audioSources.empty()) continue;
        // This tests the requested name, not the entry's: asking for "Coi" still finds a "Coin"
        // entry but takes the ordinary path below.
        if (contains(name, "Coin")) {
            // Coins always sound on the last voice; its volume follows once the clip is going.
            if (eng::AudioSource* last = audioSources.back().get()) {
                last->PlayOneShot(entry.clip);
                last->volume(entry.volume);
            }
            continue;
        }
        // The first idle voice in list order wins. The search includes the last voice, so an
        // effect can land there when those before it are busy.
        eng::AudioSource* chosen = nullptr;
        for (auto& ref : audioSources) {
            eng::AudioSource* s = ref.get();
            if (s && !s->isPlaying()) {
                chosen = s;
                break;
            }
        }
        if (chosen) {
            // The voice is idle, so setting its volume first alters no sound in progress.
            chosen->volume(entry.volume);
            chosen->PlayOneShot(entry.clip);
        } else if (eng::AudioSource* first = audioSources.front().get()) {
            first->PlayOneShot(entry.clip);  // every voice busy: layer on the first, as it is
        }
    }
}

// A source that is already enabled is passed over, so repeated requests do not restart a running
// loop.
void SoundController::playLoopSoundFromName(const std::string& name) {
    for (auto& ref : loopSounds) {
        eng::AudioSource* s = ref.get();
        if (!s || !contains(s->gameObject().name(), name) || s->enabled()) continue;
        s->setEnabled(true);
        s->Play();
    }
}

void SoundController::stopLoopSoundFromName(const std::string& name) {
    for (auto& ref : loopSounds) {
        eng::AudioSource* s = ref.get();
        if (!s || !contains(s->gameObject().name(), name)) continue;
        // Disabling the source as well is what lets the next play request start it again.
        s->Stop();
        s->setEnabled(false);
    }
}

// Only the listener's volume changes; no source is started or stopped, so loops keep their state
// through a mute.
void SoundController::StartMusic() {
    eng::AudioListener::volume(1.0f);
}
void SoundController::StopMusic() {
    eng::AudioListener::volume(0.0f);
}

}  // namespace game
