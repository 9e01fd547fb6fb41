#include "platform/riff/riff_file.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tbx::testing;
using tbx::platform::RiffChunk;
using tbx::platform::riffCode;
using tbx::platform::RiffFile;

class Riff : public ::testing::Test {
  protected:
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
    EXPECT_EQ(two.dataStart, 32u);
    EXPECT_EQ(riffFile.read(two, data, 4), 4);
    EXPECT_EQ(std::string(data, 4), "wxyz");

    // Searching on from here finds nothing earlier in the parent.
    ASSERT_TRUE(riffFile.ascend(two));
    EXPECT_FALSE(riffFile.descend(found, riffCode("odd "), wave));
}

TEST_F(Riff, RiffDescentPassesOverOtherFormsAndOtherChunks) {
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
    EXPECT_EQ(riffFile.bytesLeft(data), payload.size());

    Bytes head(10);
    ASSERT_EQ(riffFile.read(data, head.data(), head.size()), 10);
    Bytes rest(150000);
    EXPECT_EQ(riffFile.read(data, rest.data(), rest.size()), 99990);
    rest.resize(99990);
    EXPECT_EQ(join({head, rest}), payload);
    EXPECT_EQ(riffFile.read(data, rest.data(), 1), 0);
}

TEST_F(Riff, OpensRegularFilesOnlyAndRefusesEverythingOnceClosed) {
    RiffFile riffFile;
    EXPECT_FALSE(riffFile.open((folder.path() + "/missing").c_str()));
    EXPECT_FALSE(riffFile.open(folder.path().c_str()));
    EXPECT_FALSE(riffFile.open("/dev/zero")); // a search there would never end
    EXPECT_FALSE(riffFile.open(""));

    ASSERT_TRUE(riffFile.open(write(riff("WAVE", {})).c_str()));
    riffFile.close();
    riffFile.close();
    RiffChunk wave;
    char byte = 0;
    EXPECT_FALSE(riffFile.descendRiff(wave, riffCode("WAVE")));
    EXPECT_EQ(riffFile.read(wave, &byte, 1), -1);
    EXPECT_FALSE(riffFile.ascend(wave));
}

} // namespace
