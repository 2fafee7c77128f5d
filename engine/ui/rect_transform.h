#pragma once
// The rectangle of an interface element, beside its Transform.
//
// The parent's rectangle and the anchors give a reference point and a size: the element's
// size is the parent's size times (anchorMax - anchorMin) plus sizeDelta, and its pivot sits
// at anchoredPosition from the point between the anchors that the pivot picks. So anchors
// 0..1 with sizeDelta 0 stretch an element over its parent; equal anchors pin it to a point
// with a fixed size.
//
// The Transform follows the layout: its local position is the pivot's place in the parent's
// frame (canvas units), and for a root canvas the world position is in screen pixels, as
// code that places elements under the pointer expects. Code may move an element either way:
// setAnchoredPosition, or the Transform's local or world position (tweens do the latter);
// the next layout turns a moved Transform back into the anchored position. When a scene
// loads, the anchored position is what counts; a "position" given for the Transform is
// replaced by it.
#include "engine/core/math.h"
#include "engine/render/render_types.h"
#include "engine/scene/registry.h"

namespace eng {

class RectTransform final : public Component {
    TB_COMPONENT(RectTransform, Component)
  public:
    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v) { anchorMin_ = v; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v) { pivot_ = v; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v) { sizeDelta_ = v; }
    // Includes a move of the Transform made since the last layout.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 v);
    // Anchors and size for a fixed-size element pinned at one point of its parent.
    void setAnchors(Vec2 anchor) { anchorMin_ = anchorMax_ = anchor; }
    // Stretch over the parent with the given insets (left, bottom) and (right, top).
    void stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});

    // The rectangle in the element's own frame (pivot at 0, 0), in canvas units, as of now.
    ScreenRect rect() const;
    // The element's bounds on screen, in pixels; empty when it is not under a canvas.
    ScreenRect screenRect() const;
    bool containsScreenPoint(Vec2 screenPoint) const;

    static void reflect(Reflector<RectTransform>& r);

    // Layout internals (engine/ui/layout.cpp).
    struct Placement {
        Vec2 size;       // of the rectangle
        Vec2 reference;  // the anchor point the anchored position is measured from
    };
    Placement place(Vec2 parentMin, Vec2 parentSize) const;
    // Brings the Transform in line after placing; returns the local position used.
    Vec2 sync(Vec2 reference);
    // The local position the layout would use now, without writing anything.
    Vec2 localPositionFor(Vec2 reference) const;

  protected:
    void onEnable() override;

  private:
    bool transformMoved() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100.f, 100.f};
    // What the last layout wrote, to tell a Transform moved by code from one left alone.
    bool synced_ = false;
    Vec2 lastLocal_{};
    Vec2 lastReference_{};
};

}  // namespace eng
