// A full-screen advert suspends the game: a player's way from the main menu into a ride, as a
// headless script, with the store's interstitial over the loading scene. While the advert is
// up no game time passes, the loading scene's wait and the ride's count-down stand still, and
// the game takes no input; when it closes everything goes on from where it was.
#include <gtest/gtest.h>

#include "engine/ads/ads.h"
#include "engine/core/time.h"
#include "session/game_manager2.h"
#include "session_fixture.h"

namespace game::e2e {
namespace {

TEST(Advert, AScriptFromTheMainMenuIntoARideShowsNoGameTimePassingUnderTheAdvert) {
    ContentCopy c;
    Play p(c.content(), c.data(), "MainMenu");
    ASSERT_TRUE(p.ok());
    // The store's RIDE shows the interstitial; keys pressed under it reach nothing.
    p.script(
        "0.5 press PlayBtn\n"
        "1.0 press ValleyBtn\n"
        "1.3 press Level1\n"
        "2.0 press PlayBtn\n"
        "3.0 key down Escape\n"
        "3.1 key up Escape\n"
        "3.5 key down Up\n");
    ASSERT_TRUE(p.until([] { return eng::Ads::isShowing(); }, 3));
    EXPECT_EQ(eng::Ads::showing(), eng::AdFormat::Interstitial);
    const double time = p.time();
    long framesUnder = 0;
    while (eng::Ads::isShowing() && framesUnder < 600) {
        p.frames(1);
        ++framesUnder;
        ASSERT_EQ(p.time(), time) << "game time moved under the advert, frame " << framesUnder;
    }
    EXPECT_NEAR(framesUnder / 60.0, 5.0, 0.1) << "the advert's own count-down ran";
    EXPECT_EQ(p.scene(), "LoadingScene") << "its 2 s wait stood still";

    // Then the game goes on: the loading scene's 2 s, the ride, its count-down from the start.
    ASSERT_TRUE(p.until([&] { return p.scene() == "GamePlay"; }, 2.5));
    EXPECT_GT(p.time(), time + 1.9);
    const double rideStart = p.time();
    ASSERT_TRUE(p.until([&] { return p.active("Canvas/Countdown/Count3"); }, 2));
    EXPECT_NEAR(p.time() - rideStart, 1.0, 0.05);
    // The Up held since the advert rides the bike now.
    const float x0 = GameManager2::Instance->CurBike->transform().position().x;
    p.seconds(3);
    EXPECT_GT(GameManager2::Instance->CurBike->transform().position().x, x0 + 2.f);
}

}  // namespace
}  // namespace game::e2e
