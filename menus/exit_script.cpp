/*
 * Keeps questionUp and the coin display opposite to each other by sending every change through
 * showQuestion. Enabling, the back key and the "No" and "Exit" buttons all end there.
 */
#include "menus/exit_script.h"

#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "framework/back_key.h"
#include "framework/menus.h"
#include "framework/oru_events.h"
#include "menus/menu_util.h"

namespace game {

TB_REGISTER(ExitScript)

void ExitScript::reflect(eng::Reflector<ExitScript>& r) {
    r.field("Mainmenu", &ExitScript::Mainmenu).field("TotalCoin", &ExitScript::TotalCoin);
}

void ExitScript::onEnable() {
    // The base class does its own enabling first; the question then starts open, whatever state it
    // was left in.
    Oru::onEnable();
    showQuestion(true);
}

void ExitScript::onDisable() {
    Oru::onDisable();
}

void ExitScript::update() {
    // On the exit screen the back key closes the question, and a second press opens it again.
    if (BackKeyUp() && Menus::currentMenu == MenuStates::Exit) showQuestion(!questionUp);
}

void ExitScript::showQuestion(bool up) {
    questionUp = up;
    setActive(TotalCoin, !up);
}

void ExitScript::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    if (name == "Yes") {
        eng::Application::quit();
    } else if (name == "No") {
        showQuestion(false);
        // Raised after showQuestion, so listeners find the coins already restored.
        OruEvents::OnBackButtonPress.Raise(nullptr);
    } else if (name == "Exit") {
        showQuestion(true);
    }
}

}  // namespace game
