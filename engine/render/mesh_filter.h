#pragma once
// MeshFilter holds the mesh an object draws: a procedural shape made from its scene fields, or
// a mesh set from code. MeshRenderer draws it with its materials (one per submesh; the last
// one serves the rest).
//
// MeshFilter fields: "shape" ("Box", "Cylinder", "Sphere", "Quad", "TerrainStrip", "Prism" or
// "None"), "size" (box size; cylinder and sphere: x is the diameter, cylinder y the height;
// quad: x by y), "segments", "outline" (list of [x, y]: the ground line of a terrain strip or
// the polygon of a prism), "depth", "frontZ", "bottom" (terrain strip: y of its lower edge),
// "uvScale", "endCaps".
// MeshRenderer fields: "material", "materials", "castShadows", "receiveShadows",
// "sortingOrder".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_assets.h"
#include "engine/scene/registry.h"

namespace eng {

enum class MeshShape { None, Box, Cylinder, Sphere, Quad, TerrainStrip, Prism };
const char* meshShapeName(MeshShape s);

template <>
struct FieldCodec<MeshShape> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string typeName() { return "mesh shape"; }
    static void read(const JsonValue& j, MeshShape& v, LoadContext& c);
    static Json write(const MeshShape& v) { return meshShapeName(v); }
    static void copy(MeshShape& d, const MeshShape& s, const CopyContext&) { d = s; }
    static Value toValue(const MeshShape& v) { return std::string(meshShapeName(v)); }
    static bool fromValue(MeshShape& v, const Value& x);
};

class MeshFilter : public Component {
    TB_COMPONENT(MeshFilter, Component)
  public:
    MeshShape shape = MeshShape::Box;
    Vec3 size{1, 1, 1};
    int segments = 24;
    std::vector<Vec2> outline;
    float depth = 6.0f;
    float frontZ = -3.0f;
    float bottom = -10.0f;
    float uvScale = 1.0f;
    bool endCaps = true;

    // The mesh, rebuilt when a shape field changed since the last call. Equal shapes share one
    // mesh.
    const std::shared_ptr<Mesh>& mesh();
    // A mesh from code; the shape fields no longer apply (until shape is set again).
    void sharedMesh(std::shared_ptr<Mesh> m);
    // Call after changing shape fields from code when the mesh is needed at once.
    void rebuild();

    static void reflect(Reflector<MeshFilter>& r);

  private:
    // Built on first use, not when a scene loads: objects a scene holds switched off (the
    // levels not played) cost no mesh.
    uint64_t paramsHash() const;
    std::shared_ptr<Mesh> mesh_;
    uint64_t builtHash_ = 0;
    bool built_ = false;
    bool custom_ = false;
};

class MeshRenderer : public Component {
    TB_COMPONENT(MeshRenderer, Component)
  public:
    MeshRenderer();
    ~MeshRenderer() override;

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;

    // The shared material (first slot): changing it changes every renderer that uses it.
    std::shared_ptr<Material> sharedMaterial() const;
    void sharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made on first use.
    std::shared_ptr<Material> material();
    void material(std::shared_ptr<Material> m) { sharedMaterial(std::move(m)); }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void sharedMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }

    // Enabled renderers on active objects (for the render system).
    static const std::vector<MeshRenderer*>& active();

    static void reflect(Reflector<MeshRenderer>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
    void onValidate() override;

  private:
    std::shared_ptr<Material> materialField_;
    std::vector<std::shared_ptr<Material>> materials_;
    bool instanced_ = false;
    int slot_ = -1;
};

}  // namespace eng
