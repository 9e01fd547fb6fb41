// The resampler fed block by block as a file is read: the same sound whatever the blocks,
// as long in time as the source, and never moved out of the room it asked for, so that a
// conversion holds the converted sound once.
#include "kits/resampling.h"
#include "tests/support/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(Resampling, BlocksOfAnySizeGiveTheWholeSoundsValuesAtItsLengthInTime) {
    struct Case {
        int from, to, channels, frames;
    } cases[] = {
        {44100, 48000, 2, 10000}, {48000, 44100, 1, 10000},
        {22050, 96000, 2, 3001}, // one block's input gives four times as much
        {96000, 8000, 1, 5000},   {44100, 48000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + ", " +
                     std::to_string(c.frames) + " frames");
        const std::vector<float> source =
            tbx::testing::sines(c.channels, c.from, c.frames, 440.0, 0.5);
        std::vector<float> whole;
        std::string error;
        ASSERT_TRUE(tbx::kits::resample(source, c.channels, c.from, c.to, &whole, &error)) << error;
        const auto length = std::llround(static_cast<double>(c.frames) * c.to / c.from);
        EXPECT_EQ(whole.size(), static_cast<std::size_t>(length * c.channels));

        for (const std::size_t block : {std::size_t{1}, std::size_t{37}, std::size_t{4096}}) {
            SCOPED_TRACE("blocks of " + std::to_string(block));
            tbx::kits::Resampler resampler;
            ASSERT_TRUE(resampler.start(c.channels, c.from, c.to, &error)) << error;
            std::vector<float> out;
            out.reserve(resampler.valuesToHold(static_cast<std::size_t>(c.frames)));
            const float* room = out.data();
            for (std::size_t at = 0; at < static_cast<std::size_t>(c.frames); at += block) {
                const std::size_t frames = std::min(block, c.frames - at);
                ASSERT_TRUE(resampler.add(source.data() + at * c.channels, frames, &out, &error))
                    << error;
            }
            ASSERT_TRUE(resampler.finish(&out, &error)) << error;
            EXPECT_EQ(out, whole);
            EXPECT_EQ(out.data(), room);
        }
    }
}

} // namespace
