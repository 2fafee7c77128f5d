// The framework tweener: preparing start and end values, runs, repeats, loops, reverse play,
// the repeat delay, self-disabling, calls by name, scene files and values that are not numbers.
#include "framework/oru_tweener.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/scene_builder.h"
#include "engine/ui/rect_transform.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using game::Ease;
using game::OruTweener;
using game::TweenerType;

// Gives the tests a tweener with known settings and notes the game time of each completion. One
// list serves all tweeners of a test, so a test with two of them sees their callbacks together.
class Tweener : public FrameworkTest {
  protected:
    // A tweener on an inactive object at position p, configured by setup, then switched on.
    OruTweener* tweener(eng::Vec3 p, const std::function<void(OruTweener&)>& setup) {
        // The object stays inactive while it is set up, because switching it on works out the
        // begin and end values and may start the run. The position and the settings must be in
        // place by then.
        eng::Object* o = eng::Object::create("Panel");
        o->setActive(false);
        o->transform().setPosition(p);
        auto* t = o->addComponent<OruTweener>();
        // With a linear curve half the time means half the way, so the expected values can be
        // worked out by hand. setup runs later and may choose another curve.
        t->ease = Ease::Linear;
        setup(*t);
        t->ZentoAction.addListener([this] { completions.push_back(now()); });
        o->setActive(true);
        return t;
    }
    // Narrowed to float because startTime is a float: the exact comparisons in the tests need both
    // sides rounded in the same way.
    float now() const { return float(engine.time().time); }
    // Steps whole frames, so it stops at the first frame at or after t. The small tolerance
    // prevents one frame too many when the sum of the steps falls just short of t. It needs a time
    // scale above 0 to end.
    void runUntil(double t) {
        while (engine.time().time + 1e-6 < t) engine.tick(0.02);
    }
    eng::Object* load(const std::string& text, const std::string& file = "menu.json") {
        eng::SceneBuilder b(engine, file, [](const std::string&) { return nullptr; });
        b.buildScene(eng::Json::parse(text));
        auto owned = b.release();
        // The builder gives up its objects in release(), and the engine takes them over here so
        // that its ticks reach them.
        for (eng::Object* o : owned) engine.adopt(o);
        return owned.empty() ? nullptr : owned.front();
    }

    std::vector<float> completions;  // game times at which ZentoAction ran
};

