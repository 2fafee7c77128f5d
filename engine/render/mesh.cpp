/*
 * Holds triangle meshes on the CPU and generates stock shapes. A generator appends vertices and
 * triangles through a Builder and ends with apply(), which refreshes the bounds and raises the
 * version. Code that edits the public arrays by hand must call apply() as well, or the bounds stay
 * stale. Each mesh takes a GpuResources id when constructed and reports it when destroyed.
 * triangulatePolygon supplies the flat faces of prisms.
 */
#include "engine/render/mesh.h"

#include <cmath>

#include "engine/render/gpu_resources.h"

namespace eng {

namespace {

// Builds meshes; every triangle is turned to face `outward`, so the generators need not care
// about vertex order.
struct Builder {
    Mesh& m;
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    // Only the sign of the dot product counts, so outward need not have unit length. For (0,0,0),
    // (1,0,0), (0,1,0) the cross product is (0,0,1); with outward (0,0,-1) the dot is -1, so b and
    // c swap.
    void tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
        Vec3 n = Vec3::cross(pb - pa, pc - pa);
        if (Vec3::dot(n, outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Quad a-b-c-d around its edge, either order.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
        // Both triangles share the diagonal a-c, so the corners must go round the edge, not
        // zigzag.
        tri(a, b, c, outward);
        tri(a, c, d, outward);
    }
    // The count stays 0 until endSubMesh, which closes the latest range, so begin and end must
    // pair up without nesting.
    void beginSubMesh() { m.subMeshes.push_back({static_cast<uint32_t>(m.indices.size()), 0}); }
    void endSubMesh() {
        m.subMeshes.back().indexCount =
            static_cast<uint32_t>(m.indices.size()) - m.subMeshes.back().indexStart;
    }
};

float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

Mesh::Mesh() : id_(GpuResources::newId()) {}

// The copy needs its own id: a shared one would be reported as released when the first of the two
// dies.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colors(o.colors),
      indices(o.indices),
      subMeshes(o.subMeshes),
      bounds_(o.bounds_),
      id_(GpuResources::newId()) {}

Mesh::~Mesh() {
    GpuResources::released(GpuResourceKind::Mesh, id_);
}

void Mesh::apply() {
    if (positions.empty()) {
        bounds_ = {};
    } else {
        bounds_ = {positions[0], positions[0]};
        for (const Vec3& p : positions) bounds_.encapsulate(p);
    }
    ++version_;
}

SubMesh Mesh::subMesh(int i) const {
    // Without explicit ranges the whole index list is returned, whatever i is.
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {};
    return subMeshes[i];
}

// The cross products are summed unnormalised; their length is twice the triangle's area, so large
// triangles weigh more. Vertices shared by triangles come out smooth, duplicated ones keep hard
// edges.
void Mesh::recalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        Vec3 n = Vec3::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n, normals[b] += n, normals[c] += n;
    }
    for (Vec3& n : normals) n = n.normalized();
}

// Each face has four vertices of its own so that normals stay flat: 24 vertices and 36 indices.
std::shared_ptr<Mesh> Mesh::box(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    Builder b{*mesh};
    Vec3 h = size * 0.5f;
    const Vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : dirs) {
        // Right and up as seen by a viewer in front of the face, so UVs read upright.
        Vec3 up = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        Vec3 right = Vec3::cross(up, -n);
        // Scaling the unit directions by h gives half-size offsets. For size (2, 4, 6) the +x face
        // has c = (1, 0, 0), r = (0, 0, 3) and u = (0, 2, 0).
        Vec3 c = Vec3::scale(n, h);
        Vec3 r = Vec3::scale(right, h), u = Vec3::scale(up, h);
        uint32_t bl = b.vertex(c - r - u, n, {0, 0});
        uint32_t tl = b.vertex(c - r + u, n, {0, 1});
        uint32_t tr = b.vertex(c + r + u, n, {1, 1});
        uint32_t br = b.vertex(c + r - u, n, {1, 0});
        b.quad(bl, tl, tr, br, n);
    }
    mesh->apply();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cylinder";
    Builder b{*mesh};
    float hy = height * 0.5f;
    // Side: a seam column is duplicated so the u coordinate can wrap.
    uint32_t first = static_cast<uint32_t>(mesh->positions.size());
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / segments;
        float a = t * 2 * kPi;
        Vec3 n{std::cos(a), 0, std::sin(a)};
        b.vertex({n.x * radius, -hy, n.z * radius}, n, {t, 0});
        b.vertex({n.x * radius, hy, n.z * radius}, n, {t, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column holds bottom then top: with first = 0, segment 1 uses a0 = 2, a1 = 3, b0 =
        // 4, b1 = 5.
        uint32_t a0 = first + i * 2, a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
        float a = (i + 0.5f) / segments * 2 * kPi;
        b.quad(a0, a1, b1, b0, {std::cos(a), 0, std::sin(a)});
    }
    // Caps.
    for (int s = -1; s <= 1; s += 2) {
        Vec3 n{0, static_cast<float>(s), 0};
        uint32_t centre = b.vertex({0, hy * s, 0}, n, {0.5f, 0.5f});
        uint32_t ring = static_cast<uint32_t>(mesh->positions.size());
        for (int i = 0; i < segments; ++i) {
            float a = static_cast<float>(i) / segments * 2 * kPi;
            float cx = std::cos(a), sz = std::sin(a);
            b.vertex({cx * radius, hy * s, sz * radius}, n, {0.5f + cx * 0.5f, 0.5f + sz * 0.5f});
        }
        // The modulo joins the last rim point to the first; no seam copy is needed, because cap
        // UVs follow the position.
        for (int i = 0; i < segments; ++i) b.tri(centre, ring + i, ring + (i + 1) % segments, n);
    }
    mesh->apply();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // With a single ring both tests in the triangle loop below would fail and the sphere would be
    // empty.
    rings = std::max(2, rings);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    Builder b{*mesh};
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float phi = v * kPi;  // 0 at the bottom pole
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float theta = u * 2 * kPi;
            Vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi),
                   std::sin(phi) * std::sin(theta)};
            b.vertex(n * radius, n, {u, v});
        }
    }
    uint32_t row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = r * row + s, c = a + row;
            // The sphere is centred on the origin, so the middle of the cell's diagonal also
            // points outward.
            Vec3 mid = (mesh->positions[a] + mesh->positions[c + 1]) * 0.5f;
            // At the bottom pole a and a + 1 coincide, at the top pole c and c + 1 do, so one
            // triangle per cell is dropped there. 8 segments and 4 rings give 2 * 8 * 3 = 48
            // triangles.
            if (r != 0) b.tri(a, c, a + 1, mid);
            if (r != rings - 1) b.tri(a + 1, c, c + 1, mid);
        }
    }
    mesh->apply();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    Builder b{*mesh};
    Vec3 n{0, 0, -1};
    float hx = width * 0.5f, hy = height * 0.5f;
    uint32_t bl = b.vertex({-hx, -hy, 0}, n, {0, 0});
    uint32_t tl = b.vertex({-hx, hy, 0}, n, {0, 1});
    uint32_t tr = b.vertex({hx, hy, 0}, n, {1, 1});
    uint32_t br = b.vertex({hx, -hy, 0}, n, {1, 0});
    b.quad(bl, tl, tr, br, n);
    mesh->apply();
    return mesh;
}

