#pragma once
// Developer keys: G saves a screenshot at the screen's size, H one at five times it. Files go
// to the platform's pictures folder, named from the product name, the resolution and the stored
// running number "number", which goes up by one for each shot.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class takeScreenShot : public eng::Behaviour {
    TB_COMPONENT(takeScreenShot, eng::Behaviour)
  public:
    static constexpr int kHighFactor = 5;
    std::string resolution;  // run-time: "1920X1080"

    // Where the shots go: $XDG_PICTURES_DIR, else ~/Pictures (made when missing), else the data
    // folder (that of the settings store, else the default one).
    static std::string folder();
    // The same choice from the given environment values (either may be null); a pictures
    // folder that is relative, or cannot be had, is passed over.
    static std::string folderFor(const char* xdgPictures, const char* home,
                                 const std::string& dataFolder);
    // Asks for one shot; returns the file's full path.
    std::string Capture(bool high);

    static void reflect(eng::Reflector<takeScreenShot>& r) {}

  protected:
    void update() override;
};

}  // namespace game
