/*
 * Calls Animator::staticType() explicitly, so the type is set up on request.
 */
#include "engine/animation/component_types.h"

#include "engine/animation/animator.h"

namespace eng {

void registerAnimationComponentTypes() {
    Animator::staticType();
}

}  // namespace eng
