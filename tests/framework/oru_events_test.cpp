// The bus: its events and flags, list semantics, copy-on-raise, and destroyed subscribers.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/oru_button_events.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using game::BusEvent;
using game::OruEvents;
using game::Sender;
using V = std::vector<std::string>;

// Read before any test touches the bus: the flags' start-up values.
const bool kEffectsAtStartUp = OruEvents::isEffectsEnabled;
const bool kVideoAtStartUp = OruEvents::isVideoAvailableToShow;

// The tests share the fixture's heard list: a listener writes one line to it for each call, and
// comparing the whole list checks both who was called and in which order.
class Bus : public FrameworkTest {};

TEST_F(Bus, HoldsFortyOneEventsInOrderAndTwoFlags) {
    // The copies taken before the tests ran are checked, because the flags themselves are
    // class-wide and a test may have changed them by now.
    EXPECT_TRUE(kEffectsAtStartUp);
    EXPECT_FALSE(kVideoAtStartUp);
    const char* names[] = {"OnGameStart",
                           "OnGameEnd",
                           "OnGamePause",
                           "OnGameResume",
                           "OnGameExit",
                           "OnGameComplete",
                           "OruActionCall",
                           "OruTweenCall",
                           "PlayMenuTween",
                           "OnBackButtonPress",
                           "OnPlayerRespawn",
                           "OnPlayerDead",
                           "OnPlayerHealthPickup",
                           "OnPlayerCoinPickup",
                           "OnPlayerShieldPickup",
                           "OnPlayerMagnetPickup",
                           "OnPlayerTimerPickup",
                           "OnPlayerMultiplerPickup",
                           "OnPlayerBoostPickup",
                           "OnSwipeRight",
                           "OnSwipeLeft",
                           "OnSwipeUp",
                           "OnSwipeDown",
                           "AddScore",
                           "AddCoins",
                           "AddDistance",
                           "AddMutiplier",
                           "DecreaseHealth",
                           "playSound",
                           "MuteSound",
                           "PlaySingleShotSound",
                           "PlayLoopSound",
                           "StopLoopSound",
                           "OpenReview",
                           "OpenMoreGames",
                           "StartADs",
                           "showAdd",
                           "showVideo",
                           "CheckIfVideoAvailable",
                           "silentScoreSubmit",
                           "displayLeaderBoard"};
    const auto& events = OruEvents::Events();
    // This has to be an ASSERT: the loop below indexes names by the size of events, so a list
    // longer than the 41 names would read past the array.
    ASSERT_EQ(events.size(), 41u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_STREQ(events[i].first, names[i]);
        // Compares the address with those of all earlier events, so two names cannot stand for one
        // shared event object.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(events[i].second, events[j].second);
        // Raising with nobody listening does nothing.
        EXPECT_FALSE(events[i].second->HasHandlers());
        // A null sender and a text sender are both tried on an empty handler list; the check is
        // that neither call fails.
        events[i].second->Raise(nullptr);
        events[i].second->Raise("text");
    }
    EXPECT_NE(&game::OruButtonEvents::buttonDown, &game::OruButtonEvents::buttonUp);
}

TEST_F(Bus, SubscribeAppendsAndUnsubscribeRemovesTheLastEqualEntry) {
    Listener* a = listener("a");
    Listener* b = listener("b");
    BusEvent& e = OruEvents::OnGameStart;
    e.Subscribe(a, &Listener::OnA);
    e.Subscribe(b, &Listener::OnA);
    e.Subscribe(a, &Listener::OnA);
    e.Subscribe(a, &Listener::OnB);
    // The list does not merge duplicates: the second a.OnA counts as an entry of its own, which
    // makes four.
    EXPECT_EQ(e.HandlerCount(), 4u);
    e.Raise("x");
    EXPECT_EQ(heard, (V{"a.A:x", "b.A:x", "a.A:x", "a.B:x"})) << "a pair twice is called twice";

    heard.clear();
    // The text alone shows which entry went. The list a.A, b.A, a.A, a.B becomes a.A, b.A, a.B,
    // whereas removing the first match would have left b.A, a.A, a.B.
    e.Unsubscribe(a, &Listener::OnA);  // the third entry, not the first
    e.Raise("y");
    EXPECT_EQ(heard, (V{"a.A:y", "b.A:y", "a.B:y"}));

    heard.clear();
    // A match needs both the object and the method. b is on the list, but only with OnA, so this
    // must not remove b's entry.
    e.Unsubscribe(b, &Listener::OnB);  // never subscribed: nothing changes
    Listener* c = listener("c");
    // The other half of the match: OnA is subscribed for a and b, but not for c.
    e.Unsubscribe(c, &Listener::OnA);
    e.Raise("z");
    EXPECT_EQ(heard, (V{"a.A:z", "b.A:z", "a.B:z"}));

    // One call removes one entry, so emptying the list takes four calls for the four
    // subscriptions, less the one already removed above, plus none for the failed attempts.
    e.Unsubscribe(a, &Listener::OnA);
    e.Unsubscribe(a, &Listener::OnA);
    e.Unsubscribe(b, &Listener::OnA);
    e.Unsubscribe(a, &Listener::OnB);
    EXPECT_FALSE(e.HasHandlers());
}

