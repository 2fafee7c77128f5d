/*
 * Decides what one camera draws and in what order. prepareCameraPass builds view volumes from the
 * culling and drawing cameras, tests each item's bounding sphere against both, and sorts the
 * survivors into opaque and transparent lists. If shadows are on, it then fits a light matrix to
 * the near part of the view and collects the casters that touch it. Curved materials are tested
 * where the bend puts them, with the same offset in both steps.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace eng {

Mat4 CameraData::projectionMatrix(float aspect) const {
    aspect = aspect > 1e-6f ? aspect : 1.0f;
    // The limits keep the near plane above zero and the far plane beyond it, so the matrix never
    // divides by an empty depth range.
    float n = std::max(1e-4f, nearClip);
    float f = std::max(n + 1e-3f, farClip);
    if (orthographic) {
        float h = orthographicSize;
        return Mat4::orthographic(-h * aspect, h * aspect, -h, h, n, f);
    }
    return Mat4::perspective(std::clamp(fieldOfView, 0.01f, 179.99f), aspect, n, f);
}

// Takes the six planes straight from the matrix. A point is inside when -w <= x <= w, and likewise
// for y and z, so row 3 plus or minus another row gives a plane whose positive side faces inward.
Frustum Frustum::fromMatrix(const Mat4& m) {
    auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) {
        return Vec4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
    };
    Frustum f;
    f.planes[0] = add(r3, r0, 1), f.planes[1] = add(r3, r0, -1);
    f.planes[2] = add(r3, r1, 1), f.planes[3] = add(r3, r1, -1);
    f.planes[4] = add(r3, r2, 1), f.planes[5] = add(r3, r2, -1);
    for (Vec4& p : f.planes) {
        // Unit normals make the plane value a true distance, which intersectsSphere compares with
        // a radius.
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 1e-12f) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
    return f;
}

bool Frustum::intersectsSphere(Vec3 c, float r) const {
    // A sphere is dropped only when it lies wholly behind one plane: with radius 2, a distance of
    // -3 drops it and -1 keeps it. Near the corners a sphere just outside may still pass, which
    // costs a draw but loses nothing visible.
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    return true;
}

Vec3 curvedWorldOffset(const CameraData& cam, Vec3 p, float cx, float cy, float dist) {
    // Points behind the camera count as distance 0 and do not bend. The offset grows with the
    // square of the distance: d = 100 and dist = 0.001 give k = 10.
    float d = std::max(0.0f, Vec3::dot(p - cam.position, cam.forward()));
    float k = d * d * dist;
    return cam.right() * (cx * k) + cam.up() * (cy * k);
}

namespace {

// World-space bounding sphere of an item.
void itemSphere(const DrawItem& item, Vec3& centre, float& radius) {
    // Reads the mesh without a test, so callers must skip items with a null mesh first.
    Bounds b = item.mesh->bounds().transformed(item.world);
    centre = b.center();
    radius = b.extents().magnitude();
}

Mat4 lightShadowMatrix(const CameraData& cam, float aspect, const LightData& light,
                       float shadowDistance, Bounds& lightBox, Mat4& lightView) {
    Vec3 dir = light.direction.normalized();
    // A zero direction stays short after normalizing and is replaced by straight down.
    if (dir.sqrMagnitude() < 0.5f) dir = {0, -1, 0};
    // The up vector must not be parallel to the light, so a nearly vertical light uses z.
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    // The light view sits at the world origin and only rotates, so its axes do not slide along
    // with the camera and the texel snapping below has a fixed grid.
    lightView = Mat4::view({0, 0, 0}, Quat::lookRotation(dir, up));

    // Corners of the camera's view slice that receives shadows.
    float n = std::max(0.01f, cam.nearClip);
    float f = std::min(cam.farClip, n + shadowDistance);
    Vec3 corners[8];
    Vec3 fw = cam.forward(), rt = cam.right(), upv = cam.up();
    for (int i = 0; i < 2; ++i) {
        float d = i == 0 ? n : f;
        float hh = cam.orthographic ? cam.orthographicSize
                                    : d * std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
        float hw = hh * aspect;
        Vec3 c = cam.position + fw * d;
        corners[i * 4 + 0] = c - rt * hw - upv * hh;
        corners[i * 4 + 1] = c + rt * hw - upv * hh;
        corners[i * 4 + 2] = c + rt * hw + upv * hh;
        corners[i * 4 + 3] = c - rt * hw + upv * hh;
    }
    Vec3 first = lightView.transformPoint(corners[0]);
    // Starts from a real corner, because a default box could pull in a point that is not part of
    // the slice.
    lightBox = {first, first};
    for (const Vec3& c : corners) lightBox.encapsulate(lightView.transformPoint(c));
    // Keep the box square and snapped to whole shadow-map texels, so shadows do not shimmer.
    constexpr float kMapSize = 1024.0f;  // the GPU renderer's shadow map size
    float size = std::max(lightBox.max.x - lightBox.min.x, lightBox.max.y - lightBox.min.y);
    float texel = size / kMapSize;
    if (texel > 0) {
        Vec3 c = lightBox.center();
        // Flooring can move the edge back by almost a texel, so the far edge gets one texel more.
        // With size 102.4 the texel is 0.1; a left edge of 3.27 becomes 3.2 and the right edge
        // 105.7, still past the needed 105.67.
        float x0 = std::floor((c.x - size * 0.5f) / texel) * texel;
        float y0 = std::floor((c.y - size * 0.5f) / texel) * texel;
        lightBox.min.x = x0, lightBox.max.x = x0 + size + texel;
        lightBox.min.y = y0, lightBox.max.y = y0 + size + texel;
    }
    // Casters between the light and the slice also throw shadows into it.
    lightBox.min.z -= 200.0f;
    Mat4 proj = Mat4::orthographic(lightBox.min.x, lightBox.max.x, lightBox.min.y, lightBox.max.y,
                                   lightBox.min.z, lightBox.max.z);
    return proj * lightView;
}

}  // namespace

CameraPass prepareCameraPass(const CameraData& drawCamera, const CameraData& cullCamera,
                             float aspect, const std::vector<DrawItem>& items,
                             const EnvironmentData& env, const PassOptions& opt) {
    CameraPass pass;
    // Fresh scratch on each call; the overload below lets a caller reuse the memory of both pass
    // and scratch.
    PassScratch scratch;
    prepareCameraPass(pass, scratch, drawCamera, cullCamera, aspect, items, env, opt);
    return pass;
}

void prepareCameraPass(CameraPass& pass, PassScratch& scratch, const CameraData& drawCamera,
                       const CameraData& cullCamera, float aspect,
                       const std::vector<DrawItem>& items, const EnvironmentData& env,
                       const PassOptions& opt) {
    pass.camera = drawCamera;
    // A bare pointer, so the environment's skybox must outlive the pass.
    pass.sky = drawCamera.clearFlags == CameraClearFlags::Skybox && env.skybox ? env.skybox.get()
                                                                               : nullptr;
    pass.opaque.clear();
    pass.transparent.clear();
    pass.shadows = false;
    pass.shadowMatrix = Mat4{};
    pass.shadowCasters.clear();

    // What the culling view leaves out is not drawn, and neither is what the drawn view cannot
    // show: a culling view widened for bent scenery keeps nothing the bend-aware test below
    // would not keep, and drawing what lies beside the view only costs vertex work.
    Frustum frustum =
        Frustum::fromMatrix(cullCamera.projectionMatrix(aspect) * cullCamera.viewMatrix());
    Frustum drawFrustum =
        Frustum::fromMatrix(drawCamera.projectionMatrix(aspect) * drawCamera.viewMatrix());
    bool bend = opt.curveDistance != 0 && (opt.curvatureX != 0 || opt.curvatureY != 0);
    float bendScale = std::sqrt(opt.curvatureX * opt.curvatureX + opt.curvatureY * opt.curvatureY) *
                      std::fabs(opt.curveDistance);

    // Sort keys are computed once per item.
    using Keyed = PassScratch::Keyed;
    std::vector<Keyed>& opaque = scratch.opaque;
    std::vector<Keyed>& transparent = scratch.transparent;
    // The entries point into items, so what an earlier call left here must go before anything is
    // read.
    opaque.clear();
    transparent.clear();
    Vec3 camPos = drawCamera.position, camFwd = drawCamera.forward();
    for (const DrawItem& item : items) {
        if (!item.mesh || !item.material || item.mesh->indices.empty()) continue;
        if (!(item.layer & drawCamera.cullingMask)) continue;
        if (item.material->shader() == ShaderKind::Sky) continue;  // skies are not meshes here
        Vec3 c;
        float r;
        itemSphere(item, c, r);
        if (bend && item.material->isCurved()) {
            // Vertices move with the bend; test the bent centre, widened by how much the bend
            // varies across the object.
            float d = std::max(0.0f, Vec3::dot(c - camPos, camFwd));
            c +=
                curvedWorldOffset(drawCamera, c, opt.curvatureX, opt.curvatureY, opt.curveDistance);
            // The bend at the far side exceeds that at the centre by (d + r)^2 - d^2 = 2dr + r^2,
            // times the scale. For d = 10 and r = 2 that is 144 - 100 = 44.
            r += bendScale * (2 * d * r + r * r);
        }
        if (!frustum.intersectsSphere(c, r) || !drawFrustum.intersectsSphere(c, r)) continue;
        float depth = Vec3::dot(c - camPos, camFwd);
        int queue = item.material->renderQueue();
        if (queue >= 2500) {
            transparent.push_back({static_cast<uint64_t>(queue), depth, &item});
        } else {
            // queue | sorting order | shader | material: state changes stay rare.
            uint64_t key = (static_cast<uint64_t>(queue & 0xFFFF) << 48) |
                           (static_cast<uint64_t>((item.sortingOrder + 32768) & 0xFFFF) << 32) |
                           (static_cast<uint64_t>(item.material->shader()) << 28) |
                           (reinterpret_cast<uintptr_t>(item.material) >> 4 & 0x0FFFFFFF);
            opaque.push_back({key, depth, &item});
        }
    }
    // Equal keys go from near to far, so nearer surfaces can hide later ones before they are
    // shaded.
    std::sort(opaque.begin(), opaque.end(), [](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.depth < b.depth;
    });
    std::sort(transparent.begin(), transparent.end(), [](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.item->sortingOrder != b.item->sortingOrder)
            return a.item->sortingOrder < b.item->sortingOrder;
        // Far to near, because blending needs what lies behind to be drawn already.
        return a.depth > b.depth;
    });
    for (const Keyed& k : opaque) pass.opaque.push_back(*k.item);
    for (const Keyed& k : transparent) pass.transparent.push_back(*k.item);

    if (opt.quality >= 1 && opt.light && opt.light->shadows) {
        Bounds box;
        Mat4 lightView;
        pass.shadowMatrix =
            lightShadowMatrix(drawCamera, aspect, *opt.light, opt.shadowDistance, box, lightView);
        pass.shadows = true;
        // Goes through all items again and not pass.opaque, since a caster outside the view can
        // still throw its shadow into it.
        for (const DrawItem& item : items) {
            if (!item.castShadows || !item.mesh || !item.material || item.mesh->indices.empty())
                continue;
            if (item.material->renderQueue() >= 2500 || item.material->shader() == ShaderKind::Sky)
                continue;
            Vec3 c;
            float r;
            itemSphere(item, c, r);
            if (bend && item.material->isCurved()) {
                float d = std::max(0.0f, Vec3::dot(c - camPos, camFwd));
                c += curvedWorldOffset(drawCamera, c, opt.curvatureX, opt.curvatureY,
                                       opt.curveDistance);
                r += bendScale * (2 * d * r + r * r);
            }
            // The light view has no scale, so the world radius holds here too. The sphere is
            // tested as a cube of half side r, which may keep a caster too many but drops none
            // that reaches the box.
            Vec3 lc = lightView.transformPoint(c);
            if (lc.x + r < box.min.x || lc.x - r > box.max.x || lc.y + r < box.min.y ||
                lc.y - r > box.max.y || lc.z + r < box.min.z || lc.z - r > box.max.z)
                continue;
            pass.shadowCasters.push_back(item);
        }
    }
}

}  // namespace eng
