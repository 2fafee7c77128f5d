#include "persistence/total_currency.h"

#include <limits>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/store/player_prefs.h"
#include "persistence/store_keys.h"

namespace game {

namespace {

// a + b held within the int range.
int saturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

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
    store(saturatingAdd(getCurrencyCount(), amount));
}

void TotalCurrency::AddCurrency(int AddingCurrency) {
    AddToStoredBalance(AddingCurrency);
    UpdateCurrency();
}

void TotalCurrency::SubtractCurrency(int SubtractingCurrency) {
    // Subtracting INT_MIN cannot be negated; it is an addition of more than the range holds.
    int balance = getCurrencyCount();
    store(SubtractingCurrency == std::numeric_limits<int>::min()
              ? saturatingAdd(saturatingAdd(balance, std::numeric_limits<int>::max()), 1)
              : saturatingAdd(balance, -SubtractingCurrency));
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
    eng::Time::setTimeScale(1);
}

void TotalCurrency::update() {
    if (!DeveloperKeys) return;
    if (eng::Input::getKeyDown("P")) AddCurrency(100000);
    if (eng::Input::getKeyDown("Q")) ClearCurrency();
}

}  // namespace game
