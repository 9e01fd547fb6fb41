#include "samples/sample_slot.h"

#include "platform/memory/sample_memory.h"

namespace tbx {

SampleSlot::~SampleSlot() { releaseSample(); }

void SampleSlot::releaseSample() {
    loaded.store(false, std::memory_order_relaxed);
    if (sampleDataOwned) platform::releaseSampleBlock(sampleData);
    sampleDataOwned = false;
}

} // namespace tbx
