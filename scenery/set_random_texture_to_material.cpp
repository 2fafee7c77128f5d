/*
 * Picks a texture anew each time the component is enabled, and warns about missing settings when
 * they are validated.
 */
#include "scenery/set_random_texture_to_material.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/render_assets.h"
#include "framework/oru_helper.h"

namespace game {

TB_REGISTER(SetRandomTextureToMaterial)

void SetRandomTextureToMaterial::reflect(eng::Reflector<SetRandomTextureToMaterial>& r) {
    r.field("Tex", &SetRandomTextureToMaterial::Tex)
        .field("render", &SetRandomTextureToMaterial::render)
        .field("TextureName", &SetRandomTextureToMaterial::TextureName);
}

void SetRandomTextureToMaterial::onEnable() {
    eng::MeshRenderer* r = render.get();
    // With no renderer or nothing to pick from, the material keeps the texture it has.
    if (!r || Tex.empty()) return;  // reported when the scene loads
    r->material()->setTexture(TextureName, OruHelper::GetOneFromArray(Tex));
}

// The two checks are independent, so a component lacking both settings logs two warnings.
void SetRandomTextureToMaterial::onValidate() {
    std::string where = "SetRandomTextureToMaterial on " + gameObject().path() + ": ";
    if (!render) eng::Log::warning(where + "no renderer (render) to change.");
    if (Tex.empty()) eng::Log::warning(where + "no textures (Tex) to pick from.");
}

}  // namespace game
