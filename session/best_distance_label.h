#pragma once
// Shows the best distance of the endless ride from the settings store on a text ("BEST 1234 m"),
// or `noneYet` before the first ride.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {
class Text;
}

namespace game {

class BestDistanceLabel : public eng::Behaviour {
    TB_COMPONENT(BestDistanceLabel, eng::Behaviour)

  public:
    // None: the text on the own object.
    eng::Ref<eng::Text> label;
    std::string prefix = "BEST ";
    std::string noneYet = "RIDE AS FAR AS YOU CAN";

    static void reflect(eng::Reflector<BestDistanceLabel>& r);

  protected:
    void start() override;
};

}  // namespace game
