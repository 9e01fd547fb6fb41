// The tool end to end: a two-channel kit rendered through the built plug-in,
// every output value checked against the samples it plays.
#include "examples/generator/sound_file_writer.h"
#include "tests/support/tool_runner.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tbx::testing;
using tbx::kitgen::encodeMidiFile;
using tbx::kitgen::TrackEvent;
using tbx::kitgen::writeBytes;
using tbx::kitgen::writeWav;

namespace {

constexpr int kRate = 48000; // 120 BPM, 480 ticks a quarter: a tick is 50 frames
constexpr int kFramesPerTick = 50;

// Samples are interleaved: values holds channel 0, 1, 2 and so on of frame 0, then those of frame
// 1. A default Audio has no channels, and frames() then gives 0 instead of dividing by zero.
struct Audio {
    int channels = 0;
    int rate = 0;
    int format = 0;
    std::vector<float> values;
    int64_t frames() const { return channels ? static_cast<int64_t>(values.size()) / channels : 0; }
    // In an 8-channel file, frame 150 of channel 2 is value 150 * 8 + 2 = 1202. Nothing checks the
    // range, so a test compares the frame count before it loops.
    float at(int64_t frame, int channel) const {
        return values[static_cast<std::size_t>(frame * channels + channel)];
    }
};

// Reads a whole file into memory. A function that returns a value cannot use the ASSERT macros, so
// a file that does not open is recorded as a failure and an empty Audio comes back, and the
// calling test runs on.
Audio readAudio(const std::string& path) {
    Audio audio;
    // libsndfile wants the format field zero when it opens a file for reading, hence the braces.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
        return audio;
    }
    audio.channels = info.channels;
    audio.rate = info.samplerate;
    audio.format = info.format;
    audio.values.resize(static_cast<std::size_t>(info.frames * info.channels));
    // The readf form counts frames, not single values, so the buffer must already hold frames *
    // channels floats.
    sf_readf_float(file, audio.values.data(), info.frames);
    sf_close(file);
    return audio;
}

class RenderTool : public ToolFolder {
  protected:
    // GoogleTest builds a new fixture for each test, so the samples, kit and song are made afresh
    // and a test may add files without affecting the next.
    void SetUp() override {
        ToolFolder::SetUp();
        // Channel 1: 16-bit mono, 300 frames. Channel 2: 8-bit stereo, 200 frames,
        // on the first sub pair, panned so that its left side plays at half gain.
        for (int f = 0; f < 300; ++f)
            mono.push_back(static_cast<int16_t>(12000 * std::sin(f * 0.05) + 100));
        // Both sides are multiples of 256 within the 8-bit range (the left runs from -100 to at
        // most 105 before scaling), so storing them in 8 bits loses nothing and expectedOutputs
        // can use these same numbers. The two sides follow different patterns, so swapped sides
        // would show.
        for (int f = 0; f < 200; ++f) {
            stereo.push_back(static_cast<int16_t>(((f * 37) % 200 - 100 + (f % 2 ? 0 : 7)) * 256));
            stereo.push_back(static_cast<int16_t>((90 - (f % 180)) * 256));
        }
        // The files claim 44100 and 22050 Hz while most tests render at 48000. The expected
        // outputs still take one sample value per output frame, as no resampling is expected.
        ASSERT_TRUE(writeWav(path("tone.wav"), mono, 1, 16, 44100));
        ASSERT_TRUE(writeWav(path("two sides.wav"), stereo, 2, 8, 22050));
        writeText("kit.txt", "# two channels\n"
                             "1 tone.wav fwd=60\n"
                             "2 \"two sides.wav\" fwd=62 rvs=64 out=1 pan=0.25 label=sides\n");
        // Notes at ticks 0, 3 and 5 (frames 0, 150, 250) on three MIDI channels,
        // a controller between them, note-offs that change nothing.
        const std::vector<TrackEvent> notes = {
            {0, {0x90, 60, 127}}, {1, {0xB3, 7, 100}},  {2, {0x80, 60, 0}},
            {3, {0x95, 62, 127}}, {5, {0x9F, 64, 127}}, {6, {0x8F, 64, 0}},
        };
        // The events carry no tempo, so the MIDI file default of 120 BPM is what puts tick 3 at
        // frame 150 and tick 5 at frame 250 in a 48000 Hz render.
        ASSERT_TRUE(writeBytes(path("song.mid"), encodeMidiFile(0, 480, {notes})));
    }

