// Buttons and sliders: the interactable flag, tints, clicks, and the slider's range.
#include <cmath>

#include "ui_fixture.h"

namespace tbtest {
namespace {

using eng::Selectable;

TEST_F(UiTest, ButtonThatIsNotInteractableIgnoresPresses) {
    eng::Object* root = canvas();
    eng::Button* b = button("Buy", root, {0.5f, 0.5f}, {200, 100});
    int clicks = 0;
    b->onClick().addListener([&] { ++clicks; });
    frame();
    auto tap = [&] {
        touchDown(0, {640, 360});
        frame();
        touchUp(0, {640, 360});
        frame();
    };
    tap();
    EXPECT_EQ(clicks, 1);

    b->setInteractable(false);
    tap();
    // Delivered straight to the button, as scripted presses do: still nothing.
    eng::PointerEventData e;
    b->onPointerDown(e);
    b->onPointerUp(e);
    b->onPointerClick(e);
    b->onSubmit();
    EXPECT_FALSE(b->click());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->currentState(), Selectable::State::Disabled);
    for (int i = 0; i < 10; ++i) frame();  // the tint fades in 0.1 s of unscaled time
    EXPECT_EQ(b->targetGraphic()->tint(), b->colors().disabledColor);

    // A canvas group above can take interaction away too.
    b->setInteractable(true);
    auto* group = root->addComponent<eng::CanvasGroup>();
    group->interactable = false;
    tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->currentState(), Selectable::State::Disabled);
    group->interactable = true;
    tap();
    EXPECT_EQ(clicks, 2);
    // A disabled button component does not click either.
    b->setEnabled(false);
    EXPECT_FALSE(b->click());
    b->setEnabled(true);
    EXPECT_TRUE(b->click());
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiTest, ButtonTintFollowsPressAndKeepsThePanelFade) {
    eng::Object* root = canvas();
    eng::Button* b = button("Play", root, {0.5f, 0.5f}, {200, 100});
    eng::Graphic* g = b->targetGraphic();
    ASSERT_EQ(g, b->getComponent<eng::Image>());
    g->crossFadeAlpha(0.3f, 0.f, true);  // the panel has been faded
    frame();
    touchDown(0, {640, 360});
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(g->tint(), b->colors().pressedColor);
    touchUp(0, {640, 360});
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(g->tint(), b->colors().normalColor);
    EXPECT_FLOAT_EQ(g->fadeAlpha(), 0.3f);
}

TEST_F(UiTest, SliderHoldsItsValueInRange) {
    eng::Object* root = canvas();
    auto* s = element("Slider", root)->addComponent<eng::Slider>();
    struct Case {
        float min, max;
        bool whole;
        float in, out;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},
        {0, 1, false, 1.5f, 1.f},
        {0, 1, false, -3.f, 0.f},
        {0, 10, true, 3.4f, 3.f},
        {0, 10, true, 3.5f, 4.f},
        {0, 10, true, 2.5f, 2.f},  // half to even
        {0, 10, true, 10.6f, 10.f},
        {-4, 4, true, -4.6f, -4.f},
        {0.2f, 3.8f, true, 3.9f, 3.f},
        // No whole number lies in the range: the value is only held to it.
        {0.2f, 0.8f, true, 0.7f, 0.7f},
        // A range given high to low (as a tuning slider for a negative value gets) holds alike.
        {2, -2, false, 5.f, 2.f},
        {2, -2, false, -5.f, -2.f},
        {2, -2, false, 0.5f, 0.5f},
        {0, 1, false, NAN, 0.f},
    };
    for (const Case& c : cases) {
        s->setValueWithoutNotify(0.123f);
        s->setMinValue(c.min);
        s->setMaxValue(c.max);
        s->setWholeNumbers(c.whole);
        s->setValue(c.in);
        EXPECT_FLOAT_EQ(s->value(), c.out)
            << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.in;
    }
    s->setMinValue(-2);
    s->setMaxValue(2);
    s->setWholeNumbers(false);
    s->setValue(1);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.75f);
    s->setMinValue(2);
    s->setMaxValue(-2);
    s->setValue(1);  // normalised along the range as given
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f);

    // Notifications only for changes, with the new value.
    std::vector<float> seen;
    s->addValueListener([&](float v) { seen.push_back(v); });
    s->setMinValue(0);
    s->setMaxValue(10);
    s->setWholeNumbers(true);
    seen.clear();
    s->setValue(7.2f);
    s->setValue(6.9f);  // rounds to 7: no change
    s->setValue(99);
    s->setValueWithoutNotify(3);
    s->setMaxValue(2);  // the value moves into the new range, and that is a change
    EXPECT_EQ(seen, (std::vector<float>{7.f, 10.f, 2.f}));
}

TEST_F(UiTest, SliderFollowsThePointerAndShowsItsValue) {
    eng::Object* root = canvas();
    eng::Object* so = element("Volume", root, {0.5f, 0.5f}, {400, 40});
    so->addComponent<eng::Image>();
    auto* s = so->addComponent<eng::Slider>();
    eng::Object* area = element("Fill Area", so, {}, {});
    eng::Object* fill = element("Fill", area, {}, {});
    fill->addComponent<eng::Image>()->setRaycastTarget(false);
    s->setFillRect(fill->getComponent<eng::RectTransform>());
    s->setMinValue(0);
    s->setMaxValue(10);
    s->setWholeNumbers(true);
    frame();
    // The slider spans x 440..840 on screen.
    touchDown(0, {440 + 400 * 0.33f, 360});
    frame();
    EXPECT_FLOAT_EQ(s->value(), 3.f);
    EXPECT_FLOAT_EQ(fill->getComponent<eng::RectTransform>()->anchorMax().x, 0.3f);
    EXPECT_TRUE(sameRect(screenRectOf(fill), {440, 340, 120, 40}));
    touchMove(0, {2000, 360});  // dragged past the end: held at the maximum
    frame();
    EXPECT_FLOAT_EQ(s->value(), 10.f);
    touchMove(0, {640, 900});
    frame();
    EXPECT_FLOAT_EQ(s->value(), 5.f);
    touchUp(0, {640, 900});
    frame();
    s->setDirection(eng::Slider::Direction::RightToLeft);
    touchDown(1, {440 + 400 * 0.9f, 360});
    frame();
    EXPECT_FLOAT_EQ(s->value(), 1.f);
    EXPECT_FLOAT_EQ(fill->getComponent<eng::RectTransform>()->anchorMin().x, 0.9f);
    touchUp(1, {0, 0});
    frame();
    s->setInteractable(false);
    touchDown(2, {440, 360});
    frame();
    EXPECT_FLOAT_EQ(s->value(), 1.f);
}

}  // namespace
}  // namespace tbtest
