#pragma once
// Small class-wide helpers used throughout the game.
#include <string_view>

namespace eng {
class Transform;
}

namespace game {

class Extensions {
  public:
    Extensions() = delete;

    // Maps value from the range from1..to1 onto from2..to2, linearly (values outside the range
    // extrapolate). With isClamped, value is first held within the range, whichever of from1
    // and to1 is the smaller. An empty source range (from1 == to1) gives from2.
    static float Remap(float value, float from1, float to1, float from2, float to2,
                       bool isClamped = false);

    // The transform itself when its name is exactly name, else the first descendant with that
    // name, depth-first in child order; nullptr when there is none.
    static eng::Transform* Search(eng::Transform* target, std::string_view name);
};

}  // namespace game
