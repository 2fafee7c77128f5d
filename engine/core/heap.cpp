#include "engine/core/heap.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng::heap {

namespace {
size_t g_freeAfterRelease = 0;
}

void configure() {
#if defined(__GLIBC__)
    // glibc raises its mapping threshold (up to 32 MiB) each time a mapped block is freed, after
    // which blocks of textures, sounds and driver buffers come from the main heap and their
    // holes stay resident once freed. Fixed thresholds keep blocks from 64 KiB up in mappings of
    // their own and trim the heap's free top from 64 KiB.
    constexpr int kThreshold = 64 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
    mallopt(M_TRIM_THRESHOLD, kThreshold);
#endif
}

size_t freeBytes() {
#if defined(__GLIBC__)
#if __GLIBC_PREREQ(2, 33)
    return mallinfo2().fordblks;
#endif
#endif
    return 0;
}

void releaseFree() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    g_freeAfterRelease = freeBytes();
}

void maintain() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last = Clock::now();
    Clock::time_point now = Clock::now();
    if (now - last < std::chrono::seconds(1)) return;
    last = now;
    size_t free = freeBytes();
    // Free memory that a release could not hand back (small pieces on shared pages) is not
    // tried again until more has been freed.
    if (free < g_freeAfterRelease) g_freeAfterRelease = free;
    if (free - g_freeAfterRelease >= kWorthReleasing) releaseFree();
}

}  // namespace eng::heap
