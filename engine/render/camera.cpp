/*
 * Keeps a list of enabled cameras and turns a camera's settings and transform into the CameraData
 * that drawing uses. Enabling adds a camera to the list with a rising number, which settles who is
 * main and breaks ties in draw order. Both screen conversions go through data and aspect, so they
 * follow the same portrait fit and viewport as the drawn picture.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/platform/screen.h"

namespace eng {

TB_REGISTER(Camera)

namespace {
std::vector<Camera*>& registry() {
    // Built on first use, so it exists whichever static initialiser asks for it first.
    static std::vector<Camera*> cams;
    return cams;
}
unsigned long long g_order = 0;
}  // namespace

Camera::Camera() = default;

Camera::~Camera() {
    auto& r = registry();
    // Leaves no dangling pointer if the camera is destroyed while still listed; when it is not,
    // nothing is erased.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView_)
        .field("nearClipPlane", &Camera::nearClipPlane_)
        .field("farClipPlane", &Camera::farClipPlane_)
        .field("allowHDR", &Camera::allowHDR_)
        .field("backgroundColor", &Camera::backgroundColor_)
        .field("clearFlags", &Camera::clearFlags_)
        .field("depth", &Camera::depth_)
        .field("orthographic", &Camera::orthographic_)
        .field("orthographicSize", &Camera::orthographicSize_)
        .field("cullingMask", &Camera::cullingMask_)
        .field("portraitFit", &Camera::portraitFit_);
}

void Camera::onEnable() {
    // Each enabling takes a new number, so a camera switched off and on again falls behind the
    // others in main and among equal depths.
    order_ = ++g_order;
    registry().push_back(this);
}

void Camera::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : registry())
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera"))
            if (!best || c->order_ < best->order_) best = c;
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        return a->order_ < b->order_;
    });
    return out;
}

float Camera::aspect() const {
    float w = std::max(1, Screen::width()) * rect_.width;
    float h = std::max(1, Screen::height()) * rect_.height;
    return h > 0 ? w / h : 1.0f;
}

CameraData Camera::data() const {
    CameraData d;
    const Transform& t = transform();
    d.position = t.position();
    d.rotation = t.rotation();
    d.fieldOfView = fieldOfView_;
    d.nearClip = nearClipPlane_;
    d.farClip = farClipPlane_;
    d.orthographic = orthographic_;
    d.orthographicSize = orthographicSize_;
    // With a 60 degree angle and an aspect of 0.5, halfWidth is 0.577, doubled to 1.155 by the
    // division, and the vertical angle becomes about 98.2 degrees. An orthographic size of 5
    // becomes 10.
    if (float a = aspect(); portraitFit_ && a < 1.0f) {
        // The given angle spans the width: the vertical one is wider by the aspect.
        float halfWidth = std::tan(std::clamp(fieldOfView_, 0.01f, 179.0f) * kDeg2Rad * 0.5f);
        d.fieldOfView = std::min(179.0f, 2.0f * std::atan(halfWidth / a) * kRad2Deg);
        d.orthographicSize = orthographicSize_ / a;
    }
    d.allowHDR = allowHDR_;
    d.backgroundColor = backgroundColor_;
    switch (clearFlags_) {
        case CameraClear::SolidColor:
            d.clearFlags = CameraClearFlags::SolidColor;
            break;
        case CameraClear::Depth:
            d.clearFlags = CameraClearFlags::Depth;
            break;
        case CameraClear::Nothing:
            d.clearFlags = CameraClearFlags::Nothing;
            break;
        // A value outside the enum, as a scene field might hold, also falls back to the sky.
        default:
            d.clearFlags = CameraClearFlags::Skybox;
            break;
    }
    d.viewport = rect_;
    d.depth = depth_;
    d.cullingMask = static_cast<uint32_t>(cullingMask_);
    return d;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    CameraData d = data();
    Mat4 vp = d.projectionMatrix(aspect()) * d.viewMatrix();
    Vec3 ndc = vp.transformPoint(world);
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Distance along the view direction, not the projected z; it is negative for a point behind
    // the camera.
    float depth = Vec3::dot(world - d.position, d.forward());
    return {(rect_.x + (ndc.x * 0.5f + 0.5f) * rect_.width) * w,
            (rect_.y + (ndc.y * 0.5f + 0.5f) * rect_.height) * h, depth};
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    CameraData d = data();
    float w = std::max(1.0f, static_cast<float>(Screen::width()));
    float h = std::max(1.0f, static_cast<float>(Screen::height()));
    float nx = ((s.x / w - rect_.x) / std::max(1e-6f, rect_.width)) * 2 - 1;
    float ny = ((s.y / h - rect_.y) / std::max(1e-6f, rect_.height)) * 2 - 1;
    Mat4 inv = (d.projectionMatrix(aspect()) * d.viewMatrix()).inverse();
    Vec3 nearP = inv.transformPoint({nx, ny, -1}), farP = inv.transformPoint({nx, ny, 1});
    Vec3 dir = (farP - nearP).normalized();
    // Distance s.z measured along the view direction, as the depth of worldToScreenPoint.
    float along = Vec3::dot(dir, d.forward());
    // Orthographic rays run parallel to the view, and nearP already lies nearClip in front of the
    // camera, so only the rest of s.z is added.
    if (d.orthographic || along < 1e-6f) return nearP + d.forward() * (s.z - d.nearClip);
    Vec3 origin = d.orthographic ? nearP : d.position;
    // A slanted ray must run further to reach the same depth: with along = 0.8 and s.z = 8 it goes
    // 10 units.
    return origin + dir * (s.z / along);
}

}  // namespace eng
