// Sound files of each kind libsndfile reads, written here, converted, and read back with the
// plug-in's own reader: the values are the source's (mixed down, resampled, attenuated)
// within the dither's noise, which must be there and no larger.
#include "kits/sample_conversion.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"
#include "tests/support/sound_files.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace tbx::testing;
using tbx::kits::Conversion;
using tbx::kits::ConversionFailure;
using tbx::kits::convertSample;

namespace {

constexpr int kFrames = 8000;

struct Difference {
    double rms = 0.0;     // in 16-bit steps
    double largest = 0.0; // in 16-bit steps
};

// The slot's values against expected (full scale 1.0), from frame skip to frame count - skip.
Difference compare(const tbx::SampleSlot& slot, const std::vector<float>& expected,
                   std::size_t skip = 0) {
    Difference d;
    const std::size_t n = std::min<std::size_t>(slot.sampleCount, expected.size());
    double sum = 0.0;
    std::size_t counted = 0;
    for (std::size_t i = skip; i + skip < n; ++i) {
        const double error = slot.sampleData[i] - expected[i] * 32768.0;
        sum += error * error;
        d.largest = std::max(d.largest, std::fabs(error));
        ++counted;
    }
    d.rms = counted ? std::sqrt(sum / counted) : 0.0;
    return d;
}

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SampleConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = makeTemporaryFolder("tbx-kits-test-");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    // Converts source into out.wav and reads it with the plug-in's reader.
    Conversion convert(const std::string& source, int rate, tbx::SampleSlot* slot) {
        const Conversion done = convertSample(source, path("out.wav"), rate);
        EXPECT_EQ(done.failure, ConversionFailure::none) << done.detail;
        EXPECT_EQ(slot->readWav(path("out.wav").c_str()), tbx::kWavLoaded);
        return done;
    }

    std::string folder;
};

struct FormatCase {
    const char* name;
    int format;
    int channels;
    const char* summary; // what the conversion says it did
    int outChannels;
    double rmsLimit; // in 16-bit steps: the dither's noise, or a lossy codec's
};

// TPDF dither and rounding together add noise of sqrt(1/6 + 1/12) = 0.5 steps RMS.
const FormatCase kFormats[] = {
    {"24-bit WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, "converted from 24-bit WAV at 44.1 kHz", 2,
     0.6},
    {"float WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, "converted from 32-bit float WAV at 44.1 kHz",
     1, 0.6},
    {"extensible float WAV", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 2,
     "converted from 32-bit float WAV at 44.1 kHz", 2, 0.6},
    {"24-bit FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, "converted from 24-bit FLAC at 44.1 kHz",
     2, 0.6},
    {"24-bit AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, "converted from 24-bit AIFF at 44.1 kHz",
     1, 0.6},
    {"32-bit WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, "converted from 32-bit WAV at 44.1 kHz", 2,
     0.6},
    {"3 channels", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3,
     "converted from 24-bit WAV at 44.1 kHz, mixed down from 3 channels to stereo", 2, 0.6},
    {"6 channels", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 6,
     "converted from 24-bit WAV at 44.1 kHz, mixed down from 6 channels to stereo", 2, 0.6},
    {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, "converted from Ogg Vorbis at 44.1 kHz", 2,
     150.0},
};

TEST_F(SampleConversion, EveryFormatBecomesWhatTheReaderTakesWithinTheDithersNoise) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        // Quiet enough that the channels summed in a mix-down stay within full scale.
        const std::vector<float> source = sines(c.channels, 44100, kFrames, 441.0, 0.15);
        const std::string file = path("source");
        ASSERT_TRUE(writeSound(file, c.format, c.channels, 44100, source));

        tbx::SampleSlot slot;
        const Conversion done = convert(file, 0, &slot);
        EXPECT_EQ(done.summary, c.summary);
        EXPECT_FALSE(done.copied);
        EXPECT_EQ(slot.channelCount, static_cast<uint32_t>(c.outChannels));
        ASSERT_EQ(slot.sampleCount, static_cast<uint32_t>(kFrames * c.outChannels));

        // Channels past two go to the left when even, to the right when odd.
        std::vector<float> expected;
        for (int n = 0; n < kFrames; ++n) {
            if (c.channels <= 2) {
                for (int ch = 0; ch < c.channels; ++ch)
                    expected.push_back(source[n * c.channels + ch]);
                continue;
            }
            float sides[2] = {0.0f, 0.0f};
            for (int ch = 0; ch < c.channels; ++ch)
                sides[ch % 2] += source[n * c.channels + ch];
            expected.insert(expected.end(), sides, sides + 2);
        }
        const Difference d = compare(slot, expected);
        EXPECT_LT(d.rms, c.rmsLimit);
        if (c.rmsLimit < 1.0) {
            // The dither is there: plain rounding would leave 0.29 steps.
            EXPECT_GT(d.rms, 0.4);
            EXPECT_LE(d.largest, 1.5);
        }
    }
}

