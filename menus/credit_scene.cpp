/*
 * Registers the credits panel and reflects its one field, MainMenuObject.
 */
#include "menus/credit_scene.h"

namespace game {

TB_REGISTER(CreditScene)

void CreditScene::reflect(eng::Reflector<CreditScene>& r) {
    r.field("MainMenuObject", &CreditScene::MainMenuObject);
}

}  // namespace game
