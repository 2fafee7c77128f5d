/*
 * Calls staticType() on the three persistence components, so that one function refers to all their
 * types.
 */
#include "persistence/component_types.h"

#include "persistence/coins_ui_punch.h"
#include "persistence/total_currency.h"
#include "persistence/watch_video_to_get_coins.h"

namespace game {

void registerPersistenceComponentTypes() {
    TotalCurrency::staticType();
    CoinsUiPunch::staticType();
    WatchVideoToGetCoins::staticType();
}

}  // namespace game
