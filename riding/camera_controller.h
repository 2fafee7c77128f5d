#pragma once
// The follow camera: keeps the level camera beside the bike at a fixed offset from a target
// point, smooths its height, widens the main camera's field of view as the target climbs and
// yaws towards or away from the direction of travel with the throttle. It stops following
// when it sinks below HeightToStop (the bike fell into a pit) and follows again once it is
// above that height or the player respawns.
//
// It has no per-frame update of its own: the bike calls UpdateCam from its update, so the
// camera only moves while a bike is enabled and has found it.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class InputController;

enum class followplayerState : int { Stop = 0, Follow = 1 };

class CameraController : public Oru {
    TB_COMPONENT(CameraController, Oru)

  public:
    eng::Vec3 offset{};
    followplayerState followPlayer = followplayerState::Follow;
    eng::Ref<eng::Transform> target;

  private:
    float followY = 0;

  public:
    float HeightToStop = -1.3f;

  private:
    float backRotation = -20;
    float FrontRotation = 34;
    float IdleRotation = 28;
    eng::Ref<InputController> inputControl;
    float rotAngle = 34;

  public:
    void UpdateCam();
    void OnPlayerRespawn(const Sender& sender, const EventArgs& e);

    static void reflect(eng::Reflector<CameraController>& r);

  protected:
    // Only the respawn event is heard; the base class's button subscription is not made.
    void onEnable() override;
    void onDisable() override;
    void onValidate() override;
    void start() override;

  private:
    friend struct CameraControllerProbe;  // read access for tests
};

}  // namespace game
