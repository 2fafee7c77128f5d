#pragma once
// 64-bit digests of everything a drawn frame depends on: the target size, every camera pass
// (camera, items with their mesh, material and texture versions and world matrices, sky,
// shadows), the light, the environment, the shader globals and the 2D overlay geometry. Two
// frames with the same signatures put the same pixels on screen, so a window whose content has
// not changed need not be drawn or presented again.
#include <cstdint>
#include <vector>

#include "engine/render/batch2d.h"
#include "engine/render/render_types.h"

namespace eng {

struct FrameSignature {
    uint64_t scene = 0;      // what the camera passes draw, with the light, sky and globals
    uint64_t cameras = 0;    // the cameras alone (a subset of the scene)
    uint64_t interface = 0;  // the target size and the 2D overlays
    constexpr bool operator==(const FrameSignature&) const = default;
};

FrameSignature frameSignature(const SceneFrame& frame, const std::vector<Batch2D>& overlays,
                              int width, int height);

}  // namespace eng
