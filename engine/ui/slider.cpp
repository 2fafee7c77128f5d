/*
 * Holds a number within a range and shows it by moving the anchors of the fill and handle, leaving
 * their placement to the layout. Setters and pointer input end in set, which clamps, stops if
 * nothing changed, updates the visuals and then notifies if asked. Pointer positions are first
 * mapped into the area the handle or fill moves in and turned into a fraction along the slider's
 * axis.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/layout.h"

namespace eng {

TB_REGISTER(Slider)

void Slider::reflect(Reflector<Slider>& r) {
    r.field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction_)
        .field("fillRect", &Slider::fillRect_)
        .field("handleRect", &Slider::handleRect_)
        .field("onValueChanged", &Slider::onValueChanged_);
}

float Slider::clampValue(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // NaN and both infinities become the low end, so even +infinity gives the minimum.
    if (!std::isfinite(v)) v = lo;
    v = mathf::clamp(v, lo, hi);
    if (wholeNumbers_) {
        float r = mathf::round(v);
        // Rounding must not leave the range: take the nearest whole number inside it, if any.
        if (r < lo) r = std::ceil(lo);
        if (r > hi) r = std::floor(hi);
        // A range such as 0.2 to 0.8 holds no whole number: for 0.2, r goes 0, 1, then 0 again,
        // fails this test, and v stays 0.2.
        if (r >= lo && r <= hi) v = r;
    }
    return v;
}

void Slider::set(float v, bool notify) {
    float nv = clampValue(v);
    if (nv == value_) return;
    value_ = nv;
    updateVisuals();
    if (!notify) return;
    onValueChanged_.invoke();
    // By index: a listener may add listeners.
    for (size_t i = 0; i < valueListeners_.size(); ++i) {
        // Copied before the call, because a listener that adds another may make the vector
        // reallocate. value_ is read for each call, so if a listener sets the slider again, later
        // ones get the newer value.
        auto f = valueListeners_[i];
        if (f) f(value_);
    }
}

// The value is clamped at once against the other end as it stands. Going from 0..1 to 10..20 with
// the minimum first, 0.5 becomes 1 and then 10, with a notification each time.
void Slider::setMinValue(float v) {
    minValue_ = v;
    set(value_, true);
    // set returns early when the value is unchanged, yet its fraction may differ: 5 lies halfway
    // in 0..10 but at the start of 5..10.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, true);
    updateVisuals();
}

float Slider::normalizedValue() const {
    // A range of no length has no meaningful fraction; this avoids dividing by it.
    if (mathf::approximately(minValue_, maxValue_)) return 0.f;
    return mathf::inverseLerp(minValue_, maxValue_, value_);
}

void Slider::setNormalizedValue(float t) {
    setValue(mathf::lerpUnclamped(minValue_, maxValue_, mathf::clamp01(t)));
}

void Slider::onEnable() {
    Selectable::onEnable();
    // Assigned directly, so correcting a loaded value calls no listener.
    value_ = clampValue(value_);  // a scene may give a value outside its range
    updateVisuals();
}

namespace {
bool reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
int axisOf(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
float& along(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

void Slider::updateVisuals() {
    float t = normalizedValue();
    int axis = axisOf(direction_);
    if (RectTransform* fill = fillRect_.get()) {
        // At t = 0.3 the fill spans 0 to 0.3 along the axis, or 0.7 to 1 when reversed; across the
        // axis it keeps 0 to 1.
        Vec2 mn{0, 0}, mx{1, 1};
        if (reversed(direction_))
            along(mn, axis) = 1.f - t;
        else
            along(mx, axis) = t;
        fill->setAnchorMin(mn);
        fill->setAnchorMax(mx);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        float at = reversed(direction_) ? 1.f - t : t;
        along(mn, axis) = at;
        along(mx, axis) = at;
        handle->setAnchorMin(mn);
        handle->setAnchorMax(mx);
    }
}

void Slider::setFromPointer(Vec2 p) {
    // The anchors are fractions of the parent's rectangle, so the pointer has to be measured in
    // that same rectangle for the handle to follow it.
    Transform* area = &transform();
    if (RectTransform* h = handleRect_.get(); h && h->transform().parent())
        area = h->transform().parent();
    else if (RectTransform* f = fillRect_.get(); f && f->transform().parent())
        area = f->transform().parent();
    auto layout = layoutOf(*area);
    Vec2 local;
    if (!layout || !layout->toLocal(p, local)) return;
    int axis = axisOf(direction_);
    float start = axis == 0 ? layout->rect.x : layout->rect.y;
    float length = axis == 0 ? layout->rect.width : layout->rect.height;
    if (length <= 0) return;
    // With start -100, length 200 and a local position of 50, t is 0.75; a reversed slider takes
    // 0.25.
    float t = mathf::clamp01(((axis == 0 ? local.x : local.y) - start) / length);
    setNormalizedValue(reversed(direction_) ? 1.f - t : t);
}

void Slider::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (!isInteractable() || !isActiveAndEnabled()) return;
    // Only a press on the slider moves it (a press delivered from elsewhere, e.g. a script
    // that names the control, carries no place on it).
    auto own = layoutOf(transform());
    // The handle can stick out beyond the slider's own rectangle, so it is tested separately.
    auto onHandle = handleRect_ ? layoutOf(handleRect_->transform()) : std::nullopt;
    if ((own && own->contains(e.position)) || (onHandle && onHandle->contains(e.position)))
        setFromPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) {
    if (!isInteractable() || !isActiveAndEnabled()) return;
    // No containment test here: a drag that leaves the slider goes on working and stops at the
    // nearer end.
    setFromPointer(e.position);
}

}  // namespace eng
