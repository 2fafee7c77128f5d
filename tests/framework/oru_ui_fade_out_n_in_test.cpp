// The interface fade: what it fades, its timings, the delay on game time and the fades
// themselves on unscaled time; and the plain tween record.
#include "framework/oru_ui_fade_out_n_in.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/base_tween_object.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using game::FadeType;
using game::OruUIFadeOutNIn;

// Builds a small panel, lets the engine tick and reads back the alpha the fade has given an image
// and a text. The text sits two levels below the panel, so a fade that reached direct children
// only would show up as a mismatch. The image and text pointers are filled by the fade helper,
// which therefore has to run before any alpha reading.
class Fade : public FrameworkTest {
  protected:
    // A panel with an image, and a text one level further down, faded by setup's settings.
    OruUIFadeOutNIn* fade(const std::function<void(OruUIFadeOutNIn&)>& setup) {
        eng::Object* panel = eng::Object::create("Panel");
        // The panel stays inactive while the component is added and set up, so enabling it at the
        // end is what starts the fade, with the test's settings already in place.
        panel->setActive(false);
        image = panel->addComponent<eng::Image>();
        eng::Object* row = eng::Object::create("Row", &panel->transform());
        text = eng::Object::create("Label", &row->transform())->addComponent<eng::Text>();
        auto* f = panel->addComponent<OruUIFadeOutNIn>();
        setup(*f);
        panel->setActive(true);
        return f;
    }
    // Counts in game time, which stands still at time scale 0, so a paused test has to tick a
    // fixed number of times instead. The 1e-6 keeps a sum of 0.02 steps that lands just under t
    // from costing one more tick.
    void runUntil(double t) {
        while (engine.time().time + 1e-6 < t) engine.tick(0.02);
    }
    float alpha() const {
        EXPECT_FLOAT_EQ(image->fadeAlpha(), text->fadeAlpha()) << "image and text fade together";
        return image->fadeAlpha();
    }

    eng::Image* image = nullptr;
    eng::Text* text = nullptr;
};

TEST_F(Fade, FadesInAfterItsDelay) {
    fade([](OruUIFadeOutNIn& f) {
        f.TimeDuration = 2;
        f.Delay = 1;
    });
    runUntil(0.04);
    EXPECT_NEAR(alpha(), 0.01f, 1e-4) << "transparent at once when enabled";
    runUntil(0.98);
    EXPECT_NEAR(alpha(), 0.01f, 1e-4) << "waiting out the delay";
    // The fade spans 1 s to 3 s, so 2.02 s is about half way; the wide bounds leave room for the
    // exact curve.
    runUntil(2.02);
    EXPECT_GT(alpha(), 0.3f);
    EXPECT_LT(alpha(), 0.7f);
    runUntil(3.1);
    EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(Fade, FadesOutFromWhereItIs) {
    fade([](OruUIFadeOutNIn& f) {
        f.fadeType = FadeType::FadeOut;
        f.TimeDuration = 1;
        f.SetAlphaToZeroOnEnable = false;
    });
    engine.tick(0.02);
    EXPECT_GT(alpha(), 0.9f) << "left opaque when enabled";
    runUntil(1.1);
    EXPECT_FLOAT_EQ(alpha(), 0);
}

TEST_F(Fade, InAndOutVanishesAsTheFadeInCompletes) {
    fade([](OruUIFadeOutNIn& f) { f.fadeType = FadeType::Fade0To1to0; });
    // Duration and delay keep their defaults here, and the readings fit a fade-in of about 4 s
    // with no delay.
    runUntil(2.02);
    EXPECT_GT(alpha(), 0.4f);
    EXPECT_LT(alpha(), 0.6f);
    runUntil(4.0);
    EXPECT_GT(alpha(), 0.99f) << "all but fully in";
    runUntil(4.08);
    EXPECT_NEAR(alpha(), 0.01f, 1e-4) << "gone at once, not faded";
}

TEST_F(Fade, TheDelayWaitsOnGameTimeButTheFadeDoesNot) {
    fade([](OruUIFadeOutNIn& f) {
        f.TimeDuration = 1;
        f.Delay = 0.5f;
    });
    eng::Time::setTimeScale(0);
    // These 100 ticks are 2 s of unscaled time, four times the delay, yet no game time passes.
    for (int i = 0; i < 100; ++i) engine.tick(0.02);
    EXPECT_NEAR(alpha(), 0.01f, 1e-4) << "the delay does not pass while the game is paused";
    eng::Time::setTimeScale(1);
    // Only about 0.06 s of the 1 s fade has run by now, hence the low bound.
    runUntil(0.56);
    EXPECT_LT(alpha(), 0.2f);
    eng::Time::setTimeScale(0);
    // 60 ticks of 0.02 s make 1.2 s of unscaled time, enough for the whole 1 s fade.
    for (int i = 0; i < 60; ++i) engine.tick(0.02);
    EXPECT_FLOAT_EQ(alpha(), 1) << "the fade itself runs while paused";
    eng::Time::setTimeScale(1);
}

TEST_F(FrameworkTest, BaseTweenObjectIdAndCopy) {
    game::BaseTweenObject a;
    a.Init();
    EXPECT_EQ(a.id, "tween0");
    // 125 ticks of 0.02 s bring the clock to 2.5, the number the next id ends in.
    for (int i = 0; i < 125; ++i) engine.tick(0.02);
    a.Init();
    EXPECT_EQ(a.id, "tween2.5");

    game::BaseTweenObject b;
    b.totalTime = 3;
    b.delay = 0.5f;
    b.ease = game::Ease::EaseOutBack;
    b.tweenType = game::TweenType::TweenAlpha;
    b.startTime = 9;
    b.ended = true;
    b.canStart = true;
    b.id = "other";
    // A fresh target makes the last four checks meaningful: its defaults must survive although the
    // source holds other values.
    game::BaseTweenObject c;
    c.CopyTween(b);
    EXPECT_EQ(c.totalTime, 3);
    EXPECT_EQ(c.delay, 0.5f);
    EXPECT_EQ(c.ease, game::Ease::EaseOutBack);
    EXPECT_EQ(c.tweenType, game::TweenType::TweenAlpha);
    EXPECT_EQ(c.startTime, 0) << "only the settings are copied";
    EXPECT_FALSE(c.ended);
    EXPECT_FALSE(c.canStart);
    EXPECT_EQ(c.id, "");
}

}  // namespace
}  // namespace tbtest
