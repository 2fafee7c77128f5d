#pragma once
// The coin streak counter: each OruTweenCall whose name holds "atomPunch" counts a coin, makes
// the counter jump (the OruTweener on the same object runs again) and shows "+" and the streak.
// Coins less than 0.5 s apart add up; 0.5 s after the last one the counter clears to a single
// space, and the longest streak of the run is kept in TopStreak.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "framework/bus_event.h"
#include "framework/oru_tweener.h"

namespace game {

class CoinsUiPunch : public eng::Behaviour {
    TB_COMPONENT(CoinsUiPunch, eng::Behaviour)
  public:
    eng::Ref<eng::Text> ui;
    int count = 0;
    // The longest streak so far in this run of the program (not stored).
    static inline int TopStreak = 0;

    // The OruTweenCall handler.
    void PunchCoinUI(const Sender& obj, const EventArgs& args);
    // Counts one coin.
    void playCoinsCount();
    void LateFadeToZero();
    void ResetUI();

    static void reflect(eng::Reflector<CoinsUiPunch>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    eng::Ref<OruTweener> tween;
};

}  // namespace game
