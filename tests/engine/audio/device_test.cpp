#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "tests/engine/store/temp_dir.h"

namespace eng {
namespace {

// In a folder of this program's own, removed when it exits.
std::string tempPath(const char* name) {
    static const tbtest::TempDir dir;
    return dir.file(name);
}

ClipPtr constantClip(double seconds, float value) {
    return AudioClip::fromSamples("k", 1,
                                  std::vector<float>(size_t(seconds * kAudioSampleRate), value));
}

TEST(NullAudioDevice, AdvancesPlaybackBySimulatedTime) {
    Mixer mixer;
    NullAudioDevice device(mixer);
    MixerSource* s = mixer.createSource();
    s->clip(constantClip(1.0, 0.1f));
    s->play();
    for (int frame = 0; frame < 59; ++frame) device.update(1.0 / 60);
    EXPECT_EQ(mixer.renderedFrames(), 59 * 735);
    EXPECT_TRUE(s->isPlaying());
    device.update(1.0 / 60);
    EXPECT_FALSE(s->isPlaying()) << "one second of frames plays the one-second clip out";

    // Uneven frame times still add up to whole frames, the remainder carried over.
    Mixer m2;
    NullAudioDevice d2(m2);
    for (int i = 0; i < 300; ++i) d2.update(i % 2 ? 0.013 : 0.021);
    EXPECT_NEAR(double(m2.renderedFrames()), 150 * 0.034 * kAudioSampleRate, 1.0);
}

TEST(WavWriter, CaptureRoundTripsThroughTheReader) {
    const std::string path = tempPath("capture.wav");
    {
        // Without the limiter, so that the writer's own hold at full scale shows.
        MixerSettings raw;
        raw.limit = false;
        Mixer mixer(raw);
        NullAudioDevice device(mixer);
        WavWriter writer;
        ASSERT_TRUE(writer.open(path)) << writer.error();
        device.capture(&writer);
        MixerSource* s = mixer.createSource();
        s->clip(AudioClip::fromSamples("st", 2, {0.5f, -0.25f, 2.0f, -2.0f}));
        s->play();
        device.update(1.0 / 60);
        device.update(1.0 / 60);
        EXPECT_EQ(writer.framesWritten(), 2 * 735);
        ASSERT_TRUE(writer.close());
    }
    WavData wav;
    std::string error;
    ASSERT_TRUE(readWavFile(path, wav, error)) << error;
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, kAudioSampleRate);
    ASSERT_EQ(wav.samples.size(), size_t(2 * 735 * 2));
    EXPECT_NEAR(wav.samples[0], 0.5f, 1e-4f);
    EXPECT_NEAR(wav.samples[1], -0.25f, 1e-4f);
    EXPECT_NEAR(wav.samples[2], 32767.0f / 32768.0f, 1e-6f) << "held within full scale";
    EXPECT_NEAR(wav.samples[3], -32767.0f / 32768.0f, 1e-6f);
    EXPECT_EQ(wav.samples[4], 0.0f);
    std::filesystem::remove(path);
}

TEST(WavReader, RejectsMalformedFiles) {
    auto header = [](uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                     uint32_t dataBytes, size_t actualData) {
        std::vector<uint8_t> b;
        auto s = [&](const char* t) { b.insert(b.end(), t, t + 4); };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
        };
        s("RIFF");
        u32(36 + dataBytes);
        s("WAVE");
        s("fmt ");
        u32(16);
        u16(format);
        u16(channels);
        u32(rate);
        u32(rate * channels * bits / 8);
        u16(uint16_t(channels * bits / 8));
        u16(bits);
        s("data");
        u32(dataBytes);
        b.resize(b.size() + actualData, 0);
        return b;
    };
    WavData out;
    std::string error;
    EXPECT_TRUE(parseWav(header(1, 1, 44100, 16, 8, 8), out, error)) << error;
    EXPECT_EQ(out.samples.size(), 4u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not riff", std::vector<uint8_t>(64, 'x')},
        {"data longer than file", header(1, 1, 44100, 16, 1000, 8)},
        {"three channels", header(1, 3, 44100, 16, 12, 12)},
        {"compressed", header(2, 1, 44100, 16, 8, 8)},
        {"zero rate", header(1, 1, 0, 16, 8, 8)},
        {"12-bit", header(1, 1, 44100, 12, 8, 8)},
    };
    for (const Case& c : cases) EXPECT_FALSE(parseWav(c.bytes, out, error)) << c.what;
}

