#pragma once
// Keeps placing copies of template objects ahead of a moving owner (normally the player's
// vehicle). Every DistanceToCreate metres the owner travels, one more object goes down: a fixed
// step on from a cursor (the spawner's parent), end to end after the "End" marker of the last
// piece, or scattered around the owner. It starts with the easy templates and, after
// SwitchObjectTime seconds, mixes in the hard ones. Objects come from a pool that grows to one
// fewer than the templates, or are copied new each time with the oldest destroyed after a delay.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/enum_names.h"
#include "engine/scene/registry.h"

namespace game {

enum class Generationtype { poolBased = 0, NewObjectEveryTime = 1 };
TB_ENUM_NAMES(Generationtype, {0, "poolBased"}, {1, "NewObjectEveryTime"})

enum class ReferencePoint { lastObjectPostion = 0, FromPlayer = 1, EndObjectPosition = 2 };
TB_ENUM_NAMES(ReferencePoint, {0, "lastObjectPostion"}, {1, "FromPlayer"}, {2, "EndObjectPosition"})

class ObjectCreatorOnScene : public eng::Behaviour {
    TB_COMPONENT(ObjectCreatorOnScene, eng::Behaviour)
  public:
    using Templates = std::vector<eng::Ref<eng::Object>>;

    Templates EasyObjects, HardObjects;
    int SwitchObjectTime = 50;
    Templates AllObjects;  // run-time: the templates in use
    Generationtype SelectedGenType = Generationtype::poolBased;
    std::string OwerTag = "Player";
    std::string ObjectName;
    ReferencePoint currentSelection = ReferencePoint::lastObjectPostion;
    eng::Vec3 TargetPoint;  // run-time
    float DistanceToCreate = 0;
    float DistanceToStopCreating = 0;
    float RandomizeLastValueForX_negative = 0, RandomizeLastValueForX_positive = 0;
    int X_multipler = 1;
    float RandomizeLastValueForY_negative = 0, RandomizeLastValueForY_positive = 0;
    int Y_multipler = 1;
    float RandomizeLastValueForZ_negative = 0, RandomizeLastValueForZ_positive = 0;
    int Z_multipler = 1;
    eng::Ref<eng::Transform> Owner;  // run-time
    bool CanStartCreatingObjectsAtStart = true;
    int CreateObjectsOnStartCount = 0;
    bool stopCreatingSortByWorld = false;
    eng::Vec3 lastPos;  // run-time: the owner at the last creation attempt
    float OffsetPosition_X = 0, OffsetPosition_Y = 0, OffsetPosition_Z = 0;
    int CreatedObjCount = 0;                         // run-time
    eng::Vec3 lastCreatePos;                         // run-time
    std::vector<eng::Ref<eng::Object>> poolList;     // run-time, in reuse order
    std::vector<eng::Ref<eng::Object>> DestroyList;  // run-time, oldest first
    int DestroyCountLimit = 3;
    float DestroyDelayTime = 4;
    int instantiationCount = 0;  // run-time

    void CreateObject();
    eng::Object* GetObject();
    eng::Object* GetObjectFromPool();
    static void randomizeList(Templates& list);
    void StartCreatingObjects();
    void StopCreating();

    static void reflect(eng::Reflector<ObjectCreatorOnScene>& r);

  protected:
    void onEnable() override;
    void start() override;
    void fixedUpdate() override;
    void onValidate() override;

  private:
    void switchToHard();
    eng::Vec3 randomOffset() const;
    // The template at i, or null (logged once) when the list or the entry is empty.
    const eng::Object* templateAt(int i);
    void warnOnce(bool& flag, const std::string& text);

    bool ownerMissing_ = false;
    bool warnedEmpty_ = false, warnedNoEnd_ = false, warnedNoCursor_ = false, warnedPool_ = false;
};

}  // namespace game
