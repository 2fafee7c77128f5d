/*
 * Watches the draw list from frame to frame and replaces items that stay unchanged with merged
 * meshes. Within one apply, every item's record is refreshed, absent ones are dropped, ripe ones
 * join a group, changed groups are rebuilt and the list is rewritten. Joining and leaving only
 * edit the member list and mark the group dirty, so several changes cost one rebuild. The order
 * matters: rebuild reads items through the indices stored in the same call.
 */
#include "engine/render/static_batcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
constexpr int kMaxStillFrames = 1920;  // about half a minute at 60 frames a second
}

// The matrix is compared byte by byte, so the slightest drift counts as movement.
bool StaticBatcher::sameState(const Tracked& t, const DrawItem& d, const DrawOwner& o) {
    return t.serial == o.serial && t.meshId == d.mesh->id() && t.meshVersion == d.mesh->version() &&
           t.material == d.material && t.castShadows == d.castShadows &&
           t.receiveShadows == d.receiveShadows && t.layer == d.layer &&
           t.sortingOrder == d.sortingOrder &&
           std::memcmp(t.world.m, d.world.m, sizeof t.world.m) == 0;
}

bool StaticBatcher::batchable(const DrawItem& d) {
    if (!d.mesh || !d.material || d.mesh->indices.empty()) return false;
    return d.material->renderQueue() < 2500 && d.material->shader() != ShaderKind::Sky;
}

// Does nothing for an item outside a group, so only a real departure doubles the wait: 30, 60, 120
// and so on, reaching the cap of 1920 after six. The group itself is rebuilt or erased later in
// apply.
void StaticBatcher::leave(Tracked& t, const Key& k) {
    if (!t.group) return;
    auto it = groups_.find(*t.group);
    if (it != groups_.end()) {
        auto& m = it->second.members;
        m.erase(std::remove(m.begin(), m.end(), k), m.end());
        it->second.dirty = true;
    }
    t.group.reset();
    t.needed = std::min(t.needed * 2, kMaxStillFrames);
}

