#include "tools/render/output_stage.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tbx::render {

OutputStage::OutputStage(WavOutput& file, int pluginOutputs, bool mix)
    : file_(file), outputs_(pluginOutputs), mix_(mix),
      pairs_(static_cast<std::size_t>((pluginOutputs + 1) / 2)),
      silent_(static_cast<std::size_t>(pluginOutputs)) {}

namespace {

// The levels are summed in eight lanes of float partial sums over stretches of
// 1024 values from the start of each run, the values of a stretch past its last
// whole group of eight straight into its double sum; the printed figures follow
// from this order of sums, so every pass below keeps it.
constexpr int kLanes = 8;
constexpr int64_t kStretch = 1024;

// Four floats the compiler keeps in one vector register; the lanes are two of them.
// Loads and stores go through a type that may sit anywhere a float may.
using Quad = float __attribute__((vector_size(16)));
using QuadBits = uint32_t __attribute__((vector_size(16)));
using UnalignedQuad = float __attribute__((vector_size(16), aligned(4), may_alias));

Quad load(const float* values) { return *reinterpret_cast<const UnalignedQuad*>(values); }

void store(float* to, Quad q) { *reinterpret_cast<UnalignedQuad*>(to) = q; }

Quad magnitude(Quad v) { return (Quad)((QuadBits)v & 0x7FFFFFFFu); }

// The largest magnitude and the sum of squares of one output over one stretch.
struct Lanes {
    Quad highs[2] = {};
    Quad sums[2] = {};

