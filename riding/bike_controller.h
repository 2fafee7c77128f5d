#pragma once
// The behaviour on the root of every bike: turns the throttle and lean of the input controller
// into wheel torques, forces and rotations on a rigid body riding on two wheel colliders, keeps
// the bike in the plane z = 0, caps its speed, animates rider and suspension, and owns the
// bike's state. Its other half handles contacts with the course: obstacle and fall crashes,
// checkpoints, the finish, and respawning at the last checkpoint.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"
#include "riding/player_states.h"

namespace eng {
class Animator;
class Collider;
class Object;
class Rigidbody;
class Transform;
class WheelCollider;
struct Collision;
}  // namespace eng

namespace game {

class CameraController;
class InputController;

class bikeController : public Oru, public eng::ContactListener {
    TB_COMPONENT(bikeController, Oru)

  public:
    PlayerStates playerState = PlayerStates::Idle;
    // Entry 0 is the front wheel, entry 1 the rear wheel.
    std::vector<eng::Ref<eng::WheelCollider>> wheelColliders;
    std::vector<eng::Ref<eng::Transform>> WheelMesh;
    // The two local positions between which the front fork slides.
    std::vector<eng::Vec3> teleScopeSuspensionRange;
    eng::Ref<eng::Transform> WorldToLocalDumyTrans;
    eng::Ref<eng::Transform> centerOfMass;
    eng::Ref<eng::Transform> FrontSuspensionTrans;
    eng::Ref<eng::Transform> RearSuspensionTrans;
    eng::Ref<eng::Transform> camTarget;
    eng::Ref<eng::Animator> CharAnimator;
    float horizontal = 0;
    float Vertical = 0;
    float MaxMoveVel = 0;
    float MaxRearMoveVel = 0;
    float MaxHeightVelocity = 0;
    float JumpForce = 0;
    float backTireJumpForceMul = 0;
    eng::Vec3 jumpVector{};
    eng::Vec3 StuckJump{};

  private:
    eng::Ref<eng::Rigidbody> bikeRigidBody;

  public:
    float ForwardSpeed = 0;
    float RotatingSpeed = 0;
    float SpeedMultipler = 3;

  private:
    eng::Vec3 pos{};
    eng::Quat rot{};
    eng::Vec3 bikeVelocity{};
    bool isFootDown = false;
    float lastFootTime = 0;
    eng::Ref<CameraController> camScript;
    bool canJump = false;

  public:
    eng::Ref<eng::Transform> CurrentCheckPoint;
    eng::Ref<eng::Object> PlayerObject;
    eng::Ref<eng::Object> RagdollObject;
    eng::Ref<eng::Object> BikeColliders;

  private:
    eng::Vec3 StartPos{};
    eng::Vec3 StartRot{};
    eng::Ref<InputController> inputScript;

  public:
    float stuckTime = 0;

  private:
    bool IsGameOver = false;

  public:
    float DotProduct = 0;

  private:
    bool BikeFilpped = false;

  public:
    float localY = 0;
    float backWheelLocalPos = 0;

  private:
    eng::Vec3 finalSusPos{};

  public:
    // Skin for the debug overlay; the overlay draws nothing.
    std::string skin;

  private:
    bool isVechileOnground = false;
    float lasttime = 0;
    bool canDetectFall = true;
    eng::Ref<CameraController> camControl;
    std::vector<eng::Ref<eng::Rigidbody>> ChildRigidBody;
    eng::RoutineId planeHold = 0;
    bool replay_ = false;

  public:
    // Constraint sets of the rigid body.
    static constexpr eng::RigidbodyConstraints kRidingConstraints =
        eng::RigidbodyConstraints::FreezePositionZ | eng::RigidbodyConstraints::FreezeRotationY |
        eng::RigidbodyConstraints::FreezeRotationZ;
    static constexpr eng::RigidbodyConstraints kCrashedConstraints =
        eng::RigidbodyConstraints::None;

    void OnGameStart(const Sender& sender, const EventArgs& args);
    void OnGameComplete(const Sender& sender, const EventArgs& args);
    void OnGameEnd(const Sender& sender, const EventArgs& args);
    void OnPlayerRespawn(const Sender& sender, const EventArgs& args);

    // Called by the level session to put the bike back at the last checkpoint.
    void Respawn();
    // The rider's own way back to the last checkpoint (from the pause panel): it counts as a
    // crash, reported to the session at once, with the bike held where it stands until the
    // session respawns it. During a crash the crash is reported now instead of after its wait;
    // after the finish, or once the game is over, nothing happens. False when nothing happened.
    bool BackToCheckPoint();
    // After a game over without a level session (the template flow's continue offer): the
    // bike comes back to life at the last checkpoint with one retry left, and rides on. False
    // when the game was not over.
    bool ContinueAfterGameOver();
    // Debug overlay: installs `skin` when set; draws nothing.
    void OnGUI();

    // Makes this bike ride a recorded input instead of the level's (call before the bike first
    // becomes active): it then takes no part in the game (no events, camera, sound, crashes,
    // checkpoints or finish) and is driven only through ReplayStep, one call per physics step.
    void RideAsReplay() { replay_ = true; }
    bool isReplay() const { return replay_; }
    // One physics step of a replayed ride: with `drive` the bike rides the given lean and
    // throttle as a live bike rides its input; without, it rolls as an idle bike does.
    void ReplayStep(bool drive, float lean, float throttle);
    // The input controller this bike rides on, if it found one.
    InputController* inputSource() const { return inputScript.get(); }

    static void reflect(eng::Reflector<bikeController>& r);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    void onCollisionStay(const eng::Collision& collision) override;
    void onCollisionExit(const eng::Collision& collision) override;
    void onTriggerEnter(eng::Collider& other) override;

  private:
    friend struct BikeControllerProbe;  // read access for tests

    void DriveStep();
    void WheelVisuals();
    void MakeGameOver();
    void MakeGameComplete();
    void RespawnAtCheckPoint();
    void ReStartLevel();
    void SetConstraints(eng::RigidbodyConstraints flags);
    // Cuts both wheels' drive and brakes each with a torque in proportion to the bike's mass.
    void BrakeWheels(float frontTorquePerKg, float rearTorquePerKg);
    // Gives the rag doll's bones the velocity the bike had before the crash, so that the rider
    // flies on instead of dropping on the spot.
    void ThrowRagdoll();
    // While enabled, puts the bike back into the plane after each simulation step as well, so
    // that what is drawn and read between steps is at z = 0 even while a crash has lifted the
    // z lock or stopped the drive step.
    eng::Routine HoldPlane();
    eng::WheelCollider* wheel(int index) const;
    bool grounded(int index) const;
};

}  // namespace game
