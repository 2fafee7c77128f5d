/*
 * Places the camera anew each frame from the screen size, the chosen frame rectangle and the
 * target. lateUpdate() gathers the sizes and placeFor() does the geometry, which reads the
 * camera's rotation and field of view but changes only its position.
 */
#include "menus/showcase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"

namespace game {

TB_REGISTER(ShowcaseCamera)

void ShowcaseCamera::reflect(eng::Reflector<ShowcaseCamera>& r) {
    r.field("target", &ShowcaseCamera::target)
        .field("targetOffset", &ShowcaseCamera::targetOffset)
        .field("subjectSize", &ShowcaseCamera::subjectSize)
        .field("margin", &ShowcaseCamera::margin)
        .field("frame", &ShowcaseCamera::frame)
        .field("portraitFrame", &ShowcaseCamera::portraitFrame);
}

eng::Vec3 ShowcaseCamera::placeFor(float width, float height, const eng::ScreenRect& window) const {
    eng::Vec3 focus = targetOffset;
    if (const eng::Transform* t = target.get()) focus = t->position() + targetOffset;
    // An empty screen or window would lead to a division by zero below, so the camera stays where
    // it is.
    if (width <= 0 || height <= 0 || window.width <= 0 || window.height <= 0)
        return transform().position();
    const eng::Camera* cam = getComponent<eng::Camera>();
    const float fov = cam ? cam->fieldOfView() : 60.f;
    const float halfV = std::tan(fov * 0.5f * 3.14159265f / 180.f);
    const float aspect = width / height;
    // The distance at which the box spans the window's share of the view, in each direction.
    float byHeight = subjectSize.y * margin * height / (2.f * halfV * window.height);
    float byWidth = subjectSize.x * margin * width / (2.f * halfV * aspect * window.width);
    // The larger distance fits both directions. With a 60 degree view, a 16:9 screen, the default
    // box and margin and the whole screen as window, height needs about 1.52 and width 1.29, so d
    // is 1.52.
    float d = std::max(byHeight, byWidth);
    // The window's centre in view coordinates (-1 .. 1), and the shift that puts the focus there.
    float cx = (window.x + window.width * 0.5f) / width * 2.f - 1.f;
    float cy = (window.y + window.height * 0.5f) / height * 2.f - 1.f;
    const eng::Transform& me = transform();
    // A window covering the right half of the screen has cx 0.5, so the camera moves left and the
    // focus appears right of centre.
    return focus - me.forward() * d - me.right() * (cx * d * halfV * aspect) -
           me.up() * (cy * d * halfV);
}

void ShowcaseCamera::lateUpdate() {
    float w = float(eng::Screen::width()), h = float(eng::Screen::height());
    eng::ScreenRect window{0, 0, w, h};
    const eng::RectTransform* f = frame.get();
    if (h > w && portraitFrame.get()) f = portraitFrame.get();
    if (f) window = f->screenRect();
    transform().setPosition(placeFor(w, h, window));
}

}  // namespace game