TEST_F(SampleConversion, FilesTheReaderTakesAtTheWantedRateAreCopiedByteForByte) {
    struct Case {
        const char* name;
        int format;
        int rate; // asked for; 0 the file's own
        bool copied;
        const char* summary;
    } cases[] = {
        {"16-bit, own rate", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, true, "copied"},
        {"16-bit, the same rate asked", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, true, "copied"},
        {"8-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 0, true, "copied"},
        {"16-bit, another rate", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, false,
         "converted from 16-bit WAV at 44.1 kHz, resampled to 48 kHz"},
        // The plug-in's reader takes no extensible form, so it is written anew, exactly.
        {"16-bit extensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 0, false,
         "converted from 16-bit WAV at 44.1 kHz"},
    };
    const std::vector<float> source = sines(2, 44100, kFrames, 300.0, 0.4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("source.wav");
        ASSERT_TRUE(writeSound(file, c.format, 2, 44100, source));
        tbx::SampleSlot slot;
        const Conversion done = convert(file, c.rate, &slot);
        EXPECT_EQ(done.copied, c.copied);
        EXPECT_EQ(done.summary, c.summary);
        EXPECT_EQ(bytesOf(path("out.wav")) == bytesOf(file), c.copied);
    }
    // 16-bit values untouched are kept exactly: nothing is requantised, so nothing is dithered.
    tbx::SampleSlot slot;
    ASSERT_TRUE(writeSound(path("ext.wav"), SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 44100, source));
    convert(path("ext.wav"), 0, &slot);
    EXPECT_EQ(compare(slot, readSoundBack(path("ext.wav")).values).largest, 0.0);
}

TEST_F(SampleConversion, ResampledSineMatchesTheSineAtTheNewRateWithinTheDithersNoise) {
    const double hz = 1000.0, amplitude = 0.5;
    ASSERT_TRUE(writeSound(path("sine.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 44100,
                           sines(1, 44100, 44100, hz, amplitude)));
    tbx::SampleSlot slot;
    const Conversion done = convert(path("sine.flac"), 48000, &slot);
    EXPECT_EQ(done.summary, "converted from 24-bit FLAC at 44.1 kHz, resampled to 48 kHz");
    EXPECT_EQ(done.rate, 48000);
    EXPECT_EQ(slot.sampleCount, 48000u); // one second stays one second
    SF_INFO info = readSoundBack(path("out.wav")).info;
    EXPECT_EQ(info.samplerate, 48000);

    // Away from the ends, where the filter sees the sound start and stop.
    const Difference d = compare(slot, sines(1, 48000, 48000, hz, amplitude), 2000);
    EXPECT_LT(d.rms, 0.6);
    EXPECT_LE(d.largest, 2.0);
}

TEST_F(SampleConversion, SoundPastFullScaleIsAttenuatedToFitNeverClipped) {
    const double amplitude = 2.0; // 6 dB over full scale, which a float file may hold
    const std::vector<float> source = sines(1, 44100, kFrames, 441.0, amplitude);
    ASSERT_TRUE(writeSound(path("loud.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, source));
    tbx::SampleSlot slot;
    const Conversion done = convert(path("loud.wav"), 0, &slot);
    EXPECT_EQ(done.summary, "converted from 32-bit float WAV at 44.1 kHz, attenuated by 6.0 dB");
    EXPECT_NEAR(done.attenuationDb, 20.0 * std::log10(amplitude), 0.01);

    // The whole wave, scaled down: clipping would flatten its crests far beyond the noise.
    const double gain = std::pow(10.0, -done.attenuationDb / 20.0);
    std::vector<float> expected;
    for (float v : source)
        expected.push_back(static_cast<float>(v * gain));
    const Difference d = compare(slot, expected);
    EXPECT_LT(d.rms, 0.6);
    EXPECT_LE(d.largest, 1.5);
    const auto [low, high] =
        std::minmax_element(slot.sampleData, slot.sampleData + slot.sampleCount);
    EXPECT_GT(*high, 32700);
    EXPECT_LT(*low, -32700);
}

TEST_F(SampleConversion, ConvertingTwiceGivesTheSameFile) {
    ASSERT_TRUE(writeSound(path("a.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 44100,
                           sines(2, 44100, kFrames, 500.0, 0.3)));
    ASSERT_EQ(convertSample(path("a.flac"), path("one.wav"), 0).failure, ConversionFailure::none);
    ASSERT_EQ(convertSample(path("a.flac"), path("two.wav"), 0).failure, ConversionFailure::none);
    EXPECT_EQ(bytesOf(path("one.wav")), bytesOf(path("two.wav")));
}

TEST_F(SampleConversion, AFileThatIsNoSoundIsNamedAsSuch) {
    std::ofstream(path("notes.wav")) << "not a sound at all";
    const Conversion done = convertSample(path("notes.wav"), path("out.wav"), 0);
    EXPECT_EQ(done.failure, ConversionFailure::notSound);
    EXPECT_FALSE(done.detail.empty());
}

} // namespace
