#pragma once
// Keeps the framework button beside it locked, under a dark cover, until the stored integer
// under PreLevelName is exactly 1: locked at creation, opened at the first frame when the key
// says so.
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace game {

class UnlockLevel : public eng::Behaviour {
    TB_COMPONENT(UnlockLevel, eng::Behaviour)

  public:
    eng::Ref<eng::Object> BlackImage;
    std::string PreLevelName;

    static void reflect(eng::Reflector<UnlockLevel>& r);

  protected:
    void awake() override;
    void start() override;

  private:
    void setLocked(bool locked);
};

}  // namespace game
