/*
 * Recolours a graphic's vertices in two passes: the first finds the lowest and highest y, the
 * second blends by relative height. Working from the mesh's own extent makes the gradient fit any
 * size of graphic.
 */
#include "scenery/gradient.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace game {

TB_REGISTER(Gradient)

void Gradient::reflect(eng::Reflector<Gradient>& r) {
    r.field("topColor", &Gradient::topColor).field("bottomColor", &Gradient::bottomColor);
}

void Gradient::modifyMesh(std::vector<eng::Vertex2D>& triangles) {
    if (!isActiveAndEnabled() || triangles.empty()) return;
    auto [lo, hi] = std::minmax_element(
        triangles.begin(), triangles.end(),
        [](const eng::Vertex2D& a, const eng::Vertex2D& b) { return a.position.y < b.position.y; });
    float bottom = lo->position.y, height = hi->position.y - bottom;
    // Returning here also prevents a division by zero below.
    if (height <= 0) {
        // No height, no ratio: the graphic keeps its colours.
        if (!warnedFlat_)
            eng::Log::warning("Gradient on " + gameObject().path() +
                              ": the graphic has no height; no gradient drawn.");
        warnedFlat_ = true;
        return;
    }
    for (eng::Vertex2D& v : triangles) {
        // With the bottom at 10 and a height of 40, a vertex at 20 gets 0.25, a quarter of the way
        // to topColor. The blend replaces the vertex colour, alpha included.
        float t = eng::mathf::clamp01((v.position.y - bottom) / height);
        v.color = {eng::mathf::lerp(bottomColor.r, topColor.r, t),
                   eng::mathf::lerp(bottomColor.g, topColor.g, t),
                   eng::mathf::lerp(bottomColor.b, topColor.b, t),
                   eng::mathf::lerp(bottomColor.a, topColor.a, t)};
    }
}

}  // namespace game
