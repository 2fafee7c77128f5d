#pragma once
// The challenge mode's player (bike) choice: "Next" and "Previous" browse the choices (wrapping
// round at both ends), each shown with its price or "Purchased", information lines and bars.
// "Select" on an owned choice goes on to the level menu; on one not owned it opens the purchase
// question, or the not-enough-currency pop-up when the template balance is below the price.
// "PYes" buys it with the template currency ("TotalCurrency", never the bike game's coins),
// "PNo" and "backToplayerMenu" close the pop-ups, "FreeCoin" opens the free-coins panel.
// Choice 0 is always owned; the shown choice is stored under "PlayerIndex", which the challenge
// levels spawn.
//
// A confirmation is charged once: a choice already owned, or one the balance no longer covers
// (a second tap on YES while the question slides away), is not charged again.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/field.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/oru.h"

namespace game {

// One choice of the player menu.
struct players {
    eng::Ref<eng::Object> playerObject;  // the model shown
    int price = 0;
    std::vector<float> percentage;  // one fill per bar
    std::vector<std::string> info;  // one line per information text

    static void reflect(eng::RecordReflector<players>& r);
};

class PlayerSelectionMenu : public Oru {
    TB_COMPONENT(PlayerSelectionMenu, Oru)

  public:
    std::vector<players> AllPlayers;
    int playerIndex = 0;
    eng::Ref<eng::Text> priceText;
    eng::Ref<eng::Text> popUpPriceText;
    std::vector<eng::Ref<eng::Text>> infoTexts;
    eng::Ref<eng::Object> MainMenu;  // not used
    std::vector<eng::Ref<eng::Image>> FillImages;
    eng::Ref<eng::Text> selectButtonText;
    eng::Ref<eng::Object> SelectionMenu;
    eng::Ref<eng::Object> PurchacePopUp;
    eng::Ref<eng::Object> InsufficientFundPopUp;
    eng::Ref<eng::Object> LevelSelect;
    eng::Ref<eng::Object> WatchVideoObj;

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;
    void OnSelectPress();
    void OnPlayerConfirmation();
    void updateInfo();

    static void reflect(eng::Reflector<PlayerSelectionMenu>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void limitBoundsForIndex();
    void OnNext();
    void OnPrevious();
    bool owned(int index) const;
    const players* shown() const;
};

}  // namespace game
