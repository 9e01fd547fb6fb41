// Puts sample data into a channel slot the way the WAV reader does: the old block
// released by the slot, a new one from the sample allocator, the counts and the
// ownership flag, and loaded published last with a release store.
#pragma once

#include "platform/memory/sample_memory.h"
#include "samples/sample_slot.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>

namespace tbx::testing {

// channels: 1 mono, 2 stereo (values interleaved left, right). False when the
// block cannot be had; the slot is then empty.
inline bool fillSlot(SampleSlot& slot, std::span<const int16_t> values, uint32_t channels) {
    slot.releaseSample();
    int16_t* block = platform::allocateSampleBlock(values.size() * sizeof(int16_t));
    if (block == nullptr) return false;
    std::copy(values.begin(), values.end(), block);
    slot.sampleData = block;
    slot.sampleCount = static_cast<uint32_t>(values.size());
    slot.channelCount = channels;
    slot.sampleDataOwned = true;
    slot.loaded.store(true, std::memory_order_release);
    return true;
}

} // namespace tbx::testing
