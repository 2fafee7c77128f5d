#pragma once
// Developer keys: G saves a screenshot at the screen's size, H one at five times it. Files go
// to the data folder, named from the product name, the resolution and the stored running
// number "number", which goes up by one for each shot.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class takeScreenShot : public eng::Behaviour {
    TB_COMPONENT(takeScreenShot, eng::Behaviour)
  public:
    static constexpr int kHighFactor = 5;
    std::string resolution;  // run-time: "1920X1080"

    // Where the shots go: the folder of the settings store, else the default data folder.
    static std::string folder();
    // Asks for one shot; returns the file's full path.
    std::string Capture(bool high);

    static void reflect(eng::Reflector<takeScreenShot>& r) {}

  protected:
    void update() override;
};

}  // namespace game
