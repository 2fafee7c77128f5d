#pragma once
// The one behaviour of a level that turns player input into the two values the bike rides on:
// VerticalAxis (throttle: +1 accelerate, -1 brake and reverse, 0 none) and horizontalAxis (lean:
// +1 forward, -1 back, 0 none). Both are always exactly -1, 0 or +1. Input comes from the four
// on-screen control buttons (six operations), the keyboard and the primary pointer, on which it
// also recognises swipes and double taps.
//
// Values are built in targetVerticalAxis / targetHorizontalAxis and published at the start of
// the next update, so anything handled during a frame shows one frame later.
//
// With tiltControl on, the lean also follows the accelerometer: tilting the device's right side
// down (acceleration x above tiltDeadZone, in g) leans forward, its left side down leans back.
// A lean key or button that is held wins over the tilt.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"

namespace game {

class InputController : public eng::Behaviour {
    TB_COMPONENT(InputController, eng::Behaviour)

  public:
    // The controller that started last.
    static inline eng::Ref<InputController> Static;

    bool isJump = false;
    bool isDown = false;
    bool isLeft = false;
    bool isRight = false;

  private:
    eng::Touch currentTouch{};
    eng::Vec2 startPos{};
    int touches = 0;

  public:
    bool stopTutorial = false;

  private:
    float lastThrowTime = 0;

  public:
    bool doubleTap = false;

  private:
    float doubleTapTime = 0;
    eng::Vec2 startMousePosition{};

  public:
    float horizontalAxis = 0;
    float VerticalAxis = 0;

  private:
    float targetVerticalAxis = 0;
    float targetHorizontalAxis = 0;
    float tSensitivity = 15;
    float swipe_Initial_X = 0;
    float swipe_Final_X = 0;
    float swipe_Initial_Y = 0;
    float swipe_Final_Y = 0;

  public:
    int toucheCount = 0;

  private:
    float present_Input_X = 0;
    float present_Input_Y = 0;
    float angle = 0;
    float swipe_Distance = 0;

  public:
    bool swipeDown = false;
    bool swipeUp = false;
    bool swipeRight = false;
    bool swipeLeft = false;

    bool tiltControl = false;
    float tiltDeadZone = 0.2f;

    // The four on-screen control buttons, on press and release.
    void OnUpwardKeyPress();
    void OnDownwardKeyPress();
    void OnUpwardAndDownwardKeyRelease();
    void OnForwardKeyPress();
    void OnBackWardKeyPress();
    void OnForwardOrBackwardKeyRelease();

    // The space bar holds the jump flag; called from the update.
    void SpaceBar_Pressed();

    static void reflect(eng::Reflector<InputController>& r);

  protected:
    void start() override;
    void update() override;

  private:
    friend struct InputControllerProbe;  // read access for tests
    friend class InputControllerButtons;

    // Named buttons held by scene logic: "Left", "Right", "Jump", "Down".
    void Down_Button_Action_Perfrom(const std::string& ButtonName);
    void UP_Button_Action_Perfrom(const std::string& ButtonName);

    float tiltHorizontalAxis = 0;  // lean read from the accelerometer, published next frame

    void DetectTaps();
    void ReadTilt();
    void PickUpHeldKeys();
    void ReadKeys();
    void TrackSwipe();
    void RecogniseSwipe();
};

// Connects on-screen control buttons to the scene's InputController through the framework's
// button events: a press of a button whose object name contains one of the four names below
// holds that control, its release lets go. Every pressed and released name also goes to the
// controller's named-button operations ("Left", "Right", "Jump", "Down"). An empty name matches
// no button.
class InputControllerButtons : public eng::Behaviour {
    TB_COMPONENT(InputControllerButtons, eng::Behaviour)

  public:
    // None: the controller that started last, else the first one in the scene.
    eng::Ref<InputController> controller;
    std::string accelerateButton = "Accelerate";
    std::string brakeButton = "Brake";
    std::string forwardButton = "LeanForward";
    std::string backwardButton = "LeanBack";

    void OnButtonDown(const Sender& sender, const EventArgs& e);
    void OnButtonUp(const Sender& sender, const EventArgs& e);

    static void reflect(eng::Reflector<InputControllerButtons>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    InputController* target();
};

}  // namespace game
