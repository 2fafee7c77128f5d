/*
 * Calls staticType() on ten framework component classes, from Oru to RewardedVideoAdapter, and
 * ignores the results. The list is kept by hand: another component class takes part in this call
 * once it has its own line here.
 */
#include "framework/component_types.h"

#include "framework/menus.h"
#include "framework/menus_tween_holder.h"
#include "framework/oru.h"
#include "framework/oru_action.h"
#include "framework/oru_button.h"
#include "framework/oru_resolution_manager.h"
#include "framework/oru_timer.h"
#include "framework/oru_tweener.h"
#include "framework/oru_ui_fade_out_n_in.h"
#include "framework/rewarded_video_adapter.h"

namespace game {

void registerFrameworkComponentTypes() {
    Oru::staticType();
    OruResolutionManager::staticType();
    OruTimer::staticType();
    OruButton::staticType();
    OruAction::staticType();
    OruTweener::staticType();
    OruUIFadeOutNIn::staticType();
    Menus::staticType();
    MenusTweenHolder::staticType();
    RewardedVideoAdapter::staticType();
}

}  // namespace game
