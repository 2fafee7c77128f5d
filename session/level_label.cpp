/*
 * Two small components that do their work once, in start(): one writes a prefix and the stored
 * level number to a text, the other starts a fill tween on an image. A level stored later does not
 * change the text.
 */
#include "session/level_label.h"

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "persistence/preferences.h"

namespace game {

TB_REGISTER(LevelLabel)
TB_REGISTER(TimedFill)

void LevelLabel::reflect(eng::Reflector<LevelLabel>& r) {
    r.field("label", &LevelLabel::label).field("prefix", &LevelLabel::prefix);
}

void LevelLabel::start() {
    eng::Text* text = label ? label.get() : getComponent<eng::Text>();
    if (text) text->setText(prefix + std::to_string(Preferences::Instance().Level()));
}

void TimedFill::reflect(eng::Reflector<TimedFill>& r) {
    r.field("duration", &TimedFill::duration);
}

void TimedFill::start() {
    if (auto* image = getComponent<eng::Image>()) {
        image->setFillAmount(0);
        // Linear keeps the bar in step with the time passed: with a duration of 2 it is half full
        // after 1 s.
        eng::Tween::fillAmount(*image, 1, duration).setEase(eng::Ease::Linear);
    }
}

}  // namespace game
