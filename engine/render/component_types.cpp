/*
 * Calls staticType on the camera, light, environment, mesh filter and mesh renderer classes from a
 * single function.
 */
#include "engine/render/component_types.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"

namespace eng {

void registerRenderComponentTypes() {
    Camera::staticType();
    Light::staticType();
    RenderEnvironment::staticType();
    MeshFilter::staticType();
    MeshRenderer::staticType();
}

}  // namespace eng
