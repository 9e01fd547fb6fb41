// tbx-waveform as a user runs it: the picture replaces its output only when it is
// complete, and a failure leaves every file it found as it was.
#include "examples/generator/sound_file_writer.h"
#include "tests/support/tool_runner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tbx::testing;
using tbx::kitgen::writeBytes;
using tbx::kitgen::writeWav;

namespace {

// The eight bytes that open a PNG file. None of them is zero, so building the string from a
// literal keeps them all.
const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

class WaveformTool : public ToolFolder {
  protected:
    void SetUp() override {
        ToolFolder::SetUp();
        ASSERT_TRUE(writeWav(path("take.wav"), std::vector<int16_t>(4000, 9000), 2, 16, 44100));
        // Plain text under a picture's name: a PNG signature found here later proves that the file
        // was replaced, and the same text serves as the input that is no sound file.
        const std::string old = "an older picture";
        ASSERT_TRUE(writeBytes(path("old.png"), std::vector<uint8_t>(old.begin(), old.end())));
        std::filesystem::create_directory(path("pictures"));
    }

    ToolRun waveform(std::vector<std::string> arguments) const {
        return run(TBX_WAVEFORM_PATH, std::move(arguments));
    }

    // Every entry of the folder with the contents of its files.
    std::map<std::string, std::string> contents() const {
        // A folder has no text to compare, so it gets a fixed marker. Keyed by name, two of these
        // maps differ when an entry was added, removed, rewritten or turned from a file into a
        // folder.
        std::map<std::string, std::string> seen;
        for (const std::string& name : filesLeft())
            seen[name] =
                std::filesystem::is_directory(path(name)) ? "(folder)" : fileText(path(name));
        return seen;
    }
};

TEST_F(WaveformTool, ThePictureReplacesTheOutputAndNothingElseIsLeft) {
    const ToolRun result = waveform({path("take.wav"), path("old.png"), "--labels", "master"});
    ASSERT_EQ(result.status, 0) << result.err;
    // rfind with start 0 can match only at the very beginning, so 0 means "starts with" and
    // anything else gives npos.
    EXPECT_EQ(fileText(path("old.png")).rfind(kPngSignature, 0), 0u);
    // The whole listing is compared, so a temporary file left beside the picture fails the test
    // too.
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"old.png", "pictures", "take.wav"}));
}

struct BadPicture {
    const char* what;
    std::vector<std::string> arguments; // "@" stands for the test's folder
    const char* message;                // after "tbx-waveform: ", "@" as well
};

TEST_F(WaveformTool, AFailureEndsWithOneMessageAndLeavesEveryFileAsItWas) {
    // A message that ends in ": " leaves the reason open, because only the start of the error text
    // is compared.
    const std::vector<BadPicture> cases = {
        {"output that is a folder", {"@/take.wav", "@/pictures"}, "@/pictures: is a folder"},
        {"output in a missing folder",
         {"@/take.wav", "@/no/such/take.png"},
         "@/no/such/take.png: cannot be written"},
        {"input that is missing", {"@/none.wav", "@/old.png"}, "@/none.wav: "},
        {"input that is no sound file", {"@/old.png", "@/take.png"}, "@/old.png: "},
        {"output that is the input", {"@/take.wav", "@/take.wav"}, "@/take.wav: is the input"},
    };
    auto fill = [&](std::string text) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, folder.string());
        return text;
    };
    // Taken once for all cases: each case must leave the folder unchanged, so the same picture of
    // it holds for the next one.
    const std::map<std::string, std::string> before = contents();
    for (const BadPicture& bad : cases) {
        std::vector<std::string> arguments;
        for (const std::string& a : bad.arguments)
            arguments.push_back(fill(a));
        const ToolRun result = waveform(arguments);
        EXPECT_EQ(result.status, 2) << bad.what << ": " << result.err;
        EXPECT_EQ(result.err.rfind("tbx-waveform: " + fill(bad.message), 0), 0u)
            << bad.what << ": " << result.err;
        // One newline in all means one message: a second line, such as an extra report from a
        // library, would fail here.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << bad.what << ": " << result.err;
        EXPECT_EQ(contents(), before) << bad.what << ": a file was changed, made or removed";
    }
}

} // namespace