    // A failed write marks the test as failed but returns from this helper alone; the caller goes
    // on to its next statement.
    void writeText(const std::string& name, const std::string& text) {
        ASSERT_TRUE(writeBytes(path(name), std::vector<uint8_t>(text.begin(), text.end())));
    }

    // The eight outputs as the engine forms them: value x gain x 1/32768, summed.
    std::vector<std::vector<float>> expectedOutputs() const {
        // The last voice is the reverse one: it starts at frame 250 and lasts the 200 frames of
        // the stereo sample, so the song ends at frame 450.
        const int64_t length = 250 + 200;
        std::vector<std::vector<float>> out(8, std::vector<float>(length, 0.0f));
        // This is exactly 2 to the power -15, so scaling a 16-bit value is exact in a float.
        const float scale = 3.0517578125e-05f;
        for (int f = 0; f < 300; ++f) {
            out[0][f] += mono[f] * 1.0f * scale;
            out[1][f] += mono[f] * 1.0f * scale;
        }
        // Frames 150 to 349 overlap the reverse voice, which starts at 250, so both loops add to
        // the outputs and neither may assign.
        for (int f = 0; f < 200; ++f) { // forward from frame 150
            out[2][150 + f] += stereo[2 * f] * 0.5f * scale;
            out[3][150 + f] += stereo[2 * f + 1] * 1.0f * scale;
        }
        for (int f = 0; f < 200; ++f) { // reverse from frame 250: the last frame first
            // At f = 0 this is frame 199, at f = 199 frame 0. Frames are reversed but left and
            // right keep their places within each.
            const int source = 199 - f;
            out[2][250 + f] += stereo[2 * source] * 0.5f * scale;
            out[3][250 + f] += stereo[2 * source + 1] * 1.0f * scale;
        }
        return out;
    }

    // mono holds one value per frame, stereo a left and right value per frame. SetUp fills them
    // and expectedOutputs reads them, so changing a sample changes the file and the expectation
    // together.
    std::vector<int16_t> mono, stereo;
};

TEST_F(RenderTool, EveryOutputHoldsTheSamplesAtTheirNotesGainsAndPairs) {
    // With blocks of 64 frames the notes at 150 and 250 fall inside a block, 22 and 58 frames in,
    // so a note moved to a block's edge would fail the comparison.
    const ToolRun result =
        render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o", path("out.wav"),
                "--rate", std::to_string(kRate), "--block", "64"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Audio audio = readAudio(path("out.wav"));
    EXPECT_EQ(audio.channels, 8);
    EXPECT_EQ(audio.rate, kRate);
    EXPECT_EQ(audio.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto expected = expectedOutputs();
    // The file ends where the last voice ends.
    ASSERT_EQ(audio.frames(), static_cast<int64_t>(expected[0].size()));
    // Every mismatch is counted, but the count is tested in the same condition, so just the first
    // nine are printed and a wholly wrong render does not flood the log.
    int wrong = 0;
    for (int64_t f = 0; f < audio.frames(); ++f)
        for (int o = 0; o < 8; ++o)
            if (std::fabs(audio.at(f, o) - expected[static_cast<std::size_t>(o)][f]) > 1e-6f &&
                ++wrong < 10)
                ADD_FAILURE() << "output " << o << " frame " << f << ": " << audio.at(f, o)
                              << " instead of " << expected[static_cast<std::size_t>(o)][f];
    EXPECT_EQ(wrong, 0);

    // 450 frames at 48000 Hz are 0.009375 s, shown as 0.01.
    EXPECT_NE(result.out.find("out.wav: 0.01 s (450 frames at 48000 Hz), 8 channels, 32-bit float"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("sub 2    silent"), std::string::npos) << result.out;
    // The three overlap in frames 250 to 299: the mono sample until it ends at 300, and the stereo
    // one both forward and in reverse.
    EXPECT_NE(result.out.find("at most 3 sounding at once"), std::string::npos) << result.out;
    // The four inputs and the output are all that may remain, so a temporary file left behind by
    // the render fails here.
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"kit.txt", "out.wav", "song.mid", "tone.wav",
                                                     "two sides.wav"}));
}

