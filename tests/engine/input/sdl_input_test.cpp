// Window events into the input layer: finger ids, the primary pointer, taps, key names, the
// back key, the accelerometer, and releasing everything when the window loses focus.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

namespace {

using eng::Input;
using eng::WindowEvent;
using eng::WindowEventType;

// Feeds hand-made window events to the input layer and checks what the game then reads from the
// static Input functions. A test builds events with the small helpers and passes them to step,
// which queues them and runs one engine frame; presses and releases are visible as edges for that
// frame, while held state carries on. The same path serves keys, fingers, mouse, accelerometer and
// controllers, and the last test covers edges that arrive while the engine is suspended.
class SdlInputTest : public ::testing::Test {
  protected:
    // The echo switch is global to the process, so TearDown turns it back on for the tests that
    // follow.
    void SetUp() override { eng::Log::setEcho(false); }
    void TearDown() override { eng::Log::setEcho(true); }
    // Also builds controller events, whose button or axis name travels in the same field.
    static WindowEvent key(WindowEventType t, const std::string& name) {
        WindowEvent e;
        e.type = t;
        e.key = name;
        return e;
    }
    // The id is 64 bits wide because a window system's finger ids need not fit in 32, as the first
    // test shows.
    static WindowEvent touch(WindowEventType t, int64_t id, float x, float y) {
        WindowEvent e;
        e.type = t;
        e.touchId = id;
        e.x = x;
        e.y = y;
        return e;
    }
    static WindowEvent mouse(WindowEventType t, int button, float x, float y) {
        WindowEvent e;
        e.type = t;
        e.button = button;
        e.x = x;
        e.y = y;
        return e;
    }
    // Feeding comes before the tick because events take effect in the frame's input step. An empty
    // list just runs a frame, which lets the previous edges expire.
    void step(std::vector<WindowEvent> events, double dt = 1.0 / 60) {
        live.feed(events);
        engine.tick(dt);
    }
    // Fingers have ids from 0 up and the mouse has -1. Gives null when no such pointer is present,
    // so tests assert on it before reading through it.
    static const eng::PointerState* pointer(int id) {
        for (auto& p : Input::pointers())
            if (p.id == id) return &p;
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the engine exists before the
    // input objects and outlives them.
    eng::Engine engine;
    eng::InputSystem input;
    eng::SdlInput live;
};

TEST_F(SdlInputTest, FingersGetSmallIdsAndTheFirstDrivesThePointer) {
    // The first id does not fit in 32 bits, so it would be changed by any narrowing on the way to
    // the small finger id.
    const int64_t a = 0x7fff00001234, b = 99;
    step({touch(WindowEventType::TouchDown, a, 100, 50)});
    step({touch(WindowEventType::TouchDown, b, 900, 60)});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), eng::Vec2(100, 50));
    // The second finger moving leaves the primary pointer alone.
    step({touch(WindowEventType::TouchMove, b, 950, 70)});
    EXPECT_EQ(Input::mousePosition(), eng::Vec2(100, 50));
    ASSERT_NE(pointer(1), nullptr);
    EXPECT_EQ(pointer(1)->position, eng::Vec2(950, 70));
    // The first lifts; a new finger takes the free id 0 while the other keeps 1.
    step({touch(WindowEventType::TouchUp, a, 100, 50)});
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    step({touch(WindowEventType::TouchDown, 5, 300, 300)});
    EXPECT_NE(pointer(0), nullptr);
    EXPECT_NE(pointer(1), nullptr);
    EXPECT_EQ(live.touchesDown(), 2);
    // Moves and lifts of fingers never seen are dropped.
    step({touch(WindowEventType::TouchMove, 12345, 1, 1),
          touch(WindowEventType::TouchUp, 12345, 1, 1)});
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(SdlInputTest, QuickTapsCountUp) {
    // Three presses but only two releases: the last finger stays down, so there is still one touch
    // to read the count from. Each release frame lasts 0.1 s, which keeps the taps close together.
    for (int i = 0; i < 3; ++i) {
        step({touch(WindowEventType::TouchDown, 42, 200, 200)});
        if (i < 2) step({touch(WindowEventType::TouchUp, 42, 200, 200)}, 0.1);
    }
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).tapCount, 3);
}

