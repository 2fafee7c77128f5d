// Tweens of interface elements: graphic and group alpha, image fill.
#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/tween/tween_data.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace eng {

using detail::TweenData;
using detail::TweenProperty;

namespace {
// Applied to each alpha written as well as to the end value, because back and elastic curves leave
// 0..1 on the way.
float unit(float v) {
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

Tween Tween::fade(Graphic& target, float alpha, float duration) {
    auto t = std::make_shared<TweenData>();
    t->property = TweenProperty::GraphicAlpha;
    t->target.reset(&target);
    Graphic* g = &target;
    t->read = [g] { return Vec3{g->color().a, 0, 0}; };
    t->write = [g](Vec3 v) {
        // The colour is fetched again at each step, so red, green and blue set by other code
        // during the fade are kept.
        Color c = g->color();
        c.a = unit(v.x);
        g->setColor(c);
    };
    t->to = {unit(alpha), 0, 0};
    t->duration = duration;
    return start(std::move(t), target, "fade");
}

Tween Tween::fade(CanvasGroup& target, float alpha, float duration) {
    auto t = std::make_shared<TweenData>();
    t->property = TweenProperty::GroupAlpha;
    t->target.reset(&target);
    CanvasGroup* g = &target;
    t->read = [g] { return Vec3{g->alpha, 0, 0}; };
    // Changes this group's own factor only; CanvasGroup::alphaAt() multiplies it with those of the
    // groups above.
    t->write = [g](Vec3 v) { g->alpha = unit(v.x); };
    t->to = {unit(alpha), 0, 0};
    t->duration = duration;
    return start(std::move(t), target, "fade");
}

Tween Tween::fillAmount(Image& target, float amount, float duration) {
    auto t = std::make_shared<TweenData>();
    t->property = TweenProperty::FillAmount;
    t->target.reset(&target);
    Image* img = &target;
    // An image without a fill amount counts as full, so a tween to 0.25 runs down from 1.
    t->read = [img] { return Vec3{img->fillAmount().value_or(1.f), 0, 0}; };
    t->write = [img](Vec3 v) { img->setFillAmount(v.x); };
    t->to = {unit(amount), 0, 0};
    t->duration = duration;
    return start(std::move(t), target, "fill");
}

}  // namespace eng
