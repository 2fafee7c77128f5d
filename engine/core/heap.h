#pragma once
// The C library's allocator, tuned for a process that should keep resident only what it uses:
// large blocks get mappings of their own, returned to the system when freed, and the free pages
// left inside the heap after large releases are handed back.
#include <cstddef>

namespace eng::heap {

// Sets the allocator's thresholds; call first thing in main, before large allocations. A no-op
// where the C library is not glibc.
void configure();

// Returns the free pages of the allocator's heaps to the system (glibc's malloc_trim); a no-op
// where the C library has no such call. Takes about a millisecond for a heap of tens of MiB:
// call it after something large was freed, not every frame.
void releaseFree();

// Called once a frame: at most once a second of real time, returns the free pages when the
// heap's free memory has grown by `kWorthReleasing` since the last release (a driver's compiler
// or a scene's objects let go), so a steady heap costs nothing.
void maintain();
constexpr size_t kWorthReleasing = 1 << 20;

// Bytes the allocator holds free inside its heaps (0 where unknown).
size_t freeBytes();

}  // namespace eng::heap
