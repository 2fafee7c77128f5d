// The template's coin balance, its streak counter and the free-coins offer through the
// simulated rewarded video.
#include <gtest/gtest.h>

#include <climits>

#include "engine/ads/ads.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/scene/scene_builder.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/text.h"
#include "framework/oru_button_events.h"
#include "framework/oru_events.h"
#include "framework/oru_tweener.h"
#include "framework/rewarded_video_adapter.h"
#include "persistence/coins_ui_punch.h"
#include "persistence/preferences.h"
#include "persistence/total_currency.h"
#include "persistence/watch_video_to_get_coins.h"

namespace {

using eng::PlayerPrefs;
using game::OruEvents;
using game::Preferences;
using game::TotalCurrency;

// The event lists, the adverts and the saved settings are static, so SetUp and TearDown both reset
// them and no test sees what another left. Frames run only when a test ticks the engine, directly
// or through display, runFor and key. Streak and FreeCoins add their own objects to this base.
class Coins : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        PlayerPrefs::DeleteAll();  // the built-in in-memory store: a fresh installation
        OruEvents::Reset();
        eng::Ads::reset();
        engine.addSystem(&ads);
    }
    void TearDown() override {
        // Objects are destroyed first, while the adverts system and the event lists are still
        // there for them. The system is then taken out because it is a member declared after the
        // engine and so is destroyed before it.
        engine.destroyAll();
        engine.removeSystem(&ads);
        eng::Ads::reset();
        eng::AudioListener::pause(false);
        OruEvents::Reset();
        PlayerPrefs::DeleteAll();
        eng::Log::setEcho(true);
    }
    // A balance display with its text, started.
    TotalCurrency* display() {
        eng::Object* o = eng::Object::create("Balance");
        label = o->addComponent<eng::Text>();
        auto* c = o->addComponent<TotalCurrency>();
        c->TotalCurrencytext.reset(label);
        engine.tick(0.02);
        return c;
    }
    // Frames for that long on the unscaled clock, which runs on while an advert suspends the game.
    void runFor(double seconds) {
        // The small tolerance in the loop keeps rounding from adding a frame: ten ticks of 0.02 s
        // may sum to just under 0.2, and an eleventh would shift the timing of the streak tests.
        double until = engine.time().unscaledTime + seconds;
        while (engine.time().unscaledTime + 1e-6 < until) engine.tick(0.02);
    }
    // A key pressed in one frame and released in the next.
    void key(const char* name) {
        eng::InputEvent e;
        e.kind = eng::InputEvent::Kind::KeyDown;
        e.key = name;
        eng::Input::queue(e);
        engine.tick(0.02);
        e.kind = eng::InputEvent::Kind::KeyUp;
        eng::Input::queue(e);
        engine.tick(0.02);
    }

    eng::Engine engine;
    eng::InputSystem input;
    eng::AdsSystem ads;
    eng::Text* label = nullptr;
};

TEST_F(Coins, AFreshStoreShowsNoTemplateCoinsBesideTheBikeGamesThousand) {
    TotalCurrency* c = display();
    EXPECT_EQ(TotalCurrency::Static.get(), c);
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 0);
    EXPECT_EQ(c->totalCurrency, 0);
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(Preferences::Instance().Coins(), 1000);
}

TEST_F(Coins, AddAndSubtractReachStoreCopyAndDisplayAndLeaveTheBikeCoins) {
    TotalCurrency* c = display();
    c->AddCurrency(250);
    c->SubtractCurrency(100);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 150);
    EXPECT_EQ(c->totalCurrency, 150);
    EXPECT_EQ(label->text(), "150");
    c->SubtractCurrency(400);
    EXPECT_EQ(label->text(), "-250") << "callers check the balance; the store keeps it as it is";

    Preferences p = Preferences::Instance();
    // Coins reads without an argument and writes with one: 1000 - 300 leaves 700 under the bike
    // game's key, and the template's -250 does not move.
    p.Coins(p.Coins() - 300);
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), -250);
    EXPECT_EQ(Preferences::Instance().Coins(), 700);
}

