/*
 * Gives a tween record its id, copies settings between records and lists the fields for
 * reflection. Ids come from the game clock alone, so two records initialised at the same time get
 * equal ids.
 */
#include "framework/base_tween_object.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/time.h"

namespace game {

namespace {

// The shortest decimal text that reads back as the same float ("2.5", "0", "0.1").
std::string shortestText(float v) {
    char buf[32];
    // Nine significant digits are enough to restore any finite float, so the loop ends on an exact
    // text: 2.5 fails at one digit and passes at two.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace

void BaseTweenObject::Init() {
    id = "tween" + shortestText(eng::Time::time());
}

// The start time, flags and id of this record stay as they were.
void BaseTweenObject::CopyTween(const BaseTweenObject& other) {
    totalTime = other.totalTime;
    delay = other.delay;
    ease = other.ease;
    tweenType = other.tweenType;
}

void BaseTweenObject::reflect(eng::RecordReflector<BaseTweenObject>& r) {
    r.field("totalTime", &BaseTweenObject::totalTime)
        .field("delay", &BaseTweenObject::delay)
        .field("ease", &BaseTweenObject::ease)
        .field("tweenType", &BaseTweenObject::tweenType)
        .field("startTime", &BaseTweenObject::startTime)
        .field("ended", &BaseTweenObject::ended)
        .field("canStart", &BaseTweenObject::canStart)
        .field("id", &BaseTweenObject::id);
}

}  // namespace game
