#include "tools/render/output_stage.h"

#include <algorithm>
#include <cmath>

namespace tbx::render {

OutputStage::OutputStage(WavOutput& file, int pluginOutputs, bool mix)
    : file_(file), outputs_(pluginOutputs), mix_(mix),
      pairs_(static_cast<std::size_t>((pluginOutputs + 1) / 2)) {}

namespace {

// Peak and sum of squares of a run of values; eight lanes of float partial sums
// over short stretches let the compiler use vector instructions.
void addLevels(const float* values, int64_t count, float& peak, double& sumOfSquares) {
    constexpr int kLanes = 8;
    constexpr int64_t kStretch = 1024;
    float top = peak;
    for (int64_t start = 0; start < count; start += kStretch) {
        const int64_t end = std::min(count, start + kStretch);
        float highs[kLanes] = {};
        float sums[kLanes] = {};
        int64_t f = start;
        for (; f + kLanes <= end; f += kLanes)
            for (int k = 0; k < kLanes; ++k) {
                const float v = values[f + k];
                const float magnitude = std::fabs(v);
                highs[k] = highs[k] > magnitude ? highs[k] : magnitude;
                sums[k] += v * v;
            }
        double stretchSum = 0.0;
        for (; f < end; ++f) {
            top = std::max(top, std::fabs(values[f]));
            stretchSum += static_cast<double>(values[f]) * values[f];
        }
        for (int k = 0; k < kLanes; ++k) {
            top = std::max(top, highs[k]);
            stretchSum += sums[k];
        }
        sumOfSquares += stretchSum;
    }
    peak = top;
}

} // namespace

void OutputStage::take(std::span<const float* const> outputs, int64_t frames) {
    for (int o = 0; o < outputs_; ++o) {
        PairLevels& pair = pairs_[static_cast<std::size_t>(o / 2)];
        addLevels(outputs[static_cast<std::size_t>(o)], frames, pair.peak, pair.sumOfSquares);
    }

    const int channels = fileChannels(outputs_, mix_);
    interleaved_.resize(static_cast<std::size_t>(frames * channels));
    float* out = interleaved_.data();
    if (mix_) {
        // Left outputs are the even ones, right the odd ones; each side is summed
        // in a buffer of its own, so the loops run over contiguous values.
        float top = filePeak_;
        for (int side = 0; side < 2; ++side) {
            std::vector<float>& sum = side == 0 ? mixLeft_ : mixRight_;
            sum.assign(static_cast<std::size_t>(frames), 0.0f);
            for (int o = side; o < outputs_; o += 2) {
                const float* values = outputs[static_cast<std::size_t>(o)];
                for (int64_t f = 0; f < frames; ++f)
                    sum[f] += values[f];
            }
            double unused = 0.0;
            addLevels(sum.data(), frames, top, unused);
            for (int64_t f = 0; f < frames; ++f)
                out[2 * f + side] = sum[f];
        }
        filePeak_ = top;
    } else {
        for (int o = 0; o < outputs_; ++o) {
            const float* values = outputs[static_cast<std::size_t>(o)];
            for (int64_t f = 0; f < frames; ++f)
                out[f * channels + o] = values[f];
        }
        for (const PairLevels& pair : pairs_)
            filePeak_ = std::max(filePeak_, pair.peak);
    }
    file_.write(interleaved_.data(), frames);
    frames_ += frames;
}

double pairRms(const PairLevels& levels, int64_t frames, int sides) {
    if (frames <= 0 || sides <= 0) return 0.0;
    return std::sqrt(levels.sumOfSquares / (static_cast<double>(frames) * sides));
}

} // namespace tbx::render
