#pragma once
// A configurable button for scene authors: placed on a pressable interface element, it turns
// a release into one of the standard reactions chosen by SelectedButtonType, with the "Click"
// sound and a vibration pulse.
//
// A press on the button's object raises buttonDown, a release on it raises buttonUp, both with
// the object's name as the sender (a press dragged off the button before it is released is
// no release on it). Every enabled OruButton hears buttonUp and reacts when the
// released name contains its own object's name (so releasing "PlayXY" also acts a button
// named "Play"), after DelayInAction seconds of game time. A submit (Return on the selected
// button, a game controller's A) acts as a release of that button: it raises buttonUp, so the
// behaviours that hear releases answer it as well.
//
// In a scene file:
//   {"type": "OruButton", "SelectedButtonType": "LoadLevel", "levelToLoad": "GamePlay"}
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/input/pointer_handler.h"
#include "engine/scene/enum_names.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"
#include "framework/oru_button_events.h"

namespace game {

// Scenes store these numbers.
enum class ButtonType {
    EventGenerator = 0,  // only the press events, click and vibration
    TargetActiveDeactiveParent =
        1,                     // activate ObjectToActivate, then deactivate ObjectToDeActivate
    TargetActiveOnly = 2,      // activate ObjectToActivate
    ScriptActive = 3,          // enable `behaviour`
    ScriptDisable = 4,         // disable `behaviour`
    SetPlayerPrefence = 5,     // store the text levelToLoad under the key stringValue
    SetPlayerPrefenceInt = 6,  // store levelToLoad as a whole number under stringValue
    OpenUrl = 7,               // open the maker's more-games page, raise OpenMoreGames
    ApplicationQuit = 8,       // quit, then log "Exit"
    LoadNextLevel = 9,         // load the next scene of the build list, asynchronously
    LoadLevel = 10,            // load the scene named levelToLoad, asynchronously
    LoadedLevel = 11,          // reload the current scene
    GamePaused = 12,           // raise MuteSound, time scale 0
    Gameresumed = 13,          // raise playSound, time scale 1
    FbLike = 14,               // open the social page
    StopMusic = 15,            // raise MuteSound
    StartMusic = 16,           // raise playSound
    PramoteGame = 17,          // open the promoted game's page
    OpenReview = 18,           // open this application's store page
    OruActionScriptCall = 19,  // raise OruActionCall with oruActionScriptIDName
    OruTweenScriptCall = 20,   // raise OruTweenCall with oruActionScriptIDName
};
TB_ENUM_NAMES(ButtonType, {0, "EventGenerator"}, {1, "TargetActiveDeactiveParent"},
              {2, "TargetActiveOnly"}, {3, "ScriptActive"}, {4, "ScriptDisable"},
              {5, "SetPlayerPrefence"}, {6, "SetPlayerPrefenceInt"}, {7, "OpenUrl"},
              {8, "ApplicationQuit"}, {9, "LoadNextLevel"}, {10, "LoadLevel"}, {11, "LoadedLevel"},
              {12, "GamePaused"}, {13, "Gameresumed"}, {14, "FbLike"}, {15, "StopMusic"},
              {16, "StartMusic"}, {17, "PramoteGame"}, {18, "OpenReview"},
              {19, "OruActionScriptCall"}, {20, "OruTweenScriptCall"})

class OruButton : public eng::Behaviour, public eng::PointerHandler {
    TB_COMPONENT(OruButton, eng::Behaviour)
  public:
    ButtonType SelectedButtonType = ButtonType::EventGenerator;
    eng::Ref<eng::Object> ObjectToActivate;
    eng::Ref<eng::Object> ObjectToDeActivate;
    // Scene files name it {"object": "Path", "type": "SomeBehaviour"}, or just the path for
    // the first behaviour there.
    eng::Ref<eng::Behaviour> behaviour;
    std::string stringValue = "PlayerIndex";  // the settings key of types 5 and 6
    float DelayInAction = 0;                  // seconds of game time from release to reaction
    std::string levelToLoad;                  // the scene of type 10; the value of types 5 and 6
    std::string oruActionScriptIDName;        // the call name of types 19 and 20
    bool canVibrate = true;                   // the reaction plays "Click" and ends with a pulse

    static constexpr int64_t kVibrationMilliseconds = 5;

    // The class-wide press and release events; the sender is a button object's name.
    static inline BusEvent& buttonDown = OruButtonEvents::buttonDown;
    static inline BusEvent& buttonUp = OruButtonEvents::buttonUp;

    // Hears buttonUp: schedules the reaction when this button's object is active and the
    // released name contains its name.
    void onButtonDown(const Sender& sender, const EventArgs& e);
    // The reaction itself.
    void ButtonAction();

    void onPointerDown(const eng::PointerEventData& e) override;
    void onPointerClick(const eng::PointerEventData& e) override;
    void onSubmit() override;

    static void reflect(eng::Reflector<OruButton>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
    // Types 1 and 2 need ObjectToActivate, types 3 and 4 a behaviour.
    void onValidate() override;

  private:
    void react();
    void storeText();
    void storeInt();
};

}  // namespace game
