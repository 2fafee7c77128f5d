#pragma once
// Tweens: a local move, a fade or a fill amount carried over a duration along an easing curve,
// with an optional delay and a completion callback.
//
//   Tween::moveLocal(panel, {0, -1200, 0}, 0.5f).onComplete([this] { hidePanel(); });
//   Tween::moveLocal(slider, Vec3::zero(), 0.5f).setEase(Ease::OutBounce);
//   Tween::fillAmount(speedBar, 0.8f, 0.3f);
//
// Rules:
// - A tween starts from the value its target has when the motion starts (after the delay) and
//   ends exactly on the value asked for; the completion callback runs once, right after the
//   end value is set, in the frame the duration is reached.
// - Tweens run on game time by default: the game's slides and fills all happen at time scale 1,
//   and one begun just before a pause should hold with the game. setIgnoreTimeScale() puts a
//   tween on unscaled time, for interface that must move while the game is paused.
// - A new tween of the same property (local position, graphic alpha, group alpha, fill) on the
//   same target replaces the one running, without its completion: an "open" pressed during a
//   "close" must not have the close's completion hide the panel afterwards. Value tweens never
//   replace each other.
// - A tween whose target is destroyed is dropped, without its completion, and never touches
//   the target again. Targets that are merely inactive keep tweening.
// - Tweens are advanced by the TweenSystem (module "tween") once a frame, after the frame's
//   updates and before drawing. Without a tween system nothing moves and a warning is logged.
//
// The handle is a weak reference: it may be copied and kept; once its tween has ended or been
// killed, every call on it does nothing.
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace eng {

class CanvasGroup;
class Component;
class Graphic;
class Image;
class Object;
class Transform;

namespace detail {
struct TweenData;
}

class Tween {
  public:
    Tween() = default;

    // The transform's local position to `to`.
    static Tween moveLocal(Transform& target, Vec3 to, float duration);
    // The alpha of a graphic's colour, or of a canvas group, to `alpha` (held within 0..1).
    static Tween fade(Graphic& target, float alpha, float duration);
    static Tween fade(CanvasGroup& target, float alpha, float duration);
    // An image's fill amount to `amount`.
    static Tween fillAmount(Image& target, float amount, float duration);
    // A number from `from` to `to`, handed to `apply` each frame; it lives as long as `owner`.
    static Tween value(Component& owner, float from, float to, float duration,
                       std::function<void(float)> apply);

    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    Tween& setIgnoreTimeScale(bool ignore = true);
    Tween& onComplete(std::function<void()> callback);

    // Running or waiting out its delay.
    bool isActive() const;
    // Stops the tween where it is; with complete, it first jumps to its end value and runs its
    // completion callback.
    void kill(bool complete = false);

    // Kills every tween on the component (or on any component of the object); returns how many.
    static int killTweensOf(const Component& target, bool complete = false);
    static int killTweensOf(const Object& target, bool complete = false);
    static bool isTweening(const Component& target);

    // The curve of tweens that set none; OutQuad unless changed.
    static void setDefaultEase(Ease ease);
    static Ease defaultEase();

  private:
    explicit Tween(std::weak_ptr<detail::TweenData> d) : data_(std::move(d)) {}
    // Hands a prepared tween to the current system; `what` names it in the warning logged when
    // there is none.
    static Tween start(std::shared_ptr<detail::TweenData> t, const Component& target,
                       const char* what);
    friend class TweenSystem;
    std::weak_ptr<detail::TweenData> data_;
};

// Advances every tween once a frame (in the drawing step, before anything is drawn). The most
// recently created system is the current one; new tweens go to it. Tests that run an engine
// without the modules create one and add it: `TweenSystem tweens; engine.addSystem(&tweens);`.
class TweenSystem final : public EngineSystem {
  public:
    TweenSystem();
    ~TweenSystem() override;
    static TweenSystem* current();

    void render() override { advance(); }
    // One step at the engine's current clocks.
    void advance();
    // Tweens running or waiting.
    int count() const;
    // Drops every tween without callbacks.
    void clear();

  private:
    friend class Tween;
    Tween add(std::shared_ptr<detail::TweenData> t);
    int killWhere(const std::function<bool(const detail::TweenData&)>& match, bool complete);
    void finish(detail::TweenData& t, bool runCallback);

    std::vector<std::shared_ptr<detail::TweenData>> tweens_;
    TweenSystem* previous_ = nullptr;
};

struct ModuleConfig;
std::unique_ptr<EngineSystem> createTweenSystem(const ModuleConfig& config);

}  // namespace eng
