#pragma once
// The rag-doll rider: RagDollDataCopier poses the rag doll's bones like the seated rider's;
// RagDollEnabler holds a rag doll frozen for a moment before letting it fall.
//
// While the rag doll is hidden the copier keeps it in the rider's pose of the moment (the lean,
// the hands on the bars), so that a crash shows it where the rider was. Its joints take their
// rest pose from the bones when they are made; when the rag doll appears again in another pose
// (a later crash), the copier makes them afresh from that pose before the next physics step, or
// the joints would wrench the limbs back towards the first crash's pose.
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace eng {
class Transform;
}

namespace game {

class RagDollDataCopier : public Oru {
    TB_COMPONENT(RagDollDataCopier, Oru)

  public:
    // A bone to copy from and the bone that takes the copy.
    struct JointData {
        eng::Ref<eng::Transform> Target;
        eng::Ref<eng::Transform> ReTarget;
        static void reflect(eng::RecordReflector<JointData>& r) {
            r.field("Target", &JointData::Target).field("ReTarget", &JointData::ReTarget);
        }
    };

    std::vector<eng::Ref<eng::Transform>> bodyTransform;
    std::vector<JointData> bodyParts;

    // Every ReTarget takes its Target's world position and rotation, in list order.
    void SetToPose();
    void OnPlayerRespawn(const Sender& sender, const EventArgs& args);

    static void reflect(eng::Reflector<RagDollDataCopier>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void lateUpdate() override;
    void fixedUpdate() override;

  private:
    void GrabData() {}
    bool ragDollShown() const;
    void refitJoints();

    bool shownAtLastStep = false;
};

class RagDollEnabler : public eng::Behaviour {
    TB_COMPONENT(RagDollEnabler, eng::Behaviour)

  public:
    static void reflect(eng::Reflector<RagDollEnabler>& r);

  protected:
    void awake() override;

  private:
    void activate();
};

}  // namespace game
