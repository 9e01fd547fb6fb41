#include "samples/sample_slot.h"

#include "platform/memory/sample_memory.h"
#include "samples/audio_epoch.h"

namespace tbx {

SampleSlot::~SampleSlot() { releaseSample(); }

void SampleSlot::releaseSample() {
    retireSampleData();
    if (sampleDataOwned) platform::releaseSampleBlock(sampleData);
    sampleDataOwned = false;
}

void SampleSlot::retireSampleData() {
    loaded.store(false, std::memory_order_relaxed);
    // Ordered before the epoch read in waitForBoundary: an audio call either started
    // early enough to be waited for, or sees the new generation.
    generation.fetch_add(1, std::memory_order_seq_cst);
    if (audioEpoch != nullptr) audioEpoch->waitForBoundary();
}

} // namespace tbx
