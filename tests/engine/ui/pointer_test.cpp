// Hit-testing in drawing order and the pointer events that reach elements, with several
// pointers at once.
#include "ui_fixture.h"

namespace tbtest {
namespace {

using eng::Vec2;

PointerProbe* probeOn(eng::Object* o) {
    return o->addComponent<PointerProbe>();
}

TEST_F(UiTest, TopmostRaycastTargetTakesThePointer) {
    eng::Object* root = canvas();
    // Back and Front overlap in the middle; Front is drawn later, so it is on top.
    eng::Image* back = image("Back", root, {0.5f, 0.5f}, {400, 400});
    eng::Image* front = image("Front", root, {0.5f, 0.5f}, {200, 200});
    eng::Image* decoration = image("Decoration", root, {0.5f, 0.5f}, {100, 100});
    decoration->setRaycastTarget(false);  // drawn on top, but lets the pointer through
    eng::Image* hidden = image("Hidden", root, {0.5f, 0.5f}, {300, 300});
    hidden->gameObject().setActive(false);
    PointerProbe* backProbe = probeOn(&back->gameObject());
    PointerProbe* frontProbe = probeOn(&front->gameObject());
    frame();

    auto& ev = ui.events();
    EXPECT_EQ(ev.raycast({640, 360}), front);       // under the decoration and the hidden one
    EXPECT_EQ(ev.raycast({640 + 150, 360}), back);  // only the back one reaches here
    EXPECT_EQ(ev.raycast({10, 10}), nullptr);

    // A press in the middle reaches Front only; a press at the edge reaches Back only.
    mouseDown({640, 360});
    mouseUp({640, 360});
    frame();
    touchDown(0, {790, 360});
    touchUp(0, {790, 360});
    frame();
    EXPECT_EQ(frontProbe->log,
              (std::vector<std::string>{"enter -1", "down -1", "up -1", "click -1", "exit -1"}));
    EXPECT_EQ(backProbe->log,
              (std::vector<std::string>{"enter 0", "down 0", "up 0", "click 0", "exit 0"}));

    // Reordering the siblings puts Back on top; switching Front's graphic off drops it.
    back->transform().setAsLastSibling();
    frame();
    EXPECT_EQ(ev.raycast({640, 360}), back);
    back->transform().setAsFirstSibling();
    front->setEnabled(false);
    frame();
    EXPECT_EQ(ev.raycast({640, 360}), back);
}

// A resting window holds the layout: pointers go to the targets laid out last, until the
// layout runs again and finds what moved meanwhile.
TEST_F(UiTest, HeldLayoutKeepsTheLastTargetsUntilReleased) {
    eng::Object* root = canvas();
    eng::Image* panel = image("Panel", root, {0.5f, 0.5f}, {200, 200});
    frame();
    auto& ev = ui.events();
    ASSERT_EQ(ev.raycast({640, 360}), panel);
    ui.holdLayout(true);
    panel->rectTransform()->setAnchoredPosition({400, 0});
    frame();
    EXPECT_EQ(ev.raycast({640, 360}), panel) << "held: where it was laid out";
    ui.holdLayout(false);
    frame();
    EXPECT_EQ(ev.raycast({640, 360}), nullptr);
    EXPECT_EQ(ev.raycast({1040, 360}), panel);
}

TEST_F(UiTest, EventsGoToTheNearestHandlerAboveTheGraphicHit) {
    eng::Object* root = canvas();
    eng::Object* buttonObj = element("Play", root, {0.5f, 0.5f}, {300, 100});
    PointerProbe* probe = probeOn(buttonObj);
    eng::Object* label = element("Label", buttonObj, {}, {});
    auto* text = label->addComponent<eng::Text>();
    text->setText("Play");
    // A panel drawn on top with no handler still blocks what is below it.
    eng::Image* cover = image("Cover", root, {0, 0}, {100, 100}, {50, 50});
    frame();
    EXPECT_EQ(ui.events().handlerAt({640, 360}), buttonObj);  // the label's parent
    EXPECT_EQ(ui.events().handlerAt({50, 50}), nullptr);
    EXPECT_TRUE(ui.events().raycast({50, 50}) == cover);

    touchDown(3, {600, 350});
    frame();
    EXPECT_EQ(probe->log, (std::vector<std::string>{"enter 3", "down 3"}));
    // Sliding off: exit and, on release elsewhere, a release but no click.
    touchMove(3, {10, 700});
    frame();
    touchUp(3, {10, 700});
    frame();
    EXPECT_EQ(probe->log,
              (std::vector<std::string>{"enter 3", "down 3", "exit 3", "drag 3", "up 3"}));
    EXPECT_TRUE(ui.events().selected() == buttonObj);
    key("Return", true);
    frame();
    EXPECT_EQ(probe->count("submit"), 1);
}

TEST_F(UiTest, CanvasGroupsStopRaycastsAndLaterCanvasesDrawOnTop) {
    eng::Object* low = canvas("Low");
    eng::Object* high = canvas("High");
    high->getComponent<eng::Canvas>()->setSortingOrder(5);
    low->getComponent<eng::Canvas>()->setSortingOrder(1);
    eng::Image* a = image("A", low, {0.5f, 0.5f}, {200, 200});
    eng::Image* b = image("B", high, {0.5f, 0.5f}, {200, 200});
    frame();
    EXPECT_EQ(ui.events().raycast({640, 360}), b);
    auto* group = high->addComponent<eng::CanvasGroup>();
    group->blocksRaycasts = false;
    frame();
    EXPECT_EQ(ui.events().raycast({640, 360}), a);
    group->blocksRaycasts = true;
    high->getComponent<eng::Canvas>()->setSortingOrder(0);
    frame();
    EXPECT_EQ(ui.events().raycast({640, 360}), a);
}

// One thumb holds the throttle while the other presses lean: each pointer is its own.
TEST_F(UiTest, TwoTouchesHoldTwoButtonsAtOnce) {
    eng::Object* root = canvas("Canvas", {1280, 720}, 0.5f);
    eng::Button* gas = button("Gas", root, {1, 0}, {200, 200}, {-150, 150});
    eng::Button* lean = button("LeanBack", root, {0, 0}, {200, 200}, {150, 150});
    PointerProbe* gasProbe = probeOn(&gas->gameObject());
    PointerProbe* leanProbe = probeOn(&lean->gameObject());
    int gasClicks = 0, leanClicks = 0;
    gas->onClick().addListener([&] { ++gasClicks; });
    lean->onClick().addListener([&] { ++leanClicks; });
    frame();

    touchDown(0, {1130, 150});
    frame();
    touchDown(1, {150, 150});
    frame();
    EXPECT_TRUE(gas->isPressed());
    EXPECT_TRUE(lean->isPressed());
    EXPECT_EQ(gas->currentState(), eng::Selectable::State::Pressed);
    // The lean thumb lets go and presses again while the throttle stays held.
    touchUp(1, {150, 150});
    frame();
    touchDown(1, {160, 140});
    frame();
    EXPECT_TRUE(gas->isPressed());
    EXPECT_EQ(leanClicks, 1);
    EXPECT_EQ(gasClicks, 0);
    touchUp(0, {1130, 150});
    touchUp(1, {160, 140});
    frame();
    EXPECT_EQ(gasClicks, 1);
    EXPECT_EQ(leanClicks, 2);
    EXPECT_FALSE(gas->isPressed());
    EXPECT_EQ(gasProbe->log,
              (std::vector<std::string>{"enter 0", "down 0", "up 0", "click 0", "exit 0"}));
    EXPECT_EQ(leanProbe->count("down 1"), 2);
    EXPECT_EQ(leanProbe->count("click 1"), 2);
    EXPECT_EQ(leanProbe->count("down 0"), 0);
    // And the mouse at the same time as a touch.
    touchDown(4, {1130, 150});
    mouseDown({150, 150});
    frame();
    EXPECT_TRUE(gas->isPressed());
    EXPECT_TRUE(lean->isPressed());
}

TEST_F(UiTest, DragFollowsThePointerThatPressed) {
    eng::Object* root = canvas();
    eng::Object* knob = element("Knob", root, {0.5f, 0.5f}, {100, 100});
    knob->addComponent<eng::Image>();
    PointerProbe* probe = probeOn(knob);
    frame();
    touchDown(2, {640, 360});
    frame();
    touchMove(2, {900, 360});  // far outside the knob: it still gets the drag
    frame();
    touchMove(7, {640, 360});  // a move of a finger that never pressed goes nowhere
    frame();
    touchUp(2, {900, 360});
    frame();
    EXPECT_EQ(probe->log,
              (std::vector<std::string>{"enter 2", "down 2", "exit 2", "drag 2", "up 2"}));
}

TEST_F(UiTest, ElementsSwitchedOffOrDestroyedMidPressGetNothingMore) {
    eng::Object* root = canvas();
    eng::Button* b = button("Close", root, {0.5f, 0.5f}, {200, 100});
    PointerProbe* probe = probeOn(&b->gameObject());
    b->onClick().addListener([&] { b->gameObject().setActive(false); });
    frame();
    mouseDown({640, 360});
    frame();
    mouseUp({640, 360});
    frame();
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_EQ(probe->count("click"), 1);
    // Pressed, then destroyed before the release.
    eng::Button* c = button("Other", root, {0.5f, 0.5f}, {200, 100});
    frame();
    mouseDown({640, 360});
    frame();
    eng::Object::destroy(&c->gameObject());
    frame();
    mouseUp({640, 360});
    frame();  // the release finds nothing to send to, and nothing breaks
    EXPECT_EQ(ui.events().handlerAt({640, 360}), nullptr);
}

TEST_F(UiTest, HoveringMouseHighlightsInWindowedRuns) {
    eng::Object* root = canvas();
    eng::Button* b = button("Play", root, {0.5f, 0.5f}, {200, 100});
    PointerProbe* probe = probeOn(&b->gameObject());
    frame();
    ui.events().setMousePosition({640, 360});
    frame();
    EXPECT_TRUE(probe->log.empty());  // headless runs: no hover without a press
    ui.events().setHoverTracking(true);
    frame();
    EXPECT_EQ(b->currentState(), eng::Selectable::State::Highlighted);
    mouseDown({640, 360});
    mouseUp({640, 360});
    frame();
    frame();
    ui.events().setMousePosition({10, 10});
    frame();
    EXPECT_EQ(probe->log,
              (std::vector<std::string>{"enter -1", "down -1", "up -1", "click -1", "exit -1"}));
    EXPECT_EQ(b->currentState(), eng::Selectable::State::Normal);
}

}  // namespace
}  // namespace tbtest
