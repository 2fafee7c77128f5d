#include "framework/extensions.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

float Extensions::Remap(float value, float from1, float to1, float from2, float to2,
                        bool isClamped) {
    // A zero-width source range has no slope; the division would give NaN or infinity.
    if (from1 == to1) return from2;
    if (isClamped) value = std::clamp(value, std::min(from1, to1), std::max(from1, to1));
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

eng::Transform* Extensions::Search(eng::Transform* target, std::string_view name) {
    if (!target) return nullptr;
    if (target->gameObject().name() == name) return target;
    for (eng::Transform* child : target->children())
        if (eng::Transform* hit = Search(child, name)) return hit;
    return nullptr;
}

}  // namespace game
