#pragma once
// Gives its renderer one of several materials, picked once at the first frame.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/material.h"
#include "engine/scene/registry.h"

namespace game {

class MaterialRandomChanger : public eng::Behaviour {
    TB_COMPONENT(MaterialRandomChanger, eng::Behaviour)
  public:
    std::vector<std::shared_ptr<eng::Material>> materials;

    static void reflect(eng::Reflector<MaterialRandomChanger>& r);

  protected:
    void start() override;
    void onValidate() override;
};

}  // namespace game
