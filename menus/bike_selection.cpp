/*
 * Shows one bike at a time and sells it for coins. bikeId is the bike on show and prevId the one
 * shown before it; the arrow handlers step bikeId and leave the rest to ShowHeli, which brings it
 * into range, swaps the two objects and refreshes arrows, bars and price. Ownership is read from
 * the store at each price refresh, so a purchase writes the unlock key first and redraws
 * afterwards. The bike on show reaches Preferences only in Next, so browsing and going back leaves
 * the stored choice as it was.
 */
#include "menus/bike_selection.h"

#include <climits>
#include <string>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "framework/back_key.h"
#include "framework/saturating.h"
#include "menus/menu_util.h"
#include "persistence/preferences.h"
#include "persistence/store_keys.h"

namespace game {

using eng::PlayerPrefs;

TB_REGISTER(BikeSelection)

void BikeSelection::reflect(eng::Reflector<BikeSelection>& r) {
    r.field("BtnClickClip", &BikeSelection::BtnClickClip)
        .field("Bike", &BikeSelection::Bike)
        .field("specs", &BikeSelection::specs)
        .field("Price", &BikeSelection::Price)
        .field("Confetti", &BikeSelection::Confetti)
        .field("SpeedBar", &BikeSelection::SpeedBar)
        .field("HandlingBar", &BikeSelection::HandlingBar)
        .field("PriceText", &BikeSelection::PriceText)
        .field("CoinsText", &BikeSelection::CoinsText)
        .field("NextBtn", &BikeSelection::NextBtn)
        .field("PrevBtn", &BikeSelection::PrevBtn)
        .field("BuyBtn", &BikeSelection::BuyBtn)
        .field("PlayBtn", &BikeSelection::PlayBtn)
        .field("CoinPrompt", &BikeSelection::CoinPrompt);
    r.op("NextHeli", &BikeSelection::NextHeli)
        .op("PrevHeli", &BikeSelection::PrevHeli)
        .op("Buy", &BikeSelection::Buy)
        .op("Next", &BikeSelection::Next)
        .op("Back", &BikeSelection::Back)
        .op("ShowCoins", &BikeSelection::ShowCoins)
        .op("PlaySound", &BikeSelection::PlaySound)
        .op("HideCoinPrompt", &BikeSelection::HideCoinPrompt);
}

void BikeSelection::start() {
    // PlaySound does nothing until this source exists.
    srcBtnClick.reset(gameObject().addComponent<eng::AudioSource>());
    // Short lists are reported but not repaired: for a bike past the end of its list, ShowSpecs
    // leaves the bars as they were and priceOf answers INT_MAX.
    if (specs.size() < Bike.size() || Price.size() < Bike.size())
        eng::Log::warning("BikeSelection: " + std::to_string(Bike.size()) + " bikes but " +
                          std::to_string(specs.size()) + " specs and " +
                          std::to_string(Price.size()) + " prices");
    // prevId is still 0 here, so with a stored id of 2 ShowHeli hides bike 0 and shows bike 2. The
    // other bikes keep the active state the scene gave them.
    bikeId = validBike(Preferences::Instance().BikeId(), "stored bike");
    setActive(PrevBtn, false);
    ShowHeli();
    ShowCoins();
    // Only missing keys are written, so earlier purchases survive.
    for (size_t i = 0; i < Bike.size(); ++i) {
        std::string key = keys::bikeUnlock(int(i));
        if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, 0);
    }
    // Must follow the loop, which may just have stored 0 for bike 0.
    PlayerPrefs::SetInt(keys::bikeUnlock(0), 1);
}

int BikeSelection::validBike(int id, const char* what) const {
    // With no bikes the result 0 is not a valid index, so callers still compare it with
    // Bike.size().
    if (Bike.empty()) return 0;
    int last = int(Bike.size()) - 1;
    if (id >= 0 && id <= last) return id;
    // With 5 bikes, -1 becomes 0 and 7 becomes 4.
    int held = id < 0 ? 0 : last;
    eng::Log::warning(std::string("BikeSelection: ") + what + " " + std::to_string(id) +
                      " is not among the " + std::to_string(Bike.size()) + " bikes; showing bike " +
                      std::to_string(held));
    return held;
}

int BikeSelection::priceOf(int id) const {
    if (id >= 0 && id < int(Price.size())) return Price[size_t(id)];
    eng::Log::warning("BikeSelection: bike " + std::to_string(id) + " has no price; not for sale");
    // Any balance below INT_MAX fails the price test in Buy, which keeps the bike unsold.
    return INT_MAX;
}

