#include "session/endless_ride.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/text.h"
#include "persistence/store_keys.h"
#include "session/game_manager2.h"

namespace game {

TB_REGISTER(EndlessRide)

namespace {

constexpr int kStoreStep = 100;  // metres beyond the stored best between two writes while riding

void show(const eng::Ref<eng::Text>& t, const std::string& text) {
    if (eng::Text* label = t.get()) label->setText(text);
}

}  // namespace

void EndlessRide::reflect(eng::Reflector<EndlessRide>& r) {
    r.field("DistanceText", &EndlessRide::DistanceText)
        .field("BestText", &EndlessRide::BestText)
        .field("OverDistanceText", &EndlessRide::OverDistanceText)
        .field("OverBestText", &EndlessRide::OverBestText)
        .field("NewBestNotice", &EndlessRide::NewBestNotice);
    r.op("btn_Restart", &EndlessRide::btn_Restart);
}

std::string EndlessRide::metres(int m) {
    return std::to_string(m) + " m";
}

void EndlessRide::awake() {
    // The session registers itself at its creation, which the scene places before this one.
    GameManager2* session = GameManager2::Instance.get();
    if (!session) {
        eng::Log::warning("EndlessRide: no level session in the scene; no bike");
        return;
    }
    session->InitializeBike();
    bike_ = session->CurBike;
}

void EndlessRide::start() {
    storedBest_ = std::max(0, eng::PlayerPrefs::GetInt(keys::kBestDistance, 0));
    bestBefore_ = storedBest_;
    if (eng::Object* bike = bike_.get()) startX_ = bike->transform().position().x;
    if (eng::Object* notice = NewBestNotice.get()) notice->setActive(false);
    showDistance();
}

void EndlessRide::update() {
    if (eng::Object* bike = bike_.get()) {
        furthest_ = std::max(furthest_, bike->transform().position().x - startX_);
        // Held within what the store keeps, however far a run goes.
        distance_ = int(std::min(std::floor(furthest_), 2.0e9f));
    }
    // A long run is stored as it goes, so that a run cut short (the game killed) keeps most of
    // it; the rest is stored when the run ends or the scene is left.
    if (distance_ >= storedBest_ + kStoreStep) storeBest();
    showDistance();
    if (ended_) return;
    const GameManager2* session = GameManager2::Instance.get();
    const eng::Object* over = session ? session->pnGameOver.get() : nullptr;
    if (over && over->activeInHierarchy()) showRunEnd();
}

void EndlessRide::showDistance() {
    if (distance_ == shown_) return;
    shown_ = distance_;
    show(DistanceText, metres(distance_));
    show(BestText, "BEST " + metres(std::max(storedBest_, distance_)));
}

void EndlessRide::showRunEnd() {
    ended_ = true;
    storeBest();
    show(OverDistanceText, metres(distance_));
    show(OverBestText, "BEST " + metres(storedBest_));
    if (eng::Object* notice = NewBestNotice.get()) notice->setActive(distance_ > bestBefore_);
    eng::Log::info("Endless ride over at " + metres(distance_) + " (best " + metres(storedBest_) +
                   ")");
}

bool EndlessRide::storeBest() {
    // Read afresh: the store is the one place the best lives.
    const int stored = eng::PlayerPrefs::GetInt(keys::kBestDistance, 0);
    if (distance_ <= stored) {
        storedBest_ = std::max(stored, 0);
        return false;
    }
    eng::PlayerPrefs::SetInt(keys::kBestDistance, distance_);
    eng::PlayerPrefs::Save();
    storedBest_ = distance_;
    return true;
}

void EndlessRide::btn_Restart() {
    storeBest();
    eng::Time::setTimeScale(1);
    if (const GameManager2* session = GameManager2::Instance.get())
        if (eng::Object* wait = session->pnPleaseWait.get()) wait->setActive(true);
    eng::SceneManager::LoadScene(eng::SceneManager::current().activeSceneName());
}

void EndlessRide::onDestroy() {
    storeBest();
}

}  // namespace game
