/*
 * Builds the level screen once, in start, from the stored unlock count; after that it responds to
 * its button handlers and the back key. A locked button gets a LockedLevelTap, which calls back
 * into ShowLockedNotice, and that schedules its own hiding by name. OpenMode and btn_backLevels
 * swap the area panel and the level panels. btnSelectLevel stores the level and sets leaving,
 * which shuts out the back key until the routine loads the next scene.
 */
#include "menus/level_selection.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "framework/back_key.h"
#include "menus/locked_level_tap.h"
#include "menus/menu_util.h"
#include "persistence/preferences.h"

namespace game {

TB_REGISTER(LevelSelection)

void LevelSelection::reflect(eng::Reflector<LevelSelection>& r) {
    r.field("BtnClickClip", &LevelSelection::BtnClickClip)
        .field("LevelsPanel", &LevelSelection::LevelsPanel)
        .field("ModePanel", &LevelSelection::ModePanel)
        .field("levels", &LevelSelection::levels)
        .field("lockSprite", &LevelSelection::lockSprite)
        .field("multipleLocks", &LevelSelection::multipleLocks)
        .field("multipleLockSprite", &LevelSelection::multipleLockSprite)
        .field("ModeLevel", &LevelSelection::ModeLevel)
        .field("ForsetBtn", &LevelSelection::ForsetBtn)
        .field("SeaBtn", &LevelSelection::SeaBtn)
        .field("ForsetLock", &LevelSelection::ForsetLock)
        .field("SeaLock", &LevelSelection::SeaLock)
        .field("LockedNotice", &LevelSelection::LockedNotice)
        .field("LockedNoticeText", &LevelSelection::LockedNoticeText)
        .field("LockedColor", &LevelSelection::LockedColor);
    r.op("OpenMode", &LevelSelection::OpenMode)
        .op("btn_backLevels", &LevelSelection::btn_backLevels)
        .op("btnSelectLevel", &LevelSelection::btnSelectLevel)
        .op("btn_back", &LevelSelection::btn_back)
        .op("btnUnlockAllLevel", &LevelSelection::btnUnlockAllLevel)
        .op("PlaySound", &LevelSelection::PlaySound)
        .op("ShowLockedNotice", &LevelSelection::ShowLockedNotice)
        .op("HideLockedNotice", &LevelSelection::HideLockedNotice);
}

namespace {
// Lock picture and button are handled independently, so an area with only one of them wired in the
// scene still works.
void setAreaLock(eng::Button* button, eng::Object* lock, bool open) {
    if (lock) lock->setActive(!open);
    if (button) button->setInteractable(open);
}
}  // namespace

void LevelSelection::start() {
    srcBtnClick.reset(gameObject().addComponent<eng::AudioSource>());
    eng::Time::setTimeScale(1);

    setActive(LockedNotice, false);
    // The count is also the number of the highest open level. With 5 stored, indices 0 to 3 are
    // open and marked done, index 4 is open without the mark, and index 5 onwards is locked.
    const int unlocked = Preferences::Instance().LevelUnlock();
    for (size_t i = 0; i < levels.size(); ++i) {
        eng::Button* button = levels[i].get();
        if (!button) continue;
        if (int(i) > unlocked - 1)
            showLocked(*button, i);
        else
            showOpen(*button, int(i) < unlocked - 1);
    }
    // Areas follow the same count: with 10 stored the forest stays locked, with 11 it opens, and
    // the sea needs 21.
    setAreaLock(ForsetBtn.get(), ForsetLock.get(), unlocked >= kForestFirstLevel);
    setAreaLock(SeaBtn.get(), SeaLock.get(), unlocked >= kSeaFirstLevel);
}

namespace {
void setChildActive(eng::Button& button, const char* name, bool active) {
    if (eng::Transform* child = button.transform().find(name))
        child->gameObject().setActive(active);
}
}  // namespace

void LevelSelection::showLocked(eng::Button& button, size_t i) {
    // Disabled, not merely made non-interactable as the area buttons are: LockedLevelTap reads
    // enabled() to decide whether the level is still locked.
    button.setEnabled(false);
    if (eng::Transform* lockChild = button.transform().find("lock"))
        if (auto* img = lockChild->gameObject().getComponent<eng::Image>())
            img->setSprite(lockPictureOf(i));
    if (auto* face = button.getComponent<eng::Image>()) face->setColor(LockedColor);
    setChildActive(button, "Play", false);
    setChildActive(button, "Done", false);
    auto* tap = button.getComponent<LockedLevelTap>();
    // An existing tap handler is reused, since a second one on the same button would show the
    // notice twice for one tap.
    if (!tap) tap = button.gameObject().addComponent<LockedLevelTap>();
    tap->level = int(i) + 1;
}

// Any LockedLevelTap on the button may stay, because it gives way once the button is enabled.
void LevelSelection::showOpen(eng::Button& button, bool passed) {
    button.setEnabled(true);
    setChildActive(button, "lock", false);
    setChildActive(button, "Done", passed);
}

void LevelSelection::ShowLockedNotice(int levelNum) {
    PlaySound();
    if (eng::Text* t = LockedNoticeText.get()) {
        // Level 1 has no level before it, so the hint would name level 0; it gets the short text
        // instead. For level 7 the second line names level 6.
        if (levelNum > 1)
            t->setText("LEVEL " + std::to_string(levelNum) + " IS LOCKED\nFINISH LEVEL " +
                       std::to_string(levelNum - 1) + " TO REACH IT");
        else
            t->setText("LEVEL " + std::to_string(levelNum) + " IS LOCKED");
    }
    setActive(LockedNotice, true);
    // A second tap starts the notice's time afresh.
    cancelInvoke("HideLockedNotice");
    invoke("HideLockedNotice", kLockedNoticeSeconds);
}

void LevelSelection::HideLockedNotice() {
    // Drops a call still pending when the notice is hidden early, so that it cannot cut short a
    // notice shown later.
    cancelInvoke("HideLockedNotice");
    setActive(LockedNotice, false);
}

// Returns a reference into this component's own sprite fields, so the result must not outlive the
// component or a change to those lists.
const std::string& LevelSelection::lockPictureOf(size_t i) const {
    if (!multipleLocks) return lockSprite.name;
    if (i < multipleLockSprite.size()) return multipleLockSprite[i].name;
    // A list shorter than the levels is a fault in the scene; the common lock stands in.
    eng::Log::warning("LevelSelection: no lock picture for level " + std::to_string(i + 1) +
                      " in multipleLockSprite; using lockSprite");
    return lockSprite.name;
}

void LevelSelection::update() {
    if (!BackKeyDown() || leaving) return;
    if (eng::Object* panel = LevelsPanel.get(); panel && panel->activeSelf())
        btn_backLevels();
    else
        btn_back();
}

void LevelSelection::OpenMode(int id) {
    setActive(ModePanel, false);
    setActive(LevelsPanel, true);
    // A bad id is only logged. The loop below then matches no entry and hides every area's panel,
    // while LevelsPanel itself is up, so the back key still leads to the areas.
    if (id < 0 || id >= int(ModeLevel.size()))
        eng::Log::warning("LevelSelection: no level panel for area " + std::to_string(id));
    for (size_t i = 0; i < ModeLevel.size(); ++i) setActive(ModeLevel[i], int(i) == id);
    PlaySound();
}

void LevelSelection::btn_backLevels() {
    setActive(ModePanel, true);
    setActive(LevelsPanel, false);
    PlaySound();
}

void LevelSelection::btnSelectLevel(int levelNum) {
    // Set before the routine starts, so a back press in the frame before the load cannot send the
    // player to the main menu instead.
    leaving = true;
    Preferences::Instance().Level(levelNum);
    startRoutine(openStoreNextFrame());
    PlaySound();
}

eng::Routine LevelSelection::openStoreNextFrame() {
    // A wait of no time: the routine resumes at the next frame.
    co_await eng::NextFrame{};
    eng::SceneManager::LoadScene("VehicleSelection");
}

void LevelSelection::btn_back() {
    eng::SceneManager::LoadScene("MainMenu");
}

void LevelSelection::btnUnlockAllLevel() {
    Preferences::Instance().LevelUnlock(int(levels.size()));
}

void LevelSelection::PlaySound() {
    eng::AudioSource* src = srcBtnClick.get();
    if (!src) return;
    src->clip(BtnClickClip);
    src->Play();
}

}  // namespace game
