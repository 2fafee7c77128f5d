/*
 * Moves a simulated clock by hand and checks which loop-sound events the background-music handler
 * raises at each moment. Two subscribers turn play and stop events into lines of one shared list,
 * which the tests compare with the expected sequence: five stops, then one start. That list and
 * the handler's static fields outlive a single test, so the fixture resets them first and
 * unsubscribes at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/bg_music_handler.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "framework/oru_events.h"

namespace game {
namespace {

// Static because the subscribers below are plain functions and have no fixture to write into.
std::vector<std::string>& heard() {
    static std::vector<std::string> list;
    return list;
}
void onPlay(const Sender& s, const EventArgs&) {
    heard().push_back("play " + s.ToString());
}
void onStop(const Sender& s, const EventArgs&) {
    heard().push_back("stop " + s.ToString());
}

class BgMusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BgMusicHandler::lastTime = 0;
        BgMusicHandler::noBg = false;
        heard().clear();
        OruEvents::PlayLoopSound.Subscribe(&onPlay);
        OruEvents::StopLoopSound.Subscribe(&onStop);
    }
    void TearDown() override {
        OruEvents::PlayLoopSound.Unsubscribe(&onPlay);
        OruEvents::StopLoopSound.Unsubscribe(&onStop);
        engine_.destroyAll();
    }
    // Seconds since the scene was loaded.
    void at(double seconds) { engine_.time().time = engine_.time().levelLoadTime + seconds; }
    static const std::vector<std::string> stopAll;

    eng::Engine engine_;
};

const std::vector<std::string> BgMusicTest::stopAll = {
    "stop BG_Music1", "stop BG_Music2", "stop BG_Music3", "stop BG_Music4", "stop BG_Music5"};

// The length check matters: "play BG_Music11" has the right prefix and ends in 1, yet it is one
// character too long.
bool isTrackStart(const std::string& s) {
    return s.size() == std::string("play BG_Music1").size() && s.rfind("play BG_Music", 0) == 0 &&
           s.back() >= '1' && s.back() <= '5';
}

TEST_F(BgMusicTest, PlayOneBgChangesTrackAtMostOnceInTwentySecondsUnlessStopped) {
    at(19.9);
    BgMusicHandler::PlayOneBg();
    EXPECT_TRUE(heard().empty()) << "the first 20 s of the first scene keep the track";

    at(25);
    BgMusicHandler::PlayOneBg();
    ASSERT_EQ(heard().size(), 6u);
    EXPECT_EQ(std::vector<std::string>(heard().begin(), heard().begin() + 5), stopAll);
    EXPECT_TRUE(isTrackStart(heard()[5])) << heard()[5];
    EXPECT_FLOAT_EQ(BgMusicHandler::lastTime, 25.0f);

    heard().clear();
    // 44.9 - 25 = 19.9, just short of the 20 s counted from lastTime.
    at(44.9);
    BgMusicHandler::PlayOneBg();
    EXPECT_TRUE(heard().empty()) << "a second change within 20 s does nothing";

    BgMusicHandler::StopAllBG();
    EXPECT_EQ(heard(), stopAll);
    EXPECT_TRUE(BgMusicHandler::noBg);
    heard().clear();
    // The clock still reads 44.9, so it is noBg that lets this call through; the call clears the
    // flag and moves lastTime up.
    BgMusicHandler::PlayOneBg();
    EXPECT_EQ(heard().size(), 6u) << "after StopAllBG the track changes at once";
    EXPECT_FALSE(BgMusicHandler::noBg);
    EXPECT_FLOAT_EQ(BgMusicHandler::lastTime, 44.9f);

    // lastTime is not reset by a scene load: a new scene's clock starts below it.
    heard().clear();
    engine_.markLevelLoaded();
    at(30);
    BgMusicHandler::PlayOneBg();
    EXPECT_TRUE(heard().empty());
}

TEST_F(BgMusicTest, FirstFrameStartsARandomTrackAndEveryTrackCanBeDrawn) {
    // Six slots let the track digit 1 to 5 serve as the index; slot 0 stays unused.
    std::vector<bool> seen(6, false);
    // With even draws, a given track is missed 60 times running with probability 0.8^60, about 1.5
    // in a million.
    for (int i = 0; i < 60; ++i) {
        heard().clear();
        eng::Object* o = eng::Object::create("Music");
        o->addComponent<BgMusicHandler>();
        engine_.tick(1.0 / 60);
        ASSERT_EQ(heard().size(), 1u);
        ASSERT_TRUE(isTrackStart(heard()[0])) << heard()[0];
        seen[size_t(heard()[0].back() - '0')] = true;
        engine_.destroy(o, 0);
        // Whatever this tick raises is dropped by the clear at the top of the next pass.
        engine_.tick(1.0 / 60);
    }
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(seen[size_t(k)]) << "track " << k;
}

}  // namespace
}  // namespace game
