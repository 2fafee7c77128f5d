/*
 * Tracks which pointers press and hover over a control and shows the resulting state as a tint on
 * the target graphic. Pointer events edit the two id sets and call applyState, which works out the
 * state afresh and starts the fade. update compares that state with the one last shown and applies
 * it when they differ. Disabling the component forgets all pointers; enabling it applies the tint
 * without a fade.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace eng {

TB_REGISTER(Selectable)

void ColorBlock::reflect(RecordReflector<ColorBlock>& r) {
    r.field("normalColor", &ColorBlock::normalColor)
        .field("highlightedColor", &ColorBlock::highlightedColor)
        .field("pressedColor", &ColorBlock::pressedColor)
        .field("disabledColor", &ColorBlock::disabledColor)
        .field("colorMultiplier", &ColorBlock::colorMultiplier)
        .field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::reflect(Reflector<Selectable>& r) {
    r.field("interactable", &Selectable::interactable_)
        .field("transition", &Selectable::transition_)
        .field("colors", &Selectable::colors_)
        .field("targetGraphic", &Selectable::targetGraphic_);
}

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // Drops held presses, so switching back on with the pointer still down does not show Pressed.
    // Hovering is kept, so the control can return as Highlighted.
    if (!on) pressedBy_.clear();
    if (isActiveAndEnabled()) applyState(false);
}

bool Selectable::isInteractable() const {
    return interactable_ && CanvasGroup::interactableAt(transform());
}

Selectable::State Selectable::currentState() const {
    // The order of the tests is the priority: Disabled hides a press, and a press hides hovering.
    if (!isInteractable()) return State::Disabled;
    if (!pressedBy_.empty()) return State::Pressed;
    if (!hoveredBy_.empty()) return State::Highlighted;
    return State::Normal;
}

void Selectable::awake() {
    // A target that is already set is kept.
    if (!targetGraphic_) targetGraphic_.reset(getComponent<Graphic>());
}

void Selectable::onEnable() {
    applyState(true);
}

void Selectable::onDisable() {
    pressedBy_.clear();
    hoveredBy_.clear();
    // Takes the state's tint off the graphic at once, since update no longer maintains it while
    // disabled.
    if (Graphic* g = targetGraphic_.get(); g && transition_ == Transition::ColorTint)
        g->crossFadeTint(Color::white(), 0.f, true);
    shownValid_ = false;
}

void Selectable::update() {
    // Canvas groups above may change without telling; a cheap check each frame keeps the
    // tint in step.
    if (!shownValid_ || currentState() != shown_) applyState(false);
}

void Selectable::applyState(bool instant) {
    // Recorded before the early return below; otherwise a control without a graphic or tint would
    // come back here from update every frame.
    shown_ = currentState();
    shownValid_ = true;
    Graphic* g = targetGraphic_.get();
    if (!g || transition_ != Transition::ColorTint) return;
    Color c = shown_ == State::Disabled      ? colors_.disabledColor
              : shown_ == State::Pressed     ? colors_.pressedColor
              : shown_ == State::Highlighted ? colors_.highlightedColor
                                             : colors_.normalColor;
    c = c * colors_.colorMultiplier;
    g->crossFadeTint(c, instant ? 0.f : colors_.fadeDuration, true);
}

void Selectable::onPointerDown(const PointerEventData& e) {
    if (!isInteractable()) return;
    pressedBy_.insert(e.pointerId);
    applyState(false);
}

void Selectable::onPointerUp(const PointerEventData& e) {
    // erase returns 0 for a pointer whose press was refused or already cleared, and then no new
    // fade starts. There is no interactable test, so a release counts even after the control was
    // switched off.
    if (pressedBy_.erase(e.pointerId)) applyState(false);
}

void Selectable::onPointerEnter(const PointerEventData& e) {
    // Recorded even while the control is not interactable, so it can show Highlighted as soon as
    // it becomes so.
    hoveredBy_.insert(e.pointerId);
    applyState(false);
}

void Selectable::onPointerExit(const PointerEventData& e) {
    if (hoveredBy_.erase(e.pointerId)) applyState(false);
}

}  // namespace eng
