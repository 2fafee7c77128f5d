/*
 * Turns simple calls, made by derived behaviours or by operation name through reflect, into bus
 * events and scene loads. Sound, advertisement and leaderboard calls end in a Raise and give
 * nothing back. The video check is the exception: a listener writes its answer into this object
 * before the raise returns. The button subscription lasts from onEnable to onDisable.
 */
#include "framework/oru.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "framework/oru_button_events.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(Oru)

void Oru::reflect(eng::Reflector<Oru>& r) {
    // LoadScene has two overloads, so the cast picks the text one; the build index version cannot
    // be reached by operation name.
    r.op("PlayerSingleShotSound", &Oru::PlayerSingleShotSound)
        .op("PlayLoopSpound", &Oru::PlayLoopSpound)
        .op("StopLoopSpound", &Oru::StopLoopSpound)
        .op("showADD", &Oru::showADD)
        .op("ShowVideoReWard", &Oru::ShowVideoReWard)
        .op("LoadScene", static_cast<void (Oru::*)(const std::string&)>(&Oru::LoadScene))
        .op("SubmitScoreToLeaderBoard", &Oru::SubmitScoreToLeaderBoard)
        .op("ShowLeaderBoard", &Oru::ShowLeaderBoard);
}

eng::Transform* Oru::thisTrans() {
    if (!thisTrans_P) thisTrans_P.reset(&transform());
    return thisTrans_P.get();
}

eng::Rigidbody* Oru::rigidBody() {
    if (!rigidBody_P) rigidBody_P.reset(getComponent<eng::Rigidbody>());
    return rigidBody_P.get();
}

void Oru::onEnable() {
    // This points to a virtual method, so a derived class's override receives the releases without
    // subscribing itself.
    OruButtonEvents::buttonUp.Subscribe(this, &Oru::OnButtonClick);
}

void Oru::onDisable() {
    OruButtonEvents::buttonUp.Unsubscribe(this, &Oru::OnButtonClick);
}

void Oru::PlayerSingleShotSound(const std::string& clipName) {
    OruEvents::PlaySingleShotSound.Raise(clipName);
}

void Oru::PlayLoopSpound(const std::string& clipName) {
    OruEvents::PlayLoopSound.Raise(clipName);
}

void Oru::StopLoopSpound(const std::string& clipName) {
    OruEvents::StopLoopSound.Raise(clipName);
}

bool Oru::CheckAd() {
    if (!OruEvents::CheckIfVideoAvailable.HasHandlers()) return isVideoADDAvailable;
    // Cleared before asking, so a listener that does not answer counts as a no. With no listeners
    // the line above returns the last stored value instead: a stored true stays true.
    isVideoADDAvailable = false;
    OruEvents::CheckIfVideoAvailable.Raise(Sender(this));
    return isVideoADDAvailable;
}

bool Oru::IsVideoAdAvailable() {
    CheckAd();
    return isVideoADDAvailable;
}

void Oru::showADD() {
    if (OruEvents::showAdd.HasHandlers()) OruEvents::showAdd.Raise(gameObject().name());
}

void Oru::ShowVideoReWard() {
    if (OruEvents::showVideo.HasHandlers()) OruEvents::showVideo.Raise(gameObject().name());
}

void Oru::LoadScene(const std::string& sceneName) {
    // Without a running manager the request is logged and dropped; it is not kept for later.
    if (!eng::SceneManager::exists()) {
        eng::Log::error("Scene '" + sceneName +
                        "' couldn't be loaded: no scene manager is running.");
        return;
    }
    eng::SceneManager::LoadSceneAsync(sceneName);
}

void Oru::LoadScene(int sceneNumber) {
    if (!eng::SceneManager::exists()) {
        eng::Log::error("Scene with build index " + std::to_string(sceneNumber) +
                        " couldn't be loaded: no scene manager is running.");
        return;
    }
    eng::SceneManager::LoadSceneAsync(sceneNumber);
}

void Oru::SubmitScoreToLeaderBoard(int score) {
    if (OruEvents::silentScoreSubmit.HasHandlers()) OruEvents::silentScoreSubmit.Raise(score);
}

void Oru::ShowLeaderBoard() {
    if (OruEvents::displayLeaderBoard.HasHandlers()) OruEvents::displayLeaderBoard.Raise(nullptr);
}

}  // namespace game
