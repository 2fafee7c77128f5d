#pragma once
// When enabled, sets the texture property TextureName of a renderer's own material to one of
// the listed textures (the last one is never picked, as with every random pick of a list).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/texture.h"
#include "engine/scene/registry.h"

namespace game {

class SetRandomTextureToMaterial : public eng::Behaviour {
    TB_COMPONENT(SetRandomTextureToMaterial, eng::Behaviour)
  public:
    std::vector<std::shared_ptr<eng::Texture>> Tex;
    eng::Ref<eng::MeshRenderer> render;
    std::string TextureName = "_mask3";

    static void reflect(eng::Reflector<SetRandomTextureToMaterial>& r);

  protected:
    void onEnable() override;
    void onValidate() override;
};

}  // namespace game
