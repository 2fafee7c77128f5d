#pragma once
// Lets a control show or hide a panel without code of its own (a notice's OK button, say):
// Show() and Hide() act on `panel`, or on this object when none is set.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace game {

class PanelToggle : public eng::Behaviour {
    TB_COMPONENT(PanelToggle, eng::Behaviour)

  public:
    eng::Ref<eng::Object> panel;

    void Show();
    void Hide();

    static void reflect(eng::Reflector<PanelToggle>& r);
};

}  // namespace game
