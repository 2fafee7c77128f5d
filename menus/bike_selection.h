#pragma once
// The "VehicleSelection" scene: one bike on show at a time with its speed and handling bars and
// its price; bikes are bought with the coin balance, and Play goes on with the bike shown. The buy
// button is dimmed while the balance is below the shown bike's price.
#include <vector>

#include "engine/audio/audio_fields.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/particle_burst.h"

namespace game {

// Fill amounts (0 to 1) of one bike's bars.
struct Specification {
    float speed = 0;
    float handling = 0;
    static void reflect(eng::RecordReflector<Specification>& r) {
        r.field("speed", &Specification::speed).field("handling", &Specification::handling);
    }
};

class BikeSelection : public eng::Behaviour {
    TB_COMPONENT(BikeSelection, eng::Behaviour)

  public:
    eng::ClipPtr BtnClickClip;
    // Index = bike id, in all three lists.
    std::vector<eng::Ref<eng::Object>> Bike;
    std::vector<Specification> specs;
    std::vector<int> Price;  // entry 0 unused: bike 0 is free
    eng::Ref<ParticleBurst> Confetti;
    eng::Ref<eng::Image> SpeedBar;
    eng::Ref<eng::Image> HandlingBar;
    eng::Ref<eng::Text> PriceText;
    eng::Ref<eng::Text> CoinsText;
    eng::Ref<eng::Object> NextBtn;
    eng::Ref<eng::Object> PrevBtn;
    eng::Ref<eng::Object> BuyBtn;
    eng::Ref<eng::Object> PlayBtn;
    eng::Ref<eng::Object> CoinPrompt;

    static constexpr float kBarSeconds = 0.3f;
    static constexpr float kCoinPromptSeconds = 2.f;
    // How much of the buy button shows while the balance is below the price.
    static constexpr float kUnaffordableAlpha = 0.45f;

    void NextHeli();
    void PrevHeli();
    void Buy();
    void Next();
    void Back();
    void ShowCoins();
    void PlaySound();
    // Delayed call by name after a purchase that the balance could not pay.
    void HideCoinPrompt();

    // The bike on show (tests, tools).
    int shownBike() const { return bikeId; }

    static void reflect(eng::Reflector<BikeSelection>& r);

  protected:
    void start() override;
    // The back key goes back as the back button does.
    void update() override;

  private:
    void ShowHeli();
    void checkBtnStatus();
    void ShowSpecs();
    void ShowPrice();
    void showAffordable(bool affordable);
    // Holds an id to the bikes on show, logging when it had to move it.
    int validBike(int id, const char* what) const;
    int priceOf(int id) const;

    eng::Ref<eng::AudioSource> srcBtnClick;
    int prevId = 0;
    int bikeId = 0;
};

}  // namespace game
