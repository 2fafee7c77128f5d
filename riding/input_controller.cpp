/*
 * Turns button, key, pointer and tilt input into the published axes, the jump and swipe flags and
 * the swipe events. Presses and key edges write target values; update first publishes the targets
 * gathered earlier, then runs the readers. The two swipe steps share toucheCount as a state: 0
 * idle, 1 tracking, -1 finished until the release. InputControllerButtons takes the framework's
 * button events, finds a controller and calls its press and release operations, which set the same
 * targets as the keys.
 */
#include "riding/input_controller.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "framework/oru_button_events.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(InputController)
TB_REGISTER(InputControllerButtons)

void InputController::reflect(eng::Reflector<InputController>& r) {
    r.field("isJump", &InputController::isJump)
        .field("isDown", &InputController::isDown)
        .field("isLeft", &InputController::isLeft)
        .field("isRight", &InputController::isRight)
        .field("stopTutorial", &InputController::stopTutorial)
        .field("doubleTap", &InputController::doubleTap)
        .field("horizontalAxis", &InputController::horizontalAxis)
        .field("VerticalAxis", &InputController::VerticalAxis)
        .field("toucheCount", &InputController::toucheCount)
        .field("swipeDown", &InputController::swipeDown)
        .field("swipeUp", &InputController::swipeUp)
        .field("swipeRight", &InputController::swipeRight)
        .field("swipeLeft", &InputController::swipeLeft)
        .field("tiltControl", &InputController::tiltControl)
        .field("tiltDeadZone", &InputController::tiltDeadZone)
        .op("OnUpwardKeyPress", &InputController::OnUpwardKeyPress)
        .op("OnDownwardKeyPress", &InputController::OnDownwardKeyPress)
        .op("OnUpwardAndDownwardKeyRelease", &InputController::OnUpwardAndDownwardKeyRelease)
        .op("OnForwardKeyPress", &InputController::OnForwardKeyPress)
        .op("OnBackWardKeyPress", &InputController::OnBackWardKeyPress)
        .op("OnForwardOrBackwardKeyRelease", &InputController::OnForwardOrBackwardKeyRelease)
        .op("SpaceBar_Pressed", &InputController::SpaceBar_Pressed)
        .op("Down_Button_Action_Perfrom", &InputController::Down_Button_Action_Perfrom)
        .op("UP_Button_Action_Perfrom", &InputController::UP_Button_Action_Perfrom);
}

void InputController::OnUpwardKeyPress() {
    targetVerticalAxis = 1;
}
void InputController::OnDownwardKeyPress() {
    targetVerticalAxis = -1;
}
void InputController::OnUpwardAndDownwardKeyRelease() {
    targetVerticalAxis = 0;
}
void InputController::OnForwardKeyPress() {
    targetHorizontalAxis = 1;
}
void InputController::OnBackWardKeyPress() {
    targetHorizontalAxis = -1;
}
void InputController::OnForwardOrBackwardKeyRelease() {
    targetHorizontalAxis = 0;
}

// Compares the whole name, case included, unlike the substring match that picks the four axis
// controls: "Jump" sets isJump, "JumpButton" changes nothing.
void InputController::Down_Button_Action_Perfrom(const std::string& ButtonName) {
    if (ButtonName == "Left")
        isLeft = true;
    else if (ButtonName == "Right")
        isRight = true;
    else if (ButtonName == "Jump")
        isJump = true;
    else if (ButtonName == "Down")
        isDown = true;
}

void InputController::UP_Button_Action_Perfrom(const std::string& ButtonName) {
    if (ButtonName == "Jump")
        isJump = false;
    else if (ButtonName == "Down")
        isDown = false;
}

void InputController::SpaceBar_Pressed() {
    // Acts on the key's edges, so a jump flag raised by a button or a swipe survives frames in
    // which the space bar is not touched. With both edges in one frame the release, tested last,
    // leaves it false.
    if (eng::Input::getKeyDown("Space")) isJump = true;
    if (eng::Input::getKeyUp("Space")) isJump = false;
}

void InputController::start() {
    Static.reset(this);
    present_Input_X = present_Input_Y = 0;
    swipe_Initial_X = swipe_Final_X = swipe_Initial_Y = swipe_Final_Y = 0;
    PickUpHeldKeys();
}

// The keys act on their edges; one already held when the controller starts (held through a
// scene load, as Up across a replay) went down before there was anyone to see it.
void InputController::PickUpHeldKeys() {
    using eng::Input;
    // Up is tested before Down and Right before Left, so with both held the target is +1.
    if (Input::getKey("Up") || Input::getKey("W"))
        targetVerticalAxis = 1;
    else if (Input::getKey("Down") || Input::getKey("S"))
        targetVerticalAxis = -1;
    if (Input::getKey("Right") || Input::getKey("D"))
        targetHorizontalAxis = 1;
    else if (Input::getKey("Left") || Input::getKey("A"))
        targetHorizontalAxis = -1;
    if (Input::getKey("Space")) isJump = true;
}

