/*
 * Keeps a run as a time stamp and a few flags: beginTween records the start, and update turns the
 * game time since then into a value between tweenBegin and tweenFinish, which apply writes to the
 * object. Enabling must come first, because it takes the transform that the writes go through and
 * has StartTween prepare the two values. The bus handler, RevereTween, looping and repeating all
 * start their runs through beginTween, so its repeat delay holds for them too.
 */
#include "framework/oru_tweener.h"

#include <cmath>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "framework/equations.h"
#include "framework/oru_events.h"

namespace game {

namespace {

// A curve or a scene value that is not a finite number never reaches a transform.
float finite(float v) {
    return std::isfinite(v) ? v : 0.f;
}
eng::Vec3 finite(eng::Vec3 v) {
    return {finite(v.x), finite(v.y), finite(v.z)};
}

}  // namespace

TB_REGISTER(OruTweener)

void OruTweener::reflect(eng::Reflector<OruTweener>& r) {
    r.field("selectedType", &OruTweener::selectedType)
        .field("ScriptName", &OruTweener::ScriptName)
        .field("PlayTweenOnStart", &OruTweener::PlayTweenOnStart)
        .field("tweenBegin", &OruTweener::tweenBegin)
        .field("tweenFinish", &OruTweener::tweenFinish)
        .field("startTime", &OruTweener::startTime)
        .field("timetoFinishTween", &OruTweener::timetoFinishTween)
        .field("delayTime", &OruTweener::delayTime)
        .field("ease", &OruTweener::ease)
        .field("thisTransfrom", &OruTweener::thisTransfrom)
        .field("enabledCount", &OruTweener::enabledCount)
        .field("UseSlidersForPosition", &OruTweener::UseSlidersForPosition)
        .field("OutX", &OruTweener::OutX)
        .field("OutY", &OruTweener::OutY)
        .field("useScaleAmount", &OruTweener::useScaleAmount)
        .field("ScaleAmount", &OruTweener::ScaleAmount)
        .field("loopTween", &OruTweener::loopTween)
        .field("tweenRepeatCount", &OruTweener::tweenRepeatCount)
        .field("tweenRepeat", &OruTweener::tweenRepeat)
        .field("canDisableScript", &OruTweener::canDisableScript)
        .field("canSendMessageOnComplete", &OruTweener::canSendMessageOnComplete)
        .field("ZentoAction", &OruTweener::ZentoAction)
        .field("rect", &OruTweener::rect)
        .field("lastTime", &OruTweener::lastTime)
        .field("TweenRepeatDelay", &OruTweener::TweenRepeatDelay)
        .op("StartTween", &OruTweener::StartTween)
        .op("beginTween", &OruTweener::beginTween)
        .op("RevereTween", &OruTweener::RevereTween);
}

// StartTween needs thisTransfrom, so that is set first. The count rises last: counting from 0,
// SetUp still sees 0 during the first enabling, and the scale branch of StartTween, which asks for
// 1, is met during the second.
void OruTweener::onEnable() {
    OruEvents::OruTweenCall.Subscribe(this, &OruTweener::PlayTween);
    tweenRepeat = tweenRepeatCount;
    thisTransfrom.reset(&transform());
    StartTween();
    ++enabledCount;
}

void OruTweener::onDisable() {
    OruEvents::OruTweenCall.Unsubscribe(this, &OruTweener::PlayTween);
}

void OruTweener::onValidate() {
    SetUp();
}

// The sender is compared as text, so a component matches as "Name (Type)", and an event without a
// sender matches an empty ScriptName.
void OruTweener::PlayTween(const Sender& sender, const EventArgs&) {
    if (sender.ToString() == ScriptName) beginTween();
}

void OruTweener::StartTween() {
    eng::Transform* t = thisTransfrom.get();
    // The position at enabling becomes the finish, and the object jumps to the start even when no
    // run begins. With x = 3 and OutX = 2 it starts at 6; a coordinate of 0 stays 0 here, unlike
    // in SetUp.
    if (selectedType == TweenerType::Position && UseSlidersForPosition && !rect) {
        if (t) {
            eng::Vec3 p = t->position();
            tweenFinish = p;
            tweenBegin = {p.x * OutX, p.y * OutY, p.z};
            setWorldPosition(tweenBegin);
        }
    } else if (useScaleAmount && selectedType == TweenerType::Scale && enabledCount == 1 && !rect) {
        if (t) {
            tweenBegin = t->localScale() * ScaleAmount;
            tweenFinish = t->localScale();
            if (PlayTweenOnStart) t->setLocalScale(finite(tweenBegin));
        }
    } else if (rect) {
        // SetUp clears rect for the Scale type, so rect has to be read again before it is used.
        SetUp();
        if (eng::RectTransform* r = rect.get())
            r->setAnchoredPosition({finite(tweenBegin.x), finite(tweenBegin.y)});
    }
    if (PlayTweenOnStart) beginTween();
}

void OruTweener::SetUp() {
    if (!rect && selectedType == TweenerType::Position)
        if (auto* own = getComponent<eng::RectTransform>()) rect.reset(own);
    // Limited to the first enabling: later the element may stand partway through a run, and that
    // place would become the new finish. Anchored at (0, 50) with OutX 2 and OutY 1, it runs from
    // (200, 50) to (0, 50).
    if (eng::RectTransform* r = rect.get(); r && enabledCount == 0 && PlayTweenOnStart) {
        // An element placed at 0 would not move when multiplied: it starts from 100 x Out.
        eng::Vec2 a = r->anchoredPosition();
        tweenFinish = {a.x, a.y, 0};
        float x = a.x == 0 ? 100.f : a.x;
        float y = a.y == 0 ? 100.f : a.y;
        tweenBegin = {x * OutX, y * OutY, transform().localPosition().z};
    }
    if (selectedType == TweenerType::Scale) {
        tweenBegin = transform().localScale() * ScaleAmount;
        tweenFinish = transform().localScale();
        rect.reset();
    }
}

void OruTweener::beginTween() {
    float sinceLoad = eng::Time::timeSinceLevelLoad();
    // With a delay of 0.1, a start at 5.00 makes a call at 5.05 do nothing, while one at 5.20
    // starts a run. The first run skips the test, or a call just after loading would be dropped
    // against lastTime 0. A negative gap means the level clock has restarted, so the old stamp
    // does not block.
    if (hasStarted_) {
        float gap = sinceLoad - lastTime;
        if (gap >= 0 && gap < TweenRepeatDelay) return;
    }
    hasStarted_ = true;
    PlayTweenOnStart = true;
    lastTime = sinceLoad;
    startTime = eng::Time::time();
    canSendMessageOnComplete = true;
}

// The way back starts from the old finish value, wherever the object stands at the call. The
// zeroed delayTime is kept, so later runs start without a delay too.
void OruTweener::RevereTween() {
    std::swap(tweenBegin, tweenFinish);
    delayTime = 0;
    beginTween();
}

void OruTweener::update() {
    if (!PlayTweenOnStart) return;
    if (timetoFinishTween == 0) {
        setWorldPosition(tweenFinish);
        return;
    }
    float now = eng::Time::time();
    // Applying tweenFinish itself lands the object exactly, however far the frame overshot the
    // end.
    if (now > startTime + delayTime + timetoFinishTween) {
        apply(tweenFinish);
        if (loopTween) {
            // A run shorter than TweenRepeatDelay is refused here at first; startTime then stays
            // as it was, so the following frames ask again until the delay has passed.
            beginTween();
        } else if (tweenRepeat != 0) {
            beginTween();
            --tweenRepeat;
        }
        if (canSendMessageOnComplete && tweenRepeat == 0) {
            // Cleared before the callbacks, so that a run begun by one of them keeps the flag
            // beginTween raises. Without it, ZentoAction would run on every frame after the end.
            canSendMessageOnComplete = false;
            ZentoAction.invoke();
        }
        if (canDisableScript && tweenRepeatCount == 0) setEnabled(false);
    } else if (now > startTime + delayTime) {
        // Start 10, delay 0.5 and now 10.75 give 0.25 s elapsed. The curve takes the change, not
        // the end value: from 100 to 40 it is -60.
        float elapsed = now - (startTime + delayTime);
        apply(Equations::ChangeVector(elapsed, tweenBegin, tweenFinish - tweenBegin,
                                      timetoFinishTween, ease));
    }
}

void OruTweener::apply(eng::Vec3 value) {
    switch (selectedType) {
        case TweenerType::Position:
            if (eng::RectTransform* r = rect.get())
                r->setAnchoredPosition({finite(value.x), finite(value.y)});
            else
                setWorldPosition(value);
            break;
        case TweenerType::Scale:
            if (eng::Transform* t = thisTransfrom.get()) t->setLocalScale(finite(value));
            break;
        case TweenerType::UIPosition:
            break;
    }
}

void OruTweener::setWorldPosition(eng::Vec3 p) {
    if (eng::Transform* t = thisTransfrom.get()) t->setPosition(finite(p));
}

}  // namespace game
