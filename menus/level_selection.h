#pragma once
// The "LevelSelection" scene: an area panel and, per area, a panel of level buttons. Levels above
// the highest open level and areas not yet reached are locked. Choosing a level stores it and goes
// on to the bike store. A locked level's button is greyed, shows its lock instead of the play mark
// and, when tapped, a short notice of the level that opens it; levels below the highest open one
// (passed on the way there) show their "Done" mark.
#include <vector>

#include "engine/audio/audio_fields.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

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
    // The notice shown for a moment when a locked level is tapped, and its text.
    eng::Ref<eng::Object> LockedNotice;
    eng::Ref<eng::Text> LockedNoticeText;
    // The colour a locked level's button takes.
    eng::Color LockedColor{0.55f, 0.58f, 0.63f, 1.f};

    // First level of the forest and of the sea area.
    static constexpr int kForestFirstLevel = 11;
    static constexpr int kSeaFirstLevel = 21;
    static constexpr float kLockedNoticeSeconds = 2.f;

    void OpenMode(int id);
    void btn_backLevels();
    void btnSelectLevel(int levelNum);
    void btn_back();
    void btnUnlockAllLevel();
    void PlaySound();
    // Says which level opens the locked level levelNum, for kLockedNoticeSeconds.
    void ShowLockedNotice(int levelNum);
    // Delayed call by name.
    void HideLockedNotice();

    static void reflect(eng::Reflector<LevelSelection>& r);

  protected:
    void start() override;
    // The back key: from a level panel back to the areas, from the areas to the main menu.
    void update() override;

  private:
    eng::Routine openStoreNextFrame();
    const std::string& lockPictureOf(size_t i) const;
    void showLocked(eng::Button& button, size_t i);
    void showOpen(eng::Button& button, bool passed);

    eng::Ref<eng::AudioSource> srcBtnClick;
    // A level was chosen: the store follows at the next frame.
    bool leaving = false;
};

}  // namespace game
