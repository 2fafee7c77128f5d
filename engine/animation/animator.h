#pragma once
// The animation system's stand-in for a rider or any jointed figure. An Animator drives named
// bones (transforms below its own object, by path) from parameters, once per frame after the
// frame's updates (in game time, so it freezes with the game):
//
//   1. Pose: every driven bone goes back to its rest pose (its authored local pose, captured at
//      the first frame), then each blend adds its offset. A blend maps a float parameter onto a
//      bone: at 0 the bone rests, towards `max` it moves to the `...AtMax` offset, towards
//      `min` to the `...AtMin` offset, linearly. The value a blend sees follows the parameter
//      with a lag of `blendTime` seconds, so poses ease rather than snap.
//   2. Moves: a trigger starts every move that listens to it; the move's offset fades in,
//      holds and fades out. A trigger stays set until it starts its moves (it waits while they
//      are still playing) or until ResetTrigger.
//   3. Inverse kinematics, when `ikPass` is on: behaviours on the animator's object that
//      implement AnimatorIKHandler are called (onAnimatorIK) and may set goals; then each limb
//      with a position weight above 0 reaches for its goal (a two-bone chain, e.g. shoulder,
//      elbow, hand), its end bone turns towards the goal's rotation by the rotation weight, and
//      the head bone turns towards the look-at position by the look-at weight. Goals and
//      weights keep their values until they are set again.
//
// In a scene file:
//   {"type": "Animator", "ikPass": true, "head": "Hips/Spine/Head",
//    "rightHand": {"upper": "Hips/Spine/ArmR", "lower": "Hips/Spine/ArmR/ForeArmR",
//                  "end": "Hips/Spine/ArmR/ForeArmR/HandR"},
//    "blends": [{"parameter": "posex", "bone": "Hips/Spine", "rotationAtMax": [25, 0, 0],
//                "rotationAtMin": [-20, 0, 0]}],
//    "moves": [{"trigger": "FootDown", "bone": "Hips/LegL", "rotation": [0, 0, -30]}]}
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {

class Transform;

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// One float parameter moving one bone between authored offsets.
struct AnimatorBlend {
    std::string parameter;
    std::string bone;
    float min = -1;
    float max = 1;
    Vec3 rotationAtMin;  // Euler offset in degrees, applied after the rest rotation
    Vec3 rotationAtMax;
    Vec3 positionAtMin;  // offset of the local position
    Vec3 positionAtMax;
    static void reflect(RecordReflector<AnimatorBlend>& r);
};

// A timed move of one bone started by a trigger.
struct AnimatorMove {
    std::string trigger;
    std::string bone;
    Vec3 rotation;
    Vec3 position;
    float fadeIn = 0.2f;
    float hold = 0.6f;
    float fadeOut = 0.2f;
    static void reflect(RecordReflector<AnimatorMove>& r);
};

// The bones of a two-bone limb, as paths below the animator's object.
struct AnimatorLimb {
    std::string upper;
    std::string lower;
    std::string end;
    Vec3 bendHint{0, 0, -1};  // in the animator's local frame: where a straight limb bends to
    static void reflect(RecordReflector<AnimatorLimb>& r);
};

// Behaviours on an animator's object implement this to set IK goals each frame.
class AnimatorIKHandler {
  public:
    virtual ~AnimatorIKHandler() = default;
    virtual void onAnimatorIK(int layerIndex) = 0;
};

class Animator : public Behaviour {
    TB_COMPONENT(Animator, Behaviour)
  public:
    std::vector<AnimatorBlend> blends;
    std::vector<AnimatorMove> moves;
    float blendTime = 0.15f;  // seconds for a blend to follow its parameter; 0 snaps
    float speed = 1;          // playback rate of blends and moves
    bool ikPass = false;
    AnimatorLimb leftFoot, rightFoot, leftHand, rightHand;
    std::string head;
    float lookAtLimit = 80;  // the head turns at most this far from its animated pose

    // Parameters exist from their first use; an unknown float reads 0.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(std::string_view name) const;
    // Whether a move started by this trigger is playing.
    bool IsPlaying(std::string_view trigger) const;

    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    Quat GetIKRotation(AvatarIKGoal goal) const;
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(Vec3 position);
    Vec3 GetLookAtPosition() const { return lookAtPosition_; }
    void SetLookAtWeight(float weight);
    float GetLookAtWeight() const { return lookAtWeight_; }

    // Captures the current local pose of every driven bone as the rest pose.
    void Rebind();
    // Runs one evaluation of dt seconds now (the frame loop calls it after the updates).
    void Evaluate(float dt);

    static void reflect(Reflector<Animator>& r);

  protected:
    void start() override;
    void lateUpdate() override;

  private:
    struct Bone {
        std::string path;
        Ref<Transform> transform;
        Vec3 restPosition;
        Quat restRotation;
        bool missing = false;  // logged once
    };
    struct Goal {
        Vec3 position;
        Quat rotation;
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    struct MoveState {
        float time = -1;  // < 0: idle
    };

    int boneIndex(const std::string& path);
    Transform* bone(int index);
    void bind();
    void evaluatePose(float dt);
    void applyIK();
    const AnimatorLimb& limb(AvatarIKGoal goal) const;

    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, float> shown_;  // what the blends use, lagging floats_
    std::unordered_set<std::string> triggers_;
    std::vector<Bone> bones_;
    std::vector<MoveState> moveStates_;
    bool bound_ = false;
    std::array<Goal, 4> goals_{};
    Vec3 lookAtPosition_;
    float lookAtWeight_ = 0;
    std::unordered_set<std::string> warned_;
};

}  // namespace eng
