#include "scenery/show_rect_position.h"

namespace game {

TB_REGISTER(showRectPosition)

}  // namespace game
