#pragma once
// Closes the challenge store's not-enough-currency pop-up: its "ok" button slides the pop-up
// away and the store back in.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class StoreMenuScript : public Oru {
    TB_COMPONENT(StoreMenuScript, Oru)

  public:
    eng::Ref<eng::Object> Mainmenu;       // not used
    eng::Ref<eng::Object> NoCurrenPopUp;  // not used
    eng::Ref<eng::Object> StoreObj;       // not used

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;

    static void reflect(eng::Reflector<StoreMenuScript>& r);
};

}  // namespace game
