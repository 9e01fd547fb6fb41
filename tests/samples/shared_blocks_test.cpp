// Slots of any number share one read-only block per file content; a block goes only with
// its last holder, a changed file is a new block, and a failed read leaves nothing behind.
#include "samples/sample_slot.h"
#include "samples/shared_sample_blocks.h"
#include "samples/wav_load_error.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tbx::testing;
namespace fs = std::filesystem;

std::vector<int16_t> slotValues(const tbx::SampleSlot& slot) {
    return std::vector<int16_t>(slot.sampleData, slot.sampleData + slot.sampleCount);
}

class SharedBlocks : public ::testing::Test {
  protected:
    ScratchFolder folder;
    const std::size_t before = tbx::sharedBlockCount();
    const std::vector<int16_t> values = ramp(300, -9000, 61);
};

TEST_F(SharedBlocks, SlotsOfOneFileShareItsBlockUntilTheLastLetsGo) {
    const std::string path = folder.write("kick.wav", wav16(2, values));
    tbx::SampleSlot first;
    tbx::SampleSlot second;
    ASSERT_EQ(first.readWav(path.c_str()), tbx::kWavLoaded);
    ASSERT_EQ(second.readWav(path.c_str()), tbx::kWavLoaded);
    EXPECT_EQ(second.sampleData, first.sampleData);
    EXPECT_EQ(second.channelCount, 2u);
    EXPECT_EQ(slotValues(second), values);
    EXPECT_TRUE(second.sampleDataOwned && second.loaded.load());
    EXPECT_EQ(tbx::sharedBlockCount(), before + 1);

    // The same file again into a slot that holds it keeps the block.
    ASSERT_EQ(first.readWav(path.c_str()), tbx::kWavLoaded);
    EXPECT_EQ(first.sampleData, second.sampleData);
    first.releaseSample();
    EXPECT_FALSE(first.sampleDataOwned);
    // Still there for the other holder: AddressSanitizer reports a read of a freed block.
    EXPECT_EQ(slotValues(second), values);
    EXPECT_EQ(tbx::sharedBlockCount(), before + 1);
    second.releaseSample();
    EXPECT_EQ(tbx::sharedBlockCount(), before);
}

TEST_F(SharedBlocks, TwoNamesOfOneFileShareAndTwoCopiesDoNot) {
    const std::string path = folder.write("snare.wav", wav16(1, values));
    const std::string copy = folder.write("copy.wav", wav16(1, values));
    const std::string link = folder.path() + "/link.wav";
    std::error_code error;
    fs::create_hard_link(path, link, error);
    if (error) GTEST_SKIP() << "no hard links here";
    tbx::SampleSlot byPath;
    tbx::SampleSlot byLink;
    tbx::SampleSlot byCopy;
    ASSERT_EQ(byPath.readWav(path.c_str()), tbx::kWavLoaded);
    ASSERT_EQ(byLink.readWav(link.c_str()), tbx::kWavLoaded);
    ASSERT_EQ(byCopy.readWav(copy.c_str()), tbx::kWavLoaded);
    EXPECT_EQ(byLink.sampleData, byPath.sampleData);
    EXPECT_NE(byCopy.sampleData, byPath.sampleData);
    EXPECT_EQ(slotValues(byCopy), slotValues(byLink));
    EXPECT_EQ(tbx::sharedBlockCount(), before + 2);
}

// A file rewritten between two loads: the second gets the new content, the first keeps the
// old, whichever of size and modification time tells the change.
TEST_F(SharedBlocks, AFileChangedOnDiskIsANewBlockAndTheOldLivesOn) {
    struct Case {
        const char* name;
        std::vector<int16_t> rewritten;
        bool sameTime; // the old modification time put back
    };
    const std::vector<Case> cases = {
        {"longer, at the old time", ramp(301, 500, 7), true},
        {"as long, at a later time", ramp(300, 500, 7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("hat.wav", wav16(1, values));
        const fs::file_time_type written = fs::last_write_time(path);
        tbx::SampleSlot old;
        ASSERT_EQ(old.readWav(path.c_str()), tbx::kWavLoaded);

        ASSERT_FALSE(folder.write("hat.wav", wav16(1, c.rewritten)).empty());
        fs::last_write_time(path, c.sameTime ? written : written + std::chrono::seconds(2));
        tbx::SampleSlot later;
        ASSERT_EQ(later.readWav(path.c_str()), tbx::kWavLoaded);
        EXPECT_EQ(slotValues(later), c.rewritten);
        EXPECT_EQ(slotValues(old), values);
        EXPECT_EQ(tbx::sharedBlockCount(), before + 2);

        // A third load of the file as it is now shares the new block.
        tbx::SampleSlot third;
        ASSERT_EQ(third.readWav(path.c_str()), tbx::kWavLoaded);
        EXPECT_EQ(third.sampleData, later.sampleData);
        old.releaseSample();
        EXPECT_EQ(slotValues(later), c.rewritten);
        EXPECT_EQ(tbx::sharedBlockCount(), before + 1);
    }
    EXPECT_EQ(tbx::sharedBlockCount(), before);
}

TEST_F(SharedBlocks, AFailedReadOrAMissingFileLeavesNoEntryAndHeldBlocksAlone) {
    const std::string held = folder.write("tom.wav", wav16(1, values));
    tbx::SampleSlot holder;
    ASSERT_EQ(holder.readWav(held.c_str()), tbx::kWavLoaded);

    // The data chunk claims more than the file holds: the read fails after the block was had.
    const std::string cut = folder.write(
        "cut.wav", riff("WAVE", {fmt(1, 1, 44100, 16), chunkClaiming("data", 4000, Bytes(60, 1))}));
    tbx::SampleSlot slot;
    EXPECT_EQ(slot.readWav(cut.c_str()), tbx::kWavCorrupt);
    EXPECT_EQ(slot.readWav((folder.path() + "/gone.wav").c_str()), tbx::kWavOpenFailed);
    EXPECT_EQ(tbx::sharedBlockCount(), before + 1);

    // The held file removed: its block stays with its holder, a new load of the path fails.
    fs::remove(held);
    EXPECT_EQ(slot.readWav(held.c_str()), tbx::kWavOpenFailed);
    EXPECT_EQ(slotValues(holder), values);
    holder.releaseSample();
    EXPECT_EQ(tbx::sharedBlockCount(), before);
}

TEST_F(SharedBlocks, LoadsOfOneNewFileAtOnceEndWithOneBlock) {
    const std::string path = folder.write("clap.wav", wav16(2, ramp(40000, 3, 5)));
    constexpr int kThreads = 6;
    std::array<tbx::SampleSlot, kThreads> slots;
    std::array<int32_t, kThreads> answers{};
    std::vector<std::thread> loaders;
    for (int t = 0; t < kThreads; ++t)
        loaders.emplace_back([&, t] { answers[t] = slots[t].readWav(path.c_str()); });
    for (std::thread& loader : loaders)
        loader.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(answers[t], tbx::kWavLoaded);
        EXPECT_EQ(slots[t].sampleData, slots[0].sampleData);
    }
    EXPECT_EQ(tbx::sharedBlockCount(), before + 1);
    EXPECT_EQ(slotValues(slots[kThreads - 1]), ramp(40000, 3, 5));
}

} // namespace
