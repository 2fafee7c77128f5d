// Canvas scaling to screens of any size and aspect, and the layout of anchored elements.
#include <cmath>

#include "engine/ui/fit_height_to_children.h"
#include "ui_fixture.h"

namespace tbtest {
namespace {

using eng::CanvasScaler;
using eng::ScreenRect;
using eng::Vec2;

TEST_F(UiTest, ScalerFactorsForLandscapePortraitAndWideScreens) {
    struct Case {
        int w, h;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float scale;
    };
    using M = CanvasScaler::ScreenMatchMode;
    const Case cases[] = {
        {1280, 720, M::MatchWidthOrHeight, 0.5f, 1.f},
        {1920, 1080, M::MatchWidthOrHeight, 0.f, 1.5f},
        // Portrait: width and height factors 0.5625 and 1.778 blend to 1 halfway on a log scale.
        {720, 1280, M::MatchWidthOrHeight, 0.f, 0.5625f},
        {720, 1280, M::MatchWidthOrHeight, 1.f, 1280.f / 720.f},
        {720, 1280, M::MatchWidthOrHeight, 0.5f, 1.f},
        {720, 1280, M::Expand, 0.f, 0.5625f},
        {720, 1280, M::Shrink, 0.f, 1280.f / 720.f},
        // 21:9: factors 2 and 1.5.
        {2560, 1080, M::MatchWidthOrHeight, 0.f, 2.f},
        {2560, 1080, M::MatchWidthOrHeight, 1.f, 1.5f},
        {2560, 1080, M::MatchWidthOrHeight, 0.5f, std::sqrt(3.f)},
        // A match outside 0..1 is held to it.
        {2560, 1080, M::MatchWidthOrHeight, 7.f, 1.5f},
    };
    CanvasScaler s;
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {1280, 720};
    for (const Case& c : cases) {
        s.screenMatchMode = c.mode;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.computeScale(float(c.w), float(c.h)), c.scale, 1e-4f)
            << c.w << "x" << c.h << " mode " << int(c.mode) << " match " << c.match;
    }
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2.f;
    EXPECT_FLOAT_EQ(s.computeScale(333, 777), 2.f);
}

// A 1280x720 reference layout on three screens: a corner button keeps its margin in canvas
// units, a stretched panel covers the screen, a centred box stays centred.
TEST_F(UiTest, AnchoredElementsFollowTheScreen) {
    eng::Object* root = canvas("Canvas", {1280, 720}, 0.5f);
    eng::Object* corner = element("Pause", root, {1, 1}, {200, 100});
    corner->getComponent<eng::RectTransform>()->setPivot({1, 1});
    corner->getComponent<eng::RectTransform>()->setAnchoredPosition({-20, -20});
    eng::Object* panel = element("Panel", root, {}, {});
    eng::Object* box = element("Box", root, {0.5f, 0.5f}, {400, 300}, {0, 50});

    struct Screen {
        int w, h;
    };
    for (Screen sc : {Screen{1280, 720}, Screen{720, 1280}, Screen{2560, 1080}}) {
        setScreen(sc.w, sc.h);
        frame();
        float s = root->getComponent<eng::Canvas>()->scaleFactor();
        float W = float(sc.w), H = float(sc.h);
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h) + " scale " +
                     std::to_string(s));
        EXPECT_TRUE(sameRect(screenRectOf(corner), {W - 220 * s, H - 120 * s, 200 * s, 100 * s}));
        EXPECT_TRUE(sameRect(screenRectOf(panel), {0, 0, W, H}));
        EXPECT_TRUE(sameRect(screenRectOf(box),
                             {W / 2 - 200 * s, H / 2 + 50 * s - 150 * s, 400 * s, 300 * s}));
        // World positions of elements are screen pixels (the pivot's place).
        eng::Vec3 p = corner->transform().position();
        EXPECT_NEAR(p.x, W - 20 * s, 0.01f);
        EXPECT_NEAR(p.y, H - 20 * s, 0.01f);
        // The rectangle in canvas units does not change with the screen.
        ScreenRect r = corner->getComponent<eng::RectTransform>()->rect();
        EXPECT_TRUE(sameRect(r, {-200, -100, 200, 100}));
    }
    EXPECT_NEAR(root->getComponent<eng::Canvas>()->scaleFactor(), std::sqrt(3.f), 1e-4f);
}

