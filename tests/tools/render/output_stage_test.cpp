// The output stage against the plain definitions of what it writes and measures:
// every output interleaved as it came, or each side of the mix summed in output
// order from +0.0; each pair's peak and sum of squares; the file's peak. The
// blocks leave different outputs silent, so that the passes over the outputs that
// sounded, and those that skip the rest, are all taken.
#include "tools/render/output_stage.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using tbx::render::OutputStage;
using tbx::render::PairLevels;
using tbx::render::SampleFormat;
using tbx::render::staysSilent;
using tbx::render::toPcm16;
using tbx::render::WavOutput;

namespace {

// The outputs of one block: sounding[o] says which sound; a sounding output starts
// at a frame of its own, silent before it, as a voice does that starts late.
struct Block {
    // Each output vector gets exactly this many values. It must be at least 1 where last is set,
    // because blockValues then writes the final element.
    int64_t frames;
    // Its size is the number of outputs generated, so it has to equal the outputs of the StageCase
    // that holds the block.
    std::vector<bool> sounding;
    bool negativeSilence = false; // the silent outputs hold -0.0 instead of +0.0
    bool negativeLeadIn = false;  // and so do the sounding ones before they start
    float last = 0.0f;            // where not 0, the last value of every sounding output
};

// The blocks go through one stage in order, so levels and peaks build up over all of them, and a
// quiet block must not lose what a louder one before it gave.
struct StageCase {
    const char* what;
    int outputs;
    std::vector<Block> blocks;
};

// The indices in which count from 0 and must lie below outputs. only(8, {2, 7}) marks the left
// output of the second pair and the right one of the fourth; an empty list gives a block where
// nothing sounds.
std::vector<bool> only(int outputs, std::vector<int> which) {
    std::vector<bool> sounding(static_cast<std::size_t>(outputs), false);
    for (int o : which)
        sounding[static_cast<std::size_t>(o)] = true;
    return sounding;
}

// The caller keeps noise from block to block, so that each block gets fresh values while a run
// started from the same seed repeats them exactly.
std::vector<std::vector<float>> blockValues(const Block& block, uint32_t& noise) {
    std::vector<std::vector<float>> outputs;
    for (bool sounds : block.sounding) {
        // The sign of a zero matters here because the float files are compared bit by bit, where
        // -0.0 and +0.0 differ.
        const bool negative = sounds ? block.negativeLeadIn : block.negativeSilence;
        std::vector<float> values(static_cast<std::size_t>(block.frames), negative ? -0.0f : 0.0f);
        if (sounds) {
            noise = noise * 1664525u + 1013904223u;
            // The start lies between 0 and frames - 1, so a sounding output has a generated value
            // in its last frame at least.
            const int64_t start =
                block.frames > 1 ? noise % static_cast<uint32_t>(block.frames) : 0;
            for (int64_t f = start; f < block.frames; ++f) {
                // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every
                // machine.
                noise = noise * 1664525u + 1013904223u;
                // The upper 24 bits fit a float exactly and give 0 up to just below 1; shifted and
                // scaled they run from -1.2 to just below 1.2. Some values thus pass full scale
                // and make the 16-bit runs clip.
                values[static_cast<std::size_t>(f)] =
                    (static_cast<float>(noise >> 8) / 16777216.0f - 0.5f) * 2.4f;
            }
            // A last value of -1.5 is outside the generated range of 1.2, so the peak must come
            // from the final frame and from its magnitude, not from its signed value.
            if (block.last != 0.0f) values.back() = block.last;
        }
        outputs.push_back(std::move(values));
    }
    return outputs;
}

// The pairs must be sized before the first call of addToExpected, which indexes them without
// adding any.
struct Expected {
    std::vector<float> file; // interleaved
    std::vector<PairLevels> pairs;
    float filePeak = 0.0f;
};

// Adds one block to the running totals. The pairs are measured on the separate outputs even when
// the file gets the mix, so their levels do not depend on mix.
void addToExpected(Expected& e, const std::vector<std::vector<float>>& outputs, int64_t frames,
                   bool mix) {
    const int count = static_cast<int>(outputs.size());
    for (int o = 0; o < count; ++o)
        for (float v : outputs[static_cast<std::size_t>(o)]) {
            // Outputs 0 and 1 share pair 0. With three outputs, output 2 is alone in pair 1.
            PairLevels& pair = e.pairs[static_cast<std::size_t>(o / 2)];
            pair.peak = std::max(pair.peak, std::fabs(v));
            // The cast makes the product a double, which holds the square of a float's 24-bit
            // significand without rounding.
            pair.sumOfSquares += static_cast<double>(v) * v;
        }
    for (int64_t f = 0; f < frames; ++f) {
        if (mix) {
            for (int side = 0; side < 2; ++side) {
                // Starting from +0.0 settles the sign of silence: +0.0 plus any number of -0.0
                // stays +0.0, so the mix of outputs holding -0.0 is written as +0.0.
                float sum = 0.0f;
                // Side 0 adds outputs 0, 2, 4 and 6, side 1 the odd ones. The order counts, since
                // float addition rounds at each step and the result is compared by its bits.
                for (int o = side; o < count; o += 2)
                    sum += outputs[static_cast<std::size_t>(o)][static_cast<std::size_t>(f)];
                e.file.push_back(sum);
                // The mixed file's peak comes from the sums: two sides of 0.8 add up to 1.6, and
                // opposite signs can cancel.
                e.filePeak = std::max(e.filePeak, std::fabs(sum));
            }
        } else {
            for (int o = 0; o < count; ++o)
                e.file.push_back(outputs[static_cast<std::size_t>(o)][static_cast<std::size_t>(f)]);
        }
    }
    // Unmixed, the file holds the outputs themselves, so the largest pair peak is the file's peak.
    if (!mix)
        for (const PairLevels& pair : e.pairs)
            e.filePeak = std::max(e.filePeak, pair.peak);
}

// A file that cannot be opened gives an empty vector, which the caller's size check turns into a
// failure.
std::vector<float> readFloats(const std::string& path, int channels, int64_t frames) {
    SF_INFO info{};
    // libsndfile wants the format field at 0 when it opens a file for reading, hence the zeroed
    // struct.
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<float> values(static_cast<std::size_t>(frames * channels));
    EXPECT_EQ(info.frames, frames);
    EXPECT_EQ(info.channels, channels);
    // The count is in frames, not values, so the buffer needs frames * channels elements.
    sf_readf_float(file, values.data(), frames);
    sf_close(file);
    return values;
}

// Reads 16-bit files as shorts, so that the stored integers arrive unscaled and can be compared
// with toPcm16 directly.
std::vector<int16_t> readShorts(const std::string& path, int channels, int64_t frames) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<int16_t> values(static_cast<std::size_t>(frames * channels));
    EXPECT_EQ(info.frames, frames);
    sf_readf_short(file, values.data(), frames);
    sf_close(file);
    return values;
}

