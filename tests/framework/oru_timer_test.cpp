// The countdown display: what it shows over a run, the container, restarts and the help text.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/scene/scene_builder.h"
#include "framework/oru_button_events.h"
#include "framework/oru_timer.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using game::OruTimer;

// Compute takes all its values as arguments, so this needs neither an engine nor the fixture.
TEST(OruTimerDisplay, Table) {
    struct Case {
        float now;
        bool inverse;
        bool shown;
        float fill;
        int seconds;
    };
    // A 20 s run that started at game time 100.
    const Case cases[] = {
        {100, false, true, 1, 20},       {110, false, true, 0.5f, 10},
        {119.4f, false, true, 0.03f, 1}, {119.6f, false, true, 0.02f, 0},
        {100, true, true, 0, 0},         {110, true, true, 0.5f, 10},
        {100.5f, true, true, 0.025f, 0},  // 0.5 s rounds to the even 0
        {101.5f, true, true, 0.075f, 2},  // 1.5 s rounds to 2
        {120, false, false, 0, 0},       {125, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The arguments are the time, the start, the end, the length and the direction. Counting
        // down at 119.4, 0.6 s remain: the fill is 0.6 / 20 = 0.03 and the seconds round to 1. At
        // 119.6, 0.4 s remain and round to 0 while the run is still shown. At 120 exactly it is
        // over.
        auto r = OruTimer::Compute(c.now, 100, 120, 20, c.inverse);
        SCOPED_TRACE(std::to_string(c.now) + (c.inverse ? " counting up" : " counting down"));
        ASSERT_EQ(r.has_value(), c.shown);
        // For hidden rows the fill and seconds in the table are only placeholders, and there is no
        // result to read.
        if (!r) continue;
        EXPECT_NEAR(r->fill, c.fill, 1e-4);
        EXPECT_EQ(r->seconds, c.seconds);
    }
    // The start and the end are the same moment, and a fill as a fraction of a length of 0 would
    // have no value.
    EXPECT_FALSE(OruTimer::Compute(5, 5, 5, 0, false)) << "a run of no length shows nothing";
}

class Timer : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        container = eng::Object::create("TimerPanel");
        // The text and the image are children of the container, so hiding the container hides them
        // with it.
        count = eng::Object::create("Count", &container->transform())->addComponent<eng::Text>();
        fill = eng::Object::create("Fill", &container->transform())->addComponent<eng::Image>();
        // The timer stands outside the container. As a child of it, it would be switched off
        // together with the panel it has to show again.
        eng::Object* o = eng::Object::create("Timer");
        // Kept inactive until the three references are set, because enabling the timer already
        // uses the container to hide it.
        o->setActive(false);
        timer = o->addComponent<OruTimer>();
        timer->Container.reset(container);
        timer->Count.reset(count);
        timer->fillImage.reset(fill);
        o->setActive(true);
    }
    // Runs frames of 0.02 s until game time reaches t.
    void runUntil(double t) {
        while (engine.time().time + 1e-6 < t) engine.tick(0.02);
    }

    // What the display shows, on its text and image.
    std::string shown() const { return count->text(); }
    float filled() const { return *fill->fillAmount(); }

    eng::Object* container = nullptr;
    eng::Text* count = nullptr;
    eng::Image* fill = nullptr;
    OruTimer* timer = nullptr;
};

