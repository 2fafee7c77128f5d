/*
 * Keeps the template's coin balance in the settings store and mirrors it in a text. Changes read
 * the stored balance, compute the new one with saturating arithmetic and write it back, then
 * UpdateCurrency copies it to the member and the display. The member is therefore a copy for show
 * and is not used in the sums.
 */
#include "persistence/total_currency.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/store/player_prefs.h"
#include "framework/saturating.h"
#include "persistence/store_keys.h"

namespace game {

namespace {

void store(int balance) {
    eng::PlayerPrefs::SetInt(keys::kTotalCurrency, balance);
}

}  // namespace

TB_REGISTER(TotalCurrency)

void TotalCurrency::reflect(eng::Reflector<TotalCurrency>& r) {
    r.field("TotalCurrencytext", &TotalCurrency::TotalCurrencytext)
        .field("totalCurrency", &TotalCurrency::totalCurrency)
        .op("AddCurrency", &TotalCurrency::AddCurrency)
        .op("SubtractCurrency", &TotalCurrency::SubtractCurrency)
        .op("UpdateCurrency", &TotalCurrency::UpdateCurrency)
        .op("ClearCurrency", &TotalCurrency::ClearCurrency);
}

int TotalCurrency::getCurrencyCount() {
    return eng::PlayerPrefs::GetInt(keys::kTotalCurrency, 0);
}

void TotalCurrency::AddToStoredBalance(int amount) {
    // With a 32-bit int, adding 100000 to 2147483600 stores 2147483647.
    store(SaturatingAdd(getCurrencyCount(), amount));
}

void TotalCurrency::AddCurrency(int AddingCurrency) {
    AddToStoredBalance(AddingCurrency);
    UpdateCurrency();
}

void TotalCurrency::SubtractCurrency(int SubtractingCurrency) {
    store(SaturatingSubtract(getCurrencyCount(), SubtractingCurrency));
    UpdateCurrency();
}

void TotalCurrency::UpdateCurrency() {
    totalCurrency = getCurrencyCount();
    if (eng::Text* text = TotalCurrencytext.get()) text->setText(std::to_string(totalCurrency));
}

void TotalCurrency::ClearCurrency() {
    eng::PlayerPrefs::DeleteAll();
}

void TotalCurrency::start() {
    UpdateCurrency();
    Static.reset(this);
    // The time scale is global, so this brings back normal speed if an earlier scene left it
    // paused or slowed.
    eng::Time::setTimeScale(1);
}

void TotalCurrency::update() {
    // With the flag off, neither key is polled.
    if (!DeveloperKeys) return;
    if (eng::Input::getKeyDown("P")) AddCurrency(100000);
    if (eng::Input::getKeyDown("Q")) ClearCurrency();
}

}  // namespace game
