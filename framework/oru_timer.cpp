/*
 * Runs a countdown shown as a fill amount and a number of seconds. StartTimer() records the time
 * span, shows the container and schedules its hiding; update() then asks Compute() for a readout
 * each frame and passes it to show(). Compute() uses only its arguments, so it can be called
 * without a running timer.
 */
#include "framework/oru_timer.h"

#include "engine/core/time.h"
#include "framework/rounding.h"

namespace game {

TB_REGISTER(OruTimer)

void OruTimer::reflect(eng::Reflector<OruTimer>& r) {
    r.field("Container", &OruTimer::Container)
        .field("Count", &OruTimer::Count)
        .field("fillImage", &OruTimer::fillImage)
        .field("isInverse", &OruTimer::isInverse)
        .field("Notes", &OruTimer::Notes)
        .op("StartTimer", &OruTimer::StartTimer)
        .op("DisableContainer", &OruTimer::DisableContainer);
}

void OruTimer::onEnable() {
    DisableContainer();
}

void OruTimer::StartTimer(float lifeTime) {
    totalSeconds = lifeTime;
    startTime = eng::Time::time();
    EndTime = startTime + totalSeconds;
    if (eng::Object* c = Container.get()) c->setActive(true);
    invoke("DisableContainer", lifeTime);
}

void OruTimer::DisableContainer() {
    if (eng::Object* c = Container.get()) c->setActive(false);
}

std::optional<OruTimer::Readout> OruTimer::Compute(float now, float start, float end, float total,
                                                   bool inverse) {
    // Covers a finished timer. A life time of 0 makes end equal to start, so returning here also
    // avoids dividing by zero below.
    if (!(now < end)) return std::nullopt;
    // With start 5, end 15, total 10 and now 8, f is 0.3: inverse gives fill 0.3 and 3 seconds,
    // otherwise fill 0.7 and 7 seconds.
    float f = (now - start) / (end - start);
    Readout r;
    if (inverse) {
        float elapsed = total * f;
        r.fill = f;
        r.seconds = RoundToInt(elapsed);
    } else {
        float remaining = total * (1 - f);
        r.fill = remaining / total;
        r.seconds = RoundToInt(remaining);
    }
    return r;
}

void OruTimer::update() {
    // Once the time is up there is no readout, so the image and text keep their last values.
    if (auto r = Compute(eng::Time::time(), startTime, EndTime, totalSeconds, isInverse)) show(*r);
}

void OruTimer::show(const Readout& r) {
    fill_ = r.fill;
    countText_ = std::to_string(r.seconds);
    if (eng::Image* image = fillImage.get()) image->setFillAmount(fill_);
    if (eng::Text* text = Count.get()) text->setText(countText_);
}

void OruTimer::onValidate() {
    Notes =
        " call OruTimer XTimer.StartTimer( life time ) \n"
        " use isInverse ,for 0 to 1 ,instead 1 to 0 fill amount";
}

}  // namespace game
