/*
 * Works out one level button's state from the stars stored for its own level and for the level
 * before it. Enabling the object only schedules ShowStars, which parses the number from the
 * object's name and then drives the label, the lock and the stars. Each enable repeats this, so
 * stars won since the last showing are picked up.
 */
#include "menus/level_un_locker.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/button.h"
#include "framework/oru_button.h"
#include "menus/level_button_name.h"
#include "menus/menu_util.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(LevelUnLocker)

void LevelUnLocker::reflect(eng::Reflector<LevelUnLocker>& r) {
    r.field("lockButton", &LevelUnLocker::lockButton)
        .field("levelCount", &LevelUnLocker::levelCount)
        .field("buttonImage", &LevelUnLocker::buttonImage)
        .field("Stars", &LevelUnLocker::Stars)
        .op("ShowStars", &LevelUnLocker::ShowStars);
}

void LevelUnLocker::onEnable() {
    invoke("ShowStars", kShowDelay);
}

void LevelUnLocker::ShowStars() {
    const auto name = ParseLevelButtonNameOrLog(gameObject().name(), "LevelUnLocker");
    if (!name) {
        setOpen(false);
        return;
    }
    const int n = name->number;
    if (eng::Text* t = levelCount.get()) {
        t->setText(std::to_string(n));
        t->setRaycastTarget(false);
    }
    if (eng::Image* face = buttonImage.get()) face->gameObject().setName(gameObject().name());

    // Level 3 opens on the stars of level 2. The test for n <= 1 comes first, so level 1 opens
    // without a lookup.
    setOpen(n <= 1 || eng::PlayerPrefs::GetInt(keys::levelStars(n - 1), 0) != 0);

    const int stored = eng::PlayerPrefs::GetInt(keys::levelStars(n), 0);
    const int most = int(Stars.size());
    // Bounds the count by the star objects present: with three of them, a stored 5 shows 3 and a
    // stored -1 shows none.
    awardedStars = std::clamp(stored, 0, most);
    if (awardedStars != stored)
        eng::Log::warning("LevelUnLocker: " + std::to_string(stored) + " stars stored for level " +
                          std::to_string(n) + "; " + std::to_string(awardedStars) + " shown");
    if (awardedStars != 0) setActive(lockButton, false);
    // Entries past the count are switched off explicitly, since a previous run may have left them
    // on.
    for (int i = 0; i < most; ++i) setActive(Stars[size_t(i)], i < awardedStars);
}

// The lock object is switched even when there is no face; the rest needs the face.
void LevelUnLocker::setOpen(bool open) {
    setActive(lockButton, !open);
    eng::Image* face = buttonImage.get();
    if (!face) return;
    face->setRaycastTarget(open);
    eng::Object& o = face->gameObject();
    if (auto* button = o.getComponent<eng::Button>()) button->setInteractable(open);
    if (auto* oru = o.getComponent<OruButton>()) oru->setEnabled(open);
}

}  // namespace game
