#include "session/mission_ui.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "persistence/preferences.h"

namespace game {

TB_REGISTER(MissionUI)

void MissionUI::reflect(eng::Reflector<MissionUI>& r) {
    r.field("txtMission", &MissionUI::txtMission)
        .field("panelMission", &MissionUI::panelMission)
        .field("missions", &MissionUI::missions)
        .op("btnOpenBriefing", &MissionUI::btnOpenBriefing)
        .op("btnCloseBriefing", &MissionUI::btnCloseBriefing);
}

void MissionUI::start() {
    if (eng::Object* panel = panelMission.get()) panel->setActive(true);
    const int level = Preferences::Instance().Level();
    // A level without a briefing shows none.
    if (level >= 1 && level <= int(missions.size()))
        if (eng::Text* t = txtMission.get()) t->setText(missions[size_t(level - 1)]);
}

void MissionUI::btnCloseBriefing() {
    if (eng::Object* panel = panelMission.get()) panel->setActive(false);
}

void MissionUI::btnOpenBriefing() {
    if (eng::Object* panel = panelMission.get()) panel->setActive(true);
}

}  // namespace game
