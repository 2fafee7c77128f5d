/*
 * Builds the mesh of a filter from its shape fields on demand and keeps the list of renderers to
 * draw. mesh() goes through rebuild(), which hashes the fields and stops when the hash has not
 * moved; otherwise it takes a live mesh with that hash from a process-wide cache, or generates
 * one. The cache holds weak pointers, so the users of a mesh own it. Renderers join and leave a
 * second shared list in onEnable() and onDisable(), each remembering its index there. Neither
 * container takes a lock.
 */
#include "engine/render/mesh_filter.h"

#include <algorithm>
#include <map>

namespace eng {

TB_REGISTER(MeshFilter)
TB_REGISTER(MeshRenderer)

namespace {
// Indexed by the value of MeshShape, so the order must follow the enum. A new shape also needs the
// 7 raised in the three functions below.
constexpr const char* kShapeNames[] = {"None", "Box",          "Cylinder", "Sphere",
                                       "Quad", "TerrainStrip", "Prism"};

// Meshes of equal shapes are shared while anyone uses them.
std::map<uint64_t, std::weak_ptr<Mesh>>& meshCache() {
    static std::map<uint64_t, std::weak_ptr<Mesh>> cache;
    return cache;
}

std::vector<MeshRenderer*>& activeRenderers() {
    static std::vector<MeshRenderer*> r;
    return r;
}
}  // namespace

const char* meshShapeName(MeshShape s) {
    int i = static_cast<int>(s);
    return i >= 0 && i < 7 ? kShapeNames[i] : "None";
}

// Names match exactly, case included, so "box" is refused. v keeps its value when nothing matches.
void FieldCodec<MeshShape>::read(const JsonValue& j, MeshShape& v, LoadContext& c) {
    if (j.is_string()) {
        for (int i = 0; i < 7; ++i) {
            if (j.get<std::string>() == kShapeNames[i]) {
                v = static_cast<MeshShape>(i);
                return;
            }
        }
    }
    c.fail("expected a shape (None, Box, Cylinder, Sphere, Quad, TerrainStrip, Prism), got " +
           describeJson(j));
}

bool FieldCodec<MeshShape>::fromValue(MeshShape& v, const Value& x) {
    if (auto* s = std::get_if<std::string>(&x)) {
        for (int i = 0; i < 7; ++i) {
            if (*s == kShapeNames[i]) {
                v = static_cast<MeshShape>(i);
                return true;
            }
        }
    }
    return false;
}

void MeshFilter::reflect(Reflector<MeshFilter>& r) {
    r.field("shape", &MeshFilter::shape)
        .field("size", &MeshFilter::size)
        .field("segments", &MeshFilter::segments)
        .field("outline", &MeshFilter::outline)
        .field("depth", &MeshFilter::depth)
        .field("frontZ", &MeshFilter::frontZ)
        .field("bottom", &MeshFilter::bottom)
        .field("uvScale", &MeshFilter::uvScale)
        .field("endCaps", &MeshFilter::endCaps);
}

// A field that alters the generated mesh must be mixed in here, or rebuild() would keep the old
// mesh after it changes.
uint64_t MeshFilter::paramsHash() const {
    // FNV-1a over the shape fields; cheap enough to run every frame.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    int s = static_cast<int>(shape);
    mix(&s, sizeof s);
    mix(&size, sizeof size);
    mix(&segments, sizeof segments);
    // The other shapes ignore these fields, so two equal boxes with different depths still share a
    // mesh.
    if (shape == MeshShape::TerrainStrip || shape == MeshShape::Prism) {
        mix(&depth, sizeof depth);
        mix(&frontZ, sizeof frontZ);
        mix(&bottom, sizeof bottom);
        mix(&uvScale, sizeof uvScale);
        mix(&endCaps, sizeof endCaps);
        if (!outline.empty()) mix(outline.data(), outline.size() * sizeof(Vec2));
    }
    return h;
}

void MeshFilter::rebuild() {
    if (custom_) return;
    uint64_t k = paramsHash();
    if (built_ && k == builtHash_) return;
    builtHash_ = k;
    built_ = true;
    auto& cache = meshCache();
    // For a new key cache[k] adds an empty entry, whose lock() gives null. A hit is the same
    // object, so edits to it show in every filter holding it.
    if (auto cached = cache[k].lock()) {
        mesh_ = cached;
        return;
    }
    int seg = std::clamp(segments, 3, 256);
    switch (shape) {
        case MeshShape::None:
            mesh_.reset();
            break;
        case MeshShape::Box:
            mesh_ = Mesh::box(size);
            break;
        case MeshShape::Cylinder:
            mesh_ = Mesh::cylinder(size.x * 0.5f, size.y, seg);
            break;
        case MeshShape::Sphere:
            // 24 segments give 16 rings; the lower limit of 3 gives 2.
            mesh_ = Mesh::sphere(size.x * 0.5f, seg, std::max(2, seg * 2 / 3));
            break;
        case MeshShape::Quad:
            mesh_ = Mesh::quad(size.x, size.y);
            break;
        case MeshShape::TerrainStrip: {
            TerrainStripParams p;
            p.outline = outline;
            p.depth = depth;
            p.frontZ = frontZ;
            p.bottom = bottom;
            p.uvScale = uvScale;
            p.endCaps = endCaps;
            mesh_ = Mesh::terrainStrip(p);
            break;
        }
        case MeshShape::Prism:
            mesh_ = Mesh::prism(outline, depth, frontZ);
            break;
    }
    if (mesh_) cache[k] = mesh_;
    // Drop the entries whose meshes are gone once the cache has doubled since the last sweep,
    // so that building a scene of many meshes does not sweep it once a mesh.
    static size_t sweepAt = 64;
    // If 40 live meshes are left after a sweep, the next one waits for 80 entries; if 20 are left,
    // for 64.
    if (cache.size() >= sweepAt) {
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.expired() ? cache.erase(it) : std::next(it);
        sweepAt = std::max<size_t>(64, cache.size() * 2);
    }
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    rebuild();
    return mesh_;
}

// A null mesh hands the filter back to its shape fields. Clearing built_ makes the next mesh()
// build even if the hash equals the stored one.
void MeshFilter::sharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    custom_ = mesh_ != nullptr;
    built_ = false;
}

