#pragma once
// Components that react to the pointer implement this; the user-interface event system (and
// scripted presses) call it on the element under the pointer. Each pointer id is separate, so
// one thumb can hold a control while another presses a second one.
#include "engine/core/math.h"

namespace eng {

struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, else a touch id
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    int clickCount = 1;
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    // Pressed and released over the same element.
    virtual void onPointerClick(const PointerEventData&) {}
    virtual void onPointerEnter(const PointerEventData&) {}
    virtual void onPointerExit(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onSubmit() {}
};

}  // namespace eng