// Results past either end stop at that end instead of wrapping round. INT_MIN as an amount is the
// hard case, as its negative does not fit an int: 0 - INT_MIN is 2147483648, one more than
// INT_MAX, and so gives INT_MAX. A negative amount turns the operation round, so subtracting -5
// from INT_MAX - 1 is held at INT_MAX as well.
TEST_F(Coins, TheBalanceIsHeldAtTheEndsOfTheIntegerRange) {
    TotalCurrency* c = display();
    struct Case {
        int start;
        bool add;
        int amount;
        int expected;
    };
    const Case cases[] = {
        {INT_MAX - 5, true, 10, INT_MAX},  {INT_MAX, true, INT_MAX, INT_MAX},
        {INT_MIN + 5, false, 10, INT_MIN}, {0, false, INT_MIN, INT_MAX},
        {10, false, INT_MIN, INT_MAX},     {-10, true, INT_MIN, INT_MIN},
        {INT_MAX - 1, false, -5, INT_MAX}, {100, true, -30, 70},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.start) + (k.add ? " + " : " - ") + std::to_string(k.amount));
        // The store is written behind the display's back, so totalCurrency still holds the
        // previous result. The expected values come out only if the methods start from the stored
        // balance and not from that copy.
        PlayerPrefs::SetInt("TotalCurrency", k.start);
        if (k.add)
            c->AddCurrency(k.amount);
        else
            c->SubtractCurrency(k.amount);
        EXPECT_EQ(TotalCurrency::getCurrencyCount(), k.expected);
        EXPECT_EQ(c->totalCurrency, k.expected);
    }
}

TEST_F(Coins, ClearCurrencyDeletesEveryKeyWithoutRedrawing) {
    TotalCurrency* c = display();
    c->AddCurrency(500);
    Preferences p = Preferences::Instance();
    p.Level(3);
    p.Coins(40);
    PlayerPrefs::SetString("LevelName", "Level_3");

    c->ClearCurrency();
    // The clear takes the bike game's settings and the level name with it, not only TotalCurrency,
    // so Coins and Level read as their defaults afterwards.
    EXPECT_TRUE(PlayerPrefs::store().entries().empty());
    EXPECT_EQ(Preferences::Instance().Coins(), 1000);
    EXPECT_EQ(Preferences::Instance().Level(), 1);
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 0);
    EXPECT_EQ(label->text(), "500") << "not redrawn";
    c->UpdateCurrency();
    EXPECT_EQ(label->text(), "0");
}

TEST_F(Coins, DeveloperKeysAddAndClearOnlyWhenSwitchedOn) {
    // The switch is static, so its value is kept here and put back at the end for later tests.
    const bool was = TotalCurrency::DeveloperKeys;
    TotalCurrency* c = display();
    TotalCurrency::DeveloperKeys = false;
    key("P");
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 0);

    TotalCurrency::DeveloperKeys = true;
    key("P");
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 100000);
    EXPECT_EQ(label->text(), "100000");
    Preferences::Instance().Coins(5);
    key("Q");
    EXPECT_TRUE(PlayerPrefs::store().entries().empty());
    EXPECT_EQ(c->totalCurrency, 100000) << "the display is not redrawn by a clear";
    TotalCurrency::DeveloperKeys = was;
}

// ---- the streak counter -------------------------------------------------------------------

class Streak : public Coins {
  protected:
    // Coins::SetUp has to run first: it resets the event lists, which would drop the handlers of a
    // counter made before it. The counter and the tweener both listen to OruTweenCall, so one
    // raised name moves both. TopStreak is static and is cleared by hand.
    void SetUp() override {
        Coins::SetUp();
        game::CoinsUiPunch::TopStreak = 0;
        counterObject = eng::Object::create("CoinCounter");
        text = counterObject->addComponent<eng::Text>();
        jump = counterObject->addComponent<game::OruTweener>();
        jump->selectedType = game::TweenerType::Scale;
        counter = counterObject->addComponent<game::CoinsUiPunch>();
        counter->ui.reset(text);
        engine.tick(0.02);
    }
    static void coin(const char* name = "atomPunch") { OruEvents::OruTweenCall.Raise(name); }

    eng::Object* counterObject = nullptr;
    eng::Text* text = nullptr;
    game::OruTweener* jump = nullptr;
    game::CoinsUiPunch* counter = nullptr;
};

