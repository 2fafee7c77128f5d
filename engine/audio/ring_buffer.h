#pragma once
// A single-producer, single-consumer ring of floats: the hand-over between the main thread,
// which mixes, and the audio device's thread, which only copies. No locks; the indices count
// samples since the start and are published with release/acquire ordering.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace eng {

class SpscFloatRing {
  public:
    // `capacity` is rounded up to a power of two.
    explicit SpscFloatRing(size_t capacity) {
        size_t c = 1;
        while (c < capacity) c <<= 1;
        buf_.assign(c, 0.0f);
        mask_ = c - 1;
    }
    size_t capacity() const { return buf_.size(); }
    // Samples waiting to be read (either side may ask).
    size_t available() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
    }
    // Producer side: writes as much of `data` as fits and returns how much that was.
    size_t write(const float* data, size_t n) {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t tail = tail_.load(std::memory_order_acquire);
        n = std::min(n, buf_.size() - (head - tail));
        for (size_t i = 0; i < n; ++i) buf_[(head + i) & mask_] = data[i];
        head_.store(head + n, std::memory_order_release);
        return n;
    }
    // Consumer side: reads up to `n` samples and returns how many it read.
    size_t read(float* out, size_t n) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t head = head_.load(std::memory_order_acquire);
        n = std::min(n, head - tail);
        for (size_t i = 0; i < n; ++i) out[i] = buf_[(tail + i) & mask_];
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

  private:
    std::vector<float> buf_;
    size_t mask_ = 0;
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace eng
