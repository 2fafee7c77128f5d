#pragma once
// Static batching: opaque geometry that has kept still for a while is merged, per area of the
// world and per material (with the same shadow flags, layer and sorting order), into one mesh
// in world coordinates, so a course of many still props is drawn in a few calls with few state
// changes. An object that moves, changes its mesh or its material, or goes away leaves its
// batch, which is rebuilt without it; the object is drawn on its own until it has kept still
// again, for twice as long each time it left (up to about half a minute), so that an object
// that moves now and then does not rebuild its batch over and over.
//
// Merged vertices are the source vertices times their world matrix (normals times its inverse
// transpose), drawn with an identity world matrix: the curved-world shaders bend each vertex by
// its world position, so a batched vertex is bent as it was on its own.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/render_types.h"

namespace eng {

// Who drew an item: the renderer (its address) and a number that tells it apart from a later
// renderer at the same address.
struct DrawOwner {
    const void* renderer = nullptr;
    uint64_t serial = 0;
};

class StaticBatcher {
  public:
    // Frames an item must keep its world matrix, mesh and material before it joins a batch.
    static constexpr int kStillFrames = 30;
    // Side of the cubic areas whose items share batches, in metres.
    static constexpr float kAreaSize = 32.0f;

    // `items[i]` was drawn by `owners[i]`. Replaces the items that are in a batch by the
    // batches' items (each batch once, at the end).
    void apply(std::vector<DrawItem>& items, const std::vector<DrawOwner>& owners);

    // Batches drawn by the last apply, and the items they stand for.
    int batchCount() const { return batches_; }
    int batchedItems() const { return batchedItems_; }

  private:
    struct Key {
        const void* renderer;
        int subMesh;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.renderer) ^
                   (size_t(k.subMesh) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct GroupKey {
        int x, y, z;
        const Material* material;
        bool castShadows, receiveShadows;
        uint32_t layer;
        int sortingOrder;
        auto tie() const {
            return std::tie(x, y, z, material, castShadows, receiveShadows, layer, sortingOrder);
        }
        bool operator<(const GroupKey& o) const { return tie() < o.tie(); }
    };
    struct Tracked {
        uint64_t serial = 0;
        uint64_t meshId = 0, meshVersion = 0;
        const Material* material = nullptr;
        Mat4 world;
        bool castShadows = true, receiveShadows = true;
        uint32_t layer = 1;
        int sortingOrder = 0;
        int still = 0;
        int needed = kStillFrames;
        uint64_t seen = 0;
        size_t index = 0;  // in this frame's items
        std::optional<GroupKey> group;
        bool unbatchable = false;  // its mesh's indices run past its vertices
    };
    struct Group {
        std::vector<Key> members;
        std::shared_ptr<Mesh> mesh;
        bool dirty = false;
    };

    static bool sameState(const Tracked& t, const DrawItem& d, const DrawOwner& o);
    static bool batchable(const DrawItem& d);
    void leave(Tracked& t, const Key& k);
    void rebuild(Group& g, const std::vector<DrawItem>& items);

    std::unordered_map<Key, Tracked, KeyHash> tracked_;
    std::map<GroupKey, Group> groups_;
    std::vector<DrawItem> out_;
    uint64_t frame_ = 0;
    int batches_ = 0, batchedItems_ = 0;
};

}  // namespace eng
