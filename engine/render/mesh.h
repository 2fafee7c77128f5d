#pragma once
// Triangle meshes on the CPU with procedural shapes. Triangles are wound clockwise when seen
// from their front (the side their normal points to), i.e. cross(b - a, c - a) points out of
// the surface in the engine's left-handed coordinates; the GPU renderer culls the other side.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mat4.h"

namespace eng {

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

// Parameters of a terrain strip: a 2D ground outline (x, y) extruded along z.
struct TerrainStripParams {
    std::vector<Vec2> outline;  // surface points, usually from left to right
    float depth = 6.0f;         // extent along z
    float frontZ = -3.0f;       // z of the front face (the one facing a camera looking along +z)
    float bottom = -10.0f;      // y down to which the front face reaches
    float uvScale = 1.0f;       // metres per texture repeat
    bool endCaps = true;
    bool backFace = false;
};

class Mesh {
  public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;       // optional; empty means white
    std::vector<uint32_t> indices;   // triangle list
    std::vector<SubMesh> subMeshes;  // empty means one submesh of every index

    // Recomputes the bounds and marks the GPU copy stale. Call after editing the arrays.
    void apply();
    const Bounds& bounds() const { return bounds_; }
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int i) const;
    size_t triangleCount() const { return indices.size() / 3; }
    // Smooth normals from the triangles (area weighted).
    void recalculateNormals();

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    // Shapes, centred on the origin unless said otherwise.
    static std::shared_ptr<Mesh> box(Vec3 size = {1, 1, 1});
    // Axis along y.
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f,
                                          int segments = 24);
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // In the xy plane, facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> quad(float width = 1.0f, float height = 1.0f);
    // Submesh 0 is the top surface, submesh 1 the front face with caps and back.
    static std::shared_ptr<Mesh> terrainStrip(const TerrainStripParams& params);
    // A closed polygon (x, y) extruded along z from frontZ to frontZ + depth; submesh 0 the
    // front and back faces, submesh 1 the sides. Self-intersecting outlines are not supported.
    static std::shared_ptr<Mesh> prism(const std::vector<Vec2>& polygon, float depth, float frontZ);

  private:
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

// Ear-clipping triangulation of a simple polygon; indices into `polygon`, each triangle wound
// clockwise in the xy plane as seen from -z. Empty when the outline has fewer than 3 points.
std::vector<uint32_t> triangulatePolygon(const std::vector<Vec2>& polygon);

}  // namespace eng
