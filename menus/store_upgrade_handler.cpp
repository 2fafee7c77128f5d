/*
 * Sells one upgrade in steps. The number of steps bought is stored in the preferences under the
 * game object's name, so that name must be unique and stay the same; the bar and the price are
 * worked out from it each time. A press has to pass the name, completion, price and balance tests
 * in turn before it is charged, the next step stored and the display redrawn.
 */
#include "menus/store_upgrade_handler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_button_events.h"
#include "framework/oru_events.h"
#include "menus/menu_util.h"
#include "persistence/total_currency.h"

namespace game {

TB_REGISTER(StoreUpgradeHandler)

void StoreUpgradeHandler::reflect(eng::Reflector<StoreUpgradeHandler>& r) {
    r.field("purchaseCurrency", &StoreUpgradeHandler::purchaseCurrency)
        .field("ProgressFillAmount", &StoreUpgradeHandler::ProgressFillAmount)
        .field("ProgressFill", &StoreUpgradeHandler::ProgressFill)
        .field("CurrentUpgradeCurrency", &StoreUpgradeHandler::CurrentUpgradeCurrency)
        .field("BuyButtonName", &StoreUpgradeHandler::BuyButtonName)
        .field("NoCurrenPopUp", &StoreUpgradeHandler::NoCurrenPopUp)
        .field("DeactivateMenu", &StoreUpgradeHandler::DeactivateMenu)
        .field("OnCompleteDisableObject", &StoreUpgradeHandler::OnCompleteDisableObject)
        .field("onCompleteStringText", &StoreUpgradeHandler::onCompleteStringText)
        .field("stringToWriteOnComplete", &StoreUpgradeHandler::stringToWriteOnComplete)
        .op("ShowProgress", &StoreUpgradeHandler::ShowProgress);
}

void StoreUpgradeHandler::onEnable() {
    OruButtonEvents::buttonDown.Subscribe(this, &StoreUpgradeHandler::OnButtonPress);
    ShowProgress();
}

void StoreUpgradeHandler::onDisable() {
    OruButtonEvents::buttonDown.Unsubscribe(this, &StoreUpgradeHandler::OnButtonPress);
}

int StoreUpgradeHandler::steps() const {
    const int stored = eng::PlayerPrefs::GetInt(gameObject().name(), 0);
    const int last = int(ProgressFillAmount.size()) - 1;
    // With an empty fill list `last` is -1, and the inner max keeps the clamp's upper bound from
    // falling below its lower one.
    const int s = std::clamp(stored, 0, std::max(last, 0));
    if (s != stored)
        eng::Log::warning("StoreUpgradeHandler '" + gameObject().name() + "': stored step " +
                          std::to_string(stored) + " is outside 0 to " +
                          std::to_string(std::max(last, 0)) + "; step " + std::to_string(s) +
                          " is used");
    return s;
}

// Step 0 gives an empty bar whatever entry 0 holds; entry s is the fill after s purchases.
float StoreUpgradeHandler::fill() const {
    const int s = steps();
    return s != 0 && s < int(ProgressFillAmount.size()) ? ProgressFillAmount[size_t(s)] : 0.f;
}

void StoreUpgradeHandler::ShowProgress() {
    const int s = steps();
    const float amount = fill();
    if (eng::Image* bar = ProgressFill.get()) bar->setFillAmount(amount);
    // Completion is not stored but follows from the fill, so it is applied again on each enable.
    if (amount >= 1) {
        setActive(OnCompleteDisableObject, false);
        if (eng::Text* t = onCompleteStringText.get()) t->setText(stringToWriteOnComplete);
    }
    if (eng::Text* t = CurrentUpgradeCurrency.get(); t && !purchaseCurrency.empty()) {
        // When s has passed the last price, the last one stays shown.
        const int i = std::clamp(s, 0, int(purchaseCurrency.size()) - 1);
        t->setText(std::to_string(purchaseCurrency[size_t(i)]));
    }
}

void StoreUpgradeHandler::OnButtonPress(const Sender& sender, const EventArgs&) {
    // The match is by substring, so a handler's BuyButtonName should not be contained in the name
    // of another handler's button.
    if (sender.ToString().find(BuyButtonName) == std::string::npos) return;
    // Only a fill of 1 or more marks the upgrade as complete, so the last entry of
    // ProgressFillAmount has to reach it.
    if (fill() >= 1) return;
    const int s = steps();
    if (s >= int(purchaseCurrency.size())) {
        eng::Log::warning("StoreUpgradeHandler '" + gameObject().name() + "': no price for step " +
                          std::to_string(s + 1));
        return;
    }
    // Price s pays for step s + 1: with fills 0, 0.5, 1 and prices 100, 200, a press at step 1
    // costs 200, stores 2 and fills the bar.
    const int price = purchaseCurrency[size_t(s)];
    if (TotalCurrency::getCurrencyCount() < price) {
        eng::Object* popUp = NoCurrenPopUp.get();
        if (popUp && popUp->activeSelf())
            OruEvents::PlayMenuTween.Raise("InsufficientPopUp");
        else
            setActive(NoCurrenPopUp, true);
        OruEvents::PlayMenuTween.Raise("Store");
        return;
    }
    spendTemplateCurrency(price);
    eng::PlayerPrefs::SetInt(gameObject().name(), s + 1);
    // Reads the step back from the preferences, so it has to come after the new one is stored.
    ShowProgress();
}

}  // namespace game
