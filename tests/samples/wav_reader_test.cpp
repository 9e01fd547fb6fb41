/*
 * Writes small and large WAV files byte by byte, reads them into a SampleSlot and checks the
 * slot's fields, the values and the message shown. loadWav answers true or false and reports a
 * failure in exactly one message; readWav beneath it answers a code and stays silent, so many
 * tests run both on one file. A failure leaves the slot in one of two states: refused before the
 * data, it keeps its old block; refused at the data or the allocation, it owns nothing. In both,
 * loaded is false.
 */
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"
#include "tests/support/message_log.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;

// Values that climb by 977 and wrap in 16 bits: index 20 gives 31885, index 21 gives 32862, stored
// as -32674. The two ends are overwritten with the extremes of the type, so count must be at least
// 1.
std::vector<int16_t> rampValues(size_t count) {
    std::vector<int16_t> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = static_cast<int16_t>(i * 977 + 12345);
    values[0] = -32768;
    values[count - 1] = 32767;
    return values;
}

// sampleCount counts the values of all channels together, not frames: 1000 stereo frames are 2000
// values. The slot must hold a block when this is called.
std::vector<int16_t> slotValues(const tbx::SampleSlot& slot) {
    return std::vector<int16_t>(slot.sampleData, slot.sampleData + slot.sampleCount);
}

// Files and other handles the process holds open.
size_t openFileCount() {
#ifdef _WIN32
    // Counts every kind of handle, not just files, so only the difference between two calls means
    // something.
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return handles;
#else
    // The iterator's own descriptor is open while it counts. It is in both counts that a test
    // compares, so it cancels out.
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator{}));
#endif
}

// GoogleTest builds a new fixture for each test, so the log starts empty; a test that loads in a
// loop has to clear it between rounds.
class WavReader : public ::testing::Test {
  protected:
    ScratchFolder folder;
    MessageLog log;
};

// The values are what the slot must hold after the read: interleaved, 16-bit, and as many as
// sampleCount has to say.
struct AcceptedCase {
    const char* name;
    Bytes file;
    uint32_t channels;
    std::vector<int16_t> values;
};

