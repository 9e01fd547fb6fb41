/*
 * Pins down what an empty SampleSlot holds and what releaseSample changes. Releasing clears loaded
 * and frees the block only while sampleDataOwned is set, then clears that flag too, so a repeated
 * call finds nothing left to free. Pointer, counts, settings and ids stay, so a pointer that is
 * not null does not mean the slot holds a sample.
 */
#include "platform/memory/sample_memory.h"
#include "samples/sample_slot.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleSlot, NewSlotIsEmptyWithItsOwnDefaults) {
    tbx::SampleSlot slot;
    EXPECT_FALSE(slot.loaded.load());
    EXPECT_FALSE(slot.sampleDataOwned);
    EXPECT_EQ(slot.sampleData, nullptr);
    EXPECT_EQ(slot.sampleId.load(), -1);
    EXPECT_EQ(slot.labelId.load(), -1);
    EXPECT_EQ(slot.rootFwd.load(), 60);
    EXPECT_EQ(slot.rootRvs.load(), 96);
    EXPECT_EQ(slot.volume.load(), 1.0f);
    EXPECT_EQ(slot.gainLeft.load(), 1.0f);
    EXPECT_EQ(slot.gainRight.load(), 1.0f);
    EXPECT_EQ(slot.outputPair.load(), 0);
    EXPECT_EQ(slot.muteGroup.load(), 0);
}

TEST(SampleSlot, ReleaseFreesAnOwnedBlockOnceAndKeepsSettingsAndIds) {
    tbx::SampleSlot slot;
    int16_t* block = tbx::platform::allocateSampleBlock(8);
    ASSERT_NE(block, nullptr);
    // With sampleDataOwned set below, the block is the slot's to free; the test must not free it
    // as well.
    slot.sampleData = block;
    slot.sampleCount = 4;
    slot.channelCount = 2;
    slot.sampleDataOwned = true;
    slot.loaded.store(true);
    slot.volume.store(0.5f);
    slot.muteGroup.store(2);
    slot.sampleId.store(7);
    slot.labelId.store(3);

    slot.releaseSample();
    EXPECT_FALSE(slot.loaded.load());
    EXPECT_FALSE(slot.sampleDataOwned);
    EXPECT_EQ(slot.sampleData, block); // stale, read by nothing
    EXPECT_EQ(slot.sampleCount, 4u);
    EXPECT_EQ(slot.channelCount, 2u);
    EXPECT_EQ(slot.volume.load(), 0.5f);
    EXPECT_EQ(slot.muteGroup.load(), 2);
    EXPECT_EQ(slot.sampleId.load(), 7);
    EXPECT_EQ(slot.labelId.load(), 3);

    // Again, and then destruction: only the flags; a second free would show under ASan.
    slot.releaseSample();
    EXPECT_FALSE(slot.sampleDataOwned);
}

TEST(SampleSlot, ReleaseOnAnEmptySlotFreesNothing) {
    tbx::SampleSlot slot;
    // Declared after the slot, so the array is gone first: the slot's destructor then meets a
    // dangling pointer it does not own and must leave alone.
    int16_t borrowed[4] = {};
    slot.sampleData = borrowed; // not owned: freeing it would be caught by ASan
    slot.loaded.store(true);
    slot.releaseSample();
    EXPECT_FALSE(slot.loaded.load());
    EXPECT_EQ(slot.sampleData, borrowed);
}

} // namespace
