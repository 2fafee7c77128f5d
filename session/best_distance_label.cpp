/*
 * Reads the store once, at start, so a best stored later does not change a text already shown. An
 * assigned label wins over the object's own text, and zero or less counts as no ride yet.
 */
#include "session/best_distance_label.h"

#include "engine/store/player_prefs.h"
#include "engine/ui/text.h"
#include "persistence/store_keys.h"
#include "session/endless_ride.h"

namespace game {

TB_REGISTER(BestDistanceLabel)

void BestDistanceLabel::reflect(eng::Reflector<BestDistanceLabel>& r) {
    r.field("label", &BestDistanceLabel::label)
        .field("prefix", &BestDistanceLabel::prefix)
        .field("noneYet", &BestDistanceLabel::noneYet);
}

void BestDistanceLabel::start() {
    eng::Text* text = label ? label.get() : getComponent<eng::Text>();
    if (!text) return;
    const int best = eng::PlayerPrefs::GetInt(keys::kBestDistance, 0);
    text->setText(best > 0 ? prefix + EndlessRide::metres(best) : noneYet);
}

}  // namespace game
