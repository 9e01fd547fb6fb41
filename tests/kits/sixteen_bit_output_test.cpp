// The 16-bit writer against the plain model: each value times the gain, plus the sum of two
// uniform draws of the standard library's mt19937 from the fixed seed, rounded to the
// nearest and held within 16 bits; one generator over the whole sound, however it is written.
#include "kits/sixteen_bit_output.h"
#include "tests/support/sound_files.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

using namespace tbx::testing;

namespace {

std::vector<int16_t> plainModel(const std::vector<float>& values, double gain, bool dither) {
    std::mt19937 random(tbx::kits::kDitherSeed);
    auto uniform = [&random] { return random() / 4294967296.0 - 0.5; };
    std::vector<int16_t> out;
    for (float v : values) {
        double scaled = static_cast<double>(v) * gain * 32768.0;
        if (dither) scaled += uniform() + uniform();
        out.push_back(
            static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, std::nearbyint(scaled)))));
    }
    return out;
}

TEST(SixteenBitOutput, WrittenValuesAreThePlainModelsValueForValue) {
    const std::string folder = makeTemporaryFolder("tbx-sixteen-bit-test-");
    ASSERT_FALSE(folder.empty());
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-0.9f, 0.9f);
    std::vector<float> noise(2 * 10007); // several blocks of the writer, not a whole number
    for (float& v : noise)
        v = level(random);
    // A float file may hold these; the model rounds them up to full scale.
    std::vector<float> odd = noise;
    odd[5] = std::numeric_limits<float>::quiet_NaN();
    odd[6] = std::numeric_limits<float>::infinity();
    odd[7] = -std::numeric_limits<float>::infinity();
    std::vector<float> steps(noise.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = static_cast<float>(static_cast<int>(i % 65536) - 32768) / 32768.0f;

    struct Case {
        const char* name;
        const std::vector<float>* values;
        int channels;
        double gain;
        bool dither;
    } cases[] = {
        {"mono, dithered", &noise, 1, 1.0, true},
        {"stereo, attenuated and dithered", &noise, 2, 0.5, true},
        {"not numbers and infinities", &odd, 1, 1.0, true},
        {"16-bit values kept", &steps, 2, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int16_t> expected = plainModel(*c.values, c.gain, c.dither);
        EXPECT_EQ(tbx::kits::toSixteenBits(*c.values, c.gain, c.dither), expected);

        const std::string path = folder + "/out.wav";
        std::string error;
        ASSERT_TRUE(tbx::kits::writeSixteenBitWav(path, *c.values, c.channels, 48000, c.gain,
                                                  c.dither, &error))
            << error;
        const ReadBack back = readSoundBack(path);
        EXPECT_EQ(back.info.channels, c.channels);
        std::vector<int16_t> written;
        for (float v : back.values)
            written.push_back(static_cast<int16_t>(std::lround(v * 32768.0)));
        EXPECT_EQ(written, expected);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
