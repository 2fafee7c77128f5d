#pragma once
// A push button: a press and a release over the same button (by the same pointer) is a
// click, which calls the onClick list set in the scene and the listeners added in code. A
// submit (the Return key on the selected control) clicks too. Nothing happens while it is
// not interactable, or while it or its object is disabled.
#include <functional>

#include "engine/scene/callback_list.h"
#include "engine/ui/selectable.h"

namespace eng {

class Button final : public Selectable {
    TB_COMPONENT(Button, Selectable)
  public:
    CallbackList& onClick() { return onClick_; }
    const CallbackList& onClick() const { return onClick_; }
    // Clicks as a pointer would, if the button may be clicked now; returns whether it was.
    bool click();

    void onPointerClick(const PointerEventData& e) override;
    void onSubmit() override;

    static void reflect(Reflector<Button>& r);

  private:
    CallbackList onClick_;
};

}  // namespace eng
