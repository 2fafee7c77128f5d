/*
 * Keeps the set of pointer ids that are down and turns its changes into one press and one release.
 * A press is the step from an empty set to one id; a release is the step back to empty, either by
 * the last pointer up or by onDisable() through letGo(). Both steps set the look through
 * showHeld() before the callbacks run.
 */
#include "session/hold_button.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace game {

namespace {
constexpr float kTintTime = 0.05f;
}

TB_REGISTER(HoldButton)

void HoldButton::reflect(eng::Reflector<HoldButton>& r) {
    r.field("onPress", &HoldButton::onPress)
        .field("onRelease", &HoldButton::onRelease)
        .field("targetGraphic", &HoldButton::targetGraphic)
        .field("pressedColor", &HoldButton::pressedColor)
        .field("pressedScale", &HoldButton::pressedScale);
}

void HoldButton::awake() {
    if (!targetGraphic) targetGraphic.reset(getComponent<eng::Graphic>());
    // Read once here: showHeld() scales from this value, so a scale set later by other code is
    // overwritten at the next press or release.
    restScale_ = transform().localScale();
}

void HoldButton::onPointerDown(const eng::PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    const bool first = pointers_.empty();
    pointers_.insert(e.pointerId);
    if (!first) return;
    showHeld(true);
    onPress.invoke();
}

void HoldButton::onPointerUp(const eng::PointerEventData& e) {
    // erase() returns 0 for a pointer whose press was ignored or already let go, so its release
    // stays silent. With ids 1 and 2 down, lifting 1 leaves {2} and returns; lifting 2 goes on to
    // onRelease.
    if (pointers_.erase(e.pointerId) == 0 || !pointers_.empty()) return;
    showHeld(false);
    onRelease.invoke();
}

void HoldButton::onDisable() {
    letGo();
}

void HoldButton::letGo() {
    if (pointers_.empty()) return;
    // Cleared before the callbacks, so isHeld() is already false for them and a later pointer up
    // for the same id cannot release twice.
    pointers_.clear();
    showHeld(false);
    onRelease.invoke();
}

void HoldButton::showHeld(bool held) {
    if (eng::Graphic* g = targetGraphic.get())
        g->crossFadeTint(held ? pressedColor : eng::Color::white(), kTintTime, true);
    transform().setLocalScale(held ? restScale_ * pressedScale : restScale_);
}

}  // namespace game
