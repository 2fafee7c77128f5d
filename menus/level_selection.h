#pragma once
// The "LevelSelection" scene: an area panel and, per area, a panel of level buttons. Levels above
// the highest open level and areas not yet reached are locked. Choosing a level stores it and goes
// on to the bike store.
#include <vector>

#include "engine/audio/audio_fields.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

class LevelSelection : public eng::Behaviour {
    TB_COMPONENT(LevelSelection, eng::Behaviour)

  public:
    eng::ClipPtr BtnClickClip;
    eng::Ref<eng::Object> LevelsPanel;
    eng::Ref<eng::Object> ModePanel;
    // Entry i is level i + 1; each button has a child "lock" with the lock picture.
    std::vector<eng::Ref<eng::Button>> levels;
    eng::SpriteName lockSprite;
    bool multipleLocks = false;
    std::vector<eng::SpriteName> multipleLockSprite;
    // Entry id is the level panel of area id.
    std::vector<eng::Ref<eng::Object>> ModeLevel;
    eng::Ref<eng::Button> ForsetBtn;
    eng::Ref<eng::Button> SeaBtn;
    eng::Ref<eng::Object> ForsetLock;
    eng::Ref<eng::Object> SeaLock;

    // First level of the forest and of the sea area.
    static constexpr int kForestFirstLevel = 11;
    static constexpr int kSeaFirstLevel = 21;

    void OpenMode(int id);
    void btn_backLevels();
    void btnSelectLevel(int levelNum);
    void btn_back();
    void btnUnlockAllLevel();
    void PlaySound();

    static void reflect(eng::Reflector<LevelSelection>& r);

  protected:
    void start() override;
    // The back key: from a level panel back to the areas, from the areas to the main menu.
    void update() override;

  private:
    eng::Routine openStoreNextFrame();
    const std::string& lockPictureOf(size_t i) const;

    eng::Ref<eng::AudioSource> srcBtnClick;
    // A level was chosen: the store follows at the next frame.
    bool leaving = false;
};

}  // namespace game
