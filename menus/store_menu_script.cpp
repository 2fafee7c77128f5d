/*
 * Answers the one button named exactly "ok" by raising two menu tweens, the same two names
 * StoreUpgradeHandler uses when the balance falls short; clicks from other senders are ignored.
 */
#include "menus/store_menu_script.h"

#include "framework/oru_events.h"

namespace game {

TB_REGISTER(StoreMenuScript)

void StoreMenuScript::reflect(eng::Reflector<StoreMenuScript>& r) {
    r.field("Mainmenu", &StoreMenuScript::Mainmenu)
        .field("NoCurrenPopUp", &StoreMenuScript::NoCurrenPopUp)
        .field("StoreObj", &StoreMenuScript::StoreObj);
}

void StoreMenuScript::OnButtonClick(const Sender& sender, const EventArgs&) {
    if (sender.ToString() != "ok") return;
    OruEvents::PlayMenuTween.Raise("InsufficientPopUp");
    OruEvents::PlayMenuTween.Raise("Store");
}

}  // namespace game
