/*
 * Runs full-screen adverts and banners through the static Ads interface, with an engine ticking
 * 0.1 s of real time per frame to move count-downs, reloads and caps along. Requests take effect
 * at once, while the overlay, the suspension of the game and the answer to a refused reward
 * request are checked after a further tick. Tests read the outcome from the Ads queries, from
 * named overlay objects such as AdOverlay and AdCountdown, and from the log. Ads, AudioListener,
 * Screen and Time hold static state shared between tests, so the fixture or the test itself puts
 * it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "engine/ads/ads.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/input/pointer_handler.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using eng::AdFormat;
using eng::Ads;
using eng::AdsMode;
using eng::AudioListener;
using eng::Object;

// Owns a bare engine with the advert system attached, and gives the tests short helpers for
// passing time, pressing controls and reading the overlay.
class AdsTest : public ::testing::Test {
  protected:
    AdsTest() { engine.addSystem(&system); }
    ~AdsTest() override {
        // Adverts are reset while the engine and the system both still exist. The system is then
        // detached before the members are destroyed, because the engine was given its address and
        // does not own it.
        Ads::reset();
        engine.removeSystem(&system);
        AudioListener::pause(false);
    }
    void SetUp() override {
        // Clearing the log means that a later Log::contains can match just what this test caused.
        eng::Log::setEcho(false);
        eng::Log::clear();
        Ads::reset();
        AudioListener::pause(false);
    }
    void TearDown() override { eng::Log::setEcho(true); }

    // Frames of 0.1 s of real time.
    void frames(int n) {
        // Ten frames make one second, so a 3 s advert runs out on the 30th frame after it was
        // requested.
        for (int i = 0; i < n; ++i) engine.tick(0.1);
    }
    // Presses a control the way a script's `press NAME` does.
    static bool press(const std::string& name) {
        // A missing control gives false, which tests use to show that the overlay has gone. True
        // means the control was found, even if it had no enabled handler to receive the events.
        Object* o = findControl(name);
        if (!o) return false;
        eng::PointerEventData e;
        e.pointerId = -100;
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<eng::PointerHandler*>(c.get());
                h && c->isActiveAndEnabled()) {
                // Down, up and click go to the same handler in the order a real tap would produce
                // them.
                h->onPointerDown(e);
                h->onPointerUp(e);
                h->onPointerClick(e);
            }
        return true;
    }
    static std::string textOf(const char* name) {
        Object* o = Object::find(name);
        auto* t = o ? o->getComponent<eng::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    static bool overlayUp() {
        // Tests the whole parent chain, so an overlay that exists but is hidden counts as down.
        Object* o = Object::find("AdOverlay");
        return o && o->activeInHierarchy();
    }

    // Declared before the system, so it is destroyed after it.
    eng::Engine engine;
    eng::AdsSystem system;
};

TEST_F(AdsTest, AvailabilityFollowsTheMode) {
    EXPECT_EQ(Ads::mode(), AdsMode::Always);
    EXPECT_FALSE(Ads::isInitialized());
    EXPECT_TRUE(Ads::isInterstitialAvailable());  // the first query starts the package
    EXPECT_TRUE(Ads::isInitialized());
    EXPECT_TRUE(Ads::isRewardedVideoAvailable());

    // An unknown mode name is refused and leaves the mode as it was: after "sometimes" the mode is
    // still Never.
    EXPECT_TRUE(Ads::setMode("never"));
    EXPECT_FALSE(Ads::setMode("sometimes"));
    EXPECT_EQ(Ads::mode(), AdsMode::Never);
    EXPECT_FALSE(Ads::isInterstitialAvailable());
    EXPECT_FALSE(Ads::isRewardedVideoAvailable());
    EXPECT_FALSE(Ads::showInterstitial());
    std::vector<bool> results;
    // A refused reward request still answers its handler, with false, but on the next frame.
    // Callers can therefore rely on the handler not running before showRewardedVideo returns.
    EXPECT_FALSE(Ads::showRewardedVideo([&](bool w) { results.push_back(w); }));
    EXPECT_TRUE(results.empty());  // never inside the request
    frames(1);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(Ads::isShowing());
    EXPECT_FALSE(overlayUp());
    // Never mode covers banners as well: the request is accepted without effect.
    Ads::showBanner(eng::BannerPosition::Top);
    EXPECT_FALSE(Ads::isBannerShown());
}

TEST_F(AdsTest, RandomModeRepeatsWithItsSeedAndReloads) {
    // Records 40 availability answers as a string of y and n. Resetting before seeding starts each
    // run from the same state, so the seed alone decides the sequence.
    auto run = [&](uint64_t seed) {
        Ads::reset();
        Ads::setSeed(seed);
        Ads::setMode(AdsMode::Random);
        Ads::setDuration(AdFormat::Interstitial, 0.1f);
        std::string seen;
        for (int i = 0; i < 40; ++i) {
            bool up = Ads::isInterstitialAvailable();
            seen += up ? 'y' : 'n';
            if (up) Ads::showInterstitial();
            // A 0.1 s advert is over within 2 frames. 101 frames are 10.1 s, just past the 10 s
            // reload wait, so the next query meets a fresh load attempt.
            frames(up ? 2 : 101);  // an advert, or the wait for the next load (10 s)
        }
        return seen;
    };
    // The same seed must repeat exactly. That 7 and 8 differ is a property of these two seeds, so
    // a change to how random numbers are drawn may call for another pair.
    std::string a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a.find('y'), std::string::npos);
    EXPECT_NE(a.find('n'), std::string::npos);
}

TEST_F(AdsTest, RewardedVideoClosedEarlyReportsFalseWatchedReportsTrue) {
    Ads::setDuration(AdFormat::RewardedVideo, 3.f);
    std::vector<bool> results;
    ASSERT_TRUE(Ads::showRewardedVideo([&](bool w) { results.push_back(w); }));
    EXPECT_EQ(Ads::showing(), AdFormat::RewardedVideo);
    frames(10);
    EXPECT_TRUE(overlayUp());
    // 10 frames use up 1 s of the 3 s, leaving 2 s on the label.
    EXPECT_EQ(textOf("AdCountdown"), "Reward in 2 s");
    EXPECT_TRUE(press("Close"));
    // Closing answers the handler inside the press, with no frame needed in between; the overlay
    // itself comes down on the next frame.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(Ads::isShowing());
    frames(1);
    EXPECT_FALSE(overlayUp());

    ASSERT_TRUE(Ads::showRewardedVideo([&](bool w) { results.push_back(w); }));
    // 2.9 s have passed, so the advert still stands and the one result is the false from the early
    // close.
    frames(29);
    EXPECT_TRUE(Ads::isShowing());
    EXPECT_EQ(results.size(), 1u);
    frames(1);  // 3 s on the clock
    EXPECT_FALSE(Ads::isShowing());
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    // Two more seconds check that the handler is not called a second time.
    frames(20);
    EXPECT_EQ(results.size(), 2u);
    // Counts adverts shown, whether watched to the end or closed early.
    EXPECT_EQ(Ads::shownCount(AdFormat::RewardedVideo), 2);
}

TEST_F(AdsTest, InterstitialShowsOverEverythingAndClosesEitherWay) {
    Ads::setDuration(AdFormat::Interstitial, 2.f);
    ASSERT_TRUE(Ads::showInterstitial());
    EXPECT_FALSE(Ads::showInterstitial());  // one advert at a time
    std::vector<bool> results;
    // The refusal is answered with false on the next frame even though the interstitial is still
    // up.
    EXPECT_FALSE(Ads::showRewardedVideo([&](bool w) { results.push_back(w); }));
    frames(1);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(overlayUp());
    EXPECT_EQ(textOf("AdTitle"), "Advertisement");
    // One frame has passed, and the 1.9 s left are displayed as 2.
    EXPECT_EQ(textOf("AdCountdown"), "Closes in 2 s");
    // A scene load under the advert leaves it standing.
    engine.destroySceneObjects();
    frames(1);
    EXPECT_TRUE(overlayUp());
    EXPECT_TRUE(press("Close"));
    EXPECT_FALSE(Ads::isShowing());
    frames(1);
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(press("Close"));  // nothing to press once it is gone

    ASSERT_TRUE(Ads::showInterstitial());
    // 1.9 s of 2 s; the next frame closes it without a press.
    frames(19);
    EXPECT_TRUE(Ads::isShowing());
    frames(1);
    EXPECT_FALSE(Ads::isShowing());
    // The request refused while the first advert was up is not counted.
    EXPECT_EQ(Ads::shownCount(AdFormat::Interstitial), 2);
}

// What a finger on the screen reaches: the overlay covers the game's controls, and its close
// control is where a real pointer can press it, on landscape and portrait screens.
TEST_F(AdsTest, OverlayTakesThePointerAndItsCloseControlIsReachable) {
    Object* hud = Object::create("Hud");
    hud->addComponent<eng::Canvas>();
    // The button is stretched over the whole canvas, so it is what the middle of the screen hits
    // whenever no advert covers it.
    Object* pause = Object::create("PauseButton", &hud->transform());
    pause->addComponent<eng::RectTransform>()->stretch();
    pause->addComponent<eng::Image>();
    pause->addComponent<eng::Button>();
    for (auto size : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        const int w = size.first, h = size.second;  // plain names: lambdas below capture them
        eng::Screen::setSize(w, h);
        eng::UISystem ui;
        auto under = [&](eng::Vec2 p) {
            // Targets come from a fresh layout for each query, because the overlay appears and
            // disappears between queries and an old target list would give the earlier answer.
            ui.events().setTargets(ui.layout(float(w), float(h)));
            return ui.events().handlerAt(p);
        };
        eng::Vec2 middle{w / 2.f, h / 2.f};
        ASSERT_EQ(under(middle), pause);
        ASSERT_TRUE(Ads::showInterstitial());
        EXPECT_EQ(under(middle), nullptr);  // the advert's backdrop, which has no handler
        Object* close = Object::find("Close");
        ASSERT_TRUE(close);
        ui.layout(float(w), float(h));
        eng::ScreenRect r = close->getComponent<eng::RectTransform>()->screenRect();
        EXPECT_GE(r.width, 150.f);  // a thumb-sized target, inside the screen
        EXPECT_GE(r.x, 0.f);
        EXPECT_LE(r.x + r.width, float(w));
        // The centre of the close control must hit the control itself, not the backdrop around it.
        EXPECT_EQ(under({r.x + r.width / 2, r.y + r.height / 2}), close);
        Ads::close();
        // The frame takes the overlay down, after which the pointer reaches the game's button
        // again.
        frames(1);
        EXPECT_EQ(under(middle), pause);
    }
    eng::Screen::setSize(1280, 720);
}

TEST_F(AdsTest, CountDownRunsWhileTheGameIsPaused) {
    // The count-down uses real time: ten 0.1 s frames finish a 1 s advert although scaled time
    // stands still.
    eng::Time::setTimeScale(0);
    Ads::setDuration(AdFormat::Interstitial, 1.f);
    ASSERT_TRUE(Ads::showInterstitial());
    frames(10);
    EXPECT_FALSE(Ads::isShowing());
    eng::Time::setTimeScale(1);
}

TEST_F(AdsTest, AudioIsPausedWhileAnAdvertShowsAndRestoredAfter) {
    std::vector<bool> pausedInHandler;
    ASSERT_TRUE(
        Ads::showRewardedVideo([&](bool) { pausedInHandler.push_back(AudioListener::pause()); }));
    // The listener is paused by the request itself, before a frame has run.
    EXPECT_TRUE(AudioListener::pause());
    AudioListener::pause(false);  // a scene starting under the advert lifts the pause
    frames(1);
    // The pause is applied again on the next frame, so a scene that lifts it cannot bring sound
    // back under the advert.
    EXPECT_TRUE(AudioListener::pause());
    press("Close");
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(pausedInHandler, std::vector<bool>{false});  // the handler runs after the restore

    // A listener paused before the advert stays paused after it.
    AudioListener::pause(true);
    ASSERT_TRUE(Ads::showInterstitial());
    press("Close");
    // Closing restores the state found when the advert opened rather than simply unpausing.
    EXPECT_TRUE(AudioListener::pause());
}

TEST_F(AdsTest, HandlerOfAnOwnerThatIsGoneIsSkipped) {
    Object* session = Object::create("Session");
    int calls = 0;
    // The second argument ties the handler to an owner. Once that owner is destroyed the result is
    // dropped and logged, which protects handlers that capture the owner's data.
    ASSERT_TRUE(Ads::showRewardedVideo([&](bool) { ++calls; }, &session->transform()));
    Object::destroy(session);
    frames(2);
    press("Close");
    frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(eng::Log::contains("handler is gone"));
}

TEST_F(AdsTest, BannerAtTheTopOrBottom) {
    Ads::showBanner(eng::BannerPosition::Bottom);
    EXPECT_TRUE(Ads::isBannerShown());
    EXPECT_GT(Ads::bannerHeight(), 0.f);
    Object* banner = Object::find("AdBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->activeInHierarchy());
    EXPECT_TRUE(banner->survivesSceneLoad());
    // The hidden banner object stays alive but inactive, so the pointer found earlier is still
    // usable. Its height reads 0, so a layout reserves no space for it.
    Ads::hideBanner();
    EXPECT_FALSE(banner->activeInHierarchy());
    EXPECT_EQ(Ads::bannerHeight(), 0.f);
}

TEST_F(AdsTest, EitherAdvertSuspendsTheGameWhileItShows) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::RewardedVideo}) {
        Ads::setDuration(f, 1.f);
        ASSERT_TRUE(f == AdFormat::Interstitial ? Ads::showInterstitial()
                                                : Ads::showRewardedVideo([](bool) {}));
        // Suspension follows the request by a frame, so the game time to compare with is taken
        // after that frame.
        frames(1);
        EXPECT_TRUE(engine.suspended());
        const double time = engine.time().time;
        frames(5);
        EXPECT_EQ(engine.time().time, time) << "no game time passes under the advert";
        // This brings the total to 11 frames, 1.1 s against a 1 s advert.
        frames(5);  // its count-down ends; the game goes on from the next frame
        EXPECT_FALSE(Ads::isShowing());
        frames(1);
        EXPECT_FALSE(engine.suspended());
        EXPECT_GT(engine.time().time, time);
    }
    // Closed early, and reset with an advert up: the game goes on either way.
    ASSERT_TRUE(Ads::showInterstitial());
    frames(1);
    press("Close");
    frames(1);
    EXPECT_FALSE(engine.suspended());
    ASSERT_TRUE(Ads::showInterstitial());
    frames(1);
    // Resetting with an advert up must release the suspension too, or the engine would stay
    // stopped.
    Ads::reset();
    frames(1);
    EXPECT_FALSE(engine.suspended());
}

// Mediation's frequency cap: once an interstitial has closed, none is available for the
// interval, in every mode that has them; rewarded videos are not capped.
TEST_F(AdsTest, InterstitialsAreCappedForTheirIntervalAfterOneCloses) {
    for (AdsMode mode : {AdsMode::Always, AdsMode::Random}) {
        Ads::reset();
        Ads::setMode(mode);
        Ads::setInterstitialInterval(90.f);
        Ads::setDuration(AdFormat::Interstitial, 1.f);
        while (!Ads::isInterstitialAvailable()) frames(1);  // random mode: until one loads
        ASSERT_TRUE(Ads::showInterstitial());
        // The advert closes on the tenth frame, so one frame of the interval has already passed.
        // The next 890 bring it to 89.1 s, still capped, and 10 more to 90.1 s.
        frames(11);  // 1 s: closed by its count-down
        ASSERT_FALSE(Ads::isShowing());
        frames(890);  // 89 s after the close
        EXPECT_FALSE(Ads::isInterstitialAvailable());
        EXPECT_FALSE(Ads::showInterstitial());
        EXPECT_TRUE(eng::Log::contains("no interstitial to show (capped)"));
        // In random mode a rewarded video may not have loaded, so its availability is certain in
        // Always mode alone.
        if (mode == AdsMode::Always) EXPECT_TRUE(Ads::isRewardedVideoAvailable());
        frames(10);  // 90 s
        if (mode == AdsMode::Always) {
            EXPECT_TRUE(Ads::isInterstitialAvailable());
        } else {
            while (!Ads::isInterstitialAvailable()) frames(1);
        }
        EXPECT_TRUE(Ads::showInterstitial());
    }
    // No cap: one after the other.
    Ads::reset();
    Ads::setInterstitialInterval(0.f);
    ASSERT_TRUE(Ads::showInterstitial());
    press("Close");
    EXPECT_TRUE(Ads::showInterstitial());
    // A negative interval is held at 0, which means no cap.
    Ads::setInterstitialInterval(-5.f);
    EXPECT_EQ(Ads::interstitialInterval(), 0.f);
}

}  // namespace
