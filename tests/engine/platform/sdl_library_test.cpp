#include "engine/platform/sdl_library.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/platform/window.h"

namespace eng {
namespace {

// Without SDL a window and an audio device fail to open with the reason, and nothing is left
// half-loaded: once the library can be found, the next open loads it.
TEST(SdlLibrary, MissingLibraryFailsTheOpensWithTheReasonAndLoadsLater) {
    const std::string missing = "libSDL2-that-is-not-installed.so.0";
    if (!setSdlLibraryName(missing)) GTEST_SKIP() << "SDL was loaded by an earlier test";

    std::string error;
    EXPECT_EQ(loadSdl(error), nullptr);
    EXPECT_NE(error.find("SDL2 could not be loaded (" + missing), std::string::npos) << error;

    WindowConfig config;
    config.hidden = true;
    error.clear();
    EXPECT_EQ(Window::open(config, &error), nullptr);
    EXPECT_NE(error.find("cannot open a window: SDL2 could not be loaded"), std::string::npos)
        << error;

    Mixer mixer;
    error.clear();
    EXPECT_EQ(SdlAudioDevice::open(mixer, error), nullptr);
    EXPECT_NE(error.find("SDL audio: SDL2 could not be loaded"), std::string::npos) << error;

    ASSERT_TRUE(setSdlLibraryName("libSDL2-2.0.so.0"));
    error.clear();
    const SdlLibrary* library = loadSdl(error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_NE(library->CreateWindow, nullptr);
    EXPECT_EQ(&sdl(), library);
    EXPECT_FALSE(setSdlLibraryName(missing));  // a loaded library stays
}

}  // namespace
}  // namespace eng
