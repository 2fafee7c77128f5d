/*
 * Rebuilds the list from the saved values at each validation; clearing it first keeps it at 81
 * entries, and a missing count reads as 0.
 */
#include "session/try_count_data.h"

#include "engine/store/player_prefs.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(tryCountData)

void tryCountData::reflect(eng::Reflector<tryCountData>& r) {
    r.field("Update", &tryCountData::Update).field("tryCount", &tryCountData::tryCount);
}

void tryCountData::onValidate() {
    tryCount.clear();
    for (int n = 0; n < kLevels; ++n)
        tryCount.push_back(eng::PlayerPrefs::GetInt(keys::tryCount(n), 0));
}

}  // namespace game
