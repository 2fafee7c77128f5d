/*
 * Turns pointer and submit input into a reaction chosen by SelectedButtonType. A click raises
 * buttonUp with the object's name; the button's own subscription brings it back to onButtonDown,
 * which filters by name and schedules ButtonAction, and that runs react(). The event is shared by
 * the class, so other enabled buttons hear the same release and apply the same filter. Input on an
 * object that is inactive in the hierarchy raises nothing.
 */
#include "framework/oru_button.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/app_links.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_events.h"
#include "framework/parse_int.h"
#include "framework/vibration.h"

namespace game {

TB_REGISTER(OruButton)

void OruButton::reflect(eng::Reflector<OruButton>& r) {
    // The texts are the keys scene files use, as in the header's levelToLoad example, so renaming
    // one cuts existing scenes off from the field.
    r.field("SelectedButtonType", &OruButton::SelectedButtonType)
        .field("ObjectToActivate", &OruButton::ObjectToActivate)
        .field("ObjectToDeActivate", &OruButton::ObjectToDeActivate)
        .field("behaviour", &OruButton::behaviour)
        .field("stringValue", &OruButton::stringValue)
        .field("DelayInAction", &OruButton::DelayInAction)
        .field("levelToLoad", &OruButton::levelToLoad)
        .field("oruActionScriptIDName", &OruButton::oruActionScriptIDName)
        .field("canVibrate", &OruButton::canVibrate)
        .op("ButtonAction", &OruButton::ButtonAction);
}

void OruButton::onEnable() {
    // Despite its name, the handler listens to releases: buttonDown is raised for other listeners
    // and starts no reaction here.
    buttonUp.Subscribe(this, &OruButton::onButtonDown);
}

void OruButton::onDisable() {
    // Must name the same object and method as the Subscribe call, so that a disabled button stops
    // hearing releases.
    buttonUp.Unsubscribe(this, &OruButton::onButtonDown);
}

void OruButton::onPointerDown(const eng::PointerEventData&) {
    if (gameObject().activeInHierarchy() && buttonDown.HasHandlers())
        buttonDown.Raise(gameObject().name());
}

void OruButton::onPointerClick(const eng::PointerEventData&) {
    if (gameObject().activeInHierarchy() && buttonUp.HasHandlers())
        buttonUp.Raise(gameObject().name());
}

// The else branch serves an active button when nobody listens to buttonUp, by calling the handler
// directly. An inactive object lands there too, but onButtonDown returns at its first check.
void OruButton::onSubmit() {
    eng::Log::info(gameObject().name());
    // As a release: the menus that hear releases (OnButtonClick) answer the keyboard and a
    // game controller too, and this button reacts through its own subscription.
    if (gameObject().activeInHierarchy() && buttonUp.HasHandlers())
        buttonUp.Raise(gameObject().name());
    else
        onButtonDown(gameObject().name(), EventArgs::Empty);
}

void OruButton::onButtonDown(const Sender& sender, const EventArgs&) {
    if (!gameObject().activeInHierarchy()) return;
    // The match runs one way: releasing "PlayXY" also acts "Play", but releasing "Play" doesn't
    // act "PlayXY". Buttons with equal names react together.
    if (sender.ToString().find(gameObject().name()) == std::string::npos) return;
    // The method is reached by its text name, which reflect() also registers, so a rename has to
    // change both strings.
    invoke("ButtonAction", DelayInAction);
}

void OruButton::ButtonAction() {
    // Raised ahead of react(), so with StopMusic the click goes out before MuteSound does.
    if (canVibrate) OruEvents::PlaySingleShotSound.Raise("Click");
    react();
    if (canVibrate) Vibration::Vibrate(kVibrationMilliseconds);
}

namespace {

void setActive(const eng::Ref<eng::Object>& o, bool active) {
    // An unset reference is skipped silently, so TargetActiveDeactiveParent still handles
    // whichever of its two objects is set.
    if (eng::Object* p = o.get()) p->setActive(active);
}

void enable(const eng::Ref<eng::Behaviour>& b, bool enabled) {
    if (eng::Behaviour* p = b.get()) p->setEnabled(enabled);
}

// An address from the application's settings (content/app.json, "links"); an unset one is
// logged, not opened.
void openAddress(const std::string& url, const char* what) {
    if (url.empty()) {
        eng::Log::warning(std::string("No web address set for ") + what +
                          " (content/app.json, \"links\")");
        return;
    }
    eng::Application::openURL(url);
}

// The loading cases ask this before they touch SceneManager::current() or start a load. The text
// in what opens the logged sentence, as in "The next scene couldn't be loaded: no scene manager is
// running."
bool sceneManagerRunning(const std::string& what) {
    if (eng::SceneManager::exists()) return true;
    eng::Log::error(what + " couldn't be loaded: no scene manager is running.");
    return false;
}

}  // namespace

void OruButton::react() {
    using T = ButtonType;
    using eng::AppLinks;
    // There is no default case, so a number outside the enumerators does nothing here, though
    // ButtonAction still gives its sound and vibration.
    switch (SelectedButtonType) {
        case T::EventGenerator:
            break;
        case T::TargetActiveDeactiveParent:
            setActive(ObjectToActivate, true);
            setActive(ObjectToDeActivate, false);
            break;
        case T::TargetActiveOnly:
            setActive(ObjectToActivate, true);
            break;
        case T::ScriptActive:
            enable(behaviour, true);
            break;
        case T::ScriptDisable:
            enable(behaviour, false);
            break;
        case T::SetPlayerPrefence:
            storeText();
            break;
        case T::SetPlayerPrefenceInt:
            storeInt();
            break;
        case T::OpenUrl:
            openAddress(AppLinks::get(AppLinks::kDeveloperPage), "the more-games page");
            // Raised even when no address is set, because openAddress then only logs and returns.
            OruEvents::OpenMoreGames.Raise(nullptr);
            break;
        case T::ApplicationQuit:
            eng::Application::quit();
            eng::Log::info("Exit");
            break;
        case T::LoadNextLevel:
            if (sceneManagerRunning("The next scene")) {
                // Counts in build list positions: with scene 2 active, this asks for scene 3.
                int next = eng::SceneManager::current().activeSceneBuildIndex() + 1;
                eng::SceneManager::LoadSceneAsync(next);
            }
            break;
        case T::LoadLevel:
            if (sceneManagerRunning("Scene '" + levelToLoad + "'"))
                eng::SceneManager::LoadSceneAsync(levelToLoad);
            break;
        case T::LoadedLevel:
            if (sceneManagerRunning("The current scene"))
                eng::SceneManager::LoadScene(eng::SceneManager::current().activeSceneName());
            break;
        case T::GamePaused:
            OruEvents::MuteSound.Raise(nullptr);
            // The scale stays at 0 until something sets it again, as Gameresumed does.
            // DelayInAction counts game time, so delayed reactions make no progress meanwhile.
            eng::Time::setTimeScale(0);
            break;
        case T::Gameresumed:
            OruEvents::playSound.Raise(nullptr);
            eng::Time::setTimeScale(1);
            break;
        case T::FbLike:
            openAddress(AppLinks::get(AppLinks::kSocialPage), "the social page");
            break;
        case T::StopMusic:
            OruEvents::MuteSound.Raise(nullptr);
            break;
        case T::StartMusic:
            OruEvents::playSound.Raise(nullptr);
            break;
        case T::PramoteGame:
            openAddress(AppLinks::get(AppLinks::kPromotedGame), "the promoted game");
            break;
        case T::OpenReview:
            openAddress(AppLinks::storePageFor(eng::Application::identifier()), "the store page");
            break;
        case T::OruActionScriptCall:
            OruEvents::OruActionCall.Raise(oruActionScriptIDName);
            break;
        case T::OruTweenScriptCall:
            OruEvents::OruTweenCall.Raise(oruActionScriptIDName);
            break;
    }
}

// Here levelToLoad holds the value and stringValue the key. An empty text is passed on unchecked,
// and the last log line reads the value back from the settings rather than repeating the field.
void OruButton::storeText() {
    eng::Log::info("pasing value " + levelToLoad);
    eng::PlayerPrefs::SetString(stringValue, levelToLoad);
    eng::Log::info("stored " + stringValue + ": " + eng::PlayerPrefs::GetString(stringValue));
}

void OruButton::storeInt() {
    auto value = ParseDecimalInt(levelToLoad);
    // A text that doesn't parse leaves the settings untouched, so a value stored earlier under the
    // same key stays in force instead of being replaced by 0.
    if (!value) {
        eng::Log::warning(gameObject().path() + ": OruButton.levelToLoad '" + levelToLoad +
                          "' is not a whole number; nothing is stored under '" + stringValue +
                          "'.");
        return;
    }
    eng::PlayerPrefs::SetInt(stringValue, *value);
}

void OruButton::onValidate() {
    using T = ButtonType;
    // Only reports, and changes nothing on the component. ObjectToDeActivate isn't checked, so
    // leaving it empty gives no message.
    const T t = SelectedButtonType;
    if ((t == T::TargetActiveDeactiveParent || t == T::TargetActiveOnly) && !ObjectToActivate)
        eng::Log::error(gameObject().name() + " plz give reference to ObjectToActivate variable");
    if ((t == T::ScriptActive || t == T::ScriptDisable) && !behaviour)
        eng::Log::error(gameObject().name() + " plz give reference to behaviour variable");
}

}  // namespace game