TEST_F(Timer, CountsDownOverARunAndHidesItsContainerAtTheEnd) {
    EXPECT_FALSE(container->activeSelf()) << "hidden when the timer is enabled";
    frames(1);
    EXPECT_EQ(shown(), "") << "idle until started";
    EXPECT_EQ(timer->CountText(), "");

    // One frame has passed, so this run lasts from 0.02 to 20.02. At 10.02 exactly half of it is
    // left.
    timer->StartTimer(20);
    EXPECT_TRUE(container->activeSelf());
    frames(1);
    EXPECT_EQ(shown(), "20");
    runUntil(10.02);  // started at 0.02
    EXPECT_EQ(shown(), "10");
    EXPECT_NEAR(filled(), 0.5f, 1e-4);
    // Game time stands still at this scale, so 100 frames must change nothing. The scale has to go
    // back to 1 before the next runUntil, which waits for game time and would never end.
    eng::Time::setTimeScale(0);
    frames(100);
    EXPECT_TRUE(container->activeSelf()) << "a paused game pauses the timer";
    EXPECT_EQ(shown(), "10");
    eng::Time::setTimeScale(1);
    runUntil(19.98);
    EXPECT_TRUE(container->activeSelf());
    // The last text is kept as it is, whatever it says; the point is that it no longer changes
    // once the run is over.
    std::string last = shown();
    runUntil(20.02);
    EXPECT_FALSE(container->activeSelf());
    runUntil(22);
    EXPECT_EQ(shown(), last) << "nothing is updated after the end";
}

TEST_F(Timer, CountsUpWhenInverse) {
    // Set before the start, so the run counts up from its first frame.
    timer->isInverse = true;
    timer->StartTimer(20);
    frames(1);
    EXPECT_EQ(shown(), "0");
    // The run began at 0, so 10 s of 20 have passed: the text gives the elapsed seconds and the
    // fill is 10 / 20.
    runUntil(10);
    EXPECT_EQ(shown(), "10");
    EXPECT_NEAR(filled(), 0.5f, 1e-4);
}

TEST_F(Timer, ARestartKeepsTheEarlierHideAtItsOwnTime) {
    timer->StartTimer(5);
    runUntil(3);
    timer->StartTimer(5);  // runs to 8, but the first hide still comes at 5
    frames(1);
    // The new run began at 3, so at 3.02 there are 4.98 s left, which round to 5.
    EXPECT_EQ(shown(), "5");
    runUntil(5.02);
    EXPECT_FALSE(container->activeSelf());
    // Each start queues its own hide and cancels none. The one from the first start has run at 5,
    // and the one for 8 is still waiting.
    EXPECT_TRUE(timer->isInvoking("DisableContainer"));
    runUntil(8.02);
    EXPECT_FALSE(timer->isInvoking("DisableContainer"));
}

TEST_F(Timer, DoesNotHearButtonsAndWritesItsHelpText) {
    game::OruButtonEvents::buttonUp.Raise("Pause");
    // The timer is enabled at this point, yet it has not subscribed to button releases.
    EXPECT_FALSE(game::OruButtonEvents::buttonUp.HasHandlers());

    // The editor-edit check runs when a scene or template file loads.
    eng::SceneBuilder builder(engine, "timer.json", nullptr);
    // The file gives "old" as the notes, so the check must overwrite a loaded value and not merely
    // fill an empty one. The reference paths begin with the name of the root object, T.
    eng::Object* loaded = builder.buildTemplate(eng::Json::parse(
        R"({"name": "T", "components": [{"type": "OruTimer", "isInverse": true,
            "Notes": "old", "Container": "T", "Count": "T/Label", "fillImage": "T/Bar"}],
            "children": [{"name": "Label", "components": [{"type": "Text"}]},
                         {"name": "Bar", "components": [{"type": "Image"}]}]})"));
    builder.release();
    auto* t = loaded->getComponent<OruTimer>();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isInverse);
    EXPECT_EQ(t->Container.get(), loaded);
    EXPECT_EQ(t->Count.get(),
              loaded->transform().find("Label")->gameObject().getComponent<eng::Text>());
    EXPECT_TRUE(t->fillImage);
    // Compared character by character, including the spaces and the line break, so a change to the
    // help text has to be made here too.
    EXPECT_EQ(t->Notes,
              " call OruTimer XTimer.StartTimer( life time ) \n"
              " use isInverse ,for 0 to 1 ,instead 1 to 0 fill amount");
    // The delayed hide is queued under this name, so the operation must stay registered as spelled
    // here.
    EXPECT_TRUE(t->type().findOp("DisableContainer"));
    EXPECT_TRUE(t->type().findOp("StartTimer"));
}

}  // namespace
}  // namespace tbtest
