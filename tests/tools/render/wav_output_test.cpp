// The render's file: a plain WAV while its sizes fit 32 bits, RF64 where the render
// may grow past them, each read back value for value.
#include "tools/render/wav_output.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using tbx::render::kPlainWavDataLimit;
using tbx::render::SampleFormat;
using tbx::render::toPcm16;
using tbx::render::WavOutput;

namespace {

struct ContainerCase {
    const char* what;
    int64_t mostFrames;
    int channels;
    SampleFormat format;
    int container; // as libsndfile reads the file back
};

int64_t plainFrames(int channels, SampleFormat format) {
    const uint64_t bytes = format == SampleFormat::Float32 ? 4 : 2;
    return static_cast<int64_t>(kPlainWavDataLimit / (bytes * static_cast<uint64_t>(channels)));
}

TEST(WavOutput, TheContainerFollowsTheLongestTheRenderCanBe) {
    constexpr auto kFloat = SampleFormat::Float32;
    constexpr auto kPcm16 = SampleFormat::Pcm16;
    // A file written as RF64 that stays short is a WAV with an extended format record.
    const ContainerCase cases[] = {
        {"a short render", 1000, 8, kFloat, SF_FORMAT_WAV},
        {"the longest plain float render", plainFrames(8, kFloat), 8, kFloat, SF_FORMAT_WAV},
        {"a frame longer", plainFrames(8, kFloat) + 1, 8, kFloat, SF_FORMAT_WAVEX},
        {"the longest plain 16-bit mix", plainFrames(2, kPcm16), 2, kPcm16, SF_FORMAT_WAV},
        {"a frame longer in 16 bits", plainFrames(2, kPcm16) + 1, 2, kPcm16, SF_FORMAT_WAVEX},
        {"a day at the highest rate", int64_t{86400} * 768000, 8, kFloat, SF_FORMAT_WAVEX},
    };
    std::string folder = (std::filesystem::temp_directory_path() / "tbx-wav-out-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const ContainerCase& c : cases) {
        const std::string path = folder + "/out.wav";
        constexpr int kFrames = 300;
        std::vector<float> values(static_cast<std::size_t>(kFrames * c.channels));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = 0.9f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
        {
            WavOutput out(path, c.channels, 48000, c.format, c.mostFrames);
            out.write(values.data(), kFrames);
            out.commit();
        }
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << c.what << ": " << sf_strerror(nullptr);
        const int encoding = c.format == kFloat ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16;
        EXPECT_EQ(info.format, c.container | encoding) << c.what;
        EXPECT_EQ(info.channels, c.channels) << c.what;
        EXPECT_EQ(info.frames, kFrames) << c.what;
        std::vector<float> back(values.size());
        EXPECT_EQ(sf_readf_float(file, back.data(), kFrames), kFrames) << c.what;
        sf_close(file);
        for (std::size_t i = 0; i < values.size(); ++i) {
            bool clipped = false;
            const float expected =
                c.format == kFloat ? values[i] : toPcm16(values[i], &clipped) / 32768.0f;
            ASSERT_EQ(back[i], expected) << c.what << ", value " << i;
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
