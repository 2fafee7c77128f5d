#pragma once
// The CPU half of drawing: frustum culling, sorting and shadow set-up for one camera. It runs
// the same with or without a graphics context, so its cost can be measured on its own.
#include <vector>

#include "engine/render/render_types.h"

namespace eng {

struct Frustum {
    Vec4 planes[6];  // inside when dot(plane.xyz, p) + plane.w >= 0
    static Frustum fromMatrix(const Mat4& viewProj);
    bool intersectsSphere(Vec3 centre, float radius) const;
};

// Curved-world bend of a world point as seen by `camera`: the offset grows with the squared
// distance d along the camera's view (points behind it are not bent):
//   offset = (right * curvatureX + up * curvatureY) * d * d * distanceScale.
// Matches the vertex stage of the "Scenery" shaders.
Vec3 curvedWorldOffset(const CameraData& camera, Vec3 worldPoint, float curvatureX,
                       float curvatureY, float distanceScale);

struct PassOptions {
    int quality = 1;
    const LightData* light = nullptr;  // shadows need a light with shadows on
    float shadowDistance = 40.0f;      // shadows are drawn up to this far from the camera
    float curvatureX = 0, curvatureY = 0, curveDistance = 0;
};

// `drawCamera` sets the view the pass is drawn with; `cullCamera` the view used to decide what
// is visible (usually the same camera; a wider field of view keeps bent scenery in view).
CameraPass prepareCameraPass(const CameraData& drawCamera, const CameraData& cullCamera,
                             float aspect, const std::vector<DrawItem>& items,
                             const EnvironmentData& environment, const PassOptions& options);

// The same into `pass`, reusing its lists and `scratch` from frame to frame, so a steady scene
// allocates nothing.
struct PassScratch {
    struct Keyed {
        uint64_t key;
        float depth;
        const DrawItem* item;
    };
    std::vector<Keyed> opaque, transparent;
};
void prepareCameraPass(CameraPass& pass, PassScratch& scratch, const CameraData& drawCamera,
                       const CameraData& cullCamera, float aspect,
                       const std::vector<DrawItem>& items, const EnvironmentData& environment,
                       const PassOptions& options);

}  // namespace eng
