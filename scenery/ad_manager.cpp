#include "scenery/ad_manager.h"

namespace game {

TB_REGISTER(AdManager)

}  // namespace game