TEST_F(WavReader, ReadsPcmFilesIntoTheSlotWithTheFilesValues) {
    const std::vector<int16_t> stereo = rampValues(2000);
    const std::vector<int16_t> mono = rampValues(10000); // more than one read buffer
    Bytes bytes8(200000);                                // more than one widening piece
    std::vector<int16_t> widened8(bytes8.size());
    for (size_t i = 0; i < bytes8.size(); ++i) {
        // The i / 256 term shifts each run of 256 bytes by one against the run before (byte 0 is
        // 0, byte 256 is 1), so neighbouring runs are not alike.
        bytes8[i] = static_cast<uint8_t>(i * 7 + i / 256);
        // 8-bit WAV samples are unsigned with silence at 128. Subtracting it first and then
        // scaling gives 0 -> -32768, 128 -> 0 and 255 -> 32512, which all fit in 16 bits.
        widened8[i] = static_cast<int16_t>((bytes8[i] - 128) * 256);
    }
    const std::vector<int16_t> three = {100, -200, 300};
    // Large enough for the paths of big samples: a block of its own with its pages faulted
    // in beside the read (16-bit), and widening with stores around the caches (8-bit).
    const std::vector<int16_t> big16 = rampValues(5 << 20);
    // 9 MiB in the file become 18 MiB in the slot, as each byte widens to two.
    Bytes big8(9 << 20);
    std::vector<int16_t> bigWidened8(big8.size());
    for (size_t i = 0; i < big8.size(); ++i) {
        big8[i] = static_cast<uint8_t>(i * 13 + i / 4099);
        bigWidened8[i] = static_cast<int16_t>((big8[i] - 128) * 256);
    }

    // Several chunks have odd sizes: 5 and 3 bytes before the data, and a fmt of 17. RIFF follows
    // such a chunk with a pad byte that its size does not count, and a reader that forgets it
    // looks for the next header one byte early. The odd 16-bit data has 7 bytes, which give three
    // values.
    const std::vector<AcceptedCase> cases = {
        {"16-bit stereo, 1000 frames", wav16(2, stereo), 2, stereo},
        {"8-bit mono",
         wav8(1, {0, 1, 127, 128, 129, 255}),
         1,
         {-32768, -32512, -256, 0, 256, 32512}},
        {"8-bit stereo over several pieces", wav8(2, bytes8), 2, widened8},
        {"16-bit mono at 22050 Hz", wav16(1, mono, 22050), 1, mono},
        {"chunks before and between fmt and data are passed over",
         riff("WAVE", {chunk("LIST", text("INFOx")), fmt(1, 1, 44100, 16),
                       chunk("fact", text("abc")), chunk("data", values16(three))}),
         1, three},
        {"fmt of 18 bytes",
         riff("WAVE", {chunk("fmt ", join({formatRecord(1, 1, 8000, 16), {0, 0}})),
                       chunk("data", values16(three))}),
         1, three},
        {"fmt longer than the record: the rest is skipped",
         riff("WAVE", {chunk("fmt ", join({formatRecord(1, 2, 44100, 16), Bytes(300, 0xEE)})),
                       chunk("data", values16(three))}),
         2, three},
        {"odd-sized 16-bit data: the last byte is left out",
         riff("WAVE", {fmt(1, 1, 44100, 16), chunk("data", join({values16(three), {0x7F}})),
                       chunk("junk", text("zz"))}),
         1, three},
        {"16-bit stereo of 10 MiB", wav16(2, big16), 2, big16},
        {"8-bit mono of 9 MiB", wav8(1, big8), 1, bigWidened8},
        {"odd-sized fmt and its pad byte",
         riff("WAVE", {chunk("fmt ", join({formatRecord(1, 1, 44100, 16), {0}})),
                       chunk("data", values16(three))}),
         1, three},
        {"RIFF size larger than the file, as streaming writers leave it",
         chunkClaiming("RIFF", 0xFFFFFFFFu,
                       join({text("WAVE"), fmt(1, 1, 44100, 16), chunk("data", values16(three))})),
         1, three},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("good.wav", c.file);
        tbx::SampleSlot slot;
        slot.volume.store(0.25f);
        slot.rootFwd.store(40);
        slot.sampleId.store(7);
        slot.labelId.store(3);

        // The checks below read the block, so the test stops here if there is none.
        ASSERT_TRUE(slot.loadWav(path.c_str()));
        EXPECT_TRUE(slot.loaded.load());
        // loadWav only says yes or no, so a second read into a temporary slot checks the code
        // itself. That slot and its block are gone at the end of the statement.
        EXPECT_EQ(tbx::SampleSlot().readWav(path.c_str()), tbx::kWavLoaded);
        EXPECT_TRUE(slot.sampleDataOwned);
        EXPECT_EQ(slot.channelCount, c.channels);
        // Must hold before the values are compared, since slotValues copies as many as the slot
        // claims.
        ASSERT_EQ(slot.sampleCount, c.values.size());
        EXPECT_EQ(slotValues(slot), c.values);
        // The reader writes the sample fields only.
        EXPECT_EQ(slot.volume.load(), 0.25f);
        EXPECT_EQ(slot.rootFwd.load(), 40);
        EXPECT_EQ(slot.sampleId.load(), 7);
        EXPECT_EQ(slot.labelId.load(), 3);
    }
    EXPECT_TRUE(log.messages.empty());
}

// The message is only its first part; the path is appended when comparing. It also decides which
// code readWav has to answer.
struct RefusedCase {
    const char* name;
    Bytes file;
    const char* message;
};

