#include "engine/render/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/frame_signature.h"
#include "engine/render/mesh.h"

namespace eng {

void PixelRect::add(const PixelRect& r) {
    if (r.empty()) return;
    if (empty()) {
        *this = r;
        return;
    }
    x0 = std::min(x0, r.x0), y0 = std::min(y0, r.y0);
    x1 = std::max(x1, r.x1), y1 = std::max(y1, r.y1);
}

namespace {

// The viewport in pixels, as the renderer sets it.
PixelRect viewportPixels(const CameraPass& pass, int w, int h) {
    const ScreenRect& vr = pass.camera.viewport;
    PixelRect r;
    r.x0 = static_cast<int>(std::floor(std::clamp(vr.x, 0.f, 1.f) * w));
    r.y0 = static_cast<int>(std::floor(std::clamp(vr.y, 0.f, 1.f) * h));
    r.x1 = static_cast<int>(std::floor(std::clamp(vr.x + vr.width, 0.f, 1.f) * w));
    r.y1 = static_cast<int>(std::floor(std::clamp(vr.y + vr.height, 0.f, 1.f) * h));
    return r;
}

}  // namespace

PixelRect itemScreenRect(const DrawItem& item, const CameraPass& pass, int width, int height,
                         const SceneFrame& frame) {
    const PixelRect view = viewportPixels(pass, width, height);
    if (view.empty() || !item.mesh) return view;
    const CameraData& cam = pass.camera;
    const float aspect = float(view.x1 - view.x0) / float(view.y1 - view.y0);
    const Mat4 viewProj = cam.projectionMatrix(aspect) * cam.viewMatrix();

    const Bounds& b = item.mesh->bounds();
    Vec3 points[17];
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        points[n++] = item.world.transformPoint(local);
    }
    // The bend moves each point along one direction by an amount that grows with its distance
    // along the view, which is largest at a corner: the box swept by the largest offset holds
    // every bent point.
    if (frame.curveDistance != 0 && (frame.curvatureX != 0 || frame.curvatureY != 0)) {
        Vec3 largest{0, 0, 0};
        float largestDepth = -1;
        for (int i = 0; i < 8; ++i) {
            float d = Vec3::dot(points[i] - cam.position, cam.forward());
            if (d > largestDepth) {
                largestDepth = d;
                largest = curvedWorldOffset(cam, points[i], frame.curvatureX, frame.curvatureY,
                                            frame.curveDistance);
            }
        }
        for (int i = 0; i < 8; ++i) points[n++] = points[i] + largest;
    }

    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < n; ++i) {
        const Vec3& p = points[i];
        const Mat4& m = viewProj;
        float cx = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
        float cy = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
        float cw = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
        // Behind the camera (or on its plane) the projection folds over: take the viewport.
        if (!(cw > 1e-6f)) return view;
        float sx = view.x0 + (cx / cw * 0.5f + 0.5f) * float(view.x1 - view.x0);
        float sy = view.y0 + (cy / cw * 0.5f + 0.5f) * float(view.y1 - view.y0);
        if (!std::isfinite(sx) || !std::isfinite(sy)) return view;
        minX = std::min(minX, sx), maxX = std::max(maxX, sx);
        minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
    // Whole pixels touched, one more on each side for rounding; never outside the viewport
    // (the viewport clips what the pass draws).
    auto clampTo = [](float v, int lo, int hi) {
        return static_cast<int>(std::clamp(v, float(lo), float(hi)));
    };
    PixelRect r;
    r.x0 = clampTo(std::floor(minX) - 1, view.x0, view.x1);
    r.y0 = clampTo(std::floor(minY) - 1, view.y0, view.y1);
    r.x1 = clampTo(std::ceil(maxX) + 1, view.x0, view.x1);
    r.y1 = clampTo(std::ceil(maxY) + 1, view.y0, view.y1);
    return r;
}

void FrameDamage::remember(const SceneFrame& frame, int width, int height) {
    remembered_ = true;
    width_ = width, height_ = height;
    passes_.resize(frame.passes.size());
    for (size_t i = 0; i < frame.passes.size(); ++i) {
        const CameraPass& p = frame.passes[i];
        Pass& out = passes_[i];
        auto fill = [&](std::vector<Entry>& list, const std::vector<DrawItem>& items) {
            list.clear();
            for (const DrawItem& d : items)
                list.push_back({drawItemKey(d), itemScreenRect(d, p, width, height, frame)});
        };
        fill(out.opaque, p.opaque);
        fill(out.transparent, p.transparent);
        out.shadowCasters.clear();
        if (p.shadows)
            for (const DrawItem& d : p.shadowCasters) out.shadowCasters.push_back(drawItemKey(d));
    }
}

