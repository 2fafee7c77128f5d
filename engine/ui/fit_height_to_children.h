#pragma once
// Keeps an element as tall as its active children reach below its top edge, plus `padding`.
// For cards whose rows come and go (a button shown only when it can be used): the element
// pivots on its top edge and its rows are anchored at the top, so growing or shrinking moves
// only the bottom edge and the rows stay where they are. Children anchored elsewhere, or
// stretched vertically, do not count.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace eng {

class RectTransform;

class FitHeightToChildren final : public Behaviour {
    TB_COMPONENT(FitHeightToChildren, Behaviour)
  public:
    float padding = 40.f;

    // The height the element should have now, or a negative value when no child counts.
    float fittedHeight() const;
    // Sets the height at once (also done after every frame's updates).
    void fit();

    static void reflect(Reflector<FitHeightToChildren>& r);

  protected:
    void lateUpdate() override { fit(); }
};

}  // namespace eng
