#pragma once
// Fades every image and text on its object and below it: in (to alpha 1), out (to 0), or in and,
// TimeStayAt1 seconds after the fade-in began, abruptly transparent again. The fades are the
// interface toolkit's alpha cross-fades on unscaled time, so they run while the game is paused;
// the Delay and TimeStayAt1 waits run on game time.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/scene/enum_names.h"
#include "engine/scene/registry.h"

namespace game {

enum class FadeType : int32_t { FadeIn = 0, FadeOut = 1, Fade0To1to0 = 2 };
TB_ENUM_NAMES(FadeType, {0, "FadeIn"}, {1, "FadeOut"}, {2, "Fade0To1to0"})

class OruUIFadeOutNIn : public eng::Behaviour {
    TB_COMPONENT(OruUIFadeOutNIn, eng::Behaviour)
  public:
    FadeType fadeType = FadeType::FadeIn;
    float TimeDuration = 4;
    float TimeStayAt1 = 4;
    float Delay = 0;
    bool SetAlphaToZeroOnEnable = true;

    // Starts the fade of fadeType.
    void BeginAlpha();

    static void reflect(eng::Reflector<OruUIFadeOutNIn>& r);

  protected:
    void onEnable() override;

  private:
    // Cross-fades every active image and text here and below to alpha over seconds.
    void fadeAll(float alpha, float seconds);
    // Nearly transparent at once (alpha 0.01 over 0.01 s).
    void makeTransparent();
};

}  // namespace game