void InputController::update() {
    // Published before the readers run, so a key pressed in this frame shows in the next. Tilt
    // counts only while the target is 0: target -1 with tilt +1 gives -1, target 0 with tilt +1
    // gives +1.
    horizontalAxis = targetHorizontalAxis != 0 ? targetHorizontalAxis : tiltHorizontalAxis;
    VerticalAxis = targetVerticalAxis;
    DetectTaps();
    ReadKeys();
    ReadTilt();
    SpaceBar_Pressed();
    TrackSwipe();
    RecogniseSwipe();
    // Comes after RecogniseSwipe so that the pointer position in the release frame still counts
    // towards the stroke. It also ends state -1, without which no later press would be tracked.
    if (eng::Input::getMouseButtonUp(0)) toucheCount = 0;
}

// Two taps within 0.3 s of each other leave doubleTap set; a lone tap is consumed at once.
void InputController::DetectTaps() {
    using eng::Input;
    if (Input::getMouseButtonDown(0)) startMousePosition = Input::mousePosition();
    if (Input::getMouseButtonUp(0) &&
        eng::Vec2::distance(startMousePosition, Input::mousePosition()) < 10.f)
        doubleTap = true;
    if (Input::touchCount() > 0 && Input::getTouch(0).tapCount > 1) doubleTap = true;
    const float now = eng::Time::timeSinceLevelLoad();
    // A tap at 5.0 s, long after the last, is cleared at once and lastThrowTime becomes 5.0. A
    // second at 5.2 s finds only 0.2 s gone, so doubleTap stays true until more than 0.3 s have
    // passed; then it is cleared and the time is taken again.
    if (now - lastThrowTime > 0.3f && doubleTap) {
        doubleTap = false;
        lastThrowTime = now;
    }
}

// Presses first, then releases: a press and a release of one axis in the same frame leave 0.
void InputController::ReadKeys() {
    using eng::Input;
    if (Input::getKeyDown("Up") || Input::getKeyDown("W")) targetVerticalAxis = 1;
    if (Input::getKeyDown("Down") || Input::getKeyDown("S")) targetVerticalAxis = -1;
    if (Input::getKeyDown("Right") || Input::getKeyDown("D")) targetHorizontalAxis = 1;
    if (Input::getKeyDown("Left") || Input::getKeyDown("A")) targetHorizontalAxis = -1;
    if (Input::getKeyUp("Up") || Input::getKeyUp("Down") || Input::getKeyUp("W") ||
        Input::getKeyUp("S"))
        targetVerticalAxis = 0;
    if (Input::getKeyUp("Left") || Input::getKeyUp("Right") || Input::getKeyUp("D") ||
        Input::getKeyUp("A"))
        targetHorizontalAxis = 0;
}

// Whole steps only, as every other lean: the bike rides on -1, 0 or +1.
void InputController::ReadTilt() {
    tiltHorizontalAxis = 0;
    if (!tiltControl) return;
    const float x = eng::Input::acceleration().x;
    // A negative dead zone counts by its size, and a NaN or infinite one becomes 0.2. With 0.2, a
    // reading of 0.25 gives +1, -0.25 gives -1 and 0.1 gives 0.
    const float deadZone = std::isfinite(tiltDeadZone) ? std::fabs(tiltDeadZone) : 0.2f;
    if (x > deadZone)
        tiltHorizontalAxis = 1;
    else if (x < -deadZone)
        tiltHorizontalAxis = -1;
}

void InputController::TrackSwipe() {
    const eng::Vec2 p = eng::Input::mousePosition();
    // A stroke starts only on a press in state 0, with its end set to the same point, so its
    // length is 0 in the first frame. In state -1 neither branch runs and the finished stroke
    // stays as it was.
    if (eng::Input::getMouseButtonDown(0) && toucheCount == 0) {
        swipe_Initial_X = swipe_Final_X = p.x;
        swipe_Initial_Y = swipe_Final_Y = p.y;
        toucheCount = 1;
    } else if (toucheCount == 1) {
        swipe_Final_X = p.x;
        swipe_Final_Y = p.y;
    }
}

