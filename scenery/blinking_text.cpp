/*
 * Each update advances a phase and switches all the listed texts by the sign of its sine.
 */
#include "scenery/blinking_text.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace game {

TB_REGISTER(blinkingText)

void blinkingText::reflect(eng::Reflector<blinkingText>& r) {
    r.field("targettext", &blinkingText::targettext)
        .field("modulationMul", &blinkingText::modulationMul);
}

void blinkingText::start() {
    timeCounter = 25.f * float(eng::Random::Range(4, 8));
}

void blinkingText::update() {
    // At the default multiplier of 3 a full cycle takes 2π/3, about 2.1 s, half of it shown.
    timeCounter += eng::Time::deltaTime() * modulationMul;
    bool shown = std::sin(timeCounter) > 0;
    for (auto& t : targettext)
        if (eng::Text* text = t.get()) text->setEnabled(shown);
}

}  // namespace game
