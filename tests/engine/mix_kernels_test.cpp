#include "engine/mix_kernels.h"

#include "engine/capacities.h"
#include "engine/renderer.h"
#include "engine/voice_pool.h"
#include "samples/sample_slot.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using tbx::MixFunction;
using tbx::MixKernels;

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

// Every vector width's whole groups and every remainder after them, and the
// block sizes hosts use.
std::vector<uint32_t> frameCounts() {
    std::vector<uint32_t> counts;
    for (uint32_t n = 0; n <= 40; ++n)
        counts.push_back(n);
    for (uint32_t n : {47u, 63u, 64u, 65u, 127u, 255u, 256u, 257u, 300u})
        counts.push_back(n);
    return counts;
}
constexpr uint32_t kMaxFrames = 300;

// Random 16-bit values with both extremes planted throughout, so that every group
// of every width holds some.
std::vector<int16_t> randomValues(std::size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> anyValue(-32768, 32767);
    std::vector<int16_t> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = static_cast<int16_t>(anyValue(random));
        if (i % 11 == 3) values[i] = -32768;
        if (i % 11 == 8) values[i] = 32767;
    }
    return values;
}

std::vector<float> randomOutputs(std::size_t count, std::mt19937& random) {
    std::uniform_real_distribution<float> anyOutput(-2.0f, 2.0f);
    std::vector<float> outputs(count);
    for (float& v : outputs)
        v = anyOutput(random);
    return outputs;
}

