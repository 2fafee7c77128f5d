/*
 * Changes alpha in one place, fadeAll, which looks up the images and texts again at each call.
 * Enabling may hide them first, then a routine waits Delay and calls BeginAlpha, which picks the
 * fade by fadeType.
 */
#include "framework/oru_ui_fade_out_n_in.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/oru_helper.h"

namespace game {

TB_REGISTER(OruUIFadeOutNIn)

void OruUIFadeOutNIn::reflect(eng::Reflector<OruUIFadeOutNIn>& r) {
    r.field("fadeType", &OruUIFadeOutNIn::fadeType)
        .field("TimeDuration", &OruUIFadeOutNIn::TimeDuration)
        .field("TimeStayAt1", &OruUIFadeOutNIn::TimeStayAt1)
        .field("Delay", &OruUIFadeOutNIn::Delay)
        .field("SetAlphaToZeroOnEnable", &OruUIFadeOutNIn::SetAlphaToZeroOnEnable)
        .op("BeginAlpha", &OruUIFadeOutNIn::BeginAlpha);
}

void OruUIFadeOutNIn::onEnable() {
    // With FadeOut this leaves next to nothing to fade, since the elements are already near
    // transparent when BeginAlpha runs.
    if (SetAlphaToZeroOnEnable) makeTransparent();
    startRoutine(OruHelper::waitThenCallback(Delay, [this] { BeginAlpha(); }));
}

void OruUIFadeOutNIn::BeginAlpha() {
    switch (fadeType) {
        case FadeType::FadeIn:
            fadeAll(1, TimeDuration);
            break;
        case FadeType::FadeOut:
            fadeAll(0, TimeDuration);
            break;
        case FadeType::Fade0To1to0:
            makeTransparent();
            fadeAll(1, TimeDuration);
            // The wait starts together with the fade-in, so at normal game speed TimeDuration 4
            // and TimeStayAt1 6 leave 2 s at full alpha, and the default 4 and 4 leave none.
            startRoutine(OruHelper::waitThenCallback(TimeStayAt1, [this] { makeTransparent(); }));
            break;
    }
}

void OruUIFadeOutNIn::makeTransparent() {
    fadeAll(0.01f, 0.01f);
}

void OruUIFadeOutNIn::fadeAll(float alpha, float seconds) {
    for (eng::Image* image : gameObject().getComponentsInChildren<eng::Image>())
        image->crossFadeAlpha(alpha, seconds, true);
    for (eng::Text* text : gameObject().getComponentsInChildren<eng::Text>())
        text->crossFadeAlpha(alpha, seconds, true);
}

}  // namespace game
