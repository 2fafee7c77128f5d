/*
 * Turns a 2D outline into a surface: near-duplicate points are dropped, the rest become pairs of
 * back and front vertices, and neighbouring pairs are joined by two triangles.
 */
#include "engine/physics/terrain_mesh.h"

namespace eng::physics {

std::shared_ptr<TriangleMesh> extrudeOutline(const std::vector<Vec2>& outline, float depth,
                                             bool closed) {
    auto mesh = std::make_shared<TriangleMesh>();
    std::vector<Vec2> pts;
    for (Vec2 p : outline)
        if (pts.empty() || (p - pts.back()).sqrMagnitude() > 1e-6f) pts.push_back(p);
    // A repeated first point would make the closing segment almost zero length.
    if (closed && pts.size() > 2 && (pts.front() - pts.back()).sqrMagnitude() <= 1e-6f)
        pts.pop_back();
    if (pts.size() < 2) return mesh;
    float half = std::fabs(depth) * 0.5f;
    for (Vec2 p : pts) {
        mesh->vertices.push_back({p.x, p.y, -half});
        mesh->vertices.push_back({p.x, p.y, half});
    }
    int n = int(pts.size());
    // Four points give 4 segments closed and 3 open; two points stay open, since closing would
    // retrace the same segment.
    int segments = closed && n > 2 ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        int a = 2 * i, b = 2 * ((i + 1) % n);
        // (a back, a front, b back) and (a front, b front, b back): normal (-dy, dx, 0).
        mesh->indices.insert(mesh->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
    return mesh;
}

}  // namespace eng::physics