TEST_F(Streak, CoinsCloseTogetherAddUpAndTheCounterClearsHalfASecondAfterTheLast) {
    EXPECT_EQ(text->text(), " ");
    // A name counts when it contains "atomPunch" in exactly this case, so these three are ignored
    // while "coin_atomPunch_2" below is a coin.
    for (const char* ignored : {"atom", "Punch", "AtomPunch"}) coin(ignored);
    EXPECT_EQ(counter->count, 0);

    std::vector<std::string> shown;
    for (const char* name : {"atomPunch", "coin_atomPunch_2", "atomPunch"}) {
        // Each coin comes 0.2 s after the one before, inside the half second, so it puts off the
        // clear and the number grows.
        runFor(0.2);
        coin(name);
        shown.push_back(text->text());
        EXPECT_EQ(jump->startTime, float(engine.time().time)) << "the counter jumps again";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"+1", "+2", "+3"}));
    // The first coin's fade falls due 0.4 s after it, which is just when the third coin arrives; a
    // frame later the text has to be fully visible.
    engine.tick(0.02);
    EXPECT_FLOAT_EQ(text->fadeAlpha(), 1) << "back in full after the first coin's late fade";
    // With the frame above this is 0.48 s after the last coin: the fade due at 0.4 s shows, but
    // the clear at 0.5 s has not come. The next 0.06 s reach 0.54 s and pass it.
    runFor(0.46);
    EXPECT_EQ(text->text(), "+3");
    EXPECT_LT(text->fadeAlpha(), 0.5f) << "faded out 0.4 s after the last coin";
    runFor(0.06);
    EXPECT_EQ(text->text(), " ");
    EXPECT_EQ(counter->count, 0);
    EXPECT_EQ(game::CoinsUiPunch::TopStreak, 3);

    coin();
    runFor(0.6);
    EXPECT_EQ(game::CoinsUiPunch::TopStreak, 3) << "the longest streak stays";
}

TEST_F(Streak, AReenabledCounterHearsEachCoinOnce) {
    counter->setEnabled(false);
    counter->setEnabled(true);
    coin();
    EXPECT_EQ(text->text(), "+1");
    // A second subscription on enabling would make this count 3 and the text "+2".
    EXPECT_EQ(OruEvents::OruTweenCall.HandlerCount(), 2u) << "the counter and its tweener";
}

TEST_F(Streak, DisablingDropsThePendingClear) {
    coin();
    counter->setEnabled(false);
    // Twice the delay of the clear, so a clear that was still pending would have happened by now.
    runFor(1);
    EXPECT_EQ(text->text(), "+1");
    EXPECT_EQ(counter->count, 1);
}

// ---- the free-coins offer -----------------------------------------------------------------

class FreeCoins : public Coins {
  protected:
    // The panel with its two objects, and the adapter on the same object when asked for.
    game::WatchVideoToGetCoins* panel(bool withAdapter) {
        eng::Object* p = eng::Object::create("FreeCoins");
        // Built inactive, so that nothing is enabled before the references are set;
        // setActive(true) below then makes the panel ask for a video and show one of its two
        // children.
        p->setActive(false);
        yes = eng::Object::create("VideoAvailable", &p->transform());
        no = eng::Object::create("NoAvailable", &p->transform());
        // The adapter comes first, so that it listens when the panel asks at its enabling.
        if (withAdapter) {
            // The call names the panel's component by its type, since that component is added only
            // after the adapter.
            auto* adapter = p->addComponent<game::RewardedVideoAdapter>();
            adapter->onWatched.addCall(
                {eng::Ref<eng::Object>(p), "WatchVideoToGetCoins", "afterWatchedVideo", {}});
        }
        auto* offer = p->addComponent<game::WatchVideoToGetCoins>();
        offer->VideoAvailable.reset(yes);
        offer->NoAvailable.reset(no);
        p->setActive(true);
        return offer;
    }
    static void press(const char* button) { game::OruButtonEvents::buttonUp.Raise(button); }

    eng::Object* yes = nullptr;
    eng::Object* no = nullptr;
};