TEST_F(RenderTool, TheStereoMixIn16BitsIsTheSumOfThePairsRounded) {
    const ToolRun result =
        render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o", path("mix.wav"),
                "--rate", std::to_string(kRate), "--mix", "--format", "16"});
    ASSERT_EQ(result.status, 0) << result.err;
    SF_INFO info{};
    // Read as shorts, not through readAudio, so that the stored 16-bit numbers themselves are
    // compared.
    SNDFILE* file = sf_open(path("mix.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<int16_t> values(static_cast<std::size_t>(info.frames * 2));
    sf_readf_short(file, values.data(), info.frames);
    sf_close(file);
    const auto expected = expectedOutputs();
    ASSERT_EQ(info.frames, static_cast<sf_count_t>(expected[0].size()));
    for (sf_count_t f = 0; f < info.frames; ++f)
        for (int side = 0; side < 2; ++side) {
            // Side 0 adds outputs 0, 2, 4 and 6, side 1 the odd ones.
            float sum = 0.0f;
            for (int pair = 0; pair < 4; ++pair)
                sum += expected[static_cast<std::size_t>(2 * pair + side)][f];
            // Clipped to range where the sum is too loud, as at frame 150 on the right.
            const float scaled = std::clamp(std::nearbyint(sum * 32768.0f), -32768.0f, 32767.0f);
            // Exact equality holds because each term is a whole number of 1/32768 steps, even a
            // left value at half gain, being a multiple of 256. At frame 150 on the right, 11355
            // from the mono sample and 23040 from the stereo one make 34395, which clips to 32767.
            ASSERT_EQ(values[static_cast<std::size_t>(2 * f + side)], static_cast<int16_t>(scaled))
                << "frame " << f << " side " << side;
        }
}

TEST_F(RenderTool, ASavedBankRendersTheSameAsItsKitAndALengthIsKeptExactly) {
    ToolRun saved = render({"--kit", path("kit.txt"), "--save-bank", path("kit.fxb")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "saved bank " + path("kit.fxb") + "\n");
    ToolRun fromKit = render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o",
                              path("a.wav"), "--rate", std::to_string(kRate)});
    ToolRun fromBank = render({"--bank", path("kit.fxb"), "--midi", path("song.mid"), "-o",
                               path("b.wav"), "--rate", std::to_string(kRate)});
    ASSERT_EQ(fromKit.status, 0) << fromKit.err;
    ASSERT_EQ(fromBank.status, 0) << fromBank.err;
    const Audio a = readAudio(path("a.wav"));
    const Audio b = readAudio(path("b.wav"));
    EXPECT_EQ(a.values, b.values);
    // Two empty files would also compare equal, so the render must hold something.
    EXPECT_GT(a.frames(), 0);

    // Half a second is 24000 frames, far past the song's 450. The block size also differs from the
    // run behind a.wav, so the comparison below shows that output 2 does not depend on it.
    ToolRun exact =
        render({"--bank", path("kit.fxb"), "--midi", path("song.mid"), "-o", path("c.wav"),
                "--rate", std::to_string(kRate), "--length", "0.5", "--block", "100"});
    ASSERT_EQ(exact.status, 0) << exact.err;
    const Audio c = readAudio(path("c.wav"));
    EXPECT_EQ(c.frames(), kRate / 2);
    for (int64_t f = 0; f < a.frames(); ++f)
        ASSERT_EQ(c.at(f, 2), a.at(f, 2)) << f;
    EXPECT_EQ(c.at(kRate / 2 - 1, 0), 0.0f);
}

