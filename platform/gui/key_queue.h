// Keys handed from the host's GUI thread to the thread that idles the editor: one
// writer, one reader, no lock. A key that finds the queue full is dropped; 64 keys
// are more than a typist gets ahead of a 40 ms idle.
#pragma once

#include "platform/gui/input_event.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace tbx {

class KeyQueue {
  public:
    static constexpr uint32_t kCapacity = 64;

    // the host's GUI thread; false when full
    bool push(const InputEvent& event) {
        const uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
        events_[tail % kCapacity] = event;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // the idle thread; false when empty
    bool pop(InputEvent& event) {
        const uint32_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        event = events_[head % kCapacity];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<InputEvent, kCapacity> events_{};
    std::atomic<uint32_t> head_{0};
    std::atomic<uint32_t> tail_{0};
};

} // namespace tbx
