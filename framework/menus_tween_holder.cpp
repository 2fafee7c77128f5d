#include "framework/menus_tween_holder.h"

#include <string>

#include "engine/core/time.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(MenusTweenHolder)

void MenuTween::PlayTween() {
    // A copy: a tweener's completion may change the list while it runs.
    auto list = tweens;
    for (const eng::Ref<OruTweener>& t : list)
        if (OruTweener* tweener = t.get()) tweener->RevereTween();
}

void MenuTween::reflect(eng::RecordReflector<MenuTween>& r) {
    r.field("MenuName", &MenuTween::MenuName).field("tweens", &MenuTween::tweens);
}

void MenusTweenHolder::reflect(eng::Reflector<MenusTweenHolder>& r) {
    r.field("MenuTweens", &MenusTweenHolder::MenuTweens)
        .op("RaiseMenuTween", &MenusTweenHolder::RaiseMenuTween);
}

void MenusTweenHolder::RaiseMenuTween(const std::string& menuName) {
    OruEvents::PlayMenuTween.Raise(menuName);
}

void MenusTweenHolder::onEnable() {
    OruEvents::PlayMenuTween.Subscribe(this, &MenusTweenHolder::PlayMenuTween);
    eng::Time::setTimeScale(1);
}

void MenusTweenHolder::onDisable() {
    OruEvents::PlayMenuTween.Unsubscribe(this, &MenusTweenHolder::PlayMenuTween);
}

void MenusTweenHolder::PlayMenuTween(const Sender& obj, const EventArgs&) {
    const std::string name = obj.ToString();
    // Every menu name contains the empty text: a raise without a name moves nothing rather
    // than every menu at once.
    if (name.empty()) return;
    for (MenuTween& menu : MenuTweens)
        if (menu.MenuName.find(name) != std::string::npos) menu.PlayTween();
}

}  // namespace game
