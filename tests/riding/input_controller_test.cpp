// The input controller driven through the engine's input step: keys, the on-screen control
// buttons (through the framework's button events), swipes and double taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "framework/oru_button_events.h"
#include "framework/oru_events.h"
#include "riding/input_controller.h"

namespace game {

struct InputControllerProbe {
    static float lastThrowTime(const InputController& c) { return c.lastThrowTime; }
};

namespace {

using eng::InputEvent;
using K = InputEvent::Kind;

std::vector<std::string> gSwipes;
void heardUp(const Sender&, const EventArgs&) {
    gSwipes.push_back("Up");
}
void heardDown(const Sender&, const EventArgs&) {
    gSwipes.push_back("Down");
}
void heardLeft(const Sender&, const EventArgs&) {
    gSwipes.push_back("Left");
}
void heardRight(const Sender&, const EventArgs&) {
    gSwipes.push_back("Right");
}

class InputControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        OruEvents::Reset();
        // 1500 pixels wide: a swipe must be longer than 1500 / 15 = 100 pixels.
        eng::Screen::setSize(1500, 900);
        gSwipes.clear();
        OruEvents::OnSwipeUp.Subscribe(&heardUp);
        OruEvents::OnSwipeDown.Subscribe(&heardDown);
        OruEvents::OnSwipeLeft.Subscribe(&heardLeft);
        OruEvents::OnSwipeRight.Subscribe(&heardRight);
        in = eng::Object::create("InputController")->addComponent<InputController>();
        frame();  // first frame: the controller starts
    }
    void TearDown() override {
        engine.destroyAll();
        OruEvents::Reset();
        eng::Log::setEcho(true);
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60);
    }
    void key(K kind, const std::string& name) {
        InputEvent e;
        e.kind = kind;
        e.key = name;
        eng::Input::queue(e);
    }
    void pointer(K kind, eng::Vec2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        eng::Input::queue(e);
    }
    // Press at `from`, then move by `by` in the next frame.
    void stroke(eng::Vec2 from, eng::Vec2 by) {
        pointer(K::PointerDown, from);
        frame();
        pointer(K::PointerMove, from + by);
        frame();
    }
    void click(eng::Vec2 down, eng::Vec2 up) {
        pointer(K::PointerDown, down);
        frame();
        pointer(K::PointerUp, up);
        frame();
    }

    eng::Engine engine;
    eng::InputSystem input;
    InputController* in = nullptr;
};

struct KeyCase {
    const char* key;
    float vertical, horizontal;
};

// Each key moves only its own axis, shows one frame after the press and goes back to 0 one
// frame after the release.
TEST_F(InputControllerTest, KeysPublishOneFrameLateOnTheirOwnAxis) {
    const KeyCase cases[] = {{"Up", 1, 0},    {"W", 1, 0}, {"Down", -1, 0}, {"S", -1, 0},
                             {"Right", 0, 1}, {"D", 0, 1}, {"Left", 0, -1}, {"A", 0, -1}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        key(K::KeyDown, c.key);
        frame();
        EXPECT_EQ(in->VerticalAxis, 0);
        EXPECT_EQ(in->horizontalAxis, 0);
        frame();
        EXPECT_EQ(in->VerticalAxis, c.vertical);
        EXPECT_EQ(in->horizontalAxis, c.horizontal);
        frame(5);  // held: stays
        EXPECT_EQ(in->VerticalAxis, c.vertical);
        EXPECT_EQ(in->horizontalAxis, c.horizontal);
        key(K::KeyUp, c.key);
        frame();
        EXPECT_EQ(in->VerticalAxis, c.vertical);
        EXPECT_EQ(in->horizontalAxis, c.horizontal);
        frame();
        EXPECT_EQ(in->VerticalAxis, 0);
        EXPECT_EQ(in->horizontalAxis, 0);
    }
}

TEST_F(InputControllerTest, ReleasingEitherLeanKeyZeroesTheLeanWhileTheOtherIsHeld) {
    key(K::KeyDown, "Left");
    frame();
    key(K::KeyDown, "D");
    frame(2);
    EXPECT_EQ(in->horizontalAxis, 1);  // the later press wins
    key(K::KeyUp, "Left");             // D is still held
    frame(2);
    EXPECT_TRUE(eng::Input::getKey("D"));
    EXPECT_EQ(in->horizontalAxis, 0);
    frame(10);
    EXPECT_EQ(in->horizontalAxis, 0);  // a held key does not press again
}