TEST_F(SdlInputTest, KeysByTheGamesNamesAndEscapeAsBack) {
    // "Tabulator" begins with the accepted name "Tab", so it passes for a key only if names are
    // matched by prefix instead of whole.
    step({key(WindowEventType::KeyDown, "Escape"), key(WindowEventType::KeyDown, "Tab"),
          key(WindowEventType::KeyDown, "F11"), key(WindowEventType::KeyDown, "F13"),
          key(WindowEventType::KeyDown, "Tabulator"), key(WindowEventType::KeyDown, "G")});
    EXPECT_TRUE(Input::getKeyDown("Escape"));
    EXPECT_TRUE(Input::getKeyDown("G"));
    EXPECT_TRUE(Input::getKeyDown("Tab"));  // menus move their focus with it
    EXPECT_TRUE(Input::getKeyDown("F11"));
    EXPECT_FALSE(Input::getKey("F13"));
    EXPECT_FALSE(Input::getKey("Tabulator"));
    // A second down without an up is no new press.
    step({key(WindowEventType::KeyDown, "G")});
    EXPECT_FALSE(Input::getKeyDown("G"));
    EXPECT_TRUE(Input::getKey("G"));
    // "Up" was never pressed, so its release must not make an edge.
    step({key(WindowEventType::KeyUp, "G"), key(WindowEventType::KeyUp, "Up")});
    EXPECT_TRUE(Input::getKeyUp("G"));
    EXPECT_FALSE(Input::getKeyUp("Up"));
}

TEST_F(SdlInputTest, AccelerometerReadingsReachTheInputStep) {
    EXPECT_FLOAT_EQ(Input::acceleration().z, 0.f);
    WindowEvent tilt;
    tilt.type = WindowEventType::Acceleration;
    tilt.x = 0.25f;
    tilt.y = -0.5f;
    tilt.z = -0.75f;
    // Fed without a tick, unlike step, to look at the value between the feed and the frame.
    live.feed({tilt});
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.f) << "applied at the next input step, not before";
    engine.tick(1.0 / 60);
    const eng::Vec3 a = Input::acceleration();
    EXPECT_FLOAT_EQ(a.x, 0.25f);
    EXPECT_FLOAT_EQ(a.y, -0.5f);
    EXPECT_FLOAT_EQ(a.z, -0.75f);
    step({});
    EXPECT_FLOAT_EQ(Input::acceleration().y, -0.5f) << "a reading holds until the next one";
}

TEST_F(SdlInputTest, LeftMouseButtonIsThePointer) {
    step({mouse(WindowEventType::MouseDown, 1, 10, 10)});  // right button: nothing
    EXPECT_FALSE(Input::getMouseButton(0));
    step({mouse(WindowEventType::MouseDown, 0, 10, 20)});
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    ASSERT_NE(pointer(-1), nullptr);
    step({mouse(WindowEventType::MouseMove, 0, 30, 40)});
    EXPECT_TRUE(pointer(-1)->moved);
    EXPECT_EQ(Input::mousePosition(), eng::Vec2(30, 40));
    step({mouse(WindowEventType::MouseUp, 0, 30, 40)});
    EXPECT_TRUE(Input::getMouseButtonUp(0));
}

