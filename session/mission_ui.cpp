/*
 * Shows the stored level's briefing and runs its panel. start() opens it with the automatic fade
 * armed, update() adds up riding time and lowers the alpha, and hide() closes it. autoFade_
 * decides whether update() has any work; both buttons clear it.
 */
#include "session/mission_ui.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "persistence/preferences.h"
#include "session/game_manager2.h"

namespace game {

TB_REGISTER(MissionUI)

void MissionUI::reflect(eng::Reflector<MissionUI>& r) {
    r.field("txtMission", &MissionUI::txtMission)
        .field("panelMission", &MissionUI::panelMission)
        .field("missions", &MissionUI::missions)
        .field("fadeAfter", &MissionUI::fadeAfter)
        .field("fadeDuration", &MissionUI::fadeDuration)
        .op("btnOpenBriefing", &MissionUI::btnOpenBriefing)
        .op("btnCloseBriefing", &MissionUI::btnCloseBriefing);
}

void MissionUI::start() {
    if (eng::Object* panel = panelMission.get()) {
        panel->setActive(true);
        autoFade_ = true;
        ridden_ = 0.f;
    }
    const int level = Preferences::Instance().Level();
    // A level without a briefing shows none.
    if (level >= 1 && level <= int(missions.size()))
        if (eng::Text* t = txtMission.get()) t->setText(missions[size_t(level - 1)]);
}

void MissionUI::update() {
    if (!autoFade_) return;
    eng::Object* panel = panelMission.get();
    // The panel is gone or was switched off from elsewhere. The fade is given up for good, so it
    // does not resume if the panel is shown again.
    if (!panel || !panel->activeSelf()) {
        autoFade_ = false;
        return;
    }
    GameManager2* game = GameManager2::Instance.get();
    // Without a session there is no count-down to wait for, and the time counts at once.
    if (game && !game->countDownOver()) return;
    ridden_ += eng::Time::deltaTime();
    if (ridden_ < fadeAfter) return;
    auto* group = panel->getComponent<eng::CanvasGroup>();
    // A panel without a group gets one when the fade first needs it; later frames find it again.
    if (!group) group = panel->addComponent<eng::CanvasGroup>();
    // With fadeAfter 4 and fadeDuration 0.5, 4.25 s of riding give t = 0.5 and an alpha of 0.5. A
    // duration of zero or less gives t = 1, which hides the panel in the same frame and avoids
    // dividing by zero. A long frame can push t past 1, so the alpha is clamped.
    const float t = fadeDuration > 0 ? (ridden_ - fadeAfter) / fadeDuration : 1.f;
    group->alpha = std::clamp(1.f - t, 0.f, 1.f);
    if (t >= 1.f) hide();
}

void MissionUI::hide() {
    autoFade_ = false;
    if (eng::Object* panel = panelMission.get()) {
        panel->setActive(false);
        // Opened again, it shows in full.
        if (auto* group = panel->getComponent<eng::CanvasGroup>()) group->alpha = 1.f;
    }
}

void MissionUI::btnCloseBriefing() {
    hide();
}

void MissionUI::btnOpenBriefing() {
    // Needed when the panel is opened during the fade: the next update() would otherwise lower the
    // alpha again and close it. The alpha is set back to 1 below for the same case.
    autoFade_ = false;
    if (eng::Object* panel = panelMission.get()) {
        panel->setActive(true);
        if (auto* group = panel->getComponent<eng::CanvasGroup>()) group->alpha = 1.f;
    }
}

}  // namespace game
