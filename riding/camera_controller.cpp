/*
 * Runs the camera as a two-state machine inside UpdateCam. In Follow, it copies the target's x and
 * z plus the offset, eases height and yaw, and sets the field of view; in Stop, it only compares
 * its own height with HeightToStop. The respawn event forces Follow from outside, since a stopped
 * camera cannot lift itself.
 */
#include "riding/camera_controller.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "framework/extensions.h"
#include "framework/oru_events.h"
#include "riding/input_controller.h"

namespace game {

TB_REGISTER(CameraController)

namespace {
constexpr eng::Vec3 kRestAngles{0, 34, 0};
}

void CameraController::reflect(eng::Reflector<CameraController>& r) {
    r.field("offset", &CameraController::offset)
        .field("followPlayer", &CameraController::followPlayer)
        .field("target", &CameraController::target)
        .field("HeightToStop", &CameraController::HeightToStop)
        .op("UpdateCam", &CameraController::UpdateCam);
}

void CameraController::onEnable() {
    OruEvents::OnPlayerRespawn.Subscribe(this, &CameraController::OnPlayerRespawn);
}

void CameraController::onDisable() {
    OruEvents::OnPlayerRespawn.Unsubscribe(this, &CameraController::OnPlayerRespawn);
}

void CameraController::onValidate() {
    transform().setLocalEulerAngles(kRestAngles);
}

void CameraController::start() {
    inputControl.reset(eng::Object::findObjectOfType<InputController>());
    followPlayer = followplayerState::Follow;
    transform().setLocalEulerAngles(kRestAngles);
}

void CameraController::OnPlayerRespawn(const Sender&, const EventArgs&) {
    followPlayer = followplayerState::Follow;
}

void CameraController::UpdateCam() {
    eng::Transform* t = target.get();
    if (!t) return;
    eng::Transform& self = transform();
    const float dt = eng::Time::deltaTime();

    if (followPlayer == followplayerState::Follow) {
        // Tests the height left by the previous call, and the rest of the branch still runs. After
        // a respawn from below the line, this same call therefore still carries the camera to the
        // target.
        if (self.position().y < HeightToStop) followPlayer = followplayerState::Stop;
        const eng::Vec3 at = t->position();
        // At 100 frames per second or fewer the weight reaches 1 and the height follows without
        // lag; a step of 0.005 s closes half the gap.
        followY = eng::mathf::lerp(followY, at.y + offset.y, std::min(1.f, dt * 100.f));
        self.setPosition({at.x + offset.x, followY, at.z + offset.z});
        if (auto* cam = eng::Camera::main())
            cam->fieldOfView(Extensions::Remap(at.y, 0, 15, 55, 70, true));
        const float throttle = inputControl ? inputControl->VerticalAxis : 0.f;
        // Throttle within 0.1 of zero, or no input controller, selects IdleRotation.
        rotAngle =
            throttle < -0.1f ? backRotation : (throttle > 0.1f ? FrontRotation : IdleRotation);
        self.setLocalRotation(
            eng::Quat::slerp(self.localRotation(), eng::Quat::euler(0, rotAngle, 0), dt * 5.f));
    } else if (self.position().y > HeightToStop) {
        // Stopped: wait, without moving, until something lifts the camera above the line.
        followPlayer = followplayerState::Follow;
    }
}

}  // namespace game