// Sweeps the outline along z. Submesh 0 is the upper surface, submesh 1 the front face down to
// p.bottom plus the optional back and ends. Fewer than two distinct points give an empty mesh with
// no submeshes.
std::shared_ptr<Mesh> Mesh::terrainStrip(const TerrainStripParams& p) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "TerrainStrip";
    std::vector<Vec2> pts;
    // Drops repeated points, whose zero-length segments have no direction to take a normal from.
    for (const Vec2& q : p.outline)
        if (pts.empty() || Vec2::distance(pts.back(), q) > 1e-6f) pts.push_back(q);
    if (pts.size() < 2) {
        mesh->apply();
        return mesh;
    }
    // The surface is read from left to right so that its outside is up.
    if (pts.back().x < pts.front().x) std::reverse(pts.begin(), pts.end());
    // uvScale is the length one texture repeat covers: 4 gives uvs = 0.25, so 8 units of surface
    // span u from 0 to 2.
    const float uvs = p.uvScale > 1e-6f ? 1.0f / p.uvScale : 1.0f;
    const float z0 = p.frontZ, z1 = p.frontZ + std::max(0.0f, p.depth);
    const size_t n = pts.size();

    std::vector<Vec2> pointNormals(n);
    // Each segment adds its left-hand normal to both ends, so inner points blend their two
    // neighbours: flat (0, 1) and 45 degrees uphill (-0.707, 0.707) sum to (-0.707, 1.707).
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 d = (pts[i + 1] - pts[i]).normalized();
        Vec2 sn{-d.y, d.x};
        pointNormals[i] += sn;
        pointNormals[i + 1] += sn;
    }
    Builder b{*mesh};
    b.beginSubMesh();
    float along = 0;
    uint32_t top0 = static_cast<uint32_t>(mesh->positions.size());
    for (size_t i = 0; i < n; ++i) {
        // Measured along the slope, not in x, so steep parts do not stretch the texture.
        if (i > 0) along += Vec2::distance(pts[i], pts[i - 1]);
        Vec2 pn = pointNormals[i].normalized();
        Vec3 nn{pn.x, pn.y, 0};
        b.vertex({pts[i].x, pts[i].y, z0}, nn, {along * uvs, z0 * uvs});
        b.vertex({pts[i].x, pts[i].y, z1}, nn, {along * uvs, z1 * uvs});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        uint32_t a = top0 + static_cast<uint32_t>(i) * 2;
        Vec2 d = pts[i + 1] - pts[i];
        b.quad(a, a + 1, a + 3, a + 2, {-d.y, d.x, 0});
    }
    b.endSubMesh();

    b.beginSubMesh();
    // Drops a column from each outline point to p.bottom. It has its own vertices because the
    // surface's normals differ.
    auto face = [&](float z, Vec3 normal) {
        uint32_t base = static_cast<uint32_t>(mesh->positions.size());
        for (size_t i = 0; i < n; ++i) {
            b.vertex({pts[i].x, pts[i].y, z}, normal, {pts[i].x * uvs, pts[i].y * uvs});
            b.vertex({pts[i].x, p.bottom, z}, normal, {pts[i].x * uvs, p.bottom * uvs});
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            uint32_t a = base + static_cast<uint32_t>(i) * 2;
            b.quad(a, a + 2, a + 3, a + 1, normal);
        }
    };
    face(z0, {0, 0, -1});
    if (p.backFace) face(z1, {0, 0, 1});
    if (p.endCaps && p.depth > 0) {
        for (int e = 0; e < 2; ++e) {
            Vec2 q = e == 0 ? pts.front() : pts.back();
            Vec3 normal{e == 0 ? -1.0f : 1.0f, 0, 0};
            uint32_t a = b.vertex({q.x, q.y, z0}, normal, {z0 * uvs, q.y * uvs});
            uint32_t c = b.vertex({q.x, q.y, z1}, normal, {z1 * uvs, q.y * uvs});
            uint32_t d = b.vertex({q.x, p.bottom, z1}, normal, {z1 * uvs, p.bottom * uvs});
            uint32_t f = b.vertex({q.x, p.bottom, z0}, normal, {z0 * uvs, p.bottom * uvs});
            b.quad(a, c, d, f, normal);
        }
    }
    b.endSubMesh();
    mesh->apply();
    return mesh;
}