// An unsupported format and a damaged structure are told apart: a fmt chunk that is there but
// describes something other than 8- or 16-bit PCM in one or two channels is a wrong format, while
// missing, misplaced, empty or truncated chunks are corruption.
TEST_F(WavReader, RefusesEachBrokenFileWithTheMessageOfItsStepAndThePath) {
    const char* corrupt = "File seems corrupt:\n";
    const char* wrongFormat = "Wrong file format:\n";
    const Bytes some = values16({1, 2, 3, 4});
    // In the short fmt the eight bytes give format 1, one channel and 44100 Hz (0xAC44); the bit
    // depth is missing, reads as 0 and is refused as a format. One byte of 16-bit data rounds down
    // to no values and so fails like data of size 0.
    const std::vector<RefusedCase> cases = {
        {"24-bit", riff("WAVE", {fmt(1, 1, 44100, 24), chunk("data", Bytes(12, 1))}), wrongFormat},
        {"32-bit", riff("WAVE", {fmt(1, 1, 44100, 32), chunk("data", Bytes(16, 1))}), wrongFormat},
        {"IEEE float", riff("WAVE", {fmt(3, 1, 44100, 32), chunk("data", Bytes(16, 1))}),
         wrongFormat},
        {"extensible", riff("WAVE", {fmt(0xFFFE, 2, 44100, 16), chunk("data", some)}), wrongFormat},
        {"three channels", riff("WAVE", {fmt(1, 3, 44100, 16), chunk("data", some)}), wrongFormat},
        {"no channels", riff("WAVE", {fmt(1, 0, 44100, 16), chunk("data", some)}), wrongFormat},
        {"fmt shorter than a record: missing fields read as 0",
         riff("WAVE", {chunk("fmt ", {1, 0, 1, 0, 0x44, 0xAC, 0, 0}), chunk("data", some)}),
         wrongFormat},
        {"not RIFF", join({text("RIFX"), fmt(1, 1, 44100, 16)}), corrupt},
        {"RIFF of another form", riff("AVI ", {fmt(1, 1, 44100, 16), chunk("data", some)}),
         corrupt},
        {"empty file", {}, corrupt},
        {"no fmt chunk", riff("WAVE", {chunk("data", some)}), corrupt},
        {"fmt chunk cut short",
         join({chunkClaiming("RIFF", 100, text("WAVE")),
               chunkClaiming("fmt ", 16, {1, 0, 1, 0, 0x44})}),
         corrupt},
        {"no data chunk", riff("WAVE", {fmt(1, 1, 44100, 16), chunk("LIST", some)}), corrupt},
        {"data of size 0", riff("WAVE", {fmt(1, 1, 44100, 16), chunk("data", {})}), corrupt},
        {"16-bit data of one byte", riff("WAVE", {fmt(1, 1, 44100, 16), chunk("data", {5})}),
         corrupt},
        {"data before fmt", riff("WAVE", {chunk("data", some), fmt(1, 1, 44100, 16)}), corrupt},
        {"data outside the RIFF chunk",
         join({riff("WAVE", {fmt(1, 1, 44100, 16)}), chunk("data", some)}), corrupt},
        {"data cut short",
         join({chunkClaiming("RIFF", 1000, text("WAVE")), fmt(1, 2, 44100, 16),
               chunkClaiming("data", 800, some)}),
         corrupt},
        {"16-bit data cut short past the first megabytes",
         join({chunkClaiming("RIFF", 0xFFFFFFFFu, text("WAVE")), fmt(1, 2, 44100, 16),
               chunkClaiming("data", 20 << 20, Bytes(10 << 20, 3))}),
         corrupt},
        // Passed over in 64 bits: 32 would wrap its end round to its own first bytes.
        {"a chunk claiming 4 GiB hides nothing after its header",
         riff("WAVE", {chunkClaiming("junk", 0xFFFFFFFFu,
                                     join({fmt(1, 1, 44100, 16), chunk("data", some)}))}),
         corrupt},
        {"8-bit data cut short",
         join({chunkClaiming("RIFF", 1000, text("WAVE")), fmt(1, 1, 44100, 8),
               chunkClaiming("data", 800, some)}),
         corrupt},
    };
    // Taken before the first read and compared after the last, when the slots of all rounds are
    // destroyed: a path that forgets to close its file adds to the count.
    const size_t filesBefore = openFileCount();
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("broken.wav", c.file);
        tbx::SampleSlot slot;
        log.messages.clear();

        EXPECT_FALSE(slot.loadWav(path.c_str()));
        EXPECT_FALSE(slot.loaded.load());
        EXPECT_FALSE(slot.sampleDataOwned);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0].caption, "ERROR");
        EXPECT_EQ(log.messages[0].text, c.message + path);

        // The silent read beneath answers the step's code and shows nothing.
        tbx::SampleSlot quiet;
        // One side has to be a std::string: comparing two char pointers would compare addresses,
        // not text.
        const int32_t expected =
            std::string(c.message) == corrupt ? tbx::kWavCorrupt : tbx::kWavWrongFormat;
        EXPECT_EQ(quiet.readWav(path.c_str()), expected);
        EXPECT_FALSE(quiet.loaded.load());
        EXPECT_EQ(log.messages.size(), 1u);
    }
    EXPECT_EQ(openFileCount(), filesBefore) << "a failing read left its file open";
}