TEST_F(FreeCoins, PaysOnlyWhenTheRewardedVideoIsWatchedToTheEnd) {
    // The video lasts 2 s: closed after 1 s it pays nothing, and the second showing has paid
    // nothing after 1.5 s but has paid after 2.5 s.
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 2.f);
    TotalCurrency* balance = display();
    game::WatchVideoToGetCoins* offer = panel(true);
    EXPECT_TRUE(yes->activeSelf());
    EXPECT_FALSE(no->activeSelf());
    EXPECT_TRUE(offer->IsVideoAdAvailable()) << "an Oru asker is answered too";

    press("Watch");
    EXPECT_EQ(eng::Ads::showing(), eng::AdFormat::RewardedVideo);
    runFor(1);
    eng::Ads::close();  // closed early
    runFor(0.1);
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 0);

    press("Watch");
    runFor(1.5);
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 0) << "not before the end";
    runFor(1);
    EXPECT_FALSE(eng::Ads::isShowing());
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 1000);
    EXPECT_EQ(label->text(), "1000");
    EXPECT_EQ(balance->totalCurrency, 1000);
    EXPECT_EQ(Preferences::Instance().Coins(), 1000) << "the bike game's coins stay apart";
    EXPECT_EQ(eng::Ads::shownCount(eng::AdFormat::RewardedVideo), 2);
}

TEST_F(FreeCoins, WithoutAVideoThePanelSaysSoAndNothingIsPaid) {
    // Set before the panel is built, as the panel asks for a video when it is enabled.
    eng::Ads::setMode(eng::AdsMode::Never);
    display();
    int requests = 0;
    // The handler is a plain function pointer and cannot capture, so it counts through a static
    // pointer to the local. The Reset in TearDown drops the handler once the local is gone.
    static int* heard;
    heard = &requests;
    OruEvents::showVideo.Subscribe(+[](const game::Sender&, const game::EventArgs&) { ++*heard; });
    game::WatchVideoToGetCoins* offer = panel(true);
    EXPECT_FALSE(yes->activeSelf());
    EXPECT_TRUE(no->activeSelf());
    EXPECT_FALSE(offer->IsVideoAdAvailable());
    press("Watch");
    press("Watch");
    press("Watched");  // not the button's exact name
    EXPECT_EQ(requests, 2) << "one request per press";
    runFor(1);
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 0);
}

TEST_F(FreeCoins, WithoutAnAdapterNoVideoIsOffered) {
    display();
    panel(false);
    // Nobody answers the panel's question, and no answer means that no video is available.
    EXPECT_FALSE(yes->activeSelf());
    EXPECT_TRUE(no->activeSelf());
    press("Watch");
    runFor(1);
    EXPECT_FALSE(eng::Ads::isShowing());
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 0);
}

TEST_F(FreeCoins, WiredFromASceneFile) {
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1.f);
    // The same wiring as in panel(), read from text: the adapter is again listed before the offer,
    // the call names its target by object, type and method, and FreeCoinAmount replaces the
    // default 1000.
    eng::SceneBuilder b(engine, "freecoins.json", [](const std::string&) { return nullptr; });
    b.buildScene(eng::Json::parse(R"({"objects": [
      {"name": "Balance", "components": [{"type": "Text"},
         {"type": "TotalCurrency", "TotalCurrencytext": "Balance"}]},
      {"name": "FreeCoins", "components": [
         {"type": "RewardedVideoAdapter", "onWatched": [{"target": "FreeCoins",
            "type": "WatchVideoToGetCoins", "op": "afterWatchedVideo"}]},
         {"type": "WatchVideoToGetCoins", "FreeCoinAmount": 300,
          "VideoAvailable": "FreeCoins/Yes", "NoAvailable": "FreeCoins/No"}],
       "children": [{"name": "Yes"}, {"name": "No"}]}]})"));
    // release hands over the root objects in file order, Balance and then FreeCoins, with the
    // children inside them; the engine adopts them before the tick that starts them.
    std::vector<eng::Object*> roots = b.release();
    for (eng::Object* o : roots) engine.adopt(o);
    engine.tick(0.02);
    ASSERT_EQ(roots.size(), 2u);
    eng::Transform& offer = roots[1]->transform();
    EXPECT_TRUE(offer.find("Yes")->gameObject().activeSelf());
    EXPECT_FALSE(offer.find("No")->gameObject().activeSelf());
    press("Watch");
    runFor(1.2);
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 300);
    EXPECT_EQ(roots[0]->getComponent<eng::Text>()->text(), "300");
}

// No display is made here, so the amount has to reach the store without a TotalCurrency object to
// redraw.
TEST_F(FreeCoins, AWatchedVideoPaysEvenWithoutABalanceDisplay) {
    game::WatchVideoToGetCoins* offer = panel(false);
    offer->FreeCoinAmount = 250;
    offer->afterWatchedVideo();
    EXPECT_EQ(TotalCurrency::getCurrencyCount(), 250);
}

}  // namespace
