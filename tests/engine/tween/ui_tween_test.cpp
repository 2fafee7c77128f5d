/*
 * Checks the tweens that drive UI properties: the fill and alpha of an image and the alpha of a
 * canvas group. Images are built under one shared canvas, and the engine is ticked in 0.05 s steps
 * between checks. The tests cover replacement within one property, independence between
 * properties, and values held to 0..1.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using eng::Ease;
using eng::Object;
using eng::Tween;

class UiTweenTest : public ::testing::Test {
  protected:
    UiTweenTest() { engine.addSystem(&tweens); }
    ~UiTweenTest() override { engine.removeSystem(&tweens); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(0.05);
    }
    eng::Image* makeImage(const char* name) {
        Object* o = Object::create(name, &canvas->transform());
        o->addComponent<eng::RectTransform>();
        return o->addComponent<eng::Image>();
    }

    eng::Engine engine;
    eng::TweenSystem tweens;
    // Members initialise in declaration order, so the canvas object is created once the engine
    // exists; the constructor body then registers the tween system.
    Object* canvas = [] {
        Object* c = Object::create("Canvas");
        c->addComponent<eng::Canvas>();
        return c;
    }();
};

TEST_F(UiTweenTest, FillAmountOfABarAndItsReplacement) {
    auto* speed = makeImage("SpeedBar");
    speed->setImageType(eng::ImageType::Filled);
    speed->setFillAmount(0.2f);
    int completed = 0;
    Tween::fillAmount(*speed, 0.8f, 0.3f).onComplete([&] { ++completed; });  // default OutQuad
    frames(3);  // half way in time: 75 % of the way
    // Three of six frames at OutQuad give 0.2 + 0.45 = 0.65.
    EXPECT_NEAR(*speed->fillAmount(), 0.2f + 0.6f * 0.75f, 1e-4f);
    frames(3);
    EXPECT_EQ(*speed->fillAmount(), 0.8f);
    EXPECT_EQ(completed, 1);
    // Browsing on: the next bike's value replaces a fill still under way.
    Tween::fillAmount(*speed, 0.1f, 0.3f);
    frames(1);
    // This starts from wherever the fill to 0.1 has got to and takes its place, so the bar settles
    // at 1.
    Tween::fillAmount(*speed, 1.f, 0.3f);
    frames(10);
    EXPECT_EQ(*speed->fillAmount(), 1.f);
}

TEST_F(UiTweenTest, FadesOfAGraphicAndACanvasGroup) {
    auto* img = makeImage("Notice");
    auto* group = canvas->addComponent<eng::CanvasGroup>();
    group->alpha = 0.f;
    Tween::fade(*img, 0.f, 0.5f).setEase(Ease::Linear);
    Tween::fade(*group, 2.f, 0.5f).setEase(Ease::Linear);  // held at 1
    // A fill on the same image is another property and leaves the fade running.
    Tween::fillAmount(*img, 0.5f, 0.5f);
    frames(5);
    EXPECT_NEAR(img->color().a, 0.5f, 1e-4f);
    // The target of 2 is cut to 1 before the motion starts: half way gives 0.5, where limiting
    // only the result would already give 1.
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_EQ(img->color().r, 1.f);  // only the alpha changes
    frames(5);
    EXPECT_EQ(img->color().a, 0.f);
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_EQ(*img->fillAmount(), 0.5f);
}

TEST_F(UiTweenTest, OvershootingCurvesStayWithinTheUnitRange) {
    auto* img = makeImage("Bar");
    img->setFillAmount(0.f);
    float highest = 0;
    Tween::fillAmount(*img, 1.f, 0.5f).setEase(Ease::OutBack);
    Tween::fade(*img, 1.f, 0.5f).setEase(Ease::OutElastic);
    for (int i = 0; i < 12; ++i) {
        frames(1);
        // Sampled after every frame because an overshoot is gone again by the end. At half time
        // OutBack gives about 1.088, which has to arrive as a fill of 1.
        highest = std::max({highest, *img->fillAmount(), img->color().a});
    }
    EXPECT_EQ(highest, 1.f);
}

}  // namespace
