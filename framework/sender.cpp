/*
 * Builds the text form of a sender by switching on the kind of value it holds.
 */
#include "framework/sender.h"

#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace game {

std::string Sender::ToString() const {
    switch (kind()) {
        case Kind::None:
            return {};
        case Kind::Text:
            return *text();
        case Kind::Integer:
            return std::to_string(*integer());
        case Kind::Component: {
            eng::Component* c = component();
            // A destroyed component still has the kind Component, so the pointer must be tested
            // here.
            if (!c) return {};
            return c->name() + " (" + c->type().name + ")";
        }
    }
    return {};
}

}  // namespace game
