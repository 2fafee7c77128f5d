/*
 * Runs one attempt at a level, from the count-down through crashes and revives to the finish or
 * the game-over panel. Two flags steer it: isOver is set while a crash is being handled and
 * cleared by btn_reSpawn, and isCompleted is set at the first reported finish; the handlers test
 * them to ignore repeated or late calls. Coins, the current level and the highest unlocked level
 * live in Preferences, while the panels' active state tells update what the back key means.
 * InitializeBike has to fill CurBike before a respawn can move a bike.
 */
#include "session/game_manager2.h"

#include <algorithm>

#include "engine/ads/ads.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "framework/back_key.h"
#include "framework/saturating.h"
#include "persistence/preferences.h"
#include "riding/bike_controller.h"
#include "session/checkpoint_signal.h"
#include "session/level_manager.h"

namespace game {

using eng::Vec3;

namespace {
constexpr float kRidingMusicVolume = 0.13f;
constexpr float kPanelMusicVolume = 1.f;
constexpr float kStartDelay = 1.f;     // first count-down step and the lives set-up
constexpr float kCountInterval = 1.f;  // between count-down steps
constexpr float kSlideTime = 0.5f;     // controls and revive panel
const Vec3 kOffScreen{0, -1200, 0};
const Vec3 kOnScreen{0, 0, 0};
constexpr int kRevivePrice = 1000;
constexpr int kLevelReward = 1000;
constexpr float kMainMenuWait = 0.5f;
constexpr float kInterstitialWait = 1.f;
// After these levels the next-level button returns to level selection (end of an area).
bool endsArea(int level) {
    return level == 10 || level == 20;
}

// Panels and buttons are optional: an unassigned reference is skipped, so callers need no test of
// their own.
void setActive(const eng::Ref<eng::Object>& o, bool active) {
    if (eng::Object* p = o.get()) p->setActive(active);
}
void show(const eng::Ref<eng::Text>& t, const std::string& text) {
    if (eng::Text* p = t.get()) p->setText(text);
}
std::string coinsLabel(int coins) {
    return std::to_string(coins) + " $";
}
}  // namespace

TB_REGISTER(GameManager2)

void GameManager2::reflect(eng::Reflector<GameManager2>& r) {
    r.field("pnLevelComplete", &GameManager2::pnLevelComplete)
        .field("pnGamePlay", &GameManager2::pnGamePlay)
        .field("pnGameOver", &GameManager2::pnGameOver)
        .field("pnPause", &GameManager2::pnPause)
        .field("nextButton", &GameManager2::nextButton)
        .field("pnPleaseWait", &GameManager2::pnPleaseWait)
        .field("pnRevive", &GameManager2::pnRevive)
        .field("levelManager", &GameManager2::levelManager)
        .field("CoinsText", &GameManager2::CoinsText)
        .field("Bikes", &GameManager2::Bikes)
        .field("CurBike", &GameManager2::CurBike)
        .field("startPoint", &GameManager2::startPoint)
        .field("CurCheckPoint", &GameManager2::CurCheckPoint)
        .field("ChkPointObj", &GameManager2::ChkPointObj)
        .field("Canva", &GameManager2::Canva)
        .field("counter", &GameManager2::counter)
        .field("Controls", &GameManager2::Controls)
        .field("counterSpeaker", &GameManager2::counterSpeaker)
        .field("counterClips", &GameManager2::counterClips)
        .field("BGMusic", &GameManager2::BGMusic)
        .field("ReviveCoinBtn", &GameManager2::ReviveCoinBtn)
        .field("ReviveVideoBtn", &GameManager2::ReviveVideoBtn)
        .field("totalLives", &GameManager2::totalLives)
        .field("RemainLives", &GameManager2::RemainLives)
        .field("TotalLivetext", &GameManager2::TotalLivetext)
        .field("RemainLivetext", &GameManager2::RemainLivetext)
        .field("PauseSkip", &GameManager2::PauseSkip)
        .field("OverSkip", &GameManager2::OverSkip)
        .field("LastLevelNotice", &GameManager2::LastLevelNotice);
    r.op("GameOver", &GameManager2::GameOver)
        .op("LevelComplete", &GameManager2::LevelComplete)
        .op("InitializeBike", &GameManager2::InitializeBike)
        .op("btn_Next", &GameManager2::btn_Next)
        .op("btn_MainMenu", &GameManager2::btn_MainMenu)
        .op("btn_Replay", &GameManager2::btn_Replay)
        .op("btn_pause", &GameManager2::btn_pause)
        .op("btn_resume", &GameManager2::btn_resume)
        .op("btn_BackToCheckpoint", &GameManager2::btn_BackToCheckpoint)
        .op("Btn_skip", &GameManager2::Btn_skip)
        .op("btn_moreVem", &GameManager2::btn_moreVem)
        .op("CancelRevive", &GameManager2::CancelRevive)
        .op("ReviveUsingCoin", &GameManager2::ReviveUsingCoin)
        .op("ReviveWatchVideo", &GameManager2::ReviveWatchVideo)
        .op("HideRevivePanel", &GameManager2::HideRevivePanel)
        .op("ShowControls", &GameManager2::ShowControls)
        .op("HideControls", &GameManager2::HideControls)
        .op("SkipLevel", &GameManager2::SkipLevel)
        .op("RewardRevive", &GameManager2::RewardRevive)
        .op("LateStart", &GameManager2::LateStart)
        .op("Count", &GameManager2::Count);
}

// ---- start ---------------------------------------------------------------------------------

void GameManager2::awake() {
    Instance.reset(this);
    BikeSession::Register(*this, *this);
}

void GameManager2::onDestroy() {
    // Ends the registration made in awake, so that BikeSession is not left with a destroyed
    // manager.
    BikeSession::Unregister(*this);
}

void GameManager2::start() {
    // btn_pause sets the scale to 0, and the scene loads in btn_Replay and btn_Next do not put it
    // back. Without this line a level loaded from the paused state could start with its time
    // stopped.
    eng::Time::setTimeScale(1);
    eng::AudioListener::pause(false);
    // A banner from the menus would cover the top of the riding view and sit beside the pause
    // button, inviting mis-taps; the ride gets the whole screen and the menus show it again.
    eng::Ads::hideBanner();
    setActive(pnPleaseWait, false);
    if (!levelManager) levelManager.reset(eng::Object::findObjectOfType<LevelManager>());
    // The search by name replaces any BGMusic set in the scene file, and leaves the reference
    // empty when nothing is found.
    eng::Object* music = eng::Object::find("BGMusic");
    BGMusic.reset(music ? music->getComponent<eng::AudioSource>() : nullptr);
    // Without music the level still counts down and shows its controls.
    if (!BGMusic) eng::Log::warning("GameManager2: no object named BGMusic with an audio source");
    setMusicVolume(kRidingMusicVolume);
    // invoke takes the method by name, so renaming LateStart or Count has to change these strings
    // and the one inside Count.
    invoke("LateStart", kStartDelay);
    invoke("Count", kStartDelay);
}

void GameManager2::LateStart() {
    RemainLives = totalLives;
    ShowLives();
}

void GameManager2::ShowLives() {
    show(TotalLivetext, std::to_string(totalLives));
    show(RemainLivetext, std::to_string(RemainLives));
}

void GameManager2::InitializeBike() {
    eng::Object* spawn = eng::Object::findWithTag("StartSpawnPoint");
    if (!spawn) {
        eng::Log::warning("GameManager2: the level has no object tagged StartSpawnPoint; no bike");
        return;
    }
    startPoint.reset(&spawn->transform());
    if (Bikes.empty()) {
        eng::Log::warning("GameManager2: no bike templates; no bike");
        return;
    }
    // The stored index is clamped into the list instead of leaving the level without a bike: with
    // 5 templates a stored 9 gives bike 4 and a stored -2 gives bike 0.
    int id = Preferences::Instance().BikeId();
    const int last = int(Bikes.size()) - 1;
    if (id < 0 || id > last) {
        const int used = std::clamp(id, 0, last);
        eng::Log::warning("Stored bike " + std::to_string(id) + " is not in the bike list (0 to " +
                          std::to_string(last) + "); bike " + std::to_string(used) + " is used");
        id = used;
    }
    eng::Object* bike = Bikes[size_t(id)].get();
    if (!bike) {
        eng::Log::warning("GameManager2: bike " + std::to_string(id) + " has no template; no bike");
        return;
    }
    // The position comes from the spawn point but the rotation from the template, so turning the
    // spawn point does not turn the bike.
    CurBike.reset(
        eng::instantiate(*bike, spawn->transform().position(), bike->transform().rotation()));
}

// Each call hides the previous step, shows the next one and schedules itself again. With 4 counter
// objects and CId starting at 0, the steps appear 1, 2, 3 and 4 seconds after start; the call at 5
// seconds finds no step left, hides the last one and slides the controls in. An empty counter list
// brings the controls at the first call.
void GameManager2::Count() {
    if (Prev_CId >= 0 && Prev_CId < int(counter.size()))
        setActive(counter[size_t(Prev_CId)], false);
    if (CId < int(counter.size())) {
        setActive(counter[size_t(CId)], true);
        // A step without its clip is silent.
        if (CId < int(counterClips.size()) && counterClips[size_t(CId)])
            if (eng::AudioSource* speaker = counterSpeaker.get()) {
                speaker->clip(counterClips[size_t(CId)]);
                speaker->Play();
            }
        Prev_CId = CId;
        CId += 1;
        invoke("Count", kCountInterval);
        return;
    }
    // This branch schedules nothing, so the chain ends here; the cancel also drops a call that is
    // still pending from elsewhere.
    cancelInvoke("Count");
    ShowControls();
}

void GameManager2::ShowControls() {
    if (eng::Object* c = Controls.get())
        eng::Tween::moveLocal(c->transform(), kOnScreen, kSlideTime);
}

void GameManager2::HideControls() {
    if (eng::Object* c = Controls.get())
        eng::Tween::moveLocal(c->transform(), kOffScreen, kSlideTime);
}

// ---- crashes and revives -------------------------------------------------------------------

void GameManager2::GameOver() {
    // Further crash reports change nothing until btn_reSpawn clears the flag. It is set even after
    // the finish, but then the method returns before a life is spent or a panel is shown.
    if (isOver) return;
    isOver = true;
    eng::Log::info("GameOver");
    if (isCompleted) return;
    // Lives pay for respawns at once, without a panel. With 3 lives the first three crashes bring
    // the bike back and leave 2, 1 and 0; the fourth reaches the revive offer below.
    if (RemainLives > 0) {
        RemainLives -= 1;
        ShowLives();
        btn_reSpawn();
        return;
    }
    const int coins = Preferences::Instance().Coins();
    const bool video = eng::Ads::isRewardedVideoAvailable();
    // One way to pay is enough for the offer, and the button of the other is hidden: 400 coins
    // with a video ready leaves just the video button. With neither, the game-over panel follows
    // directly.
    if (coins >= kRevivePrice || video) {
        ShowRevivePanel();
        if (coins < kRevivePrice) setActive(ReviveCoinBtn, false);
        if (!video) setActive(ReviveVideoBtn, false);
    } else {
        startRoutine(waitGameOver());
    }
    setMusicVolume(kPanelMusicVolume);
}

// The part that slides is the panel's second child. With fewer than two children this is null, and
// the panel is switched on and off without a slide.
eng::Transform* GameManager2::reviveSlider() const {
    eng::Object* panel = pnRevive.get();
    return panel && panel->transform().childCount() > 1 ? panel->transform().getChild(1) : nullptr;
}

void GameManager2::ShowRevivePanel() {
    setActive(pnRevive, true);
    if (eng::Transform* slider = reviveSlider())
        eng::Tween::moveLocal(*slider, kOnScreen, kSlideTime).setEase(eng::Ease::OutBounce);
    show(CoinsText, coinsLabel(Preferences::Instance().Coins()));
}

void GameManager2::HideRevivePanel() {
    eng::Transform* slider = reviveSlider();
    if (!slider) {
        setActive(pnRevive, false);
        return;
    }
    // The callback holds its own reference to the panel and does not capture this, so it does not
    // depend on the manager still existing when the slide ends. The panel stays active until then.
    eng::Ref<eng::Object> panel = pnRevive;
    eng::Tween::moveLocal(*slider, kOffScreen, kSlideTime).onComplete([panel] {
        setActive(panel, false);
    });
}

void GameManager2::CancelRevive() {
    HideRevivePanel();
    // isOver is left set, so crash reports stay ignored while the game-over panel is up.
    startRoutine(waitGameOver());
}

void GameManager2::ReviveUsingCoin() {
    // Only a crash being handled can be revived: a second tap while the card slides out must
    // neither charge again nor put the riding bike back at its checkpoint.
    if (!isOver) return;
    const int coins = Preferences::Instance().Coins();
    // A balance of exactly 1000 is enough and leaves 0; anything less changes nothing.
    if (coins < kRevivePrice) return;
    Preferences::Instance().Coins(coins - kRevivePrice);
    show(CoinsText, coinsLabel(Preferences::Instance().Coins()));
    btn_reSpawn();
}

void GameManager2::ReviveWatchVideo() {
    if (!eng::Ads::isRewardedVideoAvailable()) return;
    eng::Ads::showRewardedVideo([this](bool watched) { RewardRevive(watched); }, this);
}

void GameManager2::RewardRevive(bool completed) {
    // The answer comes after the video, when the crash may already have been settled another way,
    // so isOver is tested again here and not just when the video starts.
    if (completed && isOver) btn_reSpawn();
}

void GameManager2::btn_reSpawn() {
    // Respawn runs while isOver is still set, so a crash reported during it is ignored. Clearing
    // the flag first would let such a report spend another life.
    if (eng::Object* bike = CurBike.get())
        if (auto* controller = bike->getComponent<bikeController>()) controller->Respawn();
    isOver = false;
    HideRevivePanel();
    setMusicVolume(kRidingMusicVolume);
}

eng::Routine GameManager2::waitGameOver() {
    setActive(pnGameOver, true);
    setActive(pnGamePlay, false);
    setActive(OverSkip, eng::Ads::isRewardedVideoAvailable());
    // The panel is visible for a second before the ad. Availability is asked after the wait,
    // because it can change in the meantime.
    co_await eng::WaitForSeconds(kInterstitialWait);
    if (eng::Ads::isInterstitialAvailable()) eng::Ads::showInterstitial();
}

// ---- the finish ----------------------------------------------------------------------------

void GameManager2::LevelComplete() {
    if (isCompleted) return;
    // Nothing here clears this flag, so the reward and the unlock are given at most once per
    // manager, however often the finish is reported.
    isCompleted = true;
    eng::Log::info("LevelComplete");
    // A finish reported while a crash is being handled completes nothing.
    if (!isOver) startRoutine(waitlevelComplete());
}

eng::Routine GameManager2::waitlevelComplete() {
    eng::Log::info("Level Complete");
    // The sum is saturating, so a balance near the integer limit does not wrap round to a negative
    // one.
    Preferences::Instance().Coins(SaturatingAdd(Preferences::Instance().Coins(), kLevelReward));
    const Preferences prefs = Preferences::Instance();
    // Finishing the highest unlocked level opens the next one. With 20 levels, level 5 with 5
    // unlocked opens 6; a replay of level 3 opens nothing, and level 20 has nothing left to open.
    if (prefs.Level() == prefs.LevelUnlock() && prefs.LevelUnlock() < levelCount())
        Preferences::Instance().LevelUnlock(prefs.LevelUnlock() + 1);
    setActive(pnGamePlay, false);
    setActive(pnLevelComplete, true);
    if (Preferences::Instance().Level() >= levelCount()) setActive(nextButton, false);
    setActive(LastLevelNotice, isLastLevel(Preferences::Instance().Level()));
    setMusicVolume(kPanelMusicVolume);
    co_await eng::WaitForSeconds(kInterstitialWait);
    if (eng::Ads::isInterstitialAvailable()) eng::Ads::showInterstitial();
}

// A null sig, or one without a Signal, turns nothing on, but the notice is still created.
void GameManager2::showCheckPoint(eng::Object* sig) {
    eng::Log::info("chk Point");
    if (sig)
        if (auto* signal = sig->getComponent<Signal>()) signal->TurnOn();
    if (eng::Object* notice = ChkPointObj.get()) eng::instantiate(*notice, Canva.get());
}

// ---- leaving and pausing -------------------------------------------------------------------

void GameManager2::btn_Next() {
    const int level = Preferences::Instance().Level();
    // Tested before the last level, so level 20 leads to level selection even when it is the last.
    // The stored level is not raised on this path.
    if (endsArea(level)) {
        eng::SceneManager::LoadScene("LevelSelection");
        return;
    }
    // There is no level after the last one: going on (a skip) leads out, not into it again.
    if (isLastLevel(level)) {
        btn_MainMenu();
        return;
    }
    if (level < levelCount()) Preferences::Instance().Level(level + 1);
    setActive(pnPleaseWait, true);
    eng::SceneManager::LoadScene("LoadingScene");
}

void GameManager2::btn_Replay() {
    // Loads the same scene as btn_Next but leaves the stored level as it is; that number is what
    // separates a replay from going on.
    setActive(pnPleaseWait, true);
    eng::SceneManager::LoadScene("LoadingScene");
}

void GameManager2::btn_MainMenu() {
    // Restored before the wait, so the wait also ends when pressed on the pause panel.
    eng::Time::setTimeScale(1);
    startRoutine(loadMainMenu());
}

eng::Routine GameManager2::loadMainMenu() {
    // While this panel is shown update ignores both keys, so a second press during the wait cannot
    // start another action.
    setActive(pnPleaseWait, true);
    co_await eng::WaitForSeconds(kMainMenuWait);
    eng::SceneManager::LoadScene("MainMenu");
}

void GameManager2::btn_pause() {
    eng::Time::setTimeScale(0);
    setActive(pnGamePlay, false);
    setActive(pnPause, true);
    setMusicVolume(kPanelMusicVolume);
    if (eng::Ads::isInterstitialAvailable()) eng::Ads::showInterstitial();
    // Asked anew at each pause, so the skip button follows whether a video can be shown now.
    setActive(PauseSkip, eng::Ads::isRewardedVideoAvailable());
}

void GameManager2::btn_resume() {
    eng::Time::setTimeScale(1);
    setActive(pnGamePlay, true);
    setActive(pnPause, false);
    setMusicVolume(kRidingMusicVolume);
}

void GameManager2::btn_BackToCheckpoint() {
    // Resuming comes first because the crash report below can end in GameOver, which may start
    // timed waits and raises the music for its panel; a later resume would set the riding volume
    // again.
    btn_resume();
    // A crash being handled or the finish reached already decides what comes next.
    if (isOver || isCompleted) return;
    eng::Object* bike = CurBike.get();
    auto* controller = bike ? bike->getComponent<bikeController>() : nullptr;
    if (!controller) return;
    // The bike reports it as a crash, at once: GameOver spends the life or offers the revive.
    controller->BackToCheckPoint();
}

// Handles the back key and P by the panel in front. P pauses and resumes; on the end panels and
// the revive offer just the back key acts.
void GameManager2::update() {
    const bool back = BackKeyDown();
    const bool pauseKey = eng::Input::getKeyDown("P");
    if (!back && !pauseKey) return;
    auto shown = [](const eng::Ref<eng::Object>& o) { return o && o->activeInHierarchy(); };
    if (shown(pnPleaseWait)) return;  // on the way out
    if (shown(pnPause)) {
        btn_resume();
        return;
    }
    const bool ended = shown(pnGameOver) || shown(pnLevelComplete);
    const bool offer = isOver && shown(pnRevive);  // not its slide out after a revive
    // The order matters. After CancelRevive the revive panel is still sliding out while the
    // game-over panel is up, so the end panels are tested first and a second press leaves for the
    // menu. The offer comes before the riding view, which stays active beneath it and would
    // otherwise be paused.
    if (ended) {
        if (back) btn_MainMenu();
    } else if (offer) {
        if (back) CancelRevive();
    } else if (shown(pnGamePlay)) {
        btn_pause();
    }
}

void GameManager2::Btn_skip() {
    if (!eng::Ads::isRewardedVideoAvailable()) return;
    eng::Ads::showRewardedVideo([this](bool watched) { SkipLevel(watched); }, this);
}

void GameManager2::SkipLevel(bool completed) {
    if (!completed) return;
    const Preferences prefs = Preferences::Instance();
    // The same unlock as at a finish, but without coins. It has to come before btn_Next, which
    // raises the current level: at level 7 with 7 unlocked, 8 is opened first and then made
    // current.
    if (prefs.Level() == prefs.LevelUnlock() && prefs.LevelUnlock() < levelCount())
        Preferences::Instance().LevelUnlock(prefs.LevelUnlock() + 1);
    btn_Next();
}

void GameManager2::btn_moreVem() {}

// ---- helpers -------------------------------------------------------------------------------

int GameManager2::levelCount() const {
    // Without a LevelManager the count is 0: no level is unlocked, the next button is hidden at
    // the finish, and btn_Next does not raise the stored level.
    const LevelManager* set = levelManager.get();
    return set ? set->levelCount() : 0;
}

bool GameManager2::isLastLevel(int level) const {
    const int count = levelCount();
    // A count of 0 means the number of levels is unknown, so no level is taken as the last. With
    // 20 levels, 20 and anything above it count as last.
    return count > 0 && level >= count;
}

void GameManager2::setMusicVolume(float volume) {
    if (eng::AudioSource* music = BGMusic.get()) music->volume(volume);
}

}  // namespace game
