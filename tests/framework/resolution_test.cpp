// The start-up resolution decision: the rule's table, and that only the first manager of a
// run applies it.
#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "engine/render/quality.h"
#include "framework/oru_resolution_manager.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using game::OruResolutionManager;
using O = eng::ScreenOrientation;

// Runs the decision as a plain function, with no engine or screen behind it. A long side above
// 1300 that matches the way the device is held gives 1280 by 720, turned to suit; other rows get
// 0.8 of their size.
TEST(ResolutionDecision, Table) {
    struct Case {
        int w, h;
        O orientation;
        int memoryMb;
        int rw, rh;
        bool effects;
    };
    // Rows sit on both sides of each limit: 1300 is scaled to 1040 while 1301 gets the fixed size,
    // and 2048 MB allows effects while 2047 does not. A scaled size gets no effects even with 8192
    // MB. Truncation shows in 1366 * 0.8 = 1092.8, which becomes 1092, and in 1 * 0.8, which
    // becomes 0.
    const Case cases[] = {
        {1080, 1920, O::Portrait, 3072, 720, 1280, true},
        {1080, 1920, O::PortraitUpsideDown, 2048, 720, 1280, true},
        {1080, 1920, O::Portrait, 2047, 720, 1280, false},  // too little memory for effects
        {720, 1280, O::Portrait, 4096, 576, 1024, false},   // not taller than 1300
        {1080, 1300, O::Portrait, 4096, 864, 1040, false},
        {1920, 1080, O::LandscapeLeft, 4096, 1280, 720, true},
        {2400, 1080, O::LandscapeRight, 3000, 1280, 720, true},
        {1301, 700, O::LandscapeLeft, 1024, 1280, 720, false},
        {1080, 1920, O::LandscapeLeft, 4096, 864, 1536, false},  // tall but held sideways
        {1920, 1080, O::Portrait, 4096, 1536, 864, false},       // wide but held upright
        {1366, 768, O::AutoRotation, 8192, 1092, 614, false},    // truncated, not rounded
        {1, 1, O::Portrait, 512, 0, 0, false},
    };
    for (const Case& c : cases) {
        auto d = OruResolutionManager::Decide(c.w, c.h, c.orientation, c.memoryMb);
        // Names the failing row by size and memory, since the checks below share the same lines
        // for every row.
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " +
                     std::to_string(c.memoryMb) + " MB");
        EXPECT_EQ(d.width, c.rw);
        EXPECT_EQ(d.height, c.rh);
        EXPECT_TRUE(d.fullscreen);
        EXPECT_EQ(d.effects, c.effects);
        EXPECT_EQ(d.qualityLevel, c.effects ? 1 : 0);
    }
}

// OnlyOnce is static and outlives a test, so it is cleared on both sides: before, so that the
// test's first manager decides, and after, so that later tests in the same process start fresh.
class Resolution : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        OruResolutionManager::OnlyOnce = false;
        int w, h;
        bool f;
        // Taking a request also removes it, so a leftover one cannot pass for this test's own.
        eng::Screen::takeResolutionRequest(w, h, f);  // drop what earlier tests asked for
    }
    void TearDown() override {
        OruResolutionManager::OnlyOnce = false;
        FrameworkTest::TearDown();
    }
};

TEST_F(Resolution, FirstManagerOfTheRunAppliesTheDecisionLaterOnesDoNot) {
    eng::Screen::setSize(1080, 1920);
    eng::Screen::setOrientation(O::Portrait);
    eng::SystemInfo::setSystemMemorySize(3072);
    // Quality, effects and frame rate start at values other than the expected ones, so each check
    // below proves a change.
    eng::QualitySettings::setQualityLevel(0);
    game::OruEvents::isEffectsEnabled = false;
    eng::Application::setTargetFrameRate(60);

    make<OruResolutionManager>("Resolution");
    EXPECT_EQ(eng::Application::targetFrameRate(), 30) << "set when enabled";
    // The frame rate is already set on creation, but the decision is looked for only after a frame
    // has run.
    frames(1);
    int w = 0, h = 0;
    bool full = false;
    ASSERT_TRUE(eng::Screen::takeResolutionRequest(w, h, full));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    EXPECT_TRUE(full);
    EXPECT_TRUE(game::OruEvents::isEffectsEnabled);
    EXPECT_EQ(eng::QualitySettings::getQualityLevel(), 1);
    EXPECT_TRUE(eng::Log::contains("Current QualitySetting level is 1"));
    EXPECT_TRUE(OruResolutionManager::OnlyOnce);

    // A later scene's manager: the frame rate again, the decision not.
    eng::Screen::setSize(720, 1280);
    // Without this the first manager's quality line would still be in the log and fail the last
    // check. The new 720 x 1280 screen would decide on no effects and level 0, so effects still on
    // and level 1 show that no second decision was applied.
    eng::Log::clear();
    make<OruResolutionManager>("Resolution2");
    frames(1);
    EXPECT_FALSE(eng::Screen::takeResolutionRequest(w, h, full));
    EXPECT_TRUE(game::OruEvents::isEffectsEnabled);
    EXPECT_EQ(eng::QualitySettings::getQualityLevel(), 1);
    EXPECT_FALSE(eng::Log::contains("QualitySetting"));
}

TEST_F(Resolution, SmallDeviceGetsAScaledResolutionWithoutEffects) {
    eng::Screen::setSize(720, 1280);
    eng::Screen::setOrientation(O::Portrait);
    // Plenty of memory, so it is the height of 1280, not above 1300, that denies the effects. The
    // size is 720 * 0.8 = 576 by 1280 * 0.8 = 1024.
    eng::SystemInfo::setSystemMemorySize(4096);
    make<OruResolutionManager>("Resolution");
    frames(1);
    int w = 0, h = 0;
    bool full = false;
    ASSERT_TRUE(eng::Screen::takeResolutionRequest(w, h, full));
    EXPECT_EQ(w, 576);
    EXPECT_EQ(h, 1024);
    EXPECT_FALSE(game::OruEvents::isEffectsEnabled);
    EXPECT_EQ(eng::QualitySettings::getQualityLevel(), 0);
    EXPECT_TRUE(eng::Log::contains("Current QualitySetting level is 0"));
}

}  // namespace
}  // namespace tbtest
