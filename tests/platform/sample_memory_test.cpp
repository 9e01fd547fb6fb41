#include "platform/memory/sample_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using tbx::platform::allocateSampleBlock;
using tbx::platform::releaseSampleBlock;
using tbx::platform::SampleBlockPrefault;

int16_t pattern(uint64_t i) { return static_cast<int16_t>(i * 2654435761u >> 7); }

TEST(SampleMemory, BlocksOfEverySizeAreWritableToTheirEnd) {
    // Heap blocks, blocks around the size where mapping starts, and mapped ones.
    const uint64_t mib = uint64_t{1} << 20;
    for (uint64_t bytes : {uint64_t{2}, uint64_t{126}, uint64_t{4096}, 2 * mib - 64, 2 * mib,
                           3 * mib + 2, 20 * mib}) {
        SCOPED_TRACE(bytes);
        int16_t* block = allocateSampleBlock(bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        const uint64_t count = bytes / 2;
        for (uint64_t i = 0; i < count; ++i)
            block[i] = pattern(i);
        for (uint64_t i = 0; i < count; ++i)
            ASSERT_EQ(block[i], pattern(i));
        releaseSampleBlock(block);
    }
}

#ifndef _WIN32
// Linux only: on Windows the file is read through a buffer, and the position is not used.
TEST(SampleMemory, BlocksForAFileReadStartAtThePositionsOffsetWithinAPage) {
    const uint64_t bytes = (uint64_t{3} << 20) + 10;
    for (uint64_t position :
         {uint64_t{0}, uint64_t{8}, uint64_t{44}, uint64_t{4094}, uint64_t{1000002}}) {
        SCOPED_TRACE(position);
        int16_t* block = allocateSampleBlock(bytes, position);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 4096, position % 4096);
        for (uint64_t i = 0; i < bytes / 2; ++i)
            block[i] = pattern(i);
        for (uint64_t i = 0; i < bytes / 2; ++i)
            ASSERT_EQ(block[i], pattern(i));
        releaseSampleBlock(block);
    }
    // Small blocks come from the heap whatever the position.
    int16_t* small = allocateSampleBlock(100, 44);
    ASSERT_NE(small, nullptr);
    small[49] = 1;
    releaseSampleBlock(small);
}

#endif

TEST(SampleMemory, SizesBeyondTheAddressSpaceAreRefused) {
    EXPECT_EQ(allocateSampleBlock(std::numeric_limits<size_t>::max() - 100), nullptr);
    EXPECT_EQ(allocateSampleBlock(std::numeric_limits<uint64_t>::max()), nullptr);
    EXPECT_EQ(allocateSampleBlock(std::numeric_limits<uint64_t>::max() - 4096, 44), nullptr);
}

TEST(SampleMemory, PrefaultNeverChangesWhatTheCallerWrote) {
    const uint64_t bytes = uint64_t{64} << 20;
    const uint64_t count = bytes / 2;
    int16_t* block = allocateSampleBlock(bytes);
    ASSERT_NE(block, nullptr);
    // Values written before the helper starts, while it runs, and where it has been.
    for (uint64_t i = 0; i < count / 4; ++i)
        block[i] = pattern(i);
    {
        SampleBlockPrefault prefault(block, bytes);
        for (uint64_t i = count / 4; i < count; ++i)
            block[i] = pattern(i);
    }
    for (uint64_t i = 0; i < count; ++i)
        ASSERT_EQ(block[i], pattern(i)) << i;
    releaseSampleBlock(block);

    // Small, heap and null blocks start nothing and end cleanly.
    int16_t* small = allocateSampleBlock(64);
    ASSERT_NE(small, nullptr);
    { SampleBlockPrefault none(small, 64); }
    { SampleBlockPrefault none(nullptr, bytes); }
    releaseSampleBlock(small);
}

TEST(SampleMemory, RefusesWhatCannotBeHad) {
    EXPECT_EQ(tbx::platform::allocateSampleBlock(0), nullptr);
    EXPECT_EQ(tbx::platform::allocateSampleBlock(~0ull), nullptr);
    tbx::platform::releaseSampleBlock(nullptr);
}

} // namespace
