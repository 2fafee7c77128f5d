/*
 * Sets a drop, a delayed fade and the removal going together in start; nothing is done per frame.
 */
#include "session/timed_notice.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace game {

namespace {
constexpr float kDropTime = 0.35f;
}

TB_REGISTER(TimedNotice)

void TimedNotice::reflect(eng::Reflector<TimedNotice>& r) {
    r.field("lifetime", &TimedNotice::lifetime)
        .field("fadeTime", &TimedNotice::fadeTime)
        .field("dropHeight", &TimedNotice::dropHeight);
}

void TimedNotice::start() {
    eng::Transform& t = transform();
    const eng::Vec3 place = t.localPosition();
    // The resting place was read first, since the tween must end there.
    t.setLocalPosition(place + eng::Vec3{0, dropHeight, 0});
    eng::Tween::moveLocal(t, place, kDropTime).setEase(eng::Ease::OutBack);
    // By default the fade waits 2 - 0.4 = 1.6 s and ends just as the object goes.
    if (auto* group = getComponent<eng::CanvasGroup>())
        eng::Tween::fade(*group, 0, fadeTime).setDelay(std::max(0.f, lifetime - fadeTime));
    eng::Object::destroy(&gameObject(), lifetime);
}

}  // namespace game
