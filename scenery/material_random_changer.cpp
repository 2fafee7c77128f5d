/*
 * Draws one index at start and assigns that material to the MeshRenderer on the same object.
 * Without a renderer or any materials start leaves things as they are, and onValidate supplies the
 * warnings.
 */
#include "scenery/material_random_changer.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_assets.h"

namespace game {

TB_REGISTER(MaterialRandomChanger)

void MaterialRandomChanger::reflect(eng::Reflector<MaterialRandomChanger>& r) {
    r.field("materials", &MaterialRandomChanger::materials);
}

void MaterialRandomChanger::start() {
    auto* renderer = getComponent<eng::MeshRenderer>();
    if (!renderer || materials.empty()) return;  // reported when the scene loads
    // The upper bound is exclusive, so three materials give index 0, 1 or 2.
    renderer->material(materials[size_t(eng::Random::Range(0, int(materials.size())))]);
}

void MaterialRandomChanger::onValidate() {
    std::string where = "MaterialRandomChanger on " + gameObject().path() + ": ";
    if (materials.empty()) eng::Log::warning(where + "no materials to pick from.");
    if (!getComponent<eng::MeshRenderer>()) eng::Log::warning(where + "no MeshRenderer beside it.");
}

}  // namespace game