TEST_F(WavReader, FilesThatCannotBeOpenedNameThePathAsPassed) {
    const std::string missing = folder.path() + "/missing.wav";
    // An empty path still gets the message, which then ends after the line break. A folder exists,
    // yet must fail at the opening step too; on Linux a plain read-only open of a folder succeeds,
    // so that is not a given.
    for (const std::string& path : {missing, std::string{}, folder.path()}) {
        SCOPED_TRACE(path);
        tbx::SampleSlot slot;
        log.messages.clear();
        EXPECT_FALSE(slot.loadWav(path.c_str()));
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0].caption, "ERROR");
        EXPECT_EQ(log.messages[0].text, "Could not open file:\n" + path);
        // The same slot is read once more, and the log must still hold the one message from
        // loadWav.
        EXPECT_EQ(slot.readWav(path.c_str()), tbx::kWavOpenFailed);
        EXPECT_EQ(log.messages.size(), 1u);
    }
}

// The good file is mono and the refused ones claim two channels, so channelCount shows whether a
// failed read got as far as writing the slot's fields.
TEST_F(WavReader, FailedReadIntoALoadedSlotLeavesWhatItsStepDecides) {
    const std::vector<int16_t> first = rampValues(6);
    const std::string good = folder.write("first.wav", wav16(1, first));
    const std::string wrongFormat =
        folder.write("float.wav", riff("WAVE", {fmt(3, 2, 44100, 32), chunk("data", Bytes(8, 0))}));
    const std::string noData = folder.write("nodata.wav", riff("WAVE", {fmt(1, 2, 44100, 16)}));
    const std::string cutShort = folder.write(
        "short.wav", join({chunkClaiming("RIFF", 1000, text("WAVE")), fmt(1, 2, 44100, 16),
                           chunkClaiming("data", 800, values16({1, 2}))}));

    // Refused before the data: the old block stays owned with its counts until the next read.
    for (const std::string& path : {wrongFormat, noData}) {
        SCOPED_TRACE(path);
        tbx::SampleSlot slot;
        ASSERT_TRUE(slot.loadWav(good.c_str()));
        // Kept to prove that the slot still holds the very same block, not a new one with equal
        // values.
        const int16_t* oldBlock = slot.sampleData;
        EXPECT_FALSE(slot.loadWav(path.c_str()));
        EXPECT_FALSE(slot.loaded.load());
        EXPECT_TRUE(slot.sampleDataOwned);
        EXPECT_EQ(slot.sampleData, oldBlock);
        EXPECT_EQ(slot.sampleCount, 6u);
        EXPECT_EQ(slot.channelCount, 1u);
        EXPECT_EQ(slotValues(slot), first);
        // The next good read releases it (a leak or a second free shows under the sanitizers).
        ASSERT_TRUE(slot.loadWav(good.c_str()));
        EXPECT_EQ(slotValues(slot), first);
    }

    // Refused while reading the data: the new block is gone, nothing is owned.
    tbx::SampleSlot slot;
    ASSERT_TRUE(slot.loadWav(good.c_str()));
    EXPECT_FALSE(slot.loadWav(cutShort.c_str()));
    EXPECT_FALSE(slot.loaded.load());
    EXPECT_FALSE(slot.sampleDataOwned);
    EXPECT_EQ(slot.sampleData, nullptr);
    EXPECT_EQ(slot.channelCount, 2u);
    // The count comes from the chunk's claim, 800 bytes / 2 = 400 values, though only two values
    // follow. After such a failure the counts describe no data.
    EXPECT_EQ(slot.sampleCount, 400u);
    // Releasing with a null pointer and nothing owned must do no harm.
    slot.releaseSample();
}

