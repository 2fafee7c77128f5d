#pragma once
// The frame a move or a turn is measured in: the world's axes or the object's own.
#include "engine/core/transform.h"
#include "engine/scene/enum_names.h"

namespace game {

enum class Space { World = 0, Self = 1 };
TB_ENUM_NAMES(Space, {0, "World"}, {1, "Self"})

inline void rotateIn(eng::Transform& t, eng::Vec3 eulerDegrees, Space space) {
    t.rotate(eulerDegrees, space == Space::World);
}
inline void translateIn(eng::Transform& t, eng::Vec3 d, Space space) {
    t.translate(d, space == Space::World);
}

}  // namespace game
