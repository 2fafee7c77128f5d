#pragma once
// Plain data the renderer consumes: cameras, the light, the environment and draw items. The
// component layer fills these each frame; nothing here knows about scene objects.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mat4.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

// A rectangle; for cameras in viewport units (0..1), for 2D drawing in pixels.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const ScreenRect&) const = default;
    bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct CameraData {
    Vec3 position{0, 0, -10};
    Quat rotation{};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, for orthographic cameras
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool allowHDR = false;
    ScreenRect viewport{0, 0, 1, 1};
    float depth = 0;             // cameras draw in increasing depth
    uint32_t cullingMask = ~0u;  // layers drawn

    Vec3 forward() const { return rotation * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation * Vec3{0, 1, 0}; }
    Mat4 viewMatrix() const { return Mat4::view(position, rotation); }
    Mat4 projectionMatrix(float aspect) const;
};

struct LightData {
    Vec3 direction = Vec3{0.3f, -0.8f, 0.5f}.normalized();  // the way the light travels
    Color color = Color::white();
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.65f;
};

struct EnvironmentData {
    Color ambient{0.42f, 0.45f, 0.5f, 1.0f};
    std::shared_ptr<Material> skybox;  // drawn by cameras that clear with Skybox
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int subMesh = 0;
    Mat4 world;
    uint32_t layer = 1;  // bit mask tested against the camera's culling mask
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // ties within a render queue, lower first
};

// Culled, sorted items of one camera, ready to draw.
struct CameraPass {
    CameraData camera;
    std::vector<DrawItem> opaque;       // render queue < 2500, grouped by shader and material
    std::vector<DrawItem> transparent;  // render queue >= 2500, far to near
    const Material* sky = nullptr;
    // Shadow map of the light for this camera (quality 1 only).
    bool shadows = false;
    Mat4 shadowMatrix;  // world to light clip space
    std::vector<DrawItem> shadowCasters;
};

struct SceneFrame {
    std::vector<CameraPass> passes;  // in drawing order
    bool hasLight = false;
    LightData light;
    EnvironmentData environment;
    int quality = 1;
    // Curved-world values as read when the frame was prepared.
    float curvatureX = 0, curvatureY = 0, curveDistance = 0;
};

}  // namespace eng
