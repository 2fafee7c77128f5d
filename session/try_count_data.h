#pragma once
// The tries stored for template levels 0 to 80 ("TryCount_Level_" + n), read into tryCount
// whenever the file holding this data loads, for the level maker to inspect.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class tryCountData : public eng::Behaviour {
    TB_COMPONENT(tryCountData, eng::Behaviour)

  public:
    static constexpr int kLevels = 81;

    int Update = 0;
    std::vector<int> tryCount;

    static void reflect(eng::Reflector<tryCountData>& r);

  protected:
    void onValidate() override;
};

}  // namespace game
