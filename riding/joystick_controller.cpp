/*
 * Turns pointer drags into a knob position and a normalised axis. The rest position taken in start
 * and the range and axis flags set in onEnable are the basis for onDrag, which clamps the offset,
 * moves the knob and derives the axis from where it now stands.
 */
#include "riding/joystick_controller.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/platform/screen.h"

namespace game {

TB_REGISTER(JoystickController)

void JoystickController::reflect(eng::Reflector<JoystickController>& r) {
    r.field("axesToUse", &JoystickController::axesToUse)
        .field("movementDivder", &JoystickController::movementDivder)
        .field("displayAxis", &JoystickController::displayAxis);
}

void JoystickController::onEnable() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    // A screen narrower than 8 pixels would give a range of 0 and divide the axis by zero.
    MovementRange = std::max(1, eng::Screen::width() / 8);
}

void JoystickController::onDisable() {}

void JoystickController::start() {
    m_StartPos = transform().position();
}

void JoystickController::CreateVirtualAxes() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
}

void JoystickController::onPointerDown(const eng::PointerEventData&) {}

void JoystickController::onDrag(const eng::PointerEventData& data) {
    const float range = float(MovementRange);
    float dx = 0, dy = 0;
    // Each axis is clamped by itself, and an unused one stays at 0. With a range of 135, a pointer
    // 200 right and 54 up of rest gives dx = 135 and dy = 54, hence an axis of (1, 0.4).
    if (m_UseX) dx = std::clamp(data.position.x - m_StartPos.x, -range, range);
    if (m_UseY) dy = std::clamp(data.position.y - m_StartPos.y, -range, range);
    transform().setPosition({m_StartPos.x + dx, m_StartPos.y + dy, m_StartPos.z});
    UpdateVirtualAxes(transform().position());
}

void JoystickController::onPointerUp(const eng::PointerEventData&) {
    transform().setPosition(m_StartPos);
    UpdateVirtualAxes(m_StartPos);
}

void JoystickController::UpdateVirtualAxes(eng::Vec3 value) {
    const float range = float(MovementRange);
    // The axis is shared by all sticks, so the one moved last sets it; displayAxis keeps this
    // stick's own copy.
    axis = eng::Vec2{value.x - m_StartPos.x, value.y - m_StartPos.y} / range;
    displayAxis = axis;
}

}  // namespace game
