/*
 * Runs the RIFF reader over small files built in a scratch folder and checks where it finds
 * chunks, how many bytes it hands out and what it refuses. The usual path is open, descendRiff
 * into a form, descend to a chunk inside it, read, then ascend to search on behind it. These calls
 * share one file position, so their order matters: a descend that succeeds moves it to the chunk's
 * data, and one that fails leaves it alone. Offsets count from the start of the file.
 */
#include "platform/riff/riff_file.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace tbx::testing;
using tbx::platform::RiffChunk;
using tbx::platform::riffCode;
using tbx::platform::RiffFile;

class Riff : public ::testing::Test {
  protected:
    // The name is fixed, so a test has one such file at a time; the table test writes its next one
    // after the previous reader has gone out of scope.
    std::string write(const Bytes& bytes) { return folder.write("file.riff", bytes); }
    ScratchFolder folder;
};

TEST_F(Riff, DescentSearchesInsideTheParentFromThePositionOn) {
    // RIFF WAVE { "odd " (3 bytes, padded), "two " (4 bytes) } then "late" outside it.
    const Bytes file =
        join({riff("WAVE", {chunk("odd ", text("abc")), chunk("two ", text("wxyz"))}),
              chunk("late", text("out!"))});
    RiffFile riffFile;
    ASSERT_TRUE(riffFile.open(write(file).c_str()));
    RiffChunk wave;
    ASSERT_TRUE(riffFile.descendRiff(wave, riffCode("WAVE")));
    EXPECT_EQ(wave.dataStart, 12u);
    // The RIFF size counts from behind the 8 header bytes: 4 for the form type, 8 + 3 + 1 pad for
    // the first chunk, 8 + 4 for the second. The end is therefore 36, which is where "late"
    // begins.
    EXPECT_EQ(wave.end, 8u + 4 + 12 + 12);

    // Not inside the parent, though in the file: not found, and the position stays.
    RiffChunk found;
    EXPECT_FALSE(riffFile.descend(found, riffCode("late"), wave));

    RiffChunk odd;
    ASSERT_TRUE(riffFile.descend(odd, riffCode("odd "), wave));
    EXPECT_EQ(odd.size, 3u);
    EXPECT_EQ(odd.dataStart, 20u);
    char data[8] = {};
    EXPECT_EQ(riffFile.read(odd, data, sizeof data), 3) << "a read stops at the chunk's end";
    EXPECT_EQ(std::string(data, 3), "abc");

    // Ascending passes the pad byte, so the next search starts on the next header.
    ASSERT_TRUE(riffFile.ascend(odd));
    RiffChunk two;
    ASSERT_TRUE(riffFile.descend(two, riffCode("two "), wave));
    // The odd chunk's data ends at 20 + 3 = 23, its pad byte moves the next header to 24, and 8
    // header bytes later the data starts at 32.
    EXPECT_EQ(two.dataStart, 32u);
    EXPECT_EQ(riffFile.read(two, data, 4), 4);
    EXPECT_EQ(std::string(data, 4), "wxyz");

    // Searching on from here finds nothing earlier in the parent.
    ASSERT_TRUE(riffFile.ascend(two));
    EXPECT_FALSE(riffFile.descend(found, riffCode("odd "), wave));
}

TEST_F(Riff, RiffDescentPassesOverOtherFormsAndOtherChunks) {
    // JUNK takes 8 + 5 + 1 pad = 14 bytes and the AVI form 12 + 10 = 22, so the WAVE header is at
    // 36. The search gets there only if it counts the pad byte and steps over the whole AVI form.
    const Bytes file = join({chunk("JUNK", text("12345")), riff("AVI ", {chunk("strh", text("x"))}),
                             riff("WAVE", {chunk("fmt ", text("f"))})});
    RiffFile riffFile;
    ASSERT_TRUE(riffFile.open(write(file).c_str()));
    RiffChunk wave;
    ASSERT_TRUE(riffFile.descendRiff(wave, riffCode("WAVE")));
    EXPECT_EQ(wave.formType, riffCode("WAVE"));
    RiffChunk format;
    ASSERT_TRUE(riffFile.descend(format, riffCode("fmt "), wave));
    EXPECT_EQ(format.size, 1u);
}