void StaticBatcher::rebuild(Group& g, const std::vector<DrawItem>& items) {
    g.dirty = false;
    if (g.members.size() < 2) {
        g.mesh.reset();  // one item is drawn as it is
        return;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "static batch";
    bool colours = false;
    // Decided over all members first, so that colors ends up either empty or as long as positions.
    // Members without colours are filled with white.
    for (const Key& k : g.members) colours |= !items[tracked_[k].index].mesh->colors.empty();
    std::vector<int64_t> remap;
    for (const Key& k : g.members) {
        const DrawItem& d = items[tracked_[k].index];
        const Mesh& src = *d.mesh;
        SubMesh sm = src.subMesh(d.subMesh);
        Mat4 normalMatrix = d.world.inverse().transposed();
        // -1 marks a vertex not copied yet. Only vertices this submesh uses are copied, and shared
        // ones once: indices 0 1 2 2 1 3 give four vertices and six indices.
        remap.assign(src.positions.size(), -1);
        for (uint32_t j = sm.indexStart; j < sm.indexStart + sm.indexCount; ++j) {
            uint32_t v = src.indices[j];
            if (remap[v] < 0) {
                remap[v] = static_cast<int64_t>(mesh->positions.size());
                mesh->positions.push_back(d.world.transformPoint(src.positions[v]));
                Vec3 n = v < src.normals.size() ? src.normals[v] : Vec3{0, 1, 0};
                mesh->normals.push_back(normalMatrix.transformVector(n).normalized());
                mesh->uvs.push_back(v < src.uvs.size() ? src.uvs[v] : Vec2{});
                if (colours)
                    mesh->colors.push_back(v < src.colors.size() ? src.colors[v] : Color::white());
            }
            mesh->indices.push_back(static_cast<uint32_t>(remap[v]));
        }
    }
    mesh->apply();
    g.mesh = std::move(mesh);
}

// Both lists must have the same length, and a renderer may appear only once per submesh, since
// that pair is the key of the record.
void StaticBatcher::apply(std::vector<DrawItem>& items, const std::vector<DrawOwner>& owners) {
    ++frame_;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        Key k{owners[i].renderer, d.subMesh};
        auto [it, fresh] = tracked_.try_emplace(k);
        Tracked& t = it->second;
        if (!fresh && sameState(t, d, owners[i])) {
            ++t.still;
        } else {
            // Must come before the record is reset below, as the reset would lose the group that
            // still lists this key.
            leave(t, k);
            // A new renderer at a reused address starts with the short wait, not the one its
            // predecessor built up.
            if (!fresh && t.serial != owners[i].serial) t = Tracked{};  // another renderer
            t.serial = owners[i].serial;
            t.meshId = d.mesh->id();
            t.meshVersion = d.mesh->version();
            t.material = d.material;
            t.world = d.world;
            t.castShadows = d.castShadows;
            t.receiveShadows = d.receiveShadows;
            t.layer = d.layer;
            t.sortingOrder = d.sortingOrder;
            t.still = 0;
            t.unbatchable = false;
        }
        t.seen = frame_;
        t.index = i;
    }
    // Renderers that were not drawn this frame (switched off, destroyed) are forgotten.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (it->second.seen == frame_) {
            ++it;
            continue;
        }
        // Leaving first takes the key out of its group; otherwise rebuild would look up a record
        // that is gone.
        leave(it->second, it->first);
        it = tracked_.erase(it);
    }
    // Items that kept still long enough join the batch of their area and material.
    for (auto& [k, t] : tracked_) {
        if (t.group || t.unbatchable || t.still < t.needed) continue;
        const DrawItem& d = items[t.index];
        // Not remembered in unbatchable, so the item is tested again each frame and can join if
        // its material later qualifies.
        if (!batchable(d)) continue;
        const std::vector<uint32_t>& idx = d.mesh->indices;
        SubMesh sm = d.mesh->subMesh(d.subMesh);
        bool inRange =
            sm.indexStart + sm.indexCount <= idx.size() &&
            std::all_of(idx.begin() + sm.indexStart, idx.begin() + sm.indexStart + sm.indexCount,
                        [&](uint32_t v) { return v < d.mesh->positions.size(); });
        if (!inRange || sm.indexCount == 0) {
            // Saves scanning the indices every frame; the mark is cleared when the item's state
            // changes.
            t.unbatchable = true;
            continue;
        }
        Vec3 c = d.mesh->bounds().transformed(d.world).center();
        // floor keeps areas equal in size across zero: a centre at x = -5 falls in area -1 and one
        // at 5 in area 0, where plain truncation would put both in 0.
        GroupKey g{int(std::floor(c.x / kAreaSize)),
                   int(std::floor(c.y / kAreaSize)),
                   int(std::floor(c.z / kAreaSize)),
                   d.material,
                   d.castShadows,
                   d.receiveShadows,
                   d.layer,
                   d.sortingOrder};
        Group& group = groups_[g];
        group.members.push_back(k);
        group.dirty = true;
        t.group = g;
    }
    batches_ = batchedItems_ = 0;
    for (auto it = groups_.begin(); it != groups_.end();) {
        Group& g = it->second;
        if (g.dirty) rebuild(g, items);
        if (g.members.empty()) {
            it = groups_.erase(it);
            continue;
        }
        if (g.mesh) ++batches_, batchedItems_ += static_cast<int>(g.members.size());
        ++it;
    }
    if (!batches_) return;
    // This frame's list: the items on their own, then one item per batch.
    out_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Tracked& t = tracked_[Key{owners[i].renderer, items[i].subMesh}];
        // A member of a group of one has no merged mesh and stays in the list.
        if (t.group && groups_[*t.group].mesh) continue;
        out_.push_back(items[i]);
    }
    for (auto& [key, g] : groups_) {
        if (!g.mesh) continue;
        // The group key makes material, shadow flags, layer and sorting order equal for all
        // members, so the first can stand for them.
        const DrawItem& first = items[tracked_[g.members.front()].index];
        DrawItem d = first;
        // The group still owns the mesh, so the list must be used before the next apply, which may
        // replace it.
        d.mesh = g.mesh.get();
        d.subMesh = 0;
        d.world = Mat4{};
        out_.push_back(d);
    }
    // The swap leaves the old list's storage in out_ for reuse next frame.
    items.swap(out_);
}

}  // namespace eng