TEST_F(UiTest, ChildrenFollowMovedScaledAndTurnedParents) {
    eng::Object* root = canvas();
    eng::Object* panel = element("Panel", root, {0.5f, 0.5f}, {400, 200});
    eng::Object* child = element("Child", panel, {0, 0}, {100, 50});
    child->getComponent<eng::RectTransform>()->setPivot({0, 0});
    frame();
    EXPECT_TRUE(sameRect(screenRectOf(child), {440, 260, 100, 50}));

    // A tween moves the panel's local position; the layout keeps it and the child follows.
    panel->transform().setLocalPosition({0, -1200, 0});
    frame();
    EXPECT_TRUE(sameRect(screenRectOf(child), {440, -940, 100, 50}));
    EXPECT_EQ(panel->getComponent<eng::RectTransform>()->anchoredPosition(), Vec2(0, -1200));
    panel->transform().setLocalPosition({0, 0, 0});
    panel->transform().setLocalScale({2, 2, 1});
    frame();
    EXPECT_TRUE(sameRect(screenRectOf(child), {240, 160, 200, 100}));
    panel->transform().setLocalScale({1, 1, 1});
    panel->transform().setLocalEulerAngles({0, 0, 90});
    frame();
    // Turned a quarter about the panel's centre (640, 360): the child's corner (-200, -100)
    // goes to (100, -200) from the centre.
    EXPECT_TRUE(sameRect(screenRectOf(child), {690, 160, 50, 100}));
    EXPECT_TRUE(child->getComponent<eng::RectTransform>()->containsScreenPoint({700, 200}));
    EXPECT_FALSE(child->getComponent<eng::RectTransform>()->containsScreenPoint({460, 280}));
}

TEST_F(UiTest, WorldPositionSetInPixelsBecomesTheAnchoredPosition) {
    // The on-screen stick places its knob under the pointer by world position, in pixels.
    eng::Object* root = canvas("Canvas", {640, 360}, 0.f);  // two pixels per unit at 1280x720
    eng::Object* knob = element("Knob", root, {0, 0}, {80, 80}, {100, 100});
    frame();
    EXPECT_NEAR(knob->transform().position().x, 200.f, 1e-3f);
    knob->transform().setPosition({300, 260, 0});
    frame();
    Vec2 ap = knob->getComponent<eng::RectTransform>()->anchoredPosition();
    EXPECT_NEAR(ap.x, 150.f, 1e-3f);
    EXPECT_NEAR(ap.y, 130.f, 1e-3f);
    EXPECT_TRUE(sameRect(screenRectOf(knob), {220, 180, 160, 160}));
}

TEST_F(UiTest, WindowResizeRelaysOutEveryFrame) {
    eng::Object* root = canvas("Canvas", {1280, 720}, 1.f);
    eng::Object* bar = element("Bar", root, {0.5f, 0.f}, {1280, 80});
    bar->getComponent<eng::RectTransform>()->setAnchorMin({0, 0});
    bar->getComponent<eng::RectTransform>()->setAnchorMax({1, 0});
    bar->getComponent<eng::RectTransform>()->setSizeDelta({0, 80});
    bar->getComponent<eng::RectTransform>()->setPivot({0.5f, 0});
    frame();
    EXPECT_TRUE(sameRect(screenRectOf(bar), {0, 0, 1280, 80}));
    setScreen(640, 720);  // half as wide, same height: matching height keeps the scale at 1
    frame();
    EXPECT_TRUE(sameRect(screenRectOf(bar), {0, 0, 640, 80}));
    EXPECT_FLOAT_EQ(root->transform().position().x, 320.f);
}

// A card that hangs from its top edge fits the rows anchored at its top; a row switched off
// shrinks it, rows anchored elsewhere do not count, and the rows stay where they were.
TEST_F(UiTest, CardFitsTheRowsItShows) {
    setScreen(1280, 720);
    eng::Object* root = canvas();
    eng::Object* card = element("Card", root, {0.5f, 0.5f}, {560, 100}, {0, 300});
    card->getComponent<eng::RectTransform>()->setPivot({0.5f, 1.f});
    auto* fit = card->addComponent<eng::FitHeightToChildren>();
    fit->padding = 40;
    eng::Object* first = element("First", card, {0.5f, 1.f}, {420, 80}, {0, -100});
    eng::Object* skip = element("Skip", card, {0.5f, 1.f}, {420, 80}, {0, -200});
    element("Footer", card, {0.5f, 0.f}, {420, 30}, {0, 10});  // on the bottom edge: not a row
    for (eng::Object* row : {first, skip})
        row->getComponent<eng::RectTransform>()->setPivot({0.5f, 0.5f});
    frame();
    auto height = [&] { return card->getComponent<eng::RectTransform>()->sizeDelta().y; };
    EXPECT_FLOAT_EQ(height(), 240.f + 40.f);
    const float firstY = first->transform().position().y;

    skip->setActive(false);
    frame();
    EXPECT_FLOAT_EQ(height(), 140.f + 40.f);
    EXPECT_FLOAT_EQ(first->transform().position().y, firstY) << "rows keep their place";

    first->setActive(false);
    frame();
    EXPECT_FLOAT_EQ(height(), 180.f) << "with no row shown the card keeps its last height";
}

}  // namespace
}  // namespace tbtest
