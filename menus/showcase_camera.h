#pragma once
// Frames a model on show whatever the screen's shape. The interface marks where the model should
// appear with an empty element, `frame`; each frame the camera moves along its own axes so that a
// box of `subjectSize` (width, height in metres) around `target` fills that element's rectangle on
// screen, with `margin` to spare, and is centred in it. Without a frame the whole screen is used.
// On a screen taller than wide, `portraitFrame` takes the place of `frame` when it is set, for
// layouts whose free room moves when the screen turns.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/render_types.h"
#include "engine/scene/registry.h"
#include "engine/ui/rect_transform.h"

namespace game {

class ShowcaseCamera : public eng::Behaviour {
    TB_COMPONENT(ShowcaseCamera, eng::Behaviour)

  public:
    eng::Ref<eng::Transform> target;
    eng::Vec3 targetOffset{0, 0.6f, 0};
    eng::Vec2 subjectSize{2.4f, 1.6f};
    float margin = 1.1f;
    eng::Ref<eng::RectTransform> frame;
    eng::Ref<eng::RectTransform> portraitFrame;

    // Where the camera goes for a screen of width x height pixels and a frame rectangle there.
    eng::Vec3 placeFor(float width, float height, const eng::ScreenRect& window) const;

    static void reflect(eng::Reflector<ShowcaseCamera>& r);

  protected:
    void lateUpdate() override;
};

}  // namespace game
