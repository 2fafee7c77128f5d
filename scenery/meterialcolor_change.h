#pragma once
// Tints each listed material ("_TintColor") with a colour picked once per material. The pick
// runs over all colours but the last, so a list of two always gives the first.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/registry.h"

namespace game {

class MeterialcolorChange : public eng::Behaviour {
    TB_COMPONENT(MeterialcolorChange, eng::Behaviour)
  public:
    std::vector<std::shared_ptr<eng::Material>> materials;
    std::vector<eng::Color> Colors;

    static void reflect(eng::Reflector<MeterialcolorChange>& r);

  protected:
    void start() override;
    void onValidate() override;
};

}  // namespace game
