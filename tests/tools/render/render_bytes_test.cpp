// A fixed kit and song rendered in every file format and layout: the file's bytes
// (the PEAK chunk's time stamp aside) and the printed summary are pinned, so that a
// faster output stage or writer cannot change what a render gives. The kit sends
// sound to three of the four pairs and leaves one silent, a note gets loud enough
// to clip, and the last sample falls silent in the middle, so that the tail after
// the last note reaches the file in one long piece.
#include "examples/generator/sound_file_writer.h"
#include "tests/support/tool_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tbx::testing;
using tbx::kitgen::encodeMidiFile;
using tbx::kitgen::TrackEvent;
using tbx::kitgen::writeBytes;
using tbx::kitgen::writeWav;

namespace {

// Sounds made of whole numbers only, the same on every machine.
std::vector<int16_t> knock(int frames, int period, int channels) {
    std::vector<int16_t> values;
    uint32_t noise = 17;
    for (int f = 0; f < frames; ++f) {
        const int envelope = 32 * (frames - f) / frames; // 32 down to 1
        const int phase = f % period;
        const int triangle =
            (phase < period / 2 ? phase : period - phase) * 4 * 1000 / period - 1000;
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const int hiss = static_cast<int>(noise >> 24) - 128;
            values.push_back(static_cast<int16_t>(envelope * (triangle + (c ? -hiss : hiss))));
        }
    }
    return values;
}

struct Mode {
    const char* what;
    std::vector<std::string> options;
    uint64_t bytes;
    uint64_t hash;
    const char* summary; // OUT for the file's name
};

// FNV-1a over the file, the four bytes of the PEAK chunk's time stamp left out.
uint64_t hashOf(std::string bytes) {
    const std::size_t peak = bytes.find("PEAK");
    if (peak != std::string::npos && peak + 16 <= bytes.size())
        bytes.replace(peak + 12, 4, 4, '\0');
    uint64_t hash = 14695981039346656037u;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211u;
    return hash;
}

class RenderBytes : public ToolFolder {
  protected:
    void SetUp() override {
        ToolFolder::SetUp();
        std::vector<int16_t> gap = knock(1500, 90, 2);
        gap.resize(gap.size() + 2 * 3000, 0);
        const std::vector<int16_t> tail = knock(1200, 40, 2);
        gap.insert(gap.end(), tail.begin(), tail.end());
        std::vector<int16_t> loud;
        for (int f = 0; f < 800; ++f)
            loud.push_back(f % 100 < 50 ? 30000 : -30000);
        ASSERT_TRUE(writeWav(path("knock.wav"), knock(6000, 220, 1), 1, 16, 48000));
        ASSERT_TRUE(writeWav(path("gap.wav"), gap, 2, 16, 48000));
        ASSERT_TRUE(writeWav(path("loud.wav"), loud, 1, 16, 48000));
        const std::string kit = "1 knock.wav fwd=36\n"
                                "2 gap.wav fwd=38 rvs=40 out=1 pan=0.3\n"
                                "3 loud.wav fwd=42 out=3 volume=4\n"
                                "4 knock.wav fwd=45 out=3 pan=0.9 mute=1\n"
                                "5 gap.wav fwd=47 out=0 mute=1\n";
        ASSERT_TRUE(writeBytes(path("kit.txt"), std::vector<uint8_t>(kit.begin(), kit.end())));
        // At 48 kHz a tick is 50 frames. A rest of 40 ticks leaves blocks silent.
        std::vector<TrackEvent> notes;
        const uint32_t ticks[] = {0, 3, 7, 20, 21, 30, 70, 75, 76, 90, 104, 130};
        const uint8_t keys[] = {36, 38, 45, 42, 36, 40, 47, 45, 36, 42, 40, 38};
        for (int n = 0; n < 12; ++n) {
            notes.push_back({ticks[n], {0x99, keys[n], static_cast<uint8_t>(40 + 7 * n)}});
            notes.push_back({ticks[n] + 2, {0x89, keys[n], 0}});
        }
        ASSERT_TRUE(writeBytes(path("song.mid"), encodeMidiFile(0, 480, {notes})));
    }
};

