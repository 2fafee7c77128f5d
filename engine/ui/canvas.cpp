/*
 * Keeps a list of enabled canvases, works out their scale on the screen, and combines group
 * settings up the transform chain. Enabling a canvas lists it and, if it is a root without a
 * parent, sets its transform from scaleFactorFor(), which asks the CanvasScaler beside it.
 * rootCanvases() filters and sorts the list afresh on each call. The CanvasGroup queries keep no
 * state: each climbs from a transform towards the root through forGroups().
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/ui/layout.h"

namespace eng {

TB_REGISTER(Canvas)
TB_REGISTER(CanvasScaler)
TB_REGISTER(CanvasGroup)

namespace {
std::vector<Canvas*>& liveCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("renderMode", &Canvas::renderMode_).field("sortingOrder", &Canvas::sortingOrder_);
}

void Canvas::onEnable() {
    // The flag keeps a repeated enable from listing the canvas twice.
    if (!listed_) liveCanvases().push_back(this);
    listed_ = true;
    // Root canvases cover the screen; their Transform says so, so that the world positions of
    // the elements below are screen pixels.
    if (!transform().parent() && isRootCanvas()) {
        float w = float(Screen::width()), h = float(Screen::height());
        float s = scaleFactorFor(w, h);
        // The origin sits at the screen's centre. On a 1600 x 1200 screen with scale 2, the local
        // point (100, 0) lands on pixel (1000, 600).
        transform().setLocalPosition({w * 0.5f, h * 0.5f, 0});
        transform().setLocalRotation(Quat::identity());
        transform().setLocalScale({s, s, 1});
    }
}

void Canvas::onDisable() {
    auto& l = liveCanvases();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    listed_ = false;
}

Canvas::~Canvas() {
    // Without this the list would keep a pointer to a deleted canvas.
    if (listed_) onDisable();
}

float Canvas::scaleFactorFor(float w, float h) const {
    auto* scaler = gameObject().getComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->computeScale(w, h) : 1.f;
    // Zero, negative, infinite and NaN scales all become 1e-4, so dividing the screen size by the
    // factor stays possible.
    return std::isfinite(s) && s > 1e-4f ? s : 1e-4f;
}

float Canvas::scaleFactor() const {
    return scaleFactorFor(float(Screen::width()), float(Screen::height()));
}

// A disabled canvas above does not count, so the canvases under it can be roots.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

std::vector<Canvas*> Canvas::rootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : liveCanvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Equal sorting orders fall back to the object id, which keeps the result independent of the
    // order in which canvases were enabled.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        return a->gameObject().id() < b->gameObject().id();
    });
    return out;
}

void CanvasScaler::reflect(Reflector<CanvasScaler>& r) {
    r.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::computeScale(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1.f;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 1.f;
    // Both sizes are kept positive, so the division and the logarithms below stay finite. A 1600 x
    // 600 screen against 800 x 600 gives kw = 2 and kh = 1: Expand returns 1, Shrink 2, and a
    // match of 0.5 about 1.41.
    float kw = std::max(w, 1.f) / rw, kh = std::max(h, 1.f) / rh;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(kw, kh);
        case ScreenMatchMode::Shrink:
            return std::max(kw, kh);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending on a log scale treats halving and doubling alike.
            float m = mathf::clamp01(matchWidthOrHeight);
            return std::exp2(mathf::lerpUnclamped(std::log2(kw), std::log2(kh), m));
        }
    }
}

void CanvasGroup::reflect(Reflector<CanvasGroup>& r) {
    r.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
template <class F>
void forGroups(const Transform& t, F&& f) {
    for (const Transform* x = &t; x; x = x->parent()) {
        bool stop = false;
        for (auto& c : x->gameObject().components()) {
            if (!isComponent<CanvasGroup>(*c)) continue;
            auto* g = static_cast<const CanvasGroup*>(c.get());
            if (!g->enabled()) continue;
            f(*g);
            // Only noted here, so that the other groups on the same object still count before the
            // climb ends.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::alphaAt(const Transform& t) {
    float a = 1.f;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. With no group the result stays 1.
    forGroups(t, [&](const CanvasGroup& g) { a *= mathf::clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::interactableAt(const Transform& t) {
    bool on = true;
    forGroups(t, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::blocksRaycastsAt(const Transform& t) {
    bool on = true;
    forGroups(t, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace eng
