/*
 * Turns anchors, pivot and size into a rectangle and keeps the anchored position in step with a
 * Transform that other code may move. sync records the local position and reference point it used;
 * a later difference from that position counts as a move and is folded back into the anchored
 * position. The queries rect, screenRect and containsScreenPoint compute the layout afresh from
 * the canvas and write nothing.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace eng {

TB_REGISTER(RectTransform)

void RectTransform::reflect(Reflector<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("anchoredPosition", &RectTransform::anchoredPosition_)
        .field("sizeDelta", &RectTransform::sizeDelta_);
}

namespace {
Vec2 xy(Vec3 v) {
    return {v.x, v.y};
}
}  // namespace

bool RectTransform::transformMoved() const {
    // Before the first sync there is nothing to compare with, so the answer is no and the loaded
    // anchored position wins.
    return synced_ && !(xy(transform().localPosition()) == lastLocal_);
}

Vec2 RectTransform::anchoredPosition() const {
    // Measured from the last layout's reference: with that at x = 10 and the Transform moved to
    // 35, this gives 25. The field itself is updated only by sync.
    if (transformMoved()) return xy(transform().localPosition()) - lastReference_;
    return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    anchoredPosition_ = v;
    if (!synced_) return;  // the first layout places it
    Vec2 want = lastReference_ + v;
    Vec3 lp = transform().localPosition();
    transform().setLocalPosition({want.x, want.y, lp.z});
    // Recording the new place keeps it from being taken for an outside move.
    lastLocal_ = want;
}

void RectTransform::stretch(Vec2 offsetMin, Vec2 offsetMax) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    // With the pivot at p, the rectangle spans [offsetMin, size - offsetMax] of the parent.
    sizeDelta_ = {-(offsetMin.x + offsetMax.x), -(offsetMin.y + offsetMax.y)};
    // With insets 10 and 30, pivot 0.5 and a parent 200 wide, the size is 160 and the position
    // -10: the pivot lands at 90, so the element spans 10 to 170.
    setAnchoredPosition({offsetMin.x * (1 - pivot_.x) - offsetMax.x * pivot_.x,
                         offsetMin.y * (1 - pivot_.y) - offsetMax.y * pivot_.y});
}

RectTransform::Placement RectTransform::place(Vec2 parentMin, Vec2 parentSize) const {
    Placement p;
    // For a parent 400 wide from 0, anchors 0.25 to 0.75, pivot 0.5 and sizeDelta -20, the width
    // is 400 * 0.5 - 20 = 180 and the reference 200.
    p.size = {parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    Vec2 at{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
            anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    p.reference = {parentMin.x + parentSize.x * at.x, parentMin.y + parentSize.y * at.y};
    return p;
}

Vec2 RectTransform::localPositionFor(Vec2 reference) const {
    return reference + anchoredPosition();
}

Vec2 RectTransform::sync(Vec2 reference) {
    Vec3 lp = transform().localPosition();
    // Must run before lastReference_ is replaced: the move was made relative to the old reference.
    // The offset then carries over to the new one if the parent has changed.
    if (transformMoved()) anchoredPosition_ = xy(lp) - lastReference_;
    Vec2 want = reference + anchoredPosition_;
    if (!(xy(lp) == want)) transform().setLocalPosition({want.x, want.y, lp.z});
    lastLocal_ = want;
    lastReference_ = reference;
    synced_ = true;
    return want;
}

ScreenRect RectTransform::rect() const {
    // A root canvas takes its rectangle from the screen, not from its anchors.
    if (Canvas* c = rootCanvasOf(transform()); c && &c->transform() == &transform()) {
        if (auto n = layoutOf(transform())) return n->rect;
    }
    if (transform().parent()) {
        if (auto parent = layoutOf(*transform().parent())) {
            Placement p =
                place({parent->rect.x, parent->rect.y}, {parent->rect.width, parent->rect.height});
            return {-pivot_.x * p.size.x, -pivot_.y * p.size.y, p.size.x, p.size.y};
        }
    }
    // Not under a canvas: the size is what the fields say of a parent of no size.
    return {-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y};
}

ScreenRect RectTransform::screenRect() const {
    auto n = layoutOf(transform());
    return n ? n->screenBounds() : ScreenRect{};
}

bool RectTransform::containsScreenPoint(Vec2 p) const {
    auto n = layoutOf(transform());
    return n && n->contains(p);
}

void RectTransform::onEnable() {
    // Place the element at once, so that code in its first frame sees where it is.
    Canvas* c = rootCanvasOf(transform());
    if (!c || &c->transform() == &transform() || !transform().parent()) return;
    // Only this element is synced; layoutOf reads the ancestors without writing to their
    // Transforms.
    if (auto parent = layoutOf(*transform().parent())) childLayout(*parent, transform(), true);
}

}  // namespace eng