TEST_F(RenderBytes, EachLayoutAndFormatWritesTheBytesAndSummaryItAlwaysHas) {
    const std::vector<Mode> modes = {
        {"every output in floats",
         {},
         389352u,
         15245470108386761155u,
         "OUT: 0.25 s (12163 frames at 48000 Hz), 8 channels, 32-bit float\n"
         "  master   peak   0.1 dBFS   RMS -14.2 dBFS\n"
         "  sub 1    peak  -0.1 dBFS   RMS -14.8 dBFS\n"
         "  sub 2    silent\n"
         "  sub 3    peak  11.1 dBFS   RMS  -0.9 dBFS\n"
         "  voices   at most 8 sounding at once\n"
         "  note: the file peaks at 11.1 dBFS, above full scale\n"},
        {"the mix in floats, blocks of 64",
         {"--mix", "--block", "64"},
         97392u,
         4035888932862835070u,
         "OUT: 0.25 s (12163 frames at 48000 Hz), 2 channels, 32-bit float\n"
         "  master   peak   0.1 dBFS   RMS -14.2 dBFS\n"
         "  sub 1    peak  -0.1 dBFS   RMS -14.8 dBFS\n"
         "  sub 2    silent\n"
         "  sub 3    peak  11.1 dBFS   RMS  -0.9 dBFS\n"
         "  voices   at most 8 sounding at once\n"
         "  note: the file peaks at 11.7 dBFS, above full scale\n"},
        {"every output in 16 bits, blocks of 1000",
         {"--format", "16", "--block", "1000"},
         194652u,
         16918175190207234042u,
         "OUT: 0.25 s (12163 frames at 48000 Hz), 8 channels, 16-bit\n"
         "  master   peak   0.1 dBFS   RMS -14.2 dBFS\n"
         "  sub 1    peak  -0.1 dBFS   RMS -14.8 dBFS\n"
         "  sub 2    silent\n"
         "  sub 3    peak  11.1 dBFS   RMS  -0.9 dBFS\n"
         "  voices   at most 8 sounding at once\n"
         "  warning: 3206 values were beyond full scale and clipped\n"},
        {"the mix in 16 bits, blocks of 4096",
         {"--mix", "--format", "16", "--block", "4096"},
         48696u,
         12641821974277914702u,
         "OUT: 0.25 s (12163 frames at 48000 Hz), 2 channels, 16-bit\n"
         "  master   peak   0.1 dBFS   RMS -14.2 dBFS\n"
         "  sub 1    peak  -0.1 dBFS   RMS -14.8 dBFS\n"
         "  sub 2    silent\n"
         "  sub 3    peak  11.1 dBFS   RMS  -0.9 dBFS\n"
         "  voices   at most 8 sounding at once\n"
         "  warning: 3231 values were beyond full scale and clipped\n"},
        {"a given length, blocks of 100",
         {"--length", "0.2", "--block", "100"},
         307336u,
         13471104555028140685u,
         "OUT: 0.20 s (9600 frames at 48000 Hz), 8 channels, 32-bit float\n"
         "  master   peak   0.1 dBFS   RMS -13.2 dBFS\n"
         "  sub 1    peak  -0.1 dBFS   RMS -15.8 dBFS\n"
         "  sub 2    silent\n"
         "  sub 3    peak  11.1 dBFS   RMS   0.1 dBFS\n"
         "  voices   at most 8 sounding at once\n"
         "  note: the file peaks at 11.1 dBFS, above full scale\n"},
    };
    for (const Mode& mode : modes) {
        std::vector<std::string> arguments = {"--kit", path("kit.txt"), "--midi", path("song.mid"),
                                              "-o",    path("out.wav"), "--rate", "48000"};
        arguments.insert(arguments.end(), mode.options.begin(), mode.options.end());
        const ToolRun result = render(arguments);
        ASSERT_EQ(result.status, 0) << mode.what << ": " << result.err;
        const std::string bytes = fileText(path("out.wav"));
        std::string summary = result.out;
        const std::string out = path("out.wav");
        for (std::size_t at; (at = summary.find(out)) != std::string::npos;)
            summary.replace(at, out.size(), "OUT");
        EXPECT_EQ(bytes.size(), mode.bytes) << mode.what;
        EXPECT_EQ(hashOf(bytes), mode.hash) << mode.what;
        EXPECT_EQ(summary, mode.summary) << mode.what;
    }
}

} // namespace
