/*
 * Keeps one index into AllPlayers and redraws the menu from it in updateInfo(), which also stores
 * the index. OnButtonClick() sorts the button names: browsing moves the index, "Select" acts on
 * the caption updateInfo() last wrote, and "PYes" runs the purchase in OnPlayerConfirmation().
 * Ownership is one stored flag per choice and the balance belongs to TotalCurrency, so both are
 * read afresh when needed. Screens change by raising tweens by name and by setting Menus, which
 * the back action reads.
 */
#include "menus/player_selection_menu.h"

#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "framework/menus.h"
#include "framework/oru_events.h"
#include "menus/menu_util.h"
#include "persistence/store_keys.h"
#include "persistence/total_currency.h"

namespace game {

namespace {

void raiseMenu(const char* name) {
    OruEvents::PlayMenuTween.Raise(name);
}

void setText(const eng::Ref<eng::Text>& t, std::string s) {
    if (eng::Text* p = t.get()) p->setText(std::move(s));
}

// The caption serves as the button's state, so this case-sensitive match must follow the words
// updateInfo() writes, "select" and "Buy".
bool captionHas(const eng::Ref<eng::Text>& t, const char* what) {
    const eng::Text* p = t.get();
    return p && p->text().find(what) != std::string::npos;
}

}  // namespace

void players::reflect(eng::RecordReflector<players>& r) {
    r.field("playerObject", &players::playerObject)
        .field("price", &players::price)
        .field("percentage", &players::percentage)
        .field("info", &players::info);
}

TB_REGISTER(PlayerSelectionMenu)

void PlayerSelectionMenu::reflect(eng::Reflector<PlayerSelectionMenu>& r) {
    r.field("AllPlayers", &PlayerSelectionMenu::AllPlayers)
        .field("playerIndex", &PlayerSelectionMenu::playerIndex)
        .field("priceText", &PlayerSelectionMenu::priceText)
        .field("popUpPriceText", &PlayerSelectionMenu::popUpPriceText)
        .field("infoTexts", &PlayerSelectionMenu::infoTexts)
        .field("MainMenu", &PlayerSelectionMenu::MainMenu)
        .field("FillImages", &PlayerSelectionMenu::FillImages)
        .field("selectButtonText", &PlayerSelectionMenu::selectButtonText)
        .field("SelectionMenu", &PlayerSelectionMenu::SelectionMenu)
        .field("PurchacePopUp", &PlayerSelectionMenu::PurchacePopUp)
        .field("InsufficientFundPopUp", &PlayerSelectionMenu::InsufficientFundPopUp)
        .field("LevelSelect", &PlayerSelectionMenu::LevelSelect)
        .field("WatchVideoObj", &PlayerSelectionMenu::WatchVideoObj)
        .op("OnSelectPress", &PlayerSelectionMenu::OnSelectPress)
        .op("OnPlayerConfirmation", &PlayerSelectionMenu::OnPlayerConfirmation)
        .op("updateInfo", &PlayerSelectionMenu::updateInfo);
}

void PlayerSelectionMenu::onEnable() {
    Oru::onEnable();
    playerIndex = 0;
    // Must come before updateInfo(), which reads this flag to show choice 0 as owned.
    eng::PlayerPrefs::SetInt(keys::playerPurchased(0), 1);
    updateInfo();
    setActive(PurchacePopUp, false);
    setActive(InsufficientFundPopUp, false);
    setActive(SelectionMenu, true);
}

void PlayerSelectionMenu::onDisable() {
    Oru::onDisable();
}

void PlayerSelectionMenu::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    if (name == "Next" || name == "Previous") {
        OruEvents::OruTweenCall.Raise("PricePopUp");
        OruEvents::OruTweenCall.Raise("SelectPoPUp");
        if (name == "Next")
            OnNext();
        else
            OnPrevious();
    } else if (name == "Select") {
        OnSelectPress();
        eng::Log::info("select");
    } else if (name == "PYes") {
        // The purchase is tried first; the two tweens are raised whether or not it went through.
        OnPlayerConfirmation();
        raiseMenu("PlayerSelectBuy");
        raiseMenu("PlayerSelection");
    } else if (name == "PNo") {
        raiseMenu("PlayerSelectBuy");
        raiseMenu("PlayerSelection");
    } else if (name == "backToplayerMenu") {
        raiseMenu("PlayerSelection");
        raiseMenu("PlayerSelectInfficient");
    } else if (name == "FreeCoin") {
        // With this pair the back action finds PlaySelections as the previous menu and raises
        // PlayerSelection and FreeCurrency.
        Menus::currentMenu = MenuStates::FreeCoinsScene;
        Menus::previousMenu = MenuStates::PlaySelections;
        raiseMenu("PlayerSelection");
        if (eng::Object* panel = WatchVideoObj.get()) {
            if (panel->activeSelf())
                raiseMenu("FreeCurrency");
            else
                panel->setActive(true);
        }
    }
}