    void take(Quad low, Quad high) {
        const Quad m0 = magnitude(low), m1 = magnitude(high);
        highs[0] = highs[0] > m0 ? highs[0] : m0;
        highs[1] = highs[1] > m1 ? highs[1] : m1;
        sums[0] += low * low;
        sums[1] += high * high;
    }
    // After the stretch's last values: top takes the peaks, stretchSum the sums.
    void into(float& top, double& stretchSum) const {
        for (int k = 0; k < kLanes; ++k) {
            top = std::max(top, highs[k / 4][k % 4]);
            stretchSum += sums[k / 4][k % 4];
        }
    }
};

// A value of a stretch past its last whole group of eight.
void takeOne(float v, float& top, double& stretchSum) {
    top = std::max(top, std::fabs(v));
    stretchSum += static_cast<double>(v) * v;
}

// Where each value of an output goes while its levels are taken: the start of a
// side's sum, onto that sum, or into its column of the file's frames. A sum starts
// from +0.0, as an output does: -0.0 + 0.0 is +0.0.
enum class Put { StartSum, AddToSum, Column };

template <Put kPut> void putQuad(float* __restrict to, int64_t f, int64_t stride, Quad v) {
    if constexpr (kPut == Put::StartSum) store(to + f, 0.0f + v);
    if constexpr (kPut == Put::AddToSum) store(to + f, load(to + f) + v);
    if constexpr (kPut == Put::Column)
        for (int k = 0; k < 4; ++k)
            to[(f + k) * stride] = v[k];
}

template <Put kPut> void putOne(float* __restrict to, int64_t f, int64_t stride, float v) {
    if constexpr (kPut == Put::StartSum) to[f] = 0.0f + v;
    if constexpr (kPut == Put::AddToSum) to[f] += v;
    if constexpr (kPut == Put::Column) to[f * stride] = v;
}

// The levels of one output, each of its values put where kPut says.
template <Put kPut>
void levelPass(const float* __restrict values, int64_t count, PairLevels& levels,
               float* __restrict to, int64_t stride) {
    float top = levels.peak;
    for (int64_t start = 0; start < count; start += kStretch) {
        const int64_t end = std::min(count, start + kStretch);
        Lanes lanes;
        int64_t f = start;
        for (; f + kLanes <= end; f += kLanes) {
            const Quad low = load(values + f), high = load(values + f + 4);
            lanes.take(low, high);
            putQuad<kPut>(to, f, stride, low);
            putQuad<kPut>(to, f + 4, stride, high);
        }
        double stretchSum = 0.0;
        for (; f < end; ++f) {
            takeOne(values[f], top, stretchSum);
            putOne<kPut>(to, f, stride, values[f]);
        }
        lanes.into(top, stretchSum);
        levels.sumOfSquares += stretchSum;
    }
    levels.peak = top;
}

void interleaveQuads(float* __restrict out, int64_t f, Quad left, Quad right) {
    store(out + 2 * f, __builtin_shufflevector(left, right, 0, 4, 1, 5));
    store(out + 2 * f + 4, __builtin_shufflevector(left, right, 2, 6, 3, 7));
}

// The two sides of the mix into the file's frames, and the largest magnitude among
// them, in lanes as for the outputs.
void interleaveSides(const float* __restrict left, const float* __restrict right, int64_t count,
                     float* __restrict out, float& peak) {
    float top = peak;
    double unused = 0.0;
    for (int64_t start = 0; start < count; start += kStretch) {
        const int64_t end = std::min(count, start + kStretch);
        Lanes lanesLeft, lanesRight;
        int64_t f = start;
        for (; f + kLanes <= end; f += kLanes) {
            const Quad l0 = load(left + f), l1 = load(left + f + 4);
            const Quad r0 = load(right + f), r1 = load(right + f + 4);
            lanesLeft.take(l0, l1);
            lanesRight.take(r0, r1);
            interleaveQuads(out, f, l0, r0);
            interleaveQuads(out, f + 4, l1, r1);
        }
        for (; f < end; ++f) {
            takeOne(left[f], top, unused);
            takeOne(right[f], top, unused);
            out[2 * f] = left[f];
            out[2 * f + 1] = right[f];
        }
        lanesLeft.into(top, unused);
        lanesRight.into(top, unused);
    }
    peak = top;
}

// The mix where each side has at most one output that sounded, the usual case: a
// side's sum is that output from +0.0, of the same magnitudes, so its levels, the
// file's peak and the file's frames come from one pass. A side without sound is
// +0.0. The right side's sums join its pair after the left side's, as when the
// outputs are taken one after the other.
template <bool kLeft, bool kRight>
void stereoPass(const float* __restrict left, const float* __restrict right, int64_t count,
                PairLevels& leftLevels, PairLevels& rightLevels, std::vector<double>& rightSums,
                float* __restrict out, float& filePeak) {
    float topLeft = leftLevels.peak, topRight = rightLevels.peak, topFile = filePeak;
    rightSums.clear();
    for (int64_t start = 0; start < count; start += kStretch) {
        const int64_t end = std::min(count, start + kStretch);
        Lanes lanesLeft, lanesRight;
        int64_t f = start;
        for (; f + kLanes <= end; f += kLanes) {
            Quad l0 = {}, l1 = {}, r0 = {}, r1 = {};
            if constexpr (kLeft) {
                l0 = load(left + f);
                l1 = load(left + f + 4);
                lanesLeft.take(l0, l1);
            }
            if constexpr (kRight) {
                r0 = load(right + f);
                r1 = load(right + f + 4);
                lanesRight.take(r0, r1);
            }
            interleaveQuads(out, f, 0.0f + l0, 0.0f + r0);
            interleaveQuads(out, f + 4, 0.0f + l1, 0.0f + r1);
        }
        double sumLeft = 0.0, sumRight = 0.0, unused = 0.0;
        for (; f < end; ++f) {
            const float l = kLeft ? left[f] : 0.0f;
            const float r = kRight ? right[f] : 0.0f;
            if constexpr (kLeft) {
                takeOne(l, topLeft, sumLeft);
                takeOne(l, topFile, unused);
            }
            if constexpr (kRight) {
                takeOne(r, topRight, sumRight);
                takeOne(r, topFile, unused);
            }
            out[2 * f] = 0.0f + l;
            out[2 * f + 1] = 0.0f + r;
        }
        if constexpr (kLeft) {
            lanesLeft.into(topLeft, sumLeft);
            lanesLeft.into(topFile, unused);
            leftLevels.sumOfSquares += sumLeft;
        }
        if constexpr (kRight) {
            lanesRight.into(topRight, sumRight);
            lanesRight.into(topFile, unused);
            rightSums.push_back(sumRight);
        }
    }
    // Stored only now: the two sides may be the same pair.
    if constexpr (kLeft) leftLevels.peak = topLeft;
    if constexpr (kRight) {
        rightLevels.peak = std::max(rightLevels.peak, topRight);
        for (double sum : rightSums)
            rightLevels.sumOfSquares += sum;
    }
    filePeak = topFile;
}

} // namespace

bool staysSilent(const float* values, int64_t count) {
    // Bits, not values: -0.0 is written as it came, so it counts as sound. Runs of
    // 256 values are folded into one vector before the test.
    constexpr int64_t kRun = 256;
    int64_t f = 0;
    for (; f + kRun <= count; f += kRun) {
        const float* run = values + f;
        QuadBits any = {};
        for (int64_t q = 0; q < kRun; q += 16)
            any |= ((QuadBits)load(run + q) | (QuadBits)load(run + q + 4)) |
                   ((QuadBits)load(run + q + 8) | (QuadBits)load(run + q + 12));
        if ((any[0] | any[1] | any[2] | any[3]) != 0) return false;
    }
    uint32_t bits = 0;
    for (; f < count; ++f)
        bits |= std::bit_cast<uint32_t>(values[f]);
    return bits == 0;
}

