// Parameter changes handed to the editor's idle: any thread records a change without
// a lock, an allocation or a wait (hosts set parameters from their audio threads too);
// the GUI thread takes the changes at its next idle. A value changed twice before that
// is shown once, with its newest value.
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
        // Set last: whoever sees the bit sees this value or a newer one.
        dirty_[index / 32].fetch_or(1u << (index % 32), std::memory_order_release);
    }

    // GUI thread: each index changed since the last call, with its value, in index order.
    template <typename Apply> void take(Apply&& apply) {
        for (int32_t word = 0; word < kWords; ++word) {
            uint32_t bits = dirty_[word].exchange(0, std::memory_order_acquire);
            while (bits != 0) {
                const int32_t bit = __builtin_ctz(bits);
                bits &= bits - 1;
                const int32_t index = word * 32 + bit;
                apply(index, values_[index].load(std::memory_order_relaxed));
            }
        }
    }

    // GUI thread: forgets what was recorded (the window shows every value afresh).
    void clear() {
        for (auto& word : dirty_)
            word.store(0, std::memory_order_relaxed);
    }

  private:
    static constexpr int32_t kWords = (kNumParams + 31) / 32;
    std::atomic<float> values_[kNumParams] = {};
    std::atomic<uint32_t> dirty_[kWords] = {};
};

} // namespace tbx
