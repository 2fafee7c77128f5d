#pragma once
// Recycles copies of one template: the first NoOfObjectsToBeCreated - 1 calls of
// GetBulletObject make a new copy under the manager's object; later calls hand the copies out
// again in turn. Every object handed out is renamed NameToAppend and activated.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace game {

class PoolManager : public eng::Behaviour {
    TB_COMPONENT(PoolManager, eng::Behaviour)
  public:
    int NoOfObjectsToBeCreated = 30;
    std::vector<eng::Ref<eng::Object>> AllObjects;  // the copies made
    eng::Ref<eng::Object> ObjectToCreate;           // the template
    std::string NameToAppend;
    int SlectedIndex = 0;                   // run-time
    int currentObjectGenerattionCount = 0;  // run-time: copies made
    eng::Ref<eng::Object> selected;         // run-time: the object handed out last

    // The next object, or null (logged once) when there is nothing to hand out.
    eng::Object* GetBulletObject();

    static void reflect(eng::Reflector<PoolManager>& r);

  protected:
    void onValidate() override;

  private:
    bool warned_ = false;
};

}  // namespace game
