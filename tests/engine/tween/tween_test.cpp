/*
 * Drives tweens through a real engine in fixed 0.05 s ticks, then checks target positions,
 * callbacks and the count of live tweens. A fixture test starts a tween through the static Tween
 * calls, which reach the registered TweenSystem without being handed it, advances time with
 * frames() and reads the transform back. The default ease and the time scale are static settings
 * that outlast a single tween, so a test that changes one needs it put back. The last test
 * registers no system and expects a logged warning in place of motion.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"

namespace {

using eng::Ease;
using eng::Object;
using eng::Tween;
using eng::Vec3;

// Member order matters: tweens is declared after engine and so is destroyed first, which is why
// the destructor body unregisters it while both still exist.
class TweenTest : public ::testing::Test {
  protected:
    TweenTest() { engine.addSystem(&tweens); }
    ~TweenTest() override {
        engine.removeSystem(&tweens);
        // The default ease outlives the fixture. Without this, a test that sets Linear would
        // change the curve of later tests that count on OutQuad.
        Tween::setDefaultEase(Ease::OutQuad);
    }
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
    }
    void TearDown() override { eng::Log::setEcho(true); }

    // Frames of 0.05 s: 10 make half a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(0.05);
    }
    eng::Transform& make(const char* name, Vec3 at = {}) {
        Object* o = Object::create(name);
        o->transform().setLocalPosition(at);
        return o->transform();
    }

    eng::Engine engine;
    eng::TweenSystem tweens;
};

TEST_F(TweenTest, MovesAlongTheCurveEndsExactlyAndCompletesOnce) {
    auto& t = make("panel", {0, -1200, 0});
    int completed = 0;
    Tween::moveLocal(t, {0, 0, 0}, 1.f).setEase(Ease::Linear).onComplete([&] { ++completed; });
    // A quarter of the 1200 units is covered, so y is -1200 + 300 = -900; after 19 frames, at 0.95
    // of the way, it is -60.
    frames(5);  // 0.25 s
    EXPECT_NEAR(t.localPosition().y, -900.f, 0.01f);
    frames(14);  // 0.95 s
    EXPECT_NEAR(t.localPosition().y, -60.f, 0.01f);
    EXPECT_EQ(completed, 0);
    frames(1);
    EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(completed, 1);
    // Another full second would show a callback that fires again or a finished tween that stays in
    // the list.
    frames(20);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.count(), 0);
    EXPECT_FALSE(Tween::isTweening(t));
}

TEST_F(TweenTest, DefaultEaseAppliesAndCanBeChanged) {
    auto &a = make("a"), &b = make("b");
    Tween::moveLocal(a, {100, 0, 0}, 1.f);  // OutQuad: 75 % of the way at half time
    // The first tween took its ease when it was created, so changing the default before any frame
    // has run leaves it on OutQuad, at 75 where Linear would give 50.
    Tween::setDefaultEase(Ease::Linear);
    EXPECT_EQ(Tween::defaultEase(), Ease::Linear);
    Tween::moveLocal(b, {100, 0, 0}, 1.f);
    frames(10);
    EXPECT_NEAR(a.localPosition().x, 75.f, 0.01f);
    EXPECT_NEAR(b.localPosition().x, 50.f, 0.01f);
}

TEST_F(TweenTest, DelayWaitsAndTheMoveStartsFromWhereTheTargetIsThen) {
    auto& t = make("slider", {0, -1200, 0});
    Tween::moveLocal(t, {0, 0, 0}, 1.f).setDelay(0.5f).setEase(Ease::Linear);
    frames(5);
    EXPECT_EQ(t.localPosition().y, -1200.f);
    t.setLocalPosition({0, -400, 0});  // moved by someone else during the delay
    // The first 5 of these frames use up the delay and the other 10 cover half the move. From -400
    // that gives -200; a start recorded at creation would give -600.
    frames(15);                        // 0.5 s into the motion
    EXPECT_NEAR(t.localPosition().y, -200.f, 0.01f);
    frames(10);
    EXPECT_EQ(t.localPosition().y, 0.f);
}

TEST_F(TweenTest, DestroyedTargetIsDroppedWithoutItsCompletion) {
    auto& t = make("gone");
    auto& other = make("stays");
    int completed = 0;
    Tween::moveLocal(t, {10, 0, 0}, 0.5f).onComplete([&] { ++completed; });
    Tween::moveLocal(other, {10, 0, 0}, 0.5f).onComplete([&] { ++completed; });
    frames(2);
    Object::destroy(&t.gameObject());
    frames(2);
    // The one left is the tween on the surviving object, and the single completion below is also
    // its own.
    EXPECT_EQ(tweens.count(), 1);
    frames(18);  // the object is freed at the end of the frame; the tween must not touch it
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(other.localPosition().x, 10.f);
    EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweenTest, InactiveTargetKeepsTweening) {
    auto& t = make("hidden");
    t.gameObject().setActive(false);
    bool done = false;
    Tween::moveLocal(t, {0, 5, 0}, 0.2f).onComplete([&] { done = true; });
    frames(5);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localPosition().y, 5.f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
    auto &game = make("game"), &menu = make("menu");
    int gameDone = 0, menuDone = 0;
    Tween::moveLocal(game, {100, 0, 0}, 1.f).setEase(Ease::Linear).onComplete([&] { ++gameDone; });
    Tween::moveLocal(menu, {100, 0, 0}, 1.f)
        .setEase(Ease::Linear)
        .setIgnoreTimeScale()
        .onComplete([&] { ++menuDone; });
    frames(4);  // 0.2 s
    eng::Time::setTimeScale(0);
    // Two seconds of ticks at scale zero: the unscaled move finishes, while the other stays at the
    // 20 it reached in its first 0.2 s.
    frames(40);
    EXPECT_NEAR(game.localPosition().x, 20.f, 0.01f);
    EXPECT_EQ(gameDone, 0);
    EXPECT_EQ(menu.localPosition().x, 100.f);
    EXPECT_EQ(menuDone, 1);
    eng::Time::setTimeScale(1);
    // These 16 frames are the 0.8 s still owed, so the frozen time did not count towards the
    // duration.
    frames(16);
    EXPECT_EQ(game.localPosition().x, 100.f);
    EXPECT_EQ(gameDone, 1);
}

TEST_F(TweenTest, ANewMoveOfTheSameTargetReplacesTheRunningOne) {
    auto& slider = make("slider", {0, -1200, 0});
    bool hidden = false;
    // A close (completion hides the panel), then an open before the close has finished.
    Tween::moveLocal(slider, {0, -1200, 0}, 0.5f).onComplete([&] { hidden = true; });
    frames(3);
    // The new move drops the old tween together with its callback, so hidden stays false long
    // after the close would have ended.
    auto open = Tween::moveLocal(slider, {0, 0, 0}, 0.5f).setEase(Ease::OutBounce);
    frames(20);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(slider.localPosition(), Vec3(0, 0, 0));
    EXPECT_FALSE(open.isActive());
    // Value tweens on one owner run side by side.
    float x = 0, y = 0;
    // Unlike two moves, two value tweens with the same owner do not replace each other, so both
    // reach their ends.
    Tween::value(slider, 0, 1, 0.5f, [&](float v) { x = v; });
    Tween::value(slider, 0, 2, 0.5f, [&](float v) { y = v; });
    frames(11);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 2.f);
}

TEST_F(TweenTest, KillByHandleOrTarget) {
    auto &a = make("a"), &b = make("b"), &c = make("c");
    int completed = 0;
    auto ta =
        Tween::moveLocal(a, {10, 0, 0}, 1.f).setEase(Ease::Linear).onComplete([&] { ++completed; });
    Tween::moveLocal(b, {10, 0, 0}, 1.f).onComplete([&] { ++completed; });
    Tween::moveLocal(c, {10, 0, 0}, 1.f).onComplete([&] { ++completed; });
    frames(5);
    // A plain kill leaves the target where it stands: 0.25 s of a linear one-second move to 10 is
    // 2.5.
    ta.kill();
    EXPECT_FALSE(ta.isActive());
    ta.kill(true);  // already gone: nothing
    EXPECT_EQ(Tween::killTweensOf(b.gameObject()), 1);
    // Completing on kill puts the target at its end value and runs the callback, so this is the
    // only one of the three that counts.
    EXPECT_EQ(Tween::killTweensOf(c, /*complete=*/true), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(c.localPosition().x, 10.f);
    float aStopped = a.localPosition().x, bStopped = b.localPosition().x;
    frames(30);
    EXPECT_NEAR(aStopped, 2.5f, 0.01f);
    EXPECT_EQ(a.localPosition().x, aStopped);
    EXPECT_EQ(b.localPosition().x, bStopped);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweenTest, CompletionCanChainAndKill) {
    auto& t = make("t");
    auto& other = make("other");
    int steps = 0;
    Tween::moveLocal(other, {5, 0, 0}, 10.f);
    // The callback runs while the system is advancing, so stopping one tween and starting another
    // from here must not upset that pass.
    Tween::moveLocal(t, {1, 0, 0}, 0.1f).onComplete([&] {
        ++steps;
        Tween::killTweensOf(other);
        Tween::moveLocal(t, {2, 0, 0}, 0.1f).onComplete([&] { ++steps; });
    });
    frames(10);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(t.localPosition().x, 2.f);
    // This move lasts 10 s and only 0.5 s have gone by, so the kill inside the callback is what
    // ended it.
    EXPECT_FALSE(Tween::isTweening(other));
}

TEST_F(TweenTest, ZeroDurationSetsTheEndAtTheNextAdvance) {
    auto& t = make("t");
    bool done = false;
    Tween::moveLocal(t, {3, 0, 0}, 0.f).onComplete([&] { done = true; });
    EXPECT_FALSE(done);  // never inside the call that made it
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localPosition().x, 3.f);
}

TEST(TweenWithoutSystem, WarnsAndDoesNothing) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    Object* o = Object::create("lonely");
    bool done = false;
    // The handle has no tween behind it, yet chaining onComplete on it must still work.
    auto h = Tween::moveLocal(o->transform(), {1, 0, 0}, 0.1f).onComplete([&] { done = true; });
    EXPECT_FALSE(h.isActive());
    EXPECT_TRUE(eng::Log::contains("no tween system"));
    // Half a second, well past the 0.1 s duration, so a tween that had been queued would show.
    for (int i = 0; i < 10; ++i) engine.tick(0.05);
    EXPECT_FALSE(done);
    EXPECT_EQ(o->transform().localPosition().x, 0.f);
    eng::Log::setEcho(true);
}

}  // namespace