TEST_F(Riff, LargeReadsMixBufferedAndDirectBytesAndReportTheFilesEnd) {
    Bytes payload(100000);
    // Without the i / 997 term the bytes would repeat every 256, and a block read from the wrong
    // place could still compare equal.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 31 + i / 997);
    // The chunk claims more than the file holds.
    const Bytes file =
        join({chunkClaiming("RIFF", 200000, text("WAVE")), chunkClaiming("data", 150000, payload)});
    RiffFile riffFile;
    ASSERT_TRUE(riffFile.open(write(file).c_str()));
    RiffChunk wave;
    RiffChunk data;
    ASSERT_TRUE(riffFile.descendRiff(wave, riffCode("WAVE")));
    ASSERT_TRUE(riffFile.descend(data, riffCode("data"), wave));
    EXPECT_EQ(data.size, 150000u);
    // The size stays as claimed, but the bytes left are limited by the file: 100000, not 150000.
    EXPECT_EQ(riffFile.bytesLeft(data), payload.size());

    // The short read comes first so that the long one starts partway into the data. Of 100000
    // bytes 99990 then remain, and a request for 150000 returns that count, not an error.
    Bytes head(10);
    ASSERT_EQ(riffFile.read(data, head.data(), head.size()), 10);
    Bytes rest(150000);
    EXPECT_EQ(riffFile.read(data, rest.data(), rest.size()), 99990);
    rest.resize(99990);
    EXPECT_EQ(join({head, rest}), payload);
    // At the file's end a read returns 0, even though the chunk claims 50000 bytes more; -1 is
    // what a closed reader returns.
    EXPECT_EQ(riffFile.read(data, rest.data(), 1), 0);
}

TEST_F(Riff, OpensRegularFilesOnlyAndRefusesEverythingOnceClosed) {
    RiffFile riffFile;
    EXPECT_FALSE(riffFile.open((folder.path() + "/missing").c_str()));
    EXPECT_FALSE(riffFile.open(folder.path().c_str()));
    // Devices: a search there would never end.
#ifdef _WIN32
    EXPECT_FALSE(riffFile.open("NUL"));
    EXPECT_FALSE(riffFile.open("\\\\.\\NUL"));
#else
    EXPECT_FALSE(riffFile.open("/dev/zero"));
#endif
    EXPECT_FALSE(riffFile.open(""));
    EXPECT_FALSE(riffFile.open(nullptr));

    ASSERT_TRUE(riffFile.open(write(riff("WAVE", {})).c_str()));
    riffFile.close();
    // The second close finds nothing open and must be harmless.
    riffFile.close();
    RiffChunk wave;
    char byte = 0;
    EXPECT_FALSE(riffFile.descendRiff(wave, riffCode("WAVE")));
    EXPECT_EQ(riffFile.read(wave, &byte, 1), -1);
    EXPECT_FALSE(riffFile.ascend(wave));
}

