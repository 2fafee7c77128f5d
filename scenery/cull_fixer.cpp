#include "scenery/cull_fixer.h"

namespace game {

TB_REGISTER(cullFixer)

void cullFixer::start() {
    if (eng::Camera* cam = eng::Camera::main()) originalValue = cam->fieldOfView();
}

void cullFixer::onPreCull(eng::Camera& camera) {
    if (!isActiveAndEnabled() || &camera != eng::Camera::main()) return;
    // The view is taken afresh each frame: the follow camera widens it with height, and
    // putting back the first frame's view would undo that.
    originalValue = camera.fieldOfView();
    camera.fieldOfView(kCullingFieldOfView);
}

void cullFixer::onPreRender(eng::Camera& camera) {
    if (!isActiveAndEnabled() || &camera != eng::Camera::main()) return;
    camera.fieldOfView(originalValue);
}

}  // namespace game
