#pragma once
// Fills an area menu's row of level buttons from one: FirstButton, named prefix "_" f, is
// copied ObjToCreateCount - 1 times as prefix "_" f+1, f+2, ..., children of this object. The
// copies keep the first button's local layout; with gridColumns set they are laid out from it
// in rows of that many, gridSpacing apart (x to the right, y downwards). Runs once, at the first
// frame. A first button whose name is not prefix, "_", number is refused with a log line.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace game {

class LevelButtonCreator : public eng::Behaviour {
    TB_COMPONENT(LevelButtonCreator, eng::Behaviour)

  public:
    eng::Ref<eng::Object> FirstButton;
    int startingNumber = 0;
    int ObjToCreateCount = 20;  // the buttons of the row, the first one included
    // 0: the copies stay where the first button is.
    int gridColumns = 0;
    eng::Vec2 gridSpacing{0, 0};

    static void reflect(eng::Reflector<LevelButtonCreator>& r);

  protected:
    void start() override;

  private:
    bool DoOnce = false;
};

}  // namespace game
