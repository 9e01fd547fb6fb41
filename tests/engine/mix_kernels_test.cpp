#include "engine/mix_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using tbx::MixFunction;
using tbx::MixKernels;

// Every set this CPU can run, the scalar reference first.
std::vector<const MixKernels*> runnableSets() {
    std::vector<const MixKernels*> sets{&tbx::kScalarMixKernels};
#if defined(__x86_64__)
    sets.push_back(&tbx::kSse2MixKernels);
    if (__builtin_cpu_supports("avx2")) sets.push_back(&tbx::kAvx2MixKernels);
#endif
    return sets;
}

struct Kind {
    const char* name;
    MixFunction MixKernels::*function;
    bool reverse;
    uint32_t channels;
};

const Kind kKinds[] = {
    {"mono forward", &MixKernels::monoForward, false, 1},
    {"mono reverse", &MixKernels::monoReverse, true, 1},
    {"stereo forward", &MixKernels::stereoForward, false, 2},
    {"stereo reverse", &MixKernels::stereoReverse, true, 2},
};

TEST(MixKernels, EverySetIsBitIdenticalToTheScalarLoops) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> anyValue(-32768, 32767);
    std::uniform_real_distribution<float> anyOutput(-2.0f, 2.0f);

    constexpr uint32_t kMaxFrames = 300;
    std::vector<int16_t> values(2 * kMaxFrames + 16);
    for (int16_t& v : values)
        v = static_cast<int16_t>(anyValue(random));
    values[5] = -32768;
    values[6] = 32767;

    std::vector<uint32_t> frameCounts;
    for (uint32_t n = 0; n <= 33; ++n)
        frameCounts.push_back(n);
    for (uint32_t n : {63u, 64u, 65u, 255u, 256u, 257u, kMaxFrames})
        frameCounts.push_back(n);
    // Vector sets may fold the 2^-15 into the gain where that is exact. The extreme
    // gains sit at and beyond the ends of that range, where only the scalar steps
    // give the scalar result: a gain rounded when folded, a product that overflows,
    // results below the normal range.
    const float gains[][2] = {{1.0f, 1.0f},
                              {0.251968503f, 0.8f},
                              {0.0f, -0.75f},
                              {1e-30f, 3e38f},
                              {0.123456789f, 1.0f / 3.0f},
                              {0x1.3c0ca4p-95f, -0x1.5p112f},
                              {0x1.3c0ca6p-96f, 0.75f},
                              {0x1.3c0ca4p-100f, -0.125f},
                              {0.5f, 0x1.9p113f},
                              {1e-40f, -0.0f},
                              {-0x1.000002p-20f, 2.0f}};

    const std::vector<const MixKernels*> sets = runnableSets();
    for (const MixKernels* set : sets) {
        for (const Kind& kind : kKinds) {
            for (uint32_t frames : frameCounts) {
                for (const auto& gain : gains) {
                    for (int layout = 0; layout < 4; ++layout) {
                        const bool sameBuffer = layout & 1;
                        // From silence too: on top of other sound, the products of
                        // tiny gains would vanish in the sums.
                        const bool fromSilence = layout & 2;
                        // Unaligned on purpose: a voice's position is any value.
                        const std::size_t offset = 3 + frames % 4;
                        const int16_t* at = values.data() + offset +
                                            (kind.reverse ? kind.channels * frames - 1 : 0);
                        std::vector<float> start(2 * kMaxFrames + 1, 0.0f);
                        if (!fromSilence) {
                            for (float& v : start)
                                v = anyOutput(random);
                        }

                        std::vector<float> expected = start;
                        std::vector<float> got = start;
                        auto run = [&](const MixKernels& k, std::vector<float>& out) {
                            float* left = out.data() + 1;
                            float* right = sameBuffer ? left : out.data() + 1 + kMaxFrames;
                            (k.*kind.function)(at, left, right, frames, gain[0], gain[1]);
                        };
                        run(tbx::kScalarMixKernels, expected);
                        run(*set, got);
                        ASSERT_EQ(std::memcmp(expected.data(), got.data(),
                                              expected.size() * sizeof(float)),
                                  0)
                            << set->name << ' ' << kind.name << ", " << frames << " frames, gains "
                            << gain[0] << ' ' << gain[1] << (sameBuffer ? ", one buffer" : "")
                            << (fromSilence ? ", from silence" : "");
                    }
                }
            }
        }
    }
}

TEST(MixKernels, ChosenSetIsTheWidestThisCpuRuns) {
    const std::vector<const MixKernels*> sets = runnableSets();
    EXPECT_STREQ(tbx::mixKernels().name, sets.back()->name);
}

} // namespace
