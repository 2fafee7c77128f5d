/*
 * Hands out resource ids and queues the ids of dead meshes and textures until a caller collects
 * them. One State is shared by all calls; ids start at 1.
 */
#include "engine/render/gpu_resources.h"

namespace eng {

namespace {
struct State {
    uint64_t next = 1;
    bool tracking = false;
    std::vector<uint64_t> meshes, textures;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

uint64_t GpuResources::newId() {
    return state().next++;
}

void GpuResources::released(GpuResourceKind kind, uint64_t id) {
    State& s = state();
    if (!s.tracking) return;
    (kind == GpuResourceKind::Mesh ? s.meshes : s.textures).push_back(id);
}

void GpuResources::setTracking(bool on) {
    State& s = state();
    s.tracking = on;
    // Ids still waiting are dropped, so a later tracking session starts with empty lists.
    if (!on) s.meshes.clear(), s.textures.clear();
}

std::vector<uint64_t> GpuResources::takeReleased(GpuResourceKind kind) {
    State& s = state();
    std::vector<uint64_t> out;
    out.swap(kind == GpuResourceKind::Mesh ? s.meshes : s.textures);
    return out;
}

}  // namespace eng
