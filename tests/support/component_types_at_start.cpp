// Test and benchmark programs load scenes and templates without a game runtime, so every
// library's component types are registered before main, as the runtime does when it starts.
#include "app/game_systems.h"

namespace {
[[maybe_unused]] const bool registered = (registerComponentTypes(), true);
}  // namespace