// Ear clipping: cuts off a convex corner whose triangle holds no other ring point, until three
// corners remain. Either winding is accepted. Unless it stops early, n points give n - 2 triangles
// as indices into poly; fewer than three points give none.
std::vector<uint32_t> triangulatePolygon(const std::vector<Vec2>& poly) {
    std::vector<uint32_t> out;
    const size_t n = poly.size();
    if (n < 3) return out;
    double area2 = 0;
    for (size_t i = 0; i < n; ++i) area2 += cross2(poly[i], poly[(i + 1) % n]);
    // Work on a counter-clockwise ring (positive area in x right / y up).
    std::vector<uint32_t> ring(n);
    // The ring holds indices into poly, so a reversed ring still yields the caller's numbering:
    // four clockwise points start as 3, 2, 1, 0.
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<uint32_t>(area2 >= 0 ? i : n - 1 - i);
    // Points on an edge count as inside, so a corner touching the ear blocks it.
    auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
    };
    size_t guard = 0;
    while (ring.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            uint32_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                     ic = ring[(i + 1) % ring.size()];
            Vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            if (cross2(b - a, c - b) <= 1e-12f) continue;  // reflex or degenerate corner
            bool empty = true;
            for (uint32_t j : ring) {
                if (j == ia || j == ib || j == ic) continue;
                if (inside(poly[j], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            // The ring is counter-clockwise in xy; a viewer at -z sees x right and y up, so
            // a, c, b is clockwise for that viewer.
            out.insert(out.end(), {ia, ic, ib});
            // Positions in the ring shift after this, so the scan starts over.
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate outline: stop rather than loop
    }
    if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[2], ring[1]});
    return out;
}

