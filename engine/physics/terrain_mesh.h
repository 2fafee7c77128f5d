#pragma once
// Course ground from a side profile: a 2D outline in the x-y plane swept along z.
#include <memory>
#include <vector>

#include "engine/physics/physics_types.h"

namespace eng::physics {

// The surface swept by the outline's segments from z = -depth/2 to z = +depth/2, two triangles
// per segment, facing up for an outline that runs towards +x (the left side of each segment's
// direction). A closed outline also joins the last point to the first. Points closer than a
// millimetre to the previous one are skipped.
std::shared_ptr<TriangleMesh> extrudeOutline(const std::vector<Vec2>& outline, float depth,
                                             bool closed = false);

}  // namespace eng::physics