MeshRenderer::MeshRenderer() = default;

// Leaves the active list if still in it, so that no dangling pointer stays behind.
MeshRenderer::~MeshRenderer() {
    onDisable();
}

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.field("material", &MeshRenderer::materialField_)
        .field("materials", &MeshRenderer::materials_)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("sortingOrder", &MeshRenderer::sortingOrder);
}

void MeshRenderer::onValidate() {
    // "material" is the first slot of "materials".
    if (materialField_) {
        if (materials_.empty())
            materials_.push_back(materialField_);
        else
            materials_[0] = materialField_;
    }
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    if (!materials_.empty()) return materials_[0];
    return materialField_;
}

void MeshRenderer::sharedMaterial(std::shared_ptr<Material> m) {
    // Keeping the field in step stops a later onValidate() from putting the earlier material back
    // into slot 0.
    materialField_ = m;
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
    instanced_ = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
    auto shared = sharedMaterial();
    if (!instanced_) {
        auto own = shared ? shared->clone() : Material::defaultMaterial()->clone();
        if (shared) own->name = shared->name + " (Instance)";
        // sharedMaterial() clears instanced_, so the flag is set after it; otherwise each call
        // would clone again.
        sharedMaterial(own);
        instanced_ = true;
        return own;
    }
    return shared;
}

const std::vector<MeshRenderer*>& MeshRenderer::active() {
    return activeRenderers();
}

void MeshRenderer::onEnable() {
    if (slot_ >= 0) return;
    auto& r = activeRenderers();
    slot_ = static_cast<int>(r.size());
    r.push_back(this);
}

void MeshRenderer::onDisable() {
    if (slot_ < 0) return;
    auto& r = activeRenderers();
    // Swap with the last one to keep removal cheap.
    MeshRenderer* last = r.back();
    // Disabling B in [A, B, C] leaves [A, C] with C in slot 1, so the list does not keep its
    // order. When this renderer is itself the last, last->slot_ is its own slot_, which is why the
    // reset to -1 comes at the end.
    r[slot_] = last;
    last->slot_ = slot_;
    r.pop_back();
    slot_ = -1;
}

}  // namespace eng