void OutputStage::take(std::span<const float* const> outputs, int64_t frames) {
    // Float frames are formed where the file keeps them until they are written.
    float* out = file_.floatRoom(frames);
    const bool inPlace = out != nullptr;
    if (!inPlace) {
        interleaved_.resize(static_cast<std::size_t>(frames * fileChannels(outputs_, mix_)));
        out = interleaved_.data();
    }
    for (int o = 0; o < outputs_; ++o)
        silent_[static_cast<std::size_t>(o)] =
            staysSilent(outputs[static_cast<std::size_t>(o)], frames);
    if (mix_)
        mixDown(outputs, frames, out);
    else
        interleave(outputs, frames, out);
    if (inPlace)
        file_.wrote(frames);
    else
        file_.write(out, frames);
    frames_ += frames;
}

void OutputStage::mixDown(std::span<const float* const> outputs, int64_t frames, float* out) {
    // Left outputs are the even ones, right the odd ones. An output that stayed
    // silent adds nothing to a sum nor to its pair's levels, so it is passed over.
    int sounding[2] = {0, 0};
    int only[2] = {-1, -1}; // the output that sounded on each side, when only one did
    for (int o = 0; o < outputs_; ++o)
        if (!silent_[static_cast<std::size_t>(o)]) {
            ++sounding[o % 2];
            only[o % 2] = o;
        }
    if (sounding[0] <= 1 && sounding[1] <= 1) {
        const float* sides[2] = {};
        PairLevels none;
        PairLevels* levels[2] = {&none, &none};
        for (int side = 0; side < 2; ++side)
            if (sounding[side] == 1) {
                sides[side] = outputs[static_cast<std::size_t>(only[side])];
                levels[side] = &pairs_[static_cast<std::size_t>(only[side] / 2)];
            }
        if (sounding[0] == 1 && sounding[1] == 1)
            stereoPass<true, true>(sides[0], sides[1], frames, *levels[0], *levels[1], laterSums_,
                                   out, filePeak_);
        else if (sounding[0] == 1)
            stereoPass<true, false>(sides[0], sides[1], frames, *levels[0], *levels[1], laterSums_,
                                    out, filePeak_);
        else if (sounding[1] == 1)
            stereoPass<false, true>(sides[0], sides[1], frames, *levels[0], *levels[1], laterSums_,
                                    out, filePeak_);
        else
            std::fill(out, out + 2 * frames, 0.0f);
        return;
    }
    // Each side summed in order in a buffer of its own.
    const auto length = static_cast<std::size_t>(frames);
    mixLeft_.resize(length);
    mixRight_.resize(length);
    bool started[2] = {false, false};
    for (int o = 0; o < outputs_; ++o) {
        if (silent_[static_cast<std::size_t>(o)]) continue;
        const int side = o % 2;
        float* sum = side == 0 ? mixLeft_.data() : mixRight_.data();
        PairLevels& pair = pairs_[static_cast<std::size_t>(o / 2)];
        const float* values = outputs[static_cast<std::size_t>(o)];
        if (started[side])
            levelPass<Put::AddToSum>(values, frames, pair, sum, 1);
        else
            levelPass<Put::StartSum>(values, frames, pair, sum, 1);
        started[side] = true;
    }
    if (!started[0]) std::fill(mixLeft_.begin(), mixLeft_.end(), 0.0f);
    if (!started[1]) std::fill(mixRight_.begin(), mixRight_.end(), 0.0f);
    interleaveSides(mixLeft_.data(), mixRight_.data(), frames, out, filePeak_);
}

void OutputStage::interleave(std::span<const float* const> outputs, int64_t frames, float* out) {
    if (std::any_of(silent_.begin(), silent_.end(), [](char silent) { return silent != 0; }))
        std::fill(out, out + frames * outputs_, 0.0f);
    for (int o = 0; o < outputs_; ++o) {
        if (silent_[static_cast<std::size_t>(o)]) continue;
        levelPass<Put::Column>(outputs[static_cast<std::size_t>(o)], frames,
                               pairs_[static_cast<std::size_t>(o / 2)], out + o, outputs_);
    }
    for (const PairLevels& pair : pairs_)
        filePeak_ = std::max(filePeak_, pair.peak);
}

double pairRms(const PairLevels& levels, int64_t frames, int sides) {
    if (frames <= 0 || sides <= 0) return 0.0;
    return std::sqrt(levels.sumOfSquares / (static_cast<double>(frames) * sides));
}

} // namespace tbx::render
