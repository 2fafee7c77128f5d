/*
 * Switches one object on or off through two operations; the target is looked up at each call, so
 * `panel` may be set or changed at run time.
 */
#include "menus/panel_toggle.h"

#include "engine/core/object.h"

namespace game {

TB_REGISTER(PanelToggle)

void PanelToggle::reflect(eng::Reflector<PanelToggle>& r) {
    r.field("panel", &PanelToggle::panel);
    r.op("Show", &PanelToggle::Show).op("Hide", &PanelToggle::Hide);
}

void PanelToggle::Show() {
    eng::Object* p = panel.get();
    (p ? p : &gameObject())->setActive(true);
}

void PanelToggle::Hide() {
    eng::Object* p = panel.get();
    (p ? p : &gameObject())->setActive(false);
}

}  // namespace game