// Submesh 0 holds the two flat faces, submesh 1 the walls. The fixed normals, -z at frontZ and +z
// at the far end, fit a positive depth.
std::shared_ptr<Mesh> Mesh::prism(const std::vector<Vec2>& polygon, float depth, float frontZ) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Prism";
    std::vector<uint32_t> tris = triangulatePolygon(polygon);
    if (tris.empty()) {
        mesh->apply();
        return mesh;
    }
    Builder b{*mesh};
    const float z0 = frontZ, z1 = frontZ + depth;
    const uint32_t n = static_cast<uint32_t>(polygon.size());
    b.beginSubMesh();
    for (const Vec2& q : polygon) b.vertex({q.x, q.y, z0}, {0, 0, -1}, {q.x, q.y});
    for (const Vec2& q : polygon) b.vertex({q.x, q.y, z1}, {0, 0, 1}, {q.x, q.y});
    // Back vertices follow the front ones in the same order, so adding n reuses the triangulation:
    // with n = 4, triangle 0, 2, 1 becomes 4, 6, 5, and tri turns it round.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        b.tri(tris[i], tris[i + 1], tris[i + 2], {0, 0, -1});
        b.tri(n + tris[i], n + tris[i + 1], n + tris[i + 2], {0, 0, 1});
    }
    b.endSubMesh();
    b.beginSubMesh();
    double area2 = 0;
    // The polygon keeps the caller's winding here, so the sign of its area is needed to find the
    // outside.
    for (uint32_t i = 0; i < n; ++i) area2 += cross2(polygon[i], polygon[(i + 1) % n]);
    float along = 0;
    for (uint32_t i = 0; i < n; ++i) {
        Vec2 a = polygon[i], c = polygon[(i + 1) % n];
        // On a counter-clockwise square the bottom edge has d = (1, 0), so o = (0, -1), pointing
        // down and out.
        Vec2 d = (c - a).normalized();
        // Outside is to the right of a counter-clockwise ring.
        Vec2 o = area2 >= 0 ? Vec2{d.y, -d.x} : Vec2{-d.y, d.x};
        Vec3 nn{o.x, o.y, 0};
        float len = Vec2::distance(a, c);
        // Four vertices per wall keep the edges sharp, while u runs on round the perimeter.
        uint32_t v0 = b.vertex({a.x, a.y, z0}, nn, {along, z0});
        uint32_t v1 = b.vertex({a.x, a.y, z1}, nn, {along, z1});
        uint32_t v2 = b.vertex({c.x, c.y, z1}, nn, {along + len, z1});
        uint32_t v3 = b.vertex({c.x, c.y, z0}, nn, {along + len, z0});
        b.quad(v0, v1, v2, v3, nn);
        along += len;
    }
    b.endSubMesh();
    mesh->apply();
    return mesh;
}

}  // namespace eng
