#pragma once
// The challenge mode's "open the next level for a video" offer. When enabled it asks whether a
// rewarded video can be shown (the watch button reads "Watch Video " or "Not Available NOW")
// and names, in infoText's "#####", the level key the video completes. "watchVideo" asks for
// the video; "backToLevelSelection" closes the offer. OnVideoWatched (called once a video was
// watched to the end) stores 3 stars under that key, which opens the level after it, remembers
// the following key under "nextLevel", redraws the level buttons and closes the offer.
//
// The key offered is that of the first level not yet finished ("Level_" + k, the lowest k from
// 1 whose value is 0), so a video always opens the first locked level, whatever an older
// "nextLevel" says; a "nextLevel" that is not "Level_" + number is refused with a log line.
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "framework/oru.h"

namespace game {

class videoUnlockLevel : public Oru {
    TB_COMPONENT(videoUnlockLevel, Oru)

  public:
    eng::Ref<eng::Text> infoText;
    eng::Ref<eng::Text> buttonText;
    eng::Ref<eng::Object> LevelSelMenu;

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;
    void OnVideoWatched();
    const std::string& offeredKey() const { return nextLevel; }

    // The highest level key the offer looks at.
    static constexpr int kLastKey = 79;

    static void reflect(eng::Reflector<videoUnlockLevel>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void close();

    std::string nextLevel;
};

}  // namespace game
