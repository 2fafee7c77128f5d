#pragma once
// The base of controls the pointer works (Button, Slider): the interactable flag, the press
// and hover state per pointer, and the colour tint of the target graphic in each state.
//
// A control is interactable when its own flag is set and every canvas group above it allows
// interaction. One that is not ignores presses, clicks, drags and submits, and shows the
// disabled colour.
#include <set>

#include "engine/core/ref.h"
#include "engine/input/pointer_handler.h"
#include "engine/ui/graphic.h"

namespace eng {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  // seconds of unscaled time
    static void reflect(RecordReflector<ColorBlock>& r);
};

class Selectable : public Behaviour, public PointerHandler {
    TB_COMPONENT(Selectable, Behaviour)
  public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // The flag and the canvas groups above.
    bool isInteractable() const;
    State currentState() const;
    bool isPressed() const { return !pressedBy_.empty(); }

    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(Graphic* g) { targetGraphic_.reset(g); }
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c) { colors_ = c; }
    Transition transition() const { return transition_; }
    void setTransition(Transition t) { transition_ = t; }

    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerEnter(const PointerEventData& e) override;
    void onPointerExit(const PointerEventData& e) override;

    static void reflect(Reflector<Selectable>& r);

  protected:
    Selectable() = default;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    // Sets the tint of the state, faded or at once.
    void applyState(bool instant);

  private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    std::set<int> pressedBy_, hoveredBy_;
    State shown_ = State::Normal;
    bool shownValid_ = false;
};

}  // namespace eng
