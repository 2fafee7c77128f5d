#pragma once
// A vertical two-colour gradient on an interface graphic: each vertex takes the colour between
// bottomColor (lowest vertex) and topColor (highest) by its height.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/registry.h"
#include "engine/ui/graphic.h"

namespace game {

class Gradient : public eng::MeshEffect {
    TB_COMPONENT(Gradient, eng::MeshEffect)
  public:
    eng::Color topColor = eng::Color::white();
    eng::Color bottomColor = eng::Color::black();

    void modifyMesh(std::vector<eng::Vertex2D>& triangles) override;

    static void reflect(eng::Reflector<Gradient>& r);

  private:
    bool warnedFlat_ = false;
};

}  // namespace game