TEST_F(WavReader, SecondGoodFileReplacesTheFirst) {
    const std::vector<int16_t> first = rampValues(500);
    // Shorter than the first file and mono, so a count or channel number left over from it would
    // show.
    const Bytes second = {10, 20, 30};
    const std::string firstPath = folder.write("first.wav", wav16(2, first));
    const std::string secondPath = folder.write("second.wav", wav8(1, second));
    tbx::SampleSlot slot;
    ASSERT_TRUE(slot.loadWav(firstPath.c_str()));
    // The first block is released inside the second read, once: the sanitizers catch a
    // second free, and a leak at exit.
    ASSERT_TRUE(slot.loadWav(secondPath.c_str()));
    EXPECT_TRUE(slot.loaded.load());
    EXPECT_TRUE(slot.sampleDataOwned);
    EXPECT_EQ(slot.channelCount, 1u);
    // (10 - 128) * 256 = -30208, and likewise -108 * 256 and -98 * 256.
    EXPECT_EQ(slotValues(slot), (std::vector<int16_t>{-30208, -27648, -25088}));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(WavReader, DataClaimingFourGigabytesOfASmallFileEndsInAMessageNotACrash) {
    // The claim is 4294967294 bytes. As 16-bit data that is 2147483647 values; as 8-bit data it is
    // twice as many values, and their widened size of over 8 GB does not fit in 32 bits.
    for (uint16_t bits : {uint16_t{8}, uint16_t{16}}) {
        SCOPED_TRACE(bits);
        const std::string path =
            folder.write("huge.wav", join({chunkClaiming("RIFF", 0xFFFFFFFFu, text("WAVE")),
                                           fmt(1, 2, 44100, bits),
                                           chunkClaiming("data", 0xFFFFFFFEu, Bytes(64, 9))}));
        tbx::SampleSlot slot;
        log.messages.clear();
        EXPECT_FALSE(slot.loadWav(path.c_str()));
        EXPECT_FALSE(slot.sampleDataOwned);
        ASSERT_EQ(log.messages.size(), 1u);
        // Where the block can be had, the short read refuses the file; where not, the allocation.
        const std::string& text = log.messages[0].text;
        EXPECT_TRUE(text == "File seems corrupt:\n" + path ||
                    text == "Sample memory full:\n" + path)
            << text;
    }
}

#ifndef _WIN32 // the multimedia file functions count in 32-bit offsets: no file past 2 GiB opens
// A real 8-bit file of more values than a voice's position can count (sparse, so cheap):
// refused as a block that cannot be had, before anything is allocated.
TEST_F(WavReader, AnEightBitFileOfMoreThanTwoGigavaluesIsSampleMemoryFull) {
    // 2147483904 values, 257 more than a signed 32-bit number can hold.
    constexpr uint32_t kValues = 0x80000100u;
    // The RIFF size counts the form tag (4), the fmt chunk with its header (8 + 16), the data
    // header (8) and the values. The sum still fits in 32 bits.
    const Bytes header = join({chunkClaiming("RIFF", 4 + 24 + 8 + kValues, text("WAVE")),
                               fmt(1, 1, 44100, 8), chunkClaiming("data", kValues, {})});
    const std::string path = folder.write("long.wav", header);
    ASSERT_FALSE(path.empty());
    // Grows the file to the full length its header claims, so it cannot be refused as cut short
    // and only the number of values is left to object to.
    std::filesystem::resize_file(path, header.size() + kValues);

    tbx::SampleSlot slot;
    // The slot starts with a block of its own, so the null pointer below shows that the old sample
    // was let go even though no new one could take its place.
    ASSERT_TRUE(slot.loadWav(folder.write("short.wav", wav16(1, rampValues(4))).c_str()));
    log.messages.clear();
    EXPECT_FALSE(slot.loadWav(path.c_str()));
    EXPECT_FALSE(slot.loaded.load());
    EXPECT_FALSE(slot.sampleDataOwned);
    EXPECT_EQ(slot.sampleData, nullptr);
    // The header's count is in the slot although there is no block for it.
    EXPECT_EQ(slot.sampleCount, kValues);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].text, "Sample memory full:\n" + path);
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// A constant rather than another #if around the test, so that a sanitizer build lists the test as
// skipped instead of leaving it out.
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

