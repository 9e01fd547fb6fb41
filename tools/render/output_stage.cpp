#include "tools/render/output_stage.h"

#include <algorithm>
#include <cmath>

namespace tbx::render {

OutputStage::OutputStage(WavOutput& file, int pluginOutputs, bool mix)
    : file_(file), outputs_(pluginOutputs), mix_(mix),
      pairs_(static_cast<std::size_t>((pluginOutputs + 1) / 2)) {}

void OutputStage::take(std::span<const float* const> outputs, int64_t frames) {
    for (int o = 0; o < outputs_; ++o) {
        PairLevels& pair = pairs_[static_cast<std::size_t>(o / 2)];
        const float* values = outputs[static_cast<std::size_t>(o)];
        float peak = pair.peak;
        double sum = 0.0;
        for (int64_t f = 0; f < frames; ++f) {
            peak = std::max(peak, std::fabs(values[f]));
            sum += static_cast<double>(values[f]) * values[f];
        }
        pair.peak = peak;
        pair.sumOfSquares += sum;
    }

    const int channels = fileChannels(outputs_, mix_);
    interleaved_.assign(static_cast<std::size_t>(frames * channels), 0.0f);
    for (int o = 0; o < outputs_; ++o) {
        const float* values = outputs[static_cast<std::size_t>(o)];
        const int channel = mix_ ? o % 2 : o;
        float* out = interleaved_.data() + channel;
        for (int64_t f = 0; f < frames; ++f)
            out[f * channels] += values[f];
    }
    for (float value : interleaved_)
        filePeak_ = std::max(filePeak_, std::fabs(value));
    file_.write(interleaved_.data(), frames);
    frames_ += frames;
}

double pairRms(const PairLevels& levels, int64_t frames, int sides) {
    if (frames <= 0 || sides <= 0) return 0.0;
    return std::sqrt(levels.sumOfSquares / (static_cast<double>(frames) * sides));
}

} // namespace tbx::render
