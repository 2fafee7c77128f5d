#pragma once
// One template menu as the menu scene lists it: its name and the tweeners that move its parts.
//   {"MenuName": "Store", "tweens": ["Canvas/Store/Panel", "Canvas/Store/Title"]}
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/field.h"
#include "framework/oru_tweener.h"

namespace game {

struct MenuTween {
    std::string MenuName;
    std::vector<eng::Ref<OruTweener>> tweens;

    // Plays every tweener back the way it came (RevereTween), in list order.
    void PlayTween();

    static void reflect(eng::RecordReflector<MenuTween>& r);
};

}  // namespace game
