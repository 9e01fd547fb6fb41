// tbx-snapshot as a user runs it: a kit in, the editor's window out as a PNG of its
// size, whichever popup is open; bad command lines end with status 2.
#include "tests/support/tool_runner.h"
#include "tests/support/wav_bytes.h"

#include <fstream>

namespace {

using tbx::testing::ToolRun;

// Starts the built tbx-snapshot program on files in the test's folder and checks the picture it
// leaves or the problem it tells. write puts a wav and a kit there, snapshot runs the tool, and
// pngSize reads the size from the picture's first bytes without decoding it. So the tests pin the
// window's size and that each popup can be asked for, not what is drawn.
struct SnapshotTool : tbx::testing::ToolFolder {
    ToolRun snapshot(std::vector<std::string> arguments) const {
        return run(TBX_SNAPSHOT_PATH, std::move(arguments));
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

// Width and height from a PNG's header chunk; 0, 0 when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk name,
    // then 4 each of width and height.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        // Each byte is made unsigned before it is widened, or one from 0x80 up could fill the
        // higher bits with ones. The bytes 00 00 02 76 give 630.
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

TEST_F(SnapshotTool, DrawsTheWindowOfAKitWithAPopupOpen) {
    write("tone.wav", tbx::testing::wav16(1, {0, 1000, -1000, 500}));
    write("kit.txt", tbx::testing::text("1 tone.wav fwd=36 label=tone\n"));
    for (const char* popup : {"fwd", "rev", "about"}) {
        // 48 is the highest channel that --select takes, and the kit fills only channel 1, so the
        // window is drawn with an empty channel selected.
        const ToolRun result = snapshot({"--kit", path("kit.txt"), "--select", "48", "--popup",
                                         popup, "-o", path("window.png")});
        // Stops at a failed run, before a picture is read that may not be there.
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(pngSize(tbx::testing::fileText(path("window.png"))),
                  (std::pair<uint32_t, uint32_t>{630, 300}))
            << popup;
    }
    // Without a kit: a fresh instance's window.
    ASSERT_EQ(snapshot({"-o", path("fresh.png")}).status, 0);
    EXPECT_EQ(pngSize(tbx::testing::fileText(path("fresh.png"))).first, 630u);
}

TEST_F(SnapshotTool, BadCommandLinesSayWhatIsWrongWithStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--kit", "k.txt"}, "no picture to write"},
        {{"--select", "49", "-o", "x.png"}, "--select takes a channel from 1 to 48"},
        {{"--select", "0", "-o", "x.png"}, "--select takes a channel from 1 to 48"},
        {{"--popup", "left", "-o", "x.png"}, "--popup takes fwd, rev or about"},
        {{"--kit", "a.txt", "--bank", "b.fxb", "-o", "x.png"}, "a kit or a bank, not both"},
        {{"--kit", "missing.txt", "-o", "x.png"}, "missing.txt"},
        {{"--frobnicate", "-o", "x.png"}, "unknown option"},
        {{"-o"}, "-o needs a value"},
    };
    for (const auto& c : cases) {
        // The table is const, so the file names are filled in on a copy.
        std::vector<std::string> arguments = c.arguments;
        // An argument with a dot is taken for a file name and placed in the test's folder; options
        // and numbers have none. A new row must keep to that.
        for (std::string& a : arguments)
            if (a.find('.') != std::string::npos) a = path(a);
        const ToolRun result = snapshot(arguments);
        EXPECT_EQ(result.status, 2) << c.says;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // A refused command line must not leave a picture, nor an empty file in its place. This works
    // because the names above were placed in this folder.
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

} // namespace
