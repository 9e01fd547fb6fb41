#include "samples/sample_slot.h"

#include "platform/memory/sample_memory.h"
#include "samples/audio_epoch.h"
#include "samples/shared_sample_blocks.h"

namespace tbx {

SampleSlot::~SampleSlot() { releaseSample(); }

void SampleSlot::releaseSample() {
    retireSampleData();
    letGoOfBlock();
}

void SampleSlot::letGoOfBlock() noexcept {
    // Only after the retirement: this instance's audio calls no longer read the block.
    if (sharedBlock != nullptr)
        releaseSharedBlock(sharedBlock);
    else if (sampleDataOwned)
        platform::releaseSampleBlock(sampleData);
    sharedBlock = nullptr;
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
