/*
 * Counts coins that arrive in quick succession and shows the streak for a moment. A matching bus
 * event leads to playCoinsCount, which restarts the jump and sets two timers, one to fade the text
 * and one to close the streak. ResetUI also runs at start, so the text begins blank.
 */
#include "persistence/coins_ui_punch.h"

#include <string>

#include "engine/core/object.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(CoinsUiPunch)

void CoinsUiPunch::reflect(eng::Reflector<CoinsUiPunch>& r) {
    r.field("ui", &CoinsUiPunch::ui)
        .field("count", &CoinsUiPunch::count)
        .op("playCoinsCount", &CoinsUiPunch::playCoinsCount)
        .op("LateFadeToZero", &CoinsUiPunch::LateFadeToZero)
        .op("ResetUI", &CoinsUiPunch::ResetUI);
}

void CoinsUiPunch::onEnable() {
    OruEvents::OruTweenCall.Subscribe(this, &CoinsUiPunch::PunchCoinUI);
}

void CoinsUiPunch::onDisable() {
    cancelInvoke("ResetUI");
    OruEvents::OruTweenCall.Unsubscribe(this, &CoinsUiPunch::PunchCoinUI);
}

void CoinsUiPunch::start() {
    tween.reset(getComponent<OruTweener>());
    ResetUI();
}

void CoinsUiPunch::PunchCoinUI(const Sender& obj, const EventArgs&) {
    if (obj.ToString().find("atomPunch") != std::string::npos) playCoinsCount();
}

void CoinsUiPunch::playCoinsCount() {
    eng::Text* text = ui.get();
    OruTweener* jump = tween.get();
    if (!text || !jump) return;
    ++count;
    jump->beginTween();
    text->crossFadeAlpha(1, 0.01f, true);
    text->setText("+" + std::to_string(count));
    // Pushes the end of the streak back: coins at 0 s and 0.3 s show "+2" and move the reset from
    // 0.5 s to 0.8 s.
    cancelInvoke("ResetUI");
    invoke("LateFadeToZero", 0.4f);
    invoke("ResetUI", 0.5f);
}

void CoinsUiPunch::LateFadeToZero() {
    if (eng::Text* text = ui.get()) text->crossFadeAlpha(0, 0.1f, true);
}

void CoinsUiPunch::ResetUI() {
    // The record has to be taken before count is cleared below.
    if (count > TopStreak) TopStreak = count;
    if (eng::Text* text = ui.get()) text->setText(" ");
    count = 0;
}

}  // namespace game