TEST_F(Tweener, SlidesInFromOutXAndOutYToWhereTheObjectStands) {
    OruTweener* t = tweener({10, 4, 3}, [](OruTweener& t) {
        t.OutX = 2;
        t.OutY = 0.5f;
    });
    eng::Transform& tr = t->transform();
    // The begin value is the position times the factors: 10 * 2 = 20 and 4 * 0.5 = 2, while z
    // stays 3. The object's own position becomes the end value.
    EXPECT_EQ(tr.position(), (eng::Vec3{20, 2, 3})) << "placed at the start at once";
    EXPECT_EQ(t->tweenFinish, (eng::Vec3{10, 4, 3}));
    EXPECT_EQ(t->enabledCount, 1);
    runUntil(0.5);
    // Half of the one-second run is over: x is midway between 20 and 10, and y midway between 2
    // and 4.
    EXPECT_NEAR(tr.position().x, 15, 1e-3);
    EXPECT_NEAR(tr.position().y, 3, 1e-3);
    runUntil(1.2);
    EXPECT_EQ(tr.position(), (eng::Vec3{10, 4, 3}));
    ASSERT_EQ(completions.size(), 1u);
    // The run ends at the first frame later than 1 s, not at the frame that falls on it.
    EXPECT_GT(completions[0], 1.f);
    EXPECT_TRUE(t->PlayTweenOnStart) << "the running flag is never cleared";

    // Finished, it keeps putting the object at the end; the callbacks do not run again.
    tr.setPosition({0, 0, 0});
    runUntil(1.3);
    EXPECT_EQ(tr.position(), (eng::Vec3{10, 4, 3}));
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(Tweener, RepeatsLoopsAndTheirCompletionCallbacks) {
    struct Case {
        int repeats;
        bool loop;
        std::vector<int> callbackAfterRun;  // the runs at whose end ZentoAction ran
        int runs;
    };
    // Runs of 0.5 s: a run ends at the first frame past 0.5 s after its start.
    const Case cases[] = {
        {0, false, {1}, 1},
        {2, false, {2}, 3},  // as the third run starts, not at its end
        {1, false, {1}, 2},
        {0, true, {1, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("repeats " + std::to_string(c.repeats) + (c.loop ? " looping" : ""));
        completions.clear();
        OruTweener* t = tweener({1, 0, 0}, [&](OruTweener& t) {
            t.OutX = 5;
            t.timetoFinishTween = 0.5f;
            t.tweenRepeatCount = c.repeats;
            t.loopTween = c.loop;
        });
        // startTime changes whenever a run begins, so collecting its values counts the runs.
        // Enabling has already started the first one.
        std::vector<float> starts{t->startTime};
        std::vector<int> callbackRuns;
        size_t heard = 0;
        // A run takes about 0.52 s in whole frames. In 1.3 s a loop finishes two and is in its
        // third; 2.5 s is enough for three runs and some idle time after them.
        double until = engine.time().time + (c.loop ? 1.3 : 2.5);
        while (engine.time().time < until) {
            engine.tick(0.02);
            if (t->startTime != starts.back()) starts.push_back(t->startTime);
            if (completions.size() > heard) {
                heard = completions.size();
                // A repeat starts in the frame the run before it ends.
                callbackRuns.push_back(int(starts.size()) - (t->startTime == now() ? 1 : 0));
            }
        }
        EXPECT_EQ(int(starts.size()), c.runs);
        EXPECT_EQ(callbackRuns, c.callbackAfterRun);
        // A looping tweener is stopped in the middle of its third run, so it has no final position
        // to check.
        if (!c.loop) {
            EXPECT_EQ(t->transform().position(), (eng::Vec3{1, 0, 0}));
        }
        // The tweener must be gone before the next row, or its callbacks would land in the same
        // completions list. The tick lets the destruction take effect.
        eng::Object::destroy(&t->gameObject());
        engine.tick(0.02);
    }
}

TEST_F(Tweener, ARepeatStartsAgainFromTheBeginValue) {
    OruTweener* t = tweener({2, 0, 0}, [](OruTweener& t) {
        t.OutX = 3;
        t.tweenRepeatCount = 1;
    });
    runUntil(1.02);  // the first run ended; the repeat began this frame
    runUntil(1.04);
    // The begin value is 2 * 3 = 6 and the way to go is 4. One frame of 0.02 s into the repeat, x
    // is about 5.92; without the jump back it would still be 2.
    EXPECT_GT(t->transform().position().x, 5.8f) << "back near the begin value 6";
}

TEST_F(Tweener, CanDisableScriptOnlyWithoutRepeats) {
    OruTweener* once = tweener({1, 0, 0}, [](OruTweener& t) {
        t.ScriptName = "Once";
        t.canDisableScript = true;
    });
    OruTweener* twice = tweener({1, 0, 0}, [](OruTweener& t) {
        t.ScriptName = "Twice";
        t.canDisableScript = true;
        t.tweenRepeatCount = 1;
    });
    runUntil(2.5);
    EXPECT_FALSE(once->enabled());
    // The setting is the same as for the other tweener, and its repeat is long over, but with a
    // repeat count it stays enabled.
    EXPECT_TRUE(twice->enabled());
    // One callback from each: a single repeat does not bring a second one.
    EXPECT_EQ(completions.size(), 2u);

    float before = once->startTime;
    game::OruEvents::OruTweenCall.Raise("Once");
    EXPECT_EQ(once->startTime, before) << "a disabled tweener does not answer its name";
    game::OruEvents::OruTweenCall.Raise("Twice");
    // The enabled tweener does answer, which shows that the call by name works and the other one
    // stayed still only because it was disabled.
    EXPECT_EQ(twice->startTime, now());
}

TEST_F(Tweener, AnswersOruTweenCallByExactNameOnly) {
    OruTweener* t = tweener({1, 0, 0}, [](OruTweener& t) { t.ScriptName = "ShopIn"; });
    // The run and the repeat delay are both over by now, so a start that fails to happen below is
    // due to the name alone.
    runUntil(1.5);
    float before = t->startTime;
    // A shorter beginning, a longer name, another letter case and an empty text: none may count as
    // a match.
    for (const char* other : {"Shop", "ShopIn2", "shopin", ""}) {
        game::OruEvents::OruTweenCall.Raise(other);
        EXPECT_EQ(t->startTime, before) << other;
    }
    game::OruEvents::OruTweenCall.Raise("ShopIn");
    EXPECT_EQ(t->startTime, now());
}

TEST_F(Tweener, StartsWithinTheRepeatDelayAreIgnored) {
    OruTweener* t = tweener({1, 0, 0}, [](OruTweener& t) { t.PlayTweenOnStart = false; });
    EXPECT_FALSE(t->PlayTweenOnStart) << "not started by its enabling";
    runUntil(1);
    t->beginTween();
    const float first = t->startTime;
    EXPECT_EQ(first, now());
    runUntil(1.06);
    t->beginTween();  // 0.06 s later: one run only
    // The second call changed nothing, so the run goes on from its first start.
    EXPECT_EQ(t->startTime, first);
    runUntil(1.12);
    t->beginTween();  // past 0.1 s: a new run
    // This is 0.12 s after the accepted start but only 0.06 s after the ignored call, so an
    // ignored call does not begin the delay anew.
    EXPECT_EQ(t->startTime, now());
}

TEST_F(Tweener, ReversePlaysBackAtOnceWithoutTheDelay) {
    OruTweener* t = tweener({4, 0, 0}, [](OruTweener& t) {
        t.OutX = 0;
        t.delayTime = 0.5f;
    });
    eng::Transform& tr = t->transform();
    // A factor of 0 makes the begin value 0. With the delay of 0.5 s the run lasts from 0.5 to
    // 1.5.
    runUntil(0.4);
    EXPECT_EQ(tr.position().x, 0) << "still waiting out its delay";
    runUntil(1.7);
    EXPECT_EQ(tr.position().x, 4);
    // Swaps the begin and end values, clears the delay and starts at once. The way back thus lasts
    // from 1.7 to 2.7, with x at 2 when the time is 2.2.
    t->RevereTween();
    EXPECT_EQ(t->delayTime, 0);
    EXPECT_EQ(t->tweenBegin, (eng::Vec3{4, 0, 0}));
    EXPECT_EQ(t->tweenFinish, (eng::Vec3{0, 0, 0}));
    runUntil(2.2);
    EXPECT_NEAR(tr.position().x, 2, 1e-3) << "half way back half a second later";
    runUntil(2.8);
    EXPECT_EQ(tr.position().x, 0);
}

TEST_F(Tweener, GameTimeDrivesIt) {
    OruTweener* t = tweener({1, 0, 0}, [](OruTweener& t) { t.OutX = 3; });
    runUntil(0.5);
    const float x = t->transform().position().x;
    eng::Time::setTimeScale(0);
    // Ticks are counted here instead of calling runUntil, which would wait forever for a game time
    // that stands still.
    for (int i = 0; i < 50; ++i) engine.tick(0.02);
    EXPECT_EQ(t->transform().position().x, x) << "a time scale of 0 freezes the tween";
    // The scale is class-wide, not part of this tweener, so it is put back before the test ends.
    eng::Time::setTimeScale(1);
}

TEST_F(Tweener, ADurationOfZeroPutsTheObjectAtTheEnd) {
    OruTweener* t = tweener({1, 2, 3}, [](OruTweener& t) {
        t.OutX = 9;
        t.timetoFinishTween = 0;
    });
    engine.tick(0.02);
    // The first frame must already give the end value, since a progress of elapsed time divided by
    // 0 is of no use.
    EXPECT_EQ(t->transform().position(), (eng::Vec3{1, 2, 3}));
}

TEST_F(Tweener, NoValueThatIsNotANumberReachesTheTransform) {
    // A start value beyond the float range: begin is infinite, the change infinite the other
    // way, and the curve gives infinity minus infinity.
    OruTweener* t = tweener({10, 1, 0}, [](OruTweener& t) { t.OutX = FLT_MAX; });
    // 60 frames are 1.2 s, which covers the whole run and the frames after it. The begin value is
    // 10 * FLT_MAX, which overflows to infinity.
    for (int i = 0; i < 60; ++i) {
        engine.tick(0.02);
        eng::Vec3 p = t->transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            << "frame " << i;
    }
    // Even after such a start the end value is reached, because it comes from the object's own
    // position and not from the curve.
    EXPECT_EQ(t->transform().position(), (eng::Vec3{10, 1, 0}));
}

TEST_F(Tweener, AnInterfaceElementAtZeroStartsFromOutXTimes100) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Shop", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, 50]},
          {"type": "OruTweener", "OutX": 2, "ease": "Linear", "timetoFinishTween": 1}]}]}]})");
    eng::Object* shop = eng::Object::find("Canvas/Shop");
    ASSERT_TRUE(shop);
    auto* t = shop->getComponent<OruTweener>();
    auto* rt = shop->getComponent<eng::RectTransform>();
    EXPECT_EQ(t->rect.get(), rt) << "found by the editor check";
    // An x of 0 would stay 0 under any factor, so the start is OutX * 100 = 200 instead. y is not
    // zero and keeps its 50.
    EXPECT_EQ(t->tweenBegin.x, 200);
    EXPECT_EQ(t->tweenBegin.y, 50);
    EXPECT_EQ(t->tweenFinish, (eng::Vec3{0, 50, 0}));
    EXPECT_EQ(rt->anchoredPosition(), (eng::Vec2{200, 50})) << "placed at the start at once";
    runUntil(0.5);
    // Halfway from 200 to 0.
    EXPECT_NEAR(rt->anchoredPosition().x, 100, 1e-3);
    runUntil(1.1);
    EXPECT_EQ(rt->anchoredPosition(), (eng::Vec2{0, 50}));
}

