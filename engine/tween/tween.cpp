/*
 * Builds tween records, keeps them in the current system's list and moves them once a frame. A
 * factory fills a record with read and write closures and passes it through start() to add(),
 * which stamps the clocks and the default curve; the handle's setters then change that same record
 * through a weak pointer. advance() takes the start value once the delay is over, writes eased
 * values and ends a tween through finish(). Ending only sets the done flag; apart from clear(),
 * records are erased in the sweep that closes advance(), so callbacks can end tweens while the
 * list is being walked.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/modules.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_data.h"

namespace eng {

using detail::TweenData;
using detail::TweenProperty;

namespace {

// Applied at both ends of the motion: a tween may start and finish up to this much early.
constexpr double kMargin = 1e-5;  // seconds

std::vector<TweenSystem*>& systems() {
    static std::vector<TweenSystem*> s;
    return s;
}

Ease& defaultEaseSlot() {
    static Ease e = Ease::OutQuad;
    return e;
}

// Both tests are needed: the reference can still yield a component whose object is already marked
// destroyed.
bool alive(const TweenData& t) {
    Component* c = t.target.get();
    return c && !c->gameObject().isDestroyed();
}

}  // namespace

// ---- the handle ------------------------------------------------------------------------------

Tween Tween::moveLocal(Transform& target, Vec3 to, float duration) {
    auto t = std::make_shared<TweenData>();
    t->property = TweenProperty::LocalPosition;
    t->target.reset(&target);
    Transform* tr = &target;  // only used while the target is alive
    t->read = [tr] { return tr->localPosition(); };
    t->write = [tr](Vec3 v) { tr->setLocalPosition(v); };
    t->to = to;
    t->duration = duration;
    return start(std::move(t), target, "move");
}

Tween Tween::value(Component& owner, float from, float to, float duration,
                   std::function<void(float)> apply) {
    auto t = std::make_shared<TweenData>();
    t->property = TweenProperty::Value;
    t->target.reset(&owner);
    t->from = {from, 0, 0};
    // Keeps advance() from calling read, which stays empty here; calling an empty std::function
    // throws.
    t->fromFixed = true;
    t->to = {to, 0, 0};
    t->write = [apply = std::move(apply)](Vec3 v) {
        if (apply) apply(v.x);
    };
    t->duration = duration;
    return start(std::move(t), owner, "value tween");
}

Tween Tween::start(std::shared_ptr<TweenData> t, const Component& target, const char* what) {
    TweenSystem* s = TweenSystem::current();
    if (!s) {
        Log::warning(std::string("tween: no tween system is running; the ") + what + " of " +
                     target.gameObject().path() + " does not happen");
        // An empty handle never locks, so setters chained onto it do nothing.
        return {};
    }
    return s->add(std::move(t));
}

// Runs after add() has put in the default curve, so a curve chosen here wins. It is read at every
// step, so a change during the motion takes effect at the next one.
Tween& Tween::setEase(Ease ease) {
    if (auto d = data_.lock()) d->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    // The delay counts from the tween's creation, not from this call: a delay of 1 set 0.4 s later
    // leaves 0.6 s to wait. Negative values become 0.
    if (auto d = data_.lock()) d->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
    // Can be switched after creation because add() stamped the start on both clocks.
    if (auto d = data_.lock()) d->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (auto d = data_.lock()) d->onComplete = std::move(callback);
    return *this;
}

bool Tween::isActive() const {
    auto d = data_.lock();
    return d && !d->done;
}

void Tween::kill(bool complete) {
    auto d = data_.lock();
    if (!d || d->done) return;
    if (TweenSystem* s = TweenSystem::current())
        s->finish(*d, complete);
    else
        d->done = true;
}

int Tween::killTweensOf(const Component& target, bool complete) {
    TweenSystem* s = TweenSystem::current();
    if (!s) return 0;
    return s->killWhere([&](const TweenData& t) { return t.target.get() == &target; }, complete);
}

int Tween::killTweensOf(const Object& target, bool complete) {
    TweenSystem* s = TweenSystem::current();
    if (!s) return 0;
    return s->killWhere(
        [&](const TweenData& t) {
            Component* c = t.target.get();
            return c && &c->gameObject() == &target;
        },
        complete);
}

bool Tween::isTweening(const Component& target) {
    TweenSystem* s = TweenSystem::current();
    if (!s) return false;
    for (auto& t : s->tweens_)
        if (!t->done && t->target.get() == &target) return true;
    return false;
}

void Tween::setDefaultEase(Ease ease) {
    defaultEaseSlot() = ease;
}
Ease Tween::defaultEase() {
    return defaultEaseSlot();
}

// ---- the system ------------------------------------------------------------------------------

TweenSystem::TweenSystem() {
    systems().push_back(this);
}

TweenSystem::~TweenSystem() {
    auto& s = systems();
    // Removed by value, since systems need not be destroyed in reverse order of creation; the
    // newest one left becomes current.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

TweenSystem* TweenSystem::current() {
    return systems().empty() ? nullptr : systems().back();
}

Tween TweenSystem::add(std::shared_ptr<TweenData> t) {
    const TimeState& clock = Engine::get().time();
    t->startGame = clock.time;
    t->startUnscaled = clock.unscaledTime;
    t->ease = Tween::defaultEase();
    if (t->property != TweenProperty::Value) {
        Component* target = t->target.get();
        // The flag is set directly rather than through finish(), so the replaced tween neither
        // jumps to its end nor runs its completion. It stays in the list for now, as advance() may
        // be walking it.
        for (auto& o : tweens_)
            if (!o->done && o->property == t->property && o->target.get() == target) o->done = true;
    }
    std::weak_ptr<TweenData> handle = t;
    tweens_.push_back(std::move(t));
    return Tween(handle);
}

void TweenSystem::finish(TweenData& t, bool runCallback) {
    if (t.done) return;
    // Set before anything is called, so a callback that kills this same tween returns at once
    // instead of completing it twice.
    t.done = true;
    if (!runCallback || !alive(t)) return;
    t.write(t.to);
    if (t.onComplete) {
        auto callback = std::move(t.onComplete);
        Engine::get().guarded("tween completion", callback);
    }
}

void TweenSystem::advance() {
    const TimeState& clock = Engine::get().time();
    // Callbacks may start tweens (appended, first advanced next frame) or kill them.
    size_t n = tweens_.size();
    // Checked against the live size as well, because a callback that calls clear() shrinks the
    // list under the loop.
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        // Shares ownership, so the record and its closures outlive a clear() made from inside
        // them.
        std::shared_ptr<TweenData> keep = tweens_[i];
        TweenData& t = *keep;
        if (t.done) continue;
        if (!alive(t)) {
            t.done = true;  // dropped: the target is gone
            continue;
        }
        double elapsed =
            t.ignoreTimeScale ? clock.unscaledTime - t.startUnscaled : clock.time - t.startGame;
        // The clocks are doubles and durations floats: a margin keeps a 0.3 s tween from
        // ending a frame late after six frames of 0.05 s.
        elapsed -= t.delay;
        if (elapsed < -kMargin) continue;
        if (!t.started) {
            t.started = true;
            // Read only now, so whatever moved the target during the delay is taken into account.
            if (!t.fromFixed) t.from = t.read();
        }
        // A duration of zero or less ends here on the first step after the delay, which also keeps
        // it out of the division below. finish() writes the end value itself, free of rounding.
        if (t.duration <= 0 || elapsed >= t.duration - kMargin) {
            finish(t, true);
            continue;
        }
        // Within the margin elapsed can be slightly negative, hence the max. Halfway through an
        // OutQuad from 0 to 100, e is 0.75 and 75 is written.
        float e = evaluate(t.ease, float(std::max(0.0, elapsed) / t.duration));
        t.write(t.from + (t.to - t.from) * e);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::shared_ptr<TweenData>& t) { return t->done; }),
                  tweens_.end());
}

int TweenSystem::count() const {
    int n = 0;
    for (auto& t : tweens_) n += t->done ? 0 : 1;
    return n;
}

void TweenSystem::clear() {
    // Flagged before the list is emptied, because advance() or killWhere() may still hold some of
    // these records.
    for (auto& t : tweens_) t->done = true;
    tweens_.clear();
}

int TweenSystem::killWhere(const std::function<bool(const TweenData&)>& match, bool complete) {
    // Collected first: a completion may start or kill tweens.
    std::vector<std::shared_ptr<TweenData>> hit;
    for (auto& t : tweens_)
        if (!t->done && match(*t)) hit.push_back(t);
    // finish() skips a record that an earlier completion in this loop has already ended.
    for (auto& t : hit) finish(*t, complete);
    return int(hit.size());
}

std::unique_ptr<EngineSystem> createTweenSystem(const ModuleConfig&) {
    return std::make_unique<TweenSystem>();
}

}  // namespace eng
