/*
 * Drives the bike through physics and carries it through crash, checkpoint, respawn and finish. In
 * each physics step a living bike takes lean and throttle from the input script and passes them to
 * DriveStep, which sets torques, rotation, forces and speed caps; a replay bike gets the same step
 * through ReplayStep. Contacts and triggers start delayed calls that hand the result to the level
 * session, or to the bike's own retry count when there is none. playerState decides whether the
 * bike is driven, canDetectFall lets one crash count at a time, and IsGameOver blocks respawns.
 */
#include "riding/bike_controller.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_controller.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "framework/extensions.h"
#include "framework/oru_events.h"
#include "riding/bike_session.h"
#include "riding/camera_controller.h"
#include "riding/input_controller.h"

namespace game {

using eng::Quat;
using eng::Vec3;

namespace {
// The upright orientation: yaw 90 degrees, so the bike's forward axis is world +x.
const Vec3 kUpright{0, 90, 0};
// Seconds from a crash, and from the finish, until the result is handed on.
constexpr float kCrashToGameOver = 3.f;
constexpr float kFinishToComplete = 4.f;
// Brake torques per kilogram of bike: standing on the ground without throttle, and on respawn.
constexpr float kStandingBrakeFront = 2200.f;
constexpr float kStandingBrakeRear = 1200.f;
constexpr float kRespawnBrake = 2200.f;

// Tests for a part, not the whole text: "CheckPoint (3)" counts as a "CheckPoint".
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

void bikeController::reflect(eng::Reflector<bikeController>& r) {
    r.field("playerState", &bikeController::playerState)
        .field("wheelColliders", &bikeController::wheelColliders)
        .field("WheelMesh", &bikeController::WheelMesh)
        .field("teleScopeSuspensionRange", &bikeController::teleScopeSuspensionRange)
        .field("WorldToLocalDumyTrans", &bikeController::WorldToLocalDumyTrans)
        .field("centerOfMass", &bikeController::centerOfMass)
        .field("FrontSuspensionTrans", &bikeController::FrontSuspensionTrans)
        .field("RearSuspensionTrans", &bikeController::RearSuspensionTrans)
        .field("camTarget", &bikeController::camTarget)
        .field("CharAnimator", &bikeController::CharAnimator)
        .field("horizontal", &bikeController::horizontal)
        .field("Vertical", &bikeController::Vertical)
        .field("MaxMoveVel", &bikeController::MaxMoveVel)
        .field("MaxRearMoveVel", &bikeController::MaxRearMoveVel)
        .field("MaxHeightVelocity", &bikeController::MaxHeightVelocity)
        .field("JumpForce", &bikeController::JumpForce)
        .field("backTireJumpForceMul", &bikeController::backTireJumpForceMul)
        .field("jumpVector", &bikeController::jumpVector)
        .field("StuckJump", &bikeController::StuckJump)
        .field("ForwardSpeed", &bikeController::ForwardSpeed)
        .field("RotatingSpeed", &bikeController::RotatingSpeed)
        .field("SpeedMultipler", &bikeController::SpeedMultipler)
        .field("CurrentCheckPoint", &bikeController::CurrentCheckPoint)
        .field("PlayerObject", &bikeController::PlayerObject)
        .field("RagdollObject", &bikeController::RagdollObject)
        .field("BikeColliders", &bikeController::BikeColliders)
        .field("stuckTime", &bikeController::stuckTime)
        .field("DotProduct", &bikeController::DotProduct)
        .field("localY", &bikeController::localY)
        .field("backWheelLocalPos", &bikeController::backWheelLocalPos)
        .field("skin", &bikeController::skin);
    // MakeGameOver and MakeGameComplete are also the strings given to invoke and cancelInvoke, so
    // a rename has to cover both.
    r.op("Respawn", &bikeController::Respawn)
        .op("MakeGameOver", &bikeController::MakeGameOver)
        .op("MakeGameComplete", &bikeController::MakeGameComplete)
        .op("ReStartLevel", &bikeController::ReStartLevel);
}

// ---- lifecycle -----------------------------------------------------------------------------

void bikeController::awake() {
    if (auto* p = PlayerObject.get()) p->setActive(true);
    if (auto* r = RagdollObject.get()) r->setActive(false);
    playerState = PlayerStates::Idle;
    // The retry count below is shared through Oru, so a replay bike must leave it alone.
    if (replay_) return;
    if (eng::Object* spawn = eng::Object::findWithTag("StartSpawnPoint"))
        CurrentCheckPoint.reset(&spawn->transform());
    // Despite its name this counts retries used: it starts at 0 and MakeGameOver raises it towards
    // TotalRetryCount.
    Oru::RetryCountLeft = 0;
    eng::Log::info("RetryCountLeft : " + std::to_string(Oru::RetryCountLeft));
}

void bikeController::onEnable() {
    // Started before the replay check, because a replay bike has to stay in the plane too.
    planeHold = startRoutine(HoldPlane());
    if (replay_) return;
    Oru::onEnable();
    OruEvents::OnGameStart.Subscribe(this, &bikeController::OnGameStart);
    OruEvents::OnPlayerRespawn.Subscribe(this, &bikeController::OnPlayerRespawn);
    OruEvents::OnGameComplete.Subscribe(this, &bikeController::OnGameComplete);
    OruEvents::OnGameEnd.Subscribe(this, &bikeController::OnGameEnd);
}

void bikeController::onDisable() {
    Oru::onDisable();
    OruEvents::OnGameStart.Unsubscribe(this, &bikeController::OnGameStart);
    OruEvents::OnPlayerRespawn.Unsubscribe(this, &bikeController::OnPlayerRespawn);
    OruEvents::OnGameComplete.Unsubscribe(this, &bikeController::OnGameComplete);
    OruEvents::OnGameEnd.Unsubscribe(this, &bikeController::OnGameEnd);
    if (planeHold) stopRoutine(planeHold);
    planeHold = 0;
}

void bikeController::start() {
    bikeRigidBody.reset(getComponent<eng::Rigidbody>());
    IsGameOver = false;
    // A replay bike gets no input script, so DriveStep keeps the lean and throttle that ReplayStep
    // has set.
    if (replay_) return;
    if (auto* cam = eng::Object::findObjectOfType<CameraController>()) {
        camScript.reset(cam);
        cam->target = camTarget;
    }
    inputScript.reset(eng::Object::findObjectOfType<InputController>());
    PlayLoopSpound("EngineSound");
}

void bikeController::update() {
    Vertical = eng::mathf::clamp(Vertical, -1.f, 1.f);
    if (auto* cam = camScript.get()) cam->UpdateCam();
}

void bikeController::OnGUI() {
    // Nothing is drawn; a set skin would only be installed for other overlays.
}

// ---- events --------------------------------------------------------------------------------

void bikeController::OnGameStart(const Sender&, const EventArgs&) {
    // Until this event the state is Idle and fixedUpdate applies no forces.
    playerState = PlayerStates::Alive;
}

void bikeController::OnGameComplete(const Sender&, const EventArgs&) {
    // Stops the driving but leaves the velocity, so the bike may roll on past the finish;
    // OnGameEnd stops it as well.
    setEnabled(false);
}

void bikeController::OnGameEnd(const Sender&, const EventArgs&) {
    setEnabled(false);
    if (auto* rb = bikeRigidBody.get()) rb->velocity(Vec3::zero());
}

void bikeController::OnPlayerRespawn(const Sender&, const EventArgs&) {
    SetConstraints(kRidingConstraints);
    playerState = PlayerStates::Alive;
}

// ---- physics step --------------------------------------------------------------------------

eng::WheelCollider* bikeController::wheel(int index) const {
    // Index 0 is the front wheel and 1 the rear. A short list or an empty reference gives null,
    // which callers check for; a negative index is not caught here.
    return index < int(wheelColliders.size()) ? wheelColliders[index].get() : nullptr;
}

bool bikeController::grounded(int index) const {
    // A missing wheel counts as being in the air.
    auto* w = wheel(index);
    return w && w->isGrounded();
}

void bikeController::SetConstraints(eng::RigidbodyConstraints flags) {
    if (auto* rb = bikeRigidBody.get()) rb->constraints(flags);
}

void bikeController::BrakeWheels(float frontTorquePerKg, float rearTorquePerKg) {
    // A bike of 150 kg standing still gets 150 * 2200 = 330000 at the front and 150 * 1200 =
    // 180000 at the rear. Without a body the mass is 0 and so are the torques.
    const float mass = bikeRigidBody ? bikeRigidBody->mass() : 0.f;
    const float perKg[2] = {frontTorquePerKg, rearTorquePerKg};
    for (int i = 0; i < 2; ++i)
        if (auto* w = wheel(i)) {
            // The motor is cut first so that it does not work against the brake.
            w->motorTorque(0);
            w->brakeTorque(mass * perKg[i]);
        }
}

void bikeController::fixedUpdate() {
    if (replay_) return;  // driven by ReplayStep
    if (playerState == PlayerStates::GameOver) {
        // Set before the event goes out, so a handler that tries to respawn the bike is turned
        // away by RespawnAtCheckPoint.
        IsGameOver = true;
        // Our own handler disables this behaviour, so this runs once.
        OruEvents::OnGameEnd.Raise(nullptr);
        PlayerSingleShotSound("GameOver");
        return;
    }
    if (playerState != PlayerStates::Alive) return;
    if (!bikeRigidBody) return;  // nothing to drive
    // The dot product is 1 when the bike faces along +x, 0 when it points straight up or down and
    // -1 when it faces back. Below 0.2 means it is turned more than about 78 degrees away from +x.
    DotProduct = Vec3::dot(Vec3::right(), transform().forward());
    BikeFilpped = DotProduct < 0.2f;
    DriveStep();
    // A bike with a wheel on the ground does not count as flipped, however steep it stands.
    if (BikeFilpped && (grounded(0) || grounded(1))) BikeFilpped = false;
}

// Takes the place of fixedUpdate for a replay bike: the caller supplies lean and throttle for one
// step, and the same DriveStep turns them into forces. On a ridden bike the call does nothing.
void bikeController::ReplayStep(bool drive, float lean, float throttle) {
    if (!replay_) return;
    // The first steps of a replay can come before this bike's first frame.
    if (!bikeRigidBody) bikeRigidBody.reset(getComponent<eng::Rigidbody>());
    // Set anew on each call, so a step with drive false leaves the bike Idle and without new
    // forces.
    playerState = drive ? PlayerStates::Alive : PlayerStates::Idle;
    if (!drive || !bikeRigidBody) return;
    horizontal = lean;
    Vertical = throttle;
    DotProduct = Vec3::dot(Vec3::right(), transform().forward());
    BikeFilpped = DotProduct < 0.2f;
    DriveStep();
    if (BikeFilpped && (grounded(0) || grounded(1))) BikeFilpped = false;
}

// Needs bikeRigidBody to be set; both callers check it first. The order of the steps matters,
// because later ones work on the rotation and velocity that earlier ones have left.
void bikeController::DriveStep() {
    eng::Rigidbody& rb = *bikeRigidBody;
    eng::WheelCollider* front = wheel(0);
    eng::WheelCollider* rear = wheel(1);
    const float dt = eng::Time::deltaTime();
    const float now = eng::Time::timeSinceLevelLoad();

    // 1-3: centre of mass, velocity sample, input.
    if (auto* com = centerOfMass.get()) rb.centerOfMass(com->localPosition());
    // Sampled once, before this step's changes. The foot, stuck and cap checks below use this
    // sample, and so do WheelVisuals and a later ThrowRagdoll.
    bikeVelocity = rb.velocity();
    if (auto* in = inputScript.get()) {
        horizontal = in->horizontalAxis;
        Vertical = in->VerticalAxis;
    }

    // 4-5: rider pose and engine pitch.
    if (auto* anim = CharAnimator.get()) {
        anim->SetFloat("posex", horizontal);
        anim->SetFloat("posey", Vertical);
    }
    // The engine sound is shared, so a replay bike must not change its pitch.
    if (auto* engineSound = replay_ ? nullptr : SoundController::engineSound())
        engineSound->pitch(Vertical > 0 ? 1.2f : 1.0f);

    // 6: torques. With no throttle and the front wheel in the air the old torques stay.
    const bool frontGrounded = grounded(0);
    // Negative throttle drives backwards: with SpeedMultipler 1, ForwardSpeed 200 and Vertical
    // -0.5 both wheels get -100. The brake is released first, since BrakeWheels may have left it
    // on.
    if (Vertical != 0) {
        for (auto* w : {front, rear})
            if (w) {
                w->brakeTorque(0);
                w->motorTorque(SpeedMultipler * (Vertical * ForwardSpeed));
            }
        rb.drag(0);
        rb.angularDrag(3);
    } else if (frontGrounded) {
        BrakeWheels(kStandingBrakeFront, kStandingBrakeRear);
    }

    // 7: no drag in the air.
    if (rb.drag() != 0 && !frontGrounded) {
        // Throttle has already set the drag to 0 above, so in a step with throttle this is skipped
        // and the angular drag stays at 3.
        rb.drag(0);
        rb.angularDrag(0.1f);
    }

    // 8: foot down when nearly stopped on the ground.
    const float speed = bikeVelocity.magnitude();
    // The foot goes down below speed 1 and counts as lifted above 2. The gap keeps a bike rolling
    // at about 1 from setting off the animation again and again, and at least a second must pass
    // between two triggers.
    if (frontGrounded && !isFootDown && speed < 1 && now - lastFootTime > 1) {
        if (auto* anim = CharAnimator.get()) anim->SetTrigger("FootDown");
        lastFootTime = now;
        isFootDown = true;
    }
    if (isFootDown && speed > 2) isFootDown = false;

    // 9: lean in the air; leaning back turns twice as fast.
    const bool rearGrounded = grounded(1);
    if (!rearGrounded) {
        // Lean is used as degrees per physics step: 0.5 turns the bike by 0.5, while -0.5 becomes
        // -1. The member itself is doubled, which does not build up as long as the input script or
        // ReplayStep sets it afresh for the next step.
        if (horizontal < 0) horizontal *= 2;
        Vec3 e = transform().localEulerAngles();
        rb.rotation(Quat::euler(e.x + horizontal, e.y, e.z));
    }

    // 10: self-righting while leaning with a wheel off the ground.
    if (horizontal != 0 && (!frontGrounded || !rearGrounded))
        rb.rotation(Quat::slerp(rb.rotation(), Quat::euler(kUpright), dt));

    // 11: down force on the front wheel while the rear one grips.
    if (rearGrounded && front)
        rb.AddForceAtPosition(Vec3(0, -1, 0) * SpeedMultipler * 220.f,
                              front->transform().position());

    // 12: stuck push; crawling moments add up across the run.
    if (Vertical > 0 && bikeVelocity.x < 1) {
        stuckTime += dt;
        // The time need not come in one stretch: 0.2 s of crawling now and a little over 0.1 s
        // later set off the push. Clearing the sum makes it a single kick instead of a steady
        // force.
        if (stuckTime > 0.3f) {
            rb.AddForce(transform().forward() * SpeedMultipler * 15000.f);
            stuckTime = 0;
        }
    }

    // 13: speed caps on the sampled velocity; the height cap keeps the sampled x.
    if (bikeVelocity.x < -MaxRearMoveVel)
        rb.velocity(Vec3(-MaxRearMoveVel, bikeVelocity.y, 0));
    else if (bikeVelocity.x > MaxMoveVel)
        rb.velocity(Vec3(MaxMoveVel, bikeVelocity.y, 0));
    // With caps of 25 and 10, a sample of (30, 12) first becomes (25, 12) and then (30, 10) here.
    if (bikeVelocity.y > MaxHeightVelocity) rb.velocity(Vec3(bikeVelocity.x, MaxHeightVelocity, 0));

    // 14: counter-push against rolling the wrong way.
    Vec3 v = rb.velocity();
    if ((Vertical > 0 && v.x < 0) || (Vertical < 0 && v.x > 0))
        rb.AddForce(transform().right() * SpeedMultipler * Vertical * 100.f);

    // 15-16: visuals, then back into the plane.
    WheelVisuals();
    // The forces and rotations above can move the bike sideways, so z is set back to 0.
    Vec3 p = rb.position();
    rb.position(Vec3(p.x, p.y, 0));
}

// Runs from onEnable until onDisable stops it. It also covers the states in which DriveStep does
// not run, such as Idle or after a fall, when a push could still move the bike out of the plane.
eng::Routine bikeController::HoldPlane() {
    for (;;) {
        co_await eng::WaitForFixedUpdate{};
        // The body is looked up in start, or by the first ReplayStep, which can come after this
        // routine has begun.
        if (!bikeRigidBody) continue;
        // Through the transform, so the body follows it at the next step.
        Vec3 p = transform().position();
        if (p.z != 0) transform().setPosition(Vec3(p.x, p.y, 0));
    }
}

void bikeController::WheelVisuals() {
    // Below speed 1 the wheels and suspension keep their last pose.
    if (bikeVelocity.magnitude() < 1) return;
    eng::WheelCollider* front = wheel(0);
    eng::WheelCollider* rear = wheel(1);
    eng::Transform* marker = WorldToLocalDumyTrans.get();
    auto mesh = [this](int i) { return i < int(WheelMesh.size()) ? WheelMesh[i].get() : nullptr; };

    if (rear) {
        rear->GetWorldPose(pos, rot);
        if (auto* m = mesh(1)) m->setRotation(rot);
        // The marker converts the wheel's world position: it is placed there in world space, and
        // its local y is then the wheel's height relative to the marker's parent.
        if (marker) {
            marker->setPosition(pos);
            backWheelLocalPos = marker->localPosition().y;
        }
        // The arm's angle follows from the rear wheel's height. Without a marker the last known
        // height is used.
        if (auto* arm = RearSuspensionTrans.get())
            arm->setLocalEulerAngles(Vec3(
                Extensions::Remap(backWheelLocalPos, 0.5570266f, 0.3569999f, -2.f, -8.39f, true), 0,
                0));
    }
    if (front) {
        front->GetWorldPose(pos, rot);
        if (marker) {
            marker->setPosition(pos);
            localY = marker->localPosition().y;
        }
        // Both ends of the fork's travel are needed; with fewer entries the fork stays where it
        // is.
        if (teleScopeSuspensionRange.size() >= 2) {
            finalSusPos = Vec3::lerp(teleScopeSuspensionRange[0], teleScopeSuspensionRange[1],
                                     Extensions::Remap(localY, 0.288f, 0.5570255f, 1.f, 0.f, true));
            if (auto* fork = FrontSuspensionTrans.get()) fork->setLocalPosition(finalSusPos);
        }
        front->GetWorldPose(pos, rot);
        if (auto* m = mesh(0)) m->setRotation(rot);
    }
}

// ---- contacts and triggers -----------------------------------------------------------------

void bikeController::onCollisionEnter(const eng::Collision& collision) {
    eng::Object* other = collision.gameObject;
    // canDetectFall is cleared below and set again by a respawn, so further hits during the same
    // crash start no second countdown.
    if (!replay_ && other && contains(other->tag(), "Obstacle") && canDetectFall) {
        if (eng::Collider* c = collision.collider) c->setEnabled(false);
        PlayerSingleShotSound("ObstacleHit");
        PlayerSingleShotSound("PlayerDeath");
        SetConstraints(kCrashedConstraints);
        eng::Log::info("Hit");
        if (auto* p = PlayerObject.get()) p->setActive(false);
        if (auto* r = RagdollObject.get()) r->setActive(true);
        // Has to follow the activation above, because ThrowRagdoll does nothing for an inactive
        // ragdoll.
        ThrowRagdoll();
        canDetectFall = false;
        invoke("MakeGameOver", kCrashToGameOver);
    }
    isVechileOnground = true;
}

void bikeController::onCollisionStay(const eng::Collision&) {
    isVechileOnground = true;
}

void bikeController::onCollisionExit(const eng::Collision&) {
    // Leaving one of several contacts clears the flag too; onCollisionStay sets it again while
    // another one lasts.
    isVechileOnground = false;
}

void bikeController::onTriggerEnter(eng::Collider& other) {
    // A replay bike takes no checkpoints, has no falls and finishes no level, so the triggers are
    // left for the ridden bike.
    if (replay_) return;
    eng::Object& t = other.gameObject();
    eng::Log::info(t.name());

    if (contains(t.tag(), "Fall") && canDetectFall) {
        canDetectFall = false;
        invoke("MakeGameOver", kCrashToGameOver);
        if (auto* cam = camScript.get()) cam->followPlayer = followplayerState::Stop;
        eng::Rigidbody* rb = bikeRigidBody.get();
        // The old speed is removed so that the explosion below starts from rest. The ragdoll still
        // flies on, since ThrowRagdoll uses the sampled bikeVelocity.
        if (rb) rb->velocity(Vec3::zero());
        if (auto* p = PlayerObject.get()) p->setActive(false);
        if (auto* r = RagdollObject.get()) r->setActive(true);
        ThrowRagdoll();
        SetConstraints(kCrashedConstraints);
        if (rb) rb->AddExplosionForce(1000.f, transform().position(), 20.f, 0.2f);
        // With this state fixedUpdate stops driving the bike while the countdown runs.
        playerState = PlayerStates::none;
        // Detached so that the ragdoll moves independently of the bike; RespawnAtCheckPoint
        // attaches it again.
        if (auto* r = RagdollObject.get()) r->transform().setParent(nullptr);
    }

    if (contains(t.name(), "CheckPoint")) {
        eng::Transform& tt = t.transform();
        // A checkpoint without children keeps the respawn point it replaces.
        if (tt.childCount() > 0) CurrentCheckPoint.reset(tt.getChild(0));
        // Each checkpoint counts once, so riding back through an old one does not move the respawn
        // point back.
        if (auto* c = t.getComponent<eng::Collider>()) c->setEnabled(false);
        if (eng::Transform* sig = tt.find("Signal"))
            if (BikeSession* session = BikeSession::Instance())
                session->showCheckPoint(&sig->gameObject());
    }

    if (contains(t.name(), "LevelComplete")) {
        PlayerSingleShotSound("GameComplete");
        // Keeps a second pass through the same finish from starting another countdown.
        if (auto* c = t.getComponent<eng::Collider>()) c->setEnabled(false);
        if (t.transform().childCount() > 0) t.transform().getChild(0)->gameObject().setActive(true);
        // While this call is pending, BackToCheckPoint refuses to act.
        invoke("MakeGameComplete", kFinishToComplete);
    }
}

// Gives the ragdoll's bodies the bike's last sampled velocity, so the rider carries on at riding
// speed after the crash.
void bikeController::ThrowRagdoll() {
    eng::Object* ragdoll = RagdollObject.get();
    if (!ragdoll || !ragdoll->activeInHierarchy()) return;
    for (auto* bone : ragdoll->getComponentsInChildren<eng::Rigidbody>(false))
        bone->velocity(bikeVelocity);
}

// ---- game flow -----------------------------------------------------------------------------

void bikeController::MakeGameOver() {
    if (BikeSession* session = BikeSession::Instance()) {
        session->GameOver();
        return;
    }
    // Without a level session the bike spends a retry itself, or ends the game.
    if (Oru::RetryCountLeft >= Oru::TotalRetryCount) {
        // This sets the state and no more; the next fixedUpdate raises OnGameEnd. With
        // TotalRetryCount 3, three crashes respawn the bike and the fourth comes here.
        playerState = PlayerStates::GameOver;
        return;
    }
    Oru::RetryCountLeft += 1;
    RespawnAtCheckPoint();
}

void bikeController::MakeGameComplete() {
    if (BikeSession* session = BikeSession::Instance())
        session->LevelComplete();
    else
        OruEvents::OnGameComplete.Raise(nullptr);
    // Drops a further completion that may still be pending, for instance from a second finish
    // trigger.
    cancelInvoke("MakeGameComplete");
}

// Puts the bike back without spending a retry or asking the session.
void bikeController::Respawn() {
    RespawnAtCheckPoint();
}

bool bikeController::BackToCheckPoint() {
    // Refused once the game is over or while a finish is waiting to be reported, so a won level
    // cannot turn into a retry.
    if (IsGameOver || playerState == PlayerStates::GameOver || isInvoking("MakeGameComplete"))
        return false;
    // False here means a crash is already being handled and has dealt with the bike, so this part
    // is skipped.
    if (canDetectFall) {
        // No crash on top of this one, and no riding on while the session decides.
        canDetectFall = false;
        playerState = PlayerStates::none;
        for (auto* body : gameObject().getComponentsInChildren<eng::Rigidbody>(true)) {
            body->velocity(Vec3::zero());
            body->angularVelocity(Vec3::zero());
        }
        // Braked as a respawned bike is.
        const float mass = bikeRigidBody ? bikeRigidBody->mass() : 0.f;
        for (int i = 0; i < 2; ++i)
            if (auto* w = wheel(i)) {
                w->motorTorque(0);
                w->brakeTorque(mass * 2200);
            }
    }
    // A crash may have its own call waiting. Without the cancel, one crash would be counted twice:
    // now, and again when the delay runs out.
    cancelInvoke("MakeGameOver");
    MakeGameOver();
    // True means the request was taken up. With a session, what happens to the bike is the
    // session's decision.
    return true;
}

bool bikeController::ContinueAfterGameOver() {
    if (!IsGameOver && playerState != PlayerStates::GameOver) return false;
    // Out of the game-over state first, or the next physics step would end the game again.
    playerState = PlayerStates::none;
    IsGameOver = false;
    // OnGameEnd disabled the bike. Enabling it subscribes the handlers again, which has to happen
    // before RespawnAtCheckPoint raises OnPlayerRespawn. IsGameOver must be false by then too, or
    // the respawn returns at once.
    setEnabled(true);
    // The continue gives one retry back: the next crash respawns, the one after ends the game.
    Oru::RetryCountLeft = std::max(0, Oru::TotalRetryCount - 1);
    RespawnAtCheckPoint();
    PlayLoopSpound("EngineSound");
    return true;
}

void bikeController::ReStartLevel() {}

void bikeController::RespawnAtCheckPoint() {
    // A finished game stays finished; ContinueAfterGameOver clears the flag before it calls this.
    if (IsGameOver) return;
    canDetectFall = true;
    // Handlers run before the bike is moved, so they still see it where it crashed.
    OruEvents::OnPlayerRespawn.Raise(nullptr);
    // After a fall the ragdoll is detached. It is attached before the move below so that it
    // travels to the checkpoint with the bike.
    if (auto* r = RagdollObject.get()) r->transform().setParent(&transform());
    playerState = PlayerStates::Alive;
    SetConstraints(kRidingConstraints);
    if (auto* cam = camScript.get()) cam->followPlayer = followplayerState::Follow;
    if (auto* p = PlayerObject.get()) p->setActive(true);
    if (auto* r = RagdollObject.get()) r->setActive(false);
    // Without a checkpoint the bike is set upright where it lies.
    if (auto* cp = CurrentCheckPoint.get()) transform().setPosition(cp->position());
    transform().setEulerAngles(kUpright);

    ChildRigidBody.clear();
    // Has to come after the ragdoll is attached again, since the search covers this object's own
    // hierarchy.
    for (auto* body : gameObject().getComponentsInChildren<eng::Rigidbody>(true)) {
        ChildRigidBody.emplace_back(body);
        body->velocity(Vec3::zero());
    }
    if (auto* rb = bikeRigidBody.get()) rb->velocity(Vec3::zero());

    horizontal = 0;
    Vertical = 0;
    // Holds the bike at the checkpoint until throttle is given, when DriveStep releases the
    // brakes.
    BrakeWheels(kRespawnBrake, kRespawnBrake);
}

TB_REGISTER(bikeController)

}  // namespace game