void PlayerSelectionMenu::OnNext() {
    ++playerIndex;
    updateInfo();
}

void PlayerSelectionMenu::OnPrevious() {
    --playerIndex;
    updateInfo();
}

// With four choices, index 4 becomes 0 and -1 becomes 3. An empty list gives 0, for which shown()
// returns null. The models are all hidden here, so updateInfo() has only the chosen one to switch
// on.
void PlayerSelectionMenu::limitBoundsForIndex() {
    const int last = int(AllPlayers.size()) - 1;
    if (playerIndex > last) playerIndex = 0;
    if (playerIndex < 0) playerIndex = last;
    for (players& p : AllPlayers) setActive(p.playerObject, false);
}

// The pointer leads into AllPlayers and holds only until that list is changed; null means there is
// no such choice.
const players* PlayerSelectionMenu::shown() const {
    if (playerIndex < 0 || playerIndex >= int(AllPlayers.size())) return nullptr;
    return &AllPlayers[size_t(playerIndex)];
}

// A choice with no stored flag reads as 0, not owned; only the value 1 counts.
bool PlayerSelectionMenu::owned(int index) const {
    return eng::PlayerPrefs::GetInt(keys::playerPurchased(index), 0) == 1;
}

void PlayerSelectionMenu::updateInfo() {
    limitBoundsForIndex();
    const players* p = shown();
    if (!p) {
        eng::Log::warning("PlayerSelectionMenu: no choices to show");
        return;
    }
    setText(priceText, std::to_string(p->price));
    setText(popUpPriceText, "Do you want to purchace this for " + std::to_string(p->price) + "?");
    // The shorter list sets how many lines are written, and likewise for the bars below: three
    // texts with two lines leave the third text as it was.
    for (size_t j = 0; j < infoTexts.size() && j < p->info.size(); ++j)
        setText(infoTexts[j], p->info[j]);
    for (size_t j = 0; j < FillImages.size() && j < p->percentage.size(); ++j)
        if (eng::Image* bar = FillImages[j].get()) bar->setFillAmount(p->percentage[j]);
    if (owned(playerIndex)) {
        setText(selectButtonText, "select");
        // Replaces the price written above, so it has to come after it.
        setText(priceText, "Purchased");
    } else {
        setText(selectButtonText, "Buy");
    }
    setActive(p->playerObject, true);
    eng::PlayerPrefs::SetInt(keys::kPlayerIndex, playerIndex);
}

void PlayerSelectionMenu::OnSelectPress() {
    if (captionHas(selectButtonText, "select")) {
        raiseMenu("LevelSelection");
        raiseMenu("PlayerSelection");
        // The back action needs this pair to bring the player menu back in when the level menu is
        // left.
        Menus::currentMenu = MenuStates::LevelSelection;
        Menus::previousMenu = MenuStates::PlaySelections;
        setActive(LevelSelect, true);
    }
    if (captionHas(selectButtonText, "Buy")) {
        const players* p = shown();
        const int price = p ? p->price : 0;
        // A balance equal to the price is enough: 500 against 500 opens the purchase question.
        if (TotalCurrency::getCurrencyCount() < price) {
            eng::Object* popUp = InsufficientFundPopUp.get();
            if (popUp && popUp->activeSelf())
                raiseMenu("PlayerSelectInfficient");
            else
                setActive(InsufficientFundPopUp, true);
        } else {
            eng::Object* popUp = PurchacePopUp.get();
            if (popUp && popUp->activeSelf())
                raiseMenu("PlayerSelectBuy");
            else
                setActive(PurchacePopUp, true);
        }
        raiseMenu("PlayerSelection");
    }
}

void PlayerSelectionMenu::OnPlayerConfirmation() {
    const players* p = shown();
    if (!p) return;
    // Stops a second charge that the balance alone would allow: with 1200 and a price of 500, the
    // first YES leaves 700, which would still cover another.
    if (owned(playerIndex)) {
        eng::Log::info("PlayerSelectionMenu: choice " + std::to_string(playerIndex) +
                       " is owned already; not charged again");
        updateInfo();
        return;
    }
    if (TotalCurrency::getCurrencyCount() < p->price) {
        eng::Log::info("PlayerSelectionMenu: the balance no longer covers choice " +
                       std::to_string(playerIndex) + "; not bought");
        return;
    }
    eng::PlayerPrefs::SetInt(keys::playerPurchased(playerIndex), 1);
    spendTemplateCurrency(p->price);
    // Redraws from the flag just stored, so the caption becomes "select" and the price
    // "Purchased".
    updateInfo();
}

}  // namespace game
