/*
 * Turns a tap or a keyboard submit on a locked level button into a call to the scene's
 * LevelSelection, and stays silent once the button is enabled.
 */
#include "menus/locked_level_tap.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "menus/level_selection.h"

namespace game {

TB_REGISTER(LockedLevelTap)

void LockedLevelTap::reflect(eng::Reflector<LockedLevelTap>& r) {
    r.field("level", &LockedLevelTap::level);
}

void LockedLevelTap::onPointerClick(const eng::PointerEventData&) {
    // Once the level is open its own button answers.
    if (eng::Button* b = getComponent<eng::Button>(); b && b->enabled()) return;
    if (auto* screen = eng::Object::findObjectOfType<LevelSelection>())
        screen->ShowLockedNotice(level);
}

// The click handler ignores its event, so an empty one is enough.
void LockedLevelTap::onSubmit() {
    onPointerClick({});
}

}  // namespace game