namespace {

// Adds the boxes of the items in one list that differ between the two frames; false when the
// items both frames draw alike are drawn in another order (their overlaps would differ).
bool addChanges(const std::vector<FrameDamage::Entry>& before, const std::vector<DrawItem>& now,
                const CameraPass& pass, int w, int h, const SceneFrame& frame,
                std::vector<PixelRect>& region) {
    std::unordered_map<uint64_t, int> left;
    for (const auto& e : before) ++left[e.key];
    std::vector<uint64_t> keys(now.size());
    std::vector<uint64_t> keptNow;
    std::unordered_map<uint64_t, int> kept;
    for (size_t i = 0; i < now.size(); ++i) {
        keys[i] = drawItemKey(now[i]);
        auto it = left.find(keys[i]);
        if (it != left.end() && it->second > 0) {
            --it->second;
            ++kept[keys[i]];
            keptNow.push_back(keys[i]);
        } else {
            region.push_back(itemScreenRect(now[i], pass, w, h, frame));
        }
    }
    size_t next = 0;
    for (const auto& e : before) {
        auto it = kept.find(e.key);
        if (it != kept.end() && it->second > 0) {
            --it->second;
            if (next >= keptNow.size() || keptNow[next] != e.key) return false;
            ++next;
        } else {
            region.push_back(e.rect);
        }
    }
    return true;
}

bool overlapOrTouch(const PixelRect& a, const PixelRect& b) {
    // Boxes this close are cheaper drawn as one.
    constexpr int kNear = 16;
    return a.x0 <= b.x1 + kNear && b.x0 <= a.x1 + kNear && a.y0 <= b.y1 + kNear &&
           b.y0 <= a.y1 + kNear;
}

// Merges boxes that overlap or nearly touch, then the pairs that cost the least extra area
// until at most `most` are left: the boxes that remain do not overlap.
void mergeBoxes(std::vector<PixelRect>& boxes, size_t most) {
    boxes.erase(
        std::remove_if(boxes.begin(), boxes.end(), [](const PixelRect& r) { return r.empty(); }),
        boxes.end());
    // Many changes: one box around them all.
    constexpr size_t kManyBoxes = 64;
    if (boxes.size() > kManyBoxes) {
        PixelRect all;
        for (const PixelRect& r : boxes) all.add(r);
        boxes.assign(1, all);
        return;
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (overlapOrTouch(boxes[i], boxes[j])) {
                    boxes[i].add(boxes[j]);
                    boxes.erase(boxes.begin() + long(j));
                    merged = true;
                    break;
                }
    }
    while (boxes.size() > most) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                PixelRect u = boxes[i];
                u.add(boxes[j]);
                long extra = u.area() - boxes[i].area() - boxes[j].area();
                if (best < 0 || extra < best) best = extra, bi = i, bj = j;
            }
        boxes[bi].add(boxes[bj]);
        boxes.erase(boxes.begin() + long(bj));
        // A merged box may now overlap another.
        mergeBoxes(boxes, most);
    }
}

}  // namespace

std::optional<std::vector<PixelRect>> FrameDamage::changedRegion(const SceneFrame& frame, int width,
                                                                 int height) const {
    if (!remembered_ || width != width_ || height != height_ ||
        frame.passes.size() != passes_.size())
        return std::nullopt;
    std::vector<PixelRect> region;
    for (size_t i = 0; i < frame.passes.size(); ++i) {
        const CameraPass& p = frame.passes[i];
        const Pass& before = passes_[i];
        // A moved caster moves its shadow, wherever that falls.
        if (p.shadows) {
            if (p.shadowCasters.size() != before.shadowCasters.size()) return std::nullopt;
            for (size_t k = 0; k < p.shadowCasters.size(); ++k)
                if (drawItemKey(p.shadowCasters[k]) != before.shadowCasters[k]) return std::nullopt;
        }
        if (!addChanges(before.opaque, p.opaque, p, width, height, frame, region) ||
            !addChanges(before.transparent, p.transparent, p, width, height, frame, region))
            return std::nullopt;
    }
    mergeBoxes(region, kMaxBoxes);
    return region;
}

}  // namespace eng