void BikeSelection::ShowHeli() {
    bikeId = validBike(bikeId, "bike");
    // Hiding comes before showing because both ids can be the same, as in the redraw after a
    // purchase; the other order would leave that bike hidden.
    if (prevId >= 0 && prevId < int(Bike.size())) setActive(Bike[size_t(prevId)], false);
    if (bikeId < int(Bike.size())) setActive(Bike[size_t(bikeId)], true);
    prevId = bikeId;
    checkBtnStatus();
    ShowSpecs();
    ShowPrice();
}

void BikeSelection::checkBtnStatus() {
    if (bikeId == 0) {
        setActive(NextBtn, true);
        setActive(PrevBtn, false);
        return;
    }
    setActive(PrevBtn, true);
    setActive(NextBtn, bikeId != int(Bike.size()) - 1);
}

void BikeSelection::ShowSpecs() {
    if (bikeId >= int(specs.size())) return;  // reported at start
    const Specification& s = specs[size_t(bikeId)];
    if (eng::Image* bar = SpeedBar.get()) eng::Tween::fillAmount(*bar, s.speed, kBarSeconds);
    if (eng::Image* bar = HandlingBar.get()) eng::Tween::fillAmount(*bar, s.handling, kBarSeconds);
}

void BikeSelection::ShowPrice() {
    eng::Text* price = PriceText.get();
    if (bikeId == 0) {
        if (price) price->setText("Free");
        setActive(PlayBtn, true);
        setActive(BuyBtn, false);
        return;
    }
    // 0 means for sale and 1 owned, the values that start and Buy write.
    int owned = PlayerPrefs::GetInt(keys::bikeUnlock(bikeId), 0);
    if (owned == 0) {
        if (price) price->setText(coinsLabel(priceOf(bikeId)));
        setActive(PlayBtn, false);
        setActive(BuyBtn, true);
        showAffordable(Preferences::Instance().Coins() >= priceOf(bikeId));
    } else if (owned == 1) {
        if (price) price->setText("Purchased");
        setActive(PlayBtn, true);
        setActive(BuyBtn, false);
    }
}

void BikeSelection::showAffordable(bool affordable) {
    eng::Object* buy = BuyBtn.get();
    if (!buy) return;
    // The button stays pressable when dimmed: a press says that the coins are not enough.
    auto* group = buy->getComponent<eng::CanvasGroup>();
    // Added on first need; later calls find the same group through getComponent.
    if (!group) group = buy->addComponent<eng::CanvasGroup>();
    group->alpha = affordable ? 1.f : kUnaffordableAlpha;
}

void BikeSelection::ShowCoins() {
    if (eng::Text* t = CoinsText.get()) t->setText(coinsLabel(Preferences::Instance().Coins()));
}

void BikeSelection::NextHeli() {
    PlaySound();
    // This may step one past the last bike; ShowHeli brings it back, logs it and keeps the last
    // bike on show.
    ++bikeId;
    ShowHeli();
}

void BikeSelection::PrevHeli() {
    PlaySound();
    --bikeId;
    ShowHeli();
}

void BikeSelection::Buy() {
    PlaySound();
    const int coins = Preferences::Instance().Coins();
    const int price = priceOf(bikeId);
    // A refused purchase returns before anything is stored.
    if (coins < price) {
        setActive(CoinPrompt, true);
        invoke("HideCoinPrompt", kCoinPromptSeconds);
        return;
    }
    // The price is taken off by adding its negative: 500 coins and a price of 300 leave 200.
    // INT_MIN has no positive int counterpart, so INT_MAX is added in its place.
    PlayerPrefs::SetInt(keys::bikeUnlock(bikeId), 1);
    // A price below zero (a scene fault) must not wrap the balance either.
    Preferences::Instance().Coins(SaturatingAdd(coins, price == INT_MIN ? INT_MAX : -price));
    ShowCoins();
    if (ParticleBurst* c = Confetti.get()) c->Play();
    ShowHeli();
    ShowPrice();
}

void BikeSelection::HideCoinPrompt() {
    // Drops a delayed call still waiting, so that closing the prompt early does not let that call
    // shut a prompt opened later.
    cancelInvoke("HideCoinPrompt");
    setActive(CoinPrompt, false);
}

void BikeSelection::Next() {
    PlaySound();
    // Stored before the scene change is requested, so the choice is in place for what loads next.
    Preferences::Instance().BikeId(bikeId);
    eng::SceneManager::LoadScene("LoadingScene");
    if (eng::Ads::isInterstitialAvailable()) eng::Ads::showInterstitial();
}

void BikeSelection::update() {
    if (BackKeyDown()) Back();
}

void BikeSelection::Back() {
    PlaySound();
    eng::SceneManager::LoadScene("LevelSelection");
}

void BikeSelection::PlaySound() {
    eng::AudioSource* src = srcBtnClick.get();
    if (!src) return;
    src->clip(BtnClickClip);
    src->Play();
}

}  // namespace game
