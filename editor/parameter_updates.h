// Parameter changes handed to the editor's idle: any thread records a change without
// a lock, an allocation or a wait (hosts set parameters from their audio threads too);
// the GUI thread takes the changes at its next idle. A value changed twice before that
// is shown once, with its newest value. Recording is two plain stores, so a program
// switch telling all 384 values costs its thread next to nothing.
#pragma once

#include "engine/capacities.h"

#include <atomic>
#include <cstdint>

namespace tbx {

class ParameterUpdates {
  public:
    // any thread; index 0..kNumParams-1
    void record(int32_t index, float value) noexcept {
        values_[index].store(value, std::memory_order_relaxed);
        // Set last: whoever sees the mark sees this value or a newer one.
        changed_[index].store(true, std::memory_order_release);
    }

    // GUI thread: each index changed since the last call, with its value, in index order.
    template <typename Apply> void take(Apply&& apply) {
        for (int32_t index = 0; index < kNumParams; ++index) {
            if (!changed_[index].load(std::memory_order_relaxed)) continue;
            // A change recorded after this exchange is marked again for the next idle.
            if (!changed_[index].exchange(false, std::memory_order_acquire)) continue;
            apply(index, values_[index].load(std::memory_order_relaxed));
        }
    }

    // GUI thread: forgets what was recorded (the window shows every value afresh).
    void clear() {
        for (auto& changed : changed_)
            changed.store(false, std::memory_order_relaxed);
    }

  private:
    std::atomic<float> values_[kNumParams] = {};
    std::atomic<bool> changed_[kNumParams] = {};
};

} // namespace tbx
