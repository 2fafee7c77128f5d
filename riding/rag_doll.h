#pragma once
// The rag-doll rider: RagDollDataCopier poses the rag doll's bones like the seated rider's;
// RagDollEnabler holds a rag doll frozen for a moment before letting it fall.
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

  private:
    void GrabData() {}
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
