#pragma once
// Makes a copy of a template as a child of its object at the first frame.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace game {

class ChildMaker : public eng::Behaviour {
    TB_COMPONENT(ChildMaker, eng::Behaviour)
  public:
    eng::Ref<eng::Object> Obj;

    static void reflect(eng::Reflector<ChildMaker>& r) { r.field("Obj", &ChildMaker::Obj); }

  protected:
    void start() override;
    void onValidate() override;
};

}  // namespace game