TEST_F(SdlInputTest, LosingFocusReleasesEverythingHeld) {
    // One key, one finger and the mouse are held together, so a single focus loss has to release
    // all three kinds.
    step({key(WindowEventType::KeyDown, "Right"), touch(WindowEventType::TouchDown, 7, 50, 50),
          mouse(WindowEventType::MouseDown, 0, 60, 60)});
    EXPECT_TRUE(Input::getKey("Right"));
    WindowEvent lost;
    lost.type = WindowEventType::FocusLost;
    step({lost});
    EXPECT_TRUE(Input::getKeyUp("Right"));
    EXPECT_FALSE(Input::getKey("Right"));
    EXPECT_FALSE(Input::getMouseButton(0));
    // The lifted touch stays listed for one frame as Ended so the game can see it finish, though
    // no finger counts as down any more.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, eng::TouchPhase::Ended);
    EXPECT_EQ(live.touchesDown(), 0);
    // The key's later up, after focus came back, is no second release.
    step({key(WindowEventType::KeyUp, "Right")});
    EXPECT_FALSE(Input::getKeyUp("Right"));
}

// A controller's B and Back are the back key; Escape stays down while any of them holds it.
TEST_F(SdlInputTest, ControllerBAndBackAreTheBackKey) {
    using T = WindowEventType;
    step({key(T::ControllerButtonDown, "B")});
    EXPECT_TRUE(Input::getKeyDown("Escape"));
    // The keyboard takes hold and the controller lets go within one frame; the key must show
    // neither a gap nor a release. The next step hands over the other way, from keyboard to Back.
    step({key(T::KeyDown, "Escape"), key(T::ControllerButtonUp, "B")});
    EXPECT_TRUE(Input::getKey("Escape")) << "the keyboard still holds it";
    EXPECT_FALSE(Input::getKeyUp("Escape"));
    step({key(T::ControllerButtonDown, "Back"), key(T::KeyUp, "Escape")});
    EXPECT_TRUE(Input::getKey("Escape"));
    step({key(T::ControllerButtonUp, "Back")});
    EXPECT_TRUE(Input::getKeyUp("Escape"));
    step({key(T::ControllerButtonDown, "X"), key(T::ControllerButtonDown, "Y")});
    EXPECT_FALSE(Input::anyKey()) << "unused buttons are not keys";
}

// The rest of a controller acts as the rider's and the menus' keys.
TEST_F(SdlInputTest, ControllerButtonsAreTheMenuAndRidingKeys) {
    using T = WindowEventType;
    // Left and Right each appear twice, from the pad and from a shoulder button. Every button is
    // released before the next is pressed, so each one has to produce its own edges.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A", "Return"},          {"Start", "P"},
        {"DPadUp", "Up"},         {"DPadDown", "Down"},
        {"DPadLeft", "Left"},     {"DPadRight", "Right"},
        {"LeftShoulder", "Left"}, {"RightShoulder", "Right"}};
    for (const auto& [button, name] : cases) {
        step({key(T::ControllerButtonDown, button)});
        EXPECT_TRUE(Input::getKeyDown(name)) << button;
        step({key(T::ControllerButtonUp, button)});
        EXPECT_TRUE(Input::getKeyUp(name)) << button;
        EXPECT_FALSE(Input::anyKey()) << button;
    }
}

