#include "framework/menus.h"

namespace game {

TB_REGISTER(Menus)

}  // namespace game