// Memory between two pages that may not be touched: a kernel that reads or writes a
// single byte beyond what it was given faults.
class Guarded {
  public:
#ifdef _WIN32
    explicit Guarded(std::size_t bytes) {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        page_ = system.dwPageSize;
        size_ = (bytes + page_ - 1) / page_ * page_;
        void* at =
            VirtualAlloc(nullptr, size_ + 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
        if (at == nullptr) return;
        base_ = static_cast<unsigned char*>(at);
        DWORD old = 0;
        VirtualProtect(base_ + page_, size_, PAGE_READWRITE, &old);
    }
    ~Guarded() {
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
    }
#else
    explicit Guarded(std::size_t bytes) {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size_ = (bytes + page_ - 1) / page_ * page_;
        void* at = mmap(nullptr, size_ + 2 * page_, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) return;
        base_ = static_cast<unsigned char*>(at);
        mprotect(base_, page_, PROT_NONE);
        mprotect(base_ + page_ + size_, page_, PROT_NONE);
    }
    ~Guarded() {
        if (base_) munmap(base_, size_ + 2 * page_);
    }
#endif
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    bool ok() const { return base_ != nullptr; }
    // The first usable byte, just above the lower guard page.
    unsigned char* begin() const { return base_ + page_; }
    // Just past the last usable byte, where the upper guard page starts.
    unsigned char* end() const { return base_ + page_ + size_; }

  private:
    std::size_t page_ = 0;
    std::size_t size_ = 0;
    unsigned char* base_ = nullptr;
};

// One call's values: `count` of them with the far end `gap` values from a guard
// page (the last one for forward voices, the first one for reverse voices, which
// read downwards), so gap 0 plays up to the sample's very end or from its first
// value. Returns where the kernel starts.
const int16_t* placeValues(const Guarded& memory, const std::vector<int16_t>& source,
                           uint32_t count, uint32_t gap, bool reverse) {
    auto* const lowest = reinterpret_cast<int16_t*>(memory.begin());
    auto* const highest = reinterpret_cast<int16_t*>(memory.end());
    int16_t* first = reverse ? lowest + gap : highest - gap - count;
    std::copy_n(source.data(), count, first);
    if (count == 0) return reverse ? lowest + gap : first;
    return reverse ? first + count - 1 : first;
}

std::string describe(const MixKernels& set, const Kind& kind, uint32_t frames) {
    return std::string(set.name) + ' ' + kind.name + ", " + std::to_string(frames) + " frames";
}

// A set under test, shown by its name.
struct Set {
    const MixKernels* kernels;
    friend void PrintTo(const Set& set, std::ostream* out) { *out << set.kernels->name; }
};

// Every set this build has beside the scalar loops, whether this CPU runs it or not.
std::vector<Set> vectorSets() {
#if defined(__x86_64__)
    return {{&tbx::kSse2MixKernels}, {&tbx::kAvx2MixKernels}, {&tbx::kAvx512MixKernels}};
#else
    return {};
#endif
}

bool runsHere(const MixKernels& set) {
    const auto runnable = tbx::runnableMixKernels();
    return std::find(runnable.begin(), runnable.end(), &set) != runnable.end();
}

class EverySet : public ::testing::TestWithParam<Set> {
  protected:
    void SetUp() override {
        if (!runsHere(*GetParam().kernels))
            GTEST_SKIP() << "this CPU does not run the " << GetParam().kernels->name << " kernels";
    }
};

// The values at every alignment and at both ends of the sample, the outputs at
// every alignment and ending where the host's buffer ends; left and right apart or
// one buffer.
TEST_P(EverySet, EqualsTheScalarLoopsAtEveryAlignmentAndEdge) {
    const MixKernels& set = *GetParam().kernels;
    const std::vector<int16_t> source = randomValues(2 * kMaxFrames, 11);
    std::mt19937 random(5);
    // A gain the vector sets fold into the power of two, and one they may not.
    const float gains[][2] = {{0.251968503f, 0.8f}, {1e-30f, 0.75f}};

    Guarded values(2 * kMaxFrames * sizeof(int16_t) + 64);
    Guarded leftMemory((kMaxFrames + 16) * sizeof(float));
    Guarded rightMemory((kMaxFrames + 16) * sizeof(float));
    ASSERT_TRUE(values.ok() && leftMemory.ok() && rightMemory.ok());
    auto* const leftEnd = reinterpret_cast<float*>(leftMemory.end());
    auto* const rightEnd = reinterpret_cast<float*>(rightMemory.end());
    // Outputs from 16 floats below the end of the buffer on, compared whole so that
    // a write past the frames given shows too.
    constexpr uint32_t kOutputs = kMaxFrames + 16;

    for (const Kind& kind : kKinds) {
        for (uint32_t frames : frameCounts()) {
            const std::vector<float> start = randomOutputs(2 * kOutputs, random);
            for (uint32_t gap = 0; gap < 32; ++gap) {
                const int16_t* at =
                    placeValues(values, source, kind.channels * frames, gap, kind.reverse);
                for (uint32_t outGap = 0; outGap < 16; ++outGap) {
                    for (bool oneBuffer : {false, true}) {
                        const auto& gain = gains[(gap + outGap) % 2];
                        float* const left = leftEnd - outGap - frames;
                        float* const right =
                            oneBuffer ? left : rightEnd - (outGap * 7 + 3) % 16 - frames;

                        std::vector<float> expected;
                        std::vector<float> got;
                        for (const MixKernels* k : {&tbx::kScalarMixKernels, &set}) {
                            std::copy_n(start.data(), kOutputs, leftEnd - kOutputs);
                            std::copy_n(start.data() + kOutputs, kOutputs, rightEnd - kOutputs);
                            (k->*kind.function)(at, left, right, frames, gain[0], gain[1]);
                            std::vector<float>& out = k == &set ? got : expected;
                            out.assign(leftEnd - kOutputs, leftEnd);
                            out.insert(out.end(), rightEnd - kOutputs, rightEnd);
                        }
                        ASSERT_EQ(std::memcmp(expected.data(), got.data(),
                                              expected.size() * sizeof(float)),
                                  0)
                            << describe(set, kind, frames) << ", values " << gap
                            << " from the sample's end, outputs " << outGap
                            << " from the buffer's end" << (oneBuffer ? ", one buffer" : "");
                    }
                }
            }
        }
    }
}

// Vector sets may fold the 2^-15 into the gain where that is exact. The extreme
// gains sit at and beyond the ends of that range, where only the scalar steps give
// the scalar result: a gain rounded when folded, a product that overflows, results
// below the normal range.
TEST_P(EverySet, EqualsTheScalarLoopsForEveryGain) {
    const MixKernels& set = *GetParam().kernels;
    const std::vector<int16_t> values = randomValues(2 * kMaxFrames + 16, 7);
    std::mt19937 random(3);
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

    for (const Kind& kind : kKinds) {
        for (uint32_t frames : frameCounts()) {
            for (const auto& gain : gains) {
                for (int layout = 0; layout < 4; ++layout) {
                    const bool oneBuffer = layout & 1;
                    // From silence too: on top of other sound, the products of tiny
                    // gains would vanish in the sums.
                    const bool fromSilence = layout & 2;
                    const std::size_t offset = 3 + frames % 4;
                    const int16_t* at =
                        values.data() + offset + (kind.reverse ? kind.channels * frames - 1 : 0);
                    const std::vector<float> start =
                        fromSilence ? std::vector<float>(2 * kMaxFrames + 1)
                                    : randomOutputs(2 * kMaxFrames + 1, random);
                    std::vector<float> expected = start;
                    std::vector<float> got = start;
                    auto run = [&](const MixKernels& k, std::vector<float>& out) {
                        float* left = out.data() + 1;
                        float* right = oneBuffer ? left : out.data() + 1 + kMaxFrames;
                        (k.*kind.function)(at, left, right, frames, gain[0], gain[1]);
                    };
                    run(tbx::kScalarMixKernels, expected);
                    run(set, got);
                    ASSERT_EQ(
                        std::memcmp(expected.data(), got.data(), expected.size() * sizeof(float)),
                        0)
                        << describe(set, kind, frames) << ", gains " << gain[0] << ' ' << gain[1]
                        << (oneBuffer ? ", one buffer" : "")
                        << (fromSilence ? ", from silence" : "");
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MixKernels, EverySet, ::testing::ValuesIn(vectorSets()),
                         [](const ::testing::TestParamInfo<Set>& info) {
                             return std::string(info.param.kernels->name);
                         });
// Where the build has no vector set there is nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EverySet);

TEST(MixKernels, RenderersTakeTheFastestSetUnlessAnotherIsChosen) {
    const auto runnable = tbx::runnableMixKernels();
    ASSERT_FALSE(runnable.empty());
    EXPECT_EQ(runnable.front(), &tbx::kScalarMixKernels);
    EXPECT_EQ(&tbx::mixKernels(), runnable.back());

    tbx::SampleSlot slots[tbx::kNumChannels];
    tbx::VoicePool voices{slots};
    for (const MixKernels* set : runnable) {
        tbx::chooseMixKernels(set);
        const tbx::Renderer renderer{voices};
        EXPECT_EQ(&renderer.kernels(), set) << set->name;
    }
    tbx::chooseMixKernels(nullptr);
    EXPECT_EQ(&tbx::mixKernels(), runnable.back());
}

} // namespace
