/*
 * Swaps two objects' active states; each is optional, so a missing red one does not keep the green
 * one from coming on.
 */
#include "session/checkpoint_signal.h"

#include "engine/core/object.h"

namespace game {

TB_REGISTER(Signal)

void Signal::reflect(eng::Reflector<Signal>& r) {
    r.field("RedC", &Signal::RedC).field("GreenC", &Signal::GreenC).op("TurnOn", &Signal::TurnOn);
}

void Signal::TurnOn() {
    if (eng::Object* red = RedC.get()) red->setActive(false);
    if (eng::Object* green = GreenC.get()) green->setActive(true);
}

}  // namespace game
