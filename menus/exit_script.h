#pragma once
// The challenge mode's exit question: "Yes" quits the application, "No" raises
// OnBackButtonPress (the back button closes the question). The coin display TotalCoin is hidden
// while the question is up: when the question is enabled and each time "Exit" opens it again,
// and shown again when it is answered "No" or closed with the back key (a further back press on
// the exit screen opens the question again, and hides the coins again).
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class ExitScript : public Oru {
    TB_COMPONENT(ExitScript, Oru)

  public:
    eng::Ref<eng::Object> Mainmenu;  // not used
    eng::Ref<eng::Object> TotalCoin;

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;

    static void reflect(eng::Reflector<ExitScript>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void showQuestion(bool up);

    bool questionUp = false;
};

}  // namespace game