TEST_F(InputControllerTest, PressAndReleaseOfOneAxisInTheSameFrameLeaveZero) {
    key(K::KeyDown, "Down");
    frame(2);
    ASSERT_EQ(in->VerticalAxis, -1);
    key(K::KeyDown, "Up");
    key(K::KeyUp, "Up");
    frame(2);
    EXPECT_EQ(in->VerticalAxis, 0);
    EXPECT_EQ(in->horizontalAxis, 0);
}

struct ButtonCase {
    const char* button;
    float vertical, horizontal;
};

// The control panel's buttons reach the controller through the framework's button events.
TEST_F(InputControllerTest, ControlButtonsHoldUntilReleased) {
    auto* buttons = eng::Object::create("Controls")->addComponent<InputControllerButtons>();
    ASSERT_NE(buttons, nullptr);
    frame();
    const ButtonCase cases[] = {{"Accelerate", 1, 0},
                                {"Brake", -1, 0},
                                {"LeanForward", 0, 1},
                                {"LeanBack", 0, -1},
                                {"Pause", 0, 0}};
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.button);
        OruButtonEvents::buttonDown.Raise(std::string(c.button));
        EXPECT_EQ(in->VerticalAxis, 0);  // published by the next update
        frame();
        EXPECT_EQ(in->VerticalAxis, c.vertical);
        EXPECT_EQ(in->horizontalAxis, c.horizontal);
        OruButtonEvents::buttonUp.Raise(std::string(c.button));
        frame();
        EXPECT_EQ(in->VerticalAxis, 0);
        EXPECT_EQ(in->horizontalAxis, 0);
    }
    // Throttle and lean are separate: releasing the lean keeps the throttle.
    OruButtonEvents::buttonDown.Raise(std::string("Accelerate"));
    OruButtonEvents::buttonDown.Raise(std::string("LeanBack"));
    OruButtonEvents::buttonUp.Raise(std::string("LeanBack"));
    frame();
    EXPECT_EQ(in->VerticalAxis, 1);
    EXPECT_EQ(in->horizontalAxis, 0);

    // Named buttons: a press sets the flag; only "Jump" and "Down" are cleared on release.
    OruButtonEvents::buttonDown.Raise(std::string("Jump"));
    OruButtonEvents::buttonDown.Raise(std::string("Left"));
    EXPECT_TRUE(in->isJump);
    EXPECT_TRUE(in->isLeft);
    OruButtonEvents::buttonUp.Raise(std::string("Jump"));
    OruButtonEvents::buttonUp.Raise(std::string("Left"));
    EXPECT_FALSE(in->isJump);
    EXPECT_TRUE(in->isLeft);

    // A disabled binding hears nothing.
    buttons->setEnabled(false);
    OruButtonEvents::buttonDown.Raise(std::string("Brake"));
    frame();
    EXPECT_EQ(in->VerticalAxis, 1);
}

TEST_F(InputControllerTest, SpaceBarHoldsJump) {
    key(K::KeyDown, "Space");
    frame();
    EXPECT_TRUE(in->isJump);
    frame(3);
    EXPECT_TRUE(in->isJump);
    key(K::KeyUp, "Space");
    frame();
    EXPECT_FALSE(in->isJump);
}

struct SwipeCase {
    const char* what;
    eng::Vec2 by;
    const char* event;  // "" for none
};

TEST_F(InputControllerTest, SwipesByDirectionAndLength) {
    const SwipeCase cases[] = {
        {"right", {150, 20}, "Right"},
        {"left", {-150, -20}, "Left"},
        {"up", {20, 150}, "Up"},
        {"down", {-20, -150}, "Down"},
        {"straight up (infinite angle)", {0, 150}, "Up"},
        {"straight down", {0, -150}, "Down"},
        {"exactly the threshold", {100, 0}, ""},
        {"just over the threshold", {100.5f, 0}, "Right"},
        {"45 degrees up-right", {120, 120}, ""},
        {"45 degrees down-left", {-120, -120}, ""},
        {"45 degrees up-left", {-120, 120}, ""},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.what);
        gSwipes.clear();
        in->swipeUp = in->swipeDown = in->swipeLeft = in->swipeRight = false;
        stroke({700, 400}, c.by);
        std::string e = c.event;
        if (e.empty()) {
            EXPECT_TRUE(gSwipes.empty());
        } else {
            ASSERT_EQ(gSwipes.size(), 1u);
            EXPECT_EQ(gSwipes[0], e);
            EXPECT_EQ(in->swipeUp, e == "Up");
            EXPECT_EQ(in->swipeDown, e == "Down");
            EXPECT_EQ(in->swipeLeft, e == "Left");
            EXPECT_EQ(in->swipeRight, e == "Right");
        }
        // Recognised: -1 until the release; too short: still tracking; 45 degrees: dropped.
        EXPECT_EQ(in->toucheCount, e.empty() ? (c.by.x == 100 ? 1 : 0) : -1);
        pointer(K::PointerUp, eng::Vec2{700, 400} + c.by);
        frame();
        EXPECT_EQ(in->toucheCount, 0);
    }
}