#ifndef _WIN32 // the address space is capped with setrlimit
// In a child process with its address space capped, so the block really cannot be had.
TEST_F(WavReader, BlockThatCannotBeAllocatedIsSampleMemoryFull) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    const std::vector<int16_t> first = rampValues(4);
    const std::string good = folder.write("first.wav", wav16(1, first));
    // Claims 0xFFFFFFF0 bytes, or 2147483640 values. That is just below the signed 32-bit limit,
    // so the count alone does not rule it out and the allocation has to be tried.
    const std::string huge = folder.write(
        "huge.wav", join({chunkClaiming("RIFF", 0xFFFFFFFFu, text("WAVE")), fmt(1, 2, 44100, 16),
                          chunkClaiming("data", 0xFFFFFFF0u, Bytes(64, 9))}));
    // Runs in the child process of EXPECT_EXIT, so the cap ends with it. A failed EXPECT there
    // would not reach the parent, hence the exit codes: 10 the good file did not load, 11 the cap
    // was not set, 12 the slot's state is wrong, 13 the message is wrong, 0 all as expected. _Exit
    // leaves without running destructors or exit handlers.
    auto child = [&] {
        tbx::SampleSlot slot;
        if (!slot.loadWav(good.c_str())) std::_Exit(10);
        log.messages.clear();
        // The first number in statm is the size of the process's address space in pages.
        std::ifstream statm("/proc/self/statm");
        uint64_t pages = 0;
        statm >> pages;
        // What is in use now, counted in pages of 4096 bytes, plus 256 MiB: room for the reader's
        // ordinary needs, but far from the nearly 4 GiB that the block takes. A fixed cap could
        // already lie below what the process uses.
        const rlim_t cap = pages * 4096 + (uint64_t{256} << 20);
        const rlimit limit{cap, cap};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(11);

        const bool loaded = slot.loadWav(huge.c_str());
        // Two channels and 0xFFFFFFF0 / 2 values are the huge file's, not those of the mono file
        // loaded before; the old block is gone and nothing replaces it.
        const bool stateAsDecided = !loaded && !slot.loaded.load() && !slot.sampleDataOwned &&
                                    slot.sampleData == nullptr && slot.channelCount == 2 &&
                                    slot.sampleCount == 0x7FFFFFF8u;
        const bool oneMessage = log.messages.size() == 1 && log.messages[0].caption == "ERROR" &&
                                log.messages[0].text == "Sample memory full:\n" + huge;
        std::_Exit(stateAsDecided ? (oneMessage ? 0 : 13) : 12);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
