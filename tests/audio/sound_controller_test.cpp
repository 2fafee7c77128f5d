/*
 * Builds small JSON scenes around a SoundController, asks it for sounds by name and checks the
 * result at two levels: the state of its AudioSource components and the samples the mixer renders.
 * One-shot requests go through the table of named clips to a pool of voices, while loop requests
 * switch on sources placed on child objects. The clip library, mixer, listener volume, log and
 * engine-sound handle are reached statically, so the fixture prepares them around each test. The
 * earlier tests call the controller directly; the later ones raise OruEvents, ending with the
 * controller from the game's content and its real clips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/sound_controller.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/scene_builder.h"
#include "framework/oru_events.h"

namespace game {
namespace {

using eng::AudioSource;
using eng::Json;

// Constant clips, so that the mix tells which clips sound and how loud.
void addClip(const char* name, double seconds, float value) {
    // The sample count is the duration times the sample rate, all at one value. A rendered sample
    // is therefore the sum of clip value times source volume, whatever the playback position:
    // "Short" at volume 0.9 adds 0.1 * 0.9 = 0.09.
    eng::Audio::clips().add(eng::AudioClip::fromSamples(
        name, 1, std::vector<float>(size_t(seconds * eng::kAudioSampleRate), value)));
}

// Owns an engine per test and the helpers that turn JSON into live objects. Pointers returned by
// the helpers are valid until engine_.destroyAll(), which TearDown calls and one test also calls
// between its cases.
class SoundControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::MixerSettings exact;
        // With no ramp or release frames, a started or changed sound is at its full level in the
        // very first sample. The tests compare that sample with an exact sum, which a fade would
        // spoil.
        exact.rampFrames = 0;
        exact.releaseFrames = 0;
        eng::Audio::reset(exact);
        eng::Log::setEcho(false);
        eng::Log::clear();
        // The handle is static and would otherwise still hold the source of the preceding test, so
        // a controller that failed to publish its own could go unnoticed.
        SoundController::engineSound(nullptr);
        addClip("Short", 0.1, 0.1f);
        addClip("Long", 2.0, 0.01f);
        addClip("Loop", 1.0, 0.2f);
    }
    void TearDown() override {
        // Objects go first, while the mixer they played on is still the one they were started
        // with; the reset then puts the default settings back in place of the ramp-free ones.
        engine_.destroyAll();
        eng::Audio::reset();
    }

    // Builds the scene's objects and starts them, as a scene load does.
    std::vector<eng::Object*> load(const Json& objects) {
        eng::SceneBuilder b(engine_, "test.json", {});
        auto roots = b.buildScene(Json{{"objects", objects}});
        b.release();
        // Handing the roots to engine_ is what lets destroyAll() remove them later.
        for (eng::Object* r : roots) engine_.adopt(r);
        return roots;
    }
    // Puts one "Sounds" object with the given controller fields after the extra roots, loads the
    // lot and looks the controller up by object name. The lookup needs a single live "Sounds", so
    // destroy the previous scene before calling this twice in a test.
    SoundController* controller(const Json& fields, const Json& extraRoots = Json::array(),
                                const Json& children = Json::array()) {
        Json c = fields;
        c["type"] = "SoundController";
        Json roots = extraRoots;
        roots.push_back({{"name", "Sounds"}, {"components", {c}}, {"children", children}});
        load(roots);
        return eng::Object::find("Sounds")->getComponent<SoundController>();
    }
    // A scene with six voices, a table and loop children.
    SoundController* standard(const Json& table) {
        // Neither audioSources nor loopSounds is given, so the controller fills both at start-up:
        // six voices on its own object, and these four children as loops. The names are chosen for
        // the substring tests: "BG_Music" is part of two of them, "Engine" of one.
        Json children = Json::array();
        for (const char* n : {"EngineSound", "BG_Music1", "BG_Music2", "ForestLevel"})
            children.push_back(
                {{"name", n}, {"components", {{{"type", "AudioSource"}, {"clip", "Loop"}}}}});
        return controller({{"SingleShotSounds", table}, {"_engineSound", "Sounds/EngineSound"}},
                          Json::array(), children);
    }
    void frames(int n) {
        // Advances the audio by n steps of 1/60 s, so 30 frames are half a second. Component state
        // is synced before each step so that changes made since the last one take part in it. The
        // engine's own clock is not written here.
        for (int i = 0; i < n; ++i) {
            AudioSource::syncAll();
            eng::Audio::update(1.0 / 60);
        }
    }
    // The first left sample the mixer produces next.
    float nextSample() {
        // The sync carries volumes and starts set by the test into the mixer before it renders.
        // One stereo frame needs two floats, and rendering it consumes it, so a second call gives
        // the following sample.
        AudioSource::syncAll();
        float out[2];
        eng::Audio::mixer().render(out, 1);
        return out[0];
    }
    // One flag per voice in pool order, so a comparison shows which voice was picked as well as
    // how many sound.
    static std::vector<bool> playing(const SoundController& c) {
        std::vector<bool> p;
        for (auto& v : c.audioSources) p.push_back(v->isPlaying());
        return p;
    }

    eng::Engine engine_;
};

// No preset voices end as 0 + 6 and four as 4 + 6, while five stay five: the top-up adds a fixed
// six instead of filling up to a total.
TEST_F(SoundControllerTest, StartUpTopsUpVoicesAndCollectsLoopsBelowTheController) {
    struct Case {
        int presetVoices;
        size_t expectedVoices;
    } cases[] = {{0, 6}, {4, 10}, {5, 5}};
    for (const Case& c : cases) {
        Json roots = Json::array(), refs = Json::array();
        for (int i = 0; i < c.presetVoices; ++i) {
            const std::string n = "V" + std::to_string(i);
            roots.push_back({{"name", n}, {"components", {{{"type", "AudioSource"}}}}});
            refs.push_back(n);
        }
        // Each child probes one rule of the collection: "Off" is skipped because its object is
        // inactive, "B" is taken although its component is disabled, and "C" shows that the search
        // goes deeper than direct children.
        Json children = {
            {{"name", "A"}, {"components", {{{"type", "AudioSource"}}}}},
            {{"name", "Off"}, {"active", false}, {"components", {{{"type", "AudioSource"}}}}},
            {{"name", "B"},
             {"components", {{{"type", "AudioSource"}, {"enabled", false}}}},
             {"children", {{{"name", "C"}, {"components", {{{"type", "AudioSource"}}}}}}}}};
        SoundController* sc = controller({{"audioSources", refs}}, roots, children);
        EXPECT_EQ(sc->audioSources.size(), c.expectedVoices) << c.presetVoices;
        // The loops: sources on active objects below, in hierarchy order, not the new voices
        // on the controller's own object.
        std::vector<std::string> names;
        for (auto& l : sc->loopSounds) names.push_back(l->gameObject().name());
        EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
        for (auto& l : sc->loopSounds) {
            EXPECT_FALSE(l->enabled());
            EXPECT_TRUE(l->loop());
        }
        // The next case builds another "Sounds", and the lookup by name must not find this one.
        engine_.destroyAll();
    }

    // Four or more loops set in the scene are kept as they are.
    Json children = Json::array(), refs = Json::array();
    for (const char* n : {"L1", "L2", "L3", "L4", "Extra"}) {
        children.push_back({{"name", n}, {"components", {{{"type", "AudioSource"}}}}});
        if (std::string(n) != "Extra") refs.push_back(std::string("Sounds/") + n);
    }
    SoundController* sc = controller({{"loopSounds", refs}}, Json::array(), children);
    ASSERT_EQ(sc->loopSounds.size(), 4u);
    EXPECT_EQ(sc->loopSounds[3]->gameObject().name(), "L4");
    // Collected loops are switched off at start-up, so a source that is still enabled shows that
    // the children were not gathered once the scene supplied four loops.
    EXPECT_TRUE(eng::Object::find("Extra")->getComponent<AudioSource>()->enabled());
}

// Each matching entry takes a free voice in table order and gives it the entry's volume, so the
// volumes of the playing voices identify the entries that answered. "Hit" gives 0.3 on the first
// voice and 0.7 on the second.
TEST_F(SoundControllerTest, OneShotsMatchEveryEntryContainingTheRequest) {
    SoundController* sc = standard({{{"name", "Hit"}, {"clip", "Long"}, {"volume", 0.3}},
                                    {{"name", "BigHit"}, {"clip", "Long"}, {"volume", 0.7}},
                                    {{"name", "Other"}, {"clip", "Long"}, {"volume", 0.4}}});
    struct Case {
        const char* request;
        std::vector<float> volumes;  // of the voices that start, in voice order
    } cases[] = {
        {"Hit", {0.3f, 0.7f}},  // a part of an entry's name matches that entry too
        {"BigHit", {0.7f}},
        {"Big", {0.7f}},
        {"", {0.3f, 0.7f, 0.4f}},  // the empty text is part of every name
        {"hit", {}},               // case-sensitive
        {"HitX", {}},
    };
    for (const Case& c : cases) {
        // Voices left over from the previous request would be counted as started by this one.
        for (auto& v : sc->audioSources) v->Stop();
        sc->playSingleShotSoundFromName(c.request);
        std::vector<float> started;
        for (auto& v : sc->audioSources)
            if (v->isPlaying()) started.push_back(v->volume());
        EXPECT_EQ(started, c.volumes) << '"' << c.request << '"';
    }
}

// The request matches both entries. The one without a clip is logged and takes no voice, so the
// second lands on the first voice, and its 0.1 clip at volume 1.0 gives a sample of 0.1.
TEST_F(SoundControllerTest, EntryWithoutClipIsReportedAndTheOthersStillPlay) {
    SoundController* sc = standard(
        {{{"name", "GameOver"}}, {{"name", "GameOverLoud"}, {"clip", "Short"}, {"volume", 1.0}}});
    sc->playSingleShotSoundFromName("GameOver");
    EXPECT_TRUE(eng::Log::contains("Audio clip was not attached to clipNamed : GameOver"));
    EXPECT_EQ(playing(*sc), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_FLOAT_EQ(nextSample(), 0.1f);
}

TEST_F(SoundControllerTest, CoinAlwaysUsesTheLastVoice) {
    SoundController* sc = standard({{{"name", "CoinPickup"}, {"clip", "Short"}, {"volume", 0.9}}});
    // A volume different from the entry's shows that the coin sound sets the voice to 0.9 and does
    // not merely inherit what was there.
    sc->audioSources.back()->volume(0.2f);
    sc->playSingleShotSoundFromName("Coin");
    EXPECT_EQ(playing(*sc), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_FLOAT_EQ(sc->audioSources.back()->volume(), 0.9f);
    // Again, with the last voice busy and the others free: it layers on the last voice.
    sc->playSingleShotSoundFromName("CoinPickup");
    EXPECT_EQ(playing(*sc), (std::vector<bool>{false, false, false, false, false, true}));
    // Both plays are heard together, 0.09 + 0.09 = 0.18; a restart of the voice would give only
    // 0.09.
    EXPECT_NEAR(nextSample(), 2 * 0.1f * 0.9f, 1e-6f);
}

TEST_F(SoundControllerTest, WithEveryVoiceBusyTheFirstVoicePlaysAtItsVolume) {
    SoundController* sc = standard({{{"name", "Music"}, {"clip", "Long"}, {"volume", 0.5}},
                                    {{"name", "Ping"}, {"clip", "Short"}, {"volume", 0.8}}});
    // Each request takes the next free voice, so six of them use up the pool; the two-second clip
    // keeps the voices busy.
    for (int i = 0; i < 6; ++i) sc->playSingleShotSoundFromName("Music");
    EXPECT_EQ(playing(*sc), std::vector<bool>(6, true));
    // Set after the music has started, so it rescales the clip already sounding on this voice too.
    // Ping's own 0.8 is not applied, since that would also change the music's loudness.
    sc->audioSources[0]->volume(0.25f);
    sc->playSingleShotSoundFromName("Ping");
    EXPECT_FLOAT_EQ(sc->audioSources[0]->volume(), 0.25f) << "volume left as it was";
    // Five voices of Long at 0.5, and Long plus Ping on the first voice at 0.25.
    EXPECT_NEAR(nextSample(), 5 * 0.01f * 0.5f + (0.01f + 0.1f) * 0.25f, 1e-6f);
}

TEST_F(SoundControllerTest, LoopsStartOnceStopDisableAndRestartFromTheBeginning) {
    SoundController* sc = standard(Json::array());
    AudioSource* engine = eng::Object::find("EngineSound")->getComponent<AudioSource>();
    EXPECT_EQ(SoundController::engineSound(), engine) << "published when enabled";

    sc->playLoopSoundFromName("EngineSound");
    EXPECT_TRUE(engine->enabled());
    EXPECT_TRUE(engine->isPlaying());
    frames(30);
    // Kept to tell "left alone" from "restarted": a second start from the beginning would put the
    // time back to 0.
    const float t = engine->time();
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    sc->playLoopSoundFromName("Engine");  // already running: left alone
    EXPECT_FLOAT_EQ(engine->time(), t);
    // Takes the total to 1.5 s, beyond the one-second clip, so a source that did not loop would
    // have ended.
    frames(60);
    EXPECT_TRUE(engine->isPlaying()) << "loops past its one-second length";

    sc->stopLoopSoundFromName("EngineSound");
    EXPECT_FALSE(engine->enabled());
    EXPECT_FALSE(engine->isPlaying());
    sc->playLoopSoundFromName("EngineSound");
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FLOAT_EQ(engine->time(), 0.0f) << "a stopped loop starts from the beginning";

    // One request reaches every loop whose name contains it.
    sc->playLoopSoundFromName("BG_Music");
    for (const char* n : {"BG_Music1", "BG_Music2"})
        EXPECT_TRUE(eng::Object::find(n)->getComponent<AudioSource>()->isPlaying()) << n;
    EXPECT_FALSE(eng::Object::find("ForestLevel")->getComponent<AudioSource>()->isPlaying());
    // The longer name is not contained in "BG_Music1", so that track plays on.
    sc->stopLoopSoundFromName("BG_Music2");
    EXPECT_TRUE(eng::Object::find("BG_Music1")->getComponent<AudioSource>()->isPlaying());

    // The handle outlives the controller's disabling.
    sc->setEnabled(false);
    EXPECT_EQ(SoundController::engineSound(), engine);
}

// StopMusic acts on the listener, not on the sources: a loop started afterwards still renders as
// zero, although its clip is 0.2 throughout.
TEST_F(SoundControllerTest, MusicSwitchSetsTheGlobalListenerVolume) {
    SoundController* sc = standard(Json::array());
    sc->StopMusic();
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    sc->playLoopSoundFromName("EngineSound");
    EXPECT_EQ(nextSample(), 0.0f) << "every sound, not only music";
    sc->StartMusic();
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The first argument of Raise is the sender, which carries the sound's name for the play and stop
// events; mute and unmute need none and get null.
TEST_F(SoundControllerTest, RequestsArriveOverTheBusOnlyWhileEnabled) {
    SoundController* sc = standard({{{"name", "ObstacleHit"}, {"clip", "Short"}, {"volume", 1.0}}});
    AudioSource* engine = eng::Object::find("EngineSound")->getComponent<AudioSource>();
    OruEvents::PlayLoopSound.Raise("EngineSound");
    EXPECT_TRUE(engine->isPlaying());
    OruEvents::PlaySingleShotSound.Raise("ObstacleHit");
    EXPECT_TRUE(sc->audioSources[0]->isPlaying());
    OruEvents::MuteSound.Raise(nullptr);
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    OruEvents::playSound.Raise(nullptr);
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
    OruEvents::StopLoopSound.Raise("EngineSound");
    EXPECT_FALSE(engine->isPlaying());

    // A sender that is not a text names no sound: reported, nothing plays.
    OruEvents::PlayLoopSound.Raise(7);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(eng::Log::contains("PlayLoopSound: the sender is not a sound name (7)"));

    sc->setEnabled(false);
    // Disabling takes the handler off the event, which matters because the bus is static and can
    // outlive a controller.
    EXPECT_FALSE(OruEvents::PlayLoopSound.HasHandlers());
    OruEvents::PlayLoopSound.Raise("EngineSound");
    EXPECT_FALSE(engine->isPlaying()) << "a disabled controller hears nothing";
}

}  // namespace
}  // namespace game

#include "audio/bg_music_handler.h"
#include "audio/sound_bank.h"

namespace game {
namespace {

// The shipped controller, with the game's own clips: the riding sounds and the music play.
TEST_F(SoundControllerTest, ShippedControllerPlaysTheGameSounds) {
    // The clips must be in the library under their own names before the scene that refers to them
    // is loaded.
    SoundBank::createAll(eng::Audio::clips());
    Json root = eng::SceneBuilder::parseFile(std::string(TB_SOURCE_DIR) +
                                             "/content/templates/sounds/SoundController.json")
                    .root()
                    .toJson();
    load(Json::array({root}));
    auto* sc = eng::Object::find("SoundController")->getComponent<SoundController>();
    ASSERT_TRUE(sc);
    EXPECT_EQ(sc->audioSources.size(), 6u);
    EXPECT_EQ(sc->loopSounds.size(), 9u);
    ASSERT_TRUE(SoundController::engineSound());
    EXPECT_EQ(SoundController::engineSound()->gameObject().name(), "EngineSound");

    OruEvents::PlayLoopSound.Raise("EngineSound");
    EXPECT_TRUE(SoundController::engineSound()->isPlaying());
    for (const char* name :
         {"ObstacleHit", "PlayerDeath", "GameComplete", "GameOver", "Click", "GameEnd", "Coin"}) {
        // Silences the previous name's voice so that the count below covers one request. A count
        // of two would mean the name is also part of another entry's name, as "Hit" is of
        // "BigHit".
        for (auto& v : sc->audioSources) v->Stop();
        OruEvents::PlaySingleShotSound.Raise(name);
        int sounding = 0;
        for (auto& v : sc->audioSources) sounding += v->isPlaying();
        EXPECT_EQ(sounding, 1) << name << ": exactly one table entry answers";
    }
    BgMusicHandler::noBg = true;
    // The clock is written by hand to one second after the level load, because nothing in this
    // test advances engine time.
    engine_.time().time = engine_.time().levelLoadTime + 1;
    BgMusicHandler::PlayOneBg();
    int tracks = 0;
    // Adds up the five music tracks without saying which one must play; the check is that a single
    // one was started.
    for (int k = 1; k <= 5; ++k)
        tracks += eng::Object::find("BG_Music" + std::to_string(k))
                      ->getComponent<AudioSource>()
                      ->isPlaying();
    EXPECT_EQ(tracks, 1);
    frames(30);
    // A real waveform may cross zero at any one sample, so two successive ones are read. Absolute
    // values keep opposite signs from cancelling out.
    EXPECT_GT(std::fabs(nextSample()) + std::fabs(nextSample()), 0.0f);
}

}  // namespace
}  // namespace game
