/*
 * Loads AudioSource components from small JSON scenes and checks what they make the mixer play.
 * Most checks pull single frames straight from the shared mixer, while the headless test lets the
 * audio system advance it by engine ticks and reads the captured file back. Mixer and clip table
 * are static, so the fixture resets them around each test and registers its clip before a scene
 * names it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/modules.h"
#include "engine/core/object.h"
#include "engine/scene/scene_builder.h"
#include "tests/engine/store/temp_dir.h"

namespace eng {
namespace {

// Supplies a constant 0.5 clip named Beep, so that an output sample is simply 0.5 times the volume
// of the source playing it.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MixerSettings exact;
        // With no ramp or release, a volume change shows in the very next sample; smoothing would
        // make the exact comparisons fail.
        exact.rampFrames = 0;
        exact.releaseFrames = 0;
        Audio::reset(exact);
        Log::setEcho(false);
        Audio::clips().add(AudioClip::fromSamples("Beep", 1, std::vector<float>(4410, 0.5f)));
    }
    void TearDown() override {
        // The sources are destroyed first, while the mixer they play through is still set up.
        engine_.destroyAll();
        Audio::reset();
    }
    // Adopting the roots brings the scene to life, including playOnAwake. Returns the first root,
    // or null for an empty list.
    Object* load(const Json& objects) {
        SceneBuilder b(engine_, "test.json", {});
        auto roots = b.buildScene(Json{{"objects", objects}});
        b.release();
        for (Object* r : roots) engine_.adopt(r);
        return roots.empty() ? nullptr : roots[0];
    }
    float nextSample() {
        // Pushes the component fields to the mixer, then renders one stereo frame and returns its
        // first channel. Without the sync a changed field would not be heard, and each call moves
        // playback on by a frame.
        AudioSource::syncAll();
        float out[2];
        Audio::mixer().render(out, 1);
        return out[0];
    }
    Engine engine_;
};

TEST_F(AudioSourceTest, SceneFieldsDrivePlayback) {
    load({{{"name", "Awake"},
           {"components", {{{"type", "AudioSource"}, {"clip", "Beep"}, {"volume", 0.5}}}}},
          {{"name", "Quiet"},
           {"components", {{{"type", "AudioSource"}, {"clip", "Beep"}, {"playOnAwake", false}}}}},
          {{"name", "Off"},
           {"active", false},
           {"components", {{{"type", "AudioSource"}, {"clip", "Beep"}}}}}});
    auto* awake = Object::find("Awake")->getComponent<AudioSource>();
    auto* quiet = Object::find("Quiet")->getComponent<AudioSource>();
    EXPECT_TRUE(awake->isPlaying()) << "playOnAwake starts it when it comes alive";
    EXPECT_FALSE(quiet->isPlaying());
    // 0.5 from the clip times volume 0.5; the quiet source adds nothing.
    EXPECT_FLOAT_EQ(nextSample(), 0.25f);

    // Fields written by reflection reach the mixer.
    const FieldInfo* volume = awake->type().findField("volume");
    ASSERT_TRUE(volume);
    // The source is already playing, so this checks that a running voice follows the field: 0.5 *
    // 0.2 = 0.1.
    volume->set(awake, Value(0.2f));
    EXPECT_FLOAT_EQ(nextSample(), 0.1f);

    // Disabled: silent, refuses to play; enabled again with playOnAwake it starts over.
    awake->setEnabled(false);
    EXPECT_FALSE(awake->isPlaying());
    awake->Play();
    EXPECT_FALSE(awake->isPlaying());
    awake->setEnabled(true);
    EXPECT_TRUE(awake->isPlaying());

    quiet->PlayOneShot(Audio::clips().find("Beep"), 0.5f);
    // A one-shot counts as playing, although the source's own clip was not started.
    EXPECT_TRUE(quiet->isPlaying());
    auto* off = Object::find("Off");
    EXPECT_EQ(off, nullptr) << "inactive objects are not found";
}

TEST_F(AudioSourceTest, UnknownClipNameIsAFaultOfTheFile) {
    try {
        load({{{"name", "Bad"}, {"components", {{{"type", "AudioSource"}, {"clip", "Nope"}}}}}});
        FAIL() << "loaded";
    } catch (const SceneError& e) {
        const std::string what = e.what();
        // The message must lead to the mistake: file, object, field and the unknown value.
        EXPECT_NE(what.find("test.json"), std::string::npos) << what;
        EXPECT_NE(what.find("Bad"), std::string::npos) << what;
        EXPECT_NE(what.find("clip"), std::string::npos) << what;
        EXPECT_NE(what.find("Nope"), std::string::npos) << what;
    }
}

TEST_F(AudioSourceTest, HeadlessModuleAdvancesPlaybackAndCapturesTheMix) {
    const tbtest::TempDir dir;
    const std::string path = dir.file("module.wav");
    ModuleConfig config;
    config.headless = true;
    config.audioOut = path;
    std::unique_ptr<EngineSystem> system = createAudioSystem(config);
    ASSERT_TRUE(system);
    engine_.addSystem(system.get());
    load({{{"name", "A"}, {"components", {{{"type", "AudioSource"}, {"clip", "Beep"}}}}}});
    auto* a = Object::find("A")->getComponent<AudioSource>();
    // Each tick renders 735 frames, so 5 ticks play 3675 of the clip's 4410 and 7 ticks go past
    // its end.
    for (int i = 0; i < 5; ++i) engine_.tick(1.0 / 60);
    EXPECT_TRUE(a->isPlaying()) << "0.1 s clip after 5 frames";
    for (int i = 0; i < 2; ++i) engine_.tick(1.0 / 60);
    EXPECT_FALSE(a->isPlaying()) << "after 7 frames";
    // Detached before it is destroyed, so the engine keeps no pointer to it, and destroyed before
    // the file is read, because that is when the file is completed.
    engine_.removeSystem(system.get());
    system.reset();  // completes the file
    WavData wav;
    std::string error;
    ASSERT_TRUE(readWavFile(path, wav, error)) << error;
    // 7 ticks of 735 frames in two channels make 10290 samples; the silence after the clip is
    // captured too.
    EXPECT_EQ(wav.samples.size(), size_t(7 * 735 * 2));
    EXPECT_NEAR(wav.samples[0], 0.5f, 1e-3f);
    std::filesystem::remove(path);

    config.audioOut = "/nonexistent-dir/out.wav";
    // A capture file that cannot be opened makes creation return null instead of running without a
    // capture.
    EXPECT_EQ(createAudioSystem(config), nullptr) << "bad capture path";
}

}  // namespace
}  // namespace eng
