/*
 * Derives a height from the bottom edges of the object's direct children and writes it to the
 * object's own RectTransform, leaving the width alone.
 */
#include "engine/ui/fit_height_to_children.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

TB_REGISTER(FitHeightToChildren)

void FitHeightToChildren::reflect(Reflector<FitHeightToChildren>& r) {
    r.field("padding", &FitHeightToChildren::padding).op("fit", &FitHeightToChildren::fit);
}

float FitHeightToChildren::fittedHeight() const {
    float lowest = 1.f;  // below the top edge, so negative; 1 means no child counted
    for (const Transform* t : gameObject().transform().children()) {
        const Object& child = t->gameObject();
        if (!child.activeSelf()) continue;
        const RectTransform* r = child.getComponent<RectTransform>();
        if (!r || r->anchorMin().y != 1.f || r->anchorMax().y != 1.f) continue;
        // The anchors sit on the parent's top edge, so this is measured from there: position -100,
        // pivot 0.5 and height 60 give -130, and with padding 40 a height of 170.
        const float bottom = r->anchoredPosition().y - r->pivot().y * r->sizeDelta().y;
        lowest = std::min(lowest, bottom);
    }
    return lowest > 0.f ? -1.f : -lowest + padding;
}

void FitHeightToChildren::fit() {
    RectTransform* r = gameObject().getComponent<RectTransform>();
    const float h = fittedHeight();
    if (!r || h < 0.f) return;
    Vec2 size = r->sizeDelta();
    // Written only on a change, since this runs every frame.
    if (size.y != h) r->setSizeDelta({size.x, h});
}

}  // namespace eng
