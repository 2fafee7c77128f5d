/*
 * Poses a jointed figure by layering offsets over captured rest poses. Each Evaluate() resets the
 * bones, adds the blends and then the moves, lets handlers set goals, and finally bends limbs and
 * turns the head. That order matters, since every stage builds on the transforms the previous one
 * left. Bones are looked up by path once and cached with their rest pose, so they should be bound
 * before anything has moved them. Parameters, triggers and goals persist between evaluations,
 * while the pose itself is rebuilt each time.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/animation/two_bone_ik.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace eng {

TB_REGISTER(Animator)

void AnimatorBlend::reflect(RecordReflector<AnimatorBlend>& r) {
    r.field("parameter", &AnimatorBlend::parameter)
        .field("bone", &AnimatorBlend::bone)
        .field("min", &AnimatorBlend::min)
        .field("max", &AnimatorBlend::max)
        .field("rotationAtMin", &AnimatorBlend::rotationAtMin)
        .field("rotationAtMax", &AnimatorBlend::rotationAtMax)
        .field("positionAtMin", &AnimatorBlend::positionAtMin)
        .field("positionAtMax", &AnimatorBlend::positionAtMax);
}

void AnimatorMove::reflect(RecordReflector<AnimatorMove>& r) {
    r.field("trigger", &AnimatorMove::trigger)
        .field("bone", &AnimatorMove::bone)
        .field("rotation", &AnimatorMove::rotation)
        .field("position", &AnimatorMove::position)
        .field("fadeIn", &AnimatorMove::fadeIn)
        .field("hold", &AnimatorMove::hold)
        .field("fadeOut", &AnimatorMove::fadeOut);
}

void AnimatorLimb::reflect(RecordReflector<AnimatorLimb>& r) {
    r.field("upper", &AnimatorLimb::upper)
        .field("lower", &AnimatorLimb::lower)
        .field("end", &AnimatorLimb::end)
        .field("bendHint", &AnimatorLimb::bendHint);
}

void Animator::reflect(Reflector<Animator>& r) {
    r.field("blends", &Animator::blends)
        .field("moves", &Animator::moves)
        .field("blendTime", &Animator::blendTime)
        .field("speed", &Animator::speed)
        .field("ikPass", &Animator::ikPass)
        .field("leftFoot", &Animator::leftFoot)
        .field("rightFoot", &Animator::rightFoot)
        .field("leftHand", &Animator::leftHand)
        .field("rightHand", &Animator::rightHand)
        .field("head", &Animator::head)
        .field("lookAtLimit", &Animator::lookAtLimit)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .op("Rebind", &Animator::Rebind);
}

// ---- parameters ----------------------------------------------------------------------------

void Animator::SetFloat(std::string_view name, float value) {
    // Sets only the target; evaluatePose() moves the value the blends use towards it.
    floats_[std::string(name)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    // A lookup rather than operator[], so reading an unknown name does not create a parameter.
    auto it = floats_.find(std::string(name));
    return it == floats_.end() ? 0.f : it->second;
}

void Animator::SetTrigger(const std::string& name) {
    // Triggers form a set, so setting one twice before it is consumed starts its moves once.
    triggers_.insert(name);
}
void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}
bool Animator::IsTriggerSet(std::string_view name) const {
    return triggers_.count(std::string(name)) > 0;
}

bool Animator::IsPlaying(std::string_view trigger) const {
    // moveStates_ is resized only during evaluation, so it can be shorter than moves after one is
    // added. A trigger that is set but has not started its moves does not count as playing.
    for (size_t i = 0; i < moves.size() && i < moveStates_.size(); ++i)
        if (moves[i].trigger == trigger && moveStates_[i].time >= 0) return true;
    return false;
}

// ---- goals ---------------------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal g, Vec3 p) {
    goals_[int(g)].position = p;
}
Vec3 Animator::GetIKPosition(AvatarIKGoal g) const {
    return goals_[int(g)].position;
}
void Animator::SetIKRotation(AvatarIKGoal g, Quat q) {
    goals_[int(g)].rotation = q.normalized();
}
Quat Animator::GetIKRotation(AvatarIKGoal g) const {
    return goals_[int(g)].rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
    // The clamp keeps the unclamped interpolation in applyIK() between the animated position and
    // the goal.
    goals_[int(g)].positionWeight = mathf::clamp01(w);
}
float Animator::GetIKPositionWeight(AvatarIKGoal g) const {
    return goals_[int(g)].positionWeight;
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
    goals_[int(g)].rotationWeight = mathf::clamp01(w);
}
float Animator::GetIKRotationWeight(AvatarIKGoal g) const {
    return goals_[int(g)].rotationWeight;
}
void Animator::SetLookAtPosition(Vec3 p) {
    lookAtPosition_ = p;
}
void Animator::SetLookAtWeight(float w) {
    lookAtWeight_ = mathf::clamp01(w);
}

const AnimatorLimb& Animator::limb(AvatarIKGoal g) const {
    switch (g) {
        case AvatarIKGoal::LeftFoot:
            return leftFoot;
        case AvatarIKGoal::RightFoot:
            return rightFoot;
        case AvatarIKGoal::LeftHand:
            return leftHand;
        case AvatarIKGoal::RightHand:
            break;
    }
    return rightHand;
}

// ---- bones ---------------------------------------------------------------------------------

int Animator::boneIndex(const std::string& path) {
    // An empty path marks an unused slot; bone() turns the -1 into null and callers skip it.
    if (path.empty()) return -1;
    // Users of the same path share one entry, so a bone has a single rest pose and is reset once,
    // however many blends and moves drive it.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].path == path) return int(i);
    Bone b;
    b.path = path;
    if (Transform* t = transform().find(path)) {
        b.transform.reset(t);
        // The rest pose is whatever the bone holds at its first lookup. For a path added after
        // binding, that is its pose during that evaluation.
        b.restPosition = t->localPosition();
        b.restRotation = t->localRotation();
    } else {
        // The entry is kept without a transform so that later frames neither search nor warn
        // again; Rebind() clears it and allows a new search.
        b.missing = true;
        Log::warning("Animator on '" + gameObject().path() + "': no bone '" + path + "'");
    }
    bones_.push_back(std::move(b));
    return int(bones_.size()) - 1;
}

Transform* Animator::bone(int index) {
    return index >= 0 && index < int(bones_.size()) ? bones_[index].transform.get() : nullptr;
}

// Looks up every bone in advance, so rest poses are captured together, before any offset is
// applied.
void Animator::bind() {
    for (auto& b : blends) boneIndex(b.bone);
    for (auto& m : moves) boneIndex(m.bone);
    for (const AnimatorLimb* l : {&leftFoot, &rightFoot, &leftHand, &rightHand}) {
        boneIndex(l->upper);
        boneIndex(l->lower);
        boneIndex(l->end);
    }
    boneIndex(head);
    bound_ = true;
}

void Animator::Rebind() {
    // Drops the old rest poses without restoring them, so the bones are captured exactly as they
    // stand now. Parameters, running moves and goals are kept.
    bones_.clear();
    bind();
}

void Animator::start() {
    if (!bound_) bind();
}

void Animator::lateUpdate() {
    Evaluate(Time::deltaTime());
}

// ---- evaluation ----------------------------------------------------------------------------

void Animator::Evaluate(float dt) {
    if (!bound_) bind();
    // Speed scales blends and moves alike; a negative product is clamped to zero later, so nothing
    // plays backwards.
    evaluatePose(dt * speed);
    if (!ikPass) return;
    // Handlers may add or remove components; call the ones present now, while they live.
    std::vector<Ref<Component>> handlers;
    for (auto& c : gameObject().components())
        if (dynamic_cast<AnimatorIKHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& h : handlers) {
        Component* c = h.get();
        // Checked just before each call, because an earlier handler may have destroyed or disabled
        // this one.
        if (!c || !c->isActiveAndEnabled()) continue;
        Engine::get().guarded("onAnimatorIK",
                              [&] { dynamic_cast<AnimatorIKHandler*>(c)->onAnimatorIK(0); });
    }
    // Runs after the handlers, so goals they set take effect in the same evaluation.
    applyIK();
}

void Animator::evaluatePose(float dt) {
    // Every bone goes back to rest first, so offsets and IK never pile up over frames.
    for (auto& b : bones_)
        if (Transform* t = b.transform.get()) {
            t->setLocalPosition(b.restPosition);
            t->setLocalRotation(b.restRotation);
        }

    for (auto& [name, target] : floats_) {
        // A parameter seen for the first time starts at 0 here and eases from there to its target.
        float& shown = shown_[name];
        // The rate is one unit per blendTime: at 0.15 s, a 0.03 s step moves the value by 0.2, so
        // going from 0 to 1 takes five such steps. The test for a positive blendTime also prevents
        // a division by zero.
        shown = blendTime > 0 ? mathf::moveTowards(shown, target, std::max(0.f, dt) / blendTime)
                              : target;
    }
    auto offset = [](Transform* t, Vec3 euler, Vec3 move, float w) {
        if (w <= 0) return;
        t->setLocalPosition(t->localPosition() + move * w);
        // Multiplying on the right applies the turn in the bone's own rotated frame. Offsets on
        // the same bone accumulate, so the order of blends and moves can affect the result.
        t->setLocalRotation(t->localRotation() * Quat::euler(euler * w));
    };
    for (auto& b : blends) {
        Transform* t = bone(boneIndex(b.bone));
        if (!t) continue;
        auto it = shown_.find(b.parameter);
        float p = it == shown_.end() ? 0.f : it->second;
        // With max 2, a value of 0.5 gives weight 0.25; with min -1, a value of -0.5 gives 0.5,
        // since the signs cancel. A max that is not positive, or a min that is not negative,
        // switches that side off.
        if (p > 0 && b.max > 0)
            offset(t, b.rotationAtMax, b.positionAtMax, mathf::clamp01(p / b.max));
        else if (p < 0 && b.min < 0)
            offset(t, b.rotationAtMin, b.positionAtMin, mathf::clamp01(p / b.min));
    }

    // States match moves by position, and added entries start idle. Reordering moves during play
    // would hand a running time to a different move.
    moveStates_.resize(moves.size());
    // A trigger starts its moves once none of them is still playing.
    std::unordered_set<std::string> started;
    // Decided for all triggers before any move advances, so moves that share a trigger start
    // together. A trigger that no move listens to stays set.
    for (const std::string& trig : triggers_) {
        bool listened = false, busy = false;
        for (size_t i = 0; i < moves.size(); ++i)
            if (moves[i].trigger == trig) {
                listened = true;
                busy = busy || moveStates_[i].time >= 0;
            }
        if (listened && !busy) started.insert(trig);
    }
    for (size_t i = 0; i < moves.size(); ++i) {
        AnimatorMove& m = moves[i];
        MoveState& s = moveStates_[i];
        // A starting move gets time 0 without this frame's dt, so a fade-in begins at weight 0.
        if (s.time < 0 && started.count(m.trigger))
            s.time = 0;
        else if (s.time >= 0)
            s.time += std::max(0.f, dt);
        if (s.time < 0) continue;
        const float fadeIn = std::max(0.f, m.fadeIn), hold = std::max(0.f, m.hold),
                    fadeOut = std::max(0.f, m.fadeOut);
        // With fades of 0.2 and a hold of 0.6, time 0.1 gives 0.5, time 0.5 gives 1 and time 0.9
        // gives about 0.5. A fade of zero length never reaches its division, because its range is
        // empty.
        float w;
        if (s.time < fadeIn)
            w = s.time / fadeIn;
        else if (s.time <= fadeIn + hold)
            w = 1;
        else if (s.time < fadeIn + hold + fadeOut)
            w = 1 - (s.time - fadeIn - hold) / fadeOut;
        else {
            // Nothing needs undoing, as the bone is already back at rest. A trigger waiting for
            // this move can start it at the next evaluation.
            s.time = -1;
            continue;
        }
        if (Transform* t = bone(boneIndex(m.bone))) offset(t, m.rotation, m.position, w);
    }
    // Removed only now, because erasing inside the loop over triggers_ would invalidate its
    // iterator.
    for (const std::string& trig : started) triggers_.erase(trig);
}

void Animator::applyIK() {
    for (AvatarIKGoal g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand,
                           AvatarIKGoal::RightHand}) {
        const Goal& goal = goals_[int(g)];
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
        const AnimatorLimb& l = limb(g);
        Transform* upper = bone(boneIndex(l.upper));
        Transform* lower = bone(boneIndex(l.lower));
        Transform* end = bone(boneIndex(l.end));
        // Only the end bone is essential: rotation works on it alone, while reaching also needs
        // the upper and lower bones.
        if (!end) {
            std::string key = "goal" + std::to_string(int(g));
            // insert() reports whether the key is new, which limits the warning to once per goal.
            if (warned_.insert(key).second)
                Log::warning("Animator on '" + gameObject().path() +
                             "': an IK goal is weighted but its limb has no bones");
            continue;
        }
        if (goal.positionWeight > 0 && upper && lower) {
            // The weight blends the target, not the solved pose: with the end bone at x = 0, a
            // goal at x = 4 and weight 0.25, the limb reaches for x = 1.
            Vec3 target = Vec3::lerpUnclamped(end->position(), goal.position, goal.positionWeight);
            solveTwoBoneIK(*upper, *lower, *end, target,
                           transform().transformDirection(l.bendHint));
        }
        // Follows the reach, because bending the parent bones also turns the end bone and would
        // disturb a rotation set earlier.
        if (goal.rotationWeight > 0)
            end->setRotation(Quat::slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
    if (lookAtWeight_ > 0)
        if (Transform* h = bone(boneIndex(head))) {
            // The limit is applied to the full turn first and the weight then takes a share of it,
            // so a weight of 0.5 goes halfway to the limited rotation.
            Quat wanted = lookAtRotation(*h, lookAtPosition_, lookAtLimit);
            h->setRotation(Quat::slerp(h->rotation(), wanted, lookAtWeight_));
        }
}

}  // namespace eng
