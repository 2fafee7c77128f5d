#pragma once
// The challenge mode's credits panel. It takes no action of its own; its back control is the
// back button's "CreditsBack".
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class CreditScene : public Oru {
    TB_COMPONENT(CreditScene, Oru)

  public:
    eng::Ref<eng::Object> MainMenuObject;  // not used

    static void reflect(eng::Reflector<CreditScene>& r);
};

}  // namespace game
