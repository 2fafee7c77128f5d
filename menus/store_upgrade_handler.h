#pragma once
// One upgrade item of the challenge store, with a bar: each press of a button whose name
// contains BuyButtonName buys the next step for purchaseCurrency[steps] of the template
// currency, while the bar is not full. The steps bought are stored under the item's own object
// name (the challenge levels read them). A balance below the price opens the not-enough pop-up
// and slides the store away instead; a full bar hides the buy control and shows
// stringToWriteOnComplete.
//
// A stored step count outside the lists (a damaged store, or an item whose lists were
// shortened) is read as the nearest step the lists hold, with a log line.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/bus_event.h"

namespace game {

class StoreUpgradeHandler : public eng::Behaviour {
    TB_COMPONENT(StoreUpgradeHandler, eng::Behaviour)

  public:
    std::vector<int> purchaseCurrency;      // price of the next step, by steps bought
    std::vector<float> ProgressFillAmount;  // fill of the bar, by steps bought
    eng::Ref<eng::Image> ProgressFill;
    eng::Ref<eng::Text> CurrentUpgradeCurrency;
    std::string BuyButtonName = "Buy";
    eng::Ref<eng::Object> NoCurrenPopUp;
    eng::Ref<eng::Object> DeactivateMenu;  // not used
    eng::Ref<eng::Object> OnCompleteDisableObject;
    eng::Ref<eng::Text> onCompleteStringText;
    std::string stringToWriteOnComplete;

    void ShowProgress();
    // The stored steps, held within the lists.
    int steps() const;

    static void reflect(eng::Reflector<StoreUpgradeHandler>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void OnButtonPress(const Sender& sender, const EventArgs& e);
    float fill() const;
};

}  // namespace game