TEST_F(RenderTool, OnlyTheMidiChannelsGivenReachThePlugin) {
    // The song plays channel 1's sample on MIDI channel 1, channel 2's on 6 and 16.
    const auto expected = expectedOutputs();
    struct ChannelCase {
        const char* channels;
        bool first, second; // which kit channels sound
    };
    // The low half of a status byte is the MIDI channel less one: 0x90 is channel 1, 0x95 is 6 and
    // 0x9F is 16. No note uses channel 10, so that case must be silent.
    for (const ChannelCase& c : {ChannelCase{"1", true, false}, ChannelCase{"6,16", false, true},
                                 ChannelCase{"10", false, false}}) {
        const ToolRun result =
            render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o", path("ch.wav"),
                    "--rate", std::to_string(kRate), "--channel", c.channels, "--length", "0.01"});
        ASSERT_EQ(result.status, 0) << c.channels << ": " << result.err;
        const Audio audio = readAudio(path("ch.wav"));
        ASSERT_EQ(audio.frames(), kRate / 100);
        for (int64_t f = 0; f < audio.frames(); ++f)
            for (int o = 0; o < 4; ++o) {
                // Kit channel 1 plays on outputs 0 and 1, kit channel 2 on 2 and 3.
                const bool sounds = o < 2 ? c.first : c.second;
                const std::vector<float>& output = expected[static_cast<std::size_t>(o)];
                // 0.01 s is 480 frames, 30 more than the expected outputs hold; those last frames
                // must be silent.
                const float want =
                    sounds && f < static_cast<int64_t>(output.size()) ? output[f] : 0.0f;
                ASSERT_NEAR(audio.at(f, o), want, 1e-6f)
                    << "--channel " << c.channels << " output " << o << " frame " << f;
            }
        // The message must appear when no note passes the filter and be absent otherwise;
        // comparing the two truth values checks both directions.
        EXPECT_EQ(result.out.find("holds no note-on") != std::string::npos, !c.first && !c.second)
            << result.out;
    }
}

TEST_F(RenderTool, TheRenderLastsToTheEndOfTrackAfterAClosingRest) {
    // One note, then a rest of a second (960 ticks) to the end-of-track.
    ASSERT_TRUE(
        writeBytes(path("rest.mid"),
                   encodeMidiFile(0, 480, {{{0, {0x90, 60, 127}}, {960, {0xFF, 0x01, 0x00}}}})));
    const ToolRun result = render({"--kit", path("kit.txt"), "--midi", path("rest.mid"), "-o",
                                   path("rest.wav"), "--rate", std::to_string(kRate)});
    ASSERT_EQ(result.status, 0) << result.err;
    const Audio audio = readAudio(path("rest.wav"));
    // 960 ticks of 50 frames are 48000, though the note's sample ends after 300 frames.
    EXPECT_EQ(audio.frames(), kRate);
}

TEST_F(RenderTool, SamplesOfAnotherRateAreNamedOnceWithBothRates) {
    // tone.wav is 44.1 kHz and plays on two channels, "two sides.wav" 22.05 kHz; a byte-order
    // mark before the first line changes nothing.
    writeText("rates.txt", "\xEF\xBB\xBF"
                           "1 tone.wav\n3 tone.wav\n2 \"two sides.wav\"\n");
    const ToolRun result = render({"--kit", path("rates.txt"), "--midi", path("song.mid"), "-o",
                                   path("rates.wav"), "--rate", std::to_string(kRate)});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string prefix = "tbx-render: warning: " + path("rates.txt");
    EXPECT_EQ(result.err, prefix +
                              ":1: tone.wav: recorded at 44100 Hz, played at the render's 48000 "
                              "Hz, so at 1.09 times its speed and pitch (the plug-in plays a "
                              "sample's values at the host's rate)\n" +
                              prefix +
                              ":3: two sides.wav: recorded at 22050 Hz, played at the render's "
                              "48000 Hz, so at 2.18 times its speed and pitch (the plug-in plays "
                              "a sample's values at the host's rate)\n");
    const ToolRun same = render({"--kit", path("rates.txt"), "--midi", path("song.mid"), "-o",
                                 path("rates.wav"), "--rate", "44100"});
    ASSERT_EQ(same.status, 0) << same.err;
    // tone.wav now matches the render's rate. The search is for its name alone because the other
    // file, at 22050 Hz, still differs.
    EXPECT_EQ(same.err.find("tone.wav"), std::string::npos) << same.err;
}