// A listener type that hears through its base's operation.
class LoudListener : public Listener {
    TB_COMPONENT(LoudListener, Listener)
};
TB_REGISTER(LoudListener)

TEST_F(Bus, TargetsMayUseTheirBaseClassOperations) {
    // Built by hand because the fixture's listener() returns a plain Listener. id and out must
    // therefore be set here, or the call would not show up in heard.
    auto* l = eng::Object::create("loud")->addComponent<LoudListener>();
    l->id = "loud";
    l->out = &heard;
    BusEvent& e = OruEvents::OnGameComplete;
    // The target is a LoudListener while the method pointer belongs to Listener, so Subscribe has
    // to accept a target whose type derives from the method's class.
    e.Subscribe(l, &Listener::OnA);
    e.Raise(nullptr);
    // Unsubscribe must recognise the same mixed pair. If it did not, the second raise would add
    // another line to heard.
    e.Unsubscribe(l, &Listener::OnA);
    e.Raise(nullptr);
    EXPECT_EQ(heard, (V{"loud.A:"}));
}

TEST_F(Bus, ARaiseKeepsTheListItStartedWith) {
    Listener* a = listener("a");
    Listener* b = listener("b");
    Listener* c = listener("c");
    Listener* d = listener("d");
    BusEvent& e = OruEvents::PlayMenuTween;
    e.Subscribe(a, &Listener::OnA);
    e.Subscribe(b, &Listener::OnA);
    e.Subscribe(c, &Listener::OnA);
    // a removes itself and c, and adds d, while being called.
    a->during = [&] {
        // The changes act on the event's own list in the middle of the raise. The lambda captures
        // this test's locals by reference, so it must not run after the test returns.
        e.Unsubscribe(a, &Listener::OnA);
        e.Unsubscribe(c, &Listener::OnA);
        e.Subscribe(d, &Listener::OnA);
    };
    e.Raise("Store");
    // c is called although it was removed before its turn, and d is not called although it was
    // already added: the raise goes through the list as it stood when it began.
    EXPECT_EQ(heard, (V{"a.A:Store", "b.A:Store", "c.A:Store"}));
    heard.clear();
    e.Raise("Store");
    // Now the changes count. a is gone, so its lambda does not run again, and d comes after b
    // because subscribing appends.
    EXPECT_EQ(heard, (V{"b.A:Store", "d.A:Store"}));
}

TEST_F(Bus, AHandlerMayRaiseTheSameEventAgain) {
    Listener* a = listener("a");
    BusEvent& e = OruEvents::OruActionCall;
    e.Subscribe(a, &Listener::OnA);
    // The nested raise happens inside the handler, so the bus must not hold a state that forbids
    // entering Raise twice.
    a->during = [&] { e.Raise("inner"); };
    e.Raise("outer");
    // The outer line comes first because the listener records before it runs during. There are
    // exactly two lines, so during does not run again in the nested call, which would otherwise
    // recurse without end.
    EXPECT_EQ(heard, (V{"a.A:outer", "a.A:inner"}));
}

