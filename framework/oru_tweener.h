#pragma once
// The framework tweener: moves its object (world position, or the anchored position of an
// interface element) or scales it from tweenBegin to tweenFinish over timetoFinishTween
// seconds of game time, along one of the 41 curves of Equations, after delayTime, once, a
// number of extra times (tweenRepeatCount) or in a loop, then runs ZentoAction.
//
// It plays when enabled (with PlayTweenOnStart), when code calls beginTween or RevereTween,
// and when OruTweenCall is raised with a sender equal to ScriptName. PlayTweenOnStart is also
// the running flag: once a run has started it stays set, and after the end time the tweener
// keeps applying the end value each frame until a new run starts or it is disabled.
//
// In a scene:
//   {"type": "OruTweener", "selectedType": "UIPosition", "ScriptName": "ShopIn",
//    "ease": "EaseOutBack", "timetoFinishTween": 0.5, "OutX": 2,
//    "ZentoAction": [{"target": "Canvas/Shop", "type": "Shop", "op": "Opened"}]}
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/scene/callback_list.h"
#include "engine/scene/enum_names.h"
#include "engine/scene/registry.h"
#include "engine/ui/rect_transform.h"
#include "framework/bus_event.h"
#include "framework/ease.h"

namespace game {

enum class TweenerType : int32_t { Position = 0, Scale = 1, UIPosition = 2 };
TB_ENUM_NAMES(TweenerType, {0, "Position"}, {1, "Scale"}, {2, "UIPosition"})

class OruTweener : public eng::Behaviour {
    TB_COMPONENT(OruTweener, eng::Behaviour)
  public:
    TweenerType selectedType = TweenerType::Position;
    std::string ScriptName = "ScriptName";
    bool PlayTweenOnStart = true;
    eng::Vec3 tweenBegin;
    eng::Vec3 tweenFinish;
    float startTime = 0;  // game time at the start of the current run
    float timetoFinishTween = 1;
    float delayTime = 0;
    Ease ease = Ease::EaseOutBounce;
    eng::Ref<eng::Transform> thisTransfrom;  // taken when enabled
    int enabledCount = 0;
    bool UseSlidersForPosition = true;
    float OutX = 1;
    float OutY = 1;
    bool useScaleAmount = true;
    float ScaleAmount = 1;
    bool loopTween = false;
    int tweenRepeatCount = 0;  // extra runs after the first
    int tweenRepeat = 0;       // extra runs left
    bool canDisableScript = false;
    bool canSendMessageOnComplete = false;
    eng::CallbackList ZentoAction;
    eng::Ref<eng::RectTransform> rect;
    float lastTime = 0;  // time since the scene loaded at the last start of a run
    float TweenRepeatDelay = 0.1f;

    // The OruTweenCall handler: a sender equal to ScriptName begins a run.
    void PlayTween(const Sender& sender, const EventArgs& e);
    // Prepares the start and end values and, with PlayTweenOnStart, begins a run.
    void StartTween();
    // Starts a run, unless the previous one started less than TweenRepeatDelay ago.
    void beginTween();
    // Swaps begin and end, drops the delay and begins a run: the way back.
    void RevereTween();

    static void reflect(eng::Reflector<OruTweener>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onValidate() override;

  private:
    // The start and end values of an interface element, from its anchored position.
    void SetUp();
    // Puts a value where this tweener's type puts it (nothing for UIPosition).
    void apply(eng::Vec3 value);
    void setWorldPosition(eng::Vec3 p);

    bool hasStarted_ = false;  // a run has started, so the repeat delay has something to count
};

}  // namespace game
