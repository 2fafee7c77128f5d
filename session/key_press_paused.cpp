/*
 * Sets the global time scale when one of four configurable keys goes down, and reports unknown key
 * names on validation. The names are read anew on every update, so a changed name takes effect at
 * once.
 */
#include "session/key_press_paused.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace game {

TB_REGISTER(KeyPressPaused)

void KeyPressPaused::reflect(eng::Reflector<KeyPressPaused>& r) {
    r.field("motionSlow0", &KeyPressPaused::motionSlow0)
        .field("motionSlow1", &KeyPressPaused::motionSlow1)
        .field("motionMedium", &KeyPressPaused::motionMedium)
        .field("motionFast", &KeyPressPaused::motionFast);
}

void KeyPressPaused::update() {
    // The order of the table is the priority, because the loop returns at the first key found:
    // with the default names, 7 and 9 in the same frame give 0, not 0.3. Pointers save copying the
    // strings each frame.
    const std::pair<const std::string*, float> keys[] = {
        {&motionSlow0, 0.f}, {&motionSlow1, 0.05f}, {&motionMedium, 0.3f}, {&motionFast, 1.f}};
    for (const auto& [key, scale] : keys)
        if (eng::Input::getKeyDown(*key)) {
            eng::Time::setTimeScale(scale);
            return;
        }
}

void KeyPressPaused::onValidate() {
    for (const std::string* key : {&motionSlow0, &motionSlow1, &motionMedium, &motionFast})
        if (!eng::Input::isValidKeyName(*key))
            eng::Log::error(gameObject().name() + ": KeyPressPaused has an unknown key name '" +
                            *key + "'");
}

}  // namespace game
