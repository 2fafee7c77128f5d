#include "framework/component_types.h"

#include "framework/oru.h"
#include "framework/oru_resolution_manager.h"
#include "framework/oru_timer.h"

namespace game {

void registerFrameworkComponentTypes() {
    Oru::staticType();
    OruResolutionManager::staticType();
    OruTimer::staticType();
}

}  // namespace game