// Each case runs four times, mixed and unmixed in both formats, with a new file and a new stage
// each time.
TEST(OutputStage, WritesAndMeasuresWhatThePlainDefinitionsGiveWhicheverOutputsSound) {
    const int kTamborix = 8;
    const std::vector<bool> master = only(kTamborix, {0, 1});
    const std::vector<bool> none = only(kTamborix, {});
    const std::vector<bool> all = only(kTamborix, {0, 1, 2, 3, 4, 5, 6, 7});
    const std::vector<StageCase> cases = {
        {"the master pair in blocks of 512", kTamborix, {{512, master}, {512, master}}},
        {"nothing sounds", kTamborix, {{512, none}, {37, none}}},
        {"one side of one pair", kTamborix, {{512, only(8, {0})}, {512, only(8, {3})}}},
        {"a left and a right of different pairs", kTamborix, {{600, only(8, {2, 7})}}},
        {"two outputs on one side", kTamborix, {{512, only(8, {0, 2, 1})}, {512, only(8, {1, 5})}}},
        {"every output", kTamborix, {{512, all}, {100, all}}},
        {"outputs that sound in turn",
         kTamborix,
         {{64, only(8, {0, 1})},
          {64, none},
          {64, only(8, {4, 5})},
          {64, only(8, {6})},
          {64, master},
          {64, only(8, {1, 3, 5, 7})},
          {64, only(8, {0, 2})},
          {64, only(8, {0, 4, 1})}}},
        {"the loudest value negative, in the last frames of a block",
         kTamborix,
         {{7, master, false, false, -1.5f}}},
        {"the loudest value negative, past the last stretch",
         kTamborix,
         {{1030, only(8, {0, 1, 2}), false, false, -1.5f}}},
        {"blocks that end inside a group of eight or past a stretch",
         kTamborix,
         {{1, master},
          {7, master},
          {1023, master},
          {1025, only(8, {0, 2, 3})},
          {3000, master},
          {10000, only(8, {0, 1, 6})}}},
        {"silence as -0.0",
         kTamborix,
         {{512, master, true},
          {512, only(8, {0, 1, 2}), true},
          {300, none, true},
          {512, master, false, true},
          {512, only(8, {1}), false, true}}},
        {"three outputs, the last one alone in its pair",
         3,
         {{512, only(3, {0, 1})}, {512, only(3, {2})}, {700, only(3, {0, 1, 2})}}},
    };
    // mkdtemp replaces the six X in place, so the name must end with them and sit in a writable
    // string.
    std::string folder = (std::filesystem::temp_directory_path() / "tbx-stage-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const StageCase& c : cases)
        for (bool mix : {false, true})
            for (SampleFormat format : {SampleFormat::Float32, SampleFormat::Pcm16}) {
                const std::string what = std::string(c.what) +
                                         (mix ? ", mixed" : ", every output") +
                                         (format == SampleFormat::Pcm16 ? ", 16-bit" : ", float");
                const int channels = OutputStage::fileChannels(c.outputs, mix);
                const std::string path = folder + "/out.wav";
                Expected expected;
                // Rounded up, so that an odd output still gets a pair: 8 outputs give 4 pairs, 3
                // give 2.
                expected.pairs.resize(static_cast<std::size_t>((c.outputs + 1) / 2));
                int64_t frames = 0;
                // Copied out of the scope below, because the stage is gone by the time the file is
                // read back.
                std::vector<PairLevels> levels;
                float filePeak = 0.0f;
                {
                    // Declared before the stage that writes to it, so it is destroyed after it.
                    WavOutput file(path, channels, 48000, format, 100000);
                    OutputStage stage(file, c.outputs, mix);
                    // The same seed for every run, so that all four layouts of a case are fed the
                    // same values.
                    uint32_t noise = 5;
                    for (const Block& block : c.blocks) {
                        const auto outputs = blockValues(block, noise);
                        // These point into outputs, which lives until the end of this iteration
                        // and so outlasts the call of take.
                        std::vector<const float*> pointers;
                        for (const auto& output : outputs)
                            pointers.push_back(output.data());
                        stage.take(pointers, block.frames);
                        addToExpected(expected, outputs, block.frames, mix);
                        frames += block.frames;
                    }
                    // Comes after the last block and before anything reads the file under its
                    // path.
                    file.commit();
                    EXPECT_EQ(stage.frames(), frames) << what;
                    levels = stage.pairLevels();
                    filePeak = stage.filePeak();
                }
                if (format == SampleFormat::Float32) {
                    const std::vector<float> written = readFloats(path, channels, frames);
                    ASSERT_EQ(written.size(), expected.file.size()) << what;
                    // Compared as bits because == would take -0.0 for +0.0 and hide a changed
                    // sign.
                    for (std::size_t i = 0; i < written.size(); ++i)
                        ASSERT_EQ(std::bit_cast<uint32_t>(written[i]),
                                  std::bit_cast<uint32_t>(expected.file[i]))
                            << what << ": value " << i << " is " << written[i] << ", not "
                            << expected.file[i];
                } else {
                    const std::vector<int16_t> written = readShorts(path, channels, frames);
                    ASSERT_EQ(written.size(), expected.file.size()) << what;
                    for (std::size_t i = 0; i < written.size(); ++i) {
                        // toPcm16 needs somewhere to report clipping; only the converted value is
                        // compared here.
                        bool clipped = false;
                        ASSERT_EQ(written[i], toPcm16(expected.file[i], &clipped))
                            << what << ": value " << i;
                    }
                }
                ASSERT_EQ(levels.size(), expected.pairs.size()) << what;
                // For a silent pair the tolerance is 1e-6 * 0 = 0, so its sum of squares must be
                // exactly 0. Peaks are compared exactly because taking a maximum rounds nothing.
                for (std::size_t p = 0; p < levels.size(); ++p) {
                    EXPECT_EQ(levels[p].peak, expected.pairs[p].peak) << what << ", pair " << p;
                    // Summed in float lanes, not in doubles one by one.
                    EXPECT_NEAR(levels[p].sumOfSquares, expected.pairs[p].sumOfSquares,
                                1e-6 * expected.pairs[p].sumOfSquares)
                        << what << ", pair " << p;
                }
                EXPECT_EQ(filePeak, expected.filePeak) << what;
            }
    std::filesystem::remove_all(folder);
}

// -0.0 has to count as sound: an output holding it must reach an unmixed float file with its sign
// bit intact.
TEST(OutputStage, OnlyPositiveZeroBitsCountAsSilence) {
    struct SilenceCase {
        const char* what;
        int64_t count;
        // Doubles as the expected answer: staysSilent must return true exactly when this is
        // negative.
        int64_t soundAt; // -1: none
        float sound;
    };
    // The single odd value sits at the first index, the last index or in between, so a scan that
    // stops early or skips a remainder fails one of the cases. An empty range counts as silent.
    const SilenceCase cases[] = {
        {"nothing", 0, -1, 0.0f},
        {"all +0.0", 1000, -1, 0.0f},
        {"-0.0 at the start", 1000, 0, -0.0f},
        {"a tiny value at the end", 1000, 999, 1e-30f},
        {"in the last partial run", 130, 129, 0.5f},
        {"inside the first run", 64, 40, -1.0f},
        {"NaN", 300, 200, std::nanf("")},
    };
    for (const SilenceCase& c : cases) {
        std::vector<float> values(static_cast<std::size_t>(c.count), 0.0f);
        if (c.soundAt >= 0) values[static_cast<std::size_t>(c.soundAt)] = c.sound;
        EXPECT_EQ(staysSilent(values.data(), c.count), c.soundAt < 0) << c.what;
    }
}

} // namespace