TEST(Audio, CaptureThroughTheAudioSystemAndFailureToCreate) {
    Audio::reset();
    const std::string path = tempPath("system.wav");
    ASSERT_TRUE(Audio::captureTo(path));
    MixerSource* s = Audio::mixer().createSource();
    s->clip(constantClip(0.01, 0.25f));
    s->play();
    for (int i = 0; i < 6; ++i) Audio::update(1.0 / 60);
    EXPECT_STREQ(Audio::device().name(), "null");
    EXPECT_FALSE(s->isPlaying());
    Audio::shutdown();
    WavData wav;
    std::string error;
    ASSERT_TRUE(readWavFile(path, wav, error)) << error;
    EXPECT_EQ(wav.samples.size(), size_t(6 * 735 * 2));
    EXPECT_NEAR(wav.samples[0], 0.25f, 1e-4f);
    std::filesystem::remove(path);

    std::string why;
    EXPECT_FALSE(Audio::captureTo("/nonexistent-dir/x.wav", &why));
    EXPECT_NE(why.find("/nonexistent-dir/x.wav"), std::string::npos);
    EXPECT_FALSE(Audio::isCapturing());
    Audio::reset();
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The SDL device with SDL's dummy driver (no sound card needed): the main thread fills the
// hand-over ring to one device buffer plus two frames of audio and no further.
TEST(SdlAudioDevice, KeepsTheRingFilledAheadOfTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer;
    std::string error;
    auto device = SdlAudioDevice::open(mixer, error);
    if (!device) GTEST_SKIP() << error;
    MixerSource* s = mixer.createSource();
    s->clip(AudioClip::fromSamples("k", 1, std::vector<float>(44100, 0.1f)));
    s->loop(true);
    s->play();
    device->update(1.0 / 60);
    const int64_t first = mixer.renderedFrames();
    EXPECT_EQ(first, device->deviceFrames() + 2 * 735);
    device.reset();  // closing waits for the callback thread
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A device opened in the background: playback holds still until it is in place, so a sound
// played before then is not lost but starts from its beginning once it is; when no device can
// be opened the null device takes its place, with the warning a direct open gives.
TEST(Audio, DeviceOpenedInTheBackgroundHoldsPlaybackUntilItIsInPlace) {
    struct Case {
        const char* driver;
        const char* device;
        bool warned;
    };
    const Case cases[] = {{"dummy", "sdl", false}, {"no-such-driver", "null", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        Audio::reset();
        Log::clear();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        MixerSource* s = Audio::mixer().createSource();
        s->clip(constantClip(0.1, 0.25f));  // six frames at 60 a second
        s->play();
        Audio::openInBackground();
        EXPECT_TRUE(Audio::isOpening());
        EXPECT_STREQ(Audio::device().name(), "opening");
        int frames = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (true) {
            Audio::update(1.0 / 60);
            ++frames;
            if (!Audio::isOpening()) break;
            ASSERT_EQ(Audio::mixer().renderedFrames(), 0) << "held still, frame " << frames;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the device never opened";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GE(frames, 2) << "the opening starts on one update and ends on a later one";
        EXPECT_STREQ(Audio::device().name(), c.device);
        EXPECT_TRUE(s->isPlaying()) << "the held sound starts once the device is there";
        EXPECT_GT(Audio::mixer().renderedFrames(), 0);
        EXPECT_EQ(Log::contains("No audio device"), c.warned);
    }
    unsetenv("SDL_AUDIODRIVER");
    Audio::reset();
}

// Shutting down while the device is still on its way waits for it and closes it; nothing is
// left running and a later open works as usual.
TEST(Audio, ShutdownDuringABackgroundOpen) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::reset();
    Audio::openInBackground();
    Audio::update(1.0 / 60);  // the opening starts
    Audio::shutdown();
    EXPECT_FALSE(Audio::isOpening());
    EXPECT_STREQ(Audio::device().name(), "null");
    unsetenv("SDL_AUDIODRIVER");
    Audio::reset();
}

}  // namespace
}  // namespace eng