TEST_F(Bus, DestroyedSubscribersAreSkippedNeverCalled) {
    Listener* a = listener("a");
    Listener* b = listener("b");
    BusEvent& e = OruEvents::OnPlayerRespawn;
    e.Subscribe(a, &Listener::OnA);
    e.Subscribe(b, &Listener::OnA);
    // b never unsubscribes; its object is destroyed and freed at the end of the frame.
    eng::Object::destroy(&b->gameObject());
    e.Raise(nullptr);
    EXPECT_EQ(heard, (V{"a.A:", "b.A:"})) << "still there until the frame ends";
    frames(1);
    heard.clear();
    e.Raise(nullptr);
    EXPECT_EQ(heard, (V{"a.A:"}));
    // b's entry was never unsubscribed, yet the count is 1: entries whose object is gone are left
    // out of the count.
    EXPECT_EQ(e.HandlerCount(), 1u);

    // The same for the last subscriber: the event then has no handler at all.
    eng::Object::destroy(&a->gameObject());
    frames(1);
    EXPECT_FALSE(e.HasHandlers());
    heard.clear();
    e.Raise(nullptr);
    EXPECT_TRUE(heard.empty());

    // A new subscriber, possibly at a freed one's address, is its own entry.
    Listener* n = listener("n");
    e.Subscribe(n, &Listener::OnA);
    e.Raise(nullptr);
    EXPECT_EQ(heard, (V{"n.A:"}));
}

TEST_F(Bus, SubscribersDestroyedDuringARaiseAreSkippedOnceFreed) {
    Listener* a = listener("a");
    Listener* b = listener("b");
    BusEvent& e = OruEvents::OnGameEnd;
    e.Subscribe(a, &Listener::OnA);
    e.Subscribe(b, &Listener::OnA);
    // Freeing at once (as a scene switch does) while a raise is under way.
    a->during = [&] { engine.discard(&b->gameObject()); };
    e.Raise(nullptr);
    // b was on the list when the raise began, so whether a subscriber is alive must be checked
    // just before its call and not once at the start.
    EXPECT_EQ(heard, (V{"a.A:"}));
}

// A plain function has no object to carry a log pointer, so classWide reaches the test's list
// through this one. It must be set before the first raise, since classWide does not check it for
// null.
std::vector<std::string>* gFunctionLog = nullptr;
void classWide(const Sender& s, const game::EventArgs&) {
    gFunctionLog->push_back("f:" + s.ToString());
}

TEST_F(Bus, ClassWideHandlersFollowTheSameRules) {
    gFunctionLog = &heard;
    BusEvent& e = OruEvents::showVideo;
    e.Subscribe(&classWide);
    e.Subscribe(&classWide);
    e.Raise(7);
    // Removes one of the two equal entries, so 7 is heard twice and 8 once.
    e.Unsubscribe(&classWide);
    e.Raise(8);
    EXPECT_EQ(heard, (V{"f:7", "f:7", "f:8"}));
}

TEST_F(Bus, SendersTurnIntoText) {
    Listener* a = listener("Gas");
    eng::Ref<Listener> keep(a);
    struct Case {
        Sender sender;
        Sender::Kind kind;
        std::string text;
    };
    // Null gives the kind None in both spellings, not an empty Text. A component turns into its
    // name followed by its type in brackets.
    const std::vector<Case> cases = {
        {Sender(), Sender::Kind::None, ""},
        {Sender(nullptr), Sender::Kind::None, ""},
        {Sender(static_cast<const char*>(nullptr)), Sender::Kind::None, ""},
        {Sender("MainMenu"), Sender::Kind::Text, "MainMenu"},
        {Sender(std::string("BG_Music2")), Sender::Kind::Text, "BG_Music2"},
        {Sender(1000), Sender::Kind::Integer, "1000"},
        {Sender(-3), Sender::Kind::Integer, "-3"},
        {Sender(a), Sender::Kind::Component, "Gas (Listener)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sender.kind(), c.kind) << c.text;
        EXPECT_EQ(c.sender.ToString(), c.text);
    }
    // Made while the component is still alive, so that the checks after its destruction ask a
    // sender that once had a target.
    Sender s(a);
    EXPECT_EQ(s.as<Listener>(), a);
    // as() gives null when the component is of another type, so a handler can test the result
    // instead of checking kind() first.
    EXPECT_EQ(s.as<Clicker>(), nullptr);
    EXPECT_EQ(Sender(1000).integer(), 1000);
    EXPECT_EQ(*Sender("x").text(), "x");
    eng::Object::destroy(&a->gameObject());
    frames(1);
    // The sender must notice the destruction by itself; a plain stored pointer would still be
    // non-null here.
    EXPECT_EQ(s.component(), nullptr) << "a destroyed sender reads as none";
    EXPECT_EQ(s.ToString(), "");
}

}  // namespace
}  // namespace tbtest