TEST_F(InputControllerTest, UpwardSwipeSetsJump) {
    stroke({700, 400}, {0, 300});
    EXPECT_TRUE(in->isJump);
    EXPECT_EQ(in->VerticalAxis, 0);  // swipes steer nothing
    EXPECT_EQ(in->horizontalAxis, 0);
}

TEST_F(InputControllerTest, ShortDragIsNoSwipeHoweverLongItIsHeld) {
    pointer(K::PointerDown, {700, 400});
    frame();
    pointer(K::PointerMove, {790, 400});
    frame(300);
    EXPECT_TRUE(gSwipes.empty());
    EXPECT_EQ(in->toucheCount, 1);
    // Lengthening the same press past the threshold still counts.
    pointer(K::PointerMove, {810, 400});
    frame();
    EXPECT_EQ(gSwipes, std::vector<std::string>{"Right"});
}

TEST_F(InputControllerTest, OneSwipePerPress) {
    stroke({700, 400}, {150, 0});
    pointer(K::PointerMove, {850, 900});  // keeps moving, now upwards
    frame();
    pointer(K::PointerMove, {300, 900});
    frame();
    EXPECT_EQ(gSwipes, std::vector<std::string>{"Right"});
    pointer(K::PointerUp, {300, 900});
    frame();
    stroke({700, 400}, {0, -200});  // a new press may swipe again
    EXPECT_EQ(gSwipes, (std::vector<std::string>{"Right", "Down"}));
}

TEST_F(InputControllerTest, FortyFiveDegreeStrokeEndsTrackingForThatPress) {
    stroke({700, 400}, {150, 150});
    EXPECT_EQ(in->toucheCount, 0);
    pointer(K::PointerMove, {1100, 420});  // now clearly rightwards from the press
    frame(3);
    EXPECT_TRUE(gSwipes.empty());
}

struct TapCase {
    const char* what;
    float releaseOffset;
    bool doubleTap;
};

// A click released within 10 pixels of its press is a tap. A tap is consumed at once unless it
// comes within 0.3 s of the last consumed one: so doubleTap shows a quick second tap.
TEST_F(InputControllerTest, DoubleTapWithinTenPixels) {
    const TapCase cases[] = {{"same place", 0, true},
                             {"9.9 pixels away", 9.9f, true},
                             {"10 pixels away", 10, false},
                             {"a drag", 60, false}};
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.what);
        frame(30);  // well past the last consumed tap
        click({400, 300}, {400, 300});
        EXPECT_FALSE(in->doubleTap);  // a lone tap is consumed at once
        const float consumedAt = InputControllerProbe::lastThrowTime(*in);
        EXPECT_GT(consumedAt, 0.f);
        click({400, 300}, {400 + c.releaseOffset, 300});  // within 0.3 s of the first
        EXPECT_EQ(in->doubleTap, c.doubleTap);
        frame(20);  // 0.33 s later the flag is consumed
        EXPECT_FALSE(in->doubleTap);
    }
}

TEST_F(InputControllerTest, SecondTouchTapSetsDoubleTap) {
    frame(30);
    InputEvent e;
    e.id = 3;
    e.position = {200, 200};
    e.kind = K::TouchDown;
    eng::Input::queue(e);
    frame();
    e.kind = K::TouchUp;
    eng::Input::queue(e);
    frame();
    ASSERT_FALSE(in->doubleTap);
    e.kind = K::TouchDown;  // a second tap on the same spot: tap count 2
    e.position = {215, 200};
    eng::Input::queue(e);
    frame();
    ASSERT_EQ(eng::Input::getTouch(0).tapCount, 2);
    EXPECT_TRUE(in->doubleTap);
}

TEST_F(InputControllerTest, StaticIsTheControllerThatStartedLast) {
    EXPECT_EQ(InputController::Static.get(), in);
    auto* second = eng::Object::create("Second")->addComponent<InputController>();
    frame();
    EXPECT_EQ(InputController::Static.get(), second);
    eng::Object::destroy(&second->gameObject());
    frame();
    EXPECT_EQ(InputController::Static.get(), nullptr);  // never dangles
}

}  // namespace
}  // namespace game
