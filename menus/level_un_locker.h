#pragma once
// One level button of the challenge mode's area menus, named prefix "_" n ("AirportLevel_3").
// 0.2 s after it is enabled (ShowStars) it shows its number, gives its clickable face its own
// name (so the face's release reports the level), opens or locks the face, and shows the stars
// won on level n.
//
// Level n is open when "Level_" + (n - 1) is non-zero; level 1 is always open (nothing ever
// writes "Level_0"). The stars are the ones the score card stores under "Level_" + n. A locked
// face ignores the pointer and its buttons are off, so neither a touch nor the keyboard starts
// the level. A button whose name is not prefix, "_", number is refused with a log line and
// stays locked.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class LevelUnLocker : public eng::Behaviour {
    TB_COMPONENT(LevelUnLocker, eng::Behaviour)

  public:
    eng::Ref<eng::Object> lockButton;
    eng::Ref<eng::Text> levelCount;
    eng::Ref<eng::Image> buttonImage;
    std::vector<eng::Ref<eng::Object>> Stars;

    void ShowStars();
    int stars() const { return awardedStars; }

    static constexpr float kShowDelay = 0.2f;

    static void reflect(eng::Reflector<LevelUnLocker>& r);

  protected:
    void onEnable() override;

  private:
    void setOpen(bool open);

    int awardedStars = 0;
};

}  // namespace game
