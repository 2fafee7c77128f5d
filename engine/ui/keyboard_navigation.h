#pragma once
// Keyboard focus for the controls of a menu. Put on a canvas, it lets Tab (Shift+Tab backwards)
// and the arrow keys move the focus among the buttons and sliders that a pointer could press
// now (active, interactable, not covered by a panel), in reading order for Tab and towards the
// nearest control in the arrow's direction. Return presses the focused control (the event
// system's submit); Left and Right move a focused slider by `sliderStep` of its range. The
// focused control wears a ring, until the pointer presses something else.
//
// Screens where the arrow keys do something else (riding) simply leave it out.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {

class Object;

class KeyboardNavigation final : public Behaviour {
    TB_COMPONENT(KeyboardNavigation, Behaviour)
  public:
    Color ringColor{1.f, 0.78f, 0.24f, 1.f};
    float ringWidth = 10.f;  // how far the ring stands out around the control, canvas units
    float sliderStep = 0.1f;

    // The control that has the focus, or null.
    Object* focused() const;
    // Moves the focus as the key would: "Tab", "ShiftTab", "Up", "Down", "Left", "Right".
    // False when no control could take it.
    bool move(const std::string& key);

    static void reflect(Reflector<KeyboardNavigation>& r);

  protected:
    void update() override;
    void onDisable() override;

  private:
    void focus(Object* o);
    void showRing(Object* o);
    void hideRing();

    Ref<Object> focused_;
    Ref<Object> ring_;
};

}  // namespace eng