// Each file is searched for "data" inside its RIFF WAVE chunk, the way the WAV reader does.
TEST_F(Riff, ChunkHeadersOfEveryShapeAreWalkedWithinTheirParentAndTheFile) {
    struct Case {
        const char* name;
        Bytes file;
        bool waveFound;
        bool dataFound;
        uint64_t dataStart; // when found
        uint32_t dataSize;
        uint64_t bytesLeft;
    };
    const Bytes four = text("abcd");
    // Plain data starts at 12 + 8 = 20. The five-byte LIST adds 8 + 5 + 1 and moves it to 34; the
    // empty chunk adds 8 and moves it to 28. The huge JUNK ends at 20 + 0xFFFFFFF0 = 0x100000004,
    // which in 32 bits would wrap to 4. A parent claiming 10 bytes ends at 18, too early for the
    // 8-byte header that starts at 12.
    const Case cases[] = {
        {"plain", riff("WAVE", {chunk("data", four)}), true, true, 20, 4, 4},
        {"after an odd chunk and its pad byte",
         riff("WAVE", {chunk("LIST", text("INFOx")), chunk("data", four)}), true, true, 34, 4, 4},
        {"after an empty chunk", riff("WAVE", {chunk("fact", {}), chunk("data", four)}), true, true,
         28, 4, 4},
        {"claiming more than the file holds",
         join({chunkClaiming("RIFF", 1000, text("WAVE")), chunkClaiming("data", 500, four)}), true,
         true, 20, 500, 4},
        // A chunk claiming nearly 4 GiB steps past the parent: a 32-bit offset would wrap.
        {"past a chunk claiming 4 GiB",
         join({chunkClaiming("RIFF", 0xFFFFFFF0u, text("WAVE")),
               chunkClaiming("JUNK", 0xFFFFFFF0u, {}), chunk("data", four)}),
         true, false, 0, 0, 0},
        {"a header cut short by the parent's end",
         join({chunkClaiming("RIFF", 10, text("WAVE")), chunk("data", four)}), true, false, 0, 0,
         0},
        {"a header cut short by the file's end",
         join({chunkClaiming("RIFF", 100, text("WAVE")), text("data")}), true, false, 0, 0, 0},
        {"a RIFF header without its form type", text("RIFF\x04\0\0\0"), false, false, 0, 0, 0},
        {"another form only", riff("AVI ", {chunk("data", four)}), false, false, 0, 0, 0},
        {"an empty file", {}, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiffFile riffFile;
        ASSERT_TRUE(riffFile.open(write(c.file).c_str()));
        RiffChunk wave;
        ASSERT_EQ(riffFile.descendRiff(wave, riffCode("WAVE")), c.waveFound);
        if (!c.waveFound) continue;
        EXPECT_EQ(wave.dataStart, 12u);
        RiffChunk data;
        ASSERT_EQ(riffFile.descend(data, riffCode("data"), wave), c.dataFound);
        if (!c.dataFound) {
            // The position stayed at the first sub-chunk: the read gets its first bytes.
            RiffChunk wholeFile;
            // A chunk made by hand, with its end set to the file's, lets read() show where the
            // position stands: 12, just behind the form type.
            wholeFile.end = c.file.size();
            char first[4] = {};
            EXPECT_EQ(riffFile.read(wholeFile, first, sizeof first),
                      std::min<int64_t>(4, int64_t(c.file.size()) - 12));
            if (c.file.size() >= 16) {
                EXPECT_EQ(std::string(first, 4),
                          std::string(c.file.begin() + 12, c.file.begin() + 16));
            }
            continue;
        }
        EXPECT_EQ(data.dataStart, c.dataStart);
        EXPECT_EQ(data.size, c.dataSize);
        // The end follows the claimed size even beyond the file: 20 + 500 = 520 in a file of 24
        // bytes.
        EXPECT_EQ(data.end, c.dataStart + c.dataSize);
        EXPECT_EQ(riffFile.bytesLeft(data), c.bytesLeft);
        char read[8] = {};
        // The request for eight bytes is cut to four by the chunk's end or, where the chunk claims
        // 500, by the file's.
        EXPECT_EQ(riffFile.read(data, read, sizeof read), 4);
        EXPECT_EQ(std::string(read, 4), "abcd");
        EXPECT_EQ(riffFile.bytesLeft(data), 0u);
    }
}

// Names that a file API might read as more than a name: a '+' and a path longer than 127 bytes.
TEST_F(Riff, FilesOpenByTheirFullNameWhateverItHolds) {
    const Bytes file = riff("WAVE", {chunk("data", text("ab"))});
    // The second name alone has 204 characters, so the path passes 127 whatever the folder is
    // called.
    for (const std::string& name : {std::string("kit+snare.wav"), std::string(200, 'k') + ".wav"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.write(name, file);
        ASSERT_FALSE(path.empty());
        RiffFile riffFile;
        ASSERT_TRUE(riffFile.open(path.c_str()));
        RiffChunk wave;
        RiffChunk data;
        ASSERT_TRUE(riffFile.descendRiff(wave, riffCode("WAVE")));
        ASSERT_TRUE(riffFile.descend(data, riffCode("data"), wave));
        EXPECT_EQ(data.size, 2u);
    }
}

} // namespace