// Sticks and triggers hold keys past a dead zone, with hysteresis; two sources of one key
// (trigger and stick) keep it held until both let go; unplugging lets go of all it held.
TEST_F(SdlInputTest, ControllerAxesHoldKeysPastADeadZone) {
    using T = WindowEventType;
    // Controller 7 is the default; a test names another number to act as a second device.
    auto axis = [](const std::string& name, float v, int controller = 7) {
        WindowEvent e = key(T::ControllerAxis, name);
        e.x = v;
        e.controller = controller;
        return e;
    };
    step({axis("LeftY", 0.2f), axis("LeftX", -0.3f)});
    EXPECT_FALSE(Input::anyKey()) << "inside the dead zone";
    step({axis("LeftY", 0.6f), axis("LeftX", -0.9f)});
    EXPECT_TRUE(Input::getKeyDown("Up"));
    EXPECT_TRUE(Input::getKeyDown("Left"));
    // A push of 0.3 did not press a key from rest above, yet here it keeps one that 0.6 had
    // pressed.
    step({axis("LeftY", 0.3f)});
    EXPECT_TRUE(Input::getKey("Up")) << "hysteresis: still held just above the release point";
    // The trigger takes over "Up" in the same frame as the stick returns to rest, so the key has
    // no release edge until the trigger falls to 0.1.
    step({axis("TriggerRight", 1.0f), axis("LeftY", 0.0f)});
    EXPECT_TRUE(Input::getKey("Up")) << "the trigger holds it now";
    EXPECT_FALSE(Input::getKeyUp("Up"));
    step({axis("TriggerRight", 0.1f)});
    EXPECT_TRUE(Input::getKeyUp("Up"));
    // The stick goes from -0.9 to 0.8 with no reading at the centre, so one event must both
    // release "Left" and press "Right".
    step({axis("LeftY", -1.0f), axis("LeftX", 0.8f)});
    EXPECT_TRUE(Input::getKey("Down"));
    EXPECT_TRUE(Input::getKey("Right"));
    EXPECT_FALSE(Input::getKey("Left"));
    step({axis("TriggerLeft", 0.9f, 8)});  // a second controller on the brake too
    WindowEvent unplug;
    unplug.type = T::ControllerRemoved;
    unplug.controller = 7;
    // Controller 7 held "Right" and "Down" by its stick. Only "Right" is released, because
    // controller 8 holds "Down" by its trigger.
    step({unplug});
    EXPECT_TRUE(Input::getKeyUp("Right"));
    EXPECT_TRUE(Input::getKey("Down")) << "the other controller still brakes";
    step({axis("TriggerLeft", 0.0f, 8)});
    EXPECT_FALSE(Input::anyKey());
}

// While the engine is suspended (an advert over the game) keys go down and up for nobody; the
// first frame after brings the game what changed meanwhile.
TEST_F(SdlInputTest, KeyEdgesUnderASuspensionReachTheGameWhenItEnds) {
    using T = WindowEventType;
    // Two keys go down before the suspension: "Up" is let go during it and "Left" is held
    // throughout, so they must end differently.
    step({key(T::KeyDown, "Up"), key(T::KeyDown, "Left")});
    engine.setSuspended(true);
    // The request takes hold with the next frame, so this empty step runs before the events meant
    // to fall under the suspension.
    step({});
    step({key(T::KeyUp, "Up"), key(T::KeyDown, "Escape"), key(T::KeyDown, "Right")});
    EXPECT_FALSE(Input::getKeyDown("Escape"));
    EXPECT_FALSE(Input::getKeyUp("Up"));
    step({key(T::KeyUp, "Escape"), mouse(T::MouseDown, 0, 10, 10)});
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::pointers().size() == 1 && Input::pointers()[0].wentDown)
        << "the pointer still presses what covers the game";
    // The mouse is released before the suspension ends, so its whole click belongs to what covered
    // the game and leaves no edge behind.
    step({mouse(T::MouseUp, 0, 10, 10)});
    engine.setSuspended(false);
    step({});
    EXPECT_TRUE(Input::getKeyUp("Up")) << "let go under the advert";
    EXPECT_TRUE(Input::getKeyDown("Right")) << "pressed under it and still held";
    EXPECT_FALSE(Input::getKeyDown("Left")) << "held throughout";
    EXPECT_TRUE(Input::getKey("Left"));
    EXPECT_FALSE(Input::getKeyDown("Escape")) << "pressed and let go under it: nothing";
    EXPECT_FALSE(Input::getKeyUp("Escape"));
    EXPECT_FALSE(Input::getMouseButtonDown(0) || Input::getMouseButtonUp(0));
    // The edges brought over last one frame like any other; "Right" is still held but no longer
    // newly pressed.
    step({});
    EXPECT_FALSE(Input::getKeyDown("Right"));
}

}  // namespace
