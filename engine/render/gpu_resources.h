#pragma once
// Meshes and textures are plain CPU objects that any code may create and drop at any time,
// also when no graphics context is current. Each gets a unique id; the GPU renderer keeps its
// buffers per id and, when an object dies, deletes them at the start of its next frame.
#include <cstdint>
#include <vector>

namespace eng {

enum class GpuResourceKind { Mesh, Texture };

class GpuResources {
  public:
    static uint64_t newId();
    // Called by the destructors; cheap and a no-op while no GPU renderer tracks resources.
    static void released(GpuResourceKind kind, uint64_t id);
    static void setTracking(bool on);
    // Takes the ids released since the last call.
    static std::vector<uint64_t> takeReleased(GpuResourceKind kind);
};

}  // namespace eng
