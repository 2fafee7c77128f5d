/*
 * Drives a level button's lock in two passes through setLocked, which switches the cover and the
 * button together so that the two agree.
 */
#include "menus/unlock_level.h"

#include "engine/store/player_prefs.h"
#include "framework/oru_button.h"
#include "menus/menu_util.h"

namespace game {

TB_REGISTER(UnlockLevel)

void UnlockLevel::reflect(eng::Reflector<UnlockLevel>& r) {
    r.field("BlackImage", &UnlockLevel::BlackImage)
        .field("PreLevelName", &UnlockLevel::PreLevelName);
}

void UnlockLevel::awake() {
    setLocked(true);
}

void UnlockLevel::start() {
    // A missing key reads as 0 and stays locked, as do 2 and 3.
    setLocked(eng::PlayerPrefs::GetInt(PreLevelName, 0) != 1);
}

void UnlockLevel::setLocked(bool locked) {
    setActive(BlackImage, locked);
    if (auto* button = getComponent<OruButton>()) button->setEnabled(!locked);
}

}  // namespace game
