#include "scenery/developer_keys.h"

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "scenery/fps_counter.h"

namespace game {

TB_REGISTER(DeveloperKeys)

void DeveloperKeys::reflect(eng::Reflector<DeveloperKeys>& r) {
    r.field("fpsCounter", &DeveloperKeys::fpsCounter).field("tuning", &DeveloperKeys::tuning);
    r.op("ToggleFpsCounter", &DeveloperKeys::ToggleFpsCounter);
}

void DeveloperKeys::ToggleFpsCounter() {
    eng::Object* counter = fpsCounter.get();
    if (!counter) return;
    const bool show = !counter->activeSelf();
    // Asked for by key, the counter stays even in the builds where it hides itself.
    FPSCounter::shownByKey = show;
    counter->setActive(show);
}

void DeveloperKeys::update() {
    if (eng::Input::getKeyDown("F3")) ToggleFpsCounter();
    if (eng::Input::getKeyDown("F4"))
        if (TuningPanel* t = tuning.get()) t->Toggle();
}

}  // namespace game