TEST_F(RenderTool, ABankIsSavedOnlyWithARenderThatSucceeds) {
    const ToolRun result = render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o",
                                   path("out.wav"), "--save-bank", path("with.fxb")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("saved bank " + path("with.fxb") + "\n"), std::string::npos)
        << result.out;
    EXPECT_TRUE(std::filesystem::exists(path("with.fxb")));
    // The render fails on its output, a folder: the bank is not written either.
    std::filesystem::create_directory(path("folder.wav"));
    // A folder already stands at the output path, so the output cannot be written as a file.
    const ToolRun failed = render({"--kit", path("kit.txt"), "--midi", path("song.mid"), "-o",
                                   path("folder.wav"), "--save-bank", path("without.fxb")});
    EXPECT_EQ(failed.status, 2);
    EXPECT_FALSE(std::filesystem::exists(path("without.fxb")));
}

TEST_F(RenderTool, ThePluginsMessagesGoToStandardErrorAndNeverToTheScreen) {
    // A desktop session with dialog programs that note each box they would show, and
    // a registry the plug-in cannot create, which it reports as it starts.
    std::filesystem::create_directory(path("bin"));
    for (const char* dialog : {"zenity", "kdialog"}) {
        writeText(std::string("bin/") + dialog,
                  "#!/bin/sh\necho \"$*\" >> \"" + path("boxes.txt") + "\"\n");
        std::filesystem::permissions(path(std::string("bin/") + dialog),
                                     std::filesystem::perms::owner_all);
    }
    writeText("blocked", "a file where the registry's folder would be\n");
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (path("bin") + ":" + oldPath).c_str(), 1);
    setenv("DISPLAY", ":0", 1);
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    // The data folder is set to a plain file, and no folder can be created beneath a file.
    setenv("XDG_DATA_HOME", path("blocked").c_str(), 1);
    const ToolRun result = render({"--midi", path("song.mid"), "-o", path("out.wav")});
    setenv("PATH", oldPath.c_str(), 1);
    setenv("DISPLAY", "", 1);
    setenv("WAYLAND_DISPLAY", "", 1);

    // The plug-in's start-up complaint must not fail the render itself.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(std::filesystem::exists(path("boxes.txt"))) << fileText(path("boxes.txt"));
    EXPECT_NE(result.err.find("FATAL ERROR: Could not initialize Tamborix properly"),
              std::string::npos)
        << result.err;
}

TEST_F(RenderTool, AnotherInstrumentRendersWithoutAKit) {
    if (!std::filesystem::exists(TBX_KARS_PATH))
        GTEST_SKIP() << TBX_KARS_PATH << " is not installed";
    // No rate is given, so the 44100 frames expected below for one second also pin the default
    // rate.
    const ToolRun result = render({"--plugin", TBX_KARS_PATH, "--midi", path("song.mid"), "-o",
                                   path("kars.wav"), "--mix", "--length", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Audio audio = readAudio(path("kars.wav"));
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.frames(), 44100);
    // This instrument's exact output is not known here, so the test asks just for a peak above
    // 0.01 on either channel.
    float peak = 0.0f;
    for (float v : audio.values)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f) << "the plucked string does not sound";
    EXPECT_EQ(result.out.find("voices"), std::string::npos)
        << "no voice count for an unknown instrument";
}

} // namespace