TEST_F(Tweener, ScalesFromScaleAmount) {
    load(R"({"objects": [{"name": "Coin", "scale": [2, 2, 2], "components": [
          {"type": "OruTweener", "selectedType": "Scale", "ScaleAmount": 0.5,
           "ease": 0, "timetoFinishTween": 1}]}]})");
    auto* t = eng::Object::find("Coin")->getComponent<OruTweener>();
    // The scale of 2 times ScaleAmount 0.5 gives the begin value 1, and the scale in the file is
    // the end value. Halfway through it is 1.5.
    EXPECT_EQ(t->tweenBegin, (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(t->tweenFinish, (eng::Vec3{2, 2, 2}));
    runUntil(0.5);
    EXPECT_NEAR(t->transform().localScale().x, 1.5f, 1e-3);
    runUntil(1.1);
    EXPECT_EQ(t->transform().localScale(), (eng::Vec3{2, 2, 2}));
}

TEST_F(Tweener, SceneFilesNameCurvesAndTypesAndRefuseNumbersOutsideThem) {
    // One field is given by name and the other by number, since a scene file may use either form.
    load(R"({"objects": [{"name": "A", "components": [
          {"type": "OruTweener", "ease": "EaseInOutBack", "selectedType": 2}]}]})");
    auto* t = eng::Object::find("A")->getComponent<OruTweener>();
    EXPECT_EQ(t->ease, Ease::EaseInOutBack);
    EXPECT_EQ(t->selectedType, TweenerType::UIPosition);

    // A number above the range, one below it and a misspelt name must all be refused while
    // loading.
    for (const char* bad : {"41", "-1", "\"EaseOutBounc\""}) {
        SCOPED_TRACE(bad);
        try {
            // The tweener sits on a child and the file name is not the default one, so the message
            // can only pass the checks below if it names the real file and the full path of the
            // object.
            load(std::string(R"({"objects": [{"name": "B", "children": [{"name": "C",
                "components": [{"type": "OruTweener", "ease": )") +
                     bad + "}]}]}]}",
                 "levels.json");
            // Reached only when load() did not throw; without it, a bad value that was accepted
            // would let the test pass.
            ADD_FAILURE() << "accepted";
        } catch (const eng::SceneError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("levels.json"), std::string::npos) << m;
            EXPECT_NE(m.find("B/C"), std::string::npos) << m;
            EXPECT_NE(m.find("ease"), std::string::npos) << m;
        }
    }
}

}  // namespace
}  // namespace tbtest
