// The thumb stick: range from the screen width, clamping per axis, axis restrictions, release.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "riding/joystick_controller.h"

namespace game {
namespace {

using Axis = JoystickController::AxisOption;

// Sends pointer events to one JoystickController at a time and compares the knob's position with
// the static axis it publishes. knob() builds the controller and runs a frame, so the rest
// position and the range exist before a test drags or releases. Since the axis is static, every
// test shares it, and both SetUp and TearDown clear it. The expected numbers follow from a range
// of one eighth of the screen width.
class JoystickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Screen::setSize(1080, 1920);  // range 1080 / 8 = 135 pixels
        JoystickController::axis = {};
    }
    void TearDown() override {
        engine.destroyAll();
        JoystickController::axis = {};
        eng::Log::setEcho(true);
    }
    JoystickController* knob(Axis axes) {
        eng::Object* o = eng::Object::create("Knob");
        // Kept inactive until the position and axesToUse are set, so the controller is enabled
        // with both in place. A test that wants another range must set the screen size before
        // calling this.
        o->setActive(false);
        o->transform().setPosition(rest);
        auto* j = o->addComponent<JoystickController>();
        j->axesToUse = axes;
        o->setActive(true);
        engine.tick(1.0 / 60);  // first frame: the rest position is taken
        return j;
    }
    static eng::PointerEventData at(float x, float y) {
        eng::PointerEventData d;
        d.position = {x, y};
        return d;
    }

    const eng::Vec3 rest{300, 200, 0};
    eng::Engine engine;
};

// The pointer is an absolute screen position, while the knob field is relative to rest. Dividing
// that offset by the range of 135 gives the expected axis.
struct DragCase {
    const char* what;
    Axis axes;
    eng::Vec2 pointer;
    eng::Vec2 knob;  // knob offset from rest
};

TEST_F(JoystickTest, DragMovesTheKnobWithinItsSquare) {
    // The pointer (350, 173) less rest (300, 200) gives (50, -27), which passes unchanged. The
    // pointer (3000, -900) gives (2700, -1100), and each component is clamped by itself to (135,
    // -135), so the limit is a square and not a circle.
    const DragCase cases[] = {
        {"inside", Axis::Both, {350, 173}, {50, -27}},
        {"right edge", Axis::Both, {435, 200}, {135, 0}},
        {"far beyond a corner", Axis::Both, {3000, -900}, {135, -135}},
        {"far left and up", Axis::Both, {-400, 800}, {-135, 135}},
        {"horizontal only", Axis::OnlyHorizontal, {380, 900}, {80, 0}},
        {"vertical only", Axis::OnlyVertical, {-900, 260}, {0, 60}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        JoystickController* j = knob(c.axes);
        j->onPointerDown(at(rest.x, rest.y));
        j->onDrag(at(c.pointer.x, c.pointer.y));
        const eng::Vec3 p = j->transform().position();
        EXPECT_FLOAT_EQ(p.x, rest.x + c.knob.x);
        EXPECT_FLOAT_EQ(p.y, rest.y + c.knob.y);
        EXPECT_FLOAT_EQ(p.z, rest.z);
        // With horizontal movement only, 80 / 135 is about 0.59 on x, and y stays 0 although the
        // pointer is 700 pixels away on that axis.
        EXPECT_FLOAT_EQ(JoystickController::axis.x, c.knob.x / 135.f);
        EXPECT_FLOAT_EQ(JoystickController::axis.y, c.knob.y / 135.f);
        EXPECT_LE(std::fabs(JoystickController::axis.x), 1.f);
        EXPECT_LE(std::fabs(JoystickController::axis.y), 1.f);
        EXPECT_EQ(j->displayAxis, JoystickController::axis);

        j->onPointerUp(at(c.pointer.x, c.pointer.y));  // back to rest at once
        EXPECT_EQ(j->transform().position(), rest);
        EXPECT_EQ(JoystickController::axis, (eng::Vec2{0, 0}));
        EXPECT_EQ(j->displayAxis, (eng::Vec2{0, 0}));
        eng::Object::destroy(&j->gameObject());
        engine.tick(1.0 / 60);
    }
}

TEST_F(JoystickTest, RangeIsTakenFromTheScreenWhenEnabled) {
    JoystickController* j = knob(Axis::Both);
    eng::Screen::setSize(800, 600);
    // The pointer is 700 pixels from rest, beyond either range, so the place where the knob stops
    // shows which range is in force.
    j->onDrag(at(1000, 200));
    EXPECT_FLOAT_EQ(j->transform().position().x, rest.x + 135);  // still the old range
    j->onPointerUp({});
    // Enabling again reads the screen anew: 800 / 8 = 100, so the same pointer now stops at 400.
    // The axis is still 1 because it is divided by the new range too.
    j->setEnabled(false);
    j->setEnabled(true);
    j->onDrag(at(1000, 200));
    EXPECT_FLOAT_EQ(j->transform().position().x, rest.x + 100);
    EXPECT_FLOAT_EQ(JoystickController::axis.x, 1);
}

TEST_F(JoystickTest, TinyScreenGivesAFiniteAxis) {
    eng::Screen::setSize(6, 6);  // 6 / 8 would be a range of 0
    JoystickController* j = knob(Axis::Both);
    // With a range of 0 the offset would be clamped to 0 and then divided by 0, giving NaN. An
    // axis of 1 means that the range in use is above 0 and no more than 50.
    j->onDrag(at(rest.x + 50, rest.y));
    EXPECT_TRUE(std::isfinite(JoystickController::axis.x));
    EXPECT_TRUE(std::isfinite(JoystickController::axis.y));
    EXPECT_FLOAT_EQ(JoystickController::axis.x, 1);
    j->onPointerUp({});
    EXPECT_EQ(JoystickController::axis, (eng::Vec2{0, 0}));
}

}  // namespace
}  // namespace game
