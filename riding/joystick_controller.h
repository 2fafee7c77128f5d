#pragma once
// An on-screen thumb stick: a knob the player drags within a square around its rest position
// (half side MovementRange pixels). The deflection is published in the class-wide `axis`, each
// component in [-1, 1]; releasing the knob puts it back at rest and `axis` back to (0, 0).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/input/pointer_handler.h"
#include "engine/scene/registry.h"

namespace game {

class JoystickController : public eng::Behaviour, public eng::PointerHandler {
    TB_COMPONENT(JoystickController, eng::Behaviour)

  public:
    enum class AxisOption : int { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

  private:
    int MovementRange = 100;

  public:
    AxisOption axesToUse = AxisOption::Both;

  private:
    eng::Vec3 m_StartPos{};
    bool m_UseX = false;
    bool m_UseY = false;

  public:
    int movementDivder = 15;
    static inline eng::Vec2 axis{};
    eng::Vec2 displayAxis{};

    void onPointerDown(const eng::PointerEventData& data) override;
    void onPointerUp(const eng::PointerEventData& data) override;
    void onDrag(const eng::PointerEventData& data) override;

    static void reflect(eng::Reflector<JoystickController>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    friend struct JoystickControllerProbe;  // read access for tests
    void CreateVirtualAxes();
    void UpdateVirtualAxes(eng::Vec3 value);
};

}  // namespace game
