#pragma once
// The class-wide button events. They belong to the button behaviour, which exposes them as
// OruButton::buttonDown and OruButton::buttonUp; they live here so that the behaviour base
// can hear button releases without depending on the button itself. The sender is always the
// button object's name, as a text.
//
// The button behaviour re-exports them:
//   static inline BusEvent& buttonDown = OruButtonEvents::buttonDown;
//   static inline BusEvent& buttonUp = OruButtonEvents::buttonUp;
#include "framework/bus_event.h"

namespace game {

struct OruButtonEvents {
    // A pointer was pressed on an active button.
    static inline BusEvent buttonDown;
    // A pointer was released on an active button.
    static inline BusEvent buttonUp;
};

}  // namespace game
