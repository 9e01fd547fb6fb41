// Channels the editor wants heard, handed from the GUI thread to the audio thread: one
// writer, one reader, no lock and no allocation. A channel that finds the queue full is
// dropped (the audio thread has not run since the last kAuditionQueueCapacity clicks).
#pragma once

#include "engine/capacities.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace tbx {

class AuditionQueue {
  public:
    // GUI thread; false when full
    bool push(int32_t channel) {
        const uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kAuditionQueueCapacity) return false;
        channels_[tail % kAuditionQueueCapacity] = channel;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // audio; false when empty
    bool pop(int32_t& channel) {
        const uint32_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        channel = channels_[head % kAuditionQueueCapacity];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<int32_t, kAuditionQueueCapacity> channels_{};
    std::atomic<uint32_t> head_{0};
    std::atomic<uint32_t> tail_{0};
};

} // namespace tbx