// At most one swipe per press: a recognised stroke sets toucheCount to -1 until the release;
// a stroke at exactly 45 degrees ends tracking for the press without a swipe.
void InputController::RecogniseSwipe() {
    if (toucheCount != 1) return;
    const float dx = swipe_Final_X - swipe_Initial_X;
    const float dy = swipe_Final_Y - swipe_Initial_Y;
    present_Input_X = dx;
    present_Input_Y = dy;
    angle = dy / dx;  // a vertical stroke gives an infinite angle
    swipe_Distance = std::sqrt(dx * dx + dy * dy);
    // The stroke must be longer than a fifteenth of the screen width: at 1080 pixels, more than
    // 72. A shorter one stays in state 1 and is measured again next frame. This return also drops
    // a stroke of no length, whose angle is NaN.
    if (swipe_Distance <= float(eng::Screen::width()) / tSensitivity) return;

    // Opposite strokes share one angle, so the sign of dx or dy tells them apart. For example, dx
    // = 30 and dy = 90 give angle 3 and an up swipe; dx = 90 and dy = -30 give about -0.33 and a
    // right swipe.
    if (dy > 0 && (angle > 1 || angle < -1)) {
        swipeUp = true;
        if (auto* s = Static.get()) s->isJump = true;
        toucheCount = -1;
        OruEvents::OnSwipeUp.Raise(nullptr);
    } else if (dx > 0 && angle > -1 && angle < 1) {
        swipeRight = true;
        toucheCount = -1;
        OruEvents::OnSwipeRight.Raise(nullptr);
    } else if (dx < 0 && angle > -1 && angle < 1) {
        swipeLeft = true;
        OruEvents::OnSwipeLeft.Raise(nullptr);
        toucheCount = -1;
    } else if (dy < 0 && (angle < -1 || angle > 1)) {
        swipeDown = true;
        OruEvents::OnSwipeDown.Raise(nullptr);
        toucheCount = -1;
    } else {
        toucheCount = 0;
    }
}

// ---- on-screen control buttons -------------------------------------------------------------

void InputControllerButtons::reflect(eng::Reflector<InputControllerButtons>& r) {
    r.field("controller", &InputControllerButtons::controller)
        .field("accelerateButton", &InputControllerButtons::accelerateButton)
        .field("brakeButton", &InputControllerButtons::brakeButton)
        .field("forwardButton", &InputControllerButtons::forwardButton)
        .field("backwardButton", &InputControllerButtons::backwardButton);
}

void InputControllerButtons::onEnable() {
    OruButtonEvents::buttonDown.Subscribe(this, &InputControllerButtons::OnButtonDown);
    OruButtonEvents::buttonUp.Subscribe(this, &InputControllerButtons::OnButtonUp);
}

void InputControllerButtons::onDisable() {
    // These pairs must match the ones subscribed in onEnable, or a disabled component would stay
    // subscribed.
    OruButtonEvents::buttonDown.Unsubscribe(this, &InputControllerButtons::OnButtonDown);
    OruButtonEvents::buttonUp.Unsubscribe(this, &InputControllerButtons::OnButtonUp);
}

InputController* InputControllerButtons::target() {
    // Looked up again for each event, so a controller that starts or is assigned later is picked
    // up.
    if (auto* c = controller.get()) return c;
    if (auto* c = InputController::Static.get()) return c;
    return eng::Object::findObjectOfType<InputController>();
}

namespace {
bool names(const std::string& button, const std::string& wanted) {
    // Matches part of the name, case included: "BikeAccelerate" contains "Accelerate". The
    // emptiness test is needed because finding an empty string succeeds at position 0 and would
    // match every button.
    return !wanted.empty() && button.find(wanted) != std::string::npos;
}
}  // namespace

void InputControllerButtons::OnButtonDown(const Sender& sender, const EventArgs&) {
    InputController* in = target();
    if (!in) return;
    const std::string name = sender.ToString();
    // The first match wins, so a name containing several of the wanted texts drives one control
    // only. The named-button call after the chain runs whether or not anything matched.
    if (names(name, accelerateButton))
        in->OnUpwardKeyPress();
    else if (names(name, brakeButton))
        in->OnDownwardKeyPress();
    else if (names(name, forwardButton))
        in->OnForwardKeyPress();
    else if (names(name, backwardButton))
        in->OnBackWardKeyPress();
    in->Down_Button_Action_Perfrom(name);
}

void InputControllerButtons::OnButtonUp(const Sender& sender, const EventArgs&) {
    InputController* in = target();
    if (!in) return;
    const std::string name = sender.ToString();
    if (names(name, accelerateButton) || names(name, brakeButton))
        in->OnUpwardAndDownwardKeyRelease();
    else if (names(name, forwardButton) || names(name, backwardButton))
        in->OnForwardOrBackwardKeyRelease();
    in->UP_Button_Action_Perfrom(name);
}

}  // namespace game
