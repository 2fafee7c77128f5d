/*
 * Writes 3 stars over whatever the store holds for the 80 level keys, on every enable in a
 * matching build.
 */
#include "menus/all_levels_unlock.h"

#include "engine/platform/screen.h"
#include "engine/store/player_prefs.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(AllLevelsUnlock)

void AllLevelsUnlock::onEnable() {
    if (eng::Application::productName().find("allLevels") == std::string::npos) return;
    for (int n = 0; n < kKeys; ++n) eng::PlayerPrefs::SetInt(keys::levelStars(n), 3);
}

}  // namespace game
