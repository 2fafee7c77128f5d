/*
 * Pointer clicks and submits both go through click(), which invokes the callback list only while
 * the button is active, enabled and interactable.
 */
#include "engine/ui/button.h"

#include "engine/core/object.h"

namespace eng {

TB_REGISTER(Button)

void Button::reflect(Reflector<Button>& r) {
    r.field("onClick", &Button::onClick_);
}

bool Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return false;
    onClick_.invoke();
    return true;
}

void Button::onPointerClick(const PointerEventData&) {
    click();
}

void Button::onSubmit() {
    click();
}

}  // namespace eng
