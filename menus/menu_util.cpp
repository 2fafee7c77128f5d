/*
 * Formats coin amounts, charges the challenge currency and opens links for the menu screens,
 * keeping no state of its own.
 */
#include "menus/menu_util.h"

#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "framework/saturating.h"
#include "persistence/total_currency.h"

namespace game {

std::string coinsLabel(int coins) {
    return std::to_string(coins) + " $";
}

// The balance is not checked here, so callers compare it with the price first. Without a display
// the negated price is added: 250 becomes -250.
void spendTemplateCurrency(int price) {
    if (TotalCurrency* display = TotalCurrency::Static.get())
        display->SubtractCurrency(price);
    else
        TotalCurrency::AddToStoredBalance(SaturatingSubtract(0, price));
}

void openLink(const std::string& url) {
    if (url.empty()) {
        eng::Log::warning("No web address set for this button (content/app.json, \"links\")");
        return;
    }
    eng::Application::openURL(url);
}

}  // namespace game
